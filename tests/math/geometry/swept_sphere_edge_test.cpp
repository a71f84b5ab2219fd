/*
 * Sweeps a sphere or an edge along a move and checks the two contact records it fills: one for the
 * moving shape, whose dist is the fraction of the move made before contact, and one for the struck
 * shape. Worked cases come first, with contacts that can be computed by hand. The last test
 * instead draws random turning edges at three scales and compares TracerEdgeEdge with a slower
 * search in double, leaving out cases too close to a bound for the two to be expected to agree.
 */
#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/swept_sphere_edge.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>

namespace {

using V = mt::Vector3;

TEST(SweptSphereEdge, SphereOntoFace) {
    const zurtl_test::TestFace floor({-10, -10, 0}, {10, -10, 0}, {-10, 10, 0});
    const mt::Sphere3D ball({0, 0, 3}, 1);
    mt::PointInfo moving, struck;
    // The leading point starts at z = 2 and the move is 4 long, so it reaches the floor at 2 / 4 =
    // 0.5.
    ASSERT_TRUE(mt::TracerTriangleSphere(floor, ball, {0, 0, -4}, &moving, &struck, true));
    EXPECT_FLOAT_EQ(moving.dist, 0.5f);
    EXPECT_EQ(moving.point, V(0, 0, 2)); // the leading point at the start
    EXPECT_EQ(moving.normal, V(0, 0, 1));
    EXPECT_EQ(moving.dir, V(0, 0, -4));
    EXPECT_EQ(struck.point, V(0, 0, 0));
    EXPECT_EQ(struck.normal, V(0, 0, -1));
    // The time of the hit goes to the moving record; struck.dist ends with the same bits as the
    // record of the miss below.
    EXPECT_EQ(zurtl_test::Bits(struck.dist), 0x3F8020C5u);
    mt::PointInfo away, other;
    EXPECT_FALSE(mt::TracerTriangleSphere(floor, ball, {0, 0, 4}, &away, &other, true));
    EXPECT_EQ(zurtl_test::Bits(away.dist), 0x3F8020C5u);
}

TEST(SweptSphereEdge, SphereOntoEdge) {
    const zurtl_test::TestEdge edge({-1, 0, 0}, {1, 0, 0});
    const struct {
        const char* name;
        V centre, D;
        float radius, dist; // 0 for a miss
        V struckPoint;
    } cases[] = {
        {"across the middle", {0, 3, 0}, {0, -4, 0}, 1, 0.5f, {0, 1, 0}},
        {"a short step", {0.5f, 1.0005f, 0}, {0, -0.001f, 0}, 1, 0.5f, {0.5f, 1, 0}},
        {"along the edge", {-3, 0.5f, 0}, {6, 0, 0}, 1, 0, {}},
        {"past an end", {1.5f, 3, 0}, {0, -4, 0}, 1, 0, {}},
        {"short of it", {0, 3, 0}, {0, -1.5f, 0}, 1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::PointInfo moving, struck;
        // A sphere passing an end at x = 1.5 misses although the end point at x = 1 comes within
        // its radius: contact must fall between the ends. A sphere moving parallel to the edge
        // misses too, even at a distance of 0.5.
        ASSERT_EQ(mt::TracerEdgeSphere(edge, mt::Sphere3D(c.centre, c.radius), c.D, &moving, &struck), c.dist > 0);
        if (c.dist == 0) {
            EXPECT_EQ(zurtl_test::Bits(moving.dist), 0x3F8020C5u);
            continue;
        }
        // Loose because of the short step: floats just above 1 are about 1.2e-7 apart, which is
        // about 1.2e-4 of a move of 0.001.
        EXPECT_NEAR(moving.dist, c.dist, 1e-3f);
        // The struck point is the sphere's centre at contact: from y = 3, half of the move of -4
        // brings it to y = 1, one radius above the edge.
        zurtl_test::ExpectNear(struck.point, c.struckPoint, 1e-5f);
        zurtl_test::ExpectNear(moving.normal, {0, 1, 0}, 1e-5f);
        zurtl_test::ExpectNear(struck.normal, {0, -1, 0}, 1e-5f);
        zurtl_test::ExpectNear(moving.point, c.centre + c.D.Normalized() * c.radius, 1e-5f);
        EXPECT_EQ(moving.dir, c.D);
    }
}

TEST(SweptSphereEdge, SphereOntoEdgeOfCentimetres) {
    // The discriminant is tiny in absolute terms, and far from a double root.
    const zurtl_test::TestEdge edge({-0.01f, 0, 0}, {0.01f, 0, 0});
    mt::PointInfo moving, struck;
    ASSERT_TRUE(mt::TracerEdgeSphere(edge, mt::Sphere3D({0, 0.005f, 0}, 0.001f), {0, -0.008f, 0}, &moving, &struck));
    EXPECT_NEAR(moving.dist, 0.5f, 1e-4f);
    zurtl_test::ExpectNear(struck.point, {0, 0.001f, 0}, 1e-7f);
}

TEST(SweptSphereEdge, SphereOntoSphere) {
    mt::PointInfo moving, struck;
    // The gap between the surfaces is 4 - 1 - 1 = 2, half of the move.
    ASSERT_TRUE(mt::TracerSphereSphere({{0, 0, 0}, 1}, {{4, 0, 0}, 1}, {-4, 0, 0}, &moving, &struck));
    EXPECT_FLOAT_EQ(moving.dist, 0.5f);
    EXPECT_EQ(moving.normal, V(1, 0, 0));
    EXPECT_EQ(struck.normal, V(-1, 0, 0));
    EXPECT_EQ(moving.point, V(3, 0, 0)); // b's point facing a at the start
    EXPECT_EQ(struck.point, V(1, 0, 0)); // where they touch
    mt::PointInfo beside;
    // The centres stay at least 2.5 apart, more than the radii's sum of 2.
    EXPECT_FALSE(mt::TracerSphereSphere({{0, 0, 0}, 1}, {{4, 2.5f, 0}, 1}, {-4, 0, 0}, &beside, &struck));
}

TEST(SweptSphereEdge, EdgeOntoEdgeTranslating) {
    const zurtl_test::TestEdge fixed({0, 0, 0}, {0, 0, 2}), from({-1, -1, 1}, {-1, 1, 1});
    const zurtl_test::TestEdge to({1, -1, 1}, {1, 1, 1}), short_({-0.5f, -1, 1}, {-0.5f, 1, 1});
    mt::PointInfo moving, struck;
    ASSERT_TRUE(mt::TracerEdgeEdge(fixed, from, to, &moving, &struck));
    // The recorded move is 5% longer than the real one, 2.1 instead of 2. The edge covers 1 of
    // those 2.1 before contact, and 0.05 is then taken off: 0.476 - 0.05 = 0.426.
    EXPECT_NEAR(moving.dist, 1 / 2.1f - 0.05f, 1e-6f);
    zurtl_test::ExpectNear(moving.dir, {2.1f, 0, 0}, 1e-6f);
    zurtl_test::ExpectNear(moving.point, {-1, 0, 1}, 1e-6f);
    zurtl_test::ExpectNear(struck.point, {0, 0, 1}, 1e-6f);
    zurtl_test::ExpectNear(moving.normal, {-1, 0, 0}, 1e-6f);
    zurtl_test::ExpectNear(struck.normal, {1, 0, 0}, 1e-6f);
    // Even lengthened by 5%, this move of 0.5 ends at x = -0.475, short of the fixed edge at x =
    // 0.
    EXPECT_FALSE(mt::TracerEdgeEdge(fixed, from, short_, &moving, &struck));
}

TEST(SweptSphereEdge, EdgeOntoEdgeTurning) {
    // The moving edge turns by 0.2 radians about its midpoint while the midpoint moves by (2, 0, 0).
    const float s = std::sin(0.2f), c = std::cos(0.2f);
    const zurtl_test::TestEdge from({-1, -1, 1}, {-1, 1, 1}), to({1 - s, -c, 1}, {1 + s, c, 1});
    const zurtl_test::TestEdge fixed({0, 0, 0}, {0, 0, 2}), above({0, 0, 2}, {0, 0, 4});
    mt::PointInfo moving, struck;
    ASSERT_TRUE(mt::TracerEdgeEdge(fixed, from, to, &moving, &struck));
    // The midpoint reaches x = 0 at half time. A turning edge has 0.1 taken off the plain time,
    // giving 0.4, not the 0.05 of the translating case.
    EXPECT_NEAR(moving.dist, 0.4f, 1e-5f);
    zurtl_test::ExpectNear(struck.point, {0, 0, 1}, 1e-5f); // where the midpoint meets the fixed edge
    zurtl_test::ExpectNear(moving.point, {-1, 0, 1}, 1e-5f);
    zurtl_test::ExpectNear(moving.dir, {2.1f, 0, 0}, 1e-5f);
    // Half way, the edge's direction is the mean of (0, 1) and (s, c); this is its perpendicular,
    // facing back against the move.
    zurtl_test::ExpectNear(moving.normal, V(-(1 + c), s, 0).Normalized(), 1e-5f);
    zurtl_test::ExpectNear(struck.normal, -moving.normal, 0);

    // The same sweep passes below an edge that starts higher up the same line.
    mt::PointInfo untouched, other;
    EXPECT_FALSE(mt::TracerEdgeEdge(above, from, to, &untouched, &other));
    EXPECT_EQ(zurtl_test::Bits(untouched.dist), 0x3F8020C5u);
    const zurtl_test::TestEdge shifted({1, -1, 1}, {1, 1, 1});
    EXPECT_FALSE(mt::TracerEdgeEdge(above, from, shifted, &untouched, &other));
}

// The first crossing of a turning edge by a stepped and bisected sweep in double: the moving edge's line meets the
// fixed edge's line where the triple product of (P0 − p0, P1 − P0, da) changes sign. The time of the first crossing
// within the bounds (an empty time for none), or nothing when a crossing lies too near a bound to call.
std::optional<std::optional<double>> FirstTurningCrossing(const V& p0, const V& p1, const V& b0, const V& b1,
                                                          const V& c0, const V& c1) {
    using D = std::array<double, 3>;
    auto of = [](const V& v) { return D{v.x, v.y, v.z}; };
    auto sub = [](D a, D b) { return D{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    auto dot = [](D a, D b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    auto cross = [](D a, D b) {
        return D{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    auto lerp = [](D a, D b, double t) {
        return D{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
    };
    const D A0 = of(p0), da = sub(of(p1), A0);
    auto ends = [&](double tau) { return std::pair{lerp(of(b0), of(c0), tau), lerp(of(b1), of(c1), tau)}; };
    // Both factors that depend on tau are linear in it, so g is quadratic and the lines can meet
    // at most twice, unless it is zero throughout.
    auto g = [&](double tau) {
        const auto [P0, P1] = ends(tau);
        return dot(sub(P0, A0), cross(sub(P1, P0), da));
    };
    constexpr double kLow = -0.051, kHigh = 1.051, kNear = 0.01;
    constexpr int kSteps = 4000;
    for (int i = 0; i < kSteps; ++i) {
        double lo = kLow + (kHigh - kLow) * i / kSteps, hi = kLow + (kHigh - kLow) * (i + 1) / kSteps;
        if ((g(lo) < 0) == (g(hi) < 0)) continue;
        for (int k = 0; k < 60; ++k) {
            const double mid = (lo + hi) / 2;
            ((g(lo) < 0) == (g(mid) < 0) ? lo : hi) = mid;
        }
        const double tau = (lo + hi) / 2;
        // The closest points of the two lines: s along the moving edge, along on the fixed one.
        const auto [P0, P1] = ends(tau);
        const D e = sub(P1, P0), w = sub(P0, A0);
        // Normal equations for the closest points of two lines. At a crossing these points
        // coincide, so s and along say where on each edge it lies.
        const double a = dot(e, e), b = dot(e, da), c = dot(da, da), d = dot(e, w), f = dot(da, w);
        const double det = a * c - b * b;
        // Relative to the lengths, so the cut for nearly parallel lines is the same at every
        // scale.
        if (det < 1e-9 * a * c) return std::nullopt;
        const double s = (b * f - c * d) / det, along = (a * f - b * d) / det;
        auto near = [&](double x, double from, double to) {
            return std::fabs(x - from) < kNear || std::fabs(x - to) < kNear;
        };
        // Must come before the rejection below: s = 1.055 is outside the bound of 1.051, but near
        // enough that rounding could decide it either way.
        if (near(tau, kLow, kHigh) || near(s, -0.001, 1.051) || near(along, -0.001, 1.001)) return std::nullopt;
        // A crossing off either edge does not end the search, since the second root may still be
        // on both.
        if (s < -0.001 || s > 1.051 || along < -0.001 || along > 1.001) continue;
        return std::optional<double>(tau);
    }
    // An engaged outer value with an empty inner one: decided, no crossing. Returning std::nullopt
    // here would mean undecided.
    return std::optional<double>();
}

TEST(SweptSphereEdge, TurningEdgeMeetsAtTheFirstCrossingAtEveryScale) {
    for (const float scale : {1.0f, 1e-3f, 1e3f}) {
        SCOPED_TRACE(scale);
        // Seeded anew for each scale, so the same cases are tried at the three sizes.
        std::mt19937 engine(3705);
        std::uniform_real_distribution<float> unit(-1, 1);
        auto point = [&](float r) { return V(unit(engine), unit(engine), unit(engine)) * (r * scale); };
        int hits = 0;
        for (int i = 0; i < 1500; ++i) {
            const V p0 = point(2), p1 = point(2), b0 = point(3) + V(-3, 0, 0) * scale,
                    b1 = point(3) + V(-3, 0, 0) * scale;
            const V c0 = point(3) + V(3, 0, 0) * scale, c1 = point(3) + V(3, 0, 0) * scale;
            const auto decided = FirstTurningCrossing(p0, p1, b0, b1, c0, c1);
            if (!decided) continue;
            const std::optional<double>& reference = *decided;
            const zurtl_test::TestEdge a(p0, p1), b(b0, b1), c(c0, c1);
            mt::PointInfo moving, struck;
            const bool ours = mt::TracerEdgeEdge(a, b, c, &moving, &struck);
            ASSERT_EQ(ours, reference.has_value()) << "case " << i;
            if (!ours) continue;
            ++hits;
            // The same 0.1 is taken off, held within 0 to 1: a crossing at 0.05 is reported as 0,
            // one at 0.5 as 0.4.
            ASSERT_NEAR(moving.dist, std::clamp(*reference - 0.1, 0.0, 1.0), 1e-3) << "case " << i;
        }
        // Guards against a run that passes because nearly every case was skipped or missed.
        EXPECT_GT(hits, 50);
    }
}

} // namespace
