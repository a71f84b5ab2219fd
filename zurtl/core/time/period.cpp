/*
 * Progress through a time span, computed from the elapsed time that the last `Update` stored.
 */
#include <zurtl/core/time/period.h>

#include <cmath>

namespace helpers {

void CPeriod::Start(float start_, float duration_) {
    start = start_;
    duration = duration_;
    elapsed = 0;
}

void CPeriod::Stop() { start = duration = elapsed = 0; }

void CPeriod::Update(float now) {
    elapsed = now - start;
    // The cap makes both values identical at the end, which the equality test in `GetFrac` relies
    // on.
    if (elapsed > duration) elapsed = duration;
}

float CPeriod::GetFrac() const {
    if (elapsed == duration) return 1.0f;
    if (duration <= 0) return 0.0f;
    return elapsed / duration;
}

float CPeriod::GetExpFrac(float base) const {
    if (duration <= 0) return 0.0f;
    // Base 4, half elapsed: 2 / 4 = 0.5.
    return std::pow(base, elapsed / duration) / base;
}

bool CPeriod::IsInProgress() const { return duration > 0 && elapsed < duration; }

bool CPeriod::IsFinished() const { return duration == 0 || elapsed >= duration; }

} // namespace helpers
