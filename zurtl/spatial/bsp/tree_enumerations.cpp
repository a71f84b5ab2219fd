#include <zurtl/spatial/bsp/internal/handle_set.h>
#include <zurtl/spatial/bsp/internal/leaf_walks.h>
#include <zurtl/spatial/bsp/tree.h>

#include <cmath>
#include <limits>
#include <memory>

namespace bsp {
namespace {

using internal::HandleRecord;
using internal::Point3;

// Stamps are kept as signed numbers with -1 for "never examined"; the counter must not reach that value.
constexpr std::uint32_t kLastStamp = 0xFFFFFFFEu;

struct PointShape {
    static constexpr bool kBoxReach = false;
    mt::Vector3 p;
    bool Test(const mt::Vector3& min, const mt::Vector3& max) const {
        return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
    }
    template <typename Visit, typename Ahead>
    bool Walk(const Tree&, const internal::Node* nodes, std::int32_t root, Visit& visit, const Ahead&) const {
        return internal::WalkPoint(nodes, root, Point3(p), visit);
    }
};

struct BoxShape {
    static constexpr bool kBoxReach = true;
    mt::Vector3 min, max;
    Point3 Low() const { return Point3(min); }
    Point3 High() const { return Point3(max); }
    // Every comparison is made, so that an unpredictable answer costs one branch rather than six.
    bool Test(const mt::Vector3& lo, const mt::Vector3& hi) const {
        return static_cast<bool>(static_cast<int>(lo.x <= max.x) & static_cast<int>(hi.x >= min.x) &
                                 static_cast<int>(lo.y <= max.y) & static_cast<int>(hi.y >= min.y) &
                                 static_cast<int>(lo.z <= max.z) & static_cast<int>(hi.z >= min.z));
    }
    template <typename Visit, typename Ahead>
    bool Walk(const Tree& tree, const internal::Node*, std::int32_t, Visit& visit, const Ahead& ahead) const {
        return tree.VisitBoxLeaves(Low(), High(), visit, ahead);
    }
};

float Outside(float v, float lo, float hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0.0f); }

struct SphereShape {
    static constexpr bool kBoxReach = true;
    mt::Vector3 centre;
    float radius;
    Point3 Low() const { return Point3(centre - mt::Vector3(radius, radius, radius)); }
    Point3 High() const { return Point3(centre + mt::Vector3(radius, radius, radius)); }
    // Strictly closer than the radius: a sphere that only touches a box does not meet it.
    bool Test(const mt::Vector3& min, const mt::Vector3& max) const {
        const float dx = Outside(centre.x, min.x, max.x);
        const float dy = Outside(centre.y, min.y, max.y);
        const float dz = Outside(centre.z, min.z, max.z);
        return dx * dx + dy * dy + dz * dz < radius * radius;
    }
    template <typename Visit, typename Ahead>
    bool Walk(const Tree& tree, const internal::Node*, std::int32_t, Visit& visit, const Ahead& ahead) const {
        return tree.VisitBoxLeaves(Low(), High(), visit, ahead);
    }
};

struct RayShape {
    static constexpr bool kBoxReach = false;
    const SegmentQuery* segment;
    bool Test(const mt::Vector3& min, const mt::Vector3& max) const {
        constexpr float kParallel = 1e-8f;
        const Point3 start(segment->start), delta(segment->delta), half(segment->halfExtents);
        const Point3 lo(min), hi(max);
        float enter = -std::numeric_limits<float>::max(), exit = std::numeric_limits<float>::max();
        for (int a = 0; a < 3; ++a) {
            const float grow = segment->thin ? 0.0f : half[a];
            const float low = lo[a] - grow, high = hi[a] + grow;
            if (std::fabs(delta[a]) < kParallel) {
                if (start[a] < low || start[a] > high) return false;
                continue;
            }
            float t1 = (low - start[a]) / delta[a], t2 = (high - start[a]) / delta[a];
            if (t1 > t2) std::swap(t1, t2);
            enter = std::max(enter, t1);
            exit = std::min(exit, t2);
            if (enter > exit || exit < 0) return false;
        }
        return true;
    }
    template <typename Visit, typename Ahead>
    bool Walk(const Tree&, const internal::Node* nodes, std::int32_t root, Visit& visit, const Ahead&) const {
        return internal::WalkSegment(nodes, root, internal::Segment(*segment), visit);
    }
};

} // namespace

/// One object enumeration: filters the handles of each leaf by mask, reports each once, tests it unless told not
/// to, and passes its user data on.
template <typename Shape>
class Enumerator final : public ISpatialLeafEnumerator, public ITreeDataEnumerator {
public:
    Enumerator(Tree& tree, std::uint32_t mask, bool noTest, IObjectEnumerator* callback, const Shape& shape)
        : tree_(tree), callback_(callback), mask_(mask), noTest_(noTest), shape_(shape) {
        if (tree.liveEnumerations_ > 0) seen_ = std::make_unique<internal::HandleSet>();
        ++tree.liveEnumerations_;
    }
    Enumerator(const Enumerator&) = delete;
    Enumerator& operator=(const Enumerator&) = delete;
    ~Enumerator() { --tree_.liveEnumerations_; }

    bool Run(std::uint32_t stamp) {
        if constexpr (Shape::kBoxReach) {
            std::int32_t leaves[Tree::kMostGridLeaves];
            const std::int32_t count = tree_.GridLeaves(shape_.Low(), shape_.High(), leaves, true);
            if (count >= 0 && FindHits(leaves, count)) return ReportHits(stamp);
        }
        auto visit = [&](std::int32_t leaf) { return VisitLeaf(leaf, stamp); };
        const auto ahead = [&](const std::int32_t* leaves, std::int32_t count) { tree_.data_.Prefetch(leaves, count); };
        return shape_.Walk(tree_, tree_.nodes_.Data(), tree_.root_, visit, ahead);
    }
    bool OnLeaf(std::int32_t leaf, std::uint32_t stamp) override {
        return tree_.data_.EnumerateLeaf(leaf, this, stamp);
    }
    bool OnHandle(std::int32_t handle, std::uint32_t stamp) override {
        const HandleRecord& record = tree_.handles_[handle];
        if (!noTest_ && !shape_.Test(record.min, record.max)) return true;
        return Report(handle, stamp);
    }

private:
    /// A handle that passed the test, and its place in the walk: the leaf, then the entry's place from the newest;
    /// `entry` is its place in the leaf's list.
    struct Hit {
        std::uint64_t order;
        std::int32_t handle, entry;
    };
    /// A hit's `order` holds its leaf in the high half and its place among the leaf's entries in the low.
    static constexpr int kLeafInOrder = 32;
    /// Hits are few, so they are put in the walk's order rather than the leaves they come from, and that many at
    /// most are kept; more take the walk's own order.
    static constexpr std::int32_t kMostHits = 128;

    /// Tests the entries of the leaves, given in any order, and keeps the hits in the order the walk would meet
    /// them, while the marks that reporting them reads are fetched from memory. False, with nothing reported, when
    /// there are too many. The mask and the stamps are read as each hit is reported, so the callbacks see what they
    /// would see if each were reported when met, as long as they leave the objects where they are.
    bool FindHits(const std::int32_t* leaves, std::int32_t count) {
        tree_.data_.Prefetch(leaves, count);
        hitCount_ = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint64_t order = static_cast<std::uint64_t>(leaves[i]) << kLeafInOrder;
            std::int32_t entryIndex = tree_.data_.EntryCount(leaves[i]);
            const bool roomy = tree_.data_.ForEachEntry(leaves[i], [&](const TreeData::LeafEntry& entry) {
                const std::uint64_t place = order++;
                --entryIndex;
                if (!noTest_ && !shape_.Test(entry.min, entry.max)) return true;
                if (hitCount_ == kMostHits) return false;
                __builtin_prefetch(&tree_.marks_[entry.handle]);
                hits_[hitCount_++] = Hit{place, entry.handle, entryIndex};
                return true;
            });
            if (!roomy) return false;
        }
        for (std::int32_t i = 1; i < hitCount_; ++i) {
            const Hit hit = hits_[i];
            std::int32_t j = i;
            for (; j > 0 && hits_[j - 1].order > hit.order; --j) hits_[j] = hits_[j - 1];
            hits_[j] = hit;
        }
        return true;
    }
    /// Reports the hits that `FindHits` kept. A callback that adds, moves or removes objects makes the rest of them
    /// stale: the walk then goes on from the hit just reported, through what the leaves hold now.
    bool ReportHits(std::uint32_t stamp) {
        const std::uint32_t changes = tree_.data_.Changes();
        for (std::int32_t i = 0; i < hitCount_; ++i) {
            if (!Report(hits_[i].handle, stamp)) return false;
            if (tree_.data_.Changes() != changes) return WalkOnFrom(hits_[i], stamp);
        }
        return true;
    }
    /// The rest of the walk after `hit`: the entries of its leaf past it, then the leaves that come later.
    bool WalkOnFrom(const Hit& hit, std::uint32_t stamp) {
        const auto leaf = static_cast<std::int32_t>(hit.order >> kLeafInOrder);
        if (!tree_.data_.ForEachEntryBelow(leaf, hit.entry,
                                           [&](const TreeData::LeafEntry& entry) { return VisitEntry(entry, stamp); }))
            return false;
        std::int32_t leaves[Tree::kMostGridLeaves];
        const std::int32_t count = tree_.GridLeaves(shape_.Low(), shape_.High(), leaves);
        for (std::int32_t i = 0; i < count; ++i)
            if (leaves[i] > leaf && !VisitLeaf(leaves[i], stamp)) return false;
        return true;
    }
    bool VisitLeaf(std::int32_t leaf, std::uint32_t stamp) {
        return tree_.data_.ForEachEntry(leaf,
                                        [&](const TreeData::LeafEntry& entry) { return VisitEntry(entry, stamp); });
    }
    bool VisitEntry(const TreeData::LeafEntry& entry, std::uint32_t stamp) {
        // The entry's copy of the box answers the test, so that the handle is read only for a hit.
        if (!noTest_ && !shape_.Test(entry.min, entry.max)) return true;
        return Report(entry.handle, stamp);
    }
    /// Reports a handle that passed the test, unless the mask leaves it out or it was reported before.
    bool Report(std::int32_t handle, std::uint32_t stamp) {
        internal::HandleMark& mark = tree_.marks_[handle];
        if ((mark.flags & mask_) == 0) return true;
        if (seen_) {
            if (!seen_->Insert(handle)) return true;
        } else {
            if (mark.stamp == static_cast<std::int32_t>(stamp)) return true;
            mark.stamp = static_cast<std::int32_t>(stamp);
        }
        return callback_->OnObject(mark.userData) != 1;
    }

    Tree& tree_;
    IObjectEnumerator* callback_;
    std::uint32_t mask_;
    bool noTest_;
    std::unique_ptr<internal::HandleSet> seen_;
    Shape shape_;
    std::int32_t hitCount_ = 0;
    Hit hits_[kMostHits];
};

std::uint32_t Tree::NextStamp() {
    if (queryStamp_ >= kLastStamp) {
        // Old stamps would match new numbers: forget them all, but only when no enumeration relies on them.
        if (liveEnumerations_ > 1) return queryStamp_;
        for (std::int32_t i = 0; i < handles_.HighWater(); ++i) marks_[i].stamp = -1;
        queryStamp_ = 0;
    }
    return ++queryStamp_;
}

template <typename Shape>
void Tree::Enumerate(std::uint32_t mask, bool noTest, IObjectEnumerator* callback, const Shape& shape) {
    if (mask == 0) return;
    if (liveEnumerations_ == 0) data_.CompactWhenScattered();
    Enumerator<Shape> enumerator(*this, mask, noTest, callback, shape);
    enumerator.Run(NextStamp());
}

void Tree::EnumBox(std::uint32_t mask, const mt::Vector3& min, const mt::Vector3& max, bool noTest,
                   IObjectEnumerator* callback) {
    Enumerate(mask, noTest, callback, BoxShape{min, max});
}

void Tree::EnumSphere(std::uint32_t mask, const mt::Vector3& centre, float radius, bool noTest,
                      IObjectEnumerator* callback) {
    Enumerate(mask, noTest, callback, SphereShape{centre, radius});
}

void Tree::EnumRay(std::uint32_t mask, const SegmentQuery* segment, bool noTest, IObjectEnumerator* callback) {
    if (!segment->moving) {
        EnumBox(mask, segment->start - segment->halfExtents, segment->start + segment->halfExtents, noTest, callback);
        return;
    }
    Enumerate(mask, noTest, callback, RayShape{segment});
}

void Tree::EnumPoint(std::uint32_t mask, const mt::Vector3& point, bool noTest, IObjectEnumerator* callback) {
    Enumerate(mask, noTest, callback, PointShape{point});
}

} // namespace bsp
