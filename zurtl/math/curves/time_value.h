#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

/// A ramp from 0 to 1 (or 1 to 0) over a window of time in milliseconds.
///
///     mt::TimeValue fade(now, 500, mt::TimeValue::kFalling, mt::TimeValue::kStartLength);
///     alpha = fade.GetValue(now + 250);   // 0.5
///     fade.Mirror(now + 250);              // rises again from 0.5
///
/// Times compare as plain unsigned milliseconds: a ramp read however long after its end is over, and a window whose
/// start wraps below 0 (one made from a length above its end, or mirrored about a time less than half its end)
/// reads 0 until the clock passes that start near 2^32.
namespace mt {

struct ZURTL_API TimeValue {
    /// Any other value of the type is allowed and gives a constant 0.
    enum Form : std::int32_t { kRising = 1, kFalling = 2 };
    /// How `a` and `b` give the window; any other value of the type gives an empty window.
    enum CreateParam : std::int32_t { kStartLength = 1, kStartEnd = 2, kLengthEnd = 3 };

    TimeValue() = default;
    /// Any other `how` gives an empty window at 0; any other form is constantly 0.
    TimeValue(unsigned a, unsigned b, Form form, CreateParam how);
    void Set(unsigned a, unsigned b, Form form, CreateParam how);

    /// 0 up to the start, 1 from the end on, linear between; reversed for a falling ramp.
    [[nodiscard]] float GetValue(unsigned t) const;
    /// Strictly inside the window.
    [[nodiscard]] bool IsActive(unsigned t) const;
    /// Turns a rising ramp into a falling one (and back), reflecting the window about t, so that the value goes on
    /// from where it stands at t in the other direction.
    void Mirror(unsigned t);

    Form form = Form{0};
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t length = 0;
};

} // namespace mt
