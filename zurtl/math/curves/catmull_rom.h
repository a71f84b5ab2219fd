#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

#include <cstdint>
#include <vector>

/// A smooth curve through a list of points (a uniform Catmull-Rom spline) with arc-length queries. Each segment is
/// sampled at a fixed parameter step h = 1/N and its length is the sum of the chords between the samples.
///
///     auto* path = new mt::ZuCatmullRomInterpolator(count, points, 0.01f);   // the creator's reference
///     mt::ZuCatmullRomInterpolator::iterator_distance halfway = path->PointFromParameter(0.5f);
///     path->Release();                                                        // deletes it
///
/// Queries clamp to the ends: a distance at or below 0 gives `Start()`, one at or beyond the length `End()`, and
/// the same for fractions of the length outside (0, 1). A curve of fewer than two distinct points has no length,
/// an empty box, and answers every query with `Start()`; one built without points answers with iterators of no
/// curve. Reference counts are not atomic: one thread at a time.
namespace mt {

enum ZuCRIteratorCmpResult { kCRBefore = -1, kCRIncomparable = 0, kCRNotBefore = 1 };

class ZURTL_API ZuCatmullRomInterpolator {
public:
    /// A place on the curve: position, tangent (not normalised), distance along its segment, parameter within it.
    class ZURTL_API const_iterator {
    public:
        const_iterator() = default;

        [[nodiscard]] Vector3 GetPosition() const { return m_position; }
        [[nodiscard]] Vector3 GetTangent() const { return m_tangent; }
        /// 0 when either has no curve or they belong to different curves; −1 when this lies before `other`, else 1.
        [[nodiscard]] ZuCRIteratorCmpResult Compare(const const_iterator& other) const;

    protected:
        friend class ZuCatmullRomInterpolator;

        Vector3 m_position{0, 0, 0};
        Vector3 m_tangent{0, 0, 0};
        float m_distance = 0;
        float m_parameter = 0;
        std::uint32_t m_segment = 0;
        const ZuCatmullRomInterpolator* m_curve = nullptr;
    };

    /// An iterator that also tells its distance from the curve's start.
    class ZURTL_API iterator_distance : public const_iterator {
    public:
        iterator_distance() = default;
        iterator_distance(const const_iterator& place) : const_iterator(place) {} // NOLINT: widens freely

        /// −1 for an iterator of no curve, 0 on a curve without length.
        [[nodiscard]] float GetDistance() const;
    };

    /// `step` is the parameter step of the sampling, N = ⌈1/step⌉ computed in single precision and kept within 1 to
    /// 65,535. Consecutive points that differ by less than 0.001 in every coordinate count once.
    ZuCatmullRomInterpolator(unsigned count, const Vector3* points, float step);
    virtual ~ZuCatmullRomInterpolator();
    ZuCatmullRomInterpolator(const ZuCatmullRomInterpolator&) = delete;
    ZuCatmullRomInterpolator& operator=(const ZuCatmullRomInterpolator&) = delete;

    void AddReference() { ++m_references; }
    /// Deletes the curve when this was the last reference; the creator holds the first one.
    void Release();

    [[nodiscard]] float ReturnLength() const;
    [[nodiscard]] float ReturnLengthExcludeLastArc() const;
    [[nodiscard]] Box3D ReturnBBox() const;

    /// Respaces the interior points evenly along the curve, once per curve. The respacing places a little fewer
    /// points than there were (about one for every 1.03 spacings); the places it does not fill are dropped.
    void RecalculateCurve();

    [[nodiscard]] const_iterator Start() const;
    [[nodiscard]] const_iterator End() const;
    [[nodiscard]] const_iterator PointFromDistance(float distance) const;
    /// `fraction` of the whole length.
    [[nodiscard]] const_iterator PointFromParameter(float fraction) const;
    [[nodiscard]] const_iterator GetNearestPoint(const Vector3& position) const;

private:
    struct Cubic;
    struct Sampler;

    [[nodiscard]] bool HasLength() const { return !m_lengths.empty(); }
    [[nodiscard]] Cubic Segment(std::uint32_t i) const;
    [[nodiscard]] const_iterator Knot(std::uint32_t segment) const;
    void BuildEnds();
    void Measure();

    std::uint32_t m_count = 0;
    std::vector<Vector3> m_points;
    std::int32_t m_references = 0;
    std::vector<float> m_lengths;
    float m_totalLength = 0;
    float m_lengthExcludeLastArc = 0;
    Box3D m_box;
    float m_step;
    bool m_recalculated = false;
    float m_step2, m_step3;
    std::uint32_t m_subdivisions;
};

} // namespace mt
