#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/vector.h>

/// A light's attenuation (c0, c1, c2): its intensity at distance d is 1 / (c0 + c1·d + c2·d²).
///
///     mt::Vector3 att = mt::GetAttenuationFromRange(10, 0.1f);   // intensity 0.1 at distance 10
namespace mt {

/// The coefficients whose intensity at `range` is exactly k: (1, (5k − 1) / (range·k), −2·(3k − 1) / (range²·k)).
ZURTL_API Vector3 GetAttenuationFromRange(float range, float k);
ZURTL_API Vector3* GetAttenuationFromRange(Vector3* out, float range, float k);

/// The distance d > 0 at which the intensity is k, or `defaultRange` when there is none. For coefficients made by
/// `mt::GetAttenuationFromRange` it gives their range back for every k in (0, 1): above k = 3/7 the quadratic term
/// is negative, the intensity dips below k short of the range and comes back, and the farther root is taken.
ZURTL_API float GetRangeFromAttenuation(const Vector3& attenuation, float defaultRange, float k);

/// A unit vector perpendicular to v, made from the coordinate axis on which v is smallest; (0, 0, 0) for a zero v.
ZURTL_API Vector3* Vec3Perpendicular(Vector3* out, const Vector3* v);

} // namespace mt
