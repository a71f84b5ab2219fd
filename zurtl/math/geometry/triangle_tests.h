#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

/// A triangle p0, p1, p2 against a point, a sphere, a box and another triangle.
///
///     float u, v;
///     if (mt::PointBelongsTriangle(a, b, c, true, hit, &u, &v)) colour = Blend(ca, cb, cc, u, v);
///
/// Where a test takes a `triangle` flag, a clear flag reads the points as the parallelogram p0, p1, p1 + p2 − p0,
/// p2. Barycentric coordinates (u, v) describe the point p0 + u·(p1 − p0) + v·(p2 − p0). A triangle of zero area
/// meets nothing.
namespace mt {

/// The point lies within 0.001 of the plane and inside the figure, with 0.001 of slack on u, v (and u + v); u and v
/// are written to the outputs that are not null on success.
ZURTL_API bool PointBelongsTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, bool triangle,
                                    const Vector3& point, float* u, float* v);
/// The sphere reaches the plane (touching counts) and its centre projects into the figure; the projection is
/// written to `out` when it is given. A sphere that reaches the figure only across an edge is not reported.
ZURTL_API bool IntersectSphereTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Sphere3D& s,
                                       Vector3* out, bool triangle);
/// The sphere meets the figure: inside, across an edge (strictly) or at a corner (touching counts).
ZURTL_API bool IntersectSphereTriangle_(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Sphere3D& s,
                                        bool triangle);
/// The box meets the face's stored bounds and reaches both sides of its stored plane; with `full` set, also no
/// separation along the nine edge axes, which treat the face as the triangle p0, p1, p2.
ZURTL_API bool IntersectBoxFace(const Box3D& box, const Face& f, bool full);
/// Triangle against triangle by separating axes, from the vertices alone; touching triangles intersect. The two
/// flags are accepted for callers that pass them and change nothing.
ZURTL_API bool IntersectFaceFace(const Face& a, const Face& b, bool, bool);

} // namespace mt
