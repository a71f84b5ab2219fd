#include <zurtl/console/diagnostics/time_log.h>
#include <zurtl/platform/monotonic_clock.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

constexpr std::uint64_t kNanosecondsPerMillisecond = 1'000'000;
std::uint64_t g_nowMs = 0;
std::uint64_t FakeClock() { return g_nowMs * kNanosecondsPerMillisecond; }

// Read as the test program loads, after the library (and its time log) loaded, and before any test moves the clock.
const std::uint64_t g_programLoadMs = platform::MonotonicNanoseconds() / kNanosecondsPerMillisecond;

// The time log writes into the current folder: a scratch folder, on a clock that the test moves. The log is one
// per process, so a test keeps to class names of its own.
class TimeLog : public zurtl_test::ScratchDiskTest {
protected:
    void SetUp() override {
        platform::SetMonotonicClock(&FakeClock);
        g_nowMs = 50'000;
    }
    void TearDown() override { platform::SetMonotonicClock(nullptr); }
    std::string File(const char* name) const { return zurtl_test::ReadWholeFile(folder_.path() / name); }
};

TEST_F(TimeLog, BooksTheTimeSinceTheLastEventToEachPhase) {
    rtl::TimeLog_SaveReportToFile();
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "timeReport.csv")) << "nothing booked yet";

    // The time since the log's making at load is other time; the clock's origin, the machine's start, is far older.
    platform::SetMonotonicClock(nullptr);
    g_nowMs = platform::MonotonicNanoseconds() / kNanosecondsPerMillisecond;
    platform::SetMonotonicClock(&FakeClock);
    const std::uint64_t sinceProgramLoad = g_nowMs - g_programLoadMs;
    rtl::TimeLog_BeforeCreate("door_1");
    for (int i = 0; i < 3; ++i) {
        g_nowMs += 10 + i;
        rtl::TimeLog_AfterCreate("TestDoor");
    }
    g_nowMs += 7;
    rtl::TimeLog_BeforeInit("door_1");
    g_nowMs += 4;
    rtl::TimeLog_AfterInit("TestDoor");
    const std::string report = File("timeReport.csv");
    const std::string other = "\n\nOther Actors;Other Time Used;Instance Count\n\n_OTHER_;";
    EXPECT_EQ(report.substr(0, report.find(other)),
              "Actor Class;Time Used on CREATE;Instance Count\n\nTestDoor;33;3\n"
              "\n\nActor Class;Time Used on INIT;Instance Count\n\nTestDoor;4;1\n");
    ASSERT_NE(report.find(other), std::string::npos) << report;
    const std::uint64_t otherMs = std::stoull(report.substr(report.find(other) + other.size())) - 7;
    constexpr std::uint64_t kLoadingTakesAtMost = 5000;
    EXPECT_GE(otherMs, sinceProgramLoad);
    EXPECT_LE(otherMs, sinceProgramLoad + kLoadingTakesAtMost);
    EXPECT_EQ(report.substr(report.size() - 3), ";2\n");
}

TEST_F(TimeLog, WritesARunningLogWithAHeader) {
    g_nowMs = 1000;
    rtl::TimeLog_BeforeCreate("x"); // sets the time of the last event
    g_nowMs = 1250;
    rtl::TimeLog_Add("door_2", "created", "first");
    rtl::TimeLog_AddText("-- a free line");
    g_nowMs = 1300;
    rtl::TimeLog_Add("door_2", "opened", "");
    EXPECT_EQ(File("timeLog.csv"), "Actor Name;Action;Total Time Used;Time Difference;Comment\n\n"
                                   "door_2;created;1250;250;first\n-- a free line\ndoor_2;opened;1300;50;\n");
}

TEST_F(TimeLog, FilesThatStopTakingLinesAreReported) {
    zurtl_test::CapturedOutputs outputs;
    // A disk that takes nothing.
    std::filesystem::create_symlink("/dev/full", folder_.path() / "timeLog.csv");
    std::filesystem::create_symlink("/dev/full", folder_.path() / "timeReport.csv");
    rtl::TimeLog_Add("door_3", "created", "");
    rtl::TimeLog_AddText("a line after the failure");
    EXPECT_EQ(outputs.TakeErrors(), "Failed to write file \"timeLog.csv\"\n") << "reported once, then closed";
    rtl::TimeLog_AfterCreate("TestWindow");
    rtl::TimeLog_AfterInit("TestWindow");
    EXPECT_EQ(outputs.TakeErrors(),
              "Failed to write file \"timeReport.csv\"\nFailed to write file \"timeReport.csv\"\n");

    // The bookings stay and reach the next summary that can be written.
    std::filesystem::remove(folder_.path() / "timeReport.csv");
    rtl::TimeLog_SaveReportToFile();
    EXPECT_NE(File("timeReport.csv").find("TestWindow;0;1\n"), std::string::npos);
    EXPECT_EQ(outputs.TakeErrors(), "");
}

} // namespace
