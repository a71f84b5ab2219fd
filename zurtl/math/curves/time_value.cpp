#include <zurtl/math/curves/time_value.h>

// Times compare as plain unsigned values, not as distances around a wrapping clock: a ramp read long after its start
// is still over, and a window whose start wrapped below 0 has not begun.
namespace mt {

TimeValue::TimeValue(unsigned a, unsigned b, Form form_, CreateParam how) { Set(a, b, form_, how); }

void TimeValue::Set(unsigned a, unsigned b, Form form_, CreateParam how) {
    form = form_;
    switch (how) {
        case kStartLength:
            start = a, length = b, end = a + b;
            break;
        case kStartEnd:
            start = a, end = b, length = b - a;
            break;
        case kLengthEnd:
            length = a, end = b, start = b - a;
            break;
        default:
            start = end = length = 0;
            break;
    }
}

float TimeValue::GetValue(unsigned t) const {
    float v;
    if (t <= start)
        v = 0;
    else if (t >= end)
        v = 1;
    else
        v = static_cast<float>(t - start) / static_cast<float>(length);
    if (form == kRising) return v;
    if (form == kFalling) return 1 - v;
    return 0;
}

bool TimeValue::IsActive(unsigned t) const { return start < t && t < end; }

void TimeValue::Mirror(unsigned t) {
    if (form != kRising && form != kFalling) return;
    form = form == kRising ? kFalling : kRising;
    const std::uint32_t oldStart = start;
    start = 2 * t - end;
    end = 2 * t - oldStart;
}

} // namespace mt
