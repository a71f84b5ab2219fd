/*
 * Builds and changes transforms for row vectors element by element, with the translation in m41 to
 * m43; only the 4x4 product goes through the selected routine table. Two inverses trade speed
 * against checks: one relies on an affine matrix and simply divides by its determinant, the other
 * runs pivoted elimination and reports failure. The setters and the translation swap work in
 * place, while the orientation functions change a copy.
 */
#include <zurtl/math/linear/matrix_functions.h>

#include <zurtl/math/linear/internal/kernel_tables.h>
#include <zurtl/math/linear/routines.h>

#include <algorithm>
#include <limits>

namespace mt {

Matrix4* MatrixMultiply_(Matrix4* out, const Matrix4* a, const Matrix4* b) {
    math_unit<float>::rout.mat4_mul(out, a, b);
    return out;
}

Matrix4* MatrixReflect(Matrix4* out, const Plane3D* p) {
    // A point p becomes p − 2(n·p + d)n. For the plane z = 5 (c = 1, d = −5), m33 is −1 and m43 is
    // 10, so z = 3 lands on 7.
    const float a = p->a, b = p->b, c = p->c, d = p->d;
    *out = {1 - 2 * a * a, -2 * a * b, -2 * a * c,    0, -2 * a * b, 1 - 2 * b * b, -2 * b * c, 0,
            -2 * a * c,    -2 * b * c, 1 - 2 * c * c, 0, -2 * a * d, -2 * b * d,    -2 * c * d, 1};
    return out;
}

void SetRight(Matrix4& m, const Vector3& v) { m.m11 = v.x, m.m12 = v.y, m.m13 = v.z; }
void SetUp(Matrix4& m, const Vector3& v) { m.m21 = v.x, m.m22 = v.y, m.m23 = v.z; }
void SetDir(Matrix4& m, const Vector3& v) { m.m31 = v.x, m.m32 = v.y, m.m33 = v.z; }
void SetPos(Matrix4& m, const Vector3& v) { m.m41 = v.x, m.m42 = v.y, m.m43 = v.z; }

void MatrixExchangePos(Matrix4& a, Matrix4& b) {
    std::swap(a.m41, b.m41);
    std::swap(a.m42, b.m42);
    std::swap(a.m43, b.m43);
}

void MatrixInverse_(Matrix4* out, float*, const Matrix4* m) {
    // The copy lets out be m.
    const Matrix4 in = *m;
    // Cofactors of the upper 3x3, transposed: the adjugate.
    const float c11 = in.m22 * in.m33 - in.m23 * in.m32;
    const float c12 = in.m13 * in.m32 - in.m12 * in.m33;
    const float c13 = in.m12 * in.m23 - in.m13 * in.m22;
    const float c21 = in.m23 * in.m31 - in.m21 * in.m33;
    const float c22 = in.m11 * in.m33 - in.m13 * in.m31;
    const float c23 = in.m13 * in.m21 - in.m11 * in.m23;
    const float c31 = in.m21 * in.m32 - in.m22 * in.m31;
    const float c32 = in.m12 * in.m31 - in.m11 * in.m32;
    const float c33 = in.m11 * in.m22 - in.m12 * in.m21;
    // Expands along the first row, reusing three cofactors. A zero determinant leaves infinities
    // or NaNs in the result.
    const float inverseDet = 1.0f / (in.m11 * c11 + in.m12 * c21 + in.m13 * c31);
    Matrix4 r = Matrix4::ms_identity;
    r.m11 = c11 * inverseDet, r.m12 = c12 * inverseDet, r.m13 = c13 * inverseDet;
    r.m21 = c21 * inverseDet, r.m22 = c22 * inverseDet, r.m23 = c23 * inverseDet;
    r.m31 = c31 * inverseDet, r.m32 = c32 * inverseDet, r.m33 = c33 * inverseDet;
    // The new translation is −t·R⁻¹, so the inverted 3x3 must be complete first: scale 2 with
    // translation 4 in x gives m11 = 0.5 and m41 = −2.
    r.m41 = -(in.m41 * r.m11 + in.m42 * r.m21 + in.m43 * r.m31);
    r.m42 = -(in.m41 * r.m12 + in.m42 * r.m22 + in.m43 * r.m32);
    r.m43 = -(in.m41 * r.m13 + in.m42 * r.m23 + in.m43 * r.m33);
    *out = r;
}

bool MatrixInverse(Matrix4* out, float*, const Matrix4* m) {
    constexpr float kSmallestPivot = 0.00001f;
    // The elimination writes to out only on success, so out may be m, but a failure then loses the
    // input to the fill below.
    if (kernels::GaussJordanInverse(*out, *m, kSmallestPivot)) return true;
    std::fill(&out->m11, &out->m11 + 16, std::numeric_limits<float>::infinity());
    return false;
}

Matrix4 MatrixOrientation(const Matrix4& m) {
    Matrix4 r = m;
    r.m41 = r.m42 = r.m43 = 0;
    return r;
}

MatrixAf MatrixOrientation(const MatrixAf& m) {
    MatrixAf r = m;
    // MatrixAf stores these three as the last value of each row, not as a fourth row.
    r.m41 = r.m42 = r.m43 = 0;
    return r;
}

} // namespace mt
