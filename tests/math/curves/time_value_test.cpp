#include <zurtl/math/curves/time_value.h>

#include <gtest/gtest.h>

namespace {

using TV = mt::TimeValue;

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
    const TV rising(100, 200, TV::kRising, TV::kStartLength), falling(100, 200, TV::kFalling, TV::kStartLength),
        flat(100, 200, static_cast<TV::Form>(3), TV::kStartLength);
    const struct {
        unsigned t;
        float value;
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

TEST(TimeValue, MirrorGoesOnFromTheSameValueTheOtherWay) {
    TV value(0, 1000, TV::kRising, TV::kStartEnd);
    value.Mirror(100); // the window now reaches below 0
    EXPECT_EQ(value.form, TV::kFalling);
    EXPECT_EQ(value.length, 1000u);
    EXPECT_FLOAT_EQ(value.GetValue(100), 0.1f);
    EXPECT_FLOAT_EQ(value.GetValue(150), 0.05f);
    EXPECT_FLOAT_EQ(value.GetValue(200), 0);
    EXPECT_TRUE(value.IsActive(150));
    EXPECT_FALSE(value.IsActive(250));

    value.Mirror(150);
    EXPECT_EQ(value.form, TV::kRising);
    EXPECT_FLOAT_EQ(value.GetValue(150), 0.05f);
    EXPECT_FLOAT_EQ(value.GetValue(1100), 1);

    TV flat(0, 10, static_cast<TV::Form>(0), TV::kStartEnd);
    flat.Mirror(100);
    EXPECT_EQ(flat.start, 0u);
    EXPECT_EQ(flat.end, 10u);
}

} // namespace
