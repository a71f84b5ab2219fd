/*
 * Rays and boxes are tried against one cone whose answers can be worked out by hand. RayTrace
 * reports the first entry as a fraction of the ray's delta, with point and normal, and accepts it
 * only if it is nearer than the distance already in the PointInfo. The box test works on a pyramid
 * around the cone, five planes plus bounds, so it may report boxes that the cone itself does not
 * touch.
 */
#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/cone.h>

#include <cmath>

namespace {

using V = mt::Vector3;

// The axis runs from the apex to the centre of the base at z = 2. The radius at height z is
// therefore z / 2, and the outward side normal at +x points along (2, 0, -1), of length root 5.
const mt::Cone kCone{{0, 0, 0}, {0, 0, 2}, 1};
const float kRoot5 = std::sqrt(5.0f);

TEST(Cone, RayTraceFindsTheFirstEntry) {
    // The distances are fractions of the way from one point to the other. Through the side at z =
    // 1 the radius is 0.5, so a ray from x = 2 to x = -2 enters after 1.5 of 4 units, at 0.375.
    const struct {
        const char* name;
        V from, to;
        float dist;
        V point, normal;
    } cases[] = {
        {"through the base", {0, 0, 5}, {0, 0, -5}, 0.3f, {0, 0, 2}, {0, 0, 1}},
        {"through the side", {2, 0, 1}, {-2, 0, 1}, 0.375f, {0.5f, 0, 1}, V(2, 0, -1) * (1 / kRoot5)},
        {"ending inside", {2, 0, 1}, {0, 0, 1}, 0.75f, {0.5f, 0, 1}, V(2, 0, -1) * (1 / kRoot5)},
        {"along the axis", {0, 0, 3}, {0, 0, -1}, 0.25f, {0, 0, 2}, {0, 0, 1}},
        {"along a generator line", {-1, 0, 0}, {0, 0, 2}, 0.5f, {-0.5f, 0, 1}, V(-2, 0, -1) * (1 / kRoot5)},
    };
    for (const V& offset : {V(0, 0, 0), V(10, -3, 7.5f)}) {
        const mt::Cone moved{kCone.apex + offset, kCone.axis, kCone.radius};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " moved by " << offset.x);
            mt::PointInfo pi;
            pi.dir = {7, 7, 7};
            pi.auxValue = 5;
            ASSERT_TRUE(moved.RayTrace(c.from + offset, c.to - c.from, pi));
            EXPECT_NEAR(pi.dist, c.dist, 1e-5f);
            zurtl_test::ExpectNear(pi.point, c.point + offset, 1e-4f);
            zurtl_test::ExpectNear(pi.normal, c.normal, 1e-5f);
            EXPECT_EQ(pi.dir, V(7, 7, 7)); // a base hit leaves them as a side hit does
            EXPECT_EQ(pi.auxValue, 5);

            mt::PointInfo nearer;
            // The stored distance is the limit for a hit. The nearest case enters at 0.25, so with
            // 0.2 all of them must miss and leave the record alone.
            nearer.dist = 0.2f;
            EXPECT_FALSE(moved.RayTrace(c.from + offset, c.to - c.from, nearer));
            EXPECT_EQ(nearer.dist, 0.2f);
            EXPECT_EQ(nearer.point, V(0, 0, 0));
        }
    }
}

TEST(Cone, RayTraceMisses) {
    const struct {
        const char* name;
        V from, to;
    } cases[] = {
        {"leaving through the base", {0, 0, 1}, {0, 0, 3}}, {"stopping short", {2, 0, 1}, {1, 0, 1}},
        {"in the base's plane", {-2, 0, 2}, {2, 0, 2}},     {"beside the cone", {2, -2, 1}, {2, 2, 1}},
        {"beyond the base", {0, 0, 5}, {0, 0, 2.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::PointInfo pi;
        EXPECT_FALSE(kCone.RayTrace(c.from, c.to - c.from, pi));
        EXPECT_EQ(zurtl_test::Bits(pi.dist), 0x3F8020C5u);
    }
}

TEST(Cone, BoxTestIsConservativeAroundThePyramid) {
    const mt::MTIntersectorBoxCone prepared(kCone.apex, kCone.axis, kCone.radius);
    // The first box shows the test's generosity: its nearest edge is about 1.2 from the axis,
    // outside the cone, but the pyramid is 0.95 wide to each side at z = 1.9. The last box starts
    // at 0.51, just past the pyramid's 0.5 at z = 1, and is reported because of a margin.
    const struct {
        const char* name;
        mt::Box3D box;
        bool reported;
    } cases[] = {
        {"in the pyramid's corner", mt::Box3D({0.85f, 0.85f, 1.85f}, {0.9f, 0.9f, 1.9f}), true},
        {"above the base", mt::Box3D({-1, -1, 2.05f}, {1, 1, 3}), false},
        {"holding the apex", mt::Box3D({-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}), true},
        {"beside the pyramid", mt::Box3D({1.2f, -0.1f, 0.5f}, {1.5f, 0.1f, 0.7f}), false},
        {"within the margin of a side", mt::Box3D({0.51f, -0.1f, 0.9f}, {0.6f, 0.1f, 1}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The prepared form and the single call must agree on each box.
        EXPECT_EQ(prepared.InBoxCone_(c.box), c.reported);
        EXPECT_EQ(mt::IntersectBoxCone_(kCone.apex, kCone.axis, kCone.radius, c.box), c.reported);
    }
    // Each side plane passes through the apex and touches the rim, which lies wholly behind it.
    for (int i = 1; i < 5; ++i) {
        const mt::Plane3D& p = prepared.planes[i];
        EXPECT_NEAR(p.Distance(kCone.apex), 0, 1e-6f);
        float highest = -1;
        for (int k = 0; k < 64; ++k) {
            // With 64 samples, k = 0, 16, 32 and 48 fall on the x and y axes, where the four side
            // planes touch the rim. The highest distance thus reaches zero up to rounding.
            const float a = k * 6.2831853f / 64;
            highest = std::fmax(highest, p.Distance({std::cos(a), std::sin(a), 2}));
        }
        EXPECT_NEAR(highest, 0, 1e-5f);
    }
    // Plane 0 is the base, facing away from the apex.
    EXPECT_EQ(prepared.planes[0].GetNormal(), V(0, 0, 1));
    EXPECT_EQ(prepared.bounds.min, V(-1, -1, 0));
    EXPECT_EQ(prepared.bounds.max, V(1, 1, 2));
}

} // namespace
