#pragma once

#include <zurtl/math/math_types.h>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cstring>
#include <random>

namespace zurtl_test {

// A column-vector GLM matrix lies in memory as its transpose does row by row, which is the row-vector Matrix4 of
// the same transform: the two are compared element by element.
inline mt::Matrix4 FromGlm(const glm::mat4& m) {
    mt::Matrix4 r;
    std::memcpy(&r, &m, sizeof r);
    return r;
}

inline glm::mat4 ToGlm(const mt::Matrix4& m) {
    glm::mat4 r;
    std::memcpy(static_cast<void*>(&r), &m, sizeof r);
    return r;
}

inline void ExpectNear(const mt::Matrix4& actual, const mt::Matrix4& expected, float tolerance) {
    const float* a = &actual.m11;
    const float* e = &expected.m11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], e[i], tolerance) << "element m" << i / 4 + 1 << i % 4 + 1;
}

inline void ExpectNear(const mt::Vector3& actual, const mt::Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Matrices with entries in [-2, 2] plus a diagonal that keeps them well conditioned.
inline mt::Matrix4 RandomMatrix(std::mt19937& random) {
    std::uniform_real_distribution<float> entry(-2, 2);
    mt::Matrix4 m;
    float* e = &m.m11;
    for (int i = 0; i < 16; ++i) e[i] = entry(random) + (i % 5 == 0 ? 5.0f : 0.0f);
    return m;
}

} // namespace zurtl_test
