#pragma once

#include <zurtl/math/linear/matrix_functions.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/matrix.h>

// Products and inverses of affine matrices as the frame tree needs them, read through their Matrix4 form (row
// vectors, a × b applies a first). Products are computed here, not through the routine table: they sit on the path of
// every world-matrix refresh.
namespace mt::frame_detail {

inline MatrixAf Multiply(const MatrixAf& a, const MatrixAf& b) {
    MatrixAf r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32;
    r.m13 = a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32;
    r.m23 = a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33;
    r.m31 = a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31;
    r.m32 = a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32;
    r.m33 = a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33;
    // The translation row meets b's fourth row, (0, 0, 0, 1) in the Matrix4 form, and so keeps b's translation.
    r.m41 = a.m41 * b.m11 + a.m42 * b.m21 + a.m43 * b.m31 + b.m41;
    r.m42 = a.m41 * b.m12 + a.m42 * b.m22 + a.m43 * b.m32 + b.m42;
    r.m43 = a.m41 * b.m13 + a.m42 * b.m23 + a.m43 * b.m33 + b.m43;
    return r;
}

/// The general 4x4 inverse of the selected routine table, its first three columns taken back.
inline MatrixAf Inverse(const MatrixAf& m) {
    Matrix4 full = ToMatrix4(m);
    math_unit<float>::rout.mat4_inverse(&full, &full);
    return ToMatrixAf(full);
}

} // namespace mt::frame_detail
