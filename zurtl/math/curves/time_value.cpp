#include <zurtl/math/curves/time_value.h>

namespace mt {
namespace {

// How far t lies after `mark`, negative before it.
std::int32_t Since(std::uint32_t mark, std::uint32_t t) { return static_cast<std::int32_t>(t - mark); }

} // namespace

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
    if (Since(start, t) <= 0)
        v = 0;
    else if (Since(end, t) >= 0)
        v = 1;
    else
        v = static_cast<float>(Since(start, t)) / static_cast<float>(length);
    if (form == kRising) return v;
    if (form == kFalling) return 1 - v;
    return 0;
}

bool TimeValue::IsActive(unsigned t) const { return Since(start, t) > 0 && Since(end, t) < 0; }

void TimeValue::Mirror(unsigned t) {
    if (form != kRising && form != kFalling) return;
    form = form == kRising ? kFalling : kRising;
    const std::uint32_t oldStart = start;
    start = 2 * t - end;
    end = 2 * t - oldStart;
}

} // namespace mt
