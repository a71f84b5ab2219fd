/*
 * Direction and axis arithmetic for moving objects. `Look` and `BindToZ` share the axes built by
 * `LookAxes`: one stores them as matrix rows, the other sums them weighted by the local
 * coordinates.
 */
#include <zurtl/core/time/motion_functions.h>

#include <zurtl/core/numeric_cast.h>

#include <cmath>
#include <cstdint>

namespace helpers {
namespace {

constexpr float kShortestDistance = 0.0001f;
constexpr float kNearlyParallel = 0.999f;

struct Axes {
    mt::Vector3 x, y, z;
};

Axes LookAxes(const mt::Vector3& direction, mt::Vector3 up) {
    // An `up` parallel to the direction would make the cross product below zero and leave no X
    // axis. Direction (0, 1, 0) with the same `up` has dot 1, so `up` becomes (0, 0, 1).
    if (std::fabs(mt::Dot(up, direction)) > kNearlyParallel)
        up = std::fabs(direction.z) > std::fabs(direction.x) ? mt::Vector3(1, 0, 0) : mt::Vector3(0, 0, 1);
    const mt::Vector3 x = mt::Cross(up, direction).Normalized();
    const mt::Vector3 y = mt::Cross(direction, x).Normalized();
    return {x, y, direction};
}

} // namespace

bool IsEqual(float a, float b, float precision) {
    // At precision 100, 0.501 and 0.509 both truncate to 50 and match; 0.509 and 0.511 give 50 and
    // 51 and differ.
    return rtl::ClampedCast<std::int32_t>(a * precision) == rtl::ClampedCast<std::int32_t>(b * precision);
}

mt::Vector3 GetSafeNormal(const mt::Vector3& from, const mt::Vector3& to, float* length) {
    const mt::Vector3 d = to - from;
    const float distance = d.Length();
    if (length) *length = distance;
    // Keeps the division below away from zero.
    if (distance <= kShortestDistance) return {0, 0, 0};
    return d * (1 / distance);
}

mt::MatrixAf Look(const mt::Vector3& direction, mt::Vector3 up) {
    const Axes axes = LookAxes(direction, up);
    // The axes are the columns for column vectors: the rows of the Matrix4 form.
    mt::MatrixAf m;
    m.m11 = axes.x.x, m.m12 = axes.x.y, m.m13 = axes.x.z;
    m.m21 = axes.y.x, m.m22 = axes.y.y, m.m23 = axes.y.z;
    m.m31 = axes.z.x, m.m32 = axes.z.y, m.m33 = axes.z.z;
    m.m41 = m.m42 = m.m43 = 0;
    return m;
}

mt::Vector3 BindToZ(const mt::Vector3& direction, const mt::Vector3& local) {
    const Axes axes = LookAxes(direction, mt::Vector3(0, 1, 0));
    return axes.x * local.x + axes.y * local.y + axes.z * local.z;
}

} // namespace helpers
