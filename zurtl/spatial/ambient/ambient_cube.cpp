#include <zurtl/spatial/ambient/ambient_cube.h>

#include <algorithm>
#include <cmath>

namespace ambient {
namespace {

// 15.5 rather than 15: a value equal to its scale still lands on the top nibble after truncation.
constexpr float kPackSteps = 15.5f;
constexpr float kUnpackStep = 0.06451613f; // 1 / 15.5 in single precision
constexpr int kTopNibble = 15;

int ByteOf(int d, int c) { return d / 2 + 3 * c; }
int ShiftOf(int d) { return d % 2 == 0 ? 4 : 0; }

} // namespace

void PackCube(const AmbientCube& cube, const mt::Vector3& scale, PackedAmbientCube& packed) {
    for (int d = 0; d < kDirections; ++d) {
        for (int c = 0; c < kChannels; ++c) {
            const float q = Channel(cube.colors[d], c) / Channel(scale, c) * kPackSteps;
            const int nibble =
                std::isfinite(q) ? std::clamp(static_cast<int>(std::clamp(q, -1.0f, 16.0f)), 0, kTopNibble) : 0;
            std::uint8_t& byte = packed.bytes[ByteOf(d, c)];
            const int shift = ShiftOf(d);
            byte = static_cast<std::uint8_t>((byte & ~(0xF << shift)) | (nibble << shift));
        }
    }
}

float UnpackCubeValue(const PackedAmbientCube& packed, int d, int c, float scale) {
    const int nibble = (packed.bytes[ByteOf(d, c)] >> ShiftOf(d)) & 0xF;
    return std::clamp(static_cast<float>(nibble) * scale * kUnpackStep, 0.0f, 1.0f);
}

} // namespace ambient
