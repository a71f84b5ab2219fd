/*
 * Tests a Catmull-Rom curve that measures its own length and finds places by distance, by fraction
 * or by nearness to a point. Most tests build a curve with Make, query it and turn the result into
 * a Place, which also reports its distance along the curve. Many use points on a straight line,
 * where the right answers are known without the curve's own arithmetic. The rest cover curves
 * without length, respacing and the reference count.
 */
#include <zurtl/math/curves/catmull_rom.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Curve = mt::ZuCatmullRomInterpolator;
using Place = Curve::iterator_distance;

// Curves live on the heap and end with their last release.
struct CurveDeleter {
    // A new curve already counts one reference, which this gives back. Deleting the curve directly
    // would ignore other holders.
    void operator()(Curve* c) const { c->Release(); }
};
using CurvePtr = std::unique_ptr<Curve, CurveDeleter>;

// The step is the spacing of the samples in the curve parameter, which runs from 0 to 1 in each
// segment; it is not a distance.
CurvePtr Make(const std::vector<mt::Vector3>& points, float step) {
    return CurvePtr(new Curve(static_cast<unsigned>(points.size()), points.data(), step));
}

// A tolerance of 0 demands equal coordinates.
void ExpectNear(const mt::Vector3& a, const mt::Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The segment's cubic evaluated directly, for comparison with the forward differences.
mt::Vector3 Evaluate(const mt::Vector3& p0, const mt::Vector3& p1, const mt::Vector3& p2, const mt::Vector3& p3,
                     float t) {
    // The coefficients make the cubic pass through the two middle points: t = 0 leaves p1, and at
    // t = 1 the sum a + b + c is p2 - p1, which gives p2. The outer points only shape the
    // tangents.
    const mt::Vector3 a = (p1 * 3 - p0 - p2 * 3 + p3) * 0.5f;
    const mt::Vector3 b = (p0 * 2 - p1 * 5 + p2 * 4 - p3) * 0.5f;
    const mt::Vector3 c = (p2 - p0) * 0.5f;
    return ((a * t + b) * t + c) * t + p1;
}

const std::vector<mt::Vector3> kBend = {{0, 0, 0}, {4, 0, 0}, {6, 3, 1}, {6, 7, 2}};

// The second point lies 0.0005 from the first and is dropped, which leaves a single segment from
// the first point to the third. For a step of 0.3, 1 / 0.3 = 3.33 is rounded up to four samples,
// so the spacing is 0.25 for both steps.
TEST(CatmullRom, MeasuresChordsOfTheSamplesAndDropsDuplicates) {
    const std::vector<mt::Vector3> points = {{0, 0, 0}, {0.0005f, 0, 0}, {1, 0.5f, 0}};
    for (float step : {0.25f, 0.3f}) { // both give four samples a segment
        SCOPED_TRACE(step);
        const CurvePtr curve = Make(points, step);
        // The phantom ends continue the line: 2·p1 − p2 before, 2·p2 − p1 after.
        const mt::Vector3 p0 = points[0] * 2 - points[2], p3 = points[2] * 2 - points[0];
        // With the phantom ends all four control points are evenly spaced on a line, so the chords
        // add up to the square root of 1.25, about 1.118.
        float expected = 0;
        mt::Vector3 previous = points[0];
        for (int i = 1; i <= 4; ++i) {
            const mt::Vector3 sample = Evaluate(p0, points[0], points[2], p3, i * 0.25f);
            expected += (sample - previous).Length();
            previous = sample;
        }
        EXPECT_NEAR(curve->ReturnLength(), expected, 1e-5f);
        // The only arc is also the last one. Had the near duplicate been kept, its tiny arc would
        // show up here.
        EXPECT_EQ(curve->ReturnLengthExcludeLastArc(), 0);
        ExpectNear(Place(curve->End()).GetPosition(), {1, 0.5f, 0}, 0);
    }
}

// Exactly N steps a segment: summing 0.0005 in single precision would stop two short of 2,000 and lose a
// thousandth of the length.
TEST(CatmullRom, StraightLinesMeasureTheirLength) {
    // Neighbours are 3 apart, the length of (1, 2, 2), so three arcs make 9 and the first two make
    // 6.
    const std::vector<mt::Vector3> line = {{0, 0, 0}, {1, 2, 2}, {2, 4, 4}, {3, 6, 6}};
    for (float step : {0.01f, 0.0005f, 0.1f}) {
        SCOPED_TRACE(step);
        const CurvePtr curve = Make(line, step);
        EXPECT_NEAR(curve->ReturnLength(), 9, 1e-3f);
        EXPECT_NEAR(curve->ReturnLengthExcludeLastArc(), 6, 1e-3f);
        const mt::Box3D box = curve->ReturnBBox();
        ExpectNear(box.max, {3, 6, 6}, 1e-3f);
        // The first point is a corner of the box and is expected there exactly; the far corner is
        // allowed a rounding error.
        ExpectNear(box.min, {0, 0, 0}, 0);
    }
}

TEST(CatmullRom, FindsPointsByDistanceAndFraction) {
    const CurvePtr curve = Make(kBend, 0.01f);
    const float total = curve->ReturnLength();
    // The two ends must return the given points exactly, though the total is a sum of many rounded
    // chords.
    EXPECT_EQ(Place(curve->PointFromDistance(0)).GetPosition(), kBend[0]);
    EXPECT_EQ(Place(curve->PointFromDistance(total)).GetPosition(), kBend[3]);
    EXPECT_FLOAT_EQ(Place(curve->End()).GetDistance(), total);
    float previous = 0;
    for (float fraction : {0.1f, 0.37f, 0.5f, 0.81f, 0.999f}) {
        SCOPED_TRACE(fraction);
        const Place byDistance = curve->PointFromDistance(fraction * total);
        EXPECT_NEAR(byDistance.GetDistance(), fraction * total, 1e-4f);
        // Within its segment a fraction serves as the curve parameter, so it lands near, not at, that distance;
        // the distance it reports leads back to its position.
        const Place byFraction = curve->PointFromParameter(fraction);
        // Distance must grow strictly with the fraction. Because previous starts at 0, the first
        // fraction must already have left the start.
        EXPECT_GT(byFraction.GetDistance(), previous);
        previous = byFraction.GetDistance();
        const Place again = curve->PointFromDistance(byFraction.GetDistance());
        ExpectNear(again.GetPosition(), byFraction.GetPosition(), 1e-3f);
        // Normalizing removes the tangents' lengths, so a product near 1 means that both places
        // point the same way.
        EXPECT_NEAR(mt::Dot(again.GetTangent().Normalized(), byFraction.GetTangent().Normalized()), 1, 1e-4f);
    }
}

// A distance that ends one segment exactly starts the next at its knot; queries beyond the ends clamp to them.
TEST(CatmullRom, HandlesKnotsAndEndsExactly) {
    const std::vector<mt::Vector3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // The step is a power of two, so each segment has eight samples at values that binary
    // fractions hold exactly. This is what allows the exact comparisons below.
    const CurvePtr curve = Make(line, 0.125f); // the samples of a straight segment sum exactly
    ASSERT_EQ(curve->ReturnLength(), 3);
    const Place knot = curve->PointFromDistance(1);
    EXPECT_EQ(knot.GetPosition(), mt::Vector3(1, 0, 0));
    // The tangent is the difference of the knot's neighbours, (2, 0, 0) - (0, 0, 0), without the
    // half in Evaluate's coefficient c. It is therefore twice the derivative.
    EXPECT_EQ(knot.GetTangent(), mt::Vector3(2, 0, 0));
    EXPECT_EQ(knot.GetDistance(), 1);

    // The expected positions are exact. Halfway along three equal segments is the middle of the
    // second one, at 1.5.
    const struct {
        const char* name;
        Curve::const_iterator place;
        mt::Vector3 position;
    } cases[] = {
        {"fraction 1", curve->PointFromParameter(1), {3, 0, 0}},
        {"fraction above 1", curve->PointFromParameter(1.5f), {3, 0, 0}},
        {"negative fraction", curve->PointFromParameter(-0.5f), {0, 0, 0}},
        {"distance beyond the end", curve->PointFromDistance(10), {3, 0, 0}},
        {"negative distance", curve->PointFromDistance(-1), {0, 0, 0}},
        {"halfway", curve->PointFromParameter(0.5f), {1.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.place.GetPosition(), c.position);
        // A clamped place must still report a usable distance, not an infinity or NaN.
        EXPECT_TRUE(std::isfinite(Place(c.place).GetDistance()));
    }
}

TEST(CatmullRom, FindsTheNearestPoint) {
    const std::vector<mt::Vector3> line = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
    const CurvePtr curve = Make(line, 0.01f);
    // The nearest point is the foot of the perpendicular, at x = 2.5. It lies a quarter of the way
    // into the second segment, so the search has to look past the first.
    const Place middle = curve->GetNearestPoint({2.5f, 3, 0});
    ExpectNear(middle.GetPosition(), {2.5f, 0, 0}, 1e-4f);
    EXPECT_NEAR(middle.GetDistance(), 2.5f, 1e-4f);
    // Points beyond either end have their foot off the curve and so get the end point itself. The
    // distance at the start is exactly 0, while at the far end it is a sum and needs a tolerance.
    const Place before = curve->GetNearestPoint({-5, 1, 0});
    EXPECT_EQ(before.GetPosition(), mt::Vector3(0, 0, 0));
    EXPECT_EQ(before.GetDistance(), 0);
    const Place after = curve->GetNearestPoint({9, 0, 0});
    EXPECT_EQ(after.GetPosition(), mt::Vector3(4, 0, 0));
    EXPECT_NEAR(after.GetDistance(), 4, 1e-4f);
}

TEST(CatmullRom, ComparesPlacesOfOneCurve) {
    // Both curves have the same points and step, so only their identity can tell their places
    // apart.
    const CurvePtr curve = Make(kBend, 0.01f), other = Make(kBend, 0.01f);
    const Curve::const_iterator early = curve->PointFromParameter(0.2f), late = curve->PointFromParameter(0.7f);
    EXPECT_EQ(early.Compare(late), mt::kCRBefore);
    EXPECT_EQ(late.Compare(early), mt::kCRNotBefore);
    // A place is not before itself, so this result covers equal places as well as later ones.
    EXPECT_EQ(early.Compare(early), mt::kCRNotBefore);
    EXPECT_EQ(early.Compare(other->Start()), mt::kCRIncomparable);
    // A default iterator belongs to no curve, so it has no order relative to any place.
    EXPECT_EQ(early.Compare(Curve::const_iterator()), mt::kCRIncomparable);
}

TEST(CatmullRom, CurvesWithoutLengthAnswerWithTheirStart) {
    // The points are 0.0001 apart and count as duplicates. One point is left, with no segment to
    // measure or to take a tangent from, and every query below must answer with it.
    const CurvePtr single = Make({{1, 2, 3}, {1.0001f, 2, 3}}, 0.1f);
    EXPECT_EQ(single->ReturnLength(), 0);
    EXPECT_TRUE(single->ReturnBBox().IsEmpty());
    for (const Place& p : {Place(single->End()), Place(single->PointFromDistance(5)),
                           Place(single->PointFromParameter(0.5f)), Place(single->GetNearestPoint({0, 0, 0}))}) {
        EXPECT_EQ(p.GetPosition(), mt::Vector3(1, 2, 3));
        EXPECT_EQ(p.GetTangent(), mt::Vector3(0, 0, 0));
        EXPECT_EQ(p.GetDistance(), 0);
    }

    // A null array counts as no points, whatever the count says.
    const CurvePtr empty(new Curve(5, nullptr, 0.1f));
    EXPECT_EQ(empty->ReturnLength(), 0);
    EXPECT_TRUE(empty->ReturnBBox().IsEmpty());
    for (const Place& p : {Place(empty->Start()), Place(empty->End()), Place(empty->PointFromDistance(1)),
                           Place(empty->PointFromParameter(0.5f)), Place(empty->GetNearestPoint({0, 0, 0}))})
        EXPECT_EQ(p.GetDistance(), -1); // an iterator of no curve
}

// Respacing evens out the points of a line, so that the curve no longer overshoots between uneven ones. On a
// long curve it places fewer points than there were; the places left over are dropped, not left holding stale
// points that would send the curve back and forth.
TEST(CatmullRom, RespacesItsInteriorPointsOnce) {
    // The first line has gaps from 0.1 to 2.9 between its points. The second has 50 points at unit
    // spacing and a span of 49.
    const struct {
        const char* name;
        std::vector<float> xs;
    } cases[] = {
        {"uneven", {0.0f, 0.2f, 0.3f, 2.0f, 2.1f, 5.0f, 5.5f, 6.0f}},
        {"long", {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                  25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<mt::Vector3> line;
        for (float x : c.xs) line.emplace_back(x, 0, 0);
        const float span = c.xs.back();
        const CurvePtr curve = Make(line, 0.01f);
        // Kept from before the respacing: if the last arc's length has not changed by the check
        // below, the interior points did not move.
        const float lastArc = curve->ReturnLength() - curve->ReturnLengthExcludeLastArc();
        curve->RecalculateCurve();
        // All points lie on one line, so a curve that never turns back is as long as its span.
        // Overshooting or stale points would make it longer.
        EXPECT_NEAR(curve->ReturnLength(), span, 0.02f);
        EXPECT_NE(curve->ReturnLength() - curve->ReturnLengthExcludeLastArc(), lastArc);
        // Only interior points may move; the first and last must stay exactly where they were.
        EXPECT_EQ(Place(curve->Start()).GetPosition(), line.front());
        EXPECT_EQ(Place(curve->End()).GetPosition(), line.back());
        const mt::Box3D box = curve->ReturnBBox();
        EXPECT_NEAR(box.max.x, span, 0.02f);
        EXPECT_NEAR(box.min.x, 0, 0.02f);
        // Half the length must lie at half the span, 3 on the first line and 24.5 on the second.
        // This fails if the curve runs back and forth on the way.
        ExpectNear(Place(curve->PointFromDistance(span / 2)).GetPosition(), {span / 2, 0, 0}, 0.02f);

        const float length = curve->ReturnLength();
        curve->RecalculateCurve(); // only once
        // Compared exactly: even a slight second respacing would change the sum.
        EXPECT_EQ(curve->ReturnLength(), length);
    }
}

TEST(CatmullRom, LivesUntilItsLastRelease) {
    // Static because a local class can't use its function's automatic variables.
    static int destroyed = 0;
    struct Counted : Curve {
        using Curve::Curve;
        // Release deletes through the base class, so the count also shows that the derived
        // destructor runs.
        ~Counted() override { ++destroyed; }
    };
    const mt::Vector3 points[2] = {{0, 0, 0}, {1, 0, 0}};
    // Held by a plain pointer, since the test makes each release itself. The count goes from 1 to
    // 2, back to 1 with the curve still alive, and then to 0, which destroys it.
    Curve* curve = new Counted(2, points, 0.1f);
    curve->AddReference();
    curve->Release();
    EXPECT_EQ(destroyed, 0);
    curve->Release();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
