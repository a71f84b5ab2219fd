#include <zurtl/math/geometry/swept_sphere_edge.h>

#include <zurtl/math/geometry/internal/planar_triangle.h>
#include <zurtl/math/geometry/swept_tests.h>

#include <cmath>

namespace mt {
namespace {

// Below this share of |D|²·|E|² (the sine squared of their angle), a motion runs parallel to the edge.
constexpr float kParallelSinSq = 1e-5f;
// A discriminant below this share of B² is rounding about a double root. An absolute floor would snap every contact of
// centimetre geometry to the double root, where the sphere only grazes the edge's line.
constexpr float kDoubleRootShare = 1e-6f;

// The moving edge's motion is lengthened so that a contact right at the end of the step is not lost.
constexpr float kLengthening = 1.05f;
// Translating ends whose motions differ by less than this share of the larger motion on every axis (0.00001 for a
// motion of one unit).
constexpr float kSameMotionShare = 0.00001f;
constexpr float kEdgeMin = -0.001f;
constexpr float kFixedEdgeMax = 1.001f;
constexpr float kMovingMax = 1.051f;
constexpr float kTimeMin = -0.051f;
constexpr float kTranslationBackoff = 0.05f;
constexpr float kTurningBackoff = 0.1f;
constexpr float kBackoffCeiling = 0.95f;
// A discriminant this far below 0, as a share of the size of its two terms, is rounding about a double root; the
// terms grow with the fourth power of the scene's size, so a fixed slack would take every near miss of centimetre
// edges for a contact.
constexpr float kDiscSlackShare = 0.0001f;
// Below this share of |da|²·|db|², da × db gives no usable normal and the end position's edge is used.
constexpr float kNormalShare = 0.001f;

float LargestComponent(const Vector3& v) {
    return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
}

float Axis(const Vector3& v, int i) { return internal::Component(v, i); }

float HeldBack(float fraction, float backoff) {
    const float dist = fraction - backoff;
    if (dist < 0) return 0;
    return dist > 1 ? kBackoffCeiling : dist;
}

struct Vec2 {
    float x, y;
};

Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// τ where B0 + s·B + τ·(M + s·W) passes through Q, from the first axis unless its denominator is 0.
float SolveSweepTime(Vec2 Q, Vec2 B, Vec2 M, Vec2 W, float s) {
    const float den = s * W.x + M.x;
    if (den != 0) return (Q.x - s * B.x) / den;
    return (Q.y - s * B.y) / (s * W.y + M.y);
}

bool InMoving(float s) { return !(s < kEdgeMin) && !(s > kMovingMax); }
bool InTime(float t) { return !(t < kTimeMin) && !(t > kMovingMax); }

// Faces the first normal against the motion and the second against the first.
void FinishContact(PointInfo* pi1, PointInfo* pi2) {
    Vector3 n = pi1->normal.Normalized();
    if (Dot(n, pi1->dir) > 0) n = -n;
    pi1->normal = n;
    pi2->normal = -n;
}

bool TranslatingEdge(const Vector3& p0, const Vector3& da, const Vector3& b0, const Vector3& db, const Vector3& dc,
                     const Vector3& m0, PointInfo* pi1, PointInfo* pi2) {
    const Vector3 N = Cross(m0, db); // normal of the parallelogram that the moving edge sweeps
    const float den = Dot(da, N);
    if (den == 0) return false;
    const float t = Dot(b0 - p0, N) / den;
    if (t < kEdgeMin || t > kFixedEdgeMax) return false;
    const Vector3 X = p0 + da * t, r = X - b0;
    const int k = internal::DominantAxis(N);
    const float u = internal::CrossComponent(r, db, k) / Axis(N, k); // the fraction of the motion
    if (!InMoving(u)) return false;
    const int j = internal::DominantAxis(db);
    const float s = (Axis(r, j) - u * Axis(m0, j)) / Axis(db, j); // the fraction along the moving edge
    if (!InMoving(s)) return false;
    pi1->dist = HeldBack(u, kTranslationBackoff);
    pi1->dir = m0;
    pi1->point = b0 + db * s;
    const Vector3 across = Cross(da, db);
    pi1->normal = across.LengthSq() < kNormalShare * da.LengthSq() * db.LengthSq() ? Cross(da, dc) : across;
    pi2->point = X;
    return true;
}

// The motion solved in the plane through p0 across da, where the fixed edge is the single point p0.
bool TurningEdge(const Vector3& p0, const Vector3& da, const Vector3& b0, const Vector3& b1, const Vector3& c0,
                 const Vector3& c1, const Vector3& m0, const Vector3& m1, PointInfo* pi1, PointInfo* pi2) {
    const float daSq = da.LengthSq();
    if (daSq == 0) return false;
    const Plane3D plane(da.x, da.y, da.z, -Dot(da, p0));
    const int k = internal::DominantAxis(da);
    const int i = k == 0 ? 1 : 0, j = k == 2 ? 1 : 2;
    auto flat = [&](const Vector3& p) { return Vec2{Axis(p, i), Axis(p, j)}; };
    const Vec2 B0 = flat(plane.ProjectPoint(b0)), B1 = flat(plane.ProjectPoint(b1));
    const Vec2 C0 = flat(plane.ProjectPoint(c0)), C1 = flat(plane.ProjectPoint(c1));
    const Vec2 Bv = B1 - B0, M0 = C0 - B0, W = (C1 - C0) - Bv, Q = flat(p0) - B0;
    const float alpha = Cross2(Bv, W), beta = Cross2(Bv, M0) - Cross2(Q, W), qm = Cross2(Q, M0);

    // A root s is a crossing when the moving edge's point at s passes p0 within the motion, and on the fixed edge, not
    // merely on its line. τ is a fraction of the true motion, so the contact lies along that, not the lengthened one.
    const Vector3 db = b1 - b0, dc = c1 - c0;
    auto crossing = [&](float s, float& tau) {
        if (!InMoving(s)) return false;
        tau = SolveSweepTime(Q, Bv, M0, W, s);
        if (!InTime(tau)) return false;
        const Vector3 motion = (c0 - b0) + ((c1 - b1) - (c0 - b0)) * s;
        const float along = Dot(b0 + db * s + motion * tau - p0, da) / daSq;
        return !(along < kEdgeMin || along > kFixedEdgeMax);
    };
    float s = 0, tau = 0;
    if (alpha == 0) {
        if (beta == 0) return false;
        s = qm / beta;
        if (!crossing(s, tau)) return false;
    } else {
        float disc = beta * beta + 4 * alpha * qm;
        if (disc < -kDiscSlackShare * (beta * beta + std::fabs(4 * alpha * qm))) return false;
        if (disc < 0) disc = 0;
        const float root = std::sqrt(disc);
        // Both roots may be crossings; the edges meet at the earlier one.
        const float s1 = (root - beta) / (2 * alpha), s2 = (-beta - root) / (2 * alpha);
        float tau1 = 0, tau2 = 0;
        const bool first = s1 > kEdgeMin && crossing(s1, tau1), second = crossing(s2, tau2);
        if (!first && !second) return false;
        const bool takeFirst = first && (!second || tau1 <= tau2);
        s = takeFirst ? s1 : s2;
        tau = takeFirst ? tau1 : tau2;
    }
    const Vector3 start = b0 + db * s;
    const Vector3 motion = (c0 - b0) + ((c1 - b1) - (c0 - b0)) * s;
    const Vector3 contact = start + motion * tau;
    pi1->dir = m0 + (m1 - m0) * s;
    pi1->point = start;
    pi2->point = contact;
    pi1->dist = HeldBack(tau, kTurningBackoff);
    pi1->normal = Cross(db + (dc - db) * tau, da);
    return true;
}

} // namespace

bool TracerTriangleSphere(const Face& f, const Sphere3D& s, const Vector3& D, PointInfo* pi1, PointInfo* pi2,
                          bool triangle) {
    const Vector3 n = f.plane.GetNormal();
    const Vector3 leading = s.center - n * s.radius;
    if (!TracerTriangleRay(f, leading, D, pi1, triangle)) return false;
    pi2->point = pi1->point;
    pi2->normal = -n;
    pi1->point = leading;
    return true;
}

bool TracerEdgeSphere(const Edge& e, const Sphere3D& s, const Vector3& D, PointInfo* pi1, PointInfo* pi2) {
    const Vector3& p0 = *e.vertex[0];
    const Vector3 E = e.GetDirection(), w = s.center - p0;
    const Vector3 DxE = Cross(D, E), wxE = Cross(w, E);
    const float A = DxE.LengthSq(), ESq = E.LengthSq();
    if (!(A > kParallelSinSq * D.LengthSq() * ESq)) return false;
    // The time at which the centre's distance from the edge's line is the radius: A·t² + B·t + K = 0. Its
    // coefficients are of the fourth power of the scene's size, beyond a float's range past about 1e9: double.
    const double a = A, B = 2.0 * Dot(DxE, wxE);
    const double K = double(wxE.LengthSq()) - double(s.radius) * s.radius * ESq;
    const double disc = B * B - 4 * a * K;
    if (disc < 0) return false;
    const float t =
        float(std::fabs(disc) < kDoubleRootShare * B * B ? -B * (0.5 / a) : (-B - std::sqrt(disc)) * (0.5 / a));
    if (!(t >= 0 && t <= 1 && t <= pi1->dist)) return false;
    const Vector3 P = s.center + D * t;
    const float along = Dot(P - p0, E) / ESq;
    if (along < 0 || along > 1) return false;
    const Vector3 n = ((P - p0) - E * along).Normalized();
    pi1->dist = t;
    pi1->dir = D;
    pi1->point = s.center + D.Normalized() * s.radius;
    pi1->normal = n;
    pi2->point = P;
    pi2->normal = -n;
    return true;
}

bool TracerSphereSphere(const Sphere3D& a, const Sphere3D& b, const Vector3& D, PointInfo* pi1, PointInfo* pi2) {
    if (!TracerSphereRay(Sphere3D(a.center, a.radius + b.radius), b.center, D, pi1)) return false;
    const Vector3 n = pi1->normal;
    pi2->normal = -n;
    // As the other sphere tracers: the moving sphere's point leading towards the contact at the start, and the
    // contact on the struck sphere.
    pi1->point = b.center - n * b.radius;
    pi2->point = a.center + n * a.radius;
    return true;
}

bool TracerEdgeEdge(const Edge& a, const Edge& b, const Edge& c, PointInfo* pi1, PointInfo* pi2) {
    const Vector3 &p0 = *a.vertex[0], &b0 = *b.vertex[0], &b1 = *b.vertex[1], &c0 = *c.vertex[0], &c1 = *c.vertex[1];
    const Vector3 da = a.GetDirection();
    const Vector3 m0 = (c0 - b0) * kLengthening, m1 = (c1 - b1) * kLengthening;
    const Vector3 gap = m0 - m1;
    const float same = kSameMotionShare * std::fmax(LargestComponent(m0), LargestComponent(m1));
    const bool translating = std::fabs(gap.x) < same && std::fabs(gap.y) < same && std::fabs(gap.z) < same;
    const bool touched = translating ? TranslatingEdge(p0, da, b0, b1 - b0, c1 - c0, m0, pi1, pi2)
                                     : TurningEdge(p0, da, b0, b1, c0, c1, m0, m1, pi1, pi2);
    if (!touched) return false;
    FinishContact(pi1, pi2);
    return true;
}

} // namespace mt
