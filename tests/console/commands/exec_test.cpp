/*
 * Checks how the exec command runs files from disk: line splitting, waits, its error messages and
 * the limit on nesting. Each test writes a file, runs exec at once and compares the captured log
 * and errors with the full expected text.
 */
#include <zurtl/console/commands/processor_impl.h>
#include <zurtl/core/life_cycle.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Command files in a temporary folder, which is the current folder while a test runs.
class Exec : public zurtl_test::ScratchDiskTest {
protected:
    void SetUp() override { rtl::SetFileManager(&disk_); }
    void TearDown() override {
        // The manager is taken away before the fixture's disk goes; the count then shows that exec
        // closed each file it opened, also after a refused run.
        rtl::SetFileManager(nullptr);
        EXPECT_EQ(disk_.OpenFiles(), 0);
    }
    void Write(const char* name, const char* text) const { zurtl_test::WriteWholeFile(folder_.path() / name, text); }
    static void Run(const char* line) { rtl::g_pProcessor->Execute(line, ZuProcessor::kRunNow); }

    zurtl_test::CapturedOutputs outputs_;
};

TEST_F(Exec, RunsEachLineOfAFile) {
    // Covers a CRLF ending, an empty line, a semicolon inside quotes, and a last line without a
    // newline. The wait holds back "echo four" until the tick below.
    Write("lines.cfg", "echo one\r\n\necho \"two; three\"; echo 2b\nwait\necho four");
    Run("exec lines.cfg");
    EXPECT_EQ(outputs_.TakeLog(), "Executing console script: 'lines.cfg'\none \ntwo; three \n2b \n");
    ZuProcessorImpl::Instance().TimeTick();
    EXPECT_EQ(outputs_.TakeLog(), "four \n");
    EXPECT_EQ(outputs_.TakeErrors(), "");
}

TEST_F(Exec, ReportsWhatItCannotRun) {
    Run("exec");
    Run("exec a b");
    EXPECT_EQ(outputs_.TakeLog(), "Exec <scriptfile>\nExec <scriptfile>\n");

    Run("exec missing.cfg");
    EXPECT_EQ(outputs_.TakeLog(), "Executing console script: 'missing.cfg'\n");
    EXPECT_EQ(outputs_.TakeErrors(), "Failed to open console script file 'missing.cfg'\n");

    // Without a manager exec stops before its "Executing" line, so the log stays empty.
    rtl::SetFileManager(nullptr);
    Run("exec missing.cfg");
    EXPECT_EQ(outputs_.TakeLog(), "");
    EXPECT_EQ(outputs_.TakeErrors(), "exec: no file manager to read 'missing.cfg' with\n");
}

TEST_F(Exec, AFileThatRunsItselfStopsAtTheDepthLimit) {
    Write("self.cfg", "echo in\nexec self.cfg\necho out\n");
    Run("exec self.cfg");
    // Each level prints "in" before it goes deeper. The innermost exec is refused, and then each
    // file still finishes with its own "out".
    std::string expected;
    for (int i = 0; i < ZuProcessorImpl::kMaxExecDepth; ++i) expected += "Executing console script: 'self.cfg'\nin \n";
    for (int i = 0; i < ZuProcessorImpl::kMaxExecDepth; ++i) expected += "out \n";
    EXPECT_EQ(outputs_.TakeLog(), expected);
    EXPECT_EQ(outputs_.TakeErrors(), "exec: 'self.cfg' not run: command files nest deeper than 16\n");

    // The depth counts only files still running.
    Run("exec self.cfg");
    EXPECT_NE(outputs_.TakeErrors(), "");
}

} // namespace
