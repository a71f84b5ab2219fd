#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/cone.h>
#include <zurtl/math/geometry/contact_points.h>
#include <zurtl/math/geometry/obb_overlap.h>
#include <zurtl/math/geometry/segment_tests.h>
#include <zurtl/math/geometry/swept_sphere_edge.h>
#include <zurtl/math/geometry/swept_tests.h>
#include <zurtl/math/geometry/triangle_tests.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

// Seeded random cases against plain double-precision references built another way: clipping instead of separating
// axes, sampling and bisection instead of closed forms. A reference decides a case only when it gives the same answer
// with its shape grown and shrunk by a margin, so that rounding at the boundary does not count. Exact tests must agree
// with every decided case (and tracers find the same fraction), conservative ones must report every decided hit.
// Every scene is run at three sizes, a tenth of a millimetre to a hundred kilometres in metres, where fixed
// tolerances and fourth powers of lengths break.
namespace {

using V = mt::Vector3;

// ---------------------------------------------------------------------------------------------------- doubles
struct D3 {
    double x, y, z;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(D3 a) { return std::sqrt(Dot(a, a)); }
D3 Of(const V& v) { return {v.x, v.y, v.z}; }
double At(D3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

constexpr double kMargin = 0.01;
// The size of the scene of the current run: every length of a case, and the margin, scale with it.
double g_scale = 1;
double Margin() { return kMargin * g_scale; }
// The spacing of the grid on which the current run places its points, 0 for anywhere: on a coarse grid, edges and
// faces run along the axes and parallel to each other, and shapes touch.
float g_grid = 0;
// Whether the current run's oriented boxes are thin, a shelf of a few centimetres on one axis.
bool g_thin = false;
constexpr double kDistTolerance = 1e-3; // as a fraction of the segment
// The box tracers accept a crossing of a face's plane this far beside the face, which can come before the true entry.
constexpr double kBoxFaceMargin = 0.0011;

// The decided answer of a reference that takes a growth: 1 hit, 0 miss, -1 too close to call. The growth is a
// length, or for references that grow barycentric coordinates a share.
template <typename Ref>
int Decide(Ref&& ref, double margin = Margin()) {
    const bool grown = ref(margin), shrunk = ref(-margin);
    return grown == shrunk ? int(grown) : -1;
}

// The first t in [0, 1] where pred holds, by sampling and bisection; -1 when there is none.
template <typename Pred>
double FirstTrue(Pred&& pred) {
    constexpr int kSamples = 2000;
    if (pred(0.0)) return 0;
    for (int i = 1; i <= kSamples; ++i) {
        double hi = double(i) / kSamples;
        if (!pred(hi)) continue;
        double lo = double(i - 1) / kSamples;
        for (int k = 0; k < 50; ++k) {
            const double mid = (lo + hi) / 2;
            (pred(mid) ? hi : lo) = mid;
        }
        return hi;
    }
    return -1;
}

// An oriented box with orthonormal axes u and half lengths h.
struct RefBox {
    D3 c, u[3];
    double h[3];

    D3 Local(D3 p) const { return {Dot(p - c, u[0]), Dot(p - c, u[1]), Dot(p - c, u[2])}; }
    D3 LocalDir(D3 d) const { return {Dot(d, u[0]), Dot(d, u[1]), Dot(d, u[2])}; }
};

// Entry fraction of the segment o + t·d, t in [0, 1], into the box [-h - g, h + g] about the origin, with the axis
// entered (-1 when inside from the start); -1 for no crossing.
double ClipEntry(D3 o, D3 d, const double* h, double g, int* axis = nullptr) {
    double t0 = 0, t1 = 1;
    int entered = -1;
    for (int i = 0; i < 3; ++i) {
        const double oi = At(o, i), di = At(d, i), lo = -h[i] - g, hi = h[i] + g;
        if (lo > hi) return -1; // shrunk past nothing
        if (std::fabs(di) < 1e-12) {
            if (oi < lo || oi > hi) return -1;
            continue;
        }
        double a = (lo - oi) / di, b = (hi - oi) / di;
        if (a > b) std::swap(a, b);
        if (a > t0) t0 = a, entered = i;
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    if (axis) *axis = entered;
    return t0;
}

// Whether the polygon (up to 3 + 6 vertices after clipping) of the triangle, in the box's local frame, survives
// clipping against the box grown by g.
bool TriangleInBox(const D3* tri, int count, const double* h, double g) {
    D3 poly[16], next[16];
    int n = count;
    std::copy(tri, tri + count, poly);
    for (int axis = 0; axis < 3 && n > 0; ++axis)
        for (const double sign : {1.0, -1.0}) {
            const double limit = h[axis] + g;
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const D3 a = poly[i], b = poly[(i + 1) % n];
                const double da = sign * At(a, axis) - limit, db = sign * At(b, axis) - limit;
                if (da <= 0) next[m++] = a;
                if ((da < 0) != (db < 0) && da != db) next[m++] = a + (b - a) * (da / (da - db));
            }
            n = m;
            std::copy(next, next + m, poly);
            if (n == 0) break;
        }
    return n > 0;
}

double PointSegmentDistance(D3 p, D3 a, D3 b) {
    const D3 d = b - a;
    const double t = std::clamp(Dot(p - a, d) / Dot(d, d), 0.0, 1.0);
    return Length(p - (a + d * t));
}

// Distance from p to the triangle (or parallelogram) p0, p1, p2.
// A figure whose corners lie on one line, as the coarse grid makes them, has no plane to meet: too degenerate to call.
bool HasNoArea(D3 p0, D3 p1, D3 p2) {
    return Length(Cross(p1 - p0, p2 - p0)) <= 1e-9 * Length(p1 - p0) * Length(p2 - p0);
}

double PointFigureDistance(D3 p, D3 p0, D3 p1, D3 p2, bool triangle) {
    const D3 e0 = p1 - p0, e1 = p2 - p0, n = Cross(e0, e1);
    const D3 w = p - p0;
    // Barycentric coordinates of the projection by Cramer's rule on the Gram matrix.
    const double a = Dot(e0, e0), b = Dot(e0, e1), c = Dot(e1, e1), d = Dot(w, e0), e = Dot(w, e1);
    const double det = a * c - b * b, u = (c * d - b * e) / det, v = (a * e - b * d) / det;
    const bool inside = u >= 0 && v >= 0 && (triangle ? u + v <= 1 : u <= 1 && v <= 1);
    if (inside) return std::fabs(Dot(w, n)) / Length(n);
    const D3 p3 = p1 + e1;
    double best = std::min(PointSegmentDistance(p, p0, p1), PointSegmentDistance(p, p0, p2));
    if (triangle) return std::min(best, PointSegmentDistance(p, p1, p2));
    return std::min({best, PointSegmentDistance(p, p1, p3), PointSegmentDistance(p, p2, p3)});
}

// Möller–Trumbore on both sides with slack g on the coordinates and the fraction; the fraction, or -1.
double SegmentTriangle(D3 o, D3 d, D3 p0, D3 p1, D3 p2, double g) {
    const D3 e1 = p1 - p0, e2 = p2 - p0, q = Cross(d, e2);
    const double det = Dot(e1, q);
    if (std::fabs(det) < 1e-12 * Length(e1) * Length(d) * Length(e2)) return -1;
    const D3 s = o - p0, r = Cross(s, e1);
    const double u = Dot(s, q) / det, v = Dot(d, r) / det, t = Dot(e2, r) / det;
    if (u < -g || v < -g || u + v > 1 + g || t < -g || t > 1 + g) return -1;
    return t;
}

double SegmentDistance(D3 a0, D3 da, D3 b0, D3 db) {
    auto at = [&](double s) {
        const D3 p = a0 + da * s;
        return PointSegmentDistance(p, b0, b0 + db);
    };
    double lo = 0, hi = 1;
    for (int k = 0; k < 200; ++k) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        (at(m1) < at(m2) ? hi : lo) = (at(m1) < at(m2) ? m2 : m1);
    }
    return at((lo + hi) / 2);
}

// The closest pair of the segments a0 + s·da and b0 + t·db, by the other road: the stationary point of the squared
// distance when it lies in [0, 1]², else the best of the four sides, each minimised along its free parameter.
std::pair<D3, D3> ClosestPair(D3 a0, D3 da, D3 b0, D3 db) {
    const D3 r = a0 - b0;
    auto clamp01 = [](double x) { return std::clamp(x, 0.0, 1.0); };
    auto gap = [&](double s, double t) { return Dot(r + da * s - db * t, r + da * s - db * t); };
    const double aa = Dot(da, da), ab = Dot(da, db), bb = Dot(db, db), ar = Dot(da, r), br = Dot(db, r);
    const double det = ab * ab - aa * bb;
    if (det != 0) {
        const double s = (ar * bb - ab * br) / det, t = (ab * ar - aa * br) / det;
        if (s >= 0 && s <= 1 && t >= 0 && t <= 1) return {a0 + da * s, b0 + db * t};
    }
    double bestS = 0, bestT = 0, best = 1e300;
    auto consider = [&](double s, double t) {
        if (gap(s, t) < best) best = gap(s, t), bestS = s, bestT = t;
    };
    for (const double s : {0.0, 1.0}) consider(s, clamp01((br + ab * s) / bb));
    for (const double t : {0.0, 1.0}) consider(clamp01((ab * t - ar) / aa), t);
    return {a0 + da * bestS, b0 + db * bestT};
}

// Separating axes of two oriented boxes in double, every one of the fifteen.
bool BoxesOverlap(const RefBox& a, const RefBox& b, double g) {
    D3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = a.u[i], axes[n++] = b.u[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[n++] = Cross(a.u[i], b.u[j]);
    for (const D3& l : axes) {
        const double length = Length(l);
        if (length < 1e-9) continue;
        double ra = 0, rb = 0;
        for (int k = 0; k < 3; ++k) ra += a.h[k] * std::fabs(Dot(a.u[k], l)), rb += b.h[k] * std::fabs(Dot(b.u[k], l));
        if (std::fabs(Dot(b.c - a.c, l)) > ra + rb + g * length) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------- cases
struct Random {
    std::mt19937 engine;
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
    V Point(float r = 3) {
        const V p = Direction(r);
        if (g_grid == 0) return p * float(g_scale);
        auto snap = [](float x) { return std::round(x / g_grid) * g_grid * float(g_scale); };
        return {snap(p.x), snap(p.y), snap(p.z)};
    }
    // A vector of the unscaled scene, for directions.
    V Direction(float r) { return {Uniform(-r, r), Uniform(-r, r), Uniform(-r, r)}; }
    // A length of the scene: a radius or a half extent.
    float Size(float lo, float hi) { return Uniform(lo, hi) * float(g_scale); }
    // Orthonormal axes from a random unit quaternion, each scaled to a random half length.
    RefBox Box(float minHalf = 0.3f, float maxHalf = 1.5f, float spread = 1.5f) {
        double q[4], norm = 0;
        for (double& e : q) e = std::normal_distribution<double>()(engine), norm += e * e;
        norm = std::sqrt(norm);
        for (double& e : q) e /= norm;
        const double w = q[0], x = q[1], y = q[2], z = q[3];
        RefBox b;
        b.u[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
        b.u[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
        b.u[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
        for (double& h : b.h) h = Size(minHalf, maxHalf);
        if (g_thin) b.h[engine() % 3] = Size(0.02f, 0.05f);
        b.c = Of(Point(spread));
        // The float box is the one tested; keep the reference on exactly its values.
        const mt::Obb f = ToObb(b);
        for (int k = 0; k < 3; ++k) {
            const D3 axis = Of(f.GetAxis(k));
            b.h[k] = Length(axis);
            b.u[k] = axis * (1 / b.h[k]);
        }
        b.c = Of(f.GetCenter());
        return b;
    }
    static mt::Obb ToObb(const RefBox& b) {
        auto axis = [&](int k) {
            return V(float(b.u[k].x * b.h[k]), float(b.u[k].y * b.h[k]), float(b.u[k].z * b.h[k]));
        };
        return mt::Obb(axis(0), axis(1), axis(2), V(float(b.c.x), float(b.c.y), float(b.c.z)));
    }
    mt::Box3D Aabb(float spread = 1.5f) { return mt::Box3D(Point(spread), Point(spread)); }
    // A displacement from O towards the middle of the scene, falling short of it or passing it.
    V Aimed(const V& O) { return (Point(1.5f) - O) * Uniform(0.6f, 1.6f); }
};

RefBox FromAabb(const mt::Box3D& b) {
    RefBox r;
    r.c = (Of(b.max) + Of(b.min)) * 0.5;
    r.u[0] = {1, 0, 0}, r.u[1] = {0, 1, 0}, r.u[2] = {0, 0, 1};
    const D3 h = (Of(b.max) - Of(b.min)) * 0.5;
    r.h[0] = h.x, r.h[1] = h.y, r.h[2] = h.z;
    return r;
}

bool SegmentMeetsBox(const RefBox& box, D3 o, D3 d, double g) {
    return ClipEntry(box.Local(o), box.LocalDir(d), box.h, g) >= 0;
}

bool TriangleMeetsBox(const RefBox& box, D3 p0, D3 p1, D3 p2, double g) {
    const D3 tri[3] = {box.Local(p0), box.Local(p1), box.Local(p2)};
    return TriangleInBox(tri, 3, box.h, g);
}

// The outcome of one random case: our answer, the reference's decided answer, and the fractions of a tracer.
struct Outcome {
    bool ours;
    int reference;
    double ourDist = -1, refDist = -1;
    double refDistLow = -1;  // the earliest fraction accepted, when it differs from refDist
    bool pointsRight = true; // for tests that return points: whether they are the reference's
};

enum class Kind { kExact, kConservative };

struct Check {
    const char* name;
    Kind kind;
    Outcome (*run)(Random&);
};

// Triangles cross when an edge of one crosses the other: the reference of the triangle tests. A triangle of no area
// meets nothing, by the test's rule, which the edge crossings cannot see; two triangles in one plane overlap without
// their edges crossing the other's plane, so nearly coplanar pairs are too close to call.
Outcome TrianglesOutcome(const zurtl_test::TestFace& a, const zurtl_test::TestFace& b) {
    auto crosses = [](const zurtl_test::TestFace& edges, const zurtl_test::TestFace& target, double g) {
        for (int i = 0; i < 3; ++i) {
            const D3 p = Of(edges.v[i]), q = Of(edges.v[(i + 1) % 3]);
            if (SegmentTriangle(p, q - p, Of(target.v[0]), Of(target.v[1]), Of(target.v[2]), g) >= 0) return true;
        }
        return false;
    };
    const bool ours = mt::IntersectFaceFace(a, b, true, true);
    const D3 na = Cross(Of(a.v[1]) - Of(a.v[0]), Of(a.v[2]) - Of(a.v[0]));
    const D3 nb = Cross(Of(b.v[1]) - Of(b.v[0]), Of(b.v[2]) - Of(b.v[0]));
    if (Length(na) < 1e-6 * g_scale * g_scale || Length(nb) < 1e-6 * g_scale * g_scale ||
        Length(Cross(na, nb)) < kMargin * Length(na) * Length(nb))
        return Outcome{ours, -1};
    return Outcome{ours, Decide([&](double g) { return crosses(a, b, g) || crosses(b, a, g); }, kMargin)};
}

const Check kChecks[] = {
    {"segment against box", Kind::kExact,
     [](Random& r) {
         const mt::Box3D box = r.Aabb();
         const V O = r.Point(), D = r.Aimed(O);
         return Outcome{mt::IntersectBoxRay(box, O, D),
                        Decide([&](double g) { return SegmentMeetsBox(FromAabb(box), Of(O), Of(D), g); })};
     }},
    {"segment against box, bounds only", Kind::kConservative,
     [](Random& r) {
         const mt::Box3D box = r.Aabb();
         const V O = r.Point(), D = r.Aimed(O);
         return Outcome{mt::IntersectBoxRay_(box, O, D),
                        Decide([&](double g) { return SegmentMeetsBox(FromAabb(box), Of(O), Of(D), g); })};
     }},
    {"segment against oriented box", Kind::kExact,
     [](Random& r) {
         const RefBox box = r.Box();
         const V O = r.Point(), D = r.Aimed(O);
         return Outcome{mt::IntersectObbRay(Random::ToObb(box), O, D),
                        Decide([&](double g) { return SegmentMeetsBox(box, Of(O), Of(D), g); })};
     }},
    {"edge against box", Kind::kExact,
     [](Random& r) {
         const mt::Box3D box = r.Aabb();
         const zurtl_test::TestEdge edge(r.Point(), r.Point());
         const D3 p0 = Of(edge.v[0]), d = Of(edge.v[1]) - p0;
         return Outcome{mt::IntersectBoxEdge(box, edge),
                        Decide([&](double g) { return SegmentMeetsBox(FromAabb(box), p0, d, g); })};
     }},
    {"edge against box, bounds only", Kind::kConservative,
     [](Random& r) {
         const mt::Box3D box = r.Aabb();
         const zurtl_test::TestEdge edge(r.Point(), r.Point());
         const D3 p0 = Of(edge.v[0]), d = Of(edge.v[1]) - p0;
         return Outcome{mt::IntersectBoxEdge_(box, edge),
                        Decide([&](double g) { return SegmentMeetsBox(FromAabb(box), p0, d, g); })};
     }},
    {"edge against the cube", Kind::kExact,
     [](Random& r) {
         // The cube's own space, whatever the scene's size.
         const V a = r.Direction(3), b = r.Direction(3);
         const double h[3] = {1, 1, 1};
         return Outcome{mt::IntersectIdentityBoxWithEdge(a, b),
                        Decide([&](double g) { return ClipEntry(Of(a), Of(b) - Of(a), h, g) >= 0; }, kMargin)};
     }},
    {"edge against an oriented box with its inverse", Kind::kExact,
     [](Random& r) {
         const RefBox box = r.Box();
         const V p[2] = {r.Point(), r.Point()};
         const mt::Edge3D edge{{&p[0], &p[1]}};
         return Outcome{mt::CalculateIntersection(mt::ObbInv(Random::ToObb(box)), edge),
                        Decide([&](double g) { return SegmentMeetsBox(box, Of(p[0]), Of(p[1]) - Of(p[0]), g); })};
     }},
    {"edge against an oriented box, with contact points", Kind::kExact,
     [](Random& r) {
         const RefBox box = r.Box();
         const V p[2] = {r.Point(), r.Point()};
         const mt::Edge3D edge{{&p[0], &p[1]}};
         V onEdge, onBox;
         return Outcome{mt::CalculateIntersection(mt::ObbInv(Random::ToObb(box)), edge, onEdge, onBox),
                        Decide([&](double g) { return SegmentMeetsBox(box, Of(p[0]), Of(p[1]) - Of(p[0]), g); })};
     }},
    {"sphere against the foot on an edge", Kind::kExact,
     [](Random& r) {
         const V a = r.Point(), b = r.Point();
         const mt::Sphere3D s(r.Point(1.5f), r.Size(0.2f, 2));
         const D3 d = Of(b) - Of(a), w = Of(s.center) - Of(a);
         const double t = Dot(w, d) / Dot(d, d), along = Length(d);
         return Outcome{mt::IntersectSphereEdge(a, b, s, nullptr), Decide([&](double g) {
                            return t >= -g / along && t <= 1 + g / along && Length(w - d * t) < s.radius + g;
                        })};
     }},
    {"sphere against triangle", Kind::kExact,
     [](Random& r) {
         const V p0 = r.Point(), p1 = r.Point(), p2 = r.Point();
         const mt::Sphere3D s(r.Point(2), r.Size(0.2f, 1.5f));
         const double dist = PointFigureDistance(Of(s.center), Of(p0), Of(p1), Of(p2), true);
         if (HasNoArea(Of(p0), Of(p1), Of(p2))) return Outcome{mt::IntersectSphereTriangle_(p0, p1, p2, s, true), -1};
         return Outcome{mt::IntersectSphereTriangle_(p0, p1, p2, s, true),
                        Decide([&](double g) { return dist < s.radius + g; })};
     }},
    {"sphere against parallelogram", Kind::kExact,
     [](Random& r) {
         const V p0 = r.Point(), p1 = r.Point(), p2 = r.Point();
         const mt::Sphere3D s(r.Point(2), r.Size(0.2f, 1.5f));
         const double dist = PointFigureDistance(Of(s.center), Of(p0), Of(p1), Of(p2), false);
         if (HasNoArea(Of(p0), Of(p1), Of(p2))) return Outcome{mt::IntersectSphereTriangle_(p0, p1, p2, s, false), -1};
         return Outcome{mt::IntersectSphereTriangle_(p0, p1, p2, s, false),
                        Decide([&](double g) { return dist < s.radius + g; })};
     }},
    {"box against triangle", Kind::kExact,
     [](Random& r) {
         const mt::Box3D box = r.Aabb();
         const zurtl_test::TestFace face(r.Point(), r.Point(), r.Point());
         return Outcome{mt::IntersectBoxFace(box, face, true), Decide([&](double g) {
                            return TriangleMeetsBox(FromAabb(box), Of(face.v[0]), Of(face.v[1]), Of(face.v[2]), g);
                        })};
     }},
    {"box against triangle, bounds and plane", Kind::kConservative,
     [](Random& r) {
         const mt::Box3D box = r.Aabb();
         const zurtl_test::TestFace face(r.Point(), r.Point(), r.Point());
         return Outcome{mt::IntersectBoxFace(box, face, false), Decide([&](double g) {
                            return TriangleMeetsBox(FromAabb(box), Of(face.v[0]), Of(face.v[1]), Of(face.v[2]), g);
                        })};
     }},
    {"box against triangle, bounds only", Kind::kConservative,
     [](Random& r) {
         const mt::Box3D box = r.Aabb();
         const zurtl_test::TestFace face(r.Point(), r.Point(), r.Point());
         const mt::Triangle3D t{{&face.v[0], &face.v[1], &face.v[2]}};
         return Outcome{mt::IntersectBoxTriangle_(box, t) && mt::IntersectBoxFace_(box, face), Decide([&](double g) {
                            return TriangleMeetsBox(FromAabb(box), Of(face.v[0]), Of(face.v[1]), Of(face.v[2]), g);
                        })};
     }},
    {"triangle against triangle", Kind::kExact,
     [](Random& r) {
         const zurtl_test::TestFace a(r.Point(), r.Point(), r.Point()), b(r.Point(), r.Point(), r.Point());
         return TrianglesOutcome(a, b);
     }},
    {"triangle against a nearly parallel triangle", Kind::kExact,
     [](Random& r) {
         // Stacked floors: a copy, grown so that crossings fall inside it, tilted by about a degree about a line in the
         // plane and lifted by a few of the scene's centimetres, above or below, or crossing when the lift is small.
         const zurtl_test::TestFace a(r.Point(), r.Point(), r.Point());
         const D3 p[3] = {Of(a.v[0]), Of(a.v[1]), Of(a.v[2])};
         const D3 n = Cross(p[1] - p[0], p[2] - p[0]), u = p[1] - p[0];
         if (Length(n) == 0 || Length(u) == 0) return Outcome{false, -1};
         const D3 nu = n * (1 / Length(n)), uu = u * (1 / Length(u)), vu = Cross(nu, uu);
         const double angle = r.Uniform(0.7f, 1.7f) * 3.14159265358979 / 180, lift = r.Size(-0.05f, 0.05f);
         const D3 centre = (p[0] + p[1] + p[2]) * (1.0 / 3);
         const double growth = r.Uniform(1.3f, 2);
         V q[3];
         for (int i = 0; i < 3; ++i) {
             // Turned about the line through the centre along u: the v part tilts towards the normal.
             const D3 w = (p[i] - centre) * growth;
             const double along = Dot(w, vu), up = Dot(w, nu);
             const D3 turned = centre + uu * Dot(w, uu) + vu * (along * std::cos(angle) - up * std::sin(angle)) +
                               nu * (along * std::sin(angle) + up * std::cos(angle) + lift);
             q[i] = V(float(turned.x), float(turned.y), float(turned.z));
         }
         return TrianglesOutcome(a, zurtl_test::TestFace(q[0], q[1], q[2]));
     }},
    {"segment through triangle, both sides", Kind::kExact,
     [](Random& r) {
         const V p0 = r.Point(), p1 = r.Point(), p2 = r.Point(), O = r.Point(), D = r.Aimed(O);
         float u, v, t = 1;
         const bool ours = mt::IntersectTri(&p0, &p1, &p2, &O, &D, &u, &v, &t);
         const double ref = SegmentTriangle(Of(O), Of(D), Of(p0), Of(p1), Of(p2), 0);
         // A segment along the triangle's plane is too close to call.
         const D3 n = Cross(Of(p1) - Of(p0), Of(p2) - Of(p0));
         if (!(std::fabs(Dot(n, Of(D))) >= kMargin * Length(n) * Length(Of(D)))) return Outcome{ours, -1};
         return Outcome{
             ours,
             Decide([&](double g) { return SegmentTriangle(Of(O), Of(D), Of(p0), Of(p1), Of(p2), g) >= 0; }, kMargin),
             ours ? t : -1, ref};
     }},
    {"segment onto the front of a face", Kind::kExact,
     [](Random& r) {
         const zurtl_test::TestFace face(r.Point(), r.Point(), r.Point());
         const V O = r.Point(), D = r.Aimed(O);
         mt::PointInfo pi;
         const bool ours = mt::TracerTriangleRay(face, O, D, &pi, true);
         const D3 n = Of(face.face.plane.GetNormal());
         const double facing = Dot(n, Of(D)) / Length(Of(D));
         const double ref = SegmentTriangle(Of(O), Of(D), Of(face.v[0]), Of(face.v[1]), Of(face.v[2]), 0);
         return Outcome{ours,
                        std::fabs(facing) < kMargin
                            ? -1
                            : Decide(
                                  [&](double g) {
                                      return facing < 0 && SegmentTriangle(Of(O), Of(D), Of(face.v[0]), Of(face.v[1]),
                                                                           Of(face.v[2]), g) >= 0;
                                  },
                                  kMargin),
                        ours ? pi.dist : -1, ref};
     }},
    {"segment onto the front of three points", Kind::kExact,
     [](Random& r) {
         const V p0 = r.Point(), p1 = r.Point(), p2 = r.Point(), O = r.Point(), D = r.Aimed(O);
         float t = 1;
         const bool ours = mt::Tri(&p0, &p1, &p2, &O, &D, &t, true);
         const D3 n = Cross(Of(p1) - Of(p0), Of(p2) - Of(p0));
         const double facing = Dot(n, Of(D)) / (Length(n) * Length(Of(D)));
         const double ref = SegmentTriangle(Of(O), Of(D), Of(p0), Of(p1), Of(p2), 0);
         return Outcome{ours,
                        std::fabs(facing) < kMargin
                            ? -1
                            : Decide(
                                  [&](double g) {
                                      return facing < 0 &&
                                             SegmentTriangle(Of(O), Of(D), Of(p0), Of(p1), Of(p2), g) >= 0;
                                  },
                                  kMargin),
                        ours ? t : -1, ref};
     }},
    {"capsule against capsule", Kind::kExact,
     [](Random& r) {
         const mt::Capsule3D a{r.Point(), r.Point(2), r.Size(0.1f, 1)}, b{r.Point(), r.Point(2), r.Size(0.1f, 1)};
         V pa, pb;
         const bool ours = mt::CalculateIntersection(a, b, pa, pb);
         const double dist = SegmentDistance(Of(a.origin), Of(a.direction), Of(b.origin), Of(b.direction));
         // The points must be the closest pair: as far apart as the segments are.
         return Outcome{ours, Decide([&](double g) { return dist <= a.radius + b.radius + g; }),
                        ours ? (pa - pb).Length() / g_scale : -1, dist / g_scale};
     }},
    {"nearly parallel capsules", Kind::kExact,
     [](Random& r) {
         // Two rods a hundredth to a tenth of a degree apart, side by side or end to end.
         const mt::Capsule3D a{r.Point(), r.Point(2), r.Size(0.1f, 1)};
         const D3 da = Of(a.direction);
         const D3 axis = Cross(da, Of(r.Direction(1)));
         if (Length(axis) < 1e-3 * Length(da)) return Outcome{false, -1};
         const D3 k = axis * (1 / Length(axis)), side = Cross(k, da);
         const double angle = r.Uniform(0.01f, 0.1f) * 3.14159265358979 / 180, stretch = r.Uniform(0.5f, 1.5f);
         const D3 db = (da * std::cos(angle) + side * std::sin(angle)) * stretch;
         const D3 ob = Of(a.origin) + da * r.Uniform(-1, 1) + Of(r.Direction(1.5f)) * g_scale;
         const mt::Capsule3D b{V(float(ob.x), float(ob.y), float(ob.z)), V(float(db.x), float(db.y), float(db.z)),
                               r.Size(0.1f, 1)};
         V pa, pb;
         const bool ours = mt::CalculateIntersection(a, b, pa, pb);
         const auto [qa, qb] = ClosestPair(Of(a.origin), da, Of(b.origin), Of(b.direction));
         const double dist = Length(qa - qb);
         Outcome o{ours, Decide([&](double g) { return dist <= a.radius + b.radius + g; })};
         // The closest pair itself, not merely a pair as close: along nearly parallel rods every pair is.
         constexpr double kPointTolerance = 1e-5;
         o.pointsRight = !ours || (Length(Of(pa) - qa) <= kPointTolerance * g_scale &&
                                   Length(Of(pb) - qb) <= kPointTolerance * g_scale);
         return o;
     }},
    {"point in oriented box", Kind::kExact,
     [](Random& r) {
         const RefBox box = r.Box();
         const V p = r.Point(2);
         const D3 q = box.Local(Of(p));
         return Outcome{mt::IntersectObbPoint(Random::ToObb(box), p), Decide([&](double g) {
                            return std::fabs(q.x) <= box.h[0] + g && std::fabs(q.y) <= box.h[1] + g &&
                                   std::fabs(q.z) <= box.h[2] + g;
                        })};
     }},
    {"plane against oriented box", Kind::kExact,
     [](Random& r) {
         const RefBox box = r.Box();
         const V n = r.Direction(1);
         const mt::Plane3D plane(n.x, n.y, n.z, r.Size(-3, 3));
         double lo = 1e30, hi = -1e30;
         for (int i = 0; i < 8; ++i) {
             D3 corner = box.c;
             for (int k = 0; k < 3; ++k) corner = corner + box.u[k] * ((i >> k & 1) ? box.h[k] : -box.h[k]);
             const double d = Dot(Of(n), corner) + plane.d;
             lo = std::min(lo, d), hi = std::max(hi, d);
         }
         const double length = Length(Of(n));
         return Outcome{mt::IntersectObbPlane(Random::ToObb(box), plane),
                        Decide([&](double g) { return lo <= g * length && hi >= -g * length; })};
     }},
    {"triangle against oriented box", Kind::kExact,
     [](Random& r) {
         const RefBox box = r.Box();
         const zurtl_test::TestFace face(r.Point(), r.Point(), r.Point());
         return Outcome{mt::IntersectObbFace(Random::ToObb(box), face, true), Decide([&](double g) {
                            return TriangleMeetsBox(box, Of(face.v[0]), Of(face.v[1]), Of(face.v[2]), g);
                        })};
     }},
    {"axis-aligned box against oriented box", Kind::kConservative,
     [](Random& r) {
         const RefBox box = r.Box();
         const mt::Box3D other = r.Aabb();
         return Outcome{mt::IntersectObbBox(Random::ToObb(box), other),
                        Decide([&](double g) { return BoxesOverlap(box, FromAabb(other), g); })};
     }},
    {"oriented boxes", Kind::kConservative,
     [](Random& r) {
         const RefBox a = r.Box(), b = r.Box();
         return Outcome{mt::IntersectObbOBB(Random::ToObb(a), Random::ToObb(b)),
                        Decide([&](double g) { return BoxesOverlap(a, b, g); })};
     }},
    {"sphere against oriented box", Kind::kConservative,
     [](Random& r) {
         const RefBox box = r.Box();
         const mt::Sphere3D s(r.Point(), r.Size(0.2f, 1.5f));
         const D3 q = box.Local(Of(s.center));
         const D3 outside = {std::max(std::fabs(q.x) - box.h[0], 0.0), std::max(std::fabs(q.y) - box.h[1], 0.0),
                             std::max(std::fabs(q.z) - box.h[2], 0.0)};
         return Outcome{mt::IntersectObbSphere(Random::ToObb(box), s),
                        Decide([&](double g) { return Length(outside) <= s.radius + g; })};
     }},
    {"sphere against box, bounds only", Kind::kConservative,
     [](Random& r) {
         const mt::Box3D box = r.Aabb();
         const mt::Sphere3D s(r.Point(), r.Size(0.2f, 1.5f));
         const D3 c = Of(s.center), nearest = {std::clamp(c.x, double(box.min.x), double(box.max.x)),
                                               std::clamp(c.y, double(box.min.y), double(box.max.y)),
                                               std::clamp(c.z, double(box.min.z), double(box.max.z))};
         return Outcome{mt::IntersectBoxSphere_(box, s),
                        Decide([&](double g) { return Length(c - nearest) <= s.radius + g; })};
     }},
    {"box against cone", Kind::kConservative,
     [](Random& r) {
         const mt::Cone cone{r.Point(1.5f), r.Point(2), r.Size(0.3f, 1.5f)};
         const mt::Box3D box(r.Point(), r.Point());
         // Samples of the box inside the cone shrunk by the margin prove a meeting; nothing proves a miss.
         const D3 apex = Of(cone.apex), axis = Of(cone.axis);
         const double height = Length(axis);
         bool inside = false;
         constexpr int kSteps = 6;
         for (int i = 0; i <= kSteps && !inside; ++i)
             for (int j = 0; j <= kSteps && !inside; ++j)
                 for (int k = 0; k <= kSteps && !inside; ++k) {
                     const D3 p = Of(box.min) + D3{(box.max.x - box.min.x) * i / double(kSteps),
                                                   (box.max.y - box.min.y) * j / double(kSteps),
                                                   (box.max.z - box.min.z) * k / double(kSteps)};
                     const double h = Dot(p - apex, axis) / height;
                     const double radial = Length((p - apex) - axis * (h / height));
                     inside = h >= Margin() && h <= height - Margin() && radial <= cone.radius * h / height - Margin();
                 }
         const bool ours = mt::IntersectBoxCone_(cone.apex, cone.axis, cone.radius, box);
         EXPECT_EQ(mt::MTIntersectorBoxCone(cone.apex, cone.axis, cone.radius).InBoxCone_(box), ours);
         return Outcome{ours, inside ? 1 : -1};
     }},
    {"segment into cone", Kind::kExact,
     [](Random& r) {
         const mt::Cone cone{r.Point(1), r.Point(2), r.Size(0.3f, 1.5f)};
         const V O = r.Point(), D = r.Aimed(O);
         const D3 apex = Of(cone.apex), axis = Of(cone.axis), o = Of(O), d = Of(D);
         const double height = Length(axis);
         auto inside = [&](D3 p, double g) {
             const double h = Dot(p - apex, axis) / height;
             const double radial = Length((p - apex) - axis * (h / height));
             return h >= -g && h <= height + g && radial <= cone.radius * h / height + g;
         };
         mt::PointInfo pi;
         const bool ours = cone.RayTrace(O, D, pi);
         // Only segments that start outside: one that starts inside reports where it leaves.
         if (inside(o, Margin())) return Outcome{ours, -1};
         auto entry = [&](double g) { return FirstTrue([&](double t) { return inside(o + d * t, g); }); };
         const double grown = entry(Margin()), shrunk = entry(-Margin());
         const int reference = (grown < 0) == (shrunk < 0) ? int(grown >= 0 && grown < 1) : -1;
         return Outcome{ours, grown >= 0.999 ? -1 : reference, ours ? pi.dist : -1, entry(0)};
     }},
    {"segment onto box", Kind::kExact,
     [](Random& r) {
         const mt::Box3D box = r.Aabb();
         const V O = r.Point(), D = r.Aimed(O);
         const RefBox ref = FromAabb(box);
         mt::PointInfo pi;
         const bool ours = mt::TracerBoxRay(box, O, D, &pi);
         const D3 o = ref.Local(Of(O));
         if (ClipEntry(o, {0, 0, 0}, ref.h, Margin()) >= 0) return Outcome{ours, -1}; // starts inside
         return Outcome{ours, Decide([&](double g) { return ClipEntry(o, Of(D), ref.h, g) >= 0; }), ours ? pi.dist : -1,
                        ClipEntry(o, Of(D), ref.h, 0),
                        ClipEntry(o, Of(D), ref.h, kBoxFaceMargin * std::max({ref.h[0], ref.h[1], ref.h[2]}))};
     }},
    {"segment onto oriented box", Kind::kExact,
     [](Random& r) {
         const RefBox box = r.Box();
         const V O = r.Point(), D = r.Aimed(O);
         mt::PointInfo pi;
         const bool ours = Random::ToObb(box).TracerRay(O, D, &pi);
         const D3 o = box.Local(Of(O)), d = box.LocalDir(Of(D));
         if (ClipEntry(o, {0, 0, 0}, box.h, Margin()) >= 0) return Outcome{ours, -1};
         // The margin applies in the box's own space, where the box is the cube.
         const double margin = kBoxFaceMargin * std::max({box.h[0], box.h[1], box.h[2]});
         int axis = -1, early = -1;
         const double t = ClipEntry(o, d, box.h, 0, &axis), t0 = ClipEntry(o, d, box.h, margin, &early);
         if (ours && axis >= 0 && axis == early) {
             // The normal is the entered face's, against the motion.
             const D3 n = box.u[axis] * (At(d, axis) > 0 ? -1.0 : 1.0);
             EXPECT_NEAR(Dot(Of(pi.normal), n), 1, 1e-4);
         }
         return Outcome{ours, Decide([&](double g) { return ClipEntry(o, d, box.h, g) >= 0; }), ours ? pi.dist : -1, t,
                        t0};
     }},
    {"segment onto sphere", Kind::kExact,
     [](Random& r) {
         const mt::Sphere3D s(r.Point(1.5f), r.Size(0.3f, 1.5f));
         const V O = r.Point(), D = r.Aimed(O);
         mt::PointInfo pi;
         const bool ours = mt::TracerSphereRay(s, O, D, &pi);
         auto entry = [&](double g) {
             return FirstTrue([&](double t) { return Length(Of(O) + Of(D) * t - Of(s.center)) <= s.radius + g; });
         };
         if (entry(Margin()) == 0) return Outcome{ours, -1}; // starts inside
         const double grown = entry(Margin()), shrunk = entry(-Margin());
         return Outcome{ours, (grown < 0) == (shrunk < 0) ? int(grown >= 0) : -1, ours ? pi.dist : -1, entry(0)};
     }},
    {"sphere onto sphere", Kind::kExact,
     [](Random& r) {
         const mt::Sphere3D a(r.Point(1.5f), r.Size(0.3f, 1)), b(r.Point(), r.Size(0.3f, 1));
         const V D = r.Point(4);
         mt::PointInfo moving, struck;
         const bool ours = mt::TracerSphereSphere(a, b, D, &moving, &struck);
         const double reach = a.radius + b.radius;
         auto entry = [&](double g) {
             return FirstTrue([&](double t) { return Length(Of(b.center) + Of(D) * t - Of(a.center)) <= reach + g; });
         };
         if (entry(Margin()) == 0) return Outcome{ours, -1};
         const double grown = entry(Margin()), shrunk = entry(-Margin());
         return Outcome{ours, (grown < 0) == (shrunk < 0) ? int(grown >= 0) : -1, ours ? moving.dist : -1, entry(0)};
     }},
    {"sphere onto the inside of an edge", Kind::kExact,
     [](Random& r) {
         const zurtl_test::TestEdge edge(r.Point(), r.Point());
         const mt::Sphere3D s(r.Point(), r.Size(0.2f, 1));
         const V D = r.Aimed(s.center);
         mt::PointInfo moving, struck;
         const bool ours = mt::TracerEdgeSphere(edge, s, D, &moving, &struck);
         const D3 p0 = Of(edge.v[0]), p1 = Of(edge.v[1]), c = Of(s.center), d = Of(D);
         auto entry = [&](double g) {
             return FirstTrue([&](double t) { return PointSegmentDistance(c + d * t, p0, p1) <= s.radius + g; });
         };
         const double grown = entry(Margin()), shrunk = entry(-Margin()), exact = entry(0);
         if (grown == 0) return Outcome{ours, -1}; // starts touching
         if (grown < 0) return Outcome{ours, 0};
         if (shrunk < 0) return Outcome{ours, -1};
         // The first touch must fall well inside the edge; a touch at an end point is not this test's.
         const D3 e = p1 - p0, at = c + d * exact;
         const double along = Dot(at - p0, e) / Dot(e, e), slack = Margin() / Length(e);
         if (along < slack || along > 1 - slack) return Outcome{ours, -1};
         return Outcome{ours, 1, ours ? moving.dist : -1, exact};
     }},
};

TEST(ReferenceCheck, RandomCasesAgreeWithDoublePrecisionAtEveryScale) {
    constexpr int kCases = 1500;
    const struct {
        double scale;
        float grid;
        bool thin;
    } runs[] = {{1, 0, false}, {1e-4, 0, false}, {1e5, 0, false}, {1, 0.5f, false}, {1, 0, true}};
    for (const auto& run : runs)
        for (const Check& check : kChecks) {
            SCOPED_TRACE(testing::Message() << check.name << " at scale " << run.scale << ", grid " << run.grid
                                            << (run.thin ? ", thin" : ""));
            g_scale = run.scale;
            g_grid = run.grid;
            g_thin = run.thin;
            Random random{std::mt19937(20240611)};
            int hits = 0, misses = 0, ourMisses = 0, failures = 0;
            for (int i = 0; i < kCases && failures < 5; ++i) {
                const Outcome o = check.run(random);
                ourMisses += !o.ours;
                if (o.reference < 0) continue;
                (o.reference ? hits : misses)++;
                const bool agrees = check.kind == Kind::kExact ? o.ours == bool(o.reference) : o.ours || !o.reference;
                if (!agrees || !o.pointsRight) ++failures;
                EXPECT_TRUE(agrees) << "case " << i << ": ours " << o.ours << ", reference " << o.reference;
                EXPECT_TRUE(o.pointsRight) << "case " << i << ": points off the reference's";
                if (agrees && o.ours && o.reference && o.refDist >= 0) {
                    const double low = o.refDistLow >= 0 ? o.refDistLow : o.refDist;
                    EXPECT_GE(o.ourDist, low - kDistTolerance) << "case " << i;
                    EXPECT_LE(o.ourDist, o.refDist + kDistTolerance) << "case " << i;
                }
            }
            // Each generator must exercise both answers; on the grid, more cases are too close to call.
            // Thin boxes are seldom hit by a random point at all.
            const int least = run.thin ? 0 : run.grid == 0 ? kCases / 20 : kCases / 40;
            EXPECT_GE(hits, least);
            EXPECT_GE(check.kind == Kind::kExact ? misses : ourMisses, least);
        }
}

} // namespace
