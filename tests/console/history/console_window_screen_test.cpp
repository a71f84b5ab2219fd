#include <zurtl/console/commands/processor.h>
#include <zurtl/console/history/history_console.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/system/messages.h>

#include <tests/support/disk_files.h>
#include <tests/support/screen.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// How many times the test lets messages arrive before it gives up; each wait is short.
constexpr int kPatience = 100;

std::string g_probed;

void ProcessorCmd_screen_probe(void*, const char* line) { g_probed = line; }

// The real console window, under a display.
class OnScreenConsoleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zurtl_test::HasDisplay()) GTEST_SKIP() << "no display";
    }
    void TearDown() override { rtl::Release(); }

    zurtl_test::TempUserFolder folder_;
    zurtl_test::CurrentFolder current_{folder_.path()};
};

TEST_F(OnScreenConsoleWindow, ALineTypedIntoTheWindowRunsAndClosingTheWindowEndsThePump) {
    // The toolkit sets the character locale from the environment when it meets the display; the host's stays.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    const std::string locale = std::setlocale(LC_CTYPE, nullptr);
    rtl::GetConsole();
    rtl::GetProcessor()->RegisterCommand("screen_probe", ProcessorCmd_screen_probe, nullptr, 0u, "");
    rtl::TimeTick(); // shows the window
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), locale) << "showing a window keeps the host's locale";

    const std::string window = zurtl_test::FindWindow("Engine Console");
    ASSERT_FALSE(window.empty());
    zurtl_test::Run("xdotool windowfocus --sync " + window);
    zurtl_test::Run("xdotool type --delay 5 'screen_probe typed here'");
    zurtl_test::Run("xdotool key Return");
    for (int i = 0; i < kPatience && g_probed.empty(); ++i) {
        Sys_YieldControl();
        EXPECT_TRUE(Sys_ProcessMessages());
        rtl::TimeTick();
    }
    EXPECT_EQ(g_probed, "screen_probe typed here");

    zurtl_test::RequestClose(window);
    bool ended = false;
    for (int i = 0; i < kPatience && !ended; ++i) {
        Sys_YieldControl();
        ended = !Sys_ProcessMessages();
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(zurtl_test::Run("xdotool search --onlyvisible --name '^Engine Console$'"), "");
}

} // namespace
