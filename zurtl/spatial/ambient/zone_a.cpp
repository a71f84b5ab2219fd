/*
 * Compiles light samples on a lattice into a kd-tree and answers point queries by blending the
 * eight corners of the leaf a point falls in. Compile checks the samples, measures how far each
 * departs from its neighbours, lets TreeBuilder split the lattice by that measure, and flattens
 * the temporary nodes into the index-linked arrays that Lookup walks. The builder and its nodes
 * point into one local sample vector, which must not grow or move until Flatten is done.
 */
#include <zurtl/core/numeric_cast.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/spatial/ambient/internal/zone_files.h>
#include <zurtl/spatial/ambient/zone_a.h>
#include <zurtl/spatial/ambient/zone_b.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace ambient {
namespace {

constexpr std::uint32_t kNodeBytes = 16, kLeafBytes = 44, kCubeBytes = 100;
// A split whose cost falls below this is good enough; the rest of the axis is not tried.
constexpr float kGoodEnoughCost = 0.01f;

int Get(const VectorI& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }
void Set(VectorI& v, int a, int value) { (a == 0 ? v.x : a == 1 ? v.y : v.z) = value; }

float CubeDistance(const AmbientCube& a, const AmbientCube& b) {
    float sum = 0;
    for (int d = 0; d < kDirections; ++d)
        for (int c = 0; c < kChannels; ++c) sum += std::fabs(Channel(a.colors[d], c) - Channel(b.colors[d], c));
    return sum;
}

/// The blend weights of the eight corners of a cell for the fraction `f` (each component 0..1), corner k at the
/// offsets (k & 1, k >> 1 & 1, k >> 2 & 1).
void CornerWeights(const mt::Vector3& f, float weights[8]) {
    // The weights add up to 1. For f = (0.25, 0, 0) corner 0 gets 0.75, corner 1 gets 0.25 and the
    // others 0.
    for (int k = 0; k < 8; ++k) {
        weights[k] = ((k & 1) ? f.x : 1 - f.x) * ((k & 2) ? f.y : 1 - f.y) * ((k & 4) ? f.z : 1 - f.z);
    }
}

AmbientCube CubeLerp(const AmbientCube& a, const AmbientCube& b, float t) {
    AmbientCube out;
    for (int d = 0; d < kDirections; ++d) out.colors[d] = a.colors[d] * (1 - t) + b.colors[d] * t;
    return out;
}

// A finished node with `axis` below 0 is a leaf and uses `corners`; any other has both children
// and leaves `corners` null. The bounds are those of the samples found, not of the range asked
// for.
struct BuildNode {
    int axis = -1, split = 0;
    std::unique_ptr<BuildNode> positive, negative;
    VectorI min{}, max{};
    const AmbientSample* corners[8] = {};
};

class TreeBuilder {
public:
    TreeBuilder(std::vector<AmbientSample>& samples, const VectorI& counts) : counts_(counts) {
        lattice_.assign(static_cast<std::size_t>(std::int64_t{counts.x} * counts.y * counts.z), nullptr);
        // When two samples share a cell the later one takes the slot; the earlier one keeps its
        // place in the colour table, but no leaf refers to it.
        for (AmbientSample& s : samples) lattice_[Index(s.cell.x, s.cell.y, s.cell.z)] = &s;
    }

    void Variations() {
        for (AmbientSample* s : lattice_) {
            if (s == nullptr) continue;
            for (int a = 0; a < 3; ++a) {
                VectorI lower = s->cell, upper = s->cell;
                Set(lower, a, Get(lower, a) - 1);
                Set(upper, a, Get(upper, a) + 1);
                const AmbientSample* prev = Get(s->cell, a) > 0 ? At(lower) : nullptr;
                const AmbientSample* next = Get(upper, a) < Get(counts_, a) ? At(upper) : nullptr;
                // A missing neighbour is replaced by the sample itself. For channel values 1, 5, 3
                // in a row the midpoint is 2 and the middle sample varies by 3; inside an even
                // gradient the variation is about 0.
                const AmbientCube mid = CubeLerp((prev ? prev : s)->cube, (next ? next : s)->cube, 0.5f);
                s->variation[a] = CubeDistance(s->cube, mid);
            }
        }
    }

    /// The tree over [min, max]; null once a branch grows deeper than `kMostTreeDepth`. Samples whose variations
    /// make every split peel one layer would recurse once a layer, past any stack, and take time quadratic in them.
    std::unique_ptr<BuildNode> Build(const VectorI& min, const VectorI& max, int depth = 0) {
        if (depth > ZoneA::kMostTreeDepth) return nullptr;
        auto node = std::make_unique<BuildNode>();
        VectorI lo{INT32_MAX, INT32_MAX, INT32_MAX}, hi{INT32_MIN, INT32_MIN, INT32_MIN};
        ForEach(min, max, [&](const AmbientSample& s) {
            lo = {std::min(lo.x, s.cell.x), std::min(lo.y, s.cell.y), std::min(lo.z, s.cell.z)};
            hi = {std::max(hi.x, s.cell.x), std::max(hi.y, s.cell.y), std::max(hi.z, s.cell.z)};
        });
        // Tight bounds drop empty margins and leave a sample on both end planes of each axis, so
        // either half of a split holds at least one sample and the recursion never meets an empty
        // range.
        node->min = lo, node->max = hi;

        float best = std::numeric_limits<float>::max();
        for (int a = 0; a < 3; ++a) {
            const int smallest = Get(lo, a), largest = Get(hi, a);
            // A split plane must lie strictly inside the bounds, which takes at least three
            // points; this also makes both halves shorter than the whole.
            if (largest - smallest < 2) continue;
            const float centre = static_cast<float>(smallest + largest) * 0.5f;
            for (int s = smallest + 1; s <= largest - 1; ++s) {
                VectorI planeLo = lo, planeHi = hi;
                Set(planeLo, a, s), Set(planeHi, a, s);
                // Planes near the middle whose samples are close to the mean of their neighbours
                // are cheapest. For bounds 0 to 4 the planes 1, 2 and 3 start at 1, 0 and 1 before
                // the variations are added.
                float cost = std::fabs(centre - static_cast<float>(s));
                ForEach(planeLo, planeHi, [&](const AmbientSample& sample) { cost += sample.variation[a]; });
                if (cost < best) best = cost, node->axis = a, node->split = s;
                // This leaves the current axis only; a later axis still has its first plane tried,
                // and takes over if that one is cheaper.
                if (best < kGoodEnoughCost) break;
            }
        }
        if (node->axis < 0) {
            ForEach(lo, hi, [&](const AmbientSample& s) {
                const int k = (s.cell.x > lo.x ? 1 : 0) + (s.cell.y > lo.y ? 2 : 0) + (s.cell.z > lo.z ? 4 : 0);
                node->corners[k] = &s;
            });
            // Corners without a sample copy another corner, trying across x, then z, then y, then
            // the diagonals. The seven flips reach every other corner and a leaf has at least one
            // sample, so no corner stays null, which Flatten's pointer arithmetic needs.
            for (int k = 0; k < 8; ++k) {
                if (node->corners[k] != nullptr) continue;
                for (const int flip : {1, 4, 2, 5, 3, 6, 7}) {
                    if (node->corners[k ^ flip] != nullptr) {
                        node->corners[k] = node->corners[k ^ flip];
                        break;
                    }
                }
            }
            return node;
        }
        VectorI positiveMin = lo, negativeMax = hi;
        // Both halves keep the split plane, as the cells on either side need its samples: 0 to 4
        // split at 2 gives 0 to 2 and 2 to 4.
        Set(positiveMin, node->axis, node->split);
        Set(negativeMax, node->axis, node->split);
        node->positive = Build(positiveMin, hi, depth + 1);
        if (!node->positive) return nullptr;
        node->negative = Build(lo, negativeMax, depth + 1);
        if (!node->negative) return nullptr;
        return node;
    }

private:
    std::size_t Index(std::int64_t x, std::int64_t y, std::int64_t z) const {
        // x runs fastest, then y, then z: with counts (3, 4, 5) the point (1, 2, 3) is at (4 * 3 +
        // 2) * 3 + 1 = 43.
        return static_cast<std::size_t>((counts_.y * z + y) * counts_.x + x);
    }
    AmbientSample* At(const VectorI& c) const { return lattice_[Index(c.x, c.y, c.z)]; }
    template <typename Visit>
    void ForEach(const VectorI& min, const VectorI& max, Visit visit) const {
        for (int z = min.z; z <= max.z; ++z)
            for (int y = min.y; y <= max.y; ++y)
                for (int x = min.x; x <= max.x; ++x)
                    if (const AmbientSample* s = lattice_[Index(x, y, z)]) visit(*s);
    }

    VectorI counts_;
    std::vector<AmbientSample*> lattice_;
};

std::int32_t Flatten(const BuildNode& node, const std::vector<AmbientSample>& samples, ZoneA& zone) {
    if (node.axis < 0) {
        ZoneA::Leaf leaf{node.min, {}};
        for (int k = 0; k < 8; ++k) leaf.ColorIDs[k] = static_cast<std::int32_t>(node.corners[k] - samples.data());
        zone.Leafs.push_back(leaf);
        // The complement keeps leaves apart from nodes: leaf 0 becomes -1 and leaf 1 becomes -2.
        return ~static_cast<std::int32_t>(zone.Leafs.size() - 1);
    }
    const std::int32_t p = Flatten(*node.positive, samples, zone);
    const std::int32_t q = Flatten(*node.negative, samples, zone);
    // Children are stored before their parent, so the root node comes last.
    zone.Nodes.push_back({node.axis, node.split, p, q});
    return static_cast<std::int32_t>(zone.Nodes.size() - 1);
}

} // namespace

ZoneA::ZoneA(const mt::Vector3& min, const mt::Vector3& max, float step, std::vector<AmbientSample> samples) {
    SetFrame(min, max, step);
    Samples = std::move(samples);
    if (!Compile()) throw FailedToCreateZone();
}

bool ZoneA::Compile() {
    constexpr std::int32_t kBeyondLargest = 1;
    std::vector<AmbientSample> samples = std::move(Samples);
    Samples.clear();
    if (!SamplesFitLattice(samples, kBeyondLargest)) return false;
    Counts = {0, 0, 0};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i].id = static_cast<std::uint32_t>(i);
        const VectorI& c = samples[i].cell;
        Counts = {std::max(Counts.x, c.x), std::max(Counts.y, c.y), std::max(Counts.z, c.z)};
    }
    Counts = {Counts.x + kBeyondLargest, Counts.y + kBeyondLargest, Counts.z + kBeyondLargest};

    TreeBuilder builder(samples, Counts);
    builder.Variations();
    const std::unique_ptr<BuildNode> root = builder.Build({0, 0, 0}, {Counts.x - 1, Counts.y - 1, Counts.z - 1});
    if (!root) {
        rtl::g_pLog->Printf("AS: the tree grows deeper than %d splits.\n", ZoneA::kMostTreeDepth);
        return false;
    }

    rtl::g_pLog->Printf("AS-to-AVM compilation...\n");
    CubeColors.clear();
    // One cube per sample in the same order, since the leaves' colour ids are sample positions.
    for (const AmbientSample& s : samples) CubeColors.push_back(s.cube);
    Nodes.clear(), Leafs.clear();
    StartNode = Flatten(*root, samples, *this);
    rtl::g_pLog->Printf("AS: Processed.\n");
    const auto n = static_cast<unsigned>(Nodes.size()), m = static_cast<unsigned>(Leafs.size());
    const auto s = static_cast<unsigned>(samples.size());
    rtl::g_pLog->Printf("    Nodes: %u (%u bytes)\n", n, n * kNodeBytes);
    rtl::g_pLog->Printf("    Leafs: %u (%u bytes)\n", m, m * kLeafBytes);
    rtl::g_pLog->Printf("    Cubes: %u (%u bytes)\n", s, s * kCubeBytes);
    return true;
}

bool ZoneA::Lookup(const mt::Vector3& point, mt::Vector3* cube) const {
    if (!InBox(point)) return false;
    const float t = 1.0f / Step;
    const float local[3] = {(point.x - Min.x) * t, (point.y - Min.y) * t, (point.z - Min.z) * t};
    std::int32_t r = StartNode;
    // A tree of a single leaf has a negative StartNode, so the loop does not run. A point on a
    // split plane goes to the positive side.
    while (r >= 0) {
        const Node& node = Nodes[static_cast<std::size_t>(r)];
        // A point of a vast box may lie more steps from the minimum than an int counts.
        const auto k = rtl::ClampedCast<std::int32_t>(local[node.SplitComponent]);
        r = k < node.SplitPosition ? node.NegChild : node.PosChild;
    }
    const Leaf& leaf = Leafs[internal::LeafIndex(r)];
    float weights[8];
    // A point in the box can lie beyond the samples; CellFraction then clamps it to the leaf's
    // edge, so it gets the edge colours instead of an extrapolation.
    CornerWeights(CellFraction(point, leaf.Min), weights);
    for (int d = 0; d < kDirections; ++d) {
        mt::Vector3 sum(0, 0, 0);
        for (int k = 0; k < 8; ++k)
            sum += CubeColors[static_cast<std::size_t>(leaf.ColorIDs[k])].colors[d] * weights[k];
        cube[d] = sum;
    }
    return true;
}

} // namespace ambient
