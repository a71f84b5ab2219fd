#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/obb.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

/// Oriented boxes against points, boxes, spheres, planes, faces and each other, as free functions beside the member
/// tests of `mt::Obb`. All are false for an empty box, and touching counts.
///
///     if (mt::IntersectObbOBB(crate, door)) Block();
namespace mt {

ZURTL_API bool IntersectObbPoint(const Obb& obb, const Vector3& p);
ZURTL_API bool IntersectObbBox(const Obb& obb, const Box3D& box);
ZURTL_API bool IntersectObbSphere(const Obb& obb, const Sphere3D& s);
ZURTL_API bool IntersectObbPlane(const Obb& obb, const Plane3D& plane);
/// One-sided: along a's axes only.
ZURTL_API bool IntersectObbOBB_f(const Obb& a, const Obb& b);
/// The one-sided test both ways (conservative: the edge-cross axes are not tested).
ZURTL_API bool IntersectObbOBB(const Obb& a, const Obb& b);
/// The box's axis-aligned bounds overlap the face's stored bounds.
ZURTL_API bool IntersectObbFace_f(const Obb& obb, const Face& f);
/// The bounds test, then `mt::Obb::IntersectWithFace`.
ZURTL_API bool IntersectObbFace(const Obb& obb, const Face& f, bool triangle);

} // namespace mt
