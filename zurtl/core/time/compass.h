#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/vector.h>

/// Tells a moving object when it has arrived at its target: within a radius, or past it, seen from where it set
/// out (the first position the compass was given).
///
///     helpers::CCompass compass;
///     while (!compass.Update(unit.position, waypoint, 0.5f)) unit.Step();
///
/// One thread at a time.
namespace helpers {

struct ZURTL_API CCompass {
    /// True when the position lies within `radius` of the target, or the start did, or the target now lies behind
    /// the position as seen from the start (the two directions to it differ by more than about 168.5 degrees).
    bool Update(const mt::Vector3& position, const mt::Vector3& target, float radius);

    mt::Vector3 start{0, 0, 0};
    bool started = false;
};

} // namespace helpers
