#include <zurtl/math/geometry/swept_tests.h>

#include <zurtl/math/geometry/internal/planar_triangle.h>
#include <zurtl/math/geometry/obb.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/linear/vector_functions.h>

#include <cmath>

namespace mt {
namespace {

// A face accepts crossing points this share of the box's half extent beyond its edges, on each axis by the box's own
// extent along it, as the oriented boxes do in their cube. An absolute margin would turn clear misses into hits on a
// box a centimetre wide, and is lost to rounding on one a kilometre wide; one margin from the longest axis would
// make a plank a kilometre long half a metre thick.
constexpr float kFaceMarginShare = 0.001f;
// The bound of a face trace without a record.
constexpr float kFaceTraceLimit = 1.1f;
// Slack on the face's edges, as a share of its doubled projected area.
constexpr float kFaceEdgeSlack = 0.00001f;
// The drop onto a face accepts points this share beyond its edges.
constexpr float kDropSlack = 1.001f;

float Axis(const Vector3& v, int i) { return internal::Component(v, i); }

// The figure of the 2D coordinates A and B (times Dt) of a point along the two edges, with slack tol.
bool InFigure(float A, float B, float Dt, float tol, bool triangle) {
    if (Dt < 0) Dt = -Dt, A = -A, B = -B; // the mirror image of the same test
    if (A < -tol || B < -tol) return false;
    return triangle ? A + B <= Dt + tol : A <= Dt + tol && B <= Dt + tol;
}

// The front side of p0, p1, p2 against D; without a record 0 < t < 1, with one 0 < t < dist.
bool TraceFrontTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& O, const Vector3& D,
                        PointInfo* pi, bool triangle) {
    if (D.LengthSq() == 0) return false;
    const Vector3 e1 = p1 - p0, e2 = p2 - p0, n = Cross(e1, e2);
    const float den = Dot(n, D);
    if (!(den < 0)) return false;
    const Vector3 w = O - p0;
    const float num = -Dot(w, n);
    const float limit = pi ? den * pi->dist : den;
    if (!(num < 0 && limit < num)) return false;
    const float t = num / den;
    const Vector3 q = w + D * t;
    if (!internal::PointInPlanarTriangle(e1, e2, n, q, triangle)) return false;
    if (pi) {
        pi->dist = t;
        pi->dir = D;
        pi->normal = n.Normalized();
        pi->point = p0 + q;
    }
    return true;
}

// Whether the point where the segment crosses a face's plane on axis lies on the face, widened by margin on each
// other axis. The axis crossed is left out: the point lies on that plane by construction, give or take a rounding
// that grows with the segment's length.
bool OnFace(const Box3D& box, const Vector3& point, int axis, const Vector3& margin) {
    for (int j = 0; j < 3; ++j) {
        if (j == axis) continue;
        const float p = Axis(point, j), m = Axis(margin, j);
        if (!(p >= Axis(box.min, j) - m && p <= Axis(box.max, j) + m)) return false;
    }
    return true;
}

} // namespace

bool TracerBoxRay(const Box3D& box, const Vector3& O, const Vector3& D, PointInfo* pi) {
    if (D.LengthSq() == 0 || IntersectBoxPoint(box, O)) return false;
    const Vector3 margin = (box.max - box.min) * (0.5f * kFaceMarginShare);
    float best = 1;
    int hitAxis = -1;
    float hitSign = 0;
    for (int i = 0; i < 3; ++i) {
        const float di = Axis(D, i);
        // Only a segment with no motion at all along an axis never crosses its faces; a tiny motion on a tiny box
        // still does.
        if (di == 0) continue;
        const float inverse = 1 / di;
        const float t1 = (Axis(box.min, i) - Axis(O, i)) * inverse, t2 = (Axis(box.max, i) - Axis(O, i)) * inverse;
        // The face that the segment enters first; a box of zero thickness has both at once, and then the motion
        // tells which side it is met from.
        const bool minFace = 0 < t1 && t1 < 1 && (t1 < t2 || (t1 == t2 && di > 0));
        const float t = minFace ? t1 : t2;
        if (!(0 < t && t < best) || !OnFace(box, O + D * t, i, margin)) continue;
        best = t;
        hitAxis = i;
        hitSign = minFace ? -1.0f : 1.0f;
    }
    if (hitAxis < 0) return false;
    if (!pi) return true;
    if (best > pi->dist) return false;
    pi->dist = best;
    pi->normal = Vector3(hitAxis == 0 ? hitSign : 0, hitAxis == 1 ? hitSign : 0, hitAxis == 2 ? hitSign : 0);
    pi->point = O + D * best;
    pi->dir = D;
    return true;
}

Obb::FlatTrace Obb::TraceFlat(const Vector3& O, const Vector3& D, PointInfo* pi) const {
    if (empty) return FlatTrace::kMiss;
    Vector3 p, q, r;
    if (!GetFlatRectangle(p, q, r)) return FlatTrace::kNotFlat;
    // Both windings, so that the rectangle is hit from either side.
    if (TraceFrontTriangle(p, q, r, O, D, pi, false) || TraceFrontTriangle(p, r, q, O, D, pi, false))
        return FlatTrace::kHit;
    return FlatTrace::kMiss;
}

bool Obb::TraceInBoxSpace(const Vector3& O, const Vector3& D, const Matrix4& inverse, PointInfo* pi) const {
    const routines<float>& rout = math_unit<float>::rout;
    Vector3 o, d;
    Vec3TransformCoord_(&o, &O, &inverse);
    rout.vec3_mul_mat3(&d, &D, &inverse);
    if (!TracerBoxRay(Box3D::FromBounds(Vector3::x1y1z1, -Vector3::x1y1z1), o, d, pi)) return false;
    if (!pi) return true;
    pi->dir = D;
    const Vector3 local = pi->point;
    Vec3TransformCoord_(&pi->point, &local, &matrix);
    // A face normal is carried by the inverse transposed, which keeps it perpendicular to skewed axes.
    const Vector3 n = pi->normal;
    pi->normal = Vector3(inverse.m11 * n.x + inverse.m12 * n.y + inverse.m13 * n.z,
                         inverse.m21 * n.x + inverse.m22 * n.y + inverse.m23 * n.z,
                         inverse.m31 * n.x + inverse.m32 * n.y + inverse.m33 * n.z)
                     .Normalized();
    return true;
}

bool Obb::TracerRay(const Vector3& O, const Vector3& D, PointInfo* pi) const {
    const FlatTrace flat = TraceFlat(O, D, pi);
    if (flat != FlatTrace::kNotFlat) return flat == FlatTrace::kHit;
    Matrix4 inverse;
    math_unit<float>::rout.mat4_inverse(&inverse, &matrix);
    return TraceInBoxSpace(O, D, inverse, pi);
}

bool Obb::TracerRay(const Vector3& O, const Vector3& D, const Matrix4& inverse, PointInfo* pi) const {
    const FlatTrace flat = TraceFlat(O, D, pi);
    if (flat != FlatTrace::kNotFlat) return flat == FlatTrace::kHit;
    return TraceInBoxSpace(O, D, inverse, pi);
}

bool ObbInv::TracerRay(const Vector3& O, const Vector3& D, PointInfo* pi) const {
    return Obb::TracerRay(O, D, inverse, pi);
}

bool TracerTriangleRay(const Face& f, const Vector3& O, const Vector3& D, PointInfo* pi, bool triangle) {
    if (D.LengthSq() == 0) return false;
    const float limit = pi ? pi->dist : kFaceTraceLimit;
    const Plane3D& pl = f.plane;
    float den, t;
    int i, j;
    switch (f.planeKind) {
        case kPlaneAlongZ:
            den = pl.c * D.z, t = (-pl.d - pl.c * O.z) / den, i = 0, j = 1;
            break;
        case kPlaneAlongX:
            den = pl.a * D.x, t = (-pl.d - pl.a * O.x) / den, i = 1, j = 2;
            break;
        case kPlaneAlongY:
            den = pl.b * D.y, t = (-pl.d - pl.b * O.y) / den, i = 2, j = 0;
            break;
        default:
            den = Dot(pl.GetNormal(), D), t = pl.GetNegated().Distance(O) / den;
            i = f.planeKind == kPlaneGeneralYZ ? 1 : 0;
            j = f.planeKind == kPlaneGeneralYZ || f.planeKind == kPlaneGeneralXZ ? 2 : 1;
            break;
    }
    if (!(den < 0) || !(t >= 0) || t > limit) return false;
    const Vector3 P = O + D * t;
    const Vector3 &p0 = *f.vertex[0], e1 = *f.vertex[1] - p0, e2 = *f.vertex[2] - p0, w = P - p0;
    const float Dt = Axis(e1, i) * Axis(e2, j) - Axis(e1, j) * Axis(e2, i);
    if (Dt == 0) return false;
    const float A = Axis(w, i) * Axis(e2, j) - Axis(w, j) * Axis(e2, i);
    const float B = Axis(e1, i) * Axis(w, j) - Axis(e1, j) * Axis(w, i);
    if (!InFigure(A, B, Dt, std::fabs(Dt) * kFaceEdgeSlack, triangle)) return false;
    if (pi) {
        pi->dist = t;
        pi->dir = D;
        pi->normal = pl.GetNormal();
        pi->point = P;
    }
    return true;
}

bool Tri(const Vector3* p0, const Vector3* p1, const Vector3* p2, const Vector3* O, const Vector3* D, float* t,
         bool triangle) {
    const Vector3 e1 = *p1 - *p0, e2 = *p2 - *p0, n = Cross(e1, e2);
    const float den = Dot(n, *D);
    if (!(den < 0)) return false; // the back side, along the plane, or a segment of length 0
    const Vector3 w = *O - *p0;
    const float s = -Dot(w, n) / den;
    if (!(s >= 0 && s <= 1 && s <= *t)) return false;
    if (!internal::PointInPlanarTriangle(e1, e2, n, w + *D * s, triangle)) return false;
    *t = s;
    return true;
}

bool TracerSphereRay(const Sphere3D& s, const Vector3& O, const Vector3& D, PointInfo* pi) {
    const float a = D.LengthSq();
    if (a == 0) return false;
    const Vector3 w = O - s.center;
    const float b = Dot(w, D), k = w.LengthSq() - s.radius * s.radius;
    const float disc = b * b - a * k;
    if (disc < 0) return false;
    const float t = (-b - std::sqrt(disc)) / a; // the nearer crossing
    if (!(t >= 0 && t <= 1 && t <= pi->dist)) return false;
    const Vector3 P = O + D * t;
    if (!(Dot(P - s.center, D) < 0)) return false; // entering, not leaving or grazing
    pi->dir = D;
    pi->dist = t;
    pi->normal = (P - s.center).Normalized();
    pi->point = P;
    return true;
}

bool TracerFaceRayYMinus(const Vector3& p, const Face& f, bool triangle, PointInfo* pi) {
    const Vector3 &p0 = *f.vertex[0], e1 = *f.vertex[1] - p0, e2 = *f.vertex[2] - p0, w = p - p0;
    // U / Dt and V / Dt are p's coordinates along e1 and e2 seen from above.
    const float U = e2.x * w.z - e2.z * w.x;
    if (U < 0) return false;
    const float V = e1.z * w.x - e1.x * w.z;
    if (V < 0) return false;
    const float Dt = e1.z * e2.x - e1.x * e2.z; // the y component of e1 × e2
    if (!(Dt > 0)) return false;                // faces below the horizontal, and vertical ones, are not hit
    const float lim = Dt * kDropSlack;
    if (U > lim || V > lim || (triangle && U + V > lim)) return false;
    const float y = p0.y + (e2.y * V + e1.y * U) / Dt;
    const float h = y - p.y;
    if (!pi) return h < 0;
    if (-h > pi->dist || !(h < 0)) return false;
    pi->dir = Vector3(0, -1, 0);
    pi->point = Vector3(p.x, y, p.z);
    pi->normal = f.plane.GetNormal();
    pi->dist = -h;
    return true;
}

bool TracerFaceRayYMinus(const Vector3& p, const Vector3* p0, const Vector3* p1, const Vector3* p2, bool triangle,
                         PointInfo* pi) {
    const Vector3 e1 = *p1 - *p0, e2 = *p2 - *p0, w = p - *p0, n = Cross(e1, e2);
    const float Dt = n.y;
    if (!(Dt > 0)) return false;
    const float U = e2.x * w.z - e2.z * w.x, V = e1.z * w.x - e1.x * w.z;
    if (!(U > 0 && V > 0)) return false;
    if (triangle ? !(U + V < Dt) : !(U < Dt && V < Dt)) return false;
    const float h = Dot(*p0 - p, n) / n.y;
    if (-h > pi->dist || !(h < 0)) return false;
    pi->dir = Vector3(0, -1, 0);
    pi->point = Vector3(p.x, p.y + h, p.z);
    pi->normal = n.Normalized();
    pi->dist = -h;
    return true;
}

bool TracerFaceRayZMinus(const Vector3& p, const Face& f, bool triangle, PointInfo* pi) {
    const Plane3D& pl = f.plane;
    if (!(pl.c > 0)) return false;
    const Vector3 &p0 = *f.vertex[0], e1 = *f.vertex[1] - p0, e2 = *f.vertex[2] - p0, w = p - p0;
    float U = e2.x * w.y - w.x * e2.y, V = w.x * e1.y - w.y * e1.x, Dt = e2.x * e1.y - e2.y * e1.x;
    // Seen from above, either winding: the stored plane, not the vertex order, tells which side is up.
    if (Dt < 0) U = -U, V = -V, Dt = -Dt;
    if (!(U > 0 && V > 0)) return false;
    if (triangle ? !(U + V < Dt) : !(U < Dt && V < Dt)) return false;
    const float z = -(pl.a * p.x + pl.b * p.y + pl.d) / pl.c;
    const float h = z - p.z;
    if (-h > pi->dist || !(h < 0)) return false;
    pi->dir = Vector3(0, 0, -1);
    pi->point = Vector3(p.x, p.y, z);
    pi->normal = pl.GetNormal();
    pi->dist = -h;
    return true;
}

bool TracerSphereRayYMinus(const Vector3& p, const Sphere3D& s, PointInfo& pi) {
    const Vector3& c = s.center;
    const float r = s.radius, dx = p.x - c.x, dz = p.z - c.z;
    if (!(dx * dx + dz * dz < r * r)) return false;
    const float bottom = p.y - pi.dist;
    if (c.y + r <= bottom || c.y - r >= p.y) return false;
    const float y = c.y + std::sqrt(r * r - dx * dx - dz * dz); // the top of the sphere under p
    if (p.y <= y || bottom >= y) return false;
    pi.point = Vector3(p.x, y, p.z);
    pi.dist = p.y - y;
    pi.normal = (pi.point - c).Normalized();
    return true;
}

bool TracerFaceRayXMinus(const Vector3&, const Face&, bool, PointInfo*) { return false; }
bool TracerFaceRayXPlus(const Vector3&, const Face&, bool, PointInfo*) { return false; }
bool TracerFaceRayYPlus(const Vector3&, const Face&, bool, PointInfo*) { return false; }
bool TracerFaceRayZPlus(const Vector3&, const Face&, bool, PointInfo*) { return false; }
bool TracerSphereEdge(const Sphere3D&, const Edge3D&, const Edge3D&, PointInfo*) { return false; }

} // namespace mt
