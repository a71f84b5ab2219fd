/*
 * Runs named segments through hit tests for a sphere, boxes, oriented boxes and other segments,
 * and compares the answers with tables. The rows cluster around the borderline: touching, zero
 * length, ending short, passing a corner. The box-ray tests take an origin and a displacement, the
 * edge tests two end points, and they differ on a zero-length segment inside a box: a miss for the
 * first, a hit for the second.
 */
#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/segment_tests.h>

#include <cmath>

namespace {

using zurtl_test::kUnitCube;
using V = mt::Vector3;

TEST(SegmentTests, SphereEdgeLooksOnlyAtTheFoot) {
    // The test looks at the point of the segment's line nearest the centre. The second case has
    // both ends within 1.5 of the centre, yet misses because that point, (0, 0.5, 0), lies off the
    // segment, which spans x = 0.5 to 1. The third has its foot exactly 1.5 away, so the
    // comparison with the radius is strict.
    const mt::Sphere3D s({0, 1, 0}, 1.5f);
    const struct {
        const char* name;
        V a, b;
        bool hit;
    } cases[] = {
        {"foot inside", {-3, 0, 0}, {3, 0, 0}, true},
        {"ends inside, foot beyond", {0.5f, 0.5f, 0}, {1, 0.5f, 0}, false},
        {"foot on the surface", {-3, 2.5f, 0}, {3, 2.5f, 0}, false},
        {"zero length, at the start", {0.2f, 0.2f, 0}, {0.2f, 0.2f, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker: finding it again after a miss shows that the foot was not written.
        V foot(9, 9, 9);
        EXPECT_EQ(mt::IntersectSphereEdge(c.a, c.b, s, &foot), c.hit);
        EXPECT_EQ(mt::IntersectSphereEdge(c.a, c.b, s, nullptr), c.hit);
        if (!c.hit) { EXPECT_EQ(foot, V(9, 9, 9)); }
    }
    V foot;
    ASSERT_TRUE(mt::IntersectSphereEdge({-3, 0, 0}, {3, 0, 0}, s, &foot));
    EXPECT_EQ(foot, V(0, 0, 0));
}

TEST(SegmentTests, BoxRayExactAndConservative) {
    // The box is rotated 30 degrees about z for the oriented form.
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    const mt::Obb turned({c, s, 0}, {-s, c, 0}, {0, 0, 1}, {0, 0, 0});
    const struct {
        const char* name;
        V O, D;
        bool conservative, exact;
        bool touching; // too close to call once rotated
    } cases[] = {
        {"through", {-3, 0.5f, 0.2f}, {6, 0, 0}, true, true, false},
        {"ends on a face", {-3, 0, 0}, {2, 0, 0}, true, true, true},
        {"in a face's plane", {-3, 1, 0}, {6, 0, 0}, true, true, true},
        {"zero length inside", {0, 0, 0}, {0, 0, 0}, false, false, false},
        {"past a corner", {0, 2.5f, 0}, {2.5f, -2.5f, 0.2f}, true, false, false},
        {"short of the box", {-3, 0, 0}, {1.5f, 0, 0}, false, false, false},
        {"backwards", {-3, 0, 0}, {-2, 0, 0}, false, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The conservative form may accept a near miss. Past the corner the segment keeps x + y =
        // 2.5, beyond the corner's 2, so the exact form refuses it although its extent overlaps
        // the box on each axis.
        EXPECT_EQ(mt::IntersectBoxRay_(kUnitCube, k.O, k.D), k.conservative);
        EXPECT_EQ(mt::IntersectBoxRay(kUnitCube, k.O, k.D), k.exact);
        // The same segments carried by the rotation against the rotated box.
        const V O(c * k.O.x - s * k.O.y, s * k.O.x + c * k.O.y, k.O.z),
            D(c * k.D.x - s * k.D.y, s * k.D.x + c * k.D.y, k.D.z);
        // c and s are rounded, so a segment that just touches a face may land on either side of it
        // once rotated.
        if (!k.touching) { EXPECT_EQ(mt::IntersectObbRay(turned, O, D), k.exact); }
    }
    EXPECT_FALSE(mt::IntersectObbRay(mt::Obb(), {-3, 0, 0}, {6, 0, 0}));
}

TEST(SegmentTests, FlatBoxIsMetAtItsRectangle) {
    for (const char* table : zurtl_test::kSingularityTables) {
        SCOPED_TRACE(table);
        // Named so that it lives until the end of the loop body, through the calls below.
        const zurtl_test::SelectedRoutines selected(table);
        const mt::Obb flat(mt::Box3D::FromBounds({1, 0, 1}, {-1, 0, -1})); // a1 is zero
        EXPECT_TRUE(mt::IntersectObbRay(flat, {0.5f, -2, 0.5f}, {0, 4, 0}));
        EXPECT_TRUE(mt::IntersectObbRay(flat, {0.5f, 2, 0.5f}, {0, -2, 0})); // ends on it, from the other side
        EXPECT_FALSE(mt::IntersectObbRay(flat, {1.5f, -2, 0.5f}, {0, 4, 0}));
        EXPECT_FALSE(mt::IntersectObbRay(flat, {0.5f, -2, 0.5f}, {0, 1, 0}));
        EXPECT_FALSE(mt::IntersectObbRay(flat, {0.5f, -2, 0.5f}, {0, 0, 0}));
    }
}

TEST(SegmentTests, BoxEdgeFindsCrossingsDespiteRounding) {
    const struct {
        const char* name;
        V p0, p1;
        bool hit;
    } cases[] = {
        {"long, through the middle", {-14, 0, 0}, {8, 0, 0}, true},
        {"zero length inside", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"one end inside", {0.5f, 0, 0}, {5, 5, 5}, true},
        {"past an edge", {0, 2.5f, 0}, {2.5f, 0, 0}, false},
        {"grazing an edge", {0, 2, 0}, {2, 0, 0}, true},
    };
    // Exact at every size: a box of microns and one of kilometres.
    for (const float scale : {1.0f, 1e-6f, 1e4f})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            // Box and end points grow by the same factor, so a fixed tolerance would fail at one
            // size: 0.001 swallows a box of half-size 1e-6.
            const mt::Box3D box(kUnitCube.min * scale, kUnitCube.max * scale);
            EXPECT_EQ(mt::IntersectBoxEdge(box, zurtl_test::TestEdge(c.p0 * scale, c.p1 * scale)), c.hit);
            EXPECT_EQ(mt::IntersectBoxEdge(box, zurtl_test::TestEdge(c.p1 * scale, c.p0 * scale)), c.hit);
        }
}

TEST(SegmentTests, EdgesCrossOnlyWhenExactlyCoplanar) {
    const struct {
        const char* name;
        V a0, a1, b0, b1;
        bool cross;
    } cases[] = {
        {"crossing", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, true},
        {"shared end point", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, false},
        {"end point inside", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, true},
        {"start point on the other", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, true},
        {"lifted off the plane", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 1e-6f}, false},
        {"parallel", {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false},
        {"apart", {0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, false},
        {"crossing in a slanted plane", {3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {3, 1.5f, -1.5f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A touch at an end counts when it falls inside the other edge, not when both edges end
        // there. The slanted pair lies in x + y + z = 3 and meets at (2, 1, 0), a third of the way
        // along a and two thirds along b.
        EXPECT_EQ(mt::IntersectEdgeEdge(c.a0, c.a1, c.b0, c.b1), c.cross);
        EXPECT_EQ(mt::IntersectEdgeEdge(c.b1, c.b0, c.a1, c.a0), c.cross);
    }
}

TEST(SegmentTests, IdentityBoxWithEdge) {
    const struct {
        const char* name;
        V a, b;
        bool hit;
    } cases[] = {
        {"along an axis through", {0.3f, -5, 0.2f}, {0.3f, 5, 0.2f}, true},
        {"from widened face to widened face", {-1.001f, 0, 0}, {1.001f, 0, 0}, true},
        {"inside the widening only", {1.0005f, -0.5f, 0}, {1.0005f, 0.5f, 0}, false},
        {"past a corner", {0, 2.5f, 0.5f}, {2.5f, 0, 0.5f}, false},
        {"diagonal through", {-2, -2, -2}, {2, 2, 2}, true},
        {"beyond the widened face", {1.5f, -3, 0}, {1.5f, 3, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A segment from x = -1.001 to 1.001 is a hit, while one lying wholly at x = 1.0005 is a
        // miss.
        EXPECT_EQ(mt::IntersectIdentityBoxWithEdge(c.a, c.b), c.hit);
        EXPECT_EQ(mt::IntersectIdentityBoxWithEdge(c.b, c.a), c.hit);
    }
}

} // namespace
