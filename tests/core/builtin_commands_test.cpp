/*
 * Runs console command lines through the library's processor and compares the captured log,
 * warning and error text with exact expected strings. The fixture installs a scratch disk manager
 * before a test body runs and takes the library down after it, so a test starts by asking for a
 * processor and reads its outputs straight after a line. Lines that kill the process run in a
 * child: this program is started again with an environment variable set, and a namespace-scope
 * initializer runs the line before main. The parent then judges the child's signal and the report
 * file left in the scratch folder.
 */
#include <zurtl/console/commands/processor.h>
#include <zurtl/console/history/history_console.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/system/messages.h>
#include <zurtl/math/linear/float_exceptions.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/child_process.h>
#include <tests/support/disk_files.h>
#include <tests/support/recording_desktop.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// A child of the fault tests is this program started again with this variable naming the `error` line to run.
constexpr const char* kErrorCaseVariable = "ZURTL_ERROR_CASE";
// A line after this prefix runs as a host runs its frame with the processor's floating-point exceptions on.
constexpr std::string_view kWithFloatExceptions = "floats: ";

// Returns 0 in an ordinary run, so loading goes on to the tests. With the variable set it does not
// return normally: the line kills the process, or the process leaves with 99 below.
int RunErrorCaseIfAsked() {
    const char* variable = std::getenv(kErrorCaseVariable);
    if (!variable) return 0;
    rtl::Init(rtl::ZuMemManagerType::kDefault, "ErrorTest", rtl::kInterfaceVersion);
    std::string line = variable;
    // Declared outside the block so that the guard, once built, is still alive when the line runs;
    // inside the block it would be destroyed before that.
    std::optional<mt::ExceptionControl> floats;
    if (line.starts_with(kWithFloatExceptions)) {
        // The prefix is only for this function: "floats: error 2" reaches the processor as "error
        // 2".
        line.erase(0, kWithFloatExceptions.size());
        rtl::GetProcessor()->Execute("set mt_enableFPUExceptions 1", ZuProcessor::kRunNow);
        floats.emplace(true);
    }
    rtl::GetProcessor()->Execute(line.c_str(), ZuProcessor::kRunNow);
    // Reached only when the line came back. The status 99 tells a child that survived its line
    // from one killed by a signal, and _Exit runs no static destructors or exit handlers on the
    // way.
    std::_Exit(99);
}

// The initializer is here for its effect: it runs while the program loads, which lets a child act
// before main starts any test.
const int g_errorCase = RunErrorCaseIfAsked();

// The command list holds a line cmd "name" "flags" "help" for each command.
bool Lists(const std::string& list, const char* command) {
    // The closing quote makes the match a whole name: looking for "set" does not find the entry
    // cmd "seta".
    return list.find(std::string("cmd \"") + command + "\"") != std::string::npos;
}

// The base supplies disk_ and folder_. The destructor body takes the manager away and then
// releases the library while disk_ and outputs_ still exist, since members and bases are destroyed
// after it.
class BuiltinCommands : public zurtl_test::ScratchDiskTest {
protected:
    BuiltinCommands() { rtl::SetFileManager(&disk_); }
    ~BuiltinCommands() override {
        rtl::SetFileManager(nullptr);
        rtl::Release();
    }
    void Run(const char* line) { rtl::GetProcessor()->Execute(line, ZuProcessor::kRunNow); }

    // The tests rely on a Take call emptying what it returns, so a comparison covers only the text
    // since the one before.
    zurtl_test::CapturedOutputs outputs_;
};

// Takes the command list right after the first request and again after a second one; between them
// the commands and variables are checked against fixed tables.
TEST_F(BuiltinCommands, TheFirstProcessorRequestCompletesTheVocabulary) {
    ZuProcessor* processor = rtl::GetProcessor();
    EXPECT_EQ(processor, rtl::g_pProcessor);
    std::ostringstream first;
    processor->WriteCommandList(first);
    const char* expected[] = {
        "quit", "dir", "cls", "declare", "varlist", "set", "seta", "toggle", "cycle", "inc", "dec", "rtl_resetCVars",
        "cw_clear", "cw_save", "cw_snapshot", "rtl_flushcaches", "rtl_listNamedResources", "rtl_pauseVTune",
        "rtl_resumeVTune", "rtl_preloadFile", "rtl_purgeFile", "rtl_listPreloaded", "rtl_setFilePoolLimit", "lua_exec",
        "lua_load", "lua_run", "lua_cmd", "lua_listGlobalMachines", "lua_listGlobalEvents",
        "lua_listSeniorMachineFiles", "lua_resetGlobalMachines", "lua_resetSeniorMachine", "lua_listLibraries",
        // registered while the library loads
        "rtl_saveConsoleInfo", "rtl_testZipFiles", "error", "rtl_clearChunks", "lua_enableDebugger", "mt_select",
        "mt_show", "mt_list", "profiler_printTotalTimes", "cmdlist", "echo", "wait", "alias", "exec"};
    // Only presence is checked, so a command added to the library does not break this loop, while
    // a missing one is named in the failure.
    for (const char* command : expected) EXPECT_TRUE(Lists(first.str(), command)) << command;

    // Every console variable of the library is declared at load, with its default, flags and description.
    const struct {
        const char *name, *defaultValue;
        // Compared as a whole number, so an extra bit fails just as a missing one does.
        unsigned flags;
        const char* description;
    } declared[] = {
        {"mt_enableFPUExceptions", "0", 0, "Enable exception throwing on FPU errors"},
        {"rtl_enableCache", "0", 1, "Enable caching resources"},
        {"rtl_debugCaches", "0", 1, "Show cache debug infromation"},
        {"con_logged", "1", 0, "write console to log file"},
        {"con_viewLog", "1", 0, "show text console"},
        {"con_floodTime", "1", 1, "last command delay time"},
        {"con_floodSize", "0", 1, "last command count"},
        {"con_logTime", "0", 0, "show time for each command"},
        {"con_logToDebugger", "1", 1, "enable log to debugger"},
        {"rtl_debugProcessor", "0", 4, "Enable console commands tracing"},
        {"rtl_developer", "0", 1, "Enable developer mode"},
        {"profiler_peakHistorySize", "5", 1, "Profiler peaks history size"},
        {"profiler_peakHistoryTime", "5", 1, "Profiler peaks history time"},
        {"profiler_minPeakDelta", "5000", 1, "Profiler peaks minimum delta"},
        {"rtl_enableThreading", "0", 1, "Allows to load resources in a thread"},
        {"rtl_threadStalls", "0", 0, "Allows to set a break point, on resource which caused a stall"},
        {"rtl_enableBugReports", "1", 1, "enable/disable bug report generation"},
        {"rtl_enableBinaryArchive", "1", 1, "Enable binary chunk format for savegame and QPF"},
        {"rtl_monitor", "0", 1, "1 - enables the monitoring utility, 0 - disables"},
        {"rtl_monitor_test", "0", 0, "1 - enables a debug test for the monitoring utility"},
        {"lua_printMode", "1", 1, "Enable output by cprint and dprint"},
        {"lua_writePreprocessedFiles", "0", 5, "Write preprocessed lua files"},
        {"r_debugGlobalAmbientTree", "0", 4, "Debug global ambient"},
        {"pack_enableBuildStats", "1", 1, "Print statistics when building packs"},
        {"pack_enable", "1", 1, ""},
        {"pack_pureMode", "0", 1, "Get resources from packs only"},
    };
    // Defaults and descriptions are compared letter for letter, spelling included; rewording one
    // in the library means changing its row here.
    for (const auto& variable : declared) {
        SCOPED_TRACE(variable.name);
        const rtl::ZuBBMasterVar* master = rtl::BBVarRegistry::Instance().Find(variable.name);
        // An assertion and not an expectation, because the pointer is dereferenced below. A
        // missing variable therefore ends the test before the later rows are looked at.
        ASSERT_NE(master, nullptr);
        EXPECT_STREQ(master->GetName().c_str(), variable.name);
        EXPECT_STREQ(master->GetDefault().c_str(), variable.defaultValue);
        EXPECT_EQ(master->GetFlags(), variable.flags);
        EXPECT_STREQ(master->GetDescription().c_str(), variable.description);
    }

    // The same pointer and an identical list show that a second request neither builds another
    // processor nor registers a command again.
    EXPECT_EQ(rtl::GetProcessor(), processor);
    std::ostringstream second;
    processor->WriteCommandList(second);
    EXPECT_EQ(second.str(), first.str());
}

// A false result is how a host's loop learns to stop. The pump that meets the message returns
// false and consumes it, so the next pump returns true.
TEST_F(BuiltinCommands, QuitPostsTheQuitMessageThatTheHostsLoopSees) {
    zurtl_test::RecordingDesktop desktop;
    Run("quit");
    EXPECT_FALSE(Sys_ProcessMessages());
    EXPECT_TRUE(Sys_ProcessMessages()); // taken once
}

// The names are created in reverse, b before a and y before x, so the sorted output cannot come
// from creation order. Folders carry the ^2 colour prefix and files none; without an argument the
// root is listed, which holds only maps.
TEST_F(BuiltinCommands, DirListsFoldersInColourThenFiles) {
    for (const char* folder : {"maps/b", "maps/a"}) fs::create_directories(folder_.path() / folder);
    for (const char* file : {"maps/y", "maps/x"}) zurtl_test::WriteWholeFile(folder_.path() / file, "1");
    Run("dir maps");
    EXPECT_EQ(outputs_.TakeLog(), "^2a\n^2b\nx\ny\n");
    Run("dir");
    EXPECT_EQ(outputs_.TakeLog(), "^2maps\n");
}

TEST_F(BuiltinCommands, ClsClearsAnExistingConsoleAndMakesNone) {
    Run("cls"); // no console: nothing, and none is made
    ZuHistoryConsole* console = rtl::GetConsole();
    console->Printf("old line\n");
    Run("cls");
    EXPECT_EQ(console->GetDrawInfo(25)->lines[1], nullptr);
}

// The warning and the success line are both expected from the same command, on separate channels.
// Taking both in each round leaves nothing behind for the next case.
TEST_F(BuiltinCommands, ProfilerCommandsOnlySayTheyAreNotBuiltIn) {
    const char* kWarning = "This build compiled with __TRUETIME__ symbol undefined\n";
    const struct {
        const char* line;
        const char* log;
    } cases[] = {
        {"cw_clear", "Compuware profiler: Collected data succesfully cleared\n"},
        {"cw_save", "Compuware profiler: Snapshot successfully written to file has been specified.\n"},
        {"cw_snapshot", "Compuware profiler: Snapshot successfully written to file has been specified.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Run(c.line);
        EXPECT_EQ(outputs_.TakeWarnings(), kWarning);
        EXPECT_EQ(outputs_.TakeLog(), c.log);
    }
}

// A surplus argument brings the syntax line, yet the file named by the first argument is still
// written; the surplus one creates nothing.
TEST_F(BuiltinCommands, SaveConsoleInfoWritesCommandsThenVariables) {
    Run("rtl_saveConsoleInfo info.txt extra");
    EXPECT_EQ(outputs_.TakeLog(), "Syntax: rtl_saveConsoleInfo <file>\n");
    const std::string saved = zurtl_test::ReadWholeFile(folder_.path() / "info.txt");
    const std::size_t command = saved.find("cmd \"rtl_saveConsoleInfo\"");
    const std::size_t variable = saved.find("var \"rtl_enableCache\"");
    EXPECT_NE(command, std::string::npos) << saved;
    EXPECT_NE(variable, std::string::npos) << saved;
    // Means something only after the two checks above: npos is the largest value, so a missing
    // variable would pass this comparison by itself.
    EXPECT_LT(command, variable);
    EXPECT_FALSE(fs::exists(folder_.path() / "extra"));
}

// Without a name only the syntax line appears and the folder stays empty. With one, a write that
// fails at any byte must end in the error message.
TEST_F(BuiltinCommands, SaveConsoleInfoNeedsANameAndReportsAFileItCannotWrite) {
    Run("rtl_saveConsoleInfo");
    EXPECT_EQ(outputs_.TakeLog(), "Syntax: rtl_saveConsoleInfo <file>\n");
    EXPECT_EQ(outputs_.TakeErrors(), "");
    EXPECT_EQ(zurtl_test::FolderEntries(folder_.path()).size(), 0u);

    Run("rtl_saveConsoleInfo whole.txt");
    // The size of a complete save sets the range of the sweep, which relies on the second file
    // receiving a text of the same length.
    const auto wholeSize = static_cast<unsigned>(fs::file_size(folder_.path() / "whole.txt"));
    for (unsigned budget = 0; budget < wholeSize; ++budget) {
        SCOPED_TRACE(budget);
        disk_.FailWritesAfter(budget);
        Run("rtl_saveConsoleInfo full.txt");
        // Stops at the first budget that goes wrong; an expectation would repeat the failure for
        // every byte of the file.
        ASSERT_EQ(outputs_.TakeErrors(), "rtl_saveConsoleInfo: cannot write \"full.txt\"\n");
    }
    // The boundary from the other side: if the save takes 500 bytes, budgets 0 to 499 fail and 500
    // succeeds.
    disk_.FailWritesAfter(wholeSize);
    Run("rtl_saveConsoleInfo full.txt");
    EXPECT_EQ(outputs_.TakeErrors(), "");

    disk_.FailWritesAfter(10);
    // A path whose folders do not exist gives the same message as a full disk, with the name as it
    // was typed.
    Run("rtl_saveConsoleInfo missing/folder/info.txt");
    EXPECT_EQ(outputs_.TakeErrors(), "rtl_saveConsoleInfo: cannot write \"missing/folder/info.txt\"\n");
}

TEST_F(BuiltinCommands, ZipTestsAndChunkCachesNeedNothingOfADiskManager) {
    Run("rtl_testZipFiles");
    // From here on there is no file manager, and both commands must still run. The fixture's
    // destructor clears it once more.
    rtl::SetFileManager(nullptr);
    Run("rtl_testZipFiles");
    Run("rtl_clearChunks");
    EXPECT_EQ(outputs_.Log() + outputs_.Warnings() + outputs_.Errors(), "");
}

TEST_F(BuiltinCommands, ErrorExplainsItselfAndIgnoresUnknownKinds) {
    const std::string usage = "error <type>\n  type:\n    0 - access violation\n    1 - stack overflow\n    2 - "
                              "devision by zero\n    3 - privileged instruction\n    4 - unhandled exception\n    5 - "
                              "False virtual call\n    6 - Destruction of stack\n    7 - Pure virtual function call\n";
    // Exactly one argument is wanted: none and two both bring the usage text, and "error 0 1" must
    // not crash although 0 is a valid kind.
    for (const char* line : {"error", "error 0 1"}) {
        SCOPED_TRACE(line);
        Run(line);
        EXPECT_EQ(outputs_.TakeLog(), usage);
    }
    // Kind 6 stands in the usage text but is expected to do nothing, just like the numbers outside
    // the list.
    for (const char* line : {"error 6", "error 9", "error -1"}) {
        SCOPED_TRACE(line);
        Run(line);
        EXPECT_EQ(outputs_.TakeLog() + outputs_.TakeErrors(), "");
    }
    // With floating-point exceptions off the division yields infinity and is printed. The fault
    // test runs the same command with them on, where it ends in SIGFPE.
    Run("error 2");
    EXPECT_EQ(outputs_.TakeLog(), "1.0 / 0.0 = inf\n");
    // The exception leaves Execute in the middle of the line, so the echo after the semicolon
    // never runs; the empty log below proves it.
    EXPECT_THROW(Run("error 4; echo never"), ZuException);
    EXPECT_EQ(outputs_.TakeLog(), "");
}

// Each line runs in a child, since it ends the process. The module in the report must be the
// library, because the commands fault in its code and not in this program.
TEST_F(BuiltinCommands, ErrorFaultsEndTheProcessWithAReport) {
    const struct {
        const char* line;
        int signal;
        const char* fault;
    } cases[] = {
        {"error 0", SIGSEGV, "EXCEPTION_ACCESS_VIOLATION"}, {"error 1", SIGSEGV, "EXCEPTION_STACK_OVERFLOW"},
        {"error 3", SIGILL, "EXCEPTION_PRIV_INSTRUCTION"},  {"error 5", SIGSEGV, "EXCEPTION_ACCESS_VIOLATION"},
        {"error 7", SIGSEGV, "EXCEPTION_ACCESS_VIOLATION"}, {"floats: error 2", SIGFPE, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Reports are appended to the file, so an old one would hide a missing one: "error 5"
        // expects the same fault text as "error 0".
        fs::remove(folder_.path() / "Bug report.txt");
        const zurtl_test::ChildOutcome outcome =
            zurtl_test::RunThisProgramAgain(kErrorCaseVariable, c.line, folder_.path());
        EXPECT_EQ(outcome.signal, c.signal) << outcome.output;
        const std::string report = zurtl_test::ReadWholeFile(folder_.path() / "Bug report.txt");
        EXPECT_NE(report.find(std::string(" caused an ") + c.fault + " in module libzurtl"), std::string::npos)
            << report;
    }
}

// The report must name the library's own handler for pure calls, and the C++ runtime's usual
// message must not appear, which shows that the runtime's default was not reached.
TEST_F(BuiltinCommands, APureCallIsReportedWhereItHappened) {
    const zurtl_test::ChildOutcome outcome =
        zurtl_test::RunThisProgramAgain(kErrorCaseVariable, "error 7", folder_.path());
    const std::string report = zurtl_test::ReadWholeFile(folder_.path() / "Bug report.txt");
    EXPECT_NE(report.find("rtl::PurecallHandler()"), std::string::npos) << report;
    EXPECT_EQ(outcome.output.find("pure virtual method called"), std::string::npos) << outcome.output;
}

} // namespace
