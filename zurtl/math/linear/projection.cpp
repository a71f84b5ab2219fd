/*
 * Computes projection matrices from closed formulas, starting from zeros so that only the other
 * elements need setting. The perspective forms pass their scales and depth terms to one helper,
 * where m34 = ±1 copies z or −z into w for the later division. The orthographic form keeps w at 1
 * instead.
 */
#include <zurtl/math/linear/projection.h>

#include <zurtl/math/angles.h>

#include <cmath>

namespace mt {
namespace {

constexpr Matrix4 kZero{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The perspective core: m11, m22, the depth mapping and m34 = ±1.
Matrix4 Perspective(float m11, float m22, float m33, float m43, float m34) {
    Matrix4 m = kZero;
    m.m11 = m11, m.m22 = m22, m.m33 = m33, m.m43 = m43, m.m34 = m34;
    return m;
}

float HalfTangent(float degrees) { return std::tan(degrees * kDegreesToRadians / 2); }

} // namespace

Matrix4 MatrixOrtho(float l, float r, float b, float t, float zn, float zf) {
    Matrix4 m = kZero;
    m.m11 = 2 / (r - l), m.m22 = 2 / (t - b), m.m33 = 1 / (zf - zn);
    // With l = 0 and r = 800, m11 is 0.0025 and m41 is −1, so x = 0 maps to −1 and x = 800 to 1.
    m.m41 = (l + r) / (l - r), m.m42 = (b + t) / (b - t), m.m43 = zn / (zn - zf), m.m44 = 1;
    return m;
}

Matrix4 MatrixPerspectiveFOV(float fov, float aspect, float zn, float zf) {
    const float k = HalfTangent(fov);
    // For zn = 1 and zf = 5 the depth terms are 1.25 and −1.25: z = 1 gives 0, and z = 5 gives 5,
    // which w = 5 divides to 1.
    return Perspective(1 / k, aspect / k, zf / (zf - zn), zn * zf / (zn - zf), 1);
}

Matrix4 MatrixPerspectiveFOV2(float fovX, float fovY, float zn, float zf) {
    return Perspective(1 / HalfTangent(fovX), 1 / HalfTangent(fovY), zf / (zf - zn), zn * zf / (zn - zf), 1);
}

void MatrixPerspectiveFovLH(Matrix4* out, float fovy, float aspect, float zn, float zf) {
    const float m22 = 1 / std::tan(fovy / 2);
    const float m33 = zf / (zf - zn);
    *out = Perspective(m22 / aspect, m22, m33, -zn * m33, 1);
}

void MatrixPerspectiveFovRH(Matrix4* out, float fovy, float aspect, float zn, float zf) {
    const float m22 = 1 / std::tan(fovy / 2);
    // Points in view have negative z, so m34 = −1 makes w positive. With zn = 1 and zf = 5, z = −5
    // gives 6.25 − 1.25 = 5 over w = 5, depth 1.
    const float m33 = -zf / (zf - zn);
    *out = Perspective(m22 / aspect, m22, m33, zn * m33, -1);
}

void MatrixPerspectiveLH(Matrix4* out, float w, float h, float zn, float zf) {
    // A point at x = w/2 on the near plane becomes zn, and dividing by its w of zn gives 1, the
    // edge of the view.
    const float m33 = zf / (zf - zn);
    *out = Perspective(2 * zn / w, 2 * zn / h, m33, -zn * m33, 1);
}

void MatrixPerspectiveRH(Matrix4* out, float w, float h, float zn, float zf) {
    const float m33 = -zf / (zf - zn);
    *out = Perspective(2 * zn / w, 2 * zn / h, m33, zn * m33, -1);
}

Matrix4 MatrixPerspective(float, float, float, float, float, float) { return Matrix4::ms_identity; }

} // namespace mt
