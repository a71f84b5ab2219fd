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
    mt::Vector3 min, max;
    // Every comparison is made, so that an unpredictable answer costs one branch rather than six.
    bool Test(const mt::Vector3& lo, const mt::Vector3& hi) const {
        return static_cast<bool>(static_cast<int>(lo.x <= max.x) & static_cast<int>(hi.x >= min.x) &
                                 static_cast<int>(lo.y <= max.y) & static_cast<int>(hi.y >= min.y) &
                                 static_cast<int>(lo.z <= max.z) & static_cast<int>(hi.z >= min.z));
    }
    template <typename Visit, typename Ahead>
    bool Walk(const Tree& tree, const internal::Node*, std::int32_t, Visit& visit, const Ahead& ahead) const {
        return tree.VisitBoxLeaves(Point3(min), Point3(max), visit, ahead);
    }
};

float Outside(float v, float lo, float hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0.0f); }

struct SphereShape {
    mt::Vector3 centre;
    float radius;
    // Strictly closer than the radius: a sphere that only touches a box does not meet it.
    bool Test(const mt::Vector3& min, const mt::Vector3& max) const {
        const float dx = Outside(centre.x, min.x, max.x);
        const float dy = Outside(centre.y, min.y, max.y);
        const float dz = Outside(centre.z, min.z, max.z);
        return dx * dx + dy * dy + dz * dz < radius * radius;
    }
    template <typename Visit, typename Ahead>
    bool Walk(const Tree& tree, const internal::Node*, std::int32_t, Visit& visit, const Ahead& ahead) const {
        const mt::Vector3 r(radius, radius, radius);
        return tree.VisitBoxLeaves(Point3(centre - r), Point3(centre + r), visit, ahead);
    }
};

struct RayShape {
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
        auto visit = [&](std::int32_t leaf) {
            return tree_.data_.ForEachEntry(leaf, [&](const TreeData::LeafEntry& entry) {
                // The entry's copy of the box answers the test, so that the handle is read only for a hit.
                if (!noTest_ && !shape_.Test(entry.min, entry.max)) return true;
                return Report(entry.handle, stamp);
            });
        };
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
