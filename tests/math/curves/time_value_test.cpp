/*
 * Checks a time window that yields a value between 0 and 1: how its start, end and length are
 * derived from two figures, how the value rises or falls inside it, and how Mirror reverses it
 * midway. Times are unsigned milliseconds, so windows and comparisons near zero or far past the
 * start get cases of their own.
 */
#include <zurtl/math/curves/time_value.h>

#include <gtest/gtest.h>

namespace {

using TV = mt::TimeValue;

// The third figure is worked out from the two given. A length of 500 ending at 200 starts at 200 -
// 500, which wraps to 2^32 - 300, and a way of creation that is not known leaves all three at 0.
TEST(TimeValue, WindowsFromEachPairOfFigures) {
    const struct {
        TV::CreateParam how;
        unsigned a, b, start, end, length;
    } cases[] = {
        {TV::kStartLength, 100, 50, 100, 150, 50},        {TV::kStartEnd, 100, 150, 100, 150, 50},
        {TV::kLengthEnd, 50, 150, 100, 150, 50},          {TV::kLengthEnd, 500, 200, 0xFFFFFFFFu - 299, 200, 500},
        {static_cast<TV::CreateParam>(7), 1, 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const TV value(c.a, c.b, TV::kRising, c.how);
        EXPECT_EQ(value.start, c.start);
        EXPECT_EQ(value.end, c.end);
        EXPECT_EQ(value.length, c.length);
    }
}

TEST(TimeValue, RampsRiseOrFallInsideTheWindow) {
    // A form that is neither rising nor falling gives 0 throughout.
    const TV rising(100, 200, TV::kRising, TV::kStartLength), falling(100, 200, TV::kFalling, TV::kStartLength),
        flat(100, 200, static_cast<TV::Form>(3), TV::kStartLength);
    const struct {
        unsigned t;
        float value;
        // Both borders count as inactive: at 100 and at 300 the ramp already has its final value.
        bool active;
    } cases[] = {{0, 0, false}, {100, 0, false}, {150, 0.25f, true}, {300, 1, false}, {400, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(rising.GetValue(c.t), c.value);
        EXPECT_FLOAT_EQ(falling.GetValue(c.t), 1 - c.value);
        EXPECT_EQ(flat.GetValue(c.t), 0);
        EXPECT_EQ(rising.IsActive(c.t), c.active);
    }
}

TEST(TimeValue, TimesCompareUnsigned) {
    const TV rising(100, 200, TV::kRising, TV::kStartLength);
    // Taken as a signed difference this would be negative and look like a time before the start.
    EXPECT_EQ(rising.GetValue(100 + 0x80000005u), 1); // more than 2^31 ms after the start: long over
    EXPECT_FALSE(rising.IsActive(100 + 0x80000005u));
    const TV wrapped(500, 200, TV::kRising, TV::kLengthEnd); // its start wraps below 0
    EXPECT_EQ(wrapped.GetValue(100), 0);
    EXPECT_FALSE(wrapped.IsActive(100));
    EXPECT_EQ(wrapped.GetValue(200), 0); // at its end, but not past its start
}

TEST(TimeValue, MirrorGoesOnFromTheSameValueTheOtherWay) {
    TV value(1000, 2000, TV::kRising, TV::kStartEnd);
    // At 1100 the rising value is 0.1. A falling ramp of the same length has that value 100 ms
    // before its end, so the window becomes 200 to 1200.
    value.Mirror(1100);
    EXPECT_EQ(value.form, TV::kFalling);
    EXPECT_EQ(value.length, 1000u);
    EXPECT_FLOAT_EQ(value.GetValue(1100), 0.1f);
    EXPECT_FLOAT_EQ(value.GetValue(1150), 0.05f);
    EXPECT_FLOAT_EQ(value.GetValue(1200), 0);
    EXPECT_TRUE(value.IsActive(1150));
    EXPECT_FALSE(value.IsActive(1250));

    // Turned again at 0.05, the window becomes 1100 to 2100.
    value.Mirror(1150);
    EXPECT_EQ(value.form, TV::kRising);
    EXPECT_FLOAT_EQ(value.GetValue(1150), 0.05f);
    EXPECT_FLOAT_EQ(value.GetValue(2100), 1);

    TV flat(0, 10, static_cast<TV::Form>(0), TV::kStartEnd);
    // With no direction to reverse, the window stays as it was.
    flat.Mirror(100);
    EXPECT_EQ(flat.start, 0u);
    EXPECT_EQ(flat.end, 10u);
}

} // namespace
