/*
 * Casts segments and axis-aligned drops against boxes, oriented boxes, faces, triangles and
 * spheres, and checks the contact they record. The dist of a PointInfo works both ways: on entry
 * it is the farthest contact still accepted, and on a hit it is replaced by the new, nearer one. A
 * record can thus be passed from one call to the next to keep the nearest contact, and a test that
 * wants an independent answer must begin with a fresh one. A miss has to leave the record as it
 * was, which ExpectUntouched checks after WithDist or the default has set the limit.
 */
#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/obb.h>
#include <zurtl/math/geometry/segment_tests.h>
#include <zurtl/math/geometry/swept_tests.h>

#include <cmath>
#include <utility>

namespace {

using V = mt::Vector3;
using zurtl_test::kUnitCube;

// Makes a record whose dist acts as the limit for the next call, with the other fields at their
// defaults.
mt::PointInfo WithDist(float dist) {
    mt::PointInfo pi;
    pi.dist = dist;
    return pi;
}

// Compares point and dir with zero, so it suits a record that has not taken a hit since it was
// made. The normal is not looked at.
void ExpectUntouched(const mt::PointInfo& pi, float dist) {
    EXPECT_EQ(pi.dist, dist);
    EXPECT_EQ(pi.point, V(0, 0, 0));
    EXPECT_EQ(pi.dir, V(0, 0, 0));
}

TEST(SweptTests, BoxRayHitsTheEnteredFace) {
    const mt::Box3D sheet = mt::Box3D::FromBounds({0, 1, 1}, {0, -1, -1}); // of zero thickness
    const struct {
        const char* name;
        mt::Box3D box;
        V O, D;
        float dist; // 0 for a miss
        V normal;
    } cases[] = {
        {"through a face", kUnitCube, {-2, 0, 0}, {4, 0, 0}, 0.25f, {-1, 0, 0}},
        {"from above", kUnitCube, {0.2f, 3, 0.5f}, {0, -4, 0}, 0.5f, {0, 1, 0}},
        {"grazing within the margin", kUnitCube, {-2, 1.0005f, 0}, {4, 0, 0}, 0.25f, {-1, 0, 0}},
        {"from inside", kUnitCube, {0, 0, 0}, {4, 0, 0}, 0, {}},
        {"from the surface", kUnitCube, {-1, 0, 0}, {-4, 0, 0}, 0, {}},
        {"short of the face", kUnitCube, {-2, 0, 0}, {0.5f, 0, 0}, 0, {}},
        {"beside the box", kUnitCube, {-2, 1.01f, 0}, {4, 0, 0}, 0, {}},
        {"a sheet from below x", sheet, {-2, 0, 0}, {4, 0, 0}, 0.5f, {-1, 0, 0}},
        {"a sheet from above x", sheet, {2, 0, 0}, {-4, 0, 0}, 0.5f, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::PointInfo pi;
        // A hit is an entry from outside: starting at the centre, or on the surface and moving
        // away, gives none. The margin shows in two rows, where passing at y = 1.0005 still
        // strikes the face x = -1 and passing at y = 1.01 does not. The zero-thickness sheet is
        // struck from both sides, with the normal turned towards the start.
        ASSERT_EQ(mt::TracerBoxRay(c.box, c.O, c.D, &pi), c.dist > 0);
        // The record is optional; without it the answer must be the same.
        EXPECT_EQ(mt::TracerBoxRay(c.box, c.O, c.D, nullptr), c.dist > 0);
        if (c.dist == 0) {
            ExpectUntouched(pi, mt::PointInfo::kFreshDist);
            continue;
        }
        EXPECT_FLOAT_EQ(pi.dist, c.dist);
        EXPECT_EQ(pi.normal, c.normal);
        zurtl_test::ExpectNear(pi.point, c.O + c.D * c.dist, 1e-6f);
        EXPECT_EQ(pi.dir, c.D);
    }
    // The face is met at (2 - 1) / 4 = 0.25. A record that already holds 0.25 accepts the tie,
    // while one holding 0.2 has a nearer contact and must stay as it is.
    mt::PointInfo tie = WithDist(0.25f), nearer = WithDist(0.2f);
    EXPECT_TRUE(mt::TracerBoxRay(kUnitCube, {-2, 0, 0}, {4, 0, 0}, &tie));
    EXPECT_FALSE(mt::TracerBoxRay(kUnitCube, {-2, 0, 0}, {4, 0, 0}, &nearer));
    ExpectUntouched(nearer, 0.2f);
}

TEST(SweptTests, BoxRayMarginFollowsTheBoxSize) {
    const auto cube = [](float half) { return mt::Box3D::FromBounds(V(half, half, half), V(-half, -half, -half)); };
    const struct {
        const char* name;
        mt::Box3D box;
        V O, D;
        float dist; // 0 for a miss
    } cases[] = {
        // The crossing point rounds by more than an absolute margin along a long segment.
        {"a long segment through a large box", cube(100), {-17700, 3, 7}, {33000, 0, 0}, 17600.0f / 33000},
        {"a centimetre box, passed 0.5 mm beside", cube(0.005f), {-0.02f, 0.0055f, 0}, {0.04f, 0, 0}, 0},
        {"a centimetre box, grazed within its margin", cube(0.005f), {-0.02f, 0.005004f, 0}, {0.04f, 0, 0}, 0.375f},
        {"a box of microns, by a short step", cube(5e-6f), {-6e-6f, 0, 0}, {2e-6f, 0, 0}, 0.5f},
        // Each face's margin follows the box along that face: a plank a kilometre long is not 50 cm thick.
        {"a long plank, passed 27 cm beside its 3 cm side",
         mt::Box3D::FromBounds(V(500, 0.03f, 0.5f), V(-500, -0.03f, -0.5f)),
         {-600, 0.3f, 0},
         {1200, 0, 0},
         0},
        {"a long plank, struck end on",
         mt::Box3D::FromBounds(V(500, 0.03f, 0.5f), V(-500, -0.03f, -0.5f)),
         {-600, 0.02f, 0},
         {1200, 0, 0},
         100.0f / 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::PointInfo pi;
        // The margin scales with the box. Passing 0.0005 beside the unit cube was a hit above, but
        // beside a cube of half-size 0.005 the same gap is a miss, and a gap of 0.000004 is a hit.
        // At the other end, floats near 17600 are about 0.002 apart, so a fixed margin of 0.001
        // could lose the contact with the large cube.
        ASSERT_EQ(mt::TracerBoxRay(c.box, c.O, c.D, &pi), c.dist > 0);
        if (c.dist == 0) continue;
        // For the plank struck end on, the start is 100 from the face at x = -500 and the segment
        // is 1200 long, hence 100 / 1200.
        EXPECT_NEAR(pi.dist, c.dist, 1e-5f);
        EXPECT_EQ(pi.normal, V(-1, 0, 0));
    }
}

TEST(SweptTests, OrientedBoxRayInEveryForm) {
    const mt::Obb box({2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    const mt::ObbInv inverted(box);
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        // Made afresh for each form; otherwise the contact of the previous form would limit the
        // next.
        mt::PointInfo pi;
        const V O(-4, 0, 0), D(4, 0, 0);
        // The three forms differ in where the inverse comes from: not passed in at all, handed
        // over by the caller, or held by the ObbInv built before the loop. They must agree on the
        // face at x = -2, reached after 2 of 4.
        const bool hit = form == 0   ? box.TracerRay(O, D, &pi)
                         : form == 1 ? box.TracerRay(O, D, inverted.inverse, &pi)
                                     : inverted.TracerRay(O, D, &pi);
        ASSERT_TRUE(hit);
        EXPECT_FLOAT_EQ(pi.dist, 0.5f);
        zurtl_test::ExpectNear(pi.point, {-2, 0, 0}, 1e-6f);
        zurtl_test::ExpectNear(pi.normal, {-1, 0, 0}, 1e-6f);
        EXPECT_EQ(pi.dir, D);
    }
    // A default-constructed box must give a miss, here also without a record.
    EXPECT_FALSE(mt::Obb().TracerRay({-4, 0, 0}, {4, 0, 0}, nullptr));

    // With skewed axes the face spanned by a1 and a2 is not perpendicular to a0; the normal is the face's.
    const mt::Obb skewed({1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, 0});
    mt::PointInfo pi;
    ASSERT_TRUE(skewed.TracerRay({-5, 0, 0}, {10, 0, 0}, &pi));
    // On the line y = 0 the coordinate along a1 is zero, so the box is entered at x = -1, after 4
    // of 10.
    EXPECT_FLOAT_EQ(pi.dist, 0.4f);
    // The face holds a1 = (1, 1, 0), so its normal must be perpendicular to that. Of the two
    // choices, (-1, 1, 0) points away from the box, against a0.
    zurtl_test::ExpectNear(pi.normal, V(-1, 1, 0) * std::sqrt(0.5f), 1e-6f);
}

TEST(SweptTests, FlatOrientedBoxIsHitFromEitherSide) {
    for (const char* table : zurtl_test::kSingularityTables) {
        SCOPED_TRACE(table);
        // Held in a named variable so that it lives through the calls of this pass.
        const zurtl_test::SelectedRoutines selected(table);
        const mt::Obb flat({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 2, 0});
        for (const float side : {1.0f, -1.0f}) {
            mt::PointInfo pi;
            // The rectangle lies at y = 2 and the start is 3 away on either side, so contact comes
            // at 3 / 4 = 0.75. A flat box has no inside to tell its two faces apart, so the normal
            // follows the side the segment comes from.
            ASSERT_TRUE(flat.TracerRay({0.5f, 2 + 3 * side, 0.5f}, {0, -4 * side, 0}, &pi));
            EXPECT_FLOAT_EQ(pi.dist, 0.75f);
            zurtl_test::ExpectNear(pi.normal, {0, side, 0}, 1e-6f);
            zurtl_test::ExpectNear(pi.point, {0.5f, 2, 0.5f}, 1e-6f);
        }
        EXPECT_FALSE(flat.TracerRay({-2, 2, 0}, {4, 0, 0}, nullptr)); // in the rectangle's plane
        // Crosses the plane y = 2 at x = 1.5, outside the rectangle, which ends at x = 1.
        EXPECT_FALSE(flat.TracerRay({1.5f, 3, 0}, {0, -2, 0}, nullptr));
    }
}

TEST(SweptTests, ThinOrientedBoxIsSolidAtEveryScale) {
    // A shelf 6 cm thick and 2 m wide, in metres and in kilometres: its sides are hit and its top is where it is.
    for (const float scale : {1.0f, 1e-3f, 1e3f}) {
        SCOPED_TRACE(scale);
        // Axes and segments are multiplied by the same factor, so the expected fractions hold at
        // the three scales. A cut-off on absolute size would take the smallest shelf, with a
        // half-thickness of 0.00003, for a flat one.
        const mt::Obb shelf(V(1, 0, 0) * scale, V(0, 0.03f, 0) * scale, V(0, 0, 1) * scale, {0, 0, 0});
        mt::PointInfo side, top;
        ASSERT_TRUE(shelf.TracerRay(V(-2, 0.01f, 0) * scale, V(4, 0, 0) * scale, &side));
        // Entered through the side at x = -1, after 1 of 4. Treated as flat, the shelf would let
        // this segment pass, as it runs parallel to the top.
        EXPECT_NEAR(side.dist, 0.25f, 1e-5f);
        zurtl_test::ExpectNear(side.normal, {-1, 0, 0}, 1e-5f);
        ASSERT_TRUE(shelf.TracerRay(V(0, 1, 0) * scale, V(0, -2, 0) * scale, &top));
        // The top is at 0.03, so the drop from 1 covers 0.97 of 2. Taking the shelf as a sheet
        // through its centre would give 0.5.
        EXPECT_NEAR(top.dist, 0.485f, 1e-5f);
        EXPECT_TRUE(mt::IntersectObbRay(shelf, V(-2, 0.01f, 0) * scale, V(4, 0, 0) * scale));
        EXPECT_TRUE(shelf.IntersectWithPoint(V(0, 0.02f, 0) * scale));
    }
}

TEST(SweptTests, FaceRayOnTheFrontSideForEveryPlaneKind) {
    // The same right triangle laid across each axis and aslant; each segment reaches its face at t = 0.5.
    const struct {
        const char* name;
        V p0, p1, p2, O, D;
    } cases[] = {
        {"facing z", {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5f, 0.5f, 1}, {0, 0, -2}},
        {"facing x", {0, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 0.5f, 0.5f}, {-2, 0, 0}},
        {"facing y", {0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0.5f, 1, 0.5f}, {0, -2, 0}},
        {"mostly x", {0, 0, 0}, {0.5f, 2, 0}, {0.5f, 0, 2}, {1.2f, 0.5f, 0.5f}, {-2, 0, 0}},
        {"mostly y", {0, 0, 0}, {0, 0.5f, 2}, {2, 0.5f, 0}, {0.5f, 1.2f, 0.5f}, {0, -2, 0}},
        {"mostly z", {0, 0, 0}, {2, 0, 0.5f}, {0, 2, 0.5f}, {0.5f, 0.5f, 1.2f}, {0, 0, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zurtl_test::TestFace face(c.p0, c.p1, c.p2);
        mt::PointInfo pi;
        ASSERT_TRUE(mt::TracerTriangleRay(face, c.O, c.D, &pi, true));
        // Read back and not compared with a constant, because the slanted faces are met a little
        // earlier: for "mostly x" the plane is at x = 0.25 under the segment, giving (1.2 - 0.25)
        // / 2 = 0.475.
        const float t = pi.dist;
        EXPECT_NEAR(face.face.plane.Distance(pi.point), 0, 1e-6f);
        zurtl_test::ExpectNear(pi.point, c.O + c.D * t, 1e-6f);
        EXPECT_EQ(pi.normal, face.face.plane.GetNormal());
        // The same segment run backwards: it crosses the face within its length but comes from the
        // side the normal does not face.
        EXPECT_FALSE(mt::TracerTriangleRay(face, c.O + c.D, -c.D, nullptr, true)); // from behind
        // Moved sideways by twice the first edge, which puts it beside the triangle.
        EXPECT_FALSE(mt::TracerTriangleRay(face, c.O + c.D * 0.5f + (c.p1 - c.p0) * 2, c.D, nullptr, true));
    }

    // Bounds: 1.1 without a record, the record's dist with one.
    const zurtl_test::TestFace floor({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    const V O(0.5f, 0.5f, 1.05f), D(0, 0, -1);
    // The plane is 1.05 away along a unit step, so t = 1.05: within the 1.1 that applies without a
    // record, but beyond the dist of a fresh record.
    EXPECT_TRUE(mt::TracerTriangleRay(floor, O, D, nullptr, true));
    mt::PointInfo fresh;
    EXPECT_FALSE(mt::TracerTriangleRay(floor, O, D, &fresh, true));
    ExpectUntouched(fresh, mt::PointInfo::kFreshDist);
    // The parallelogram's fourth corner.
    EXPECT_TRUE(mt::TracerTriangleRay(floor, {1.5f, 1.5f, 1}, D, nullptr, false));
    // The last argument picks the shape. At (1.5, 1.5) the coordinates along the two edges are
    // 0.75 each; their sum of 1.5 is too much for the triangle, while each is below 1 and so
    // inside the parallelogram.
    EXPECT_FALSE(mt::TracerTriangleRay(floor, {1.5f, 1.5f, 1}, D, nullptr, true));
    // A zero displacement has no direction to reach the plane with.
    EXPECT_FALSE(mt::TracerTriangleRay(floor, O, {0, 0, 0}, nullptr, true));
}

TEST(SweptTests, ThreePointTriangleTracers) {
    const V p0(0, 0, 0), p1(2, 0, 0), p2(0, 2, 0);
    const V O(0.5f, 0.25f, 1), down(0, 0, -2), up(0, 0, 2), below(0.5f, 0.25f, -1);
    // t goes in as the limit and comes out as the time of the hit, like the dist of a record.
    float t = 1;
    EXPECT_TRUE(mt::Tri(&p0, &p1, &p2, &O, &down, &t, true));
    EXPECT_EQ(t, 0.5f);
    EXPECT_TRUE(mt::Tri(&p0, &p1, &p2, &O, &down, &t, true)); // a tie counts
    // The crossing at 0.5 is beyond this limit, so t must keep its value.
    t = 0.4f;
    EXPECT_FALSE(mt::Tri(&p0, &p1, &p2, &O, &down, &t, true));
    EXPECT_EQ(t, 0.4f);
    t = 1;
    EXPECT_FALSE(mt::Tri(&p0, &p1, &p2, &below, &up, &t, true)); // the back side

    float u = 0, v = 0;
    t = 1;
    // Unlike Tri, this form accepts the back side. u and v are measured along p1 - p0 and p2 - p0,
    // both 2 long: 0.5 / 2 = 0.25 and 0.25 / 2 = 0.125.
    EXPECT_TRUE(mt::IntersectTri(&p0, &p1, &p2, &below, &up, &u, &v, &t));
    EXPECT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.125f);
    const V outside(1.5f, 1.5f, 1), edge(1, 0.5f, 1);
    t = 1;
    // The crossing itself is in reach and the outline rejects it, so u and v are already written
    // when the answer is no. A caller must not read them as a sign of a hit.
    EXPECT_FALSE(mt::IntersectTri(&p0, &p1, &p2, &outside, &down, &u, &v, &t));
    EXPECT_FLOAT_EQ(u + v, 1.5f); // written although the point falls outside
    EXPECT_EQ(t, 1);
    EXPECT_TRUE(mt::IntersectTri(&p0, &p1, &p2, &edge, &down, nullptr, nullptr, &t)); // on the hypotenuse
    // With false the parallelogram is meant. t still holds 0.5 from the hit just before, so this
    // one is accepted as a tie.
    EXPECT_TRUE(mt::Tri(&p0, &p1, &p2, &outside, &down, &t, false));                  // inside the parallelogram
}

// Where the segment's reach ends: a crossing at either end counts from both sides, and a segment that does not
// cross the plane within its length, or runs along it, leaves the coordinates alone.
TEST(SweptTests, IntersectTriCountsCrossingsAtTheSegmentsEnds) {
    const V p0(0, 0, 0), p1(2, 0, 0), p2(0, 2, 0);
    const struct {
        const char* name;
        V O, D;
        bool hit;
        float t;
    } cases[] = {
        {"ends on the plane", {0.5f, 0.25f, 1}, {0, 0, -1}, true, 1},
        {"ends on the plane from below", {0.5f, 0.25f, -2}, {0, 0, 2}, true, 1},
        {"starts on the plane", {0.5f, 0.25f, 0}, {0, 0, 3}, true, 0},
        {"ends before the plane", {0.5f, 0.25f, 1}, {0, 0, -0.75f}, false, 1},
        {"starts behind the plane", {0.5f, 0.25f, -0.25f}, {0, 0, -1}, false, 1},
        {"runs in the plane", {-1, 0.25f, 0}, {2, 0, 0}, false, 1},
        {"runs beside the plane", {-1, 0.25f, 1}, {2, 0, 0}, false, 1},
        {"has no length", {0.5f, 0.25f, 0}, {0, 0, 0}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The -7 is a marker outside the expected coordinates. It is needed because t alone cannot
        // tell a contact at the far end from a miss: both leave it at 1.
        float u = -7, v = -7, t = 1;
        // The crossing must have t from 0 to 1, ends included. Starting at z = -0.25 and moving
        // down puts it at t = -0.25, a miss; stopping at z = 0.25 falls short.
        EXPECT_EQ(mt::IntersectTri(&p0, &p1, &p2, &c.O, &c.D, &u, &v, &t), c.hit);
        EXPECT_EQ(t, c.t);
        if (c.hit) {
            EXPECT_FLOAT_EQ(u, 0.25f);
            EXPECT_FLOAT_EQ(v, 0.125f);
        } else {
            EXPECT_EQ(u, -7);
            EXPECT_EQ(v, -7);
        }
    }
}

TEST(SweptTests, SphereRayEntersFromOutside) {
    const mt::Sphere3D unit({0, 0, 0}, 1);
    mt::PointInfo pi;
    ASSERT_TRUE(mt::TracerSphereRay(unit, {-3, 0, 0}, {6, 0, 0}, &pi));
    // The near side is at x = -1, 2 along a segment of 6.
    EXPECT_FLOAT_EQ(pi.dist, 1.0f / 3);
    zurtl_test::ExpectNear(pi.point, {-1, 0, 0}, 1e-6f);
    zurtl_test::ExpectNear(pi.normal, {-1, 0, 0}, 1e-6f);
    mt::PointInfo miss;
    // The three misses share one record, so the single check after them shows that none has
    // written to it. A tangent counts as a miss, as does a start inside the sphere.
    EXPECT_FALSE(mt::TracerSphereRay(unit, {0, 0, 0}, {6, 0, 0}, &miss));     // from the centre
    EXPECT_FALSE(mt::TracerSphereRay(unit, {-3, 1, 0}, {6, 0, 0}, &miss));    // tangent
    EXPECT_FALSE(mt::TracerSphereRay(unit, {-3, 0, 0}, {1.5f, 0, 0}, &miss)); // short
    ExpectUntouched(miss, mt::PointInfo::kFreshDist);
}

TEST(SweptTests, DropsOntoSpheresAndFaces) {
    const mt::Sphere3D unit({0, 0, 0}, 1);
    mt::PointInfo pi = WithDist(10);
    // A drop has no displacement argument: dist is the height fallen, not a fraction. From y = 5
    // to the top at y = 1 it is 4, which the limit of 10 allows.
    ASSERT_TRUE(mt::TracerSphereRayYMinus({0, 5, 0}, unit, pi));
    EXPECT_FLOAT_EQ(pi.dist, 4);
    EXPECT_EQ(pi.point, V(0, 1, 0));
    EXPECT_EQ(pi.normal, V(0, 1, 0));
    pi = WithDist(10);
    ASSERT_TRUE(mt::TracerSphereRayYMinus({0.3f, 5, 0.4f}, unit, pi));
    // Off the axis the surface is lower: the height is the root of 1 - 0.09 - 0.16 = 0.75.
    zurtl_test::ExpectNear(pi.point, {0.3f, std::sqrt(0.75f), 0.4f}, 1e-6f);
    pi = WithDist(3.9f);
    EXPECT_FALSE(mt::TracerSphereRayYMinus({0, 5, 0}, unit, pi));

    // The stored plane faces up while the vertices wind the other way.
    zurtl_test::TestFace stored({0, 0, 1}, {0, 4, 0}, {2, 0, 0});
    // The plane 2x + y + 4z = 4 goes through the three vertices, but its normal is opposite to the
    // one their order gives. The drop must follow the stored plane.
    stored.face.plane = mt::Plane3D(2, 1, 4, -4);
    const zurtl_test::TestFace wound({0, 0, 1}, {2, 0, 0}, {0, 4, 0}); // plane from the vertices, facing up
    // std::as_const gives both pointers the same type, const mt::Face*; the braced list would not
    // compile with two different ones.
    for (const mt::Face* face : {&std::as_const(stored.face), &wound.face}) {
        pi = WithDist(10);
        ASSERT_TRUE(mt::TracerFaceRayZMinus({0.5f, 1, 5}, *face, true, &pi));
        zurtl_test::ExpectNear(pi.point, {0.5f, 1, 0.5f}, 1e-6f);
        // At (0.5, 1) the plane gives 4z = 4 - 1 - 1, so z = 0.5, and the fall from 5 is 4.5.
        EXPECT_NEAR(pi.dist, 4.5f, 1e-6f);
        EXPECT_EQ(pi.normal, face->plane.GetNormal());
        EXPECT_EQ(pi.dir, V(0, 0, -1));
        pi = WithDist(4);
        EXPECT_FALSE(mt::TracerFaceRayZMinus({0.5f, 1, 5}, *face, true, &pi));
        EXPECT_FALSE(mt::TracerFaceRayZMinus({1.5f, 3, 5}, *face, true, &pi)); // beside the triangle
    }
    const zurtl_test::TestFace downward({0, 0, 1}, {0, 4, 0}, {2, 0, 0});
    EXPECT_FALSE(mt::TracerFaceRayZMinus({0.5f, 1, 5}, downward, true, &pi));

    // Along −y: an upward face, in both forms, and a vertical face, which has no height under the point.
    const V q0(0, 0, 0), q1(0, 1, 2), q2(2, 1, 0);
    const zurtl_test::TestFace slope(q0, q1, q2);
    pi = WithDist(10);
    ASSERT_TRUE(mt::TracerFaceRayYMinus({0.5f, 5, 0.5f}, slope, true, &pi));
    // The slope is y = (x + z) / 2, so 0.5 under the point, again 4.5 below the start.
    EXPECT_NEAR(pi.dist, 4.5f, 1e-6f);
    EXPECT_EQ(pi.dir, V(0, -1, 0));
    EXPECT_TRUE(mt::TracerFaceRayYMinus({0.5f, 5, 0.5f}, slope, true, nullptr));
    pi = WithDist(10);
    ASSERT_TRUE(mt::TracerFaceRayYMinus({0.5f, 5, 0.5f}, &q0, &q1, &q2, true, &pi));
    EXPECT_NEAR(pi.dist, 4.5f, 1e-6f);
    // This form is given no plane, so its normal has to come from the three points and is compared
    // with a tolerance.
    zurtl_test::ExpectNear(pi.normal, slope.face.plane.GetNormal(), 1e-6f);
    pi = WithDist(10);
    // The plane here is at y = 1.5, well within the limit of 10; it is the triangle's outline that
    // rules the point out.
    EXPECT_FALSE(mt::TracerFaceRayYMinus({1.5f, 5, 1.5f}, slope, true, &pi));
    const zurtl_test::TestFace wall({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // The wall's normal has no y component, so solving for a height would divide by zero.
    EXPECT_FALSE(mt::TracerFaceRayYMinus({0, 5, 0}, wall, true, &pi));
    EXPECT_FALSE(mt::TracerFaceRayYMinus({0, 5, 0}, wall, true, nullptr));
    ExpectUntouched(pi, 10);

    // One record goes through the calls from here on, and the final check shows that it kept its
    // limit of 10.
    EXPECT_FALSE(mt::TracerFaceRayXMinus({5, 0.5f, 0.5f}, wall, true, &pi));
    EXPECT_FALSE(mt::TracerFaceRayXPlus({-5, 0.5f, 0.5f}, wall, true, &pi));
    EXPECT_FALSE(mt::TracerFaceRayYPlus({0, -5, 0}, slope, true, &pi));
    EXPECT_FALSE(mt::TracerFaceRayZPlus({0, 0, -5}, slope, true, &pi));
    // Built from the addresses of q0 and q1, which must outlive the edge.
    const mt::Edge3D edge{{&q0, &q1}};
    EXPECT_FALSE(mt::TracerSphereEdge(unit, edge, edge, &pi));
    ExpectUntouched(pi, 10);
}

} // namespace
