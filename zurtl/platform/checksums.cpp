#include <zurtl/platform/checksums.h>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace platform {

std::uint32_t Adler32(std::uint32_t seed, const unsigned char* data, std::size_t length) {
    uLong sum = seed;
    // zlib counts in its own integer type, so a long block goes in pieces.
    constexpr std::size_t kLargestPiece = std::numeric_limits<uInt>::max();
    while (length != 0) {
        const std::size_t piece = std::min(length, kLargestPiece);
        sum = ::adler32(sum, data, static_cast<uInt>(piece));
        data += piece;
        length -= piece;
    }
    return static_cast<std::uint32_t>(sum);
}

} // namespace platform
