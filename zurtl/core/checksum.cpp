/*
 * Continues an Adler-32 sum over one block; null is tested before length, so null with length 0
 * gives 1.
 */
#include <zurtl/core/checksum.h>

#include <zurtl/platform/checksums.h>

namespace rtl {

namespace {
constexpr std::uint32_t kNewChecksum = 1;
} // namespace

std::uint32_t CalculateCRC(std::uint32_t seed, const unsigned char* data, std::uint32_t length) {
    if (data == nullptr) return kNewChecksum;
    if (length == 0) return seed;
    return platform::Adler32(seed, data, length);
}

} // namespace rtl
