#include <zurtl/math/geometry/cone.h>

#include <zurtl/math/linear/light_functions.h>

#include <cmath>

namespace mt {
namespace {

// A box this far beyond a pyramid plane still counts as touching it.
constexpr float kPlaneMargin = 0.01f;

struct BaseHit {
    float dist;
    Vector3 point, normal;
};

// The base disc is crossed only against the axis; the hit lies strictly inside the disc, and a tie with `limit`
// counts.
bool HitBase(const Cone& cone, const Vector3& O, const Vector3& D, float limit, BaseHit& hit) {
    const Vector3& A = cone.axis;
    const float den = -Dot(A, D);
    if (!(den > 0)) return false;
    const Vector3 W = O - cone.apex;
    const float t = (Dot(W, A) - A.LengthSq()) / den;
    if (!(0 <= t && t < 1 && t <= limit)) return false;
    if (!((W + D * t - A).LengthSq() < cone.radius * cone.radius)) return false;
    hit = {t, O + D * t, A.Normalized()};
    return true;
}

bool WriteBase(const Cone& cone, const Vector3& O, const Vector3& D, PointInfo& pi) {
    BaseHit hit;
    if (!HitBase(cone, O, D, pi.dist, hit)) return false;
    pi.dist = hit.dist, pi.point = hit.point, pi.normal = hit.normal;
    return true;
}

void ConePyramidPlanes(const Vector3& apex, const Vector3& A, float R, Plane3D* planes) {
    const Vector3 n = A.Normalized();
    planes[0] = Plane3D(n.x, n.y, n.z, -Dot(n, apex + A));
    Vector3 u;
    Vec3Perpendicular(&u, &A);
    u *= R;
    const float k = 1 - Dot(A + u, A) / (A + u).LengthSq();
    const Vector3 w = Cross(-u, A).Normalized() * R;
    const Vector3 offsets[4] = {u, -u, w, -w};
    for (int i = 0; i < 4; ++i) {
        // The plane through the apex and the rim point apex + A + o that touches the cone along the line between.
        const Vector3 q = A + offsets[i];
        const Vector3 side = (offsets[i] - q * k).Normalized();
        planes[i + 1] = Plane3D(side.x, side.y, side.z, -Dot(side, apex));
    }
}

Box3D ConeBounds(const Vector3& apex, const Vector3& A, float R) {
    const float lengthSq = A.LengthSq();
    auto half = [&](float a) {
        const float share = 1 - a * a / lengthSq;
        return share > 0 ? R * std::sqrt(share) : 0.0f;
    };
    const Vector3 centre = apex + A, extent(half(A.x), half(A.y), half(A.z));
    Box3D bounds = Box3D::FromBounds(centre + extent, centre - extent);
    bounds.Include(apex);
    return bounds;
}

} // namespace

bool Cone::RayTrace(const Vector3& O, const Vector3& D, PointInfo& pi) const {
    const Vector3& A = axis;
    const float H2 = A.LengthSq();
    const Vector3 W = O - apex;
    // The quadratic's coefficients are of the fourth power of the scene's size, which a float holds only up to about
    // 1e9 units and down to about 1e-9: they are formed in double.
    const double h2 = H2, K = h2 * h2 / (double(radius) * radius + h2); // H2 times the squared cosine of the half angle
    const double DA = Dot(D, A), WA = Dot(W, A);
    const double qa = DA * DA - K * D.LengthSq();
    const double qb = 2 * (WA * DA - K * Dot(W, D));
    const double qc = WA * WA - K * W.LengthSq();

    // The side surface (p·A)² = K·|p|² along p = W + t·D; qa is 0 for a segment parallel to a generator line.
    float nearer, farther;
    if (qa == 0) {
        if (qb == 0) return WriteBase(*this, O, D, pi);
        nearer = farther = float(-qc / qb);
    } else {
        const double disc = qb * qb - 4 * qa * qc;
        // A line that misses the infinite cone cannot reach the base either, but rounding can push a line through
        // the apex below 0.
        if (disc < 0) return WriteBase(*this, O, D, pi);
        const double s = std::sqrt(disc);
        const float r1 = float((s - qb) / (2 * qa)), r2 = float((-qb - s) / (2 * qa));
        nearer = r1 < r2 ? r1 : r2;
        farther = r1 > r2 ? r1 : r2;
    }
    auto inHeight = [&](float t) {
        const float h = Dot(W + D * t, A);
        return 0 <= t && t < 1 && 0 <= h && h < H2;
    };
    const float t = inHeight(nearer) ? nearer : farther;
    if (!inHeight(t) || !(t < pi.dist)) return WriteBase(*this, O, D, pi);

    BaseHit base;
    if (HitBase(*this, O, D, PointInfo::kFreshDist, base) && base.dist < t) {
        pi.dist = base.dist, pi.point = base.point, pi.normal = base.normal;
        return true;
    }
    pi.dist = t;
    pi.point = O + D * t;
    const Vector3 p = pi.point - apex;
    pi.normal = -Cross(Cross(p, A), p).Normalized(); // (p × A) × p points from the surface to the axis
    return true;
}

MTIntersectorBoxCone::MTIntersectorBoxCone(const Vector3& apex, const Vector3& axis, float radius)
    : bounds(ConeBounds(apex, axis, radius)) {
    ConePyramidPlanes(apex, axis, radius, planes);
}

bool MTIntersectorBoxCone::InBoxCone_(const Box3D& box) const {
    if (!IntersectBoxBox(bounds, box)) return false;
    for (const Plane3D& p : planes) {
        const Vector3 nearest(p.a >= 0 ? box.min.x : box.max.x, p.b >= 0 ? box.min.y : box.max.y,
                              p.c >= 0 ? box.min.z : box.max.z);
        if (p.Distance(nearest) > kPlaneMargin) return false;
    }
    return true;
}

bool IntersectBoxCone_(const Vector3& apex, const Vector3& axis, float radius, const Box3D& box) {
    return MTIntersectorBoxCone(apex, axis, radius).InBoxCone_(box);
}

} // namespace mt
