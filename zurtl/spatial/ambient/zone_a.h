#pragma once

#include <zurtl/spatial/ambient/zone_base.h>

/// The tree zone: a kd-tree over the lattice whose leaves name, for their eight corners, full-precision cubes of a
/// table. Smooth regions become large leaves; the splits follow where the light changes most.
namespace ambient {

class ZURTL_API ZoneA final : public ZoneBase {
public:
    /// A child reference r >= 0 names `Nodes[r]`, r < 0 names `Leafs[~r]`.
    struct Node {
        std::int32_t SplitComponent, SplitPosition, PosChild, NegChild;
    };
    /// Corner k of the cell at `Min` + (k & 1, k >> 1 & 1, k >> 2 & 1).
    struct Leaf {
        VectorI Min;
        std::int32_t ColorIDs[8];
    };

    /// Compiles the samples over the lattice of `min` and `step`; throws `FailedToCreateZone` for no samples, a
    /// negative or too large cell, numbers that are not finite, or a step of 0 or less.
    ZoneA(const mt::Vector3& min, const mt::Vector3& max, float step, std::vector<AmbientSample> samples);

    bool Lookup(const mt::Vector3& point, mt::Vector3* cube) const override;

    std::vector<AmbientSample> Samples;
    std::vector<AmbientCube> CubeColors;
    std::vector<Node> Nodes;
    std::vector<Leaf> Leafs;
    std::int32_t StartNode = -1;

    /// Builds the tree from `Samples`, which it empties; false when the samples cannot make a zone.
    bool Compile();

protected:
    ZoneA() = default;
};

} // namespace ambient
