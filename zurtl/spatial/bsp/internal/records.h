#pragma once

#include <zurtl/math/vector.h>

#include <cstdint>

namespace bsp::internal {

enum Axis : std::uint8_t { kAxisX, kAxisY, kAxisZ };

/// A split: coordinates at or below `split` on `axis` go to `negative`. A child below 0 is the complement of a leaf
/// index (leaf k is -1 - k).
struct Node {
    std::uint8_t axis;
    float split;
    std::int32_t negative, positive;
};

/// What an enumeration reads of an object's handle, kept apart from the rest so that the marks of many handles share
/// a cache line. `stamp` is the number of the last plain enumeration that examined it, -1 when new.
struct HandleMark {
    std::int32_t stamp;
    std::uint32_t flags;
    std::uintptr_t userData;
};

/// An object's handle: where it lies and its place in the tree's store.
struct HandleRecord {
    std::int32_t treeHandle;
    mt::Vector3 min, max;
    std::int32_t next, previous;
};

/// Per axis, where a placed box's corners may move and still reach the same slabs of leaves: `min` in [minFrom,
/// minTo) and `max` in (maxFrom, maxTo]. A box that reaches nothing keeps bounds that no corner meets.
struct Reach {
    float minFrom[3], minTo[3], maxFrom[3], maxTo[3];
};

[[nodiscard]] constexpr bool IsLeaf(std::int32_t child) { return child < 0; }
[[nodiscard]] constexpr std::int32_t LeafOf(std::int32_t child) { return ~child; }
[[nodiscard]] constexpr std::int32_t LeafChild(std::int32_t leaf) { return ~leaf; }

/// The tolerance of the leaf walks: near a split, both sides are visited.
inline constexpr float kSplitTolerance = 1.0f / 32.0f;
/// Four roundings at the split's magnitude, |split|·2^-21.
inline constexpr float kSplitRoundings = 4 * 1.1920929e-7f;

/// The tolerance at one split: 1/32, or more where the floats are coarser. From 2^19 on, split ± 1/32 rounds back to
/// the split itself, and an object lying flat on it would reach neither side.
[[nodiscard]] inline float SplitTolerance(float split) {
    const float coarse = (split < 0 ? -split : split) * kSplitRoundings;
    return coarse > kSplitTolerance ? coarse : kSplitTolerance;
}

struct Point3 {
    float v[3];
    explicit Point3(const mt::Vector3& p) : v{p.x, p.y, p.z} {}
    Point3() = default;
    float operator[](int axis) const { return v[axis]; }
    float& operator[](int axis) { return v[axis]; }
};

} // namespace bsp::internal
