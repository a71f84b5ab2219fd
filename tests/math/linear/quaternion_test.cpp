/*
 * Checks that quaternions made from matrices, from yaw, pitch and roll, and by interpolation
 * describe the same rotations as GLM or the matrix builders. Since a rotation has two quaternions
 * of opposite sign, ExpectSameRotation first matches the signs and then compares the components.
 */
#include <tests/math/math_test_support.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

using zurtl_test::ExpectNear;
using zurtl_test::FromGlm;
using zurtl_test::ToGlm;

void ExpectSameRotation(const mt::Quaternion& q, const glm::quat& expected) {
    // q and −q are the same rotation.
    const float sign = q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x, sign * expected.x, 1e-5f);
    EXPECT_NEAR(q.y, sign * expected.y, 1e-5f);
    EXPECT_NEAR(q.z, sign * expected.z, 1e-5f);
    EXPECT_NEAR(q.w, sign * expected.w, 1e-5f);
}

TEST(Quaternions, ComeFromMatricesLikeGlm) {
    const struct {
        const char* name;
        mt::Matrix4 m;
    } cases[] = {
        {"small turn", mt::MatrixRotate(mt::Angles(10, 20, 30))},
        {"large turn", mt::MatrixRotate(mt::Angles(170, -80, 100))},
        {"half turn about x", mt::MatrixRotateX(mt::kPi)},
        {"half turn about y", mt::MatrixRotateY(mt::kPi)},
        {"half turn about z", mt::MatrixRotateZ(mt::kPi)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameRotation(c.m.MakeQuaternion(), glm::quat_cast(ToGlm(c.m)));
    }
    // An exact half turn about x. The three rotation diagonals add up to -1, so w is 0 and the
    // vector part cannot be found by dividing by w.
    const mt::Quaternion half = mt::MatrixScale(1, -1, -1).MakeQuaternion();
    EXPECT_EQ(half.x, 1);
    EXPECT_EQ(half.y + half.z + half.w, 0);
}

TEST(Quaternions, YawPitchRollMatchesTheMatrix) {
    const float yaw = 0.7f, pitch = -0.4f, roll = 1.9f;
    mt::Quaternion q;
    mt::QuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
    // The quaternion builder takes radians and MatrixRotateYPR takes degrees, hence the divisions.
    const mt::Matrix4 m =
        mt::MatrixRotateYPR(yaw / mt::kDegreesToRadians, pitch / mt::kDegreesToRadians, roll / mt::kDegreesToRadians);
    ExpectNear(FromGlm(glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z))), m, 1e-5f);
}

TEST(Quaternions, SlerpFollowsTheShorterArc) {
    const glm::quat a = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 3)));
    const glm::quat b = -glm::angleAxis(2.1f, glm::normalize(glm::vec3(-1, 0, 2))); // the far side of the sphere
    const mt::Quaternion qa(a.x, a.y, a.z, a.w), qb(b.x, b.y, b.z, b.w);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        mt::Quaternion q;
        mt::QuaternionSlerp(&q, &qa, &qb, t);
        // The dot product of a and b is about -0.57, so the short way runs to -b, and the
        // reference is given that end directly.
        ExpectSameRotation(q, glm::slerp(a, -b, t));
    }
    // Equal ends have no angle between them, and the usual slerp weights would be 0 / 0. The
    // result must stay at qa even for t outside 0 to 1.
    for (float t : {-1.0f, 0.3f, 2.0f}) {
        mt::Quaternion q;
        mt::QuaternionSlerp(&q, &qa, &qa, t);
        EXPECT_FLOAT_EQ(q.x, qa.x);
        EXPECT_FLOAT_EQ(q.w, qa.w);
    }
}

} // namespace
