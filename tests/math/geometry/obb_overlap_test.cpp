/*
 * Checks the overlap tests between an oriented box and points, boxes, spheres, planes, faces and
 * other oriented boxes. An oriented box is a centre with three half axes, so the unit box used
 * throughout spans -1 to 1. Touching counts as meeting, and an empty box meets nothing. Several
 * cases overlap along the world axes and are separated only along a slanted direction, which tells
 * the full tests from the quicker _f forms, since those may report an overlap that the full ones
 * reject.
 */
#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/obb_overlap.h>

#include <cmath>

namespace {

using V = mt::Vector3;

// The half axes have length 1, so the box is the cube from -1 to 1 and not one of width 1.
const mt::Obb kUnit({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});

// The same cube moved to a centre; two of them touch when their centres are 2 apart along one
// axis.
mt::Obb UnitAt(const V& centre) { return mt::Obb({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, centre); }

TEST(ObbOverlap, PointsInSolidAndFlatBoxes) {
    for (const char* table : zurtl_test::kSingularityTables) {
        SCOPED_TRACE(table);
        const zurtl_test::SelectedRoutines selected(table);
        // A zero axis makes the box matrix singular, so a point cannot be carried into box space
        // by a plain inverse. The test therefore runs under both routine tables, which must give
        // the same answers.
        const mt::Obb flat({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0});
        const mt::Obb shelf({1, 0, 0}, {0, 0.03f, 0}, {0, 0, 1}, {0, 0, 0}); // thin, but solid
        mt::Obb point;
        // Equal end points leave all three axes zero. The result is not empty, yet it contains no
        // point, not even its own centre.
        point.Compute({1, 1, 1}, {1, 1, 1}, 1, 1);
        const struct {
            const char* name;
            mt::Obb box;
            V p;
            bool inside;
        } cases[] = {
            {"on a face", kUnit, {1, 0.3f, -0.2f}, true},
            {"just outside", kUnit, {1.0001f, 0.3f, -0.2f}, false},
            {"empty", mt::Obb(), {0, 0, 0}, false},
            {"in the flat rectangle", flat, {0.9f, 0, 0.9f}, true},
            {"in its other half", flat, {0.9f, 0, -0.9f}, true},
            {"off its plane", flat, {0.9f, 0.002f, 0.9f}, false},
            {"inside a thin box", shelf, {0, 0.02f, 0}, true},
            {"beside a thin box", shelf, {0, 0.031f, 0}, false},
            {"by a box of zero size", point, {1, 1, 1}, false},
            {"far from it", point, {50, -20, 3}, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.box.IntersectWithPoint(c.p), c.inside);
            EXPECT_EQ(mt::IntersectObbPoint(c.box, c.p), c.inside);
            if (c.box.empty) continue;
            // The form that stores its inverse must agree as well, including for the flat and
            // zero-size boxes, where no inverse exists.
            EXPECT_EQ(mt::ObbInv(c.box).IntersectWithPoint(c.p), c.inside);
        }
    }
}

TEST(ObbOverlap, BoxesSpheresAndPlanes) {
    const mt::Box3D touching({1, -0.5f, -0.5f}, {2, 0.5f, 0.5f});
    EXPECT_TRUE(mt::IntersectObbBox(kUnit, touching));
    EXPECT_FALSE(mt::IntersectObbBox(kUnit, mt::Box3D::FromBounds({1.1f, 0.5f, 0.5f}, {1.2f, -0.5f, -0.5f})));
    EXPECT_FALSE(mt::IntersectObbBox(kUnit, mt::Box3D::g_impossible));
    EXPECT_FALSE(mt::IntersectObbBox(mt::Obb(), touching));
    // A turned box beside an aligned one: the world axes pass, its own axes separate.
    const float h = std::sqrt(0.5f);
    // The box reaches 1.414 along x and y, so it starts at 2.3 - 1.414 = 0.886 and overlaps a box
    // ending at 1 on both world axes. Along the diagonal it starts at 3.253 - 1 = 2.253, while the
    // corner (1, 1) lies at 1.414. The corner (1.6, 1.6) lies at 2.263 and just gets in.
    const mt::Obb diamond({h, h, 0}, {-h, h, 0}, {0, 0, 1}, {2.3f, 2.3f, 0});
    EXPECT_FALSE(mt::IntersectObbBox(diamond, mt::Box3D({0, 0, -1}, {1, 1, 1})));
    EXPECT_TRUE(mt::IntersectObbBox(diamond, mt::Box3D({0, 0, -1}, {1.6f, 1.6f, 1})));

    // Near an edge the face planes alone decide, so this sphere (0.57 from the edge) is reported.
    EXPECT_TRUE(mt::IntersectObbSphere(kUnit, mt::Sphere3D({1.4f, 1.4f, 0}, 0.5f)));
    // Touching: 1.5 - 0.5 = 1 is exactly the face.
    EXPECT_TRUE(mt::IntersectObbSphere(kUnit, mt::Sphere3D({1.5f, 0, 0}, 0.5f)));
    EXPECT_FALSE(mt::IntersectObbSphere(kUnit, mt::Sphere3D({1.6f, 0, 0}, 0.5f)));
    EXPECT_FALSE(mt::IntersectObbSphere(mt::Obb(), mt::Sphere3D({0, 0, 0}, 5)));

    EXPECT_TRUE(mt::IntersectObbPlane(kUnit, mt::Plane3D(0, 1, 0, -1)));
    EXPECT_FALSE(mt::IntersectObbPlane(kUnit, mt::Plane3D(0, 1, 0, -1.001f)));
    // The normal is not of unit length, so distance and reach must carry the same scale. Here the
    // plane is 2 · 1.4142 = 2.8284 from the centre, and the box reaches 2 · 1.41421 along that
    // normal, a hair more.
    EXPECT_TRUE(mt::IntersectObbPlane(diamond, mt::Plane3D(2, 2, 0, -2 * (4.6f - 1.4142f)))); // through a corner
    EXPECT_FALSE(mt::IntersectObbPlane(mt::Obb(), mt::Plane3D(0, 1, 0, 0)));
}

// As a parallelogram, a face gains the corner p1 + p2 - p0. In the third row that is (0.5, -0.5,
// 0), inside the cube, while the triangle alone ends at y = 1.5 above it. The slanted face lies in
// the plane x + y = 2.5, and the cube only reaches 2 there.
TEST(ObbOverlap, Faces) {
    const struct {
        const char* name;
        V p0, p1, p2;
        bool triangle, meet;
    } cases[] = {
        {"in a face, inside it", {1, -0.5f, -0.5f}, {1, 0.5f, -0.5f}, {1, -0.5f, 0.5f}, true, true},
        {"moved outward", {1.01f, -0.5f, -0.5f}, {1.01f, 0.5f, -0.5f}, {1.01f, -0.5f, 0.5f}, true, false},
        {"corner entering as a parallelogram", {0.5f, 3.5f, 0}, {2.5f, 1.5f, 0}, {-1.5f, 1.5f, 0}, false, true},
        {"the same as a triangle", {0.5f, 3.5f, 0}, {2.5f, 1.5f, 0}, {-1.5f, 1.5f, 0}, true, false},
        {"beside an edge, slanted", {2.5f, 0, -2}, {0, 2.5f, -2}, {1.25f, 1.25f, 2}, true, false},
        {"across the middle", {-3, -3, 0.2f}, {3, -3, 0.2f}, {0, 3, 0.2f}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is passed on so that the stored bounds cover the fourth corner of a
        // parallelogram.
        const zurtl_test::TestFace face(c.p0, c.p1, c.p2, c.triangle);
        EXPECT_EQ(kUnit.IntersectWithFace(face, c.triangle), c.meet);
        EXPECT_EQ(mt::IntersectObbFace(kUnit, face, c.triangle), c.meet);
    }
    const zurtl_test::TestFace far({5, 5, 5}, {6, 5, 5}, {5, 6, 5});
    EXPECT_FALSE(mt::IntersectObbFace_f(kUnit, far));
    // The slanted face from the table above, which the full test rejects.
    const zurtl_test::TestFace aside({2.5f, 0, -2}, {0, 2.5f, -2}, {1.25f, 1.25f, 2});
    EXPECT_TRUE(mt::IntersectObbFace_f(kUnit, aside)); // the bounds alone overlap
    EXPECT_FALSE(mt::IntersectObbFace_f(mt::Obb(), aside));
}

TEST(ObbOverlap, OrientedBoxes) {
    const float h = std::sqrt(0.5f);
    const struct {
        const char* name;
        mt::Obb other;
        bool both, oneSided; // IntersectObbOBB (and the member), IntersectObbOBB_f
    } cases[] = {
        {"touching", UnitAt({2, 0, 0}), true, true},
        {"apart", UnitAt({2.001f, 0, 0}), false, false},
        {"empty", mt::Obb(), false, false},
        {"turned, corner towards the face", mt::Obb({h, h, 0}, {-h, h, 0}, {0, 0, 1}, {2.3f, 0, 0}), true, true},
        {"turned, beyond its reach", mt::Obb({h, h, 0}, {-h, h, 0}, {0, 0, 1}, {2.5f, 0, 0}), false, false},
        // Only the other box's axes separate this one, which the one-sided test does not look at.
        {"turned, off a corner", mt::Obb({h, h, 0}, {-h, h, 0}, {0, 0, 1}, {2.3f, 2.3f, 0}), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mt::IntersectObbOBB(kUnit, c.other), c.both);
        EXPECT_EQ(mt::IntersectObbOBB(c.other, kUnit), c.both);
        EXPECT_EQ(kUnit.IntersectWithOBB(c.other), c.both);
        // Only this order is checked, because the one-sided test uses the axes of its first
        // argument and so is not symmetric.
        EXPECT_EQ(mt::IntersectObbOBB_f(kUnit, c.other), c.oneSided);
    }
}

} // namespace
