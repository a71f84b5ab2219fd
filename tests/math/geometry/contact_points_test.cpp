#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/contact_points.h>

namespace {

using V = mt::Vector3;

TEST(ContactPoints, CapsulesTouchAtTheirClosestPoints) {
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

// A box of axes 2, 1 and 1 at (5, 0, 0): the cube's space is the box's own, scaled and moved.
mt::ObbInv MovedBox() { return mt::ObbInv(mt::Obb({2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 0, 0})); }

TEST(ContactPoints, NearestBoxCornerOverATriangle) {
    const mt::ObbInv box = MovedBox();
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
    ASSERT_TRUE(mt::IntersectIdentityBoxWithEdge({0, 0, -2}, {0, 0, 2}, onEdge, onBox));
    EXPECT_EQ(onEdge, V(0, 0, 1));
    EXPECT_EQ(onBox, V(0, 1, 1));
    EXPECT_FALSE(mt::IntersectIdentityBoxWithEdge({0, 2.5f, 0.5f}, {2.5f, 0, 0.5f}, onEdge, onBox));

    const mt::ObbInv box = MovedBox();
    const V through[2] = {{5, 0, -4}, {5, 0, 4}}, past[2] = {{8, 0, -4}, {8, 0, 4}};
    const mt::Edge3D hits{{&through[0], &through[1]}}, misses{{&past[0], &past[1]}};
    EXPECT_TRUE(mt::CalculateIntersection(box, hits));
    EXPECT_FALSE(mt::CalculateIntersection(box, misses));
    V p1(9, 9, 9), p2(9, 9, 9);
    ASSERT_TRUE(mt::CalculateIntersection(box, hits, p1, p2));
    zurtl_test::ExpectNear(p1, {5, 0, 1}, 1e-6f);
    zurtl_test::ExpectNear(p2, {5, 1, 1}, 1e-6f);
    EXPECT_FALSE(mt::CalculateIntersection(box, misses, p1, p2));
    zurtl_test::ExpectNear(p1, {5, 0, 1}, 1e-6f);
}

} // namespace
