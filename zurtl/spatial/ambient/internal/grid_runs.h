#pragma once

#include <cstdint>

/// The runs of a grid zone's table, for the compile that lays them out, the lookup that walks them and the reader
/// that checks them. A run is a count byte, then either a list offset of 24 bits, most significant byte first, or a
/// packed cube.
namespace ambient::internal {

inline constexpr std::uint32_t kListRunBytes = 4;
inline constexpr std::uint32_t kCubeRunBytes = 10;
/// The count is one byte; longer runs are split.
inline constexpr std::uint32_t kLongestRun = 255;

/// The list offset of the list run at `run`.
[[nodiscard]] inline std::uint32_t ListRunOffset(const std::uint8_t* run) {
    return (std::uint32_t{run[1]} << 16) | (std::uint32_t{run[2]} << 8) | run[3];
}

} // namespace ambient::internal
