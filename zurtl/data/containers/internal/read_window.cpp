#include <zurtl/data/containers/internal/read_window.h>

#include <zurtl/data/containers/internal/file_reading.h>
#include <zurtl/files/file.h>

#include <algorithm>
#include <cstring>

namespace rtl::internal {

namespace {

// One page of the disk cache.
constexpr std::size_t kWindowSize = 4096;
// Right after a seek the window fills only this much: what follows the elements skipped is most often the next
// header and another skip, and a full window would mostly copy bytes that are then passed over.
constexpr std::size_t kFirstFillAfterSeek = 256;

} // namespace

ReadWindow::ReadWindow(ZuFile& file)
    : file_(file), size_(file.FileSize()), filePosition_(std::min<std::uint64_t>(file.Tell(), size_)),
      window_(std::make_unique_for_overwrite<unsigned char[]>(kWindowSize)) {}

// The file is asked for no more than it holds: some files raise on a read past their end.
bool ReadWindow::Refill() {
    begin_ = 0;
    end_ = 0;
    const std::size_t fill = afterSeek_ ? kFirstFillAfterSeek : kWindowSize;
    afterSeek_ = false;
    const auto wanted = static_cast<unsigned>(std::min<std::uint64_t>(fill, size_ - filePosition_));
    if (wanted == 0) return false;
    end_ = file_.Read(window_.get(), 1, wanted);
    filePosition_ += end_;
    return end_ != 0;
}

bool ReadWindow::Read(void* out, std::size_t bytes) {
    auto* to = static_cast<unsigned char*>(out);
    for (;;) {
        const std::size_t part = std::min(bytes, Held());
        std::memcpy(to, window_.get() + begin_, part);
        begin_ += part;
        to += part;
        bytes -= part;
        if (bytes == 0) return true;
        // What fills a window or more goes straight to the caller.
        if (bytes >= kWindowSize) {
            if (bytes > size_ - filePosition_) return false;
            const unsigned got = file_.Read(to, 1, static_cast<unsigned>(bytes));
            filePosition_ += got;
            return got == bytes;
        }
        if (!Refill()) return false;
    }
}

bool ReadWindow::ReadTerminated(std::uint64_t limit, com::zustring* text) {
    if (text) text->clear();
    limit = std::min(limit, Remaining());
    while (limit) {
        if (Held() == 0 && !Refill()) return false;
        const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(limit, Held()));
        const unsigned char* start = window_.get() + begin_;
        const void* zero = std::memchr(start, 0, bytes);
        const std::size_t length =
            zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - start) : bytes;
        if (text) text->append(reinterpret_cast<const char*>(start), length);
        if (zero) {
            begin_ += length + 1;
            return true;
        }
        begin_ += bytes;
        limit -= bytes;
    }
    return false;
}

void ReadWindow::Skip(std::uint64_t bytes) {
    if (bytes <= Held()) {
        begin_ += static_cast<std::size_t>(bytes);
        return;
    }
    bytes -= Held();
    begin_ = end_ = 0;
    // To the place itself: a seek from the current position costs the file a second call, to learn where it is.
    filePosition_ += bytes;
    SeekTo(file_, filePosition_);
    afterSeek_ = true;
}

} // namespace rtl::internal
