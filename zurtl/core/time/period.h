#pragma once

#include <zurtl/core/export.h>

/// A timed period and how far along it is, in whatever unit of time the host passes.
///
///     helpers::CPeriod fade;
///     fade.Start(now, 2.0f);
///     fade.Update(now + 0.5f);
///     alpha = fade.GetFrac();   // 0.25
///
/// A period never started (or stopped) has no duration: it is finished and not in progress.
namespace helpers {

struct ZURTL_API CPeriod {
    void Start(float start, float duration);
    /// Back to no period at all.
    void Stop();
    /// The time since the start, at most the duration (negative before the start).
    void Update(float now);

    /// 1 at the end, 0 without a duration, else the part elapsed.
    [[nodiscard]] float GetFrac() const;
    /// `base` raised to the part elapsed, divided by `base`: 1/base at the start, 1 at the end; 0 without a
    /// duration.
    [[nodiscard]] float GetExpFrac(float base) const;
    [[nodiscard]] bool IsInProgress() const;
    [[nodiscard]] bool IsFinished() const;

    float start = 0;
    float duration = 0;
    float elapsed = 0;
};

} // namespace helpers
