#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

/// Moving spheres against faces, edges and spheres, and a moving edge against a fixed one. A contact fills two
/// records, both required: the first describes the moving object (fraction in `dist`, motion in `dir`, a point of
/// it and the normal that pushes it back), the second the struck object (contact point and the opposite normal;
/// its `dist` and `dir` are never written).
///
///     mt::PointInfo ball, wall;
///     if (mt::TracerTriangleSphere(face, sphere, step, &ball, &wall, true)) step *= ball.dist;
///
/// The sphere tracers follow the segment tracers: the motion runs from the start by D, and the first record's
/// `dist` bounds the search.
namespace mt {

/// The sphere s moving by D onto the front of the face, whose stored plane must have a unit normal. On a hit the
/// first record's point is the sphere's leading point at the start, and the second's the contact on the face.
ZURTL_API bool TracerTriangleSphere(const Face& f, const Sphere3D& s, const Vector3& D, PointInfo* pi1, PointInfo* pi2,
                                    bool triangle);
/// The sphere s moving by D onto the interior of the edge (its end points are not targets); a motion parallel to
/// the edge is never reported. The first record's point is the centre plus the radius along D; the second's is the
/// centre at contact. A tie with `dist` counts.
ZURTL_API bool TracerEdgeSphere(const Edge& e, const Sphere3D& s, const Vector3& D, PointInfo* pi1, PointInfo* pi2);
/// The sphere b moving by D onto the sphere a. The first record's point is b's point leading towards the contact at
/// the start, the second's the contact on a.
ZURTL_API bool TracerSphereSphere(const Sphere3D& a, const Sphere3D& b, const Vector3& D, PointInfo* pi1,
                                  PointInfo* pi2);
/// The edge moving from position b to position c (each end point to its counterpart) onto the fixed edge a, with
/// the motion lengthened by five per cent. It reads no bound from the first record; its `dist` is the contact's
/// fraction of the motion, held back a little (by 0.05, or 0.1 when the edge also turns), its `dir` the motion of
/// the touching point, its point that point at the start; the second record's point is the contact.
ZURTL_API bool TracerEdgeEdge(const Edge& a, const Edge& b, const Edge& c, PointInfo* pi1, PointInfo* pi2);

} // namespace mt
