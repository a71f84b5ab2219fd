/*
 * Holds the math value types to literal expectations: their field layouts at compile time, then
 * normalising, the cross product, box growth and the two matrix forms at run time. The tests share
 * no state, so their order does not matter. Results are compared exactly where floats can hold
 * them and within a tolerance where rounding enters.
 */
#include <zurtl/math/math_types.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Hosts and chunk readers address the fields directly, so the layouts are part of the interface.
TEST(MathValueTypes, LayOutTheirFieldsAsListed) {
    static_assert(sizeof(mt::Vector3) == 12 && offsetof(mt::Vector3, z) == 8);
    static_assert(sizeof(mt::Angles) == 12 && offsetof(mt::Angles, yaw) == 8);
    static_assert(sizeof(mt::EulerAngles) == 16);
    static_assert(sizeof(mt::Matrix4) == 64 && offsetof(mt::Matrix4, m41) == 48);
    // Here m41 directly follows m11, m21 and m31, and m12 starts the next group of four: twelve
    // floats, without the fourth column of Matrix4.
    static_assert(sizeof(mt::MatrixAf) == 48 && offsetof(mt::MatrixAf, m41) == 12 && offsetof(mt::MatrixAf, m12) == 16);
    static_assert(sizeof(mt::Box3D) == 24 && offsetof(mt::Box3D, min) == 12);
    static_assert(sizeof(mt::MTBasicRect<float>) == 16);

    const float raw[3] = {1, 2, 3};
    mt::Angles angles;
    std::memcpy(&angles, raw, sizeof raw);
    EXPECT_EQ(angles.roll, 1);
    EXPECT_EQ(angles.yaw, 3);
}

TEST(MathValueTypes, NormalisesAtEveryScale) {
    EXPECT_EQ(mt::Vector3(0, 0, 0).Normalized(), mt::Vector3(0, 0, 0));
    // The squares of the far scales overflow, underflow to 0 or to a denormal, and must not decide the direction.
    for (const float scale : {1.0f, 1e-20f, 1e-30f, 1e-44f, 2e19f, 1e30f, 8e37f}) {
        SCOPED_TRACE(scale);
        // A 3-4-5 triangle, so the answer is (0.6, 0, 0.8) at each scale. At 8e37 the components
        // still fit a float, but the length, 4e38, does not.
        const mt::Vector3 unit = mt::Vector3(3 * scale, 0, 4 * scale).Normalized();
        EXPECT_NEAR(unit.x, 0.6f, scale < 1e-40f ? 0.1f : 1e-6f); // 3e-44 and 4e-44 are denormals of few digits
        EXPECT_NEAR(unit.z, 0.8f, scale < 1e-40f ? 0.1f : 1e-6f);
        EXPECT_EQ(unit.y, 0);
    }
    mt::Vector3 v(0, -1e-25f, 0);
    v.Normalize();
    EXPECT_EQ(v, mt::Vector3(0, -1, 0));
}

TEST(MathValueTypes, CrossProductIsRightHandedFormula) {
    EXPECT_EQ(mt::Cross(mt::Vector3::x1y0z0, mt::Vector3::x0y1z0), mt::Vector3::x0y0z1);
    // 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    EXPECT_EQ(mt::Cross(mt::Vector3(1, 2, 3), mt::Vector3(4, 5, 6)), mt::Vector3(-3, 6, -3));
}

TEST(MathValueTypes, BoxesGrowFromTheImpossibleBox) {
    mt::Box3D box = mt::Box3D::g_impossible;
    EXPECT_TRUE(box.IsEmpty());
    // The first point has to become both corners; a box that started at the origin would keep min
    // at (0, 0, 0).
    box.Include({1, 2, 3});
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_EQ(box.max, mt::Vector3(1, 2, 3));
    EXPECT_EQ(box.min, mt::Vector3(1, 2, 3));
    box.Include({-1, 5, 3});
    EXPECT_EQ(box.max, mt::Vector3(1, 5, 3));
    EXPECT_EQ(box.min, mt::Vector3(-1, 2, 3));

    // The corners are given mixed, and the constructor sorts them axis by axis: max takes 1, 2, 3.
    const mt::Box3D a({1, -2, 3}, {-1, 2, -3});
    const mt::Box3D b({-1, 2, -3}, {1, -2, 3});
    EXPECT_EQ(a.max, b.max);
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, mt::Vector3(1, 2, 3));
}

TEST(MathValueTypes, RowAndColumnFormsDescribeOneTransform) {
    const float a = static_cast<float>(M_PI / 2);
    // Rotation about Z for row vectors: (1, 0, 0) becomes (cos a, sin a, 0).
    const mt::Matrix4 rz{std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const mt::Vector3 p(1, 0, 0);
    const mt::Vector3 row(p.x * rz.m11 + p.y * rz.m21 + p.z * rz.m31 + rz.m41,
                          p.x * rz.m12 + p.y * rz.m22 + p.z * rz.m32 + rz.m42,
                          p.x * rz.m13 + p.y * rz.m23 + p.z * rz.m33 + rz.m43);
    mt::MatrixAf af;
    af.m11 = rz.m11, af.m21 = rz.m21, af.m31 = rz.m31, af.m41 = rz.m41;
    af.m12 = rz.m12, af.m22 = rz.m22, af.m32 = rz.m32, af.m42 = rz.m42;
    af.m13 = rz.m13, af.m23 = rz.m23, af.m33 = rz.m33, af.m43 = rz.m43;
    // Read through memory order, each four floats yield one coordinate, with the translation last.
    const float* e = &af.m11;
    const mt::Vector3 column(e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3], e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7],
                             e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11]);
    // The float nearest to pi/2 has a cosine of about -4e-8, not 0, hence the tolerance.
    EXPECT_NEAR(row.x, 0, 1e-6);
    EXPECT_NEAR(row.y, 1, 1e-6);
    EXPECT_NEAR(column.x, row.x, 1e-6);
    EXPECT_NEAR(column.y, row.y, 1e-6);
}

} // namespace
