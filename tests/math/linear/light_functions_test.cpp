/*
 * Checks the conversion between a light's range and its attenuation factors, and the choice of a
 * perpendicular vector. The range is the distance at which the intensity has dropped to a given
 * fraction k, so converting there and back must return the starting range. Where no such distance
 * lies ahead of the light, the caller's default is expected.
 */
#include <zurtl/math/linear/light_functions.h>

#include <gtest/gtest.h>

namespace {

float Intensity(const mt::Vector3& att, float d) { return 1 / (att.x + att.y * d + att.z * d * d); }

TEST(LightAttenuation, RangeAndAttenuationRoundTrip) {
    for (float range : {0.01f, 1.0f, 10.0f, 250.0f, 1e4f})
        for (float k : {0.01f, 0.1f, 0.25f, 0.4f, 3.0f / 7, 0.5f, 0.75f, 0.99f}) {
            SCOPED_TRACE(testing::Message() << range << " " << k);
            const mt::Vector3 att = mt::GetAttenuationFromRange(range, k);
            EXPECT_NEAR(Intensity(att, range), k, k * 1e-4f);
            // A default of -1 can't pass for a range, so falling back to it would fail the
            // comparison.
            EXPECT_NEAR(mt::GetRangeFromAttenuation(att, -1, k), range, range * 1e-3f);
        }
    mt::Vector3 out;
    EXPECT_EQ(*mt::GetAttenuationFromRange(&out, 10, 0.1f), mt::GetAttenuationFromRange(10, 0.1f));
}

TEST(LightAttenuation, FallsBackToTheDefaultRange) {
    const struct {
        const char* name;
        mt::Vector3 att;
        float k, expected;
    } cases[] = {
        {"constant light", {1, 0, 0}, 0.5f, 7},  {"linear only", {1, 0.5f, 0}, 0.5f, 2},
        {"never that dim", {1, 0, -1}, 0.5f, 7}, // 1 − d² = 2 has no real root
        {"already dimmer", {4, 1, 0}, 0.5f, 7},  // the root lies behind the light
        {"quadratic", {1, 0, 0.25f}, 0.2f, 4},   // 1 + d²/4 = 5
    };
    // Each answer solves x + y·d + z·d² = 1/k for d. For (1, 0.5, 0) and k = 0.5 that is 1 + 0.5d
    // = 2, so d = 2; for (4, 1, 0) it is d = -2, which is refused in favour of 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(mt::GetRangeFromAttenuation(c.att, 7, c.k), c.expected, 1e-5f);
    }
}

// The axis with the smallest component is crossed with v and the result has unit length: (0, 1, 0)
// × (3, 1, 2) = (2, 0, -3), divided by √13. For (0, 0, 1) x and y tie and x is used. A zero vector
// stays zero.
TEST(Perpendicular, UsesTheSmallestAxis) {
    const struct {
        mt::Vector3 v, expected;
    } cases[] = {
        {{0, 0, 1}, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{3, 1, 2}, {0.5547002f, 0, -0.8320503f}},    // from y: (0, 1, 0) × v
        {{1, 2, 0.5f}, {-0.8944272f, 0.4472136f, 0}}, // from z
    };
    for (const auto& c : cases) {
        mt::Vector3 out;
        mt::Vec3Perpendicular(&out, &c.v);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(mt::Dot(out, c.v), 0, 1e-6f);
    }
}

} // namespace
