#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/matrix.h>

/// Projection matrices for row vectors: a point p becomes p·M, then x, y and z are divided by w. Perspective forms
/// map z = zn to depth 0 and z = zf to depth 1; LH looks along +z, RH along −z. The by-value forms take degrees,
/// the pointer forms radians. Arguments are not checked: zn = zf, a zero size or aspect, or a field of view of 0°
/// or 180° give infinities or NaNs.
///
///     mt::Matrix4 proj = mt::MatrixPerspectiveFOV(90, 4.0f / 3, 1, 1000);
namespace mt {

/// The off-centre orthographic projection of the box l..r, b..t, zn..zf onto x, y in −1..1 and z in 0..1.
ZURTL_API Matrix4 MatrixOrtho(float l, float r, float b, float t, float zn, float zf);
/// `fov` gives the horizontal extent (m11); m22 = aspect·m11.
ZURTL_API Matrix4 MatrixPerspectiveFOV(float fov, float aspect, float zn, float zf);
/// Horizontal and vertical fields of view.
ZURTL_API Matrix4 MatrixPerspectiveFOV2(float fovX, float fovY, float zn, float zf);
/// `fovy` gives the vertical extent (m22); m11 = m22 / aspect.
ZURTL_API void MatrixPerspectiveFovLH(Matrix4* out, float fovy, float aspect, float zn, float zf);
ZURTL_API void MatrixPerspectiveFovRH(Matrix4* out, float fovy, float aspect, float zn, float zf);
/// The view volume's width and height at the near plane.
ZURTL_API void MatrixPerspectiveLH(Matrix4* out, float w, float h, float zn, float zf);
ZURTL_API void MatrixPerspectiveRH(Matrix4* out, float w, float h, float zn, float zf);
/// Returns the identity and reads none of its arguments; hosts that call it rely on that.
ZURTL_API Matrix4 MatrixPerspective(float, float, float, float, float, float);

} // namespace mt
