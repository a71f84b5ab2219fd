/*
 * Pairs of shapes are tested for contact, and the points reported for them are compared with
 * values worked out by hand or by a slower search. For capsules these points lie on the inner
 * segments, not on the round surfaces. For boxes the work is done in the space where the box is a
 * cube from -1 to 1, and the points are then carried back to the world. Random cases cover nearly
 * parallel capsules and tilted boxes, where rounding matters most.
 */
#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/contact_points.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using V = mt::Vector3;

TEST(ContactPoints, CapsulesTouchAtTheirClosestPoints) {
    // A capsule is an origin, the full vector to its other end and a radius; a zero vector makes
    // it a sphere. Touching counts as contact: the crossing pair is exactly 1 apart with radii 0.5
    // and 0.5. The short pair has the same shape at a tiny size, 0.001 apart with radii adding to
    // 0.0012, so a fixed threshold for parallel segments would go wrong there.
    const struct {
        const char* name;
        mt::Capsule3D a, b;
        bool touch;
        V pa, pb;
    } cases[] = {
        {"parallel, touching", {{0, 0, 0}, {1, 0, 0}, 0.5f}, {{0, 1, 0}, {1, 0, 0}, 0.5f}, true, {0, 0, 0}, {0, 1, 0}},
        {"parallel, apart", {{0, 0, 0}, {1, 0, 0}, 0.4f}, {{0, 1, 0}, {1, 0, 0}, 0.4f}, false, {}, {}},
        {"crossing", {{0, 0, 0}, {4, 0, 0}, 0.5f}, {{1, -1, 1}, {0, 2, 0}, 0.5f}, true, {1, 0, 0}, {1, 0, 1}},
        {"beyond an end", {{0, 0, 0}, {4, 0, 0}, 0.5f}, {{5, -2, 0}, {0, 4, 0}, 0.6f}, true, {4, 0, 0}, {5, 0, 0}},
        {"short and crossing",
         {{0, 0, 0}, {0.01f, 0, 0}, 0.0006f},
         {{0.005f, -0.005f, 0.001f}, {0, 0.01f, 0}, 0.0006f},
         true,
         {0.005f, 0, 0},
         {0.005f, 0, 0.001f}},
        {"a sphere by the middle",
         {{2, 1, 0}, {0, 0, 0}, 0.5f},
         {{0, 0, 0}, {4, 0, 0}, 0.5f},
         true,
         {2, 1, 0},
         {2, 0, 0}},
        {"a sphere past the end",
         {{5, 0, 0}, {0, 0, 0}, 0.5f},
         {{0, 0, 0}, {4, 0, 0}, 0.5f},
         true,
         {5, 0, 0},
         {4, 0, 0}},
        {"two spheres", {{0, 0, 0}, {0, 0, 0}, 1}, {{0, 3, 0}, {0, 0, 0}, 1}, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The nines are marks that no case expects, so a miss that writes to pa is noticed.
        V pa(9, 9, 9), pb(9, 9, 9);
        ASSERT_EQ(mt::CalculateIntersection(c.a, c.b, pa, pb), c.touch);
        if (!c.touch) {
            EXPECT_EQ(pa, V(9, 9, 9));
            continue;
        }
        zurtl_test::ExpectNear(pa, c.pa, 1e-6f);
        zurtl_test::ExpectNear(pb, c.pb, 1e-6f);
        V qb, qa; // the same pair, seen from the other capsule
        ASSERT_TRUE(mt::CalculateIntersection(c.b, c.a, qb, qa));
        zurtl_test::ExpectNear(qa, c.pa, 1e-6f);
        zurtl_test::ExpectNear(qb, c.pb, 1e-6f);
    }
}

// The distance of two segments in double: the distance to b is convex along a, so a ternary search finds it.
double SegmentDistance(const mt::Capsule3D& a, const mt::Capsule3D& b) {
    // Gives coordinate k of the point at fraction s of the segment, widened to double before the
    // product.
    auto at = [&](const mt::Capsule3D& c, double s, int k) {
        const float o[3] = {c.origin.x, c.origin.y, c.origin.z}, d[3] = {c.direction.x, c.direction.y, c.direction.z};
        return double(o[k]) + s * d[k];
    };
    // For a fixed point on a, projects it on b's line and clamps the fraction to b's ends. If b
    // has no length, its origin is the nearest point, and the division by zero is avoided.
    auto toB = [&](double s) {
        double w[3], dd = 0, wd = 0;
        const float d[3] = {b.direction.x, b.direction.y, b.direction.z};
        for (int k = 0; k < 3; ++k) w[k] = at(a, s, k) - at(b, 0, k), dd += double(d[k]) * d[k], wd += w[k] * d[k];
        const double t = dd > 0 ? std::clamp(wd / dd, 0.0, 1.0) : 0;
        double sq = 0;
        for (int k = 0; k < 3; ++k) sq += (w[k] - t * d[k]) * (w[k] - t * d[k]);
        return std::sqrt(sq);
    };
    double lo = 0, hi = 1;
    // Each round drops the third beyond the worse of the two inner points, where a convex function
    // can not have its only minimum. Two thirds remain each time, so 200 rounds go far below the
    // precision of double.
    for (int i = 0; i < 200; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        (toB(m1) < toB(m2) ? hi : lo) = toB(m1) < toB(m2) ? m2 : m1;
    }
    return toB((lo + hi) / 2);
}

TEST(ContactPoints, NearlyParallelCapsulesMeetAtTheirClosestPair) {
    std::mt19937 engine(20261229);
    std::uniform_real_distribution<float> unit(-1, 1), angle(-0.002f, 0.002f); // up to about 0.1 degrees
    for (int i = 0; i < 2000; ++i) {
        const V origin(unit(engine), unit(engine), unit(engine)), along = V(3, unit(engine), unit(engine)).Normalized();
        const V across = mt::Cross(along, V(unit(engine), 1, unit(engine))).Normalized();
        // Each pair is bound to touch: b starts 0.5 to the side and at most 1 along, about 1.12
        // from a's origin, while the radii add up to 2. The lengths are 1 to 3 for a and 0 to 4
        // for b.
        const float length = 2 + unit(engine), tilt = angle(engine);
        const mt::Capsule3D a{origin, along * length, 1};
        const mt::Capsule3D b{origin + across * 0.5f + along * unit(engine),
                              (along * std::cos(tilt) + across * std::sin(tilt)) * (length + unit(engine)), 1};
        V pa, pb;
        ASSERT_TRUE(mt::CalculateIntersection(a, b, pa, pb));
        // The distance is compared, not the points: on nearly parallel segments the points can
        // slide a long way while the distance hardly changes.
        ASSERT_NEAR((pa - pb).Length(), SegmentDistance(a, b), 1e-5) << "case " << i;
    }
}

// A box of axes 2, 1 and 1 at (5, 0, 0): the cube's space is the box's own, scaled and moved.
mt::ObbInv MovedBox() { return mt::ObbInv(mt::Obb({2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 0, 0})); }

TEST(ContactPoints, NearestBoxCornerOverATriangle) {
    const mt::ObbInv box = MovedBox();
    // The box spans 3 to 7 in x and -1 to 1 in y and z. The plane y = 0.5 lies 0.5 below the four
    // corners at y = 1, and the expected one of these is (7, 1, 1). The small triangle has no
    // corner above or below it. Beside the box, corners do project into the triangle, but its
    // plane x = 8 misses the box.
    const struct {
        const char* name;
        V t0, t1, t2;
        bool found;
        V onTriangle, corner;
    } cases[] = {
        {"large, across y = 0.5", {-5, 0.5f, -5}, {25, 0.5f, -5}, {5, 0.5f, 25}, true, {7, 0.5f, 1}, {7, 1, 1}},
        {"obtuse, across y = 0.5", {-15, 0.5f, -2}, {65, 0.5f, -2}, {25, 0.5f, 8}, true, {7, 0.5f, 1}, {7, 1, 1}},
        {"small, within the box", {4.5f, 0.2f, -0.5f}, {5.5f, 0.2f, -0.5f}, {5, 0.2f, 0.5f}, false, {}, {}},
        {"beside the box", {8, -5, -5}, {8, 5, -5}, {8, 0, 5}, false, {}, {}},
        {"zero area", {0, 0.5f, 0}, {5, 0.5f, 0}, {10, 0.5f, 0}, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const mt::Triangle3D t{{&c.t0, &c.t1, &c.t2}};
        V onTriangle(9, 9, 9), corner(9, 9, 9);
        ASSERT_EQ(mt::CalculateIntersection(box, t, onTriangle, corner), c.found);
        if (!c.found) continue;
        zurtl_test::ExpectNear(onTriangle, c.onTriangle, 1e-5f);
        zurtl_test::ExpectNear(corner, c.corner, 1e-5f);
    }
}

TEST(ContactPoints, EdgeAgainstBoxWithPoints) {
    V onEdge, onBox;
    // The edge leaves the cube at z = 1 in the middle of a face. The point given for the box lies
    // on one of the cube's edges, not at the place where the edge comes out.
    ASSERT_TRUE(mt::IntersectIdentityBoxWithEdge({0, 0, -2}, {0, 0, 2}, onEdge, onBox));
    EXPECT_EQ(onEdge, V(0, 0, 1));
    EXPECT_EQ(onBox, V(0, 1, 1));
    // This edge runs along x + y = 2.5 and passes outside the cube's edge at x = y = 1, where the
    // sum is 2, although the bounds of the two overlap.
    EXPECT_FALSE(mt::IntersectIdentityBoxWithEdge({0, 2.5f, 0.5f}, {2.5f, 0, 0.5f}, onEdge, onBox));

    const mt::ObbInv box = MovedBox();
    const V through[2] = {{5, 0, -4}, {5, 0, 4}}, past[2] = {{8, 0, -4}, {8, 0, 4}};
    // The edges hold pointers to their end points, so the arrays must outlive them.
    const mt::Edge3D hits{{&through[0], &through[1]}}, misses{{&past[0], &past[1]}};
    EXPECT_TRUE(mt::CalculateIntersection(box, hits));
    EXPECT_FALSE(mt::CalculateIntersection(box, misses));
    V p1(9, 9, 9), p2(9, 9, 9);
    ASSERT_TRUE(mt::CalculateIntersection(box, hits, p1, p2));
    // The cube's points (0, 0, 1) and (0, 1, 1) come back scaled and moved by 5 in x.
    zurtl_test::ExpectNear(p1, {5, 0, 1}, 1e-6f);
    zurtl_test::ExpectNear(p2, {5, 1, 1}, 1e-6f);
    EXPECT_FALSE(mt::CalculateIntersection(box, misses, p1, p2));
    // The miss leaves the point of the earlier hit in place.
    zurtl_test::ExpectNear(p1, {5, 0, 1}, 1e-6f);
}

TEST(ContactPoints, EveryEdgeThroughABoxHasContactPoints) {
    // Edges along the box's own axes through tilted boxes: the candidate points lie on the cube's surface, a
    // rounding beside it.
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> unit(-1, 1), reach(1.5f, 5);
    for (int i = 0; i < 3000; ++i) {
        const V a0 = V(unit(engine), unit(engine), unit(engine)).Normalized() * 2;
        // The cross products keep the three axes at right angles, and the differing lengths make
        // the box's space a scaled one.
        const V a1 = mt::Cross(a0, V(unit(engine), unit(engine), unit(engine))).Normalized() * 0.7f;
        const V a2 = mt::Cross(a0, a1).Normalized() * 1.3f;
        const mt::ObbInv box(mt::Obb(a0, a1, a2, V(unit(engine), unit(engine), unit(engine)) * 10));
        const V inside = V(unit(engine), unit(engine), unit(engine)) * 0.9f;
        const V axis = i % 3 == 0 ? a0 : (i % 3 == 1 ? a1 : a2);
        const V c = box.GetCenter() + a0 * inside.x + a1 * inside.y + a2 * inside.z;
        // The point c is at most 0.9 of a half axis from the centre and each end at least 1.5
        // further on, so at least one end lies outside. With 0.9 and 1.5 on both sides the edge
        // runs from -0.6 to 2.4 and crosses the surface once; longer ones cross it twice.
        const V ends[2] = {c - axis * reach(engine), c + axis * reach(engine)};
        const mt::Edge3D edge{{&ends[0], &ends[1]}};
        V p1, p2;
        ASSERT_TRUE(mt::CalculateIntersection(box, edge)) << "case " << i;
        ASSERT_TRUE(mt::CalculateIntersection(box, edge, p1, p2)) << "case " << i;
    }
}

} // namespace
