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
    bool Test(const HandleRecord& h) const {
        return h.min.x <= p.x && p.x <= h.max.x && h.min.y <= p.y && p.y <= h.max.y && h.min.z <= p.z && p.z <= h.max.z;
    }
    template <typename Visit>
    bool Walk(const internal::Node* nodes, std::int32_t root, Visit& visit) const {
        return internal::WalkPoint(nodes, root, Point3(p), visit);
    }
};

struct BoxShape {
    mt::Vector3 min, max;
    bool Test(const HandleRecord& h) const {
        return h.min.x <= max.x && h.max.x >= min.x && h.min.y <= max.y && h.max.y >= min.y && h.min.z <= max.z &&
               h.max.z >= min.z;
    }
    template <typename Visit>
    bool Walk(const internal::Node* nodes, std::int32_t root, Visit& visit) const {
        return internal::WalkBox(nodes, root, Point3(min), Point3(max), visit);
    }
};

float Outside(float v, float lo, float hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0.0f); }

struct SphereShape {
    mt::Vector3 centre;
    float radius;
    // Strictly closer than the radius: a sphere that only touches a box does not meet it.
    bool Test(const HandleRecord& h) const {
        const float dx = Outside(centre.x, h.min.x, h.max.x);
        const float dy = Outside(centre.y, h.min.y, h.max.y);
        const float dz = Outside(centre.z, h.min.z, h.max.z);
        return dx * dx + dy * dy + dz * dz < radius * radius;
    }
    template <typename Visit>
    bool Walk(const internal::Node* nodes, std::int32_t root, Visit& visit) const {
        const mt::Vector3 r(radius, radius, radius);
        return internal::WalkBox(nodes, root, Point3(centre - r), Point3(centre + r), visit);
    }
};

struct RayShape {
    const SegmentQuery* segment;
    bool Test(const HandleRecord& h) const {
        constexpr float kParallel = 1e-8f;
        const Point3 start(segment->start), delta(segment->delta), half(segment->halfExtents);
        const Point3 lo(h.min), hi(h.max);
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
    template <typename Visit>
    bool Walk(const internal::Node* nodes, std::int32_t root, Visit& visit) const {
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
            return tree_.data_.ForEachHandle(leaf, [&](std::int32_t handle) { return Visit(handle, stamp); });
        };
        return shape_.Walk(tree_.nodes_.Data(), tree_.root_, visit);
    }
    bool OnLeaf(std::int32_t leaf, std::uint32_t stamp) override {
        return tree_.data_.EnumerateLeaf(leaf, this, stamp);
    }
    bool OnHandle(std::int32_t handle, std::uint32_t stamp) override { return Visit(handle, stamp); }

private:
    bool Visit(std::int32_t handle, std::uint32_t stamp) {
        HandleRecord& record = tree_.handles_[handle];
        if ((record.flags & mask_) == 0) return true;
        if (seen_) {
            if (!seen_->Insert(handle)) return true;
        } else {
            if (record.stamp == static_cast<std::int32_t>(stamp)) return true;
            record.stamp = static_cast<std::int32_t>(stamp);
        }
        if (!noTest_ && !shape_.Test(record)) return true;
        return callback_->OnObject(record.userData) != 1;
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
        for (std::int32_t i = 0; i < handles_.HighWater(); ++i) handles_[i].stamp = -1;
        queryStamp_ = 0;
    }
    return ++queryStamp_;
}

template <typename Shape>
void Tree::Enumerate(std::uint32_t mask, bool noTest, IObjectEnumerator* callback, const Shape& shape) {
    if (mask == 0) return;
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
