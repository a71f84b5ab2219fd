#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/quaternion.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

/// Products, inverses, reflections, row accessors and quaternions of `mt::Matrix4` (row vectors) and
/// `mt::MatrixAf` (column vectors).
///
///     mt::Matrix4 inverse;
///     if (!mt::MatrixInverse(&inverse, nullptr, &m)) return;   // nearly singular
namespace mt {

/// a·b by the routine table; `out` may be `a`, not `b`.
ZURTL_API Matrix4* MatrixMultiply_(Matrix4* out, const Matrix4* a, const Matrix4* b);
/// The reflection in the plane, whose normal must have unit length.
ZURTL_API Matrix4* MatrixReflect(Matrix4* out, const Plane3D* p);

/// Store v into the first three elements of row 1, 2, 3 or 4; nothing else changes.
ZURTL_API void SetRight(Matrix4& m, const Vector3& v);
ZURTL_API void SetUp(Matrix4& m, const Vector3& v);
ZURTL_API void SetDir(Matrix4& m, const Vector3& v);
ZURTL_API void SetPos(Matrix4& m, const Vector3& v);
/// Swaps the translations of the two matrices.
ZURTL_API void MatrixExchangePos(Matrix4& a, Matrix4& b);

/// The inverse of an affine matrix (column 4 is taken as (0, 0, 0, 1) and not read), without a test for a zero
/// determinant. `det` is not used.
ZURTL_API void MatrixInverse_(Matrix4* out, float* det, const Matrix4* m);
/// The general inverse. False, with every element of `out` +infinity, when some column's largest pivot is below
/// 0.00001. `det` is not used.
ZURTL_API bool MatrixInverse(Matrix4* out, float* det, const Matrix4* m);

/// A copy without the translation.
ZURTL_API Matrix4 MatrixOrientation(const Matrix4& m);
ZURTL_API MatrixAf MatrixOrientation(const MatrixAf& m);

/// The same transform in the other form (the Matrix4 form gets the column (0, 0, 0, 1)).
inline Matrix4 ToMatrix4(const MatrixAf& m) {
    return {m.m11, m.m12, m.m13, 0, m.m21, m.m22, m.m23, 0, m.m31, m.m32, m.m33, 0, m.m41, m.m42, m.m43, 1};
}
inline MatrixAf ToMatrixAf(const Matrix4& m) {
    return {m.m11, m.m21, m.m31, m.m41, m.m12, m.m22, m.m32, m.m42, m.m13, m.m23, m.m33, m.m43};
}

/// The shorter arc from a to b at t; nearly equal quaternions blend linearly, without renormalising.
ZURTL_API Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t);
/// The rotation of `mt::MatrixRotateYPR`, from radians.
ZURTL_API Quaternion* QuaternionRotationYawPitchRoll(Quaternion* out, float yaw, float pitch, float roll);

/// Reports a matrix that the caller found to be bad: appends it, with the caller's stack, to "logs/matrices.log" in
/// the current folder (the folder is not created; a file that does not open is skipped), then shows both in a
/// message box that asks whether to go on reporting. After a No, later reports do nothing until the library is loaded
/// again. One caller at a time.
ZURTL_API void ProcessBadMatrix(const MatrixAf& m);
ZURTL_API void ProcessBadMatrix(const Matrix4& m);

} // namespace mt
