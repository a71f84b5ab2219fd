#include <zurtl/data/chunk/internal/byte_window.h>

#include <algorithm>

namespace rtl::chunk_detail {

bool ByteWindow::Refill() {
    reader_.SetCursor(end_);
    try {
        reader_.FillBuffer();
    } catch (const endOfFile&) {
        cursor_ = end_ = reader_.GetCursor();
        return false;
    }
    cursor_ = reader_.GetCursor();
    end_ = reader_.GetEnd();
    return true;
}

int ByteWindow::PeekSecond() {
    if (end_ - cursor_ >= 2) return static_cast<unsigned char>(cursor_[1]);
    // The next byte is the last of the window: read the file again from it, so that both lie in one window.
    reader_.SetCursor(cursor_);
    reader_.Seek(reader_.Tell(), ZuFile::kFromBegin);
    cursor_ = reader_.GetCursor();
    end_ = reader_.GetEnd();
    return end_ - cursor_ >= 2 ? static_cast<unsigned char>(cursor_[1]) : kEnd;
}

void ByteWindow::ReadAcross(char* destination, std::size_t count) {
    while (count != 0) {
        if (cursor_ == end_ && !Refill()) throw endOfFile();
        const std::size_t take = std::min(count, static_cast<std::size_t>(end_ - cursor_));
        std::memcpy(destination, cursor_, take);
        cursor_ += take;
        destination += take;
        count -= take;
    }
}

} // namespace rtl::chunk_detail
