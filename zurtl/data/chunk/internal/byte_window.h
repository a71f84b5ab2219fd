#pragma once

#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/read_ahead_reader.h>

#include <cstddef>
#include <cstring>

namespace rtl::chunk_detail {

/// The readers' view of the read-ahead window: they scan the bytes in place and only ask for the next window when
/// this one is used up. The end of the file shows as `kEnd` from `Peek` and as `endOfFile` from the reads that
/// need a byte.
class ByteWindow {
public:
    static constexpr int kEnd = -1;

    explicit ByteWindow(FileBufferizator& reader)
        : reader_(reader), cursor_(reader.GetCursor()), end_(reader.GetEnd()) {}

    /// The next byte (0 to 255) without taking it, or `kEnd`.
    int Peek() {
        if (cursor_ == end_ && !Refill()) return kEnd;
        return static_cast<unsigned char>(*cursor_);
    }
    /// The byte after the next one, or `kEnd`; the next one must exist.
    int PeekSecond();
    /// Takes the byte that `Peek` showed.
    void Skip() { ++cursor_; }
    /// Takes one byte; `endOfFile` when there is none.
    char Get() {
        if (cursor_ == end_ && !Refill()) throw endOfFile();
        return *cursor_++;
    }
    /// Takes `count` bytes; `endOfFile` when fewer remain.
    void Read(void* destination, std::size_t count) {
        if (static_cast<std::size_t>(end_ - cursor_) >= count) {
            std::memcpy(destination, cursor_, count);
            cursor_ += count;
            return;
        }
        ReadAcross(static_cast<char*>(destination), count);
    }

    /// The bytes of the window not taken yet; `Advance` takes those before `to`.
    [[nodiscard]] const char* Cursor() const { return cursor_; }
    [[nodiscard]] const char* End() const { return end_; }
    void Advance(const char* to) { cursor_ = to; }
    /// The next window; false at the end of the file.
    bool Refill();

private:
    void ReadAcross(char* destination, std::size_t count);

    FileBufferizator& reader_;
    const char* cursor_;
    const char* end_;
};

} // namespace rtl::chunk_detail
