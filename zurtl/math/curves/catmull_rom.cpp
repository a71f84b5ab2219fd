/*
 * Builds one cubic per pair of neighbouring points and measures it by walking equal parameter
 * steps and adding up the chords. The constructor stores the distinct points between two phantom
 * ends, then Measure fills the lengths, total and box. Distance and fraction queries choose a
 * segment by these lengths, GetNearestPoint by the straight chords; inside a segment they
 * interpolate between two neighbouring samples. RecalculateCurve replaces points and lengths, so
 * iterators taken earlier keep segment numbers of the old points. Iterators hold a plain pointer
 * and no reference: the curve must outlive their GetDistance calls.
 */
#include <zurtl/math/curves/catmull_rom.h>

#include <cmath>

namespace mt {
namespace {

constexpr float kDuplicate = 0.001f;
constexpr float kEndTolerance = 0.001f;
constexpr float kSpacingStretch = 1.03f;
constexpr float kMaxSubdivisions = 65535.0f;

bool SamePlace(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) < kDuplicate && std::fabs(a.y - b.y) < kDuplicate && std::fabs(a.z - b.z) < kDuplicate;
}

// N = ⌈1/step⌉ in single precision, so that a step of 0.01 gives 100.
std::uint32_t Subdivisions(float step) {
    const float inverse = 1.0f / step;
    // The negated test also catches NaN; negative steps and steps above 1 end here as well.
    if (!(inverse >= 1.0f)) return 1;
    // A step of 0 gives infinity and is capped here, before the cast to an integer that could not
    // hold it.
    if (inverse >= kMaxSubdivisions) return static_cast<std::uint32_t>(kMaxSubdivisions);
    return static_cast<std::uint32_t>(std::ceil(inverse));
}

} // namespace

// One segment's polynomial a·t³ + b·t² + c·t + d.
struct ZuCatmullRomInterpolator::Cubic {
    Vector3 a, b, c, d;

    [[nodiscard]] Vector3 At(float t) const { return ((a * t + b) * t + c) * t + d; }
    [[nodiscard]] Vector3 Tangent(float t) const { return (a * (3 * t) + b * 2) * t + c; }
};

// Walks a segment in steps of h by forward differences: three additions a sample.
struct ZuCatmullRomInterpolator::Sampler {
    // The differences of the cubic at t = 0: first ah³ + bh² + ch, second 6ah³ + 2bh², third 6ah³,
    // which is constant. For t² with h = 0.5 they are 0.25, 0.5 and 0, giving the samples 0, 0.25,
    // 1.
    Sampler(const Cubic& cubic, float h, float h2, float h3)
        : sample(cubic.d), d1(cubic.a * h3 + cubic.b * h2 + cubic.c * h), d2(cubic.a * (6 * h3) + cubic.b * (2 * h2)),
          d3(cubic.a * (6 * h3)) {}

    /// Moves to the next sample and returns the length of the step.
    float Advance() {
        previous = sample;
        // The order matters: each difference is used at its old value before the next higher one
        // updates it.
        sample += d1;
        d1 += d2;
        d2 += d3;
        ++steps;
        return (sample - previous).Length();
    }

    /// Walks while the next sample's parameter stays below t, stopping one short of the segment's last sample;
    /// returns the length walked.
    float WalkBelow(float t, std::uint32_t subdivisions, float h) {
        // With 4 subdivisions, h = 0.25 and t = 0.6, this stops at step 2 (0.5), because step 3
        // (0.75) is not below t. One more step is therefore always left to bracket t.
        float walked = 0;
        while (steps + 1 < subdivisions && static_cast<float>(steps + 1) * h < t) walked += Advance();
        return walked;
    }

    Vector3 sample, previous{0, 0, 0};
    Vector3 d1, d2, d3;
    std::uint32_t steps = 0;
};

ZuCatmullRomInterpolator::ZuCatmullRomInterpolator(unsigned count, const Vector3* points, float step)
    : m_box(Box3D::g_impossible) {
    m_subdivisions = Subdivisions(step);
    // The step is derived again from the whole count so that the steps span the segment exactly: a
    // requested 0.3 gives 4 subdivisions and a step of 0.25.
    m_step = 1.0f / static_cast<float>(m_subdivisions);
    m_step2 = m_step * m_step;
    m_step3 = m_step2 * m_step;
    if (!points || count == 0) return;

    m_points.reserve(count + 2);
    m_points.push_back(points[0]); // the start's phantom, rebuilt below
    m_points.push_back(points[0]);
    // Each point is compared with the last one kept, not the last one given, so a slow drift still
    // adds a point once it has moved far enough.
    for (unsigned i = 1; i < count; ++i)
        if (!SamePlace(points[i], m_points.back())) m_points.push_back(points[i]);
    // From here on the real points are m_points[1] to m_points[m_count], with the phantoms at 0
    // and m_count + 1.
    m_count = static_cast<std::uint32_t>(m_points.size() - 1);
    m_points.push_back(m_points.back()); // the end's phantom
    // Returning here leaves m_lengths empty, which is how HasLength recognises a curve without
    // segments.
    if (m_count < 2) return;
    BuildEnds();
    m_lengths.assign(m_count - 1, 0.0f);
    Measure();
}

ZuCatmullRomInterpolator::~ZuCatmullRomInterpolator() = default;

void ZuCatmullRomInterpolator::Release() {
    // The count starts at 0 for the creator's reference, so it holds the number of extra
    // references and only falling below 0 deletes.
    if (--m_references < 0) delete this;
}

float ZuCatmullRomInterpolator::ReturnLength() const { return HasLength() ? m_totalLength : 0.0f; }

float ZuCatmullRomInterpolator::ReturnLengthExcludeLastArc() const {
    return HasLength() ? m_lengthExcludeLastArc : 0.0f;
}

Box3D ZuCatmullRomInterpolator::ReturnBBox() const { return HasLength() ? m_box : Box3D::g_impossible; }

// Segment i runs from m_points[i + 1] at t = 0 to m_points[i + 2] at t = 1; i must be below
// m_count - 1 so that all four points exist.
ZuCatmullRomInterpolator::Cubic ZuCatmullRomInterpolator::Segment(std::uint32_t i) const {
    const Vector3& p0 = m_points[i];
    const Vector3& p1 = m_points[i + 1];
    const Vector3& p2 = m_points[i + 2];
    const Vector3& p3 = m_points[i + 3];
    return {(p1 * 3 - p0 - p2 * 3 + p3) * 0.5f, (p0 * 2 - p1 * 5 + p2 * 4 - p3) * 0.5f, (p2 - p0) * 0.5f, p1};
}

// The phantom ends continue the first and the last segment in a straight line.
void ZuCatmullRomInterpolator::BuildEnds() {
    const std::uint32_t n = m_count;
    // Real points at x = 2 and x = 5 give a phantom at x = -1. Needs at least two real points.
    m_points[0] = m_points[1] * 2 - m_points[2];
    m_points[n + 1] = m_points[n] * 2 - m_points[n - 1];
}

void ZuCatmullRomInterpolator::Measure() {
    m_box = Box3D::g_impossible;
    m_totalLength = 0;
    for (std::uint32_t i = 0; i + 1 < m_count; ++i) {
        m_box.Include(m_points[i + 1]);
        Sampler sampler(Segment(i), m_step, m_step2, m_step3);
        float length = 0;
        // Counting the steps keeps the sum of float steps from stopping one short.
        for (std::uint32_t step = 0; step < m_subdivisions; ++step) {
            length += sampler.Advance();
            m_box.Include(sampler.sample);
        }
        m_lengths[i] = length;
        m_totalLength += length;
    }
    m_lengthExcludeLastArc = m_totalLength - m_lengths.back();
}

void ZuCatmullRomInterpolator::RecalculateCurve() {
    if (m_recalculated || !HasLength()) return;
    // Set only once there is a length to respace; later calls return above and keep the points as
    // they are.
    m_recalculated = true;
    const std::uint32_t n = m_count;
    // Five points on a length of 100 give a spacing of 25.75, so the interior points land near
    // 25.75, 51.5 and 77.25 and the last gap is the shorter one.
    const float spacing = m_totalLength * kSpacingStretch / static_cast<float>(n - 1);
    float remaining = spacing;
    std::vector<Vector3> placed;
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        Sampler sampler(Segment(i), m_step, m_step2, m_step3);
        float walked = 0;
        for (std::uint32_t step = 0; step < m_subdivisions; ++step) {
            const float length = sampler.Advance();
            // The point goes to the sample before the step that would overshoot, and that step
            // then counts toward the next gap. The size test keeps the interior at no more than
            // its former n - 2 points.
            if (walked + length > remaining && placed.size() + 2 < n) {
                placed.push_back(sampler.previous);
                remaining = spacing;
                walked = 0;
            }
            walked += length;
        }
        // Carries the unfinished part of the gap into the next segment.
        remaining -= walked;
    }
    // The interior becomes the placed points; interior places left over are dropped.
    std::vector<Vector3> points;
    points.reserve(placed.size() + 4);
    points.push_back(m_points[0]);
    points.push_back(m_points[1]);
    points.insert(points.end(), placed.begin(), placed.end());
    points.push_back(m_points[n]);
    points.push_back(m_points[n + 1]);
    m_points.swap(points);
    m_count = static_cast<std::uint32_t>(m_points.size() - 2);
    // The copied phantoms belonged to the old neighbours, so they must be rebuilt before Measure
    // evaluates the end segments.
    BuildEnds();
    m_lengths.assign(m_count - 1, 0.0f);
    Measure();
}

ZuCatmullRomInterpolator::const_iterator ZuCatmullRomInterpolator::Start() const {
    const_iterator it;
    if (m_points.empty()) return it;
    it.m_curve = this;
    it.m_position = m_points[1];
    // A single point has no direction, so its tangent stays zero.
    if (HasLength()) it.m_tangent = m_points[2] - m_points[0];
    return it;
}

ZuCatmullRomInterpolator::const_iterator ZuCatmullRomInterpolator::End() const {
    if (!HasLength()) return Start();
    const std::uint32_t n = m_count;
    const_iterator it;
    it.m_curve = this;
    it.m_position = m_points[n];
    it.m_tangent = m_points[n + 1] - m_points[n - 1];
    // The distance is local to the last segment; GetDistance adds the segments before it.
    it.m_distance = m_lengths[n - 2];
    it.m_parameter = 1;
    it.m_segment = n - 2;
    return it;
}

// The first point of a segment.
ZuCatmullRomInterpolator::const_iterator ZuCatmullRomInterpolator::Knot(std::uint32_t segment) const {
    const_iterator it;
    it.m_curve = this;
    it.m_position = m_points[segment + 1];
    // The difference of the neighbours has the direction of the cubic's derivative here and twice
    // its length. Distance and parameter stay 0.
    it.m_tangent = m_points[segment + 2] - m_points[segment];
    it.m_segment = segment;
    return it;
}

ZuCatmullRomInterpolator::const_iterator ZuCatmullRomInterpolator::PointFromDistance(float distance) const {
    if (!HasLength() || distance < kEndTolerance) return Start();
    if (distance > m_totalLength - kEndTolerance) return End();
    std::uint32_t s = 0;
    float before = 0;
    while (s + 1 < m_count && !(before + m_lengths[s] > distance)) before += m_lengths[s++];
    if (s + 1 >= m_count) return End();
    // What remains to be walked inside segment s.
    const float r = distance - before;
    if (!(r > 0)) return Knot(s);

    const Cubic cubic = Segment(s);
    Sampler sampler(cubic, m_step, m_step2, m_step3);
    float walked = 0, length = 0;
    while (sampler.steps < m_subdivisions) {
        length = sampler.Advance();
        if (walked + length >= r) break;
        walked += length;
    }
    float f = length > 0 ? (r - walked) / length : 0;
    if (f > 1) f = 1;
    // The point lies a part f into the last step taken: after 30 steps of 0.01 with f = 0.25, t is
    // 0.3 - 0.0075 = 0.2925.
    const float t = static_cast<float>(sampler.steps) * m_step - (1 - f) * m_step;
    const_iterator it;
    it.m_curve = this;
    it.m_position = sampler.previous + (sampler.sample - sampler.previous) * f;
    it.m_tangent = cubic.Tangent(t);
    it.m_distance = r;
    it.m_parameter = t;
    it.m_segment = s;
    return it;
}

ZuCatmullRomInterpolator::const_iterator ZuCatmullRomInterpolator::PointFromParameter(float fraction) const {
    if (!HasLength() || fraction <= 0) return Start();
    if (fraction >= 1) return End();
    std::uint32_t s = 0;
    float before = 0;
    // Segment lengths of 2 and 6 cover the shares 0.25 and 0.75, so a fraction of 0.5 falls in the
    // second segment.
    while (s + 1 < m_count && !(before + m_lengths[s] / m_totalLength > fraction))
        before += m_lengths[s++] / m_totalLength;
    if (s + 1 >= m_count) return End();
    // The share of the segment's length, here 0.25 / 0.75 = 1/3, is used directly as the curve
    // parameter, so the distance reached can differ from fraction times the total length.
    const float local = (fraction - before) / (m_lengths[s] / m_totalLength);

    const Cubic cubic = Segment(s);
    Sampler sampler(cubic, m_step, m_step2, m_step3);
    const float walked = sampler.WalkBelow(local, m_subdivisions, m_step);
    const float t = static_cast<float>(sampler.steps) * m_step;
    const float f = (local - t) / m_step;
    const float next = sampler.Advance();
    const_iterator it;
    it.m_curve = this;
    it.m_position = sampler.previous + (sampler.sample - sampler.previous) * f;
    it.m_tangent = cubic.Tangent(local);
    it.m_distance = walked + next * f;
    it.m_parameter = local;
    it.m_segment = s;
    return it;
}

ZuCatmullRomInterpolator::const_iterator ZuCatmullRomInterpolator::GetNearestPoint(const Vector3& position) const {
    if (!HasLength()) return Start();
    std::uint32_t best = 0;
    float bestFraction = 0, bestDistance = 0;
    for (std::uint32_t i = 0; i + 1 < m_count; ++i) {
        const Vector3& a = m_points[i + 1];
        const Vector3 chord = m_points[i + 2] - a;
        const float chordLength = chord.Length();
        // Projects the position onto the chord; the result is a length from a, clamped to the
        // chord's ends below.
        const float along = Dot(position - a, chord * (1 / chordLength));
        float fraction;
        if (along <= 0)
            fraction = 0;
        else if (along > chordLength)
            fraction = 1;
        else
            fraction = along / chordLength;
        const float distance = (a + chord * fraction - position).LengthSq();
        // The strict comparison lets the earlier segment win a tie.
        if (i == 0 || distance < bestDistance) best = i, bestFraction = fraction, bestDistance = distance;
    }

    constexpr float kKnot = 0.001f;
    if (bestFraction < kKnot) return Knot(best);
    const_iterator it;
    it.m_curve = this;
    it.m_segment = best;
    if (bestFraction > 1 - kKnot) {
        // The far end stays in this segment with parameter 1, which also works for the last
        // segment, where no following one exists.
        it.m_position = m_points[best + 2];
        it.m_tangent = m_points[best + 3] - m_points[best + 1];
        it.m_distance = m_lengths[best];
        it.m_parameter = 1;
        return it;
    }
    // The chord fraction serves as the curve parameter.
    const Cubic cubic = Segment(best);
    Sampler sampler(cubic, m_step, m_step2, m_step3);
    const float walked = sampler.WalkBelow(bestFraction, m_subdivisions, m_step);
    const float t = static_cast<float>(sampler.steps) * m_step;
    const float f = (bestFraction - t) / m_step;
    // Evaluated directly, so the sampler stays on the sample before the wanted parameter.
    const Vector3 next = cubic.At(t + m_step);
    it.m_position = sampler.sample + (next - sampler.sample) * f;
    it.m_tangent = cubic.Tangent(bestFraction);
    it.m_distance = walked + f * (next - sampler.sample).Length();
    it.m_parameter = bestFraction;
    return it;
}

ZuCRIteratorCmpResult ZuCatmullRomInterpolator::const_iterator::Compare(const const_iterator& other) const {
    if (!m_curve || !other.m_curve || m_curve != other.m_curve) return kCRIncomparable;
    // The end of one segment counts as before the start of the next, although both are the same
    // place.
    if (m_segment < other.m_segment || (m_segment == other.m_segment && m_parameter < other.m_parameter))
        return kCRBefore;
    return kCRNotBefore;
}

float ZuCatmullRomInterpolator::iterator_distance::GetDistance() const {
    if (!m_curve) return -1.0f;
    if (!m_curve->HasLength()) return 0.0f;
    float distance = m_distance;
    for (std::uint32_t i = 0; i < m_segment; ++i) distance += m_curve->m_lengths[i];
    return distance;
}

} // namespace mt
