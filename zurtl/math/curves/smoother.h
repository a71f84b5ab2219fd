#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/vector.h>

#include <cstdint>

/// Positions that follow a moving target with a lag that never grows beyond a set distance. The host fills the
/// fields and calls `UpdatePos` once per update with the target and the time (milliseconds).
///
///     mt::Smoother camera;
///     camera.position = start;
///     camera.lagDistance = 2, camera.lagLimit = 4, camera.followFactor = 0.1f;
///     camera.UpdatePos(player, now);
///
/// One thread at a time.
namespace mt {

struct ZURTL_API Smoother {
    /// Covers the part `followFactor` of the remaining way per update, after putting a position farther than the
    /// lag limit back to the lag distance. The velocity is refreshed only when the time has advanced.
    void UpdatePos(const Vector3& target, unsigned time);

    Vector3 position{0, 0, 0};
    /// Per second.
    Vector3 velocity{0, 0, 0};
    /// The position at the last velocity update.
    Vector3 previousPosition{0, 0, 0};
    /// How far from the target a lagging position is put back.
    float lagDistance = 0;
    /// The squared distance beyond which the position is put back.
    float lagLimit = 0;
    /// The share of the way per update (`Smoother`), or the acceleration toward the target (`VerletSmoother`).
    float followFactor = 0;
    /// Milliseconds.
    std::uint32_t lastTime = 0;

protected:
    void KeepWithinLag(const Vector3& target);
};

/// The same following by inertia: Verlet steps accelerated toward the target, with a velocity gain.
struct ZURTL_API VerletSmoother : Smoother {
    /// Nothing moves while the time does not advance.
    void UpdatePos(const Vector3& target, unsigned time);

    /// Per second.
    float velocityGain = 0;
};

} // namespace mt
