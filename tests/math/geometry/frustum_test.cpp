/*
 * Checks the frustum against expected values worked out by hand and against an independent
 * clip-space calculation in glm. Most tests look down +z through one 90° volume, whose side planes
 * are simply x = ±z and y = ±z, so distances can be followed on paper. The planes face outwards: a
 * positive distance means outside. Volumes are first checked for their planes and corners, then
 * queried with points, boxes, spheres, segments and oriented boxes, and lastly carried through
 * matrices and queried again.
 */
#include <tests/math/math_test_support.h>
#include <zurtl/math/geometry/frustum.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>
#include <zurtl/math/linear/projection.h>
#include <zurtl/math/linear/vector_functions.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using F = mt::Frustum;

// 90° field of view, aspect 1, near 1, far 100, depth mapped to 0..1.
const mt::Matrix4 kProjection(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 100.0f / 99, 1, 0, 0, -100.0f / 99, 0);
// The square root of 1/2. The side plane x = z has the normal (1, 0, -1), and this factor brings
// it to unit length.
constexpr float kHalf = 0.70710678f;

// Compares the signs too, so a plane that covers the same points but faces inwards fails.
void ExpectPlane(const mt::Plane3D& p, const mt::Plane3D& e, float tolerance) {
    EXPECT_NEAR(p.a, e.a, tolerance);
    EXPECT_NEAR(p.b, e.b, tolerance);
    EXPECT_NEAR(p.c, e.c, tolerance);
    EXPECT_NEAR(p.d, e.d, tolerance);
}

TEST(Frustum, BothFormsBuildTheSameVolume) {
    const F projected(mt::Matrix4::ms_identity, kProjection);
    const F camera(mt::Matrix4::ms_identity, 1, 100, mt::kPi / 2, 1);
    // Indexed by face number: near, far, then the two x sides and the two y sides. The point (0,
    // 0, 10) gives 1 - 10 = -9 on the near plane and 10 - 100 = -90 on the far one, both negative
    // because it is inside.
    const mt::Plane3D planes[6] = {{0, 0, -1, 1},          {0, 0, 1, -100},       {kHalf, 0, -kHalf, 0},
                                   {-kHalf, 0, -kHalf, 0}, {0, kHalf, -kHalf, 0}, {0, -kHalf, -kHalf, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ExpectPlane(projected.GetPlane(F::eFrustumFaces(i)), planes[i], 1e-3f);
        ExpectPlane(camera.GetPlane(F::eFrustumFaces(i)), planes[i], 1e-3f);
    }
    zurtl_test::ExpectNear(projected.GetVertex(F::kNearLeftBottom), {-1, -1, 1}, 1e-4f);
    // This corner is a hundred times farther out than the near one, so its rounding error is
    // larger and the tolerance is wider.
    zurtl_test::ExpectNear(projected.GetVertex(F::kFarRightTop), {100, 100, 100}, 1e-2f);
    for (int k = 0; k < 8; ++k)
        zurtl_test::ExpectNear(camera.GetVertex(F::eFrustumVertices(k)), projected.GetVertex(F::eFrustumVertices(k)),
                               1e-2f);
}

// A point is inside exactly when its clip coordinates satisfy −w ≤ x, y ≤ w and 0 ≤ z ≤ w.
TEST(Frustum, AgreesWithTheClipSpaceInequalities) {
    // The left-handed, zero-to-one variants of glm are needed here, since the inequalities below
    // take 0 ≤ z ≤ w as the depth range.
    const glm::mat4 view = glm::lookAtLH(glm::vec3(3, 2, -5), glm::vec3(0, 1, 4), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspectiveLH_ZO(1.0f, 1.5f, 0.5f, 40.0f);
    const F frustum(zurtl_test::FromGlm(view), zurtl_test::FromGlm(projection));
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-40, 40);
    int inside = 0;
    for (int i = 0; i < 4000; ++i) {
        const glm::vec4 p(coordinate(random), coordinate(random), coordinate(random), 1);
        const glm::vec4 c = projection * view * p;
        // Points within a thousandth of w of a boundary are skipped, because rounding may put them
        // on either side in the two calculations. With w ≤ 0 the margin is not positive, but the
        // first condition of each test has already decided.
        const float margin = 1e-3f * c.w;
        const bool clearlyIn = c.w > 0 && std::fabs(c.x) < c.w - margin && std::fabs(c.y) < c.w - margin &&
                               c.z > margin && c.z < c.w - margin;
        const bool clearlyOut = c.w <= 0 || std::fabs(c.x) > c.w + margin || std::fabs(c.y) > c.w + margin ||
                                c.z < -margin || c.z > c.w + margin;
        if (!clearlyIn && !clearlyOut) continue;
        inside += clearlyIn;
        EXPECT_EQ(frustum.Intersect(mt::Vector3(p.x, p.y, p.z)), clearlyIn) << p.x << " " << p.y << " " << p.z;
    }
    // Guards against an empty success: the frustum fills little of the sampled cube, and if nearly
    // all points were outside, the loop would prove almost nothing.
    EXPECT_GT(inside, 20);
}

// The fast test accepts a box up to 0.01 outside a plane, while the full test also compares
// extents. The box starting at x = 100.001 is only about 0.0007 beyond the right plane at z = 100,
// so the fast test passes it, yet it lies past the largest x of any corner.
TEST(Frustum, TestsBoxesWithAMargin) {
    const F frustum(mt::Matrix4::ms_identity, kProjection);
    const struct {
        const char* name;
        mt::Box3D box;
        bool fast, full;
    } cases[] = {
        {"inside", mt::Box3D({-1, -1, 5}, {1, 1, 6}), true, true},
        // Within the margin of the fast test, but apart from every corner of the frustum.
        {"0.01 before the near plane", mt::Box3D({-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.99f}), true, false},
        {"0.0101 before the near plane", mt::Box3D({-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.9899f}), false, false},
        {"just beyond the largest x", mt::Box3D({100.001f, 99, 99}, {110, 100, 100}), true, false},
        {"behind the camera", mt::Box3D({-1, -1, -5}, {1, 1, -2}), false, false},
        {"crossing the side", mt::Box3D({4, -1, 5}, {8, 1, 6}), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.IntersectFast(c.box), c.fast);
        EXPECT_EQ(frustum.Intersect(c.box), c.full);
    }
}

// With radius 1, a centre at z = 2 is exactly one radius inside the near plane and counts as
// inside; at z = 0 it is one radius outside and counts as crossing. At z = 1.5 the side planes are
// 1.06 away, so the near plane alone causes the crossing.
TEST(Frustum, TestsSpheresPointsAndSegments) {
    const F frustum(mt::Matrix4::ms_identity, kProjection);
    const struct {
        const char* name;
        float z; // the centre's distance along z; the near plane is z = 1
        bool meets;
        mt::class_t_enum kind;
    } spheres[] = {
        {"well inside", 10, true, mt::kInside},
        {"half a radius inside the near plane", 1.5f, true, mt::kCrossing},
        {"touching the near plane from outside", 0, true, mt::kCrossing},
        {"touching the near plane from inside", 2, true, mt::kInside},
        {"just outside", -0.01f, false, mt::kOutside},
    };
    for (const auto& s : spheres) {
        SCOPED_TRACE(s.name);
        const mt::Sphere3D sphere({0, 0, s.z}, 1);
        EXPECT_EQ(frustum.Intersect(sphere), s.meets);
        EXPECT_EQ(frustum.Classify(sphere), s.kind);
    }
    EXPECT_TRUE(frustum.Intersect(mt::Vector3(0, 0, 1)));    // on the near plane
    EXPECT_TRUE(frustum.Intersect(mt::Vector3(50, 50, 50))); // on two side planes
    EXPECT_FALSE(frustum.Intersect(mt::Vector3(0, 0, 0.999f)));
    // Segments get more slack than points: an end 0.01 before the near plane still counts, though
    // a point 0.001 before it does not.
    EXPECT_TRUE(frustum.Intersect(mt::Vector3(0, 0, 0.99f), mt::Vector3(0, 0, -50)));
    EXPECT_FALSE(frustum.Intersect(mt::Vector3(0, 0, 0.98f), mt::Vector3(0, 0, -50)));
    // Both ends are outside, as 20 > 10, so testing the ends alone would miss this one.
    EXPECT_TRUE(frustum.Intersect(mt::Vector3(-20, 0, 10), mt::Vector3(20, 0, 10))); // through it
}

TEST(Frustum, TestsOrientedBoxes) {
    const F frustum(mt::Matrix4::ms_identity, kProjection);
    EXPECT_FALSE(frustum.IntersectFast(mt::Obb()));
    const mt::Vector3 diagonal(kHalf, kHalf, 0), across(-kHalf, kHalf, 0), deep(0, 0, 1);
    EXPECT_TRUE(frustum.IntersectFast(mt::Obb(diagonal, across, deep, {0, 0, 10})));
    // A turned box beside the right plane: its nearest corner still stays outside.
    EXPECT_FALSE(frustum.IntersectFast(mt::Obb(diagonal, across, deep, {13, 0, 10})));
    // The box reaches 1.414 along x and 1 along z. From x = 10.5 its corner comes to x = 9.09 at z
    // = 11, inside x = z; from x = 13 it only comes to 11.59, still outside.
    EXPECT_TRUE(frustum.IntersectFast(mt::Obb(diagonal, across, deep, {10.5f, 0, 10})));
}

TEST(Frustum, CarriesItsVolumeThroughMatrices) {
    const F frustum(mt::Matrix4::ms_identity, kProjection);
    const struct {
        const char* name;
        mt::Matrix4 m;
    } cases[] = {
        {"a move", mt::MatrixTranslation(5, -2, 3)},
        {"a turn and a move", mt::MatrixDirectTransform({1, 2, 3}, mt::Angles(10, 20, 30))},
        // A mirror reverses the corners' winding; the planes must still face out.
        {"a mirror", mt::MatrixScale(-1, 1, 1)},
        {"a mirrored turn", mt::MatrixDirectTransform({0, 1, 0}, mt::Angles(0, 0, 90), {1, -1, 1})},
    };
    // The inner point is far from all planes, and the outer one is 0.5 before the near plane. The
    // matrices only turn, move or mirror, so lengths survive and the box and sphere sizes below
    // stay valid after the transform.
    const mt::Vector3 inside(2, -1, 20), outside(0, 0, 0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::Vector3 in, out;
        mt::Vec3TransformCoord_(&in, &inside, &c.m);
        mt::Vec3TransformCoord_(&out, &outside, &c.m);
        for (const F& carried : {frustum * c.m, frustum * mt::ToMatrixAf(c.m)}) {
            EXPECT_TRUE(carried.Intersect(in));
            EXPECT_FALSE(carried.Intersect(out));
            EXPECT_TRUE(carried.IntersectFast(mt::Box3D(in - mt::Vector3(1, 1, 1), in + mt::Vector3(1, 1, 1))));
            EXPECT_EQ(carried.Classify(mt::Sphere3D(in, 0.5f)), mt::kInside);
        }
    }
}

} // namespace
