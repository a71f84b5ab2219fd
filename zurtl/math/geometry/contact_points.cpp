#include <zurtl/math/geometry/contact_points.h>

#include <zurtl/math/geometry/internal/planar_triangle.h>
#include <zurtl/math/geometry/segment_tests.h>
#include <zurtl/math/linear/vector_functions.h>

#include <cfloat>
#include <cmath>

namespace mt {
namespace {

// Below this share of the product of their squared lengths (the sine squared of their angle), two directions are
// parallel. The closest points are found in double precision, so that only directions within about 1e-4 degrees take
// the parallel branch: a wider one moves the contact points of nearly parallel capsules off the closest pair.
constexpr double kParallelSinSq = 1e-12;
// The cube-edge lines count as parallel to the segment below this absolute determinant.
constexpr float kParallelEdgeDet = 1e-5f;

Vector3 Transformed(const Vector3& p, const Matrix4& m) {
    Vector3 out;
    Vec3TransformCoord_(&out, &p, &m);
    return out;
}

double Clamp01(double x) { return x < 0 ? 0.0 : (x > 1 ? 1.0 : x); }

double DotD(const Vector3& a, const Vector3& b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

// The parameters of the closest points of two segments, p0 + s·d0 and p1 + t·d1, over the square [0, 1]²: the
// unclamped minimum is classified into the interior, one of four sides or one of four corners, and a boundary
// minimum is found along the side or sides concerned.
struct SegmentParams {
    double s, t;
};

SegmentParams ClosestOnSegments(const Capsule3D& a, const Capsule3D& b) {
    const Vector3 &da = a.direction, &db = b.direction;
    // The offset between the origins, in double so that segments far from the origin keep their digits.
    const double dx = double(a.origin.x) - b.origin.x, dy = double(a.origin.y) - b.origin.y,
                 dz = double(a.origin.z) - b.origin.z;
    const double a00 = DotD(da, da), a01 = -DotD(da, db), a11 = DotD(db, db);
    const double b0 = dx * da.x + dy * da.y + dz * da.z, b1 = -(dx * db.x + dy * db.y + dz * db.z);
    // A segment of zero length is a point: the other segment's foot of it, clamped.
    if (a00 == 0 && a11 == 0) return {0, 0};
    if (a00 == 0) return {0, Clamp01(-b1 / a11)};
    if (a11 == 0) return {Clamp01(-b0 / a00), 0};

    // Minimisers along the four sides of the square.
    auto sAtT0 = [&] { return Clamp01(-b0 / a00); };
    auto sAtT1 = [&] { return Clamp01(-(a01 + b0) / a00); };
    auto tAtS0 = [&] { return Clamp01(-b1 / a11); };
    auto tAtS1 = [&] { return Clamp01(-(a01 + b1) / a11); };

    const double det = std::fabs(a00 * a11 - a01 * a01);
    if (!(det >= kParallelSinSq * a00 * a11) || det == 0) {
        if (a01 > 0) { // directions at an obtuse angle
            if (b0 >= 0) return {0, 0};
            if (-b0 < a00) return {-b0 / a00, 0};
            return {1, std::fmin(-(a00 + b0) / a01, 1.0)};
        }
        if (-b0 >= a00) return {1, 0};
        if (b0 < 0) return {-b0 / a00, 0};
        return {0, std::fmin(-b0 / a01, 1.0)};
    }

    const double s = a01 * b1 - a11 * b0, t = a01 * b0 - a00 * b1;
    const bool sLow = s<0, sHigh = s> det, tLow = t<0, tHigh = t> det;
    if (!sLow && !sHigh && !tLow && !tHigh) return {s / det, t / det};
    if (!sLow && !sHigh) return tLow ? SegmentParams{sAtT0(), 0} : SegmentParams{sAtT1(), 1};
    if (!tLow && !tHigh) return sLow ? SegmentParams{0, tAtS0()} : SegmentParams{1, tAtS1()};
    // A corner region: the minimum lies on the side whose gradient points into the square at the corner.
    const double cs = sLow ? 0.0 : 1.0, ct = tLow ? 0.0 : 1.0;
    const double gradS = a00 * cs + a01 * ct + b0; // half the derivative along s at the corner
    const bool sideAlongS = sLow ? gradS < 0 : gradS > 0;
    if (sideAlongS) return {tLow ? sAtT0() : sAtT1(), ct};
    return {cs, sLow ? tAtS0() : tAtS1()};
}

struct CubeEdge {
    Vector3 start, direction;
};

// The twelve edges of the cube, each from a start point along a unit axis for 2 units.
constexpr CubeEdge kCubeEdges[12] = {
    {{-1, 1, 1}, {1, 0, 0}}, {{-1, 1, -1}, {1, 0, 0}}, {{-1, -1, 1}, {1, 0, 0}}, {{-1, -1, -1}, {1, 0, 0}},
    {{1, -1, 1}, {0, 1, 0}}, {{1, -1, -1}, {0, 1, 0}}, {{-1, -1, 1}, {0, 1, 0}}, {{-1, -1, -1}, {0, 1, 0}},
    {{1, 1, -1}, {0, 0, 1}}, {{1, -1, -1}, {0, 0, 1}}, {{-1, 1, -1}, {0, 0, 1}}, {{-1, -1, -1}, {0, 0, 1}},
};

// Candidate points are computed, so one on the cube's surface lands a rounding beside it: an edge along an axis
// through the cube has every candidate at ±1.00000012. The cube accepts points within a few roundings of the
// coordinates they came from.
constexpr float kRoundings = 8 * FLT_EPSILON;

float Magnitude(const Vector3& p) { return std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))); }

bool InCube(const Vector3& p, float scale) {
    const float limit = 1 + kRoundings * std::fmax(1.0f, scale);
    return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit && std::fabs(p.z) <= limit;
}

} // namespace

bool CalculateIntersection(const Capsule3D& a, const Capsule3D& b, Vector3& pa, Vector3& pb) {
    const SegmentParams p = ClosestOnSegments(a, b);
    const Vector3 onA = a.origin + a.direction * float(p.s), onB = b.origin + b.direction * float(p.t);
    const float reach = a.radius + b.radius;
    if (!(reach * reach >= (onA - onB).LengthSq())) return false;
    pa = onA;
    pb = onB;
    return true;
}

bool CalculateIntersection(const ObbInv& box, const Triangle3D& t, Vector3& p1, Vector3& p2) {
    const Vector3 T0 = Transformed(*t.vertex[0], box.inverse), T1 = Transformed(*t.vertex[1], box.inverse),
                  T2 = Transformed(*t.vertex[2], box.inverse);
    const Vector3 e0 = T1 - T0, e1 = T2 - T0, area = Cross(e0, e1);
    const Vector3 n = Cross(e1, e0).Normalized();
    if (n == Vector3::x0y0z0) return false;
    constexpr Vector3 kCorners[8] = {{1, 1, 1},  {1, 1, -1},  {-1, 1, 1},  {-1, 1, -1},
                                     {1, -1, 1}, {1, -1, -1}, {-1, -1, 1}, {-1, -1, -1}};
    float best = FLT_MAX;
    bool found = false;
    Vector3 onPlane, corner;
    const float scale = std::fmax(Magnitude(T0), std::fmax(Magnitude(T1), Magnitude(T2)));
    for (const Vector3& V : kCorners) {
        const float h = Dot(n, V - T0);
        const Vector3 Q = V - n * h;
        if (!InCube(Q, scale) || !(std::fabs(h) < best)) continue;
        if (!internal::PointInPlanarTriangle(e0, e1, area, Q - T0, true)) continue;
        best = std::fabs(h);
        onPlane = Q, corner = V, found = true;
    }
    if (!found) return false;
    p1 = Transformed(onPlane, box.matrix);
    p2 = Transformed(corner, box.matrix);
    return true;
}

bool CalculateIntersection(const ObbInv& box, const Edge3D& e) {
    return IntersectIdentityBoxWithEdge(Transformed(*e.vertex[0], box.inverse), Transformed(*e.vertex[1], box.inverse));
}

bool CalculateIntersection(const ObbInv& box, const Edge3D& e, Vector3& p1, Vector3& p2) {
    Vector3 onEdge, onBox;
    if (!IntersectIdentityBoxWithEdge(Transformed(*e.vertex[0], box.inverse), Transformed(*e.vertex[1], box.inverse),
                                      onEdge, onBox))
        return false;
    p1 = Transformed(onEdge, box.matrix);
    p2 = Transformed(onBox, box.matrix);
    return true;
}

bool IntersectIdentityBoxWithEdge(const Vector3& a, const Vector3& b, Vector3& onEdge, Vector3& onBox) {
    if (!IntersectIdentityBoxWithEdge(a, b)) return false;
    const Vector3 d = a - b;
    const float dd = d.LengthSq();
    float best = FLT_MAX;
    bool found = false;
    const float scale = std::fmax(Magnitude(a), Magnitude(b));
    for (const CubeEdge& edge : kCubeEdges) {
        const Vector3 &P = edge.start, &e = edge.direction;
        const Vector3 w = b - P;
        const float c = Dot(d, e), ee = e.LengthSq();
        const float det = c * c - ee * dd;
        float s, u, measure;
        if (std::fabs(det) < kParallelEdgeDet) {
            s = 0.5f, u = 0.5f;
            measure = ((b + d * 0.5f) - (P + e * 0.5f)).LengthSq();
        } else {
            const float wd = Dot(w, d), we = Dot(w, e);
            s = (ee * wd - c * we) / det;
            u = (c * wd - dd * we) / det;
            measure = std::fabs(Dot(Cross(d, e).Normalized(), w));
        }
        const Vector3 X = b + d * s;
        if (!(measure < best) || !InCube(X, scale)) continue;
        best = measure;
        onEdge = X, onBox = P + e * u, found = true;
    }
    return found;
}

} // namespace mt
