/*
 * Halves a grid of cells into a binary tree and tracks which leaves each placed box reaches. Init
 * builds the nodes and an index of the same leaves by grid position; a small box query reads the
 * index, a larger one walks the nodes. Placement uses that query too: data_ calls back into
 * QueryBox and fills its leaf lists from the answers. A moved box rebuilds its lists only when its
 * leaves change. Init must precede the first placement, since it attaches data_.
 */
#include <zurtl/spatial/bsp/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace bsp {
namespace {

using internal::HandleRecord;
using internal::Node;
using internal::Point3;

constexpr std::int32_t kFirstNodes = 256;
constexpr std::int32_t kFirstHandles = 256;
// Grids wider than this per axis, or with more leaves than fit an index, cannot be built.
constexpr std::int64_t kMostCellsPerAxis = std::int64_t{1} << 30;
constexpr std::int64_t kMostLeaves = std::numeric_limits<std::int32_t>::max();

bool IsFinite(const mt::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Build and IndexLeaves both take their splits from here, so the nodes and the grid index hold
// identical floats.
float Boundary(std::int64_t k, std::int64_t size) { return static_cast<float>(k * size); }

// The slabs of `n` on one axis that a walk reaches, by the walk's own comparisons at their boundaries; false when it
// reaches none. `belowSplit` and `aboveSplit` hold the splits between slabs (and the two ends) plus and minus the
// tolerance; `origin` and `scale` place a coordinate among the slabs, near enough to start from.
[[gnu::always_inline]] inline bool SlabsReached(std::int32_t n, const float* belowSplit, const float* aboveSplit,
                                                double origin, double scale, float min, float max, std::int32_t& lowest,
                                                std::int32_t& highest) {
    lowest = 0, highest = n - 1;
    if (n == 1) return true; // no split on this axis: every box reaches the one slab
    // NaN must leave here: casting it to an integer in the guess below would be undefined.
    if (min != min || max != max) return false;
    // The walk takes the negative side of a split while min < split + tolerance, the positive side while
    // max > split - tolerance; slab i lies between splits i and i + 1.
    const auto reachedFromBelow = [&](std::int32_t i) { return i == n - 1 || min < belowSplit[i + 1]; };
    const auto reachedFromAbove = [&](std::int32_t i) { return i == 0 || max > aboveSplit[i]; };
    const auto guess = [&](float v) {
        const double slab = (static_cast<double>(v) - origin) * scale;
        return slab <= 0 ? 0 : slab >= n - 1 ? n - 1 : static_cast<std::int32_t>(slab);
    };
    // The loops correct the guess by the real comparisons. With four slabs of 16 from 0 and a
    // small positive tolerance, min = 16 is guessed as slab 1, but lies below the raised split at
    // 16, so low becomes 0.
    std::int32_t low = guess(min);
    while (low > 0 && reachedFromBelow(low - 1)) --low;
    while (!reachedFromBelow(low)) ++low;
    // Likewise max = 32 stays in slab 2, above the lowered split at 32, so a box from 16 to 32
    // reaches slabs 0 to 2.
    std::int32_t high = guess(max);
    while (high < n - 1 && reachedFromAbove(high + 1)) ++high;
    while (!reachedFromAbove(high)) --high;
    lowest = low, highest = high;
    // An inverted box can cross over: min = 40 and max = 10 give low 2 and high 0, and nothing is
    // reached.
    return low <= high;
}

} // namespace

TreeAbstr::~TreeAbstr() = default;

TreeAbstr* CreateTree() { return new (std::nothrow) Tree(); }

Tree::Tree() = default;

Tree::~Tree() = default;

void Tree::Init(const mt::Vector3& worldMin, const mt::Vector3& worldMax, int cell, int yFactor) {
    cell_ = cell;
    yFactor_ = yFactor;
    yCell_ = static_cast<float>(cell) * static_cast<float>(yFactor);
    invCell_ = 1.0f / static_cast<float>(cell);
    invYCell_ = 1.0f / yCell_;
    worldMin_ = worldMin;
    worldMax_ = worldMax;
    treeFlags_ = 0;

    data_.Reset();
    nodes_.Free();
    leafGrid_.Free();
    for (int a = 0; a < 3; ++a) belowSplit_[a].Free(), aboveSplit_[a].Free(), slabLeafPart_[a].Free();
    splitsRise_ = false;
    leavesAreSums_ = false;
    reach_.Free();
    marks_.Free();
    handles_.Reset();
    leafCount_ = 0;
    queryStamp_ = 0;
    nodes_.ReserveExactly(kFirstNodes);
    handles_.ReserveExactly(kFirstHandles);

    // Lower grid corner and power-of-two extents, in cell units.
    std::int32_t lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    bool buildable = cell > 0 && yFactor > 0 && IsFinite(worldMin) && IsFinite(worldMax);
    if (buildable) {
        const float mins[3] = {worldMin.x, worldMin.y, worldMin.z};
        const float maxs[3] = {worldMax.x, worldMax.y, worldMax.z};
        // The y corner is rounded down to a multiple of yFactor cells. With cell 16 and yFactor 4,
        // a minimum y of -70 gives floor(-70 / 64) = -2, hence -8 cells. The values stay double
        // until their range is checked, as an oversized cast would be undefined.
        const double lower[3] = {std::floor(mins[0] / static_cast<float>(cell)), std::floor(mins[1] / yCell_) * yFactor,
                                 std::floor(mins[2] / static_cast<float>(cell))};
        std::int64_t leaves = 1;
        for (int a = 0; a < 3 && buildable; ++a) {
            if (std::fabs(lower[a]) > static_cast<double>(kMostCellsPerAxis)) {
                buildable = false;
                break;
            }
            lo[a] = static_cast<std::int32_t>(lower[a]);
            // Doubling from one cell (yFactor cells in y) keeps every later halving exact. An
            // extent of 100 with cell 16 goes 1, 2, 4, 8, since 8 cells cover 128.
            std::int64_t step = a == 1 ? yFactor : 1;
            const float extent = maxs[a] - static_cast<float>(std::int64_t{lo[a]} * cell);
            while (static_cast<float>(cell * step) < extent && step < kMostCellsPerAxis) step *= 2;
            // Corners within this limit keep lo + hi in Build inside 32 bits.
            if (step >= kMostCellsPerAxis || lo[a] + step > kMostCellsPerAxis) buildable = false;
            hi[a] = static_cast<std::int32_t>(lo[a] + step);
            // An upper bound, since a grid one cell wide in x and z becomes a single leaf however
            // tall it is.
            leaves *= a == 1 ? std::max<std::int64_t>(1, step / yFactor) : step;
            if (leaves > kMostLeaves) buildable = false;
        }
    }
    if (buildable) {
        std::vector<LeafCorner> corners;
        root_ = Build(lo, hi, corners);
        IndexLeaves(corners, lo, hi);
    } else {
        // Without a usable grid the whole world is one leaf; every query still answers from it.
        root_ = internal::LeafChild(leafCount_++);
    }
    // Comes last because Attach sizes the leaf lists by the final leaf count.
    data_.Attach(this);
}

// Returns the child reference for its range of cells: a node index or an encoded leaf number.
// Nodes are appended before their children and the negative side is built first, so leaf numbers
// rise in depth-first order, which GridLeaves relies on when it sorts.
std::int32_t Tree::Build(const std::int32_t lo[3], const std::int32_t hi[3], std::vector<LeafCorner>& corners) {
    const std::int32_t d[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    if (d[0] == 1 && d[2] == 1) {
        corners.push_back({leafCount_, {lo[0], lo[1], lo[2]}});
        slabCells_[1] = d[1];
        return internal::LeafChild(leafCount_++);
    }
    // Cuts the longer of x and z, x on a tie, unless y exceeds yFactor cells and is at least as
    // long. With yFactor 4, 8 x 8 x 4 cells are cut in y first, then in x.
    int axis = d[0] < d[2] ? internal::kAxisZ : internal::kAxisX;
    if (d[1] > yFactor_ && d[1] >= d[axis]) axis = internal::kAxisY;
    // Exact for negative cells too, as the length being halved is even: -8 and -4 give -6.
    const std::int32_t mid = (lo[axis] + hi[axis]) / 2;
    const std::int32_t index = nodes_.Append(Node{static_cast<std::uint8_t>(axis), Boundary(mid, cell_), 0, 0});
    std::int32_t negativeHi[3] = {hi[0], hi[1], hi[2]};
    std::int32_t positiveLo[3] = {lo[0], lo[1], lo[2]};
    negativeHi[axis] = mid;
    positiveLo[axis] = mid;
    const std::int32_t negative = Build(lo, negativeHi, corners);
    const std::int32_t positive = Build(positiveLo, hi, corners);
    // Stored by index, because the recursive calls append to nodes_ and may move the array.
    nodes_[index].negative = negative;
    nodes_[index].positive = positive;
    return index;
}

void Tree::IndexLeaves(const std::vector<LeafCorner>& corners, const std::int32_t lo[3], const std::int32_t hi[3]) {
    // Splits halve their node, so all leaves have one shape: a cell in x and z, and slabCells_[1] cells in y.
    slabCells_[0] = slabCells_[2] = 1;
    splitsRise_ = true;
    for (int a = 0; a < 3; ++a) {
        gridLo_[a] = lo[a];
        slabs_[a] = (hi[a] - lo[a]) / slabCells_[a];
        slabOrigin_[a] = static_cast<double>(lo[a]) * cell_;
        slabScale_[a] = 1.0 / (static_cast<double>(slabCells_[a]) * cell_);
        // The splits between slabs, as the nodes hold them, moved by the walk's tolerance.
        belowSplit_[a].Free();
        aboveSplit_[a].Free();
        // One entry more than slabs: entries i and i + 1 bound slab i.
        for (std::int64_t i = 0; i <= slabs_[a]; ++i) {
            const float split = Boundary(lo[a] + i * slabCells_[a], cell_);
            belowSplit_[a].Append(split + internal::SplitTolerance(split));
            aboveSplit_[a].Append(split - internal::SplitTolerance(split));
            // Equal neighbours, which float rounding can produce far from the origin, still count
            // as rising.
            if (i > 0 && (belowSplit_[a][i] < belowSplit_[a][i - 1] || aboveSplit_[a][i] < aboveSplit_[a][i - 1]))
                splitsRise_ = false;
        }
    }
    leafGrid_.ReserveExactly(leafCount_);
    leafGrid_.Resize(leafCount_);
    for (const LeafCorner& c : corners) {
        const std::int32_t x = c.lo[0] - lo[0], y = (c.lo[1] - lo[1]) / slabCells_[1], z = c.lo[2] - lo[2];
        leafGrid_[(x * slabs_[1] + y) * slabs_[2] + z] = c.leaf;
    }
    const auto leafAt = [&](std::int32_t x, std::int32_t y, std::int32_t z) {
        return leafGrid_[(x * slabs_[1] + y) * slabs_[2] + z];
    };
    // Each part is the change in leaf number from slab 0 to slab i. A 2 x 1 x 2 grid split in x,
    // then z, has x parts 0 and 2 and z parts 0 and 1, so its last leaf is 0 + 2 + 1 = 3.
    for (int a = 0; a < 3; ++a) {
        slabLeafPart_[a].Free();
        for (std::int32_t i = 0; i < slabs_[a]; ++i)
            slabLeafPart_[a].Append(leafAt(a == 0 ? i : 0, a == 1 ? i : 0, a == 2 ? i : 0) - leafAt(0, 0, 0));
    }
    leavesAreSums_ = true;
    for (std::int32_t x = 0; x < slabs_[0] && leavesAreSums_; ++x)
        for (std::int32_t y = 0; y < slabs_[1]; ++y)
            for (std::int32_t z = 0; z < slabs_[2]; ++z)
                if (leafAt(x, y, z) !=
                    leafAt(0, 0, 0) + slabLeafPart_[0][x] + slabLeafPart_[1][y] + slabLeafPart_[2][z])
                    leavesAreSums_ = false;
}

bool Tree::SlabRange(int axis, float min, float max, std::int32_t& low, std::int32_t& high) const {
    return SlabsReached(slabs_[axis], belowSplit_[axis].Data(), aboveSplit_[axis].Data(), slabOrigin_[axis],
                        slabScale_[axis], min, max, low, high);
}

// Returns 0 when the box reaches nothing and -1 when the caller must walk: no grid was built, or
// the box spans too many leaves. The buffer needs room for kMostGridLeaves.
std::int32_t Tree::GridLeaves(const Point3& min, const Point3& max, std::int32_t* leaves, bool anyOrder) const {
    if (leafGrid_.Size() == 0) return -1;
    std::int32_t low[3], high[3];
    std::int64_t count = 1;
    for (int a = 0; a < 3; ++a) {
        if (!SlabsReached(slabs_[a], belowSplit_[a].Data(), aboveSplit_[a].Data(), slabOrigin_[a], slabScale_[a],
                          min[a], max[a], low[a], high[a]))
            return 0;
        count *= high[a] - low[a] + 1;
    }
    if (count > kMostGridLeaves) return -1;
    std::int32_t n = 0;
    // Leaves are numbered in the order the walk meets them, so sorting gives the walk's order.
    const auto insert = [&](std::int32_t leaf) {
        if (anyOrder) {
            leaves[n++] = leaf;
            return;
        }
        std::int32_t i = n++;
        for (; i > 0 && leaves[i - 1] > leaf; --i) leaves[i] = leaves[i - 1];
        leaves[i] = leaf;
    };
    if (leavesAreSums_) {
        const std::int32_t first = leafGrid_[0];
        const std::int32_t *partX = slabLeafPart_[0].Data(), *partY = slabLeafPart_[1].Data(),
                           *partZ = slabLeafPart_[2].Data();
        for (std::int32_t x = low[0]; x <= high[0]; ++x)
            for (std::int32_t y = low[1]; y <= high[1]; ++y)
                for (std::int32_t z = low[2]; z <= high[2]; ++z) insert(first + partX[x] + partY[y] + partZ[z]);
        return n;
    }
    for (std::int32_t x = low[0]; x <= high[0]; ++x)
        for (std::int32_t y = low[1]; y <= high[1]; ++y)
            for (std::int32_t z = low[2]; z <= high[2]; ++z) insert(leafGrid_[(x * slabs_[1] + y) * slabs_[2] + z]);
    return n;
}

std::int32_t Tree::AddObject(std::uintptr_t userData, std::uint32_t flags, const mt::Vector3& min,
                             const mt::Vector3& max) {
    const std::int32_t handle = CreateHandle(userData);
    AddFlags(flags, handle);
    Place(handle, min, max);
    return handle;
}

std::int32_t Tree::CreateHandle(std::uintptr_t userData) {
    const std::int32_t handle = handles_.TakeLinked();
    if (marks_.Size() <= handle) marks_.Resize(handles_.HighWater());
    marks_[handle] = internal::HandleMark{-1, 0, userData};
    HandleRecord& record = handles_[handle];
    // Without a tree handle the record counts as unplaced, which sends UpdateBox to Place.
    record.treeHandle = TreeData::kNone;
    const float largest = std::numeric_limits<float>::max();
    const float smallest = std::numeric_limits<float>::min();
    record.min = {largest, largest, largest};
    record.max = {smallest, smallest, smallest};
    return handle;
}

// Only for an unplaced handle; a second call would lose the first tree handle and strand its
// entries in the leaves.
void Tree::Place(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) {
    handles_[handle].min = min;
    handles_[handle].max = max;
    const std::int32_t treeHandle = data_.AddObject(handle, min, max);
    handles_[handle].treeHandle = treeHandle;
    RecordReach(handle, min, max);
}

// Stores intervals for the box: while min stays in [minFrom, minTo) and max in (maxFrom, maxTo],
// the leaves are the same.
void Tree::RecordReach(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) {
    if (reach_.Size() <= handle) reach_.Resize(handles_.HighWater());
    internal::Reach& reach = reach_[handle];
    const float infinity = std::numeric_limits<float>::infinity();
    const Point3 lo(min), hi(max);
    for (int a = 0; a < 3; ++a) {
        std::int32_t low = 0, high = 0;
        if (internal::IsLeaf(root_)) {
            reach.minFrom[a] = reach.maxFrom[a] = -infinity;
            reach.minTo[a] = reach.maxTo[a] = infinity;
        } else if (!splitsRise_ || !SlabRange(a, lo[a], hi[a], low, high)) {
            // An interval that nothing satisfies sends each later update to the full comparison.
            reach.minFrom[a] = reach.maxFrom[a] = infinity;
            reach.minTo[a] = reach.maxTo[a] = -infinity;
        } else {
            // With rising splits, the lowest slab reached is the first whose upper split lies above min, and the
            // highest the last whose lower split lies below max; the neighbouring splits bound both.
            const std::int32_t last = slabs_[a] - 1;
            // With four slabs of 16 from 0 and tolerance t, a box from 20 to 40 covers slabs 1 and
            // 2: min may move within [16 + t, 32 + t), max within (32 - t, 48 - t].
            reach.minFrom[a] = low == 0 ? -infinity : belowSplit_[a][low];
            reach.minTo[a] = low == last ? infinity : belowSplit_[a][low + 1];
            reach.maxFrom[a] = high == 0 ? -infinity : aboveSplit_[a][high];
            reach.maxTo[a] = high == last ? infinity : aboveSplit_[a][high + 1];
        }
    }
}

// Needs a placed handle, as only those have a recorded reach; UpdateBox checks the tree handle
// first.
bool Tree::WithinReach(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) const {
    const internal::Reach& reach = reach_[handle];
    const Point3 lo(min), hi(max);
    bool within = true;
    // Every comparison fails for NaN, which the full test then decides.
    for (int a = 0; a < 3; ++a)
        within &=
            reach.minFrom[a] <= lo[a] && lo[a] < reach.minTo[a] && reach.maxFrom[a] < hi[a] && hi[a] <= reach.maxTo[a];
    return within;
}

void Tree::ReleaseHandle(std::int32_t handle) {
    if (handle == -1) return;
    HandleRecord& record = handles_[handle];
    // Entries go before the slot does, or the slot's next owner would be found through them.
    if (record.treeHandle != TreeData::kNone) data_.RemoveObject(record.treeHandle);
    record.treeHandle = TreeData::kNone;
    handles_.ReleaseLinked(handle);
}

bool Tree::SameLeaves(const HandleRecord& record, const mt::Vector3& min, const mt::Vector3& max) const {
    if (internal::IsLeaf(root_)) return true;
    const Point3 oldMin(record.min), oldMax(record.max), newMin(min), newMax(max);
    for (int a = 0; a < 3; ++a) {
        std::int32_t beforeLow, beforeHigh, afterLow, afterHigh;
        const bool before = SlabRange(a, oldMin[a], oldMax[a], beforeLow, beforeHigh);
        const bool after = SlabRange(a, newMin[a], newMax[a], afterLow, afterHigh);
        // Boxes that both miss an axis count as equal on it.
        if (before != after || (after && (beforeLow != afterLow || beforeHigh != afterHigh))) return false;
    }
    return true;
}

// A rebuild puts the object last in its leaves' order; the other paths for a placed handle keep
// its place.
void Tree::UpdateBox(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) {
    HandleRecord& record = handles_[handle];
    if (record.treeHandle == TreeData::kNone) {
        Place(handle, min, max);
        return;
    }
    // Only a box that reaches other leaves needs its lists rebuilt; comparing the reach of the walk itself, not
    // the cells of the corners, keeps a corner moved onto a boundary (which the walk's tolerance carries into the
    // neighbour) from being missed.
    if (WithinReach(handle, min, max)) {
        // The reach depends on the slab range alone, so it stays valid here.
        record.min = min;
        record.max = max;
        data_.SetBox(record.treeHandle, min, max);
        return;
    }
    // Must run before the old box is overwritten below.
    const bool same = SameLeaves(record, min, max);
    record.min = min;
    record.max = max;
    if (same) {
        data_.SetBox(record.treeHandle, min, max);
    } else {
        data_.Reinsert(record.treeHandle, min, max);
    }
    RecordReach(handle, min, max);
}

std::uint32_t Tree::TakeFlags(std::int32_t handle) {
    const std::uint32_t flags = marks_[handle].flags;
    marks_[handle].flags = 0;
    return flags;
}

bool Tree::QueryPoint(const mt::Vector3& point, ISpatialLeafEnumerator* enumerator, std::uint32_t argument) {
    auto visit = [&](std::int32_t leaf) { return enumerator->OnLeaf(leaf, argument); };
    return internal::WalkPoint(nodes_.Data(), root_, Point3(point), visit);
}

// Also serves placement: data_ passes itself as the enumerator and the tree handle as the
// argument.
bool Tree::QueryBox(const mt::Vector3& min, const mt::Vector3& max, ISpatialLeafEnumerator* enumerator,
                    std::uint32_t argument) {
    auto visit = [&](std::int32_t leaf) { return enumerator->OnLeaf(leaf, argument); };
    return VisitBoxLeaves(Point3(min), Point3(max), visit, [](const std::int32_t*, std::int32_t) {});
}

// Visits the enclosing cube's leaves, so some may lie outside the sphere: with radius 10, the
// cube's corners are about 17.3 from the centre.
bool Tree::QuerySphere(const mt::Vector3& centre, float radius, ISpatialLeafEnumerator* enumerator,
                       std::uint32_t argument) {
    const mt::Vector3 r(radius, radius, radius);
    return QueryBox(centre - r, centre + r, enumerator, argument);
}

// Walks the nodes even for short segments; segment must not be null.
bool Tree::QuerySegment(const SegmentQuery* segment, ISpatialLeafEnumerator* enumerator, std::uint32_t argument) {
    auto visit = [&](std::int32_t leaf) { return enumerator->OnLeaf(leaf, argument); };
    return internal::WalkSegment(nodes_.Data(), root_, internal::Segment(*segment), visit);
}

} // namespace bsp
