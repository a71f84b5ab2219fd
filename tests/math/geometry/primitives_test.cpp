/*
 * Checks the basic geometry types and their overlap tests against small hand-worked values, with
 * no random input. Each test builds its own values, and the only shape they share is the constant
 * unit cube. Most expectations are exact, because the inputs are simple enough to leave no
 * rounding; the plane projection gets a tolerance. The later tests pin down the boundary rules:
 * whether touching counts, what NaN gives, and where a bounds-only test reports a hit for shapes
 * that do not meet.
 */
#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/primitives.h>

#include <cmath>

namespace {

using zurtl_test::kUnitCube;

TEST(PointInfo, StartsFreshAndCopiesEveryField) {
    const mt::PointInfo fresh;
    EXPECT_EQ(zurtl_test::Bits(fresh.dist), 0x3F8020C5u);
    EXPECT_EQ(fresh.auxValue, 4096);
    EXPECT_EQ(fresh.auxIndex, -1);
    EXPECT_EQ(fresh.auxIndices[2], -1);
    EXPECT_EQ(fresh.normal, mt::Vector3::x0y0z0);

    mt::PointInfo source;
    source.point = {1, 2, 3};
    source.auxVector = {4, 5, 6};
    source.auxIndices[1] = 7;
    source.dist = 0.5f;
    source.auxIndex = 8;
    source.auxValue = 9;
    mt::PointInfo copy;
    // Assigning to an existing object runs the assignment operator; initialising from source would
    // run the copy constructor instead.
    copy = source;
    EXPECT_EQ(copy.point, source.point);
    EXPECT_EQ(copy.auxVector, source.auxVector);
    EXPECT_EQ(copy.auxIndices[1], 7);
    EXPECT_EQ(copy.dist, 0.5f);
    EXPECT_EQ(copy.auxIndex, 8);
    EXPECT_EQ(copy.auxValue, 9);
}

TEST(Primitives, SharedBoxAndPlaneOperations) {
    const mt::Plane3D plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
    // The edges (1,0,0) and (0,1,0) cross to +z, so this also fixes the winding: swapping the last
    // two points would flip the normal.
    EXPECT_EQ(plane.GetNormal(), mt::Vector3(0, 0, 1));
    EXPECT_EQ(plane.d, 0);
    // Points on one line have a zero cross product, and the normal must stay zero rather than
    // become NaN.
    EXPECT_EQ(mt::Plane3D({1, 1, 1}, {2, 2, 2}, {3, 3, 3}, true).GetNormal(), mt::Vector3::x0y0z0);
    // The plane is 2z - 2 = 0, so z = 1. Its normal has length 2, so projection must allow for
    // that: 8 / 4 = 2 normals, or 4 units down from z = 5.
    zurtl_test::ExpectNear(mt::Plane3D(0, 0, 2, -2).ProjectPoint({1, 2, 5}), {1, 2, 1}, 1e-6f);

    // The maximum corner comes first, then the minimum.
    const mt::Box3D box = mt::Box3D::FromBounds({3, 2, 1}, {-1, 0, -1});
    EXPECT_EQ(box.GetCenter(), mt::Vector3(1, 1, 0));
    EXPECT_EQ(box.GetHalfExtents(), mt::Vector3(2, 1, 1));
    mt::Vector3 nearest, farthest;
    box.GetMinMaxVertex({1, 0, -1}, nearest, farthest);
    EXPECT_EQ(nearest, mt::Vector3(-1, 2, 1)); // a zero component takes the maximum
    EXPECT_EQ(farthest, mt::Vector3(3, 0, -1));
    // Growth must not turn the empty box into a real one.
    EXPECT_TRUE(mt::Box3D::g_impossible.GetExpanded(1).IsEmpty());

    const mt::Vector3 p[3] = {{1, 5, 0}, {-2, 0, 3}, {0, 1, -4}};
    const mt::Triangle3D t{{&p[0], &p[1], &p[2]}};
    // Neither corner is a vertex: here x and y come from p[0] and z from p[1].
    EXPECT_EQ(t.GetBounds().max, mt::Vector3(1, 5, 3));
    EXPECT_EQ(t.GetBounds().min, mt::Vector3(-2, 0, -4));
}

// A single nonzero component gives an along-axis kind, whatever its sign or length. Otherwise the
// component largest in magnitude is dropped and the kind names the other two axes: (0.5, -2, 1)
// drops y. The tie in (1, 1, 0) drops x, and the zero vector falls to XY.
TEST(Primitives, PicksThePlaneKindFromTheNormal) {
    const struct {
        mt::Vector3 normal;
        std::int32_t kind;
    } cases[] = {
        {{0, 0, -1}, mt::kPlaneAlongZ},    {{2, 0, 0}, mt::kPlaneAlongX},        {{0, 1, 0}, mt::kPlaneAlongY},
        {{3, 1, -2}, mt::kPlaneGeneralYZ}, {{0.5f, -2, 1}, mt::kPlaneGeneralXZ}, {{1, 1, 3}, mt::kPlaneGeneralXY},
        {{1, 1, 0}, mt::kPlaneGeneralYZ},  {{0, 0, 0}, mt::kPlaneGeneralXY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal.x << " " << c.normal.y << " " << c.normal.z);
        EXPECT_EQ(mt::GetPlaneKind(c.normal), c.kind);
    }
}

TEST(Primitives, BoundingTestsCountTouching) {
    const struct {
        const char* name;
        mt::Box3D other;
        bool overlaps;
    } boxes[] = {
        {"shared face", mt::Box3D::FromBounds({3, 1, 1}, {1, -1, -1}), true},
        {"shared edge", mt::Box3D::FromBounds({3, 3, 1}, {1, 1, -1}), true},
        {"shared corner", mt::Box3D::FromBounds({3, 3, 3}, {1, 1, 1}), true},
        {"apart", mt::Box3D::FromBounds({3, 3, 3}, {1.0001f, 1, 1}), false},
        {"impossible", mt::Box3D::g_impossible, false},
        {"NaN", mt::Box3D::FromBounds({NAN, 1, 1}, {0, 0, 0}), false},
    };
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.name);
        // In the NaN row, every comparison with the bad bound is false, so a test that only
        // rejects on proven separation would wrongly report an overlap.
        EXPECT_EQ(mt::IntersectBoxBox(kUnitCube, c.other), c.overlaps);
        EXPECT_EQ(mt::IntersectBoxBox(c.other, kUnitCube), c.overlaps);
    }

    EXPECT_TRUE(mt::IntersectBoxPoint(kUnitCube, {1, -1, 0.5f}));
    EXPECT_FALSE(mt::IntersectBoxPoint(kUnitCube, {1, -1.0001f, 0.5f}));
    EXPECT_FALSE(mt::IntersectBoxPoint(kUnitCube, {NAN, 0, 0}));

    // On the surface is outside the sphere, though its bounding box touches.
    const mt::Sphere3D sphere({3, 0, 0}, 2);
    EXPECT_FALSE(mt::IntersectSpherePoint({1, 0, 0}, sphere));
    EXPECT_TRUE(mt::IntersectSpherePoint({1.001f, 0, 0}, sphere));
    EXPECT_TRUE(mt::IntersectBoxSphere_(kUnitCube, sphere));
    // Clear of the corner, inside the bounding box.
    const mt::Sphere3D nearCorner({1.8f, 1.8f, 1.8f}, 0.9f);
    // Proves the sphere really misses the corner: the gap is 0.8·√3, about 1.39, against a radius
    // of 0.9. The hit expected next therefore comes from the bounds alone, which start at 0.9.
    EXPECT_GT((nearCorner.center - mt::Vector3::x1y1z1).Length(), nearCorner.radius);
    EXPECT_TRUE(mt::IntersectBoxSphere_(kUnitCube, nearCorner));
    EXPECT_FALSE(mt::IntersectBoxSphere_(kUnitCube, mt::Sphere3D({2.8f, 0, 0}, 1.7f)));
}

TEST(Primitives, ConservativeTestsCompareOnlyBounds) {
    // A diagonal face and edge whose bounds reach the cube's corner while they pass beyond it.
    const zurtl_test::TestFace face({1.5f, 0.5f, 0.5f}, {0.5f, 1.5f, 0.5f}, {0.5f, 0.5f, 1.5f});
    const zurtl_test::TestEdge edge({2, 0.5f, 0.5f}, {0.5f, 2, 0.5f});
    const mt::Triangle3D triangle{{&face.v[0], &face.v[1], &face.v[2]}};
    EXPECT_TRUE(mt::IntersectBoxFace_(kUnitCube, face));
    // Along the whole edge x + y = 2.5, while the cube reaches only 2, yet the edge's bounds start
    // at 0.5 and overlap it.
    EXPECT_TRUE(mt::IntersectBoxEdge_(kUnitCube, edge));
    EXPECT_TRUE(mt::IntersectBoxTriangle_(kUnitCube, triangle));
    const mt::Box3D away = mt::Box3D::FromBounds({-0.6f, -0.6f, -0.6f}, {-2, -2, -2});
    EXPECT_FALSE(mt::IntersectBoxFace_(away, face));
    EXPECT_FALSE(mt::IntersectBoxEdge_(away, edge));
    EXPECT_FALSE(mt::IntersectBoxTriangle_(away, triangle));
}

} // namespace
