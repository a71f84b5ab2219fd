#include <zurtl/platform/checksums.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace platform {
namespace {

// zlib counts in its own integer type, so a long block goes in pieces.
constexpr std::size_t kLargestPiece = std::numeric_limits<uInt>::max();

template <typename Step>
std::uint32_t InPieces(std::uint32_t seed, const unsigned char* data, std::size_t length, Step step) {
    uLong sum = seed;
    while (length != 0) {
        const std::size_t piece = std::min(length, kLargestPiece);
        sum = step(sum, data, static_cast<uInt>(piece));
        data += piece;
        length -= piece;
    }
    return static_cast<std::uint32_t>(sum);
}

} // namespace

std::uint32_t Adler32(std::uint32_t seed, const unsigned char* data, std::size_t length) {
    return InPieces(seed, data, length,
                    [](uLong sum, const Bytef* bytes, uInt size) { return ::adler32(sum, bytes, size); });
}

std::uint32_t Crc32(std::uint32_t seed, const unsigned char* data, std::size_t length) {
    // The same checksum as zlib's, several times faster where the processor multiplies without carries.
    return ::libdeflate_crc32(seed, data, length);
}

const std::uint32_t* Crc32Table() {
    static_assert(sizeof(z_crc_t) == sizeof(std::uint32_t) && std::is_unsigned_v<z_crc_t>);
    return reinterpret_cast<const std::uint32_t*>(::get_crc_table());
}

} // namespace platform
