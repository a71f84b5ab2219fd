/*
 * Checks the projection builders in two ways: the pointer forms, which take radians or a view
 * size, against GLM's zero-to-one depth variants, and the forms that take degrees by single
 * elements and mapped depths. Each matrix is built from its arguments alone, so the tests share no
 * state.
 */
#include <tests/math/math_test_support.h>
#include <zurtl/math/linear/projection.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using zurtl_test::ExpectNear;
using zurtl_test::FromGlm;

TEST(Projection, PointerFormsMatchGlm) {
    const float fovy = 1.1f, aspect = 1.6f, zn = 0.5f, zf = 300;
    mt::Matrix4 m;
    mt::MatrixPerspectiveFovLH(&m, fovy, aspect, zn, zf);
    ExpectNear(m, FromGlm(glm::perspectiveLH_ZO(fovy, aspect, zn, zf)), 1e-5f);
    mt::MatrixPerspectiveFovRH(&m, fovy, aspect, zn, zf);
    ExpectNear(m, FromGlm(glm::perspectiveRH_ZO(fovy, aspect, zn, zf)), 1e-5f);
    mt::MatrixPerspectiveLH(&m, 4, 3, zn, zf);
    // A 4 by 3 view is centred on the axis, hence the bounds ±2 and ±1.5.
    ExpectNear(m, FromGlm(glm::frustumLH_ZO(-2.0f, 2.0f, -1.5f, 1.5f, zn, zf)), 1e-5f);
    mt::MatrixPerspectiveRH(&m, 4, 3, zn, zf);
    ExpectNear(m, FromGlm(glm::frustumRH_ZO(-2.0f, 2.0f, -1.5f, 1.5f, zn, zf)), 1e-5f);
    ExpectNear(mt::MatrixOrtho(-3, 5, -1, 2, 1, 10), FromGlm(glm::orthoLH_ZO(-3.0f, 5.0f, -1.0f, 2.0f, 1.0f, 10.0f)),
               1e-6f);
}

TEST(Projection, DegreeFormsMapNearToZeroAndFarToOne) {
    const mt::Matrix4 m = mt::MatrixPerspectiveFOV(90, 1, 1, 100);
    EXPECT_NEAR(m.m11, 1, 1e-6f);
    EXPECT_NEAR(m.m22, 1, 1e-6f);
    // Depth is (z * m33 + m43) / z, since m34 copies z into w. At z = 1 that is (100 - 100) / 99 =
    // 0, and at z = 100 it is (10000 - 100) / 99 / 100 = 1.
    EXPECT_FLOAT_EQ(m.m33, 100.0f / 99);
    EXPECT_FLOAT_EQ(m.m43, -100.0f / 99);
    EXPECT_EQ(m.m34, 1);
    EXPECT_EQ(m.m44, 0);

    const mt::Matrix4 wide = mt::MatrixPerspectiveFOV(60, 2, 1, 100);
    EXPECT_FLOAT_EQ(wide.m22, 2 * wide.m11); // the angle is horizontal, the aspect scales y
    const mt::Matrix4 two = mt::MatrixPerspectiveFOV2(60, 40, 2, 50);
    EXPECT_NEAR(two.m11, 1 / std::tan(30 * mt::kDegreesToRadians), 1e-5f);
    EXPECT_NEAR(two.m22, 1 / std::tan(20 * mt::kDegreesToRadians), 1e-5f);
    for (float z : {2.0f, 50.0f}) EXPECT_NEAR((z * two.m33 + two.m43) / z, z == 2 ? 0 : 1, 1e-6f);

    const mt::Matrix4 ortho = mt::MatrixOrtho(-1, 1, -1, 1, 0, 1);
    ExpectNear(ortho, mt::Matrix4::ms_identity, 0);
    ExpectNear(mt::MatrixPerspective(1, 2, 3, 4, 5, 6), mt::Matrix4::ms_identity, 0);
}

} // namespace
