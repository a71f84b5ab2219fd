#pragma once

#include <cstdint>

// The framing of pack files, shared by the builder and the loader.
namespace pk::internal {

/// The 32 bytes after which a pack's raw archive starts: the archive writes "bar " and its version into the first 8.
struct PackDescriptor {
    unsigned char bytes[32] = {};
    PackDescriptor();
};

inline constexpr std::uint32_t kPackVersion = 2;
/// Each class name takes this many bytes, of which at most `kClassNameChars` are characters.
inline constexpr unsigned kClassNameRecord = 65;
inline constexpr unsigned kClassNameChars = 63;
/// A block record: three u32, the image offset, the element count and the class index, at these places.
inline constexpr unsigned kBlockRecord = 12;
inline constexpr unsigned kBlockOffsetAt = 0;
inline constexpr unsigned kBlockCountAt = 4;
inline constexpr unsigned kBlockClassAt = 8;
inline constexpr unsigned kHeaderWords = 5;

enum CheckPoint : unsigned char {
    kBeforeClassNames = 0x1F,
    kBeforeBlocks = 0x20,
    kBeforeImage = 0x21,
    kBeforeNamedObjects = 0x22,
    kBeforeFirstPass = 0x23,
    kBeforeSecondPass = 0x24,
};

/// Custom data passes.
inline constexpr std::uint8_t kFirstPass = 0;
inline constexpr std::uint8_t kSecondPass = 1;

/// Every object named in a pack is preceded by this u32, its count of outstanding references.
inline constexpr unsigned kReferenceWord = 4;

} // namespace pk::internal
