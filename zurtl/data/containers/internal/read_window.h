#pragma once

// A window over a file that is read front to back, so that the many small fields of record headers cost no call to
// the file each. Skips that stay inside the window move within it; longer ones seek the file.

#include <zurtl/core/text/zustring.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class ZuFile;

namespace rtl::internal {

class ReadWindow {
public:
    /// Starts at the file's position. Nothing else may move the file while the window reads it.
    explicit ReadWindow(ZuFile& file);

    /// The bytes from the reading position to the end of the file.
    [[nodiscard]] std::uint64_t Remaining() const noexcept { return size_ - Position(); }
    /// Fills `out` with the next bytes; false when the file ends first.
    [[nodiscard]] bool Read(void* out, std::size_t bytes);
    /// As `internal::ReadTerminated`: up to a zero byte, looking at no more than `limit` bytes.
    [[nodiscard]] bool ReadTerminated(std::uint64_t limit, com::zustring* text);
    /// Moves the reading position `bytes` further on.
    void Skip(std::uint64_t bytes);

private:
    [[nodiscard]] std::uint64_t Position() const noexcept { return filePosition_ - (end_ - begin_); }
    [[nodiscard]] std::size_t Held() const noexcept { return end_ - begin_; }
    /// Reads the next window's worth; false when the file has no more.
    bool Refill();

    ZuFile& file_;
    std::uint64_t size_;
    // Where the file itself stands: the end of what the window holds.
    std::uint64_t filePosition_;
    std::unique_ptr<unsigned char[]> window_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool afterSeek_ = false;
};

} // namespace rtl::internal
