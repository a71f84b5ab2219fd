/*
 * Writes a pack descriptor's kind, version and title at fixed byte offsets, without terminators.
 */
#include <zurtl/script/packs/internal/pack_format.h>

#include <cstring>

namespace pk::internal {
namespace {

constexpr unsigned kKindAt = 8;
constexpr unsigned kVersionAt = 12;
constexpr unsigned kTitleAt = 16;
constexpr char kKind[] = "PACK";
constexpr char kTitle[] = "Mirt Pack!";

} // namespace

PackDescriptor::PackDescriptor() {
    std::memcpy(bytes + kKindAt, kKind, sizeof kKind - 1);
    // Lowest byte first whatever the host's byte order: 0x0102 would start 02 01.
    for (unsigned i = 0; i < sizeof kPackVersion; ++i)
        bytes[kVersionAt + i] = static_cast<unsigned char>(kPackVersion >> (8 * i));
    std::memcpy(bytes + kTitleAt, kTitle, sizeof kTitle - 1);
}

} // namespace pk::internal
