#pragma once

#include <zurtl/spatial/bsp/internal/records.h>
#include <zurtl/spatial/bsp/queries.h>

#include <algorithm>

/// The descents through the split nodes behind every query, for any leaf visitor `bool(leaf)`. Each walk goes on
/// by iteration on the far side and recurses only where both sides are needed.
namespace bsp::internal {

template <typename Visit>
bool WalkPoint(const Node* nodes, std::int32_t child, const Point3& p, Visit& visit) {
    while (!IsLeaf(child)) {
        const Node& node = nodes[child];
        child = p[node.axis] <= node.split ? node.negative : node.positive;
    }
    return visit(LeafOf(child));
}

template <typename Visit>
bool WalkBox(const Node* nodes, std::int32_t child, const Point3& min, const Point3& max, Visit& visit) {
    while (!IsLeaf(child)) {
        const Node& node = nodes[child];
        const float tolerance = SplitTolerance(node.split);
        const bool negative = min[node.axis] < node.split + tolerance;
        const bool positive = max[node.axis] > node.split - tolerance;
        if (negative && positive) {
            if (!WalkBox(nodes, node.negative, min, max, visit)) return false;
            child = node.positive;
        } else if (negative) {
            child = node.negative;
        } else if (positive) {
            child = node.positive;
        } else {
            return true; // an inverted or NaN box reaches nothing
        }
    }
    return visit(LeafOf(child));
}

/// The fixed parts of a segment walk.
struct Segment {
    Point3 start, delta, inverse, half;
    bool thin;

    explicit Segment(const SegmentQuery& q) : start(q.start), delta(q.delta), half(q.halfExtents), thin(q.thin) {
        for (int a = 0; a < 3; ++a) inverse[a] = delta[a] == 0.0f ? 0.0f : 1.0f / delta[a];
    }
    [[nodiscard]] Point3 At(float t) const {
        Point3 p;
        for (int a = 0; a < 3; ++a) p[a] = start[a] + t * delta[a];
        return p;
    }
    /// The parameter where the segment meets `position` on `axis`, within 0..1; 1 when it runs parallel.
    [[nodiscard]] float Crossing(int axis, float position) const {
        if (inverse[axis] == 0.0f) return 1.0f;
        return std::clamp((position - start[axis]) * inverse[axis], 0.0f, 1.0f);
    }
};

template <typename Visit>
bool WalkThinSegment(const Node* nodes, std::int32_t child, const Segment& s, Point3 a, const Point3& b, Visit& visit) {
    while (!IsLeaf(child)) {
        const Node& node = nodes[child];
        const float tolerance = SplitTolerance(node.split);
        const float da = a[node.axis] - node.split;
        const float db = b[node.axis] - node.split;
        if (da <= -tolerance && db <= -tolerance) {
            child = node.negative;
        } else if (da >= tolerance && db >= tolerance) {
            child = node.positive;
        } else if ((da < 0) == (db < 0)) {
            // The piece stays on one side but comes within the tolerance of the split: it belongs to both sides
            // whole, its own side first. Cutting it at the split would hand the far side the wrong part.
            const std::int32_t near = da < 0 ? node.negative : node.positive;
            if (!WalkThinSegment(nodes, near, s, a, b, visit)) return false;
            child = da < 0 ? node.positive : node.negative;
        } else {
            const Point3 p = s.At(s.Crossing(node.axis, node.split));
            if (!WalkThinSegment(nodes, da < 0 ? node.negative : node.positive, s, a, p, visit)) return false;
            child = da < 0 ? node.positive : node.negative;
            a = p;
        }
    }
    return visit(LeafOf(child));
}

template <typename Visit>
bool WalkSweptBox(const Node* nodes, std::int32_t child, const Segment& s, Point3 a, Point3 b, Visit& visit) {
    while (!IsLeaf(child)) {
        const Node& node = nodes[child];
        const float reach = s.half[node.axis] + SplitTolerance(node.split);
        const float da = a[node.axis] - node.split;
        const float db = b[node.axis] - node.split;
        if (da < -reach && db < -reach) {
            child = node.negative;
        } else if (da > reach && db > reach) {
            child = node.positive;
        } else if (da == db) {
            if (!WalkSweptBox(nodes, node.negative, s, a, b, visit)) return false;
            child = node.positive;
        } else {
            const Point3 p1 = s.At(s.Crossing(node.axis, node.split - reach));
            const Point3 p2 = s.At(s.Crossing(node.axis, node.split + reach));
            if (da < db) {
                if (!WalkSweptBox(nodes, node.negative, s, a, p2, visit)) return false;
                child = node.positive;
                a = p1;
            } else {
                if (!WalkSweptBox(nodes, node.positive, s, a, p1, visit)) return false;
                child = node.negative;
                a = p2;
            }
        }
    }
    return visit(LeafOf(child));
}

template <typename Visit>
bool WalkSegment(const Node* nodes, std::int32_t child, const Segment& s, Visit& visit) {
    Point3 end;
    for (int a = 0; a < 3; ++a) end[a] = s.start[a] + s.delta[a];
    return s.thin ? WalkThinSegment(nodes, child, s, s.start, end, visit)
                  : WalkSweptBox(nodes, child, s, s.start, end, visit);
}

} // namespace bsp::internal
