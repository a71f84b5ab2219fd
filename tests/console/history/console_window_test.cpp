/*
 * Checks where console lines go besides the drawn view, which is the desktop window and
 * logs/console.log, and how the history file is saved and loaded. The fixture's recording desktop
 * keeps what the window was given, and the files are read back from a scratch folder. Log lines
 * are gathered and written at a tick, so most log tests call TimeTick before they read. Tests that
 * need a special state of the disk destroy the console first and make a new one, because the log
 * is opened while the console is being made.
 */
#include "console_fixture.h"

#include <zurtl/console/history/console_window.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/output_sinks.h>

namespace console_test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(ConsoleTest, OpensItsWindowAndShowsItWhileViewLogIsOn) {
    ASSERT_EQ(desktop_.consoles.size(), 1u);
    // A reference, so the later checks read the live record as the ticks change it.
    const auto& window = desktop_.consoles[0];
    EXPECT_STREQ(window.spec.title, "Engine Console");
    EXPECT_EQ(window.spec.width, 440);
    EXPECT_EQ(window.spec.height, 450);
    EXPECT_EQ(window.spec.inputLimit, 128u);
    EXPECT_FALSE(window.visible);

    VariableSetting view("con_viewLog", "1");
    console_->TimeTick(10);
    // The second tick meets an unchanged variable and must not show the window again, which is why
    // one show is expected after two ticks.
    console_->TimeTick(20);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.shows, 1);
    view.Set("0");
    console_->TimeTick(30);
    EXPECT_FALSE(window.visible);
    view.Set("1");
    console_->TimeTick(40);
    EXPECT_EQ(window.shows, 2);
}

TEST_F(ConsoleTest, TheWindowShowsPrintableTextInLinesOf253) {
    console_->AddLine(com::zustring(std::string(300, 'a').c_str()), false); // the copy holds 255 characters
    // The literal is split so that the c is not read as one more hex digit of the escape.
    console_->AddLine("^2a\tb\xe9"
                      "c",
                      false);
    console_->AddLine("", false);
    // For the window the 300 characters are cut to 255 and then split at 253, which leaves a
    // second line of two. The ^2, the tab and the byte \xe9 are dropped, and an empty line becomes
    // a single space.
    EXPECT_EQ(desktop_.consoles[0].appended, (Lines{std::string(253, 'a') + "\n", "aa\n", "abc\n", " \n"}));
    // The view keeps all 300 characters and the unprintable bytes, so the cutting and filtering
    // affect only what is sent elsewhere.
    EXPECT_EQ(Shown(), (Lines{"",
                              "^2a\tb\xe9"
                              "c",
                              std::string(300, 'a')}));
    console_->AddLine("two\nparts\n", false);
    console_->TimeTick(1);
    // The log drops the ^2 but keeps the tab and \xe9, and each line feed becomes \r\n. The last
    // text brings two line feeds of its own and AddLine ends it with another, hence the blank
    // line.
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/console.log"), std::string(255, 'a') + "\r\n" +
                                                                 "a\tb\xe9"
                                                                 "c\r\n" +
                                                                 "\r\n" + "two\r\nparts\r\n\r\n");
}

TEST_F(ConsoleTest, AFullWindowEmptiesBeforeTheLineThatWouldNotFit) {
    const std::string line(253, 'w'); // 255 characters with its line break
    // 31 lines of 255 characters make 7,905 and still fit. The 32nd would make 8,160, so the
    // window is cleared before it is added.
    for (int i = 0; i < 31; ++i) console_->AddLine(line.c_str(), false);
    EXPECT_EQ(desktop_.consoles[0].clears, 0);
    console_->AddLine(line.c_str(), false);
    EXPECT_EQ(desktop_.consoles[0].clears, 1);
    // The record of appended lines runs on across the clear, so 32 shows that the line that caused
    // it was not lost.
    EXPECT_EQ(desktop_.consoles[0].appended.size(), 32u);
}

TEST_F(ConsoleTest, ALineEnteredInTheWindowRunsAsIfTyped) {
    RecordingProcessor processor;
    console_->SetProcessor(&processor);
    Type("half typed");
    desktop_.consoles[0].Enter("echo hi");
    EXPECT_EQ(processor.executed, (std::vector<std::pair<std::string, int>>{{"echo hi", ZuProcessor::kQueueBack}}));
    EXPECT_EQ(Shown(), (Lines{"^3]^7echo hi"}));
    // The half-typed text is gone too: the entered line took its place and was then submitted.
    EXPECT_EQ(EditLine(), "^3]^7");
}

TEST_F(ConsoleTest, AClosedWindowIsLeftAlone) {
    VariableSetting view("con_viewLog", "1");
    // Stands for a window that the user has closed. The console must neither show it nor append to
    // it, yet its own view goes on taking lines.
    desktop_.consoles[0].open = false;
    console_->TimeTick(10);
    console_->Printf("after\n");
    EXPECT_EQ(desktop_.consoles[0].shows, 0);
    EXPECT_TRUE(desktop_.consoles[0].appended.empty());
    EXPECT_EQ(Shown(), (Lines{"after"}));
}

TEST_F(ConsoleTest, TheLogFileFollowsConLogged) {
    VariableSetting logged("con_logged", "1");
    EXPECT_TRUE(std::filesystem::exists("logs/console.log"));
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/console.log"), "");
    console_->Printf("^3one\n");
    console_->TimeTick(10);
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/console.log"), "one\r\n");

    logged.Set("0");
    // A tick follows each change of con_logged before anything is printed, so the test does not
    // settle whether a print alone would take up the change.
    console_->TimeTick(20);
    console_->Printf("two\n");
    console_->TimeTick(30);
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/console.log"), "one\r\n");

    logged.Set("1");
    console_->TimeTick(40);
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/console.log"), ""); // emptied each time logging starts
    console_->Printf("three\n");
    console_.reset(); // the last lines go out when the console does
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/console.log"), "three\r\n");
}

TEST_F(ConsoleTest, LinesReachTheLogByTheNextTickAndErrorsAtOnce) {
    console_->Printf("gathered\n");
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/console.log"), "");
    console_->BeginMessage(1);
    console_->Printf("failed\n");
    // The error forces out the whole batch, so the earlier line lands before it and the order is
    // kept. The prefix reaches the file without its ^1.
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/console.log"), "gathered\r\nError! failed\r\n");

    // A full batch goes out without waiting for the tick, so that a process that ends without a tick, or crashes,
    // loses no more than the last 8 KB of its lines.
    const std::string line(80, 'm');
    // 200 lines of 80 characters with \r\n make 16,400 bytes. With at most 8,192 still held back,
    // at least 8,208 are in the file, more than the 8,000 asked for.
    for (int i = 0; i < 200; ++i) console_->Printf("%s\n", line.c_str());
    EXPECT_GT(zurtl_test::ReadWholeFile("logs/console.log").size(), 100 * line.size());
}

TEST_F(ConsoleTest, ALogThatCannotBeOpenedIsReportedAndLoggingStops) {
    // The console goes first, because it writes its last lines to the log when it is destroyed.
    console_.reset();
    std::filesystem::remove_all("logs");
    zurtl_test::WriteWholeFile("logs", "a file where the folder should be");
    VariableSetting logged("con_logged", "1");
    console_ = std::make_unique<ZuHistoryConsoleImpl>();
    EXPECT_EQ(outputs_.TakeErrors(), "Failed to open file \"logs/console.log\"\n");
    EXPECT_EQ(logged.Get(), 0);
    console_->TimeTick(10);
    EXPECT_EQ(outputs_.TakeErrors(), ""); // no retry until logging is asked for again
}

TEST_F(ConsoleTest, ALogThatStopsTakingLinesIsReportedAndLoggingStops) {
    console_.reset();
    std::filesystem::remove_all("logs");
    std::filesystem::create_directory("logs");
    std::filesystem::create_symlink("/dev/full", "logs/console.log"); // a disk that takes nothing
    VariableSetting logged("con_logged", "1");
    console_ = std::make_unique<ZuHistoryConsoleImpl>();
    console_->Printf("lost\n");
    // /dev/full can be opened, so the failure appears only when this tick writes the gathered
    // line.
    console_->TimeTick(10);
    // rfind from position 0 tests for a beginning; what follows the colon is not compared.
    EXPECT_EQ(outputs_.TakeErrors().rfind("Failed to write \"logs/console.log\": ", 0), 0u);
    EXPECT_EQ(logged.Get(), 0);
    console_->Printf("more\n");
    console_->TimeTick(20);
    EXPECT_EQ(outputs_.TakeErrors(), "");
}

// The failure is told on the console itself while the line that met it is still going out: it must start a line of
// its own, with its own prefix, and not join the line that is leaving.
TEST_F(ConsoleTest, ALogFailureMetByALineIsToldOnALineOfItsOwn) {
    console_.reset();
    std::filesystem::remove_all("logs");
    std::filesystem::create_directory("logs");
    std::filesystem::create_symlink("/dev/full", "logs/console.log");
    VariableSetting logged("con_logged", "1");
    console_ = std::make_unique<ZuHistoryConsoleImpl>();
    ZuHistoryConsoleOutput toConsole(console_.get());
    ZuThrowErrorOutput errors(toConsole);
    // Failure reports go to the global error output, which now leads back into the very console
    // that is printing.
    rtl::SetErrOutput(&errors);
    console_->Printf("half ");
    console_->Printf("a line\n");
    errors << "lost" << endl; // an error goes to the log at once, and the disk takes nothing
    // `errors` is a local object, so the global output must not go on pointing to it.
    rtl::SetErrOutput(nullptr);
    const Lines shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].rfind("^1Error! Failed to write \"logs/console.log\": ", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1], "^1Error! lost");
    EXPECT_EQ(shown[2], "half a line");
}

TEST_F(ConsoleTest, AHistoryTheDiskCannotTakeIsReportedAndTheOldOneStays) {
    Submit("first");
    Submit("second");
    zurtl_test::WriteWholeFile(folder_.path() / "console.his", "^3]^7old\n");
    {
        // No file may grow past 4 bytes, as on a disk that is full.
        const zurtl_test::FileSizeLimit full(4);
        // An empty name means console.his in the user folder. The limit ends with this block, so
        // the later saves are not held to it.
        console_->SaveHistory("");
    }
    EXPECT_EQ(outputs_.TakeErrors(), "Failed to write file \"" + (folder_.path() / "console.his").string() + "\"\n");
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "console.his"), "^3]^7old\n");
    // Nothing half-written is left beside the old history; logs is the folder of the console's own
    // log.
    EXPECT_EQ(zurtl_test::FolderEntries(folder_.path()), (Lines{"console.his", "logs"}));

    std::filesystem::create_symlink("/dev/full", folder_.path() / "full.his"); // no file to replace
    console_->SaveHistory("/full.his");
    EXPECT_EQ(outputs_.TakeErrors(), "Failed to write file \"" + (folder_.path() / "full.his").string() + "\"\n");
    console_->SaveHistory("/new/folder.his"); // the folder is made, as for the variables file
    EXPECT_EQ(outputs_.TakeErrors(), "");
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "new/folder.his"), "^3]^7second\n^3]^7first\n");
}

TEST_F(ConsoleTest, HistorySavedAndLoadedComesBackInOrder) {
    Submit("first");
    Submit("second");
    console_->SaveHistory("");
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "console.his"), "^3]^7second\n^3]^7first\n");

    console_ = std::make_unique<ZuHistoryConsoleImpl>();
    // Drops what was logged so far, so the next check sees the loading message alone.
    outputs_.TakeLog();
    console_->LoadHistory("");
    EXPECT_EQ(outputs_.TakeLog(), "Loading console history from " + (folder_.path() / "console.his").string() + "\n");
    EXPECT_EQ(History(), (Lines{"^3]^7second", "^3]^7first"}));
    Key(kConsoleUp);
    EXPECT_EQ(EditLine(), "^3]^7second");
}

TEST_F(ConsoleTest, LoadingHistoryAddsBehindAndStopsAtAnOverlongLine) {
    console_->LoadHistory("/missing.his");
    EXPECT_TRUE(History().empty());

    Submit("typed");
    // The empty line is skipped. The line of 300 is kept as its first 255 characters and reading
    // ends there, so the last line is not loaded.
    zurtl_test::WriteWholeFile(folder_.path() / "long.his", "^3]^7a\n\n" + std::string(300, 'x') + "\n^3]^7b\n");
    console_->LoadHistory("/long.his");
    EXPECT_EQ(History(), (Lines{"^3]^7typed", "^3]^7a", std::string(255, 'x')}));
}

} // namespace
} // namespace console_test
