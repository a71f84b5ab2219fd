#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/quaternion.h>

/// The two matrix forms. One set of conventions holds for the whole library:
///
/// - `mt::Matrix4` is row-major and transforms row vectors: p' = p·M. Rows 1 to 3 are the images of the x, y and z
///   axes, row 4 the translation; a product A·B applies A first. Rotating, then translating, is R·T.
/// - `mt::MatrixAf` holds the same affine transform for column vectors, as three stored rows of four: stored row J
///   is column J of the Matrix4 form, so the translation is the fourth element of each row, and p' = M·p. A
///   product A·B applies B first.
/// - Single-axis rotations are left-handed for row vectors: about Z by a, (1, 0, 0) becomes (cos a, sin a, 0).
///
///     mt::Matrix4 m = mt::Matrix4::ms_identity;
///     m.m41 = 5;   // translate by 5 along x
namespace mt {

struct Angles;
struct EulerAngles;
struct Vector3;

struct ZURTL_API Matrix4 {
    float m11, m12, m13, m14;
    float m21, m22, m23, m24;
    float m31, m32, m33, m34;
    float m41, m42, m43, m44;

    Matrix4() = default;
    constexpr Matrix4(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24, float a31,
                      float a32, float a33, float a34, float a41, float a42, float a43, float a44)
        : m11(a11), m12(a12), m13(a13), m14(a14), m21(a21), m22(a22), m23(a23), m24(a24), m31(a31), m32(a32), m33(a33),
          m34(a34), m41(a41), m42(a42), m43(a43), m44(a44) {}

    /// The rotation held in the upper 3x3, as a quaternion.
    [[nodiscard]] Quaternion MakeQuaternion() const;

    static const Matrix4 ms_identity;
};

struct ZURTL_API MatrixAf {
    /// Stored rows (m11, m21, m31, m41), (m12, m22, m32, m42), (m13, m23, m33, m43), named after the Matrix4 form.
    float m11, m21, m31, m41;
    float m12, m22, m32, m42;
    float m13, m23, m33, m43;

    MatrixAf() = default;
    constexpr MatrixAf(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8,
                       float e9, float e10, float e11)
        : m11(e0), m21(e1), m31(e2), m41(e3), m12(e4), m22(e5), m32(e6), m42(e7), m13(e8), m23(e9), m33(e10), m43(e11) {
    }

    /// The rotation of the angles, without translation.
    static MatrixAf MatrixRotate(const Angles& angles);
    static MatrixAf MatrixRotate(const EulerAngles& angles);
    /// Rotates, then moves to `pos`.
    static MatrixAf MatrixDirectTransform(const Vector3& pos, const Angles& angles);
    /// Scales, rotates, then moves to `pos`.
    static MatrixAf MatrixDirectTransform(const Vector3& pos, const Angles& angles, const Vector3& scale);

    static const MatrixAf ms_identity;
};

} // namespace mt
