#include <zurtl/core/time/compass.h>

#include <zurtl/core/time/motion_functions.h>

namespace helpers {
namespace {

// Directions this far apart (a cosine) count as opposite: the target was passed.
constexpr float kPassedCosine = -0.98f;

} // namespace

bool CCompass::Update(const mt::Vector3& position, const mt::Vector3& target, float radius) {
    const bool near = (target - position).Length() < radius;
    if (!started) {
        start = position;
        started = true;
        return near;
    }
    if (near || (target - start).Length() < radius) return true;
    const mt::Vector3 ahead = GetSafeNormal(position, target, nullptr);
    const mt::Vector3 planned = GetSafeNormal(start, target, nullptr);
    return mt::Dot(ahead, planned) < kPassedCosine;
}

} // namespace helpers
