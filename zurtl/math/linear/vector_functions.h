#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

/// Vector operations in the pointer style: the output comes first and is returned, and it may be the same object as
/// an input. `mt::Vec3TransformCoord` goes through the routine table; the others compute directly.
///
///     mt::Vector3 n;
///     mt::Vec3Normalize(&n, mt::Vec3Cross(&n, &edge1, &edge2));
namespace mt {

ZURTL_API float Vec3Dot(const Vector3* a, const Vector3* b);
ZURTL_API float Vec3LengthSq(const Vector3& v);
ZURTL_API float Vec3Length(const Vector3* v);
ZURTL_API Vector3* Vec3Cross(Vector3* out, const Vector3* a, const Vector3* b);
/// v / |v|; a vector of squared length exactly 0 gives (0, 0, 0).
ZURTL_API Vector3* Vec3Normalize(Vector3* out, const Vector3* v);
ZURTL_API Vector3* Vec3Maximalize(Vector3* out, const Vector3* a, const Vector3* b);
ZURTL_API Vector3* Vec3Minimalize(Vector3* out, const Vector3* a, const Vector3* b);
/// a + (b − a)·t per component.
ZURTL_API Vector3* Vec3Lerp(Vector3* out, const Vector3* a, const Vector3* b, float t);
/// a·x + b·y + c·z + d·w.
ZURTL_API float PlaneDot(const Plane3D* p, const Vector4* v);
/// The four-dimensional cross product: a vector orthogonal to u, v and w.
ZURTL_API Vector4* Vec4Cross(Vector4* out, const Vector4& u, const Vector4& v, const Vector4& w);
/// v·M.
ZURTL_API Vector4* Vec4Transform(Vector4* out, const Vector4* v, const Matrix4* m);
/// (x, y, z, 1)·M divided by its w, computed directly.
ZURTL_API void Vec3TransformCoord_(Vector3* out, const Vector3* v, const Matrix4* m);
/// The same through the routine table, then multiplied by 1 / w.
ZURTL_API Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix4* m);

/// Transforms `count` points, M·(x, y, z, 1) without division; `out` may be `in`. With `boxMax` (and `boxMin`) each
/// result is also included into the box the caller passes, which is not reset first.
ZURTL_API void Vec3Multiply(Vector3* out, const Vector3* in, const MatrixAf* m, unsigned count, Vector3* boxMax,
                            Vector3* boxMin);
/// Transforms `count` points, (x, y, z, 1)·M divided by w; `out` may be `in`. With `boxMin` (and `boxMax`) the box
/// is first reset to ±1,000,000 and then holds the results, so it never grows past those values.
ZURTL_API void Vec3Multiply(Vector3* out, const Vector3* in, const Matrix4* m, unsigned count, Vector3* boxMax,
                            Vector3* boxMin);
/// v·M for `count` vectors through the routine table; with `boxMin` (and `boxMax`) and at least one vector the box
/// becomes the bounds of the results in all four components.
ZURTL_API void Vec4Multiply(Vector4* out, const Vector4* in, const Matrix4* m, unsigned count, Vector4* boxMax,
                            Vector4* boxMin);

} // namespace mt
