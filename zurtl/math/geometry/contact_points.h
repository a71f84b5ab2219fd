#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/obb.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/vector.h>

/// Whether two shapes touch, and where: the first point lies on the first-named primitive (capsule, triangle or
/// edge), the second on the other shape. Oriented boxes come with their inverse, and the work is done in the box's
/// own space, where it is the cube [−1, 1]³. The points are written only when the answer is true.
///
///     mt::Vector3 onArm, onLeg;
///     if (mt::CalculateIntersection(arm, leg, onArm, onLeg)) PushApart(onArm, onLeg);
namespace mt {

/// The capsules touch (touching counts); pa and pb are the closest points of their segments. A capsule of zero
/// length is a sphere.
ZURTL_API bool CalculateIntersection(const Capsule3D& a, const Capsule3D& b, Vector3& pa, Vector3& pb);
/// A corner of the box lies over the triangle within the box: p2 is the nearest such corner and p1 its projection
/// onto the triangle's plane.
ZURTL_API bool CalculateIntersection(const ObbInv& box, const Triangle3D& t, Vector3& p1, Vector3& p2);
/// The edge meets the box.
ZURTL_API bool CalculateIntersection(const ObbInv& box, const Edge3D& e);
/// The edge meets the box; p1 lies on the edge's line and p2 on the line of the box edge nearest to it.
ZURTL_API bool CalculateIntersection(const ObbInv& box, const Edge3D& e, Vector3& p1, Vector3& p2);
/// The cube [−1, 1]³ against the segment a–b, with the point of the segment nearest to the nearest cube edge's line
/// (`onEdge`) and the point of that line nearest to it (`onBox`).
ZURTL_API bool IntersectIdentityBoxWithEdge(const Vector3& a, const Vector3& b, Vector3& onEdge, Vector3& onBox);

} // namespace mt
