/*
 * Checks convex polygons that are clipped or split by a plane, and the plane that the polygon
 * itself stores. Vertices close to the cutting plane count as lying on it, which decides many of
 * the edge cases here. The stored plane comes from the vertices at construction; clipping and
 * splitting preserve it, writing to the vertices directly leaves it stale until it is updated, and
 * a matrix product transforms both. Split hands out newly allocated parts only when the plane
 * really divides the polygon.
 */
#include <tests/math/math_test_support.h>
#include <zurtl/math/geometry/polygon.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>
#include <zurtl/math/linear/vector_functions.h>

#include <cmath>
#include <vector>

namespace {

using Points = std::vector<mt::Vector3>;

// Runs counter-clockwise seen from +z, so its plane has the normal (0, 0, 1).
const Points kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Order matters as well as position. The size is asserted first because the loop indexes both
// lists.
void ExpectVertices(const mt::Polygon3& p, const Points& expected) {
    ASSERT_EQ(p.vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) zurtl_test::ExpectNear(p.vertices[i], expected[i], 1e-6f);
}

// Area of a planar polygon: half the length of the summed cross products around it.
float Area(const Points& points) {
    // The origin need not lie in the polygon's plane, since the surplus parts cancel around a
    // closed ring. For the unit square the products add up to (0, 0, 2), which gives an area of 1.
    mt::Vector3 sum(0, 0, 0);
    for (std::size_t i = 0; i < points.size(); ++i) sum += mt::Cross(points[i], points[(i + 1) % points.size()]);
    return sum.Length() / 2;
}

// Vertices on the plane do not keep a polygon alive: with the rest behind it, keeping the front
// leaves nothing. If all vertices are on the plane, the polygon stays whole. In the thickness case
// two vertices are 0.0005 in front and count as on the plane. The last plane, x + y = 1.5, is not
// normalised, and the cuts still fall at (1, 0.5) and (0.5, 1).
TEST(Polygon, ClipsKeepingOneSide) {
    const struct {
        const char* name;
        Points vertices;
        mt::Plane3D plane;
        mt::Polygon3KeepEnum keep;
        Points expected;
    } cases[] = {
        {"front half", kSquare, {1, 0, 0, -0.5f}, mt::kKeepFront, {{0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f, 1, 0}}},
        {"back half", kSquare, {1, 0, 0, -0.5f}, mt::kKeepBack, {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {0, 1, 0}}},
        {"keep all", kSquare, {1, 0, 0, -0.5f}, mt::kKeepAll, kSquare},
        {"front of the edge", kSquare, {1, 0, 0, -1}, mt::kKeepFront, {}}, // the edge on the plane goes too
        {"back of the edge", kSquare, {1, 0, 0, -1}, mt::kKeepBack, kSquare},
        {"within the thickness",
         {{0.5005f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5005f, 1, 0}},
         {1, 0, 0, -0.5f},
         mt::kKeepBack,
         {}},
        {"in the plane", kSquare, {0, 0, 1, 0}, mt::kKeepFront, kSquare},
        {"a corner off",
         kSquare,
         {1, 1, 0, -1.5f},
         mt::kKeepBack,
         {{0, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {0.5f, 1, 0}, {0, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::Polygon3 polygon(c.vertices);
        // Saved before the clip, because the polygon must keep its own plane even when no vertices
        // remain.
        const mt::Plane3D own = polygon.plane;
        polygon.clip(c.plane, c.keep);
        ExpectVertices(polygon, c.expected);
        EXPECT_EQ(polygon.plane.c, own.c);
    }
}

TEST(Polygon, SplitsIntoTwoThatKeepTheArea) {
    mt::Polygon3 triangle(mt::Vector3(0, 0, 0), mt::Vector3(2, 0, 0), mt::Vector3(1, 1, 0));
    mt::Polygon3 *front = nullptr, *back = nullptr;
    // The vertex (1, 1, 0) lies on the plane and goes to both parts, so only the bottom edge gets
    // a new vertex, at (1, 0, 0).
    ASSERT_EQ(triangle.split({1, 0, 0, -1}, &front, &back), mt::kSpanning);
    ExpectVertices(*front, {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}});
    ExpectVertices(*back, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(front->plane.c, triangle.plane.c);
    // The parts belong to the caller, who must delete them.
    delete front;
    delete back;

    // A tilted octagon cut aslant: both parts together keep its area, and every new vertex lies on the cut.
    Points octagon;
    const mt::Matrix4 tilt = mt::MatrixDirectTransform({1, 2, 3}, mt::Angles(20, 35, 50));
    for (int i = 0; i < 8; ++i) {
        const mt::Vector3 flat(std::cos(i * mt::kPi / 4) * 3, std::sin(i * mt::kPi / 4) * 2, 0);
        mt::Vector3 p;
        mt::Vec3TransformCoord_(&p, &flat, &tilt);
        octagon.push_back(p);
    }
    const mt::Polygon3 polygon(octagon);
    // The cut passes through (1, 2, 3), the octagon's centre after the move, so there is area on
    // both sides. It is normalised so that the distances below are true lengths.
    const mt::Plane3D cut(mt::Vector3(1, 2, 3), mt::Vector3(2, 3, 3.5f), mt::Vector3(1, 2.2f, 5), true);
    ASSERT_EQ(polygon.split(cut, &front, &back), mt::kSpanning);
    EXPECT_NEAR(Area(front->vertices) + Area(back->vertices), Area(octagon), 1e-4f);
    // Vertices on the cut carry rounding of either sign, so both sides are allowed a small
    // overshoot.
    for (const mt::Vector3& v : front->vertices) EXPECT_GE(cut.Distance(v), -1e-3f);
    for (const mt::Vector3& v : back->vertices) EXPECT_LE(cut.Distance(v), 1e-3f);
    delete front;
    delete back;
}

TEST(Polygon, ReportsWholeSidesWithoutWriting) {
    const mt::Polygon3 square(kSquare);
    const struct {
        const char* name;
        mt::Plane3D plane;
        mt::class_t_enum side;
    } cases[] = {
        {"in the plane", {0, 0, 1, 0}, mt::kOnPlane},
        {"wholly in front", {1, 0, 0, 1}, mt::kFront},
        {"in front, touching", {1, 0, 0, 0}, mt::kFront},
        {"wholly behind", {0, 1, 0, -2}, mt::kBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address of a local polygon serves as a marker. If it is still in both pointers
        // afterwards, split wrote nothing, and there is nothing to delete.
        mt::Polygon3 sentinel;
        mt::Polygon3 *front = &sentinel, *back = &sentinel;
        EXPECT_EQ(square.split(c.plane, &front, &back), c.side);
        EXPECT_EQ(front, &sentinel);
        EXPECT_EQ(back, &sentinel);
    }
    mt::Polygon3* unused = nullptr;
    // Without vertices there is nothing in front or behind, so the answer is on the plane.
    EXPECT_EQ(mt::Polygon3().split({1, 0, 0, 0}, &unused, &unused), mt::kOnPlane);
}

TEST(Polygon, TakesItsPlaneFromThreeVertices) {
    EXPECT_EQ(mt::Polygon3(kSquare).plane.c, 1);
    EXPECT_EQ(mt::Polygon3(kSquare.data(), 4).plane.d, 0);
    const struct {
        const char* name;
        Points vertices;
    } degenerate[] = {{"none", {}},
                      {"one", {{1, 2, 3}}},
                      {"two", {{1, 2, 3}, {4, 5, 6}}},
                      {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}}};
    // Fewer than three vertices, or three in a line, define no normal. The plane is then all zeros
    // and not NaN from dividing by a zero length.
    for (const auto& c : degenerate) {
        SCOPED_TRACE(c.name);
        const mt::Plane3D p = mt::Polygon3(c.vertices).plane;
        EXPECT_EQ(p.a, 0);
        EXPECT_EQ(p.b, 0);
        EXPECT_EQ(p.c, 0);
        EXPECT_EQ(p.d, 0);
    }
    mt::Polygon3 polygon(kSquare);
    // The new order runs the other way round, so the normal flips to -z, and d = 2 puts the plane
    // at z = 2.
    polygon.vertices = {{0, 0, 2}, {0, 1, 2}, {1, 0, 2}};
    polygon.update_plane();
    EXPECT_EQ(polygon.plane.c, -1);
    EXPECT_EQ(polygon.plane.d, 2);
    polygon.clear();
    EXPECT_TRUE(polygon.vertices.empty());
    // Clearing also gives the storage back, but leaves the plane as it was.
    EXPECT_EQ(polygon.vertices.capacity(), 0u);
    EXPECT_EQ(polygon.plane.d, 2);
}

TEST(Polygon, MovesWithAMatrixAndItsPlaneFollows) {
    mt::Polygon3 polygon(Points{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    ASSERT_EQ(polygon.plane.c, 1);
    ASSERT_EQ(polygon.plane.d, -1);
    polygon *= mt::ToMatrixAf(mt::MatrixScale(2, 2, 2));
    // The plane is carried over without being normalised again: z - 1 = 0 becomes 0.5z - 1 = 0.
    // Code that needs true distances must allow for this.
    EXPECT_FLOAT_EQ(polygon.plane.c, 0.5f); // z = 2, with a normal of length 0.5
    EXPECT_FLOAT_EQ(polygon.plane.d, -1);
    EXPECT_EQ(polygon.vertices[1], mt::Vector3(2, 0, 2));

    // Uneven scaling tilts normals differently from points, so a normal transformed like a vertex
    // would leave the vertices off the plane.
    polygon *= mt::MatrixAf::MatrixDirectTransform({3, -1, 2}, mt::Angles(15, 40, -70), {1, 3, 0.5f});
    for (const mt::Vector3& v : polygon.vertices) EXPECT_NEAR(polygon.plane.Distance(v), 0, 1e-5f);
}

} // namespace
