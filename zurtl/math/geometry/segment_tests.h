#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/obb.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

/// Whether a straight segment meets a sphere, a box, an oriented box, another segment or the cube [−1, 1]³.
///
///     if (mt::IntersectBoxRay(room, eye, target - eye)) Shade(room);
///
/// A segment comes either as two end points or as an origin O and the whole displacement D (it runs from O to O + D).
/// The tests are exact unless the name ends in an underscore, which marks a conservative bounding test that may
/// report segments passing near a box. Touching counts except where a test says otherwise. A segment of length 0
/// never meets a box in the O, D forms.
namespace mt {

/// The foot of the sphere's centre on the segment a–b lies strictly inside the sphere; the foot is written to `out`
/// when it is given. A sphere that holds an end point while the foot falls beyond the segment is not reported.
ZURTL_API bool IntersectSphereEdge(const Vector3& a, const Vector3& b, const Sphere3D& s, Vector3* out);

/// Conservative: on every axis the segment's extent overlaps the box's.
ZURTL_API bool IntersectBoxRay_(const Box3D& box, const Vector3& O, const Vector3& D);
ZURTL_API bool IntersectBoxRay(const Box3D& box, const Vector3& O, const Vector3& D);
/// A flat box (see `mt::Obb::IsFlat`) is met where the segment crosses the
/// rectangle of its other two axes. Any other box with dependent axes reaches the routine table's inverse, which
/// throws `noInverseMatrix` with the "FPU" table.
ZURTL_API bool IntersectObbRay(const Obb& obb, const Vector3& O, const Vector3& D);
/// Exact, and a zero-length edge whose point lies in the box counts; the edge's stored bounds must be right.
ZURTL_API bool IntersectBoxEdge(const Box3D& box, const Edge& e);
/// Two segments that lie exactly in one plane cross. Segments that only share an end point do not cross; an end
/// point inside the other segment does. Parallel segments never cross.
ZURTL_API bool IntersectEdgeEdge(const Vector3& a0, const Vector3& a1, const Vector3& b0, const Vector3& b1);
/// The segment a–b meets the cube [−1, 1]³, whose faces are widened by 0.001 for the axis-aligned separations.
ZURTL_API bool IntersectIdentityBoxWithEdge(const Vector3& a, const Vector3& b);

} // namespace mt
