#include <zurtl/math/geometry/segment_tests.h>

#include <zurtl/math/geometry/internal/planar_triangle.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/linear/vector_functions.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace mt {
namespace {

// The cube's faces as the axis-aligned separations of the cube test see them.
constexpr float kWidenedFace = 1.001f;

// The fraction t of the foot of q on the segment from p by d; false when t lies outside [0, 1]. A segment of length
// 0 has its foot at the start.
bool ClosestPointOnSegment(const Vector3& p, const Vector3& d, const Vector3& q, Vector3* foot, float* fraction) {
    const float lengthSq = d.LengthSq();
    const float t = lengthSq == 0 ? 0.0f : Dot(q - p, d) / lengthSq;
    if (fraction) *fraction = t;
    if (t < 0 || t > 1) return false;
    if (foot) *foot = p + d * t;
    return true;
}

// Strict containment of either interval in the other: touching at one end is apart, and so are two identical
// intervals.
bool IntervalsOverlap(float x0, float x1, float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    if ((lo < x0 && x0 < hi) || (lo < x1 && x1 < hi)) return true;
    if (x1 < x0) std::swap(x0, x1);
    return (x0 < lo && lo < x1) || (x0 < hi && hi < x1);
}

// The same, but two identical intervals overlap: a segment that runs exactly from face to widened face crosses.
bool IntervalsOverlapOrMatch(float x0, float x1, float lo, float hi) {
    if (IntervalsOverlap(x0, x1, lo, hi)) return true;
    if (x1 < x0) std::swap(x0, x1);
    if (hi < lo) std::swap(lo, hi);
    return x0 == lo && x1 == hi;
}

float Axis(const Vector3& v, int i) { return internal::Component(v, i); }

// The segment crosses the plane of a flat box (touching counts) inside its rectangle.
bool CrossesRectangle(const Obb& obb, const Vector3& O, const Vector3& D) {
    Vector3 p, q, r;
    obb.GetFlatRectangle(p, q, r);
    const Vector3 e1 = q - p, e2 = r - p, n = Cross(e1, e2);
    const float den = Dot(n, D);
    if (den == 0) return false;
    const Vector3 w = O - p;
    const float t = -Dot(w, n) / den;
    if (!(t >= 0 && t <= 1)) return false;
    return internal::PointInPlanarTriangle(e1, e2, n, w + D * t, false);
}

} // namespace

bool IntersectSphereEdge(const Vector3& a, const Vector3& b, const Sphere3D& s, Vector3* out) {
    Vector3 foot;
    if (!ClosestPointOnSegment(a, b - a, s.center, &foot, nullptr)) return false;
    if (!((foot - s.center).LengthSq() < s.radius * s.radius)) return false;
    if (out) *out = foot;
    return true;
}

bool IntersectBoxRay_(const Box3D& box, const Vector3& O, const Vector3& D) {
    for (const int i : {1, 0, 2}) {
        const float o = Axis(O, i), d = Axis(D, i), lo = Axis(box.min, i), hi = Axis(box.max, i);
        const bool overlaps = d > 0 ? hi >= o && lo <= o + d : lo <= o && hi >= o + d;
        if (!overlaps) return false;
    }
    return D.LengthSq() != 0;
}

bool IntersectBoxRay(const Box3D& box, const Vector3& O, const Vector3& D) {
    if (D.LengthSq() == 0 || !IntersectBoxRay_(box, O, D)) return false;
    // The axes D × x, D × y and D × z, with the box measured by its full extents about twice its centre.
    const Vector3 E = box.max - box.min;
    const Vector3 K = (box.max + box.min) - O * 2;
    const Vector3 A(std::fabs(D.x), std::fabs(D.y), std::fabs(D.z));
    if (std::fabs(K.x * D.y - K.y * D.x) > A.x * E.y + A.y * E.x) return false;
    if (std::fabs(K.y * D.z - K.z * D.y) > A.z * E.y + A.y * E.z) return false;
    if (std::fabs(K.z * D.x - K.x * D.z) > A.x * E.z + A.z * E.x) return false;
    return true;
}

bool IntersectObbRay(const Obb& obb, const Vector3& O, const Vector3& D) {
    if (obb.empty) return false;
    // A flat box has no inverse worth the name.
    if (obb.IsFlat()) return CrossesRectangle(obb, O, D);
    const routines<float>& rout = math_unit<float>::rout;
    Matrix4 inverse;
    rout.mat4_inverse(&inverse, &obb.matrix);
    Vector3 o, d;
    Vec3TransformCoord_(&o, &O, &inverse);
    rout.vec3_mul_mat3(&d, &D, &inverse);
    return IntersectBoxRay(Box3D::FromBounds(Vector3::x1y1z1, -Vector3::x1y1z1), o, d);
}

bool IntersectBoxEdge(const Box3D& box, const Edge& e) {
    if (!IntersectBoxBox(box, e.bounds)) return false;
    const Vector3 &p0 = *e.vertex[0], &p1 = *e.vertex[1];
    if (IntersectBoxPoint(box, p0) || IntersectBoxPoint(box, p1)) return true;
    const Vector3 d = p1 - p0;
    float best = 1;
    bool found = false;
    for (int i = 0; i < 3; ++i) {
        const float di = Axis(d, i), oi = Axis(p0, i);
        // Only an edge with no extent at all along an axis never crosses its faces: a fixed floor on the extent
        // would drop every axis of a short edge against a box a tenth of a millimetre wide.
        if (di == 0) continue;
        const float tMin = (Axis(box.min, i) - oi) / di, tMax = (Axis(box.max, i) - oi) / di;
        const float t = 0 < tMin && tMin < 1 && tMin < tMax ? tMin : tMax;
        if (!(0 < t && t < best)) continue;
        // The crossing lies on the face of axis i by construction; checking that coordinate again would lose
        // crossings to rounding.
        const Vector3 x = p0 + d * t;
        bool inside = true;
        for (int j = 0; j < 3; ++j)
            if (j != i && !(Axis(box.min, j) <= Axis(x, j) && Axis(x, j) <= Axis(box.max, j))) inside = false;
        if (inside) best = t, found = true;
    }
    return found;
}

bool IntersectEdgeEdge(const Vector3& a0, const Vector3& a1, const Vector3& b0, const Vector3& b1) {
    const Vector3 da = a1 - a0, db = b1 - b0;
    const Vector3 n = Cross(da, db);
    if (n.LengthSq() == 0) return false;
    // Coplanar exactly, measured with the unnormalised normal, which keeps exact inputs exact and stays defined when
    // b0 lies on a.
    const Vector3 w = b0 - a0;
    if (Dot(w, n) != 0) return false;
    const int k = internal::DominantAxis(n);
    const int i = k == 0 ? 1 : 0, j = k == 2 ? 1 : 2;
    float Dt = Axis(da, i) * Axis(db, j) - Axis(da, j) * Axis(db, i);
    float S = Axis(w, i) * Axis(db, j) - Axis(w, j) * Axis(db, i);
    float T = Axis(w, i) * Axis(da, j) - Axis(w, j) * Axis(da, i);
    if (Dt <= 0) Dt = -Dt, S = -S, T = -T; // the mirror image of the same test
    if (!(0 <= S && S <= Dt && 0 <= T && T <= Dt)) return false;
    return (0 < S && S < Dt) || (0 < T && T < Dt);
}

bool IntersectIdentityBoxWithEdge(const Vector3& a, const Vector3& b) {
    for (int i = 0; i < 3; ++i)
        if (!IntervalsOverlapOrMatch(Axis(a, i), Axis(b, i), -kWidenedFace, kWidenedFace)) return false;
    const Vector3 d = b - a;
    for (const Vector3& e : {Vector3::x1y0z0, Vector3::x0y1z0, Vector3::x0y0z1}) {
        const Vector3 c = Cross(d, e).Normalized();
        if (c == Vector3::x0y0z0) continue;
        const float r = std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z);
        if (!IntervalsOverlap(Dot(c, a), Dot(c, b), -r, r)) return false;
    }
    return true;
}

} // namespace mt
