#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <memory>

namespace rtl {

/// A growable block of bytes, written at its end and read front to back: data-file images are built in one.
///
///     rtl::MemStream stream;
///     stream.WriteText("zudata");
///     std::uint32_t reserved = 0;
///     stream.Write(&reserved, sizeof reserved);
///     int size = 0;
///     char* image = stream.Detach(&size);   // the caller's: delete[] image
///
/// The stream owns its block until `Detach`. Sizes are 32-bit and signed: growing past 2 GB raises
/// `std::length_error`. One thread at a time.
class ZURTL_API MemStream {
public:
    MemStream() = default;
    MemStream(const MemStream&) = delete;
    MemStream& operator=(const MemStream&) = delete;
    ~MemStream();

    /// Makes the content `size` bytes long; new bytes are zero.
    void Resize(int size);
    /// Makes room for `capacity` bytes in all, so that writing up to there moves nothing.
    void Reserve(int capacity);
    void Write(const void* data, int size);
    /// Writes the text and its zero byte; a null text writes the zero byte alone.
    void WriteText(const char* text);

    /// Reads `size` bytes at the position; when fewer remain, zero-fills `data`, consumes nothing and returns false.
    bool Read(void* data, int size);
    /// Reads up to a zero byte, which is consumed; false when the content ends first (the text then holds the rest,
    /// and is empty at the very end).
    bool ReadText(com::zustring& text);

    [[nodiscard]] int GetSize() const noexcept { return size_; }
    [[nodiscard]] int GetPosition() const noexcept { return position_; }
    [[nodiscard]] const char* GetData() const noexcept { return data_.get(); }
    /// Hands the block, allocated with new[], to the caller and leaves the stream empty; null when it has none.
    char* Detach(int* size) noexcept;

private:
    void Grow(long long needed);

    int size_ = 0;
    int position_ = 0;
    int capacity_ = 0;
    std::unique_ptr<char[]> data_;
};

} // namespace rtl
