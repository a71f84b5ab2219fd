/*
 * Checks how the flags of Sys_MessageBox choose buttons and icons and how the answer becomes true
 * or false. The fixture installs a ScriptedDesktop, which records each box and gives a preset
 * answer, so nothing has to be shown. The HeadlessDesktop tests run without it, on the desktop the
 * platform provides itself.
 */
#include <tests/support/scripted_desktop.h>
#include <zurtl/core/system/messages.h>
#include <zurtl/platform/desktop.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zurtl_test::ScriptedDesktop;

class ScriptedDesktopTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetDesktop(&desktop); }
    // The scripted desktop is a member and dies with the fixture, so the platform must let go of
    // its address first.
    void TearDown() override { platform::SetDesktop(nullptr); }
    ScriptedDesktop desktop;
};

} // namespace

TEST_F(ScriptedDesktopTest, MessageBoxIsTrueForOkAndYes) {
    using Answer = platform::MessageAnswer;
    // The low digit of the flags picks the buttons: 17 is 0x11, where the 1 means OK and Cancel
    // and the 0x10 is an icon flag. A digit without a set of its own, such as 7, gives a lone OK.
    const struct {
        unsigned flags;
        Answer answer;
        bool result;
        platform::MessageButtons buttons;
    } cases[] = {
        {17, Answer::kOk, true, platform::MessageButtons::kOkCancel},
        {17, Answer::kCancel, false, platform::MessageButtons::kOkCancel},
        {2, Answer::kYes, true, platform::MessageButtons::kYesNo},
        {2, Answer::kNo, false, platform::MessageButtons::kYesNo},
        {3, Answer::kCancel, false, platform::MessageButtons::kYesNoCancel},
        {0, Answer::kNone, false, platform::MessageButtons::kOk},
        {7, Answer::kOk, true, platform::MessageButtons::kOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        desktop.answer = c.answer;
        // Emptied for each row, so that a size of 1 proves that this very call showed one box.
        desktop.shown.clear();
        EXPECT_EQ(Sys_MessageBox("Caption", "Text", c.flags), c.result);
        ASSERT_EQ(desktop.shown.size(), 1u);
        EXPECT_EQ(desktop.shown[0].buttons, c.buttons);
    }
}

TEST_F(ScriptedDesktopTest, MessageBoxFlagsChooseIcons) {
    // Three different bits give the stop icon, and icons add up: 0x240 is 0x200 and 0x40 together.
    // 0x01 only chooses buttons.
    const struct {
        unsigned flags, icons;
    } cases[] = {
        {0x10, platform::kStopIcon},
        {0x20, platform::kStopIcon},
        {0x100, platform::kStopIcon},
        {0x40, platform::kQuestionIcon},
        {0x80, platform::kExclamationIcon},
        {0x200, platform::kInformationIcon},
        {0x240, platform::kQuestionIcon | platform::kInformationIcon},
        {0x01, platform::kNoIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        desktop.shown.clear();
        Sys_MessageBox("c", "t", c.flags);
        ASSERT_EQ(desktop.shown.size(), 1u);
        EXPECT_EQ(desktop.shown[0].icons, c.icons);
    }
}

TEST_F(ScriptedDesktopTest, StackBoxIsAnOkStopBoxCaptionedMessage) {
    Sys_MessageBoxWithStack("Something broke");
    ASSERT_EQ(desktop.shown.size(), 1u);
    EXPECT_EQ(desktop.shown[0].caption, "Message");
    EXPECT_EQ(desktop.shown[0].text, "Something broke");
    EXPECT_EQ(desktop.shown[0].buttons, platform::MessageButtons::kOk);
    EXPECT_EQ(desktop.shown[0].icons, platform::kStopIcon);
}

TEST(HeadlessDesktop, MessageBoxIsNotConfirmed) {
    // Flag 1 offers OK and Cancel; with nobody there to answer, the result is the same as for
    // Cancel.
    EXPECT_FALSE(Sys_MessageBox("Headless", "This box is only written to the debugger output", 1));
}

TEST(HeadlessDesktop, PumpCarriesTheQuitMessage) {
    EXPECT_TRUE(Sys_ProcessMessages());
    // The quit message is used up by the pump: the next Sys_ProcessMessages returns false once,
    // and the one after it true again.
    platform::GetDesktop().PostQuit();
    Sys_YieldControl(); // a message waits, so this returns at once
    EXPECT_FALSE(Sys_ProcessMessages());
    EXPECT_TRUE(Sys_ProcessMessages());
}

TEST(HeadlessDesktop, ClipboardIsPrivateAndFolderPickerCancels) {
    platform::Desktop& desktop = platform::GetDesktop();
    desktop.SetClipboardText("copied text");
    EXPECT_EQ(desktop.GetClipboardText(), "copied text");
    std::string folder = "/start";
    EXPECT_FALSE(desktop.PickFolder("Choose", folder));
    EXPECT_EQ(folder, "/start");
}
