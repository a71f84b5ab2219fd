/*
 * Opens real message boxes and folder pickers on a display and uses its clipboard. A box blocks
 * its caller until it is answered, so AnswerLater first starts a background job that waits for the
 * window and presses a key in it. Without a display the tests are skipped.
 */
#include <zurtl/core/system/messages.h>
#include <zurtl/platform/desktop.h>

#include <tests/support/screen.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class OnScreenDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zurtl_test::HasDisplay()) GTEST_SKIP() << "no display";
    }

    // Presses a key in the box of that caption once it shows, and has had a moment to take its focus; the box waits
    // meanwhile.
    static void AnswerLater(const std::string& caption, const std::string& key) {
        // The caption is used as a search pattern inside shell quotes, so it must be free of
        // quotes and pattern signs. The final & lets the caller go on and open the box, and the
        // time limit ends the search if none appears.
        zurtl_test::Run("(id=$(timeout 20 xdotool search --sync --onlyvisible --name '^" + caption +
                        "$' | head -n 1) && xdotool windowfocus --sync $id && sleep 0.3 && xdotool key " + key +
                        ") >/dev/null 2>&1 &");
    }
};

TEST_F(OnScreenDesktop, AMessageBoxWaitsForItsAnswer) {
    AnswerLater("Go on", "Return");
    EXPECT_TRUE(Sys_MessageBox("Go on", "The default button is OK.", kMessageBoxOkCancel | kMessageBoxStop));
    AnswerLater("Stop", "Escape");
    EXPECT_FALSE(Sys_MessageBox("Stop", "Escape cancels.", kMessageBoxOkCancel | kMessageBoxQuestion));
}

TEST_F(OnScreenDesktop, TheClipboardIsTheDisplays) {
    platform::GetDesktop().SetClipboardText("from the console");
    EXPECT_EQ(platform::GetDesktop().GetClipboardText(), "from the console");
}

} // namespace

namespace {

TEST_F(OnScreenDesktop, TheFolderPickerGivesTheFolderChosen) {
    const std::string start = std::filesystem::temp_directory_path().string();
    std::string folder = start;
    AnswerLater("Pick one", "Return");
    ASSERT_TRUE(platform::GetDesktop().PickFolder("Pick one", folder));
    EXPECT_EQ(folder, start);
    AnswerLater("Pick none", "Escape");
    EXPECT_FALSE(platform::GetDesktop().PickFolder("Pick none", folder));
    // A cancelled picker leaves the caller's folder as it was.
    EXPECT_EQ(folder, start);
}

} // namespace
