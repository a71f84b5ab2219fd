#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/swept_sphere_edge.h>

#include <cmath>

namespace {

using V = mt::Vector3;

TEST(SweptSphereEdge, SphereOntoFace) {
    const zurtl_test::TestFace floor({-10, -10, 0}, {10, -10, 0}, {-10, 10, 0});
    const mt::Sphere3D ball({0, 0, 3}, 1);
    mt::PointInfo moving, struck;
    ASSERT_TRUE(mt::TracerTriangleSphere(floor, ball, {0, 0, -4}, &moving, &struck, true));
    EXPECT_FLOAT_EQ(moving.dist, 0.5f);
    EXPECT_EQ(moving.point, V(0, 0, 2)); // the leading point at the start
    EXPECT_EQ(moving.normal, V(0, 0, 1));
    EXPECT_EQ(moving.dir, V(0, 0, -4));
    EXPECT_EQ(struck.point, V(0, 0, 0));
    EXPECT_EQ(struck.normal, V(0, 0, -1));
    EXPECT_EQ(zurtl_test::Bits(struck.dist), 0x3F8020C5u);
    mt::PointInfo away, other;
    EXPECT_FALSE(mt::TracerTriangleSphere(floor, ball, {0, 0, 4}, &away, &other, true));
    EXPECT_EQ(zurtl_test::Bits(away.dist), 0x3F8020C5u);
}

TEST(SweptSphereEdge, SphereOntoEdge) {
    const zurtl_test::TestEdge edge({-1, 0, 0}, {1, 0, 0});
    const struct {
        const char* name;
        V centre, D;
        float radius, dist; // 0 for a miss
        V struckPoint;
    } cases[] = {
        {"across the middle", {0, 3, 0}, {0, -4, 0}, 1, 0.5f, {0, 1, 0}},
        {"a short step", {0.5f, 1.0005f, 0}, {0, -0.001f, 0}, 1, 0.5f, {0.5f, 1, 0}},
        {"along the edge", {-3, 0.5f, 0}, {6, 0, 0}, 1, 0, {}},
        {"past an end", {1.5f, 3, 0}, {0, -4, 0}, 1, 0, {}},
        {"short of it", {0, 3, 0}, {0, -1.5f, 0}, 1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::PointInfo moving, struck;
        ASSERT_EQ(mt::TracerEdgeSphere(edge, mt::Sphere3D(c.centre, c.radius), c.D, &moving, &struck), c.dist > 0);
        if (c.dist == 0) {
            EXPECT_EQ(zurtl_test::Bits(moving.dist), 0x3F8020C5u);
            continue;
        }
        EXPECT_NEAR(moving.dist, c.dist, 1e-3f);
        zurtl_test::ExpectNear(struck.point, c.struckPoint, 1e-5f);
        zurtl_test::ExpectNear(moving.normal, {0, 1, 0}, 1e-5f);
        zurtl_test::ExpectNear(struck.normal, {0, -1, 0}, 1e-5f);
        zurtl_test::ExpectNear(moving.point, c.centre + c.D.Normalized() * c.radius, 1e-5f);
        EXPECT_EQ(moving.dir, c.D);
    }
}

TEST(SweptSphereEdge, SphereOntoSphere) {
    mt::PointInfo moving, struck;
    ASSERT_TRUE(mt::TracerSphereSphere({{0, 0, 0}, 1}, {{4, 0, 0}, 1}, {-4, 0, 0}, &moving, &struck));
    EXPECT_FLOAT_EQ(moving.dist, 0.5f);
    EXPECT_EQ(moving.normal, V(1, 0, 0));
    EXPECT_EQ(struck.normal, V(-1, 0, 0));
    EXPECT_EQ(moving.point, V(5, 0, 0));
    EXPECT_EQ(struck.point, V(-1, 0, 0));
    mt::PointInfo beside;
    EXPECT_FALSE(mt::TracerSphereSphere({{0, 0, 0}, 1}, {{4, 2.5f, 0}, 1}, {-4, 0, 0}, &beside, &struck));
}

TEST(SweptSphereEdge, EdgeOntoEdgeTranslating) {
    const zurtl_test::TestEdge fixed({0, 0, 0}, {0, 0, 2}), from({-1, -1, 1}, {-1, 1, 1});
    const zurtl_test::TestEdge to({1, -1, 1}, {1, 1, 1}), short_({-0.5f, -1, 1}, {-0.5f, 1, 1});
    mt::PointInfo moving, struck;
    ASSERT_TRUE(mt::TracerEdgeEdge(fixed, from, to, &moving, &struck));
    EXPECT_NEAR(moving.dist, 1 / 2.1f - 0.05f, 1e-6f);
    zurtl_test::ExpectNear(moving.dir, {2.1f, 0, 0}, 1e-6f);
    zurtl_test::ExpectNear(moving.point, {-1, 0, 1}, 1e-6f);
    zurtl_test::ExpectNear(struck.point, {0, 0, 1}, 1e-6f);
    zurtl_test::ExpectNear(moving.normal, {-1, 0, 0}, 1e-6f);
    zurtl_test::ExpectNear(struck.normal, {1, 0, 0}, 1e-6f);
    EXPECT_FALSE(mt::TracerEdgeEdge(fixed, from, short_, &moving, &struck));
}

TEST(SweptSphereEdge, EdgeOntoEdgeTurning) {
    // The moving edge turns by 0.2 radians about its midpoint while the midpoint moves by (2, 0, 0).
    const float s = std::sin(0.2f), c = std::cos(0.2f);
    const zurtl_test::TestEdge from({-1, -1, 1}, {-1, 1, 1}), to({1 - s, -c, 1}, {1 + s, c, 1});
    const zurtl_test::TestEdge fixed({0, 0, 0}, {0, 0, 2}), above({0, 0, 2}, {0, 0, 4});
    mt::PointInfo moving, struck;
    ASSERT_TRUE(mt::TracerEdgeEdge(fixed, from, to, &moving, &struck));
    EXPECT_NEAR(moving.dist, 0.4f, 1e-5f);
    zurtl_test::ExpectNear(struck.point, {0, 0, 1}, 1e-5f); // where the midpoint meets the fixed edge
    zurtl_test::ExpectNear(moving.point, {-1, 0, 1}, 1e-5f);
    zurtl_test::ExpectNear(moving.dir, {2.1f, 0, 0}, 1e-5f);
    zurtl_test::ExpectNear(moving.normal, V(-(1 + c), s, 0).Normalized(), 1e-5f);
    zurtl_test::ExpectNear(struck.normal, -moving.normal, 0);

    // The same sweep passes below an edge that starts higher up the same line.
    mt::PointInfo untouched, other;
    EXPECT_FALSE(mt::TracerEdgeEdge(above, from, to, &untouched, &other));
    EXPECT_EQ(zurtl_test::Bits(untouched.dist), 0x3F8020C5u);
    const zurtl_test::TestEdge shifted({1, -1, 1}, {1, 1, 1});
    EXPECT_FALSE(mt::TracerEdgeEdge(above, from, shifted, &untouched, &other));
}

} // namespace
