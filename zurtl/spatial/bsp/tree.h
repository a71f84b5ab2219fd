#pragma once

#include <zurtl/spatial/bsp/internal/leaf_walks.h>
#include <zurtl/spatial/bsp/internal/records.h>
#include <zurtl/spatial/bsp/internal/slot_pool.h>
#include <zurtl/spatial/bsp/tree_abstr.h>
#include <zurtl/spatial/bsp/tree_data.h>

#include <vector>

/// The tree behind `bsp::CreateTree`: the partition, its handles and their leaf lists. Hosts normally hold it as a
/// `bsp::TreeAbstr`; the node accessors and the query stamp are for tools and tests that look inside.
///
/// The splits halve a grid of cells, so every leaf has the same shape: a box that reaches few leaves finds them in
/// an index of that grid, in the order and by the comparisons of a walk down the nodes.
///
/// Queries and enumerations allocate nothing, except an enumeration started inside another one's callback, which
/// keeps a small set of the handles it has seen. One thread at a time.
namespace bsp {

class ZURTL_API Tree final : public TreeAbstr, public ISpatialQuery, public IDebug {
public:
    Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree() override;

    void Init(const mt::Vector3& worldMin, const mt::Vector3& worldMax, int cell, int yFactor) override;
    std::int32_t AddObject(std::uintptr_t userData, std::uint32_t flags, const mt::Vector3& min,
                           const mt::Vector3& max) override;
    std::int32_t CreateHandle(std::uintptr_t userData) override;
    void ReleaseHandle(std::int32_t handle) override;
    void AddFlags(std::uint32_t bits, std::int32_t handle) override { marks_[handle].flags |= bits; }
    void ClearFlags(std::int32_t handle) override { marks_[handle].flags = 0; }
    void RemoveFlags(std::uint32_t bits, std::int32_t handle) override { marks_[handle].flags &= ~bits; }
    void UpdateBox(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) override;
    std::uint32_t TakeFlags(std::int32_t handle) override;
    void SetFlags(std::int32_t handle, std::uint32_t flags) override { marks_[handle].flags = flags; }
    void EnumBox(std::uint32_t mask, const mt::Vector3& min, const mt::Vector3& max, bool noTest,
                 IObjectEnumerator* callback) override;
    void EnumSphere(std::uint32_t mask, const mt::Vector3& centre, float radius, bool noTest,
                    IObjectEnumerator* callback) override;
    void EnumRay(std::uint32_t mask, const SegmentQuery* segment, bool noTest, IObjectEnumerator* callback) override;
    void EnumPoint(std::uint32_t mask, const mt::Vector3& point, bool noTest, IObjectEnumerator* callback) override;
    IDebug* GetDebug() override { return this; }
    void SetTreeFlags(std::uint32_t bits, bool on) override {
        treeFlags_ = on ? treeFlags_ | bits : treeFlags_ & ~bits;
    }
    std::uint32_t GetTreeFlags() override { return treeFlags_; }

    std::int32_t GetLeafCount() override { return leafCount_; }
    bool QueryPoint(const mt::Vector3& point, ISpatialLeafEnumerator* enumerator, std::uint32_t argument) override;
    bool QueryBox(const mt::Vector3& min, const mt::Vector3& max, ISpatialLeafEnumerator* enumerator,
                  std::uint32_t argument) override;
    bool QuerySphere(const mt::Vector3& centre, float radius, ISpatialLeafEnumerator* enumerator,
                     std::uint32_t argument) override;
    bool QuerySegment(const SegmentQuery* segment, ISpatialLeafEnumerator* enumerator, std::uint32_t argument) override;

    void DrawHandles(dbg::Context* context, std::uint32_t mask, dbg::SHADER shader) override;
    void DrawTree(dbg::Context* context, std::uint32_t mask, dbg::SHADER shader) override;
    void PrintStatistics() override;
    void DumpTree() override;

    [[nodiscard]] std::int32_t GetNodeCount() const { return nodes_.Size(); }
    [[nodiscard]] const internal::Node& GetNode(std::int32_t index) const { return nodes_[index]; }
    /// The root: node 0, or the complement of leaf 0 for a tree without splits.
    [[nodiscard]] std::int32_t GetRoot() const { return root_; }
    [[nodiscard]] std::uint32_t GetQueryStamp() const { return queryStamp_; }
    /// Sets the number of the last enumeration, as if that many had run.
    void SetQueryStamp(std::uint32_t stamp) { queryStamp_ = stamp; }

    /// Calls `visit(leaf)` for each leaf the box reaches, in the order of a walk down the tree, until it returns
    /// false; returns false when it was stopped. When the leaves are known before the first visit, `ahead(leaves,
    /// count)` sees them all first, so that their contents can be fetched together.
    template <typename Visit, typename Ahead>
    bool VisitBoxLeaves(const internal::Point3& min, const internal::Point3& max, Visit& visit, Ahead ahead) const {
        std::int32_t leaves[kMostGridLeaves];
        const std::int32_t count = GridLeaves(min, max, leaves);
        if (count < 0) return internal::WalkBox(nodes_.Data(), root_, min, max, visit);
        ahead(static_cast<const std::int32_t*>(leaves), count);
        for (std::int32_t i = 0; i < count; ++i)
            if (!visit(leaves[i])) return false;
        return true;
    }

private:
    template <typename Shape>
    friend class Enumerator;
    struct LeafCorner {
        std::int32_t leaf, lo[3];
    };

    /// Boxes that reach more leaves than this walk down the tree instead.
    static constexpr std::int32_t kMostGridLeaves = 64;

    std::int32_t Build(const std::int32_t lo[3], const std::int32_t hi[3], std::vector<LeafCorner>& corners);
    /// Indexes the leaves by their place in the grid; every leaf of a built tree has the same shape.
    void IndexLeaves(const std::vector<LeafCorner>& corners, const std::int32_t lo[3], const std::int32_t hi[3]);
    /// The leaves a box reaches, found from the grid into `leaves`, in the order of the tree walk unless
    /// `anyOrder`; their count, or -1 when the walk must find them.
    std::int32_t GridLeaves(const internal::Point3& min, const internal::Point3& max, std::int32_t* leaves,
                            bool anyOrder = false) const;
    /// The slabs of leaves that a walk reaches on one axis, by the walk's own comparisons at their boundaries;
    /// false when it reaches none.
    bool SlabRange(int axis, float min, float max, std::int32_t& low, std::int32_t& high) const;
    void Place(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max);
    /// Notes where the handle's new box may move before it reaches other leaves.
    void RecordReach(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max);
    /// True only when the box reaches the leaves of the last recorded reach; false leaves the question open.
    [[nodiscard]] bool WithinReach(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) const;
    [[nodiscard]] bool SameLeaves(const internal::HandleRecord& record, const mt::Vector3& min,
                                  const mt::Vector3& max) const;
    std::uint32_t NextStamp();
    template <typename Shape>
    void Enumerate(std::uint32_t mask, bool noTest, IObjectEnumerator* callback, const Shape& shape);
    void DumpChild(std::int32_t child, int depth);

    internal::GrowableArray<internal::Node> nodes_;
    internal::SlotPool<internal::HandleRecord> handles_;
    /// The stamp, flags and user data of each handle, by handle.
    internal::GrowableArray<internal::HandleMark> marks_;
    std::uint32_t queryStamp_ = 0;
    TreeData data_;
    std::int32_t leafCount_ = 0;
    std::int32_t root_ = internal::LeafChild(0);
    std::uint32_t treeFlags_ = 0;
    mt::Vector3 worldMin_{0, 0, 0}, worldMax_{0, 0, 0};
    std::int32_t cell_ = 0, yFactor_ = 0;
    float yCell_ = 0, invCell_ = 0, invYCell_ = 0;
    /// Enumerations now running on this tree; one inside another's callback cannot use the stamps.
    std::int32_t liveEnumerations_ = 0;
    /// The leaf of each slab triple (x slowest, z fastest); empty for a tree of one leaf.
    internal::GrowableArray<std::int32_t> leafGrid_;
    /// Per axis, what each slab adds to the number of a leaf, when every leaf's number is such a sum (as in a grid
    /// whose splits at one depth all cut one axis): small tables that spare a query the grid's index.
    internal::GrowableArray<std::int32_t> slabLeafPart_[3];
    bool leavesAreSums_ = false;
    /// Per axis: the grid's first cell, the cells of a leaf and the number of leaves.
    std::int32_t gridLo_[3] = {0, 0, 0}, slabCells_[3] = {1, 1, 1}, slabs_[3] = {0, 0, 0};
    /// Per axis: where the first slab begins and the reciprocal of a slab's width, in world units.
    double slabOrigin_[3] = {0, 0, 0}, slabScale_[3] = {1, 1, 1};
    /// Per axis, for each split between slabs (and the grid's two ends): the split plus and minus the tolerance.
    internal::GrowableArray<float> belowSplit_[3], aboveSplit_[3];
    /// Whether those shifted splits rise along every axis, so that a slab range can be bounded by its neighbours.
    bool splitsRise_ = false;
    /// The reach of each placed handle, by handle.
    internal::GrowableArray<internal::Reach> reach_;
};

} // namespace bsp
