/*
 * Checks point, sphere, box and face intersection tests against tables of named cases, where each
 * row holds the input and the expected answer. A loop feeds the rows to the functions, and
 * SCOPED_TRACE adds the row's name to a failure. Paired functions, or one function with a flag
 * either way, run on the same row, so the table also shows where their answers differ. Touching
 * counts as meeting, while shapes of zero area meet nothing.
 */
#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/triangle_tests.h>

namespace {

using V = mt::Vector3;

// With unit legs along x and y, the coordinates u and v of a point in this triangle equal its x
// and y, so expected values can be read straight off the point.
const V kP0(0, 0, 0), kP1(1, 0, 0), kP2(0, 1, 0);

TEST(TriangleTests, PointBelongsToTheTriangleOrParallelogram) {
    const struct {
        // The slack is pinned from both sides: 0.0009 outside an edge and off the plane still
        // belongs, 0.002 off the plane does not.
        const char* name;
        V point;
        bool triangle, inside;
    } cases[] = {
        {"middle of the hypotenuse", {0.5f, 0.5f, 0}, true, true},
        {"beyond the hypotenuse", {0.9f, 0.9f, 0}, true, false},
        {"inside the parallelogram", {0.9f, 0.9f, 0}, false, true},
        {"within the slack", {-0.0009f, 0.5f, 0.0009f}, true, true},
        {"off the plane", {0.5f, 0.5f, 0.002f}, true, false},
        {"beyond the parallelogram", {1.1f, 0.5f, 0}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case has a coordinate near -9, so finding it afterwards shows that a refused point
        // left u unwritten.
        float u = -9, v = -9;
        EXPECT_EQ(mt::PointBelongsTriangle(kP0, kP1, kP2, c.triangle, c.point, &u, &v), c.inside);
        if (c.inside) {
            EXPECT_NEAR(u, c.point.x, 1e-6f);
            EXPECT_NEAR(v, c.point.y, 1e-6f);
        } else {
            EXPECT_EQ(u, -9);
        }
    }
    // A triangle of zero area holds nothing, not even its own corners.
    EXPECT_FALSE(mt::PointBelongsTriangle(kP0, kP1, {2, 0, 0}, true, {0.5f, 0, 0}, nullptr, nullptr));
    // Even a parallelogram shrunk to one point, asked about that very point, must answer false.
    // The null outputs show that u and v are optional.
    EXPECT_FALSE(mt::PointBelongsTriangle(kP0, kP0, kP0, false, kP0, nullptr, nullptr));
}

TEST(TriangleTests, SphereMeetsInteriorEdgesAndCorners) {
    const struct {
        const char* name;
        V p0, p1, p2;
        mt::Sphere3D s;
        bool triangle;
        // The first needs the centre's foot on the plane to fall inside the shape, the second
        // accepts contact with an edge or corner too. For the centre (0.5, -0.3, 0) and radius 0.5
        // the foot lies outside, but the edge is only 0.3 away, giving false and true.
        bool foot, anyPart; // IntersectSphereTriangle, IntersectSphereTriangle_
    } cases[] = {
        {"touching the plane inside", kP0, kP1, kP2, {{0.2f, 0.2f, 1}, 1}, true, true, true},
        {"across the edge p0-p1", kP0, kP1, kP2, {{0.5f, -0.3f, 0}, 0.5f}, true, false, true},
        {"at the corner p0", kP0, kP1, kP2, {{-0.3f, -0.3f, 0}, 0.5f}, true, false, true},
        {"across the edge p1-p2", kP0, kP1, kP2, {{0.8f, 0.8f, 0}, 0.5f}, true, false, true},
        {"clear of every edge", kP0, kP1, kP2, {{1, 1, 0}, 0.5f}, true, false, false},
        {"above the plane", kP0, kP1, kP2, {{0.2f, 0.2f, 1.01f}, 1}, true, false, false},
        {"by the far edge of an obtuse triangle", kP0, {4, 0, 0}, {8, 1, 0}, {{6, -0.1f, 0}, 1}, true, false, true},
        {"by the parallelogram's far edge", kP0, kP1, kP2, {{1.3f, 0.5f, 0}, 0.5f}, false, false, true},
        {"by the parallelogram's far corner", kP0, kP1, kP2, {{1.3f, 1.3f, 0}, 0.5f}, false, false, true},
        {"the same beyond the triangle", kP0, kP1, kP2, {{1.3f, 0.5f, 0}, 0.5f}, true, false, false},
        {"zero area", kP0, kP1, {2, 0, 0}, {{0.5f, 0, 0}, 1}, true, false, false},
    };
    // Distances to the slanted edge decide several rows: (0.8, 0.8) is 0.6/√2 = 0.42 away and
    // meets a radius of 0.5, while (1, 1) is 0.71 away and does not. In the obtuse triangle both
    // ends of the far edge are more than 2 from the centre, so only a test against the edge
    // itself, 0.58 away, finds the contact.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        V touch(9, 9, 9);
        EXPECT_EQ(mt::IntersectSphereTriangle(c.p0, c.p1, c.p2, c.s, &touch, c.triangle), c.foot);
        EXPECT_EQ(mt::IntersectSphereTriangle_(c.p0, c.p1, c.p2, c.s, c.triangle), c.anyPart);
        // The triangles with a foot lie in z = 0, so the touch point is the centre with its z
        // dropped.
        if (c.foot) zurtl_test::ExpectNear(touch, {c.s.center.x, c.s.center.y, 0}, 1e-6f);
    }
}

TEST(TriangleTests, BoxAgainstFace) {
    const zurtl_test::TestFace face({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
    const struct {
        const char* name;
        mt::Box3D box;
        bool bounded, full; // full clear, full set
    } cases[] = {
        {"over the middle", mt::Box3D({0.5f, 0.5f, -1}, {1.5f, 1.5f, 1}), true, true},
        {"beyond the hypotenuse", mt::Box3D({2.5f, 2.5f, -1}, {3.5f, 3.5f, 1}), true, false},
        {"resting on the plane", mt::Box3D({0.5f, 0.5f, 0}, {1.5f, 1.5f, 1}), true, true},
        {"above the plane", mt::Box3D({0.5f, 0.5f, 0.1f}, {1.5f, 1.5f, 1}), false, false},
        {"outside the bounds", mt::Box3D({-2, -2, -1}, {-1, -1, 1}), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box beyond the hypotenuse separates the two modes: its nearest corner has x + y = 5,
        // past the line x + y = 4, yet it lies within the face's bounds of 0 to 4.
        EXPECT_EQ(mt::IntersectBoxFace(c.box, face, false), c.bounded);
        EXPECT_EQ(mt::IntersectBoxFace(c.box, face, true), c.full);
    }
}

TEST(TriangleTests, FaceAgainstFace) {
    const zurtl_test::TestFace base({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    const struct {
        const char* name;
        V q0, q1, q2;
        bool meet;
    } cases[] = {
        {"sharing a vertex", {2, 0, 0}, {3, 0, 1}, {3, 1, -1}, true},
        {"coplanar, sharing an edge", {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, true},
        {"the same, lifted", {0, 0, 0.01f}, {2, 0, 0.01f}, {0, 2, 0.01f}, false},
        // Tilted by a degree: its plane crosses the base's beyond the base, and it stays 0.0175 above it.
        {"nearly parallel, above it", {0, 0, 0.0524f}, {4, 0, -0.0175f}, {0, 2, 0.0524f}, false},
        {"nearly parallel, through it", {0, 0, 0.0175f}, {4, 0, -0.0524f}, {0, 2, 0.0175f}, true},
        {"piercing", {0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {1, 0.2f, 1}, true},
        {"beside, crossing the plane", {2, 2, -1}, {2, 2, 1}, {3, 1, 0}, false},
        {"zero area across it", {0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {0.5f, 0.5f, 2}, false},
    };
    // The tilted faces fall from 0.0524 at x = 0 to -0.0175 at x = 4, reaching zero near x = 3,
    // past the base's corner at 2. Lowered by 0.0349, the same tilt reaches zero at x = 1, inside
    // the base.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zurtl_test::TestFace other(c.q0, c.q1, c.q2);
        // Meeting is symmetric, so both orders must agree, here with the two flags swapped as
        // well.
        EXPECT_EQ(mt::IntersectFaceFace(base, other, true, false), c.meet);
        EXPECT_EQ(mt::IntersectFaceFace(other, base, false, true), c.meet);
    }
}

} // namespace
