#pragma once

#include <zurtl/math/vector.h>

#include <cmath>

/// Whether a point of a triangle's plane lies in the triangle (or the parallelogram p0, p1, p1 + p2 − p0, p2),
/// measured in the two coordinates across the normal's largest component. Shared by the triangle, sweep, contact and
/// box tests.
namespace mt::internal {

/// Slack of the area-relative test, as a fraction of the figure's doubled projected area.
inline constexpr float kPlanarSlack = 0.001f;
/// Bounds of the barycentric test on u, v and u + v.
inline constexpr float kBarycentricMin = -0.001f;
inline constexpr float kBarycentricMax = 1.001f;
/// The parallelogram's bound on v is tighter than the one on u.
inline constexpr float kParallelogramMaxV = 1.00001f;

/// The index of the component of largest magnitude; a later component wins only when strictly larger, so ties go to
/// x before y before z.
inline int DominantAxis(const Vector3& n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const int k = ay > ax ? 1 : 0;
    return az > (k == 1 ? ay : ax) ? 2 : k;
}

inline float Component(const Vector3& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

/// Component k of a × b.
inline float CrossComponent(const Vector3& a, const Vector3& b, int k) {
    if (k == 0) return a.y * b.z - a.z * b.y;
    if (k == 1) return a.z * b.x - a.x * b.z;
    return a.x * b.y - a.y * b.x;
}

/// q = point − p0 lies in the plane; n is the unnormalised e0 × e1. The slack grows with the figure. A figure of
/// zero area contains nothing.
inline bool PointInPlanarTriangle(const Vector3& e0, const Vector3& e1, const Vector3& n, const Vector3& q,
                                  bool triangle) {
    const int k = DominantAxis(n);
    float N = Component(n, k), S = CrossComponent(q, e1, k), T = CrossComponent(e0, q, k);
    if (N == 0) return false;
    if (N < 0) N = -N, S = -S, T = -T; // the mirror image of the same test
    const float eps = N * kPlanarSlack;
    if (!(S >= -eps && T >= -eps)) return false;
    return triangle ? S + T <= N + eps : S <= N + eps && T <= N + eps;
}

/// The same question with absolute slack on the coordinates u and v of q along e0 and e1, which are written to the
/// outputs that are not null before the test, whatever its result. A figure of zero area writes nothing and
/// contains nothing.
inline bool PlanarBarycentric(const Vector3& e0, const Vector3& e1, const Vector3& n, const Vector3& q, float* u,
                              float* v, bool triangle) {
    const int k = DominantAxis(n);
    const float N = Component(n, k);
    if (N == 0) return false;
    const float uu = CrossComponent(q, e1, k) / N, vv = CrossComponent(e0, q, k) / N;
    if (u) *u = uu;
    if (v) *v = vv;
    if (!(uu >= kBarycentricMin && vv >= kBarycentricMin)) return false;
    if (triangle) return uu + vv <= kBarycentricMax;
    return uu <= kBarycentricMax && vv <= kParallelogramMaxV;
}

} // namespace mt::internal
