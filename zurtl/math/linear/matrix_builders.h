#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/vector.h>

/// Builders of `mt::Matrix4` transforms for row vectors (p' = p·M, A·B applies A first). Single-axis rotations and
/// `mt::MatrixRotateAxis` take radians; `mt::Angles` and `mt::EulerAngles` hold degrees. The static builders of
/// `mt::MatrixAf` (column vectors) are declared with that type.
///
///     mt::Matrix4 world = mt::MatrixDirectTransform(position, mt::Angles(0, 0, 90));   // turn, then move
namespace mt {

ZURTL_API Matrix4 MatrixTranslation(const Vector3& t);
ZURTL_API Matrix4 MatrixTranslation(float x, float y, float z);
ZURTL_API Matrix4 MatrixScale(const Vector3& s);
ZURTL_API Matrix4 MatrixScale(float x, float y, float z);
/// About the x axis: (0, 1, 0) turns towards (0, 0, 1).
ZURTL_API Matrix4 MatrixRotateX(float a);
/// About the y axis: (0, 0, 1) turns towards (1, 0, 0).
ZURTL_API Matrix4 MatrixRotateY(float a);
/// About the z axis: (1, 0, 0) turns towards (0, 1, 0).
ZURTL_API Matrix4 MatrixRotateZ(float a);
ZURTL_API Matrix4* MatrixRotationX(Matrix4* out, float a);
ZURTL_API Matrix4* MatrixRotationY(Matrix4* out, float a);
ZURTL_API Matrix4* MatrixRotationZ(Matrix4* out, float a);
/// About the axis n, which is used as given (pass a unit vector).
ZURTL_API Matrix4 MatrixRotateAxis(const Vector3& n, float a);
/// The rotation that turns the direction of `from` into that of `to`; opposite directions give a half turn about
/// an axis perpendicular to `from`. Both must be non-zero.
ZURTL_API Matrix4 MatrixRotateRay(const Vector3& from, const Vector3& to);
/// Roll about z, then pitch about x, then yaw about y.
ZURTL_API Matrix4 MatrixRotate(const Angles& angles);
/// The same from degrees given as yaw, pitch, roll.
ZURTL_API Matrix4 MatrixRotateYPR(float yaw, float pitch, float roll);
/// The three rotations in the order that the angles' code names.
ZURTL_API Matrix4 MatrixRotate(const EulerAngles& angles);
/// Rotates by the angles, then moves to `pos`.
ZURTL_API Matrix4 MatrixDirectTransform(const Vector3& pos, const Angles& angles);
/// Scales, rotates, then moves to `pos`.
ZURTL_API Matrix4 MatrixDirectTransform(const Vector3& pos, const Angles& angles, const Vector3& scale);
/// The inverse of `mt::MatrixDirectTransform(pos, angles)`, by the routine table's general inverse.
ZURTL_API Matrix4 MatrixInverseTransform(const Vector3& pos, const Angles& angles);

/// Also exported under this name: `mt::MatrixAf::MatrixRotate(angles)`.
ZURTL_API MatrixAf MatrixRotateAf(const Angles& angles);

} // namespace mt
