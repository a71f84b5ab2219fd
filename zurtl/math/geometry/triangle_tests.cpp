#include <zurtl/math/geometry/triangle_tests.h>

#include <zurtl/math/geometry/internal/planar_triangle.h>

#include <cmath>
#include <initializer_list>

namespace mt {
namespace {

// Distance from the plane, in the caller's units, within which a point belongs to the triangle.
constexpr float kPlaneSlack = 0.001f;
constexpr float kBarycentricMin = -0.001f;
constexpr float kBarycentricMax = 1.001f;
// Below this share of the product of their squared lengths, two face normals count as parallel (about 1.8 degrees).
constexpr float kParallelNormals = 0.001f;

float Axis(const Vector3& v, int i) { return internal::Component(v, i); }

// The centre's height above the plane and its projection, relative to p0; false for a figure of zero area.
struct PlaneFoot {
    Vector3 n;
    float h;
    Vector3 q;
};

bool FootOnPlane(const Vector3& p0, const Vector3& n, const Sphere3D& s, PlaneFoot& foot) {
    const Vector3 unit = n.Normalized();
    if (unit == Vector3::x0y0z0) return false;
    const Vector3 w = s.center - p0;
    foot.n = unit;
    foot.h = Dot(unit, w);
    foot.q = w - unit * foot.h;
    return true;
}

// The circle of squared radius rr around q reaches across the segment from s along f, strictly inside its extent.
bool ReachesEdge(const Vector3& q, const Vector3& s, const Vector3& f, float rr) {
    const Vector3 w = q - s;
    const float along = Dot(w, f), lengthSq = f.LengthSq();
    return 0 < along && along < lengthSq && Cross(w, f).LengthSq() < rr * lengthSq;
}

struct Interval {
    float min, max;
};

Interval Project(const Vector3& axis, const Vector3& a, const Vector3& b, const Vector3& c) {
    const float x = Dot(axis, a), y = Dot(axis, b), z = Dot(axis, c);
    return {std::fmin(x, std::fmin(y, z)), std::fmax(x, std::fmax(y, z))};
}

bool Separates(const Vector3& axis, const Vector3* a, const Vector3* b) {
    const Interval ia = Project(axis, a[0], a[1], a[2]), ib = Project(axis, b[0], b[1], b[2]);
    return ia.max < ib.min || ib.max < ia.min;
}

} // namespace

bool PointBelongsTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, bool triangle, const Vector3& point,
                          float* u, float* v) {
    Plane3D plane(p0, p1, p2, false);
    const float length = plane.GetNormal().Length();
    if (length == 0) return false;
    plane = Plane3D(plane.a / length, plane.b / length, plane.c / length, plane.d / length);
    if (!(std::fabs(plane.Distance(point)) <= kPlaneSlack)) return false;
    const Vector3 e0 = p1 - p0, e1 = p2 - p0, w = point - p0;
    const int k = internal::DominantAxis(plane.GetNormal());
    const int i = k == 0 ? 1 : 0, j = k == 2 ? 1 : 2;
    const float det = Axis(e0, i) * Axis(e1, j) - Axis(e1, i) * Axis(e0, j);
    const float uu = (Axis(w, i) * Axis(e1, j) - Axis(w, j) * Axis(e1, i)) / det;
    const float vv = (Axis(w, j) * Axis(e0, i) - Axis(w, i) * Axis(e0, j)) / det;
    if (!(uu >= kBarycentricMin && vv >= kBarycentricMin)) return false;
    if (triangle ? uu + vv > kBarycentricMax : uu > kBarycentricMax || vv > kBarycentricMax) return false;
    if (u) *u = uu;
    if (v) *v = vv;
    return true;
}

bool IntersectSphereTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Sphere3D& s, Vector3* out,
                             bool triangle) {
    const Vector3 e0 = p1 - p0, e1 = p2 - p0, n = Cross(e0, e1);
    PlaneFoot foot;
    if (!FootOnPlane(p0, n, s, foot) || s.radius * s.radius < foot.h * foot.h) return false;
    if (!internal::PointInPlanarTriangle(e0, e1, n, foot.q, triangle)) return false;
    if (out) *out = p0 + foot.q;
    return true;
}

bool IntersectSphereTriangle_(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Sphere3D& s,
                              bool triangle) {
    const Vector3 e0 = p1 - p0, e1 = p2 - p0, n = Cross(e0, e1);
    PlaneFoot foot;
    if (!FootOnPlane(p0, n, s, foot) || s.radius * s.radius < foot.h * foot.h) return false;
    float u, v;
    if (internal::PlanarBarycentric(e0, e1, n, foot.q, &u, &v, triangle)) return true;
    // The circle in which the sphere cuts the plane may still reach any edge or corner of the figure.
    const float rr = s.radius * s.radius - foot.h * foot.h;
    const Vector3 Q = p0 + foot.q;
    const Vector3 p3 = p1 + e1; // the parallelogram's fourth corner
    if (ReachesEdge(Q, p0, e0, rr) || ReachesEdge(Q, p0, e1, rr)) return true;
    if (triangle ? ReachesEdge(Q, p1, p2 - p1, rr) : ReachesEdge(Q, p1, e1, rr) || ReachesEdge(Q, p2, e0, rr))
        return true;
    for (const Vector3& corner : {p0, p1, p2})
        if ((Q - corner).LengthSq() <= rr) return true;
    return !triangle && (Q - p3).LengthSq() <= rr;
}

bool IntersectBoxFace(const Box3D& box, const Face& f, bool full) {
    if (!IntersectBoxBox(box, f.bounds)) return false;
    const Vector3 m = f.plane.GetNormal();
    if (m == Vector3::x0y0z0) return false;
    Vector3 nearest, farthest;
    box.GetMinMaxVertex(m, nearest, farthest);
    if (f.plane.Distance(nearest) > 0 || f.plane.Distance(farthest) < 0) return false;
    if (!full) return true;

    // The box axes crossed with the triangle's edges, with the vertices taken about the box's centre.
    const Vector3 c = box.GetCenter(), h = box.GetHalfExtents();
    const Vector3 v[3] = {*f.vertex[0] - c, *f.vertex[1] - c, *f.vertex[2] - c};
    const Vector3 edges[3] = {v[1] - v[0], v[2] - v[0], v[2] - v[1]};
    for (int axis = 0; axis < 3; ++axis)
        for (const Vector3& g : edges) {
            Vector3 across;
            float radius;
            if (axis == 0)
                across = {0, -g.z, g.y}, radius = std::fabs(g.z) * h.y + std::fabs(g.y) * h.z;
            else if (axis == 1)
                across = {g.z, 0, -g.x}, radius = std::fabs(g.z) * h.x + std::fabs(g.x) * h.z;
            else
                across = {-g.y, g.x, 0}, radius = std::fabs(g.y) * h.x + std::fabs(g.x) * h.y;
            const Interval span = Project(across, v[0], v[1], v[2]);
            if (span.min > radius || span.max < -radius) return false;
        }
    return true;
}

bool IntersectFaceFace(const Face& fa, const Face& fb, bool, bool) {
    const Vector3 a[3] = {*fa.vertex[0], *fa.vertex[1], *fa.vertex[2]};
    const Vector3 b[3] = {*fb.vertex[0], *fb.vertex[1], *fb.vertex[2]};
    const Vector3 ea[3] = {a[1] - a[0], a[2] - a[1], a[0] - a[2]};
    const Vector3 eb[3] = {b[1] - b[0], b[2] - b[1], b[0] - b[2]};
    const Vector3 na = Cross(ea[0], ea[1]), nb = Cross(eb[0], eb[1]);
    if (na == Vector3::x0y0z0 || nb == Vector3::x0y0z0) return false;

    const float da = Dot(na, a[0]);
    const Interval bOnA = Project(na, b[0], b[1], b[2]);
    if (da < bOnA.min || da > bOnA.max) return false;
    // Each triangle must reach the other's plane, also when the planes are nearly parallel: two stacked floors tilted
    // by a degree do not cross.
    const float db = Dot(nb, b[0]);
    const Interval aOnB = Project(nb, a[0], a[1], a[2]);
    if (db < aOnB.min || db > aOnB.max) return false;

    if (kParallelNormals * na.LengthSq() * nb.LengthSq() > Cross(na, nb).LengthSq()) {
        // Nearly coplanar: the edge normals within each plane separate.
        for (const Vector3& e : ea)
            if (Separates(Cross(na, e), a, b)) return false;
        for (const Vector3& e : eb)
            if (Separates(Cross(nb, e), a, b)) return false;
        return true;
    }
    for (const Vector3& f : eb)
        for (const Vector3& e : ea)
            if (Separates(Cross(e, f), a, b)) return false;
    return true;
}

} // namespace mt
