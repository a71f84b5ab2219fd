#include <zurtl/data/containers/internal/file_reading.h>

#include <zurtl/files/file.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace rtl::internal {

namespace {

// Texts are read in pieces of this size; what is read beyond the zero byte is given back with a seek.
constexpr unsigned kTextPiece = 64;

} // namespace

std::uint64_t RemainingBytes(const ZuFile& file) {
    const unsigned size = file.FileSize();
    const unsigned position = file.Tell();
    return size > position ? size - position : 0;
}

bool ReadTerminated(ZuFile& file, std::uint64_t limit, com::zustring* text) {
    if (text) text->clear();
    limit = std::min(limit, RemainingBytes(file));
    char piece[kTextPiece];
    while (limit) {
        const auto bytes = static_cast<unsigned>(std::min<std::uint64_t>(limit, sizeof piece));
        if (file.Read(piece, 1, bytes) != bytes) return false;
        const void* zero = std::memchr(piece, 0, bytes);
        const unsigned length = zero ? static_cast<unsigned>(static_cast<const char*>(zero) - piece) : bytes;
        if (text) text->append(piece, length);
        if (zero) {
            const unsigned overshoot = bytes - length - 1;
            if (overshoot) file.Seek(-static_cast<int>(overshoot), ZuFile::kFromCurrent);
            return true;
        }
        limit -= bytes;
    }
    return false;
}

void SeekForward(ZuFile& file, std::uint64_t bytes) {
    while (bytes) {
        const auto step = static_cast<int>(std::min<std::uint64_t>(bytes, INT_MAX));
        file.Seek(step, ZuFile::kFromCurrent);
        bytes -= static_cast<std::uint64_t>(step);
    }
}

void SeekTo(ZuFile& file, std::uint64_t offset) {
    const auto first = static_cast<int>(std::min<std::uint64_t>(offset, INT_MAX));
    file.Seek(first, ZuFile::kFromBegin);
    SeekForward(file, offset - static_cast<std::uint64_t>(first));
}

} // namespace rtl::internal
