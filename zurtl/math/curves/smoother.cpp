/*
 * Moves a position toward a target and derives a velocity from the movement. Both updates pull a
 * straggler back first; UpdatePos is not virtual, so the static type selects the variant.
 */
#include <zurtl/math/curves/smoother.h>

namespace mt {
namespace {

constexpr float kSecondsPerMillisecond = 0.001f;

} // namespace

void Smoother::KeepWithinLag(const Vector3& target) {
    const Vector3 away = position - target;
    // The limit is compared squared: lagLimit 4 with lagDistance 2 puts back anything farther than
    // 2.
    if (away.LengthSq() > lagLimit) position = target + away.Normalized() * lagDistance;
}

void Smoother::UpdatePos(const Vector3& target, unsigned time) {
    KeepWithinLag(target);
    position += (target - position) * followFactor;
    // The position has already moved; returning avoids dividing by zero and accepts a clock that
    // went back.
    if (lastTime >= time) {
        lastTime = time;
        return;
    }
    const float seconds = static_cast<float>(time - lastTime) * kSecondsPerMillisecond;
    lastTime = time;
    velocity = (position - previousPosition) * (1 / seconds);
    previousPosition = position;
}

void VerletSmoother::UpdatePos(const Vector3& target, unsigned time) {
    if (lastTime >= time) {
        lastTime = time;
        return;
    }
    const float dt = static_cast<float>(time - lastTime) * kSecondsPerMillisecond;
    lastTime = time;
    KeepWithinLag(target);
    const float k = 1 + dt * velocityGain;
    const Vector3 pull = (target - position).Normalized() * followFactor;
    // Equals position + (position - previousPosition) * k plus the pull, so a k above 1 amplifies
    // the last movement.
    const Vector3 next = position * (k + 1) - previousPosition * k + pull * (0.5f * dt * dt);
    previousPosition = position;
    position = next;
    velocity = (position - previousPosition) * (1 / dt);
}

} // namespace mt
