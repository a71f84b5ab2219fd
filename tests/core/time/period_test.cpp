/*
 * Drives a period with explicit times and checks its elapsed time, its fractions and its two state
 * queries, which are opposites in each case here.
 */
#include <zurtl/core/time/period.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CPeriod, TellsHowFarAlongItIs) {
    // The period runs from 10 to 14. Time 8 lies before the start, so it gives -2 / 4 = -0.5 and
    // still counts as in progress; time 16 is held at 4 elapsed.
    const struct {
        float now, elapsed, frac;
        bool inProgress;
    } cases[] = {{8, -2, -0.5f, true}, {12, 2, 0.5f, true}, {16, 4, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        helpers::CPeriod period;
        period.Start(10, 4);
        period.Update(c.now);
        EXPECT_FLOAT_EQ(period.elapsed, c.elapsed);
        EXPECT_FLOAT_EQ(period.GetFrac(), c.frac);
        EXPECT_EQ(period.IsInProgress(), c.inProgress);
        EXPECT_EQ(period.IsFinished(), !c.inProgress);
    }
}

TEST(CPeriod, ExponentialFractionRunsFromOneOverBaseToOne) {
    helpers::CPeriod period;
    period.Start(0, 2);
    EXPECT_FLOAT_EQ(period.GetExpFrac(10), 0.1f);
    period.Update(1);
    // Halfway, the value is 10^(0.5 - 1), about 0.316.
    EXPECT_FLOAT_EQ(period.GetExpFrac(10), std::sqrt(10.0f) / 10);
    period.Update(5);
    EXPECT_FLOAT_EQ(period.GetExpFrac(10), 1);
}

TEST(CPeriod, AStoppedPeriodIsFinished) {
    helpers::CPeriod period;
    // The second round shows that Stop brings back the state of a new period. There the
    // exponential fraction is 0, unlike the 1 of a period that ran out.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(period.IsFinished());
        EXPECT_FALSE(period.IsInProgress());
        EXPECT_EQ(period.GetFrac(), 1.0f);
        EXPECT_EQ(period.GetExpFrac(10), 0.0f);
        period.Start(3, 5);
        period.Update(4);
        period.Stop();
    }
}

} // namespace
