#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

#include <algorithm>

/// Where a moving point first meets a box, a face or a sphere, and the vertical drop tests.
///
///     mt::PointInfo hit;   // accepts any hit up to dist 1.001
///     for (const mt::Face& f : walls) mt::TracerTriangleRay(f, from, step, &hit, true);
///     if (hit.dist <= 1) from += step * hit.dist;   // the nearest wall stops the step
///
/// The point moves from O to O + D (D is the whole displacement). A hit at fraction t is accepted only when t is not
/// beyond the record's `dist` (each tracer says whether a tie counts); it writes `point`, `dir` (= D), `normal` and
/// `dist` (= t), nothing else. A miss leaves the record untouched, and a segment of length 0 never hits. Where the
/// record may be null, the tracer answers only whether there is a hit within the bound it states. The oriented-box
/// tracers are members of `mt::Obb` and `mt::ObbInv`.
namespace mt {

/// The box's surface from outside: a segment that starts in the box or on its surface does not hit. The faces are
/// widened by 0.001 of the box's largest half extent (0.001 on the unit cube), and a tie with `dist` counts. Without a
/// record, hits up to 1 (exclusive) count.
ZURTL_API bool TracerBoxRay(const Box3D& box, const Vector3& O, const Vector3& D, PointInfo* pi);
/// The front side of a face, where D runs against the stored plane's normal, which is stored as the hit's normal as
/// it is. `planeKind` chooses the projection. t = 0 and t = `dist` count; without a record, hits up to 1.1 count.
ZURTL_API bool TracerTriangleRay(const Face& f, const Vector3& O, const Vector3& D, PointInfo* pi, bool triangle);
/// The front side of three points (normal (p1 − p0) × (p2 − p0) against D); `*t` bounds the fraction (a tie counts)
/// and receives it on a hit.
ZURTL_API bool Tri(const Vector3* p0, const Vector3* p1, const Vector3* p2, const Vector3* O, const Vector3* D,
                   float* t, bool triangle);
/// Both sides of the triangle, with 0.001 of slack on the barycentric coordinates; as `mt::Tri`. When the segment
/// crosses the plane within its bounds, u and v (optional) receive the coordinates of the crossing along p1 − p0 and
/// p2 − p0, also when the crossing then falls outside the triangle. Inline, as these run by the thousand.
inline bool IntersectTri(const Vector3* p0, const Vector3* p1, const Vector3* p2, const Vector3* O, const Vector3* D,
                         float* u, float* v, float* t) {
    constexpr float kMin = -0.001f, kMax = 1.001f;
    const Vector3 e1 = *p1 - *p0, e2 = *p2 - *p0, n = Cross(e1, e2);
    const Vector3 w = *O - *p0;
    // The crossing lies at the fraction num / den. Most segments end before the plane or start behind it, so that
    // is settled first, without a division: num must have den's sign and no larger size. A segment along the plane
    // (den 0) passes only when it lies in it, and its fraction 0 / 0 then fails below, as does anything not a number.
    const float den = Dot(n, *D);
    const float num = -Dot(w, n);
    if (den > 0) {
        if (!(num >= 0 && num <= den)) return false;
    } else if (!(num <= 0 && num >= den)) {
        return false;
    }
    const float inverse = 1 / den;
    // In [0, 1] but for the rounding of the reciprocal.
    const float s = std::min(num * inverse, 1.0f);
    if (!(s <= *t)) return false;
    // The crossing w + s·D = u·e1 + v·e2 gives u and v as triple products with D × w.
    const Vector3 c = Cross(*D, w);
    const float uu = Dot(e2, c) * inverse;
    const float vv = -Dot(e1, c) * inverse;
    if (u) *u = uu;
    if (v) *v = vv;
    if (!(uu >= kMin && uu <= kMax && vv >= kMin && uu + vv <= kMax)) return false;
    *t = s;
    return true;
}
/// The sphere, entered from outside (a tangent segment does not hit); a tie with `dist` counts.
ZURTL_API bool TracerSphereRay(const Sphere3D& s, const Vector3& O, const Vector3& D, PointInfo* pi);

/// The drop tests let p fall straight down along −y (or −z). `dist` is the longest drop accepted and, on a hit, the
/// drop's length; `dir` becomes the unit drop direction.
/// A face seen from above, whose (p1 − p0) × (p2 − p0) points up; without a record, any face below p counts.
ZURTL_API bool TracerFaceRayYMinus(const Vector3& p, const Face& f, bool triangle, PointInfo* pi);
/// The same without slack on the figure's edges, from three points; the record is required.
ZURTL_API bool TracerFaceRayYMinus(const Vector3& p, const Vector3* p0, const Vector3* p1, const Vector3* p2,
                                   bool triangle, PointInfo* pi);
/// Along −z onto a face whose stored plane faces up (c > 0), in either winding; the record is required.
ZURTL_API bool TracerFaceRayZMinus(const Vector3& p, const Face& f, bool triangle, PointInfo* pi);
/// Along −y onto the top of a sphere; `dir` is left alone.
ZURTL_API bool TracerSphereRayYMinus(const Vector3& p, const Sphere3D& s, PointInfo& pi);

/// Drops and sweeps that nothing needs: they never hit and write nothing.
ZURTL_API bool TracerFaceRayXMinus(const Vector3& p, const Face& f, bool triangle, PointInfo* pi);
ZURTL_API bool TracerFaceRayXPlus(const Vector3& p, const Face& f, bool triangle, PointInfo* pi);
ZURTL_API bool TracerFaceRayYPlus(const Vector3& p, const Face& f, bool triangle, PointInfo* pi);
ZURTL_API bool TracerFaceRayZPlus(const Vector3& p, const Face& f, bool triangle, PointInfo* pi);
ZURTL_API bool TracerSphereEdge(const Sphere3D& s, const Edge3D& from, const Edge3D& to, PointInfo* pi);

} // namespace mt
