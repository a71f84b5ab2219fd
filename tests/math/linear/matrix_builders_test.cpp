/*
 * Holds the matrix builders, inversion and row editing against GLM, and different forms of one
 * transform against each other. The library multiplies row vectors and GLM column vectors, so a
 * GLM product lists the same turns from right to left. Where the effect on a point says more than
 * sixteen elements, Apply sends the point through the matrix first.
 */
#include <tests/math/math_test_support.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/linear/vector_functions.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using zurtl_test::ExpectNear;
using zurtl_test::FromGlm;
using zurtl_test::ToGlm;

constexpr float kRadians = mt::kDegreesToRadians;
const glm::vec3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Takes degrees and converts them, because glm::rotate expects radians; axis indexes kAxes and
// must be 0, 1 or 2.
glm::mat4 GlmRotation(int axis, float degrees) { return glm::rotate(glm::mat4(1), degrees * kRadians, kAxes[axis]); }

mt::Vector3 Apply(const mt::Matrix4& m, const mt::Vector3& p) {
    mt::Vector3 out;
    mt::Vec3TransformCoord_(&out, &p, &m);
    return out;
}

TEST(MatrixBuilders, RotateLikeGlm) {
    for (float a : {0.3f, -1.2f, 2.5f}) {
        SCOPED_TRACE(a);
        ExpectNear(mt::MatrixRotateX(a), FromGlm(glm::rotate(glm::mat4(1), a, kAxes[0])), 1e-6f);
        ExpectNear(mt::MatrixRotateY(a), FromGlm(glm::rotate(glm::mat4(1), a, kAxes[1])), 1e-6f);
        ExpectNear(mt::MatrixRotateZ(a), FromGlm(glm::rotate(glm::mat4(1), a, kAxes[2])), 1e-6f);
        const glm::vec3 axis = glm::normalize(glm::vec3(1, -2, 0.5f));
        ExpectNear(mt::MatrixRotateAxis({axis.x, axis.y, axis.z}, a), FromGlm(glm::rotate(glm::mat4(1), a, axis)),
                   1e-6f);
        mt::Matrix4 m;
        // The pointer form returns a pointer that can be dereferenced at once, and it has to give
        // the same matrix as the value form.
        ExpectNear(*mt::MatrixRotationZ(&m, a), mt::MatrixRotateZ(a), 0);
    }
    // Pins the sense of rotation without GLM: a quarter turn about z takes +x to +y.
    ExpectNear(Apply(mt::MatrixRotateZ(kRadians * 90), {1, 0, 0}), {0, 1, 0}, 1e-7f);
    ExpectNear(mt::MatrixTranslation(1, 2, 3), FromGlm(glm::translate(glm::mat4(1), {1, 2, 3})), 0);
    ExpectNear(mt::MatrixScale(mt::Vector3(2, 3, 4)), FromGlm(glm::scale(glm::mat4(1), {2, 3, 4})), 0);
}

TEST(MatrixBuilders, AnglesTurnRollPitchThenYaw) {
    const mt::Angles angles(30, -50, 120);
    // Row vectors apply roll first; GLM's column vectors write the product the other way round.
    const glm::mat4 expected = GlmRotation(1, angles.yaw) * GlmRotation(0, angles.pitch) * GlmRotation(2, angles.roll);
    ExpectNear(mt::MatrixRotate(angles), FromGlm(expected), 1e-6f);
    ExpectNear(mt::MatrixRotateYPR(120, -50, 30), FromGlm(expected), 1e-6f);
    ExpectNear(mt::MatrixRotate(mt::EulerAngles(30, -50, 120, mt::EulerAngles::kRollPitchYaw)), FromGlm(expected),
               1e-6f);
}

// Every order code: static axes rotate about the first axis first; rotating axes are the static order with the
// first and last angles exchanged; a repeated order turns about its first axis again last.
TEST(MatrixBuilders, EulerAnglesFollowAll24Orders) {
    // kNext[n] is the axis after n in the cycle x, y, z. The fourth entry is needed because i +
    // parity and i + 1 - parity can reach 3.
    constexpr int kNext[4] = {1, 2, 0, 1};
    const float x = 25, y = -70, z = 140;
    for (std::uint32_t first = 0; first < 3; ++first)
        for (std::uint32_t parity = 0; parity < 2; ++parity)
            for (std::uint32_t repeated = 0; repeated < 2; ++repeated)
                for (std::uint32_t rotating = 0; rotating < 2; ++rotating) {
                    // The codes run from 0 to 23. With first 2, parity 1, repeated 0 and rotating
                    // 1 the code is 16 + 4 + 1 = 21: i is 2, j is kNext[3] = 1 and k is kNext[2] =
                    // 0, so the turns are z by 140, y by -70, then x by 25.
                    const std::uint32_t code = first << 3 | parity << 2 | repeated << 1 | rotating;
                    SCOPED_TRACE(code);
                    const int i = static_cast<int>(first);
                    const int j = kNext[i + parity];
                    const int k = repeated ? i : kNext[i + 1 - parity];
                    const float a = rotating ? z : x, c = rotating ? x : z;
                    const glm::mat4 expected = GlmRotation(k, c) * GlmRotation(j, y) * GlmRotation(i, a);
                    const mt::EulerAngles angles(x, y, z, code);
                    ExpectNear(mt::MatrixRotate(angles), FromGlm(expected), 2e-6f);
                    ExpectNear(mt::ToMatrix4(mt::MatrixAf::MatrixRotate(angles)), FromGlm(expected), 2e-6f);
                }
}

TEST(MatrixBuilders, DirectTransformsScaleTurnThenMove) {
    const mt::Vector3 pos(1, 2, 3), scale(2, 3, 4);
    const mt::Angles angles(10, 20, 30);
    // (1, 0, 0) is scaled to (2, 0, 0) and then moved by (1, 2, 3), so the position itself is not
    // scaled.
    ExpectNear(Apply(mt::MatrixDirectTransform(pos, mt::Angles::r0p0y0, scale), {1, 0, 0}), {3, 2, 3}, 0);

    const mt::Matrix4 turned = mt::MatrixDirectTransform(pos, angles);
    const mt::Matrix4 full = mt::MatrixDirectTransform(pos, angles, scale);
    const mt::Vector3 p(0.5f, -1, 2);
    ExpectNear(Apply(turned, p), Apply(mt::MatrixRotate(angles), p) + pos, 1e-5f);
    ExpectNear(Apply(full, p), Apply(turned, {p.x * 2, p.y * 3, p.z * 4}), 1e-5f);

    // The column-vector builders describe the same transforms.
    ExpectNear(mt::ToMatrix4(mt::MatrixAf::MatrixDirectTransform(pos, angles)), turned, 1e-6f);
    ExpectNear(mt::ToMatrix4(mt::MatrixAf::MatrixDirectTransform(pos, angles, scale)), full, 1e-5f);
    ExpectNear(mt::ToMatrix4(mt::MatrixAf::MatrixRotate(angles)), mt::MatrixRotate(angles), 0);
    ExpectNear(mt::ToMatrix4(mt::MatrixRotateAf(angles)), mt::MatrixRotate(angles), 0);

    mt::Matrix4 product;
    const mt::Matrix4 inverse = mt::MatrixInverseTransform(pos, angles);
    ExpectNear(*mt::MatrixMultiply_(&product, &turned, &inverse), mt::Matrix4::ms_identity, 1e-6f);
}

TEST(MatrixBuilders, RotateRayTurnsOneDirectionIntoAnother) {
    // The inputs are not unit vectors, so their lengths must not reach the result. The last pair
    // is exactly opposite, where a cross product is zero and gives no axis to turn about.
    const struct {
        mt::Vector3 from, to;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 0, 5}, {0, 0.1f, -1}}, {{2, 2, 0}, {-1, -1, 0}}};
    for (const auto& c : cases) {
        const mt::Matrix4 m = mt::MatrixRotateRay(c.from, c.to);
        ExpectNear(Apply(m, c.from.Normalized()), c.to.Normalized(), 1e-5f);
        // Taking one direction to another does not make a matrix a rotation; the images of x and y
        // must also stay perpendicular.
        EXPECT_NEAR(Dot(Apply(m, {1, 0, 0}), Apply(m, {0, 1, 0})), 0, 1e-5f);
    }
    ExpectNear(mt::MatrixRotateRay({0, 3, 0}, {0, 1, 0}), mt::Matrix4::ms_identity, 1e-6f);
    // Opposite directions: a half turn about y, the axis on which (1, 0, 0) is smallest first.
    ExpectNear(mt::MatrixRotateRay({1, 0, 0}, {-1, 0, 0}), mt::MatrixScale(-1, 1, -1), 1e-6f);
    // A zero direction leaves only the projection onto x.
    ExpectNear(mt::MatrixRotateRay({0, 0, 0}, {0, 1, 0}), mt::MatrixScale(1, 0, 0), 0);
}

TEST(MatrixFunctions, InvertLikeGlm) {
    std::mt19937 random(3);
    for (int i = 0; i < 10; ++i) {
        mt::Matrix4 m = zurtl_test::RandomMatrix(random), inverse;
        ASSERT_TRUE(mt::MatrixInverse(&inverse, nullptr, &m));
        ExpectNear(inverse, FromGlm(glm::inverse(ToGlm(m))), 1e-5f);
        // Makes the last column (0, 0, 0, 1), so that m is affine before it goes to
        // MatrixInverse_.
        m.m14 = m.m24 = m.m34 = 0, m.m44 = 1;
        mt::MatrixInverse_(&inverse, nullptr, &m);
        ExpectNear(inverse, FromGlm(glm::inverse(ToGlm(m))), 1e-5f);
    }
    const struct {
        float pivot;
        bool inverts;
    } cases[] = {{0.000009f, false}, {0.00001f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pivot);
        // The other diagonal entries are 1, so the determinant equals the pivot: 0.000009 must be
        // refused and 0.00001 must still invert.
        const mt::Matrix4 m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, c.pivot, 0, 0, 0, 0, 1);
        mt::Matrix4 out;
        EXPECT_EQ(mt::MatrixInverse(&out, nullptr, &m), c.inverts);
        // A refused matrix returns false and also overwrites the output with infinities, checked
        // here at the first and last elements.
        EXPECT_EQ(out.m11, c.inverts ? 1 : INFINITY);
        EXPECT_EQ(out.m44, c.inverts ? 1 : INFINITY);
    }
}

TEST(MatrixFunctions, ReflectAndEditRows) {
    const mt::Plane3D plane(0.6f, 0, 0.8f, -2);
    mt::Matrix4 m;
    mt::MatrixReflect(&m, &plane);
    const mt::Vector3 p(1, 5, -1);
    // The normal has unit length (0.36 + 0.64 = 1), which the mirror formula below depends on.
    const mt::Vector3 n(plane.a, plane.b, plane.c);
    ExpectNear(Apply(m, p), p - n * (2 * plane.Distance(p)), 1e-6f);

    mt::Matrix4 a = mt::Matrix4::ms_identity, b = mt::MatrixTranslation(7, 8, 9);
    mt::SetRight(a, {1, 2, 3});
    mt::SetUp(a, {4, 5, 6});
    mt::SetDir(a, {7, 8, 9});
    mt::SetPos(a, {10, 11, 12});
    mt::MatrixExchangePos(a, b);
    // The exchange gave a the 7, 8, 9 of b, and the row setters have left the fourth column at 0,
    // 0, 0, 1.
    ExpectNear(a, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 7, 8, 9, 1}, 0);
    ExpectNear(mt::MatrixOrientation(b), mt::Matrix4::ms_identity, 0);
    const mt::MatrixAf af = mt::MatrixOrientation(mt::ToMatrixAf(a));
    EXPECT_EQ(af.m41 + af.m42 + af.m43, 0);
    // m32 is row three, column two, as in Matrix4: the 8 that SetDir wrote.
    EXPECT_EQ(af.m32, 8);
}

} // namespace
