/*
 * Replaces the platform's monotonic clock with a settable counter and checks what the time
 * functions and the stopwatch derive from it. The counter is in nanoseconds; the functions divide
 * it down to microseconds and milliseconds. The last test runs without the fixture and so doesn't
 * set the fake clock.
 */
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>
#include <zurtl/core/time/clocks.h>
#include <zurtl/core/time/stopwatch.h>
#include <zurtl/platform/monotonic_clock.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr std::uint64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr std::uint64_t kMillisecondsPerDay = 86'400'000;

// At namespace scope because the clock hook is a plain function pointer and can't carry state.
std::atomic<std::uint64_t> g_fakeNow{0};
std::uint64_t FakeClock() { return g_fakeNow.load(); }

class FakeClockTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetMonotonicClock(&FakeClock); }
    void TearDown() override { platform::SetMonotonicClock(nullptr); }
    static void SetMilliseconds(std::uint64_t milliseconds) { g_fakeNow = milliseconds * kNanosecondsPerMillisecond; }
};

} // namespace

TEST_F(FakeClockTest, ClocksShareOneCounter) {
    // 123'456'789'012 ns gives 123'456'789 µs and 123'456 ms; the remainders are cut off, not
    // rounded.
    g_fakeNow = 123'456'789'012;
    EXPECT_EQ(Sys_GetTimeU(), 123'456'789'012u);
    EXPECT_EQ(Sys_GetTime6(), 123'456'789u);
    EXPECT_EQ(Sys_GetTime(), 123'456u);
}

TEST_F(FakeClockTest, MillisecondsWrapAt32Bits) {
    // The millisecond clock keeps the low 32 bits, so 2^32 + 5 reads as 5, while the microsecond
    // value is wider and keeps the whole figure.
    SetMilliseconds((std::uint64_t{1} << 32) + 5);
    EXPECT_EQ(Sys_GetTime(), 5u);
    EXPECT_EQ(Sys_GetTime6(), ((std::uint64_t{1} << 32) + 5) * 1000);
}

TEST_F(FakeClockTest, StopwatchWritesNameAndSecondsAfterDaysOfUptime) {
    ZuStringOutput captured;
    rtl::SetLogOutput(&captured);
    // Ten days of uptime: a float holding the start would be off by tens of milliseconds here.
    const std::uint64_t start = 10 * kMillisecondsPerDay + 123;
    SetMilliseconds(start);
    {
        // The watch writes its line when it is destroyed, so the clock must move inside this
        // block.
        const com::Stopwatch watch("Load");
        SetMilliseconds(start + 1500);
    }
    SetMilliseconds(start + 1000);
    { const com::Stopwatch instant(""); }
    // The sink is a local object, so the log has to let go of it before the test returns.
    rtl::SetLogOutput(nullptr);
    EXPECT_EQ(captured.GetString(), "Load1.500000 sec.\n0.000000 sec.\n");
}

TEST(Clocks, RealClockNeverGoesBack) {
    const std::uint64_t first = Sys_GetTimeU();
    const std::uint64_t second = Sys_GetTimeU();
    EXPECT_LE(first, second);
    EXPECT_GT(first, 0u);
}
