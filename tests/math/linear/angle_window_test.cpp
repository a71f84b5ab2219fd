/*
 * Checks that a vector outside an angular window around +y is moved onto the window's edge with
 * its length kept, and that one inside is left exactly as it was. The openings are full angles, so
 * a vector may lean from the axis by half of each. The one-off function and the prepared guard go
 * through the same cases and differ only on the zero vector.
 */
#include <zurtl/math/linear/angle_window.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = mt::kPi;

// On the edge of a window with equal openings the horizontal part is sin(a/2) of the length.
void ExpectOnEdge(const mt::Vector3& v, float length, float a, float sign) {
    EXPECT_NEAR(v.Length(), length, 1e-5f * length);
    EXPECT_NEAR(std::hypot(v.x, v.z) / length, std::sin(a / 2), 1e-5f);
    // The sine alone cannot tell an opening from its complement to a full turn: π/2 and 3π/2 both
    // give 0.7071. The sign of y settles which edge was reached.
    EXPECT_GE(v.y * sign, 0);
}

TEST(AngleWindow, MovesOutsideVectorsOntoTheEdgeKeepingTheirLength) {
    const struct {
        const char* name;
        mt::Vector3 v;
        float a;
        float side; // the sign of y on the edge
    } cases[] = {
        {"sideways", {1, 0, 0}, kPi / 2, 1},
        {"below, aslant", {2, -1, 2}, kPi / 2, 1},
        {"x zero", {0, 0.1f, 3}, kPi / 3, 1},
        {"straight down", {0, -2, 0}, kPi / 2, 1},
        {"into the forbidden cone below", {0.1f, -1, 0.1f}, 3 * kPi / 2, -1},
    };
    // A vector pointing straight down has no heading to keep, so the check accepts any direction
    // around the axis as long as the lean is right.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::Vector3 v = c.v;
        EXPECT_FALSE(mt::ReturnVectorIntoAngles(v, c.a, c.a));
        ExpectOnEdge(v, c.v.Length(), c.a, c.side);
        EXPECT_TRUE(mt::ReturnVectorIntoAngles(v, c.a, c.a)); // the edge is inside

        // The first call changed its argument, so the guard starts from a fresh copy of the case.
        mt::Vector3 w = c.v;
        const mt::VectorInAnglesGuard guard(c.a, c.a);
        EXPECT_FALSE(guard.CheckVectorInAngles(w));
        ExpectOnEdge(w, c.v.Length(), c.a, c.side);
        EXPECT_TRUE(guard.CheckVectorInAngles(w));
    }
}

TEST(AngleWindow, UnequalOpeningsFormAnEllipse) {
    const float a = kPi / 2, b = kPi / 4;
    const float sa = std::sin(a / 2), sb = std::sin(b / 2);
    mt::Vector3 v(1, 0.2f, 1);
    EXPECT_FALSE(mt::ReturnVectorIntoAngles(v, a, b));
    const float length = mt::Vector3(1, 0.2f, 1).Length();
    EXPECT_NEAR(v.Length(), length, 1e-5f);
    // The starting vector is outside: 1/0.5 + 1/0.146 = 8.83 against a squared length of 2.04. On
    // the edge the two sides are equal.
    EXPECT_NEAR((v.x / sa) * (v.x / sa) + (v.z / sb) * (v.z / sb), length * length, 1e-4f);
    // The squares above hide signs, so these two make sure the vector stays in its own quadrant.
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.z, 0);
}

TEST(AngleWindow, LeavesInsideVectorsAlone) {
    const struct {
        const char* name;
        mt::Vector3 v;
        float a, b;
    } cases[] = {
        {"straight up", {0, 1, 0}, kPi / 2, kPi / 2},
        {"within the cone", {0.3f, 1, -0.3f}, kPi / 2, kPi / 2},
        {"anything with a full turn", {0, -1, 0}, 2 * kPi, kPi / 4},
        {"a full turn, clamped", {1, -1, 0}, 7, 1},
        {"upper half of a wide window", {1, 0.01f, 1}, 3 * kPi / 2, 3 * kPi / 2},
        {"below, outside the cone", {1, -0.5f, 0}, 3 * kPi / 2, 3 * kPi / 2},
    };
    // An opening of 3π/2 allows a lean of up to 135° from +y. The vector (1, -0.5, 0) leans 117°
    // and stays, although it points below the horizon.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::Vector3 v = c.v;
        EXPECT_TRUE(mt::ReturnVectorIntoAngles(v, c.a, c.b));
        // Exact equality is intended: an inside vector must not pick up even the rounding of a
        // rescale.
        EXPECT_EQ(v, c.v);
        EXPECT_TRUE(mt::VectorInAnglesGuard(c.a, c.b).CheckVectorInAngles(v));
        EXPECT_EQ(v, c.v);
    }
    // Only the prepared guard counts a zero vector as moved; it stays zero either way.
    mt::Vector3 zero(0, 0, 0);
    EXPECT_TRUE(mt::ReturnVectorIntoAngles(zero, kPi / 2, kPi / 2));
    EXPECT_FALSE(mt::VectorInAnglesGuard(kPi / 2, kPi / 2).CheckVectorInAngles(zero));
    EXPECT_EQ(zero, mt::Vector3(0, 0, 0));
}

} // namespace
