/*
 * Checks the vector helpers for motion against values worked out by hand: truncated comparison,
 * direction with length, and building axes from a direction and an up vector. Vectors are compared
 * by component within 1e-6. The matrix checks read the stored rows by member name and the columns
 * through a helper.
 */
#include <zurtl/core/time/motion_functions.h>

#include <gtest/gtest.h>

namespace {

void ExpectNear(const mt::Vector3& actual, const mt::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(MotionFunctions, IsEqualComparesTruncatedFigures) {
    // Both figures times 100 truncate to 123; 1.244 below gives 124. Truncation goes towards zero,
    // so -0.5 and 0.5 both become 0 and count as equal.
    EXPECT_TRUE(helpers::IsEqual(1.234f, 1.239f, 100));
    EXPECT_FALSE(helpers::IsEqual(1.234f, 1.244f, 100));
    EXPECT_TRUE(helpers::IsEqual(-0.5f, 0.5f, 1));
    EXPECT_TRUE(helpers::IsEqual(1e30f, 2e30f, 1)); // both beyond 32 bits
}

TEST(MotionFunctions, SafeNormalIsZeroForPointsTooClose) {
    float length = 0;
    // The points are 0.00005 apart, too near for a direction, yet the length is still written.
    ExpectNear(helpers::GetSafeNormal(mt::Vector3(1, 1, 1), mt::Vector3(1, 1.00005f, 1), &length),
               mt::Vector3(0, 0, 0));
    EXPECT_NEAR(length, 0.00005f, 1e-6f);
    ExpectNear(helpers::GetSafeNormal(mt::Vector3(0, 0, 0), mt::Vector3(0, 3, 4), &length), mt::Vector3(0, 0.6f, 0.8f));
    EXPECT_FLOAT_EQ(length, 5);
    ExpectNear(helpers::GetSafeNormal(mt::Vector3(0, 0, 0), mt::Vector3(2, 0, 0), nullptr), mt::Vector3(1, 0, 0));
}

mt::Vector3 Column(const mt::MatrixAf& m, int j) {
    // Steps through the members as one run of floats, four to a row, so it relies on their order
    // and on there being no padding. Column 3 is the fourth float of each row.
    const float* row = &m.m11 + j; // the stored rows hold the Matrix4 form's columns
    return mt::Vector3(row[0], row[4], row[8]);
}

TEST(MotionFunctions, LookBuildsAxesAroundTheDirection) {
    // Direction z with up y is already the standard frame, so the result is the identity without
    // translation.
    const mt::MatrixAf ahead = helpers::Look(mt::Vector3(0, 0, 1), mt::Vector3(0, 1, 0));
    ExpectNear(mt::Vector3(ahead.m11, ahead.m12, ahead.m13), mt::Vector3(1, 0, 0));
    ExpectNear(mt::Vector3(ahead.m21, ahead.m22, ahead.m23), mt::Vector3(0, 1, 0));
    ExpectNear(mt::Vector3(ahead.m31, ahead.m32, ahead.m33), mt::Vector3(0, 0, 1));
    ExpectNear(Column(ahead, 3), mt::Vector3(0, 0, 0));

    // Looking straight up, z stands in for the up vector: X = z × y.
    const mt::MatrixAf up = helpers::Look(mt::Vector3(0, 2, 0), mt::Vector3(0, 1, 0));
    ExpectNear(mt::Vector3(up.m11, up.m12, up.m13), mt::Vector3(-1, 0, 0));
    // The third row keeps the direction as given, with length 2, so callers that need a pure
    // rotation must pass a unit vector.
    ExpectNear(mt::Vector3(up.m31, up.m32, up.m33), mt::Vector3(0, 2, 0)); // not normalised

    ExpectNear(helpers::BindToZ(mt::Vector3(1, 0, 0), mt::Vector3(0, 0, 1)), mt::Vector3(1, 0, 0));
    ExpectNear(helpers::BindToZ(mt::Vector3(1, 0, 0), mt::Vector3(1, 2, 0)), mt::Vector3(0, 2, -1));
}

} // namespace
