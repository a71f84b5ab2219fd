#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/vector.h>

#include <cstdint>

/// Ambient light at a point: one RGB colour for each of six directions (x red, y green, z blue), and its packed
/// form of one nibble per colour channel.
namespace ambient {

inline constexpr int kDirections = 6;
inline constexpr int kChannels = 3;

struct AmbientCube {
    mt::Vector3 colors[kDirections];
};

/// 18 nibbles in 9 bytes. Direction d, channel c lives in byte d / 2 + 3 c; even directions take the high nibble.
struct PackedAmbientCube {
    std::uint8_t bytes[9];
};

/// A lattice cell or lattice point.
struct VectorI {
    std::int32_t x, y, z;
};

[[nodiscard]] inline float Channel(const mt::Vector3& color, int c) {
    return c == 0 ? color.x : c == 1 ? color.y : color.z;
}

/// Quantises every value to 0..15 of its channel's scale; negative values, and any value of a channel whose scale
/// is 0, give 0.
ZURTL_API void PackCube(const AmbientCube& cube, const mt::Vector3& scale, PackedAmbientCube& packed);
/// The nibble of (d, c) back in its channel's scale, clamped to 0..1.
[[nodiscard]] ZURTL_API float UnpackCubeValue(const PackedAmbientCube& packed, int d, int c, float scale);

} // namespace ambient
