#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/vector.h>

/// Small vector helpers for moving game objects.
///
///     float distance;
///     mt::Vector3 heading = helpers::GetSafeNormal(unit, target, &distance);
///     mt::MatrixAf facing = helpers::Look(heading, mt::Vector3(0, 1, 0));
namespace helpers {

/// Whether a and b agree to `precision` (100: two decimals): both times precision, truncated toward zero to 32-bit
/// integers, are equal.
ZURTL_API bool IsEqual(float a, float b, float precision);
/// The unit direction from `from` to `to`, or (0, 0, 0) when they lie 0.0001 or less apart; `length` (when given)
/// receives the distance either way.
ZURTL_API mt::Vector3 GetSafeNormal(const mt::Vector3& from, const mt::Vector3& to, float* length);
/// A rotation whose Z axis is `direction` (as given, not normalised), with X and Y at right angles to it, Y on the
/// side of `up`. An `up` nearly parallel to the direction is replaced by x or z, whichever lies farther from it.
ZURTL_API mt::MatrixAf Look(const mt::Vector3& direction, mt::Vector3 up);
/// `local` mapped into the axes of `Look(direction, (0, 1, 0))`.
ZURTL_API mt::Vector3 BindToZ(const mt::Vector3& direction, const mt::Vector3& local);

} // namespace helpers
