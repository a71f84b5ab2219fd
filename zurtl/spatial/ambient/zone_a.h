#pragma once

#include <zurtl/spatial/ambient/zone_base.h>

#include <iosfwd>

class ZuParser;

/// The tree zone: a kd-tree over the lattice whose leaves name, for their eight corners, full-precision cubes of a
/// table. Smooth regions become large leaves; the splits follow where the light changes most.
namespace ambient {

class ZURTL_API ZoneA final : public ZoneBase {
public:
    /// The deepest a compiled tree may grow: balanced trees of the largest lattices stay below 50 levels, and a
    /// compile whose splits would go deeper fails.
    static constexpr int kMostTreeDepth = 512;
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
    /// What the parser constructor reads after "LightZone".
    enum TextForm { kSampleText = 0, kTreeText = 1 };
    /// Parses one zone body, the parser standing just after its "LightZone": sample text to compile, or the text of
    /// a compiled tree.
    ZoneA(ZuParser& parser, int form);

    bool Lookup(const mt::Vector3& point, mt::Vector3* cube) const override;

    std::vector<AmbientSample> Samples;
    std::vector<AmbientCube> CubeColors;
    std::vector<Node> Nodes;
    std::vector<Leaf> Leafs;
    std::int32_t StartNode = -1;

    /// Builds the tree from `Samples`, which it empties; false when the samples cannot make a zone.
    bool Compile();
    /// The sample text parse and compile; false at the first unexpected token or when the samples cannot make a zone.
    bool ParseSamples(ZuParser& parser);
    /// A compiled tree as text, one "LightZone" block.
    void WriteText(std::ostream& out) const;
    /// Reads a block written by `WriteText`; false at an unexpected token or for a tree that lookups cannot walk.
    bool ParseText(ZuParser& parser);

protected:
    ZoneA() = default;
};

} // namespace ambient
