#include <zurtl/spatial/bsp/internal/leaf_walks.h>
#include <zurtl/spatial/bsp/tree.h>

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

// The lowest and the highest cell index that a box walk reaches on one axis, by the walk's own comparisons, so
// that two boxes with equal ranges on every axis are listed in exactly the same leaves.
struct CellRange {
    std::int64_t low, high;
};

std::int64_t Guess(float v, std::int64_t size) {
    const double cells = std::floor(static_cast<double>(v) / static_cast<double>(size));
    return static_cast<std::int64_t>(std::clamp(cells, -4.0 * kMostCellsPerAxis, 4.0 * kMostCellsPerAxis));
}

float Boundary(std::int64_t k, std::int64_t size) { return static_cast<float>(k * size); }

CellRange Reach(float min, float max, std::int64_t size) {
    if (!std::isfinite(min) || !std::isfinite(max))
        return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    // low: the smallest k with min < boundary(k + 1) + tolerance; high: the largest k with max > boundary(k) -
    // tolerance.
    std::int64_t low = Guess(min, size);
    while (min < Boundary(low, size) + internal::kSplitTolerance && low > -4 * kMostCellsPerAxis) --low;
    while (!(min < Boundary(low + 1, size) + internal::kSplitTolerance) && low < 4 * kMostCellsPerAxis) ++low;
    std::int64_t high = Guess(max, size);
    while (!(max > Boundary(high, size) - internal::kSplitTolerance) && high > -4 * kMostCellsPerAxis) --high;
    while (max > Boundary(high + 1, size) - internal::kSplitTolerance && high < 4 * kMostCellsPerAxis) ++high;
    return {low, high};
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
        const double lower[3] = {std::floor(mins[0] / static_cast<float>(cell)), std::floor(mins[1] / yCell_) * yFactor,
                                 std::floor(mins[2] / static_cast<float>(cell))};
        std::int64_t leaves = 1;
        for (int a = 0; a < 3 && buildable; ++a) {
            if (std::fabs(lower[a]) > static_cast<double>(kMostCellsPerAxis)) {
                buildable = false;
                break;
            }
            lo[a] = static_cast<std::int32_t>(lower[a]);
            std::int64_t step = a == 1 ? yFactor : 1;
            const float extent = maxs[a] - static_cast<float>(std::int64_t{lo[a]} * cell);
            while (static_cast<float>(cell * step) < extent && step < kMostCellsPerAxis) step *= 2;
            if (step >= kMostCellsPerAxis || lo[a] + step > kMostCellsPerAxis) buildable = false;
            hi[a] = static_cast<std::int32_t>(lo[a] + step);
            leaves *= a == 1 ? std::max<std::int64_t>(1, step / yFactor) : step;
            if (leaves > kMostLeaves) buildable = false;
        }
    }
    if (buildable) {
        root_ = Build(lo, hi);
    } else {
        // Without a usable grid the whole world is one leaf; every query still answers from it.
        root_ = internal::LeafChild(leafCount_++);
    }
    data_.Attach(this);
}

std::int32_t Tree::Build(const std::int32_t lo[3], const std::int32_t hi[3]) {
    const std::int32_t d[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    if (d[0] == 1 && d[2] == 1) return internal::LeafChild(leafCount_++);
    int axis = d[0] < d[2] ? internal::kAxisZ : internal::kAxisX;
    if (d[1] > yFactor_ && d[1] >= d[axis]) axis = internal::kAxisY;
    const std::int32_t mid = (lo[axis] + hi[axis]) / 2;
    const std::int32_t index = nodes_.Append(Node{static_cast<std::uint8_t>(axis), Boundary(mid, cell_), 0, 0});
    std::int32_t negativeHi[3] = {hi[0], hi[1], hi[2]};
    std::int32_t positiveLo[3] = {lo[0], lo[1], lo[2]};
    negativeHi[axis] = mid;
    positiveLo[axis] = mid;
    const std::int32_t negative = Build(lo, negativeHi);
    const std::int32_t positive = Build(positiveLo, hi);
    nodes_[index].negative = negative;
    nodes_[index].positive = positive;
    return index;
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
    HandleRecord& record = handles_[handle];
    record.stamp = -1;
    record.userData = userData;
    record.flags = 0;
    record.treeHandle = TreeData::kNone;
    const float largest = std::numeric_limits<float>::max();
    const float smallest = std::numeric_limits<float>::min();
    record.min = {largest, largest, largest};
    record.max = {smallest, smallest, smallest};
    return handle;
}

void Tree::Place(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) {
    handles_[handle].min = min;
    handles_[handle].max = max;
    const std::int32_t treeHandle = data_.AddObject(handle, min, max);
    handles_[handle].treeHandle = treeHandle;
}

void Tree::ReleaseHandle(std::int32_t handle) {
    if (handle == -1) return;
    HandleRecord& record = handles_[handle];
    if (record.treeHandle != TreeData::kNone) data_.RemoveObject(record.treeHandle);
    record.treeHandle = TreeData::kNone;
    handles_.ReleaseLinked(handle);
}

bool Tree::SameLeaves(const HandleRecord& record, const mt::Vector3& min, const mt::Vector3& max) const {
    if (internal::IsLeaf(root_)) return true;
    const std::int64_t sizes[3] = {cell_, std::int64_t{cell_} * yFactor_, cell_};
    const Point3 oldMin(record.min), oldMax(record.max), newMin(min), newMax(max);
    for (int a = 0; a < 3; ++a) {
        const CellRange before = Reach(oldMin[a], oldMax[a], sizes[a]);
        const CellRange after = Reach(newMin[a], newMax[a], sizes[a]);
        if (before.low != after.low || before.high != after.high) return false;
    }
    return true;
}

void Tree::UpdateBox(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) {
    HandleRecord& record = handles_[handle];
    if (record.treeHandle == TreeData::kNone) {
        Place(handle, min, max);
        return;
    }
    // Only a box that reaches other leaves needs its lists rebuilt; comparing the reach of the walk itself, not
    // the cells of the corners, keeps a corner moved onto a boundary (which the walk's tolerance carries into the
    // neighbour) from being missed.
    const bool same = SameLeaves(record, min, max);
    record.min = min;
    record.max = max;
    if (!same) data_.Reinsert(record.treeHandle, min, max);
}

std::uint32_t Tree::TakeFlags(std::int32_t handle) {
    const std::uint32_t flags = handles_[handle].flags;
    handles_[handle].flags = 0;
    return flags;
}

bool Tree::QueryPoint(const mt::Vector3& point, ISpatialLeafEnumerator* enumerator, std::uint32_t argument) {
    auto visit = [&](std::int32_t leaf) { return enumerator->OnLeaf(leaf, argument); };
    return internal::WalkPoint(nodes_.Data(), root_, Point3(point), visit);
}

bool Tree::QueryBox(const mt::Vector3& min, const mt::Vector3& max, ISpatialLeafEnumerator* enumerator,
                    std::uint32_t argument) {
    auto visit = [&](std::int32_t leaf) { return enumerator->OnLeaf(leaf, argument); };
    return internal::WalkBox(nodes_.Data(), root_, Point3(min), Point3(max), visit);
}

bool Tree::QuerySphere(const mt::Vector3& centre, float radius, ISpatialLeafEnumerator* enumerator,
                       std::uint32_t argument) {
    const mt::Vector3 r(radius, radius, radius);
    return QueryBox(centre - r, centre + r, enumerator, argument);
}

bool Tree::QuerySegment(const SegmentQuery* segment, ISpatialLeafEnumerator* enumerator, std::uint32_t argument) {
    auto visit = [&](std::int32_t leaf) { return enumerator->OnLeaf(leaf, argument); };
    return internal::WalkSegment(nodes_.Data(), root_, internal::Segment(*segment), visit);
}

} // namespace bsp
