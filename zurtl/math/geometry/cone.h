#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

/// A solid finite cone: its tip at `apex`, its base disc centred at apex + axis and perpendicular to it, of the given
/// radius; the length of the axis is the height.
///
///     mt::Cone beam{lamp, direction * range, range * spread};
///     mt::PointInfo hit;
///     if (beam.RayTrace(eye, target - eye, hit)) Glow(hit.point);
///
///     mt::MTIntersectorBoxCone lit(lamp, direction * range, range * spread);   // once per cone
///     for (const Box3D& b : boxes) if (lit.InBoxCone_(b)) Light(b);
namespace mt {

class ZURTL_API Cone {
public:
    /// The first point of the segment from O by D on the side or the base: for the side the first crossing in the
    /// height of the cone (a segment that starts inside reports where it leaves through the side), for the base only
    /// a segment crossing it against the axis. A hit nearer than `pi.dist` (the side strictly, the base also on a
    /// tie) writes `point`, `normal` (out of the cone) and `dist` and leaves the other fields alone.
    bool RayTrace(const Vector3& O, const Vector3& D, PointInfo& pi) const;

    Vector3 apex;
    Vector3 axis;
    float radius;
};

/// A cone prepared for many conservative box tests: the five planes of the square pyramid around it (normals out,
/// the base first) and the bounds of its base disc and apex.
class ZURTL_API MTIntersectorBoxCone {
public:
    MTIntersectorBoxCone(const Vector3& apex, const Vector3& axis, float radius);

    /// Conservative: the box overlaps the bounds and lies no more than 0.01 beyond any of the planes, so boxes near
    /// the pyramid's corners are reported although they miss the cone.
    [[nodiscard]] bool InBoxCone_(const Box3D& box) const;

    Plane3D planes[5];
    Box3D bounds;
};

/// The same test with the planes and bounds built on the spot.
ZURTL_API bool IntersectBoxCone_(const Vector3& apex, const Vector3& axis, float radius, const Box3D& box);

} // namespace mt
