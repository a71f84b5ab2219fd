/*
 * Crashes child copies of this program in chosen ways and checks what is left: the signal or exit
 * code, the standard error output and the bug report file. An environment variable carries the
 * case name, and a namespace-scope initializer acts on it before main, so a child never reaches
 * the tests. The remaining tests cover the handler's surroundings: limit modules, a host's own
 * filter, a repeated fault and a disk that fills up. The fixture gives each test an empty folder,
 * where the children leave their report.
 */
#include <zurtl/core/crash/crash_handler.h>
#include <zurtl/core/life_cycle.h>

#include <tests/support/child_process.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

// Child processes of these tests are this program started again with ZURTL_CRASH_CASE set: a load-time object below
// then crashes it the way the case names, before the tests would run.
namespace {

namespace fs = std::filesystem;

constexpr const char* kCaseVariable = "ZURTL_CRASH_CASE";
constexpr const char* kCapturedText = "written to standard error before the crash";
constexpr int kPreviousHandlerExit = 42;
// A case that begins so crashes on a disk that takes only the number of bytes after it.
constexpr const char* kFullDiskCase = "full disk ";
constexpr std::size_t kEarlierEntriesSize = 64 * 1024;
constexpr const char* kReportNotWritten = "The bug report could not be written to \"Bug report.txt\"\n";

// A small address that is not null, in the lowest page, which Linux normally leaves unmapped.
// Being volatile, it is unknown to the compiler, so the store really happens.
volatile std::uintptr_t g_badAddress = 16;
volatile bool g_keepRecursing = true;

[[gnu::noinline]] void CrashOnBadPointer() { *reinterpret_cast<volatile int*>(g_badAddress) = 1; }

// Each call keeps a volatile 512-byte frame and still needs it after the inner call returns, so
// the recursion cannot become a loop and the stack does run out.
[[gnu::noinline]] int CrashByEndlessRecursion(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (g_keepRecursing) return CrashByEndlessRecursion(depth + 1) + frame[0];
    return frame[0];
}

[[gnu::noinline]] void CrashOnIllegalInstruction() { __builtin_trap(); }

[[gnu::noinline]] void CrashWithUncaughtException() { throw std::runtime_error("nobody catches this"); }

// The main thread only waits in join while the other one faults, so the report must describe the
// thread that crashed.
[[gnu::noinline]] void CrashOnSecondThread() {
    std::thread second(CrashOnBadPointer);
    second.join();
}

// Keeps to write and _exit, which may be called in a signal handler. The exit code of its own
// tells the parent that this handler ran, not the library's report.
void OnPreviousHandler(int) {
    const char text[] = "previous handler reached\n";
    ::write(STDERR_FILENO, text, sizeof text - 1);
    ::_exit(kPreviousHandlerExit);
}

// The library's faults are its limit module, so a fault in this program goes to the handler that came before.
[[gnu::noinline]] void CrashOutsideTheLimitModules() {
    // The order matters: the library's handler goes away first, the previous one is installed, and
    // setup then finds it in place as the one to pass faults to.
    com::RemoveCrashHandler();
    struct sigaction previous = {};
    previous.sa_handler = OnPreviousHandler;
    ::sigaction(SIGSEGV, &previous, nullptr);
    com::SetupCrashHandler();
    com::SetCrashHandlerFilter(com::DefaultCrashHandlerFilter); // a second filter installs nothing twice
    // The address of a library function leads to the base address of the module that holds it,
    // which becomes the only limit module.
    Dl_info library;
    ::dladdr(reinterpret_cast<void*>(&rtl::Init), &library);
    com::AddCrashHandlerLimitModule(library.dli_fbase);
    CrashOnBadPointer();
}

constexpr const char* kFilterText = "written to standard error by the host's filter";

// Writes first and then hands the fault to the default filter, whose result it returns, so the
// usual report is still made.
std::int32_t FilterThatWritesToStdErr(const com::FaultRecord* fault) {
    ::write(STDERR_FILENO, kFilterText, std::strlen(kFilterText));
    return com::DefaultCrashHandlerFilter(fault);
}

// Two faults in a row: the second is passed on and reports nothing.
[[gnu::noinline]] void ReportTwice() {
    // The record is filled in by hand and no real fault happens, so both calls return and their
    // results can be compared.
    com::FaultRecord fault;
    fault.code = 0xC0000005;
    fault.address = reinterpret_cast<std::uintptr_t>(&ReportTwice);
    const int first = com::DefaultCrashHandlerFilter(&fault);
    const int second = com::DefaultCrashHandlerFilter(&fault);
    // Packs both results into the exit code: 1 for the reported fault and 0 for the one passed on
    // give 10.
    std::_Exit(first * 10 + second);
}

// Files of the process then take `budget` bytes and no more, and a write beyond fails instead of ending it.
void FillTheDiskAfter(const std::string& budget) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit applies to the size of each file and not to the bytes added, so what a report file
    // already holds uses it up as well.
    const rlimit limit = {std::stoul(budget), RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Without the variable it returns 0 and the tests run. A child ends in its case, or with 99 when
// the name is unknown or the crash did not end it.
int RunCaseIfAsked() {
    const char* name = std::getenv(kCaseVariable);
    if (!name) return 0;
    rtl::Init(rtl::ZuMemManagerType::kDefault, "CrashTest", rtl::kInterfaceVersion);
    std::fputs(kCapturedText, stderr);
    const std::string which = name;
    if (which == "bad pointer") CrashOnBadPointer();
    if (which == "stack overflow") CrashByEndlessRecursion(0);
    if (which == "illegal instruction") CrashOnIllegalInstruction();
    if (which == "uncaught exception") CrashWithUncaughtException();
    if (which == "second thread") CrashOnSecondThread();
    if (which == "outside the limit modules") CrashOutsideTheLimitModules();
    if (which == "report twice") ReportTwice();
    if (which == "filter writes") {
        com::SetCrashHandlerFilter(FilterThatWritesToStdErr);
        CrashOnBadPointer();
    }
    // "full disk 70000" leaves "70000" as the limit, set before the crash so that it already holds
    // when the report is written.
    if (which.rfind(kFullDiskCase, 0) == 0) {
        FillTheDiskAfter(which.substr(std::strlen(kFullDiskCase)));
        CrashOnBadPointer();
    }
    std::_Exit(99);
}

// Set while the program loads, which is when a child crashes.
const int g_case = RunCaseIfAsked();

using Outcome = zurtl_test::ChildOutcome;

std::string ReadFile(const fs::path& path) { return zurtl_test::ReadWholeFile(path); }

Outcome RunCase(const char* name, const fs::path& folder) {
    return zurtl_test::RunThisProgramAgain(kCaseVariable, name, folder);
}

// Counts the entries by their heading, which appears once in each.
int CountEntries(const std::string& report) {
    int entries = 0;
    for (std::size_t at = report.find("Bug report created at "); at != std::string::npos;
         at = report.find("Bug report created at ", at + 1))
        ++entries;
    return entries;
}

// The folder carries the process id and is cleared before and after a test, so reports neither
// leak between tests nor between programs running at once.
class CrashReport : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("zurtl-crash-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Report() const { return ReadFile(folder_ / "Bug report.txt"); }

    fs::path folder_;
};

TEST_F(CrashReport, EachCrashLeavesOneReportNamingItsFunction) {
    const struct {
        const char* name;
        int signal;
        const char* fault;
        const char* function;
    } cases[] = {
        {"bad pointer", SIGSEGV, "EXCEPTION_ACCESS_VIOLATION", "CrashOnBadPointer"},
        {"stack overflow", SIGSEGV, "EXCEPTION_STACK_OVERFLOW", "CrashByEndlessRecursion"},
        {"illegal instruction", SIGILL, "EXCEPTION_ILLEGAL_INSTRUCTION", "CrashOnIllegalInstruction"},
        {"uncaught exception", SIGABRT, "unhandled exception std::runtime_error: nobody catches this",
         "CrashWithUncaughtException"},
        {"second thread", SIGSEGV, "EXCEPTION_ACCESS_VIOLATION", "CrashOnBadPointer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs append to the file, so it is removed before each case; otherwise the count of one
        // entry below would fail from the second case on.
        fs::remove(folder_ / "Bug report.txt");
        const Outcome outcome = RunCase(c.name, folder_);
        EXPECT_EQ(outcome.signal, c.signal);
        EXPECT_NE(outcome.output.find(kCapturedText), std::string::npos) << outcome.output;

        const std::string report = Report();
        EXPECT_EQ(CountEntries(report), 1);
        // With a start position of 0, rfind matches only at the beginning, so this asks whether
        // the report starts with the ruler and the heading.
        EXPECT_EQ(report.rfind(std::string(55, '-') + "\r\nBug report created at ", 0), 0u) << report;
        // The fault line begins after the first blank line; 4 is the length of the two line breaks
        // searched for.
        const std::size_t lineStart = report.find("\r\n\r\n") + 4;
        const std::string faultLine = report.substr(lineStart, report.find("\r\n", lineStart) - lineStart);
        EXPECT_EQ(faultLine.rfind(
                      std::string("zurtl_tests_core caused an ") + c.fault + " in module zurtl_tests_core at 0033:", 0),
                  0u)
            << faultLine;
        EXPECT_NE(faultLine.find(std::string("::") + c.function), std::string::npos) << faultLine;
        EXPECT_NE(faultLine.find("crash_report_test.cpp, line "), std::string::npos) << faultLine;
        EXPECT_NE(report.find("\r\n\r\nStack:\r\n"), std::string::npos);
        EXPECT_NE(report.find("\r\nRegisters:\r\nRAX="), std::string::npos);
        // An entry closes with a blank line, which separates it from the next one appended.
        EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n");
        if (c.fault == std::string("EXCEPTION_STACK_OVERFLOW")) {
            EXPECT_NE(outcome.output.find("EXCEPTION_STACK_OVERFLOW occurred\n"), std::string::npos);
        }
    }
}

// The file is left in place between the two runs, so the second child has to add to it.
TEST_F(CrashReport, EveryCrashingRunAddsAnEntry) {
    RunCase("bad pointer", folder_);
    RunCase("illegal instruction", folder_);
    EXPECT_EQ(CountEntries(Report()), 2);
}

// Only the library is a limit module while the fault is in this program: the earlier handler ends
// the child with its exit code and no report file appears.
TEST_F(CrashReport, FaultsOutsideTheLimitModulesGoToTheEarlierHandler) {
    const Outcome outcome = RunCase("outside the limit modules", folder_);
    EXPECT_EQ(outcome.exitCode, kPreviousHandlerExit) << outcome.output;
    EXPECT_FALSE(fs::exists(folder_ / "Bug report.txt"));
}

TEST_F(CrashReport, WhatTheHostsFilterWritesToStandardErrorIsDelivered) {
    const Outcome outcome = RunCase("filter writes", folder_);
    // The filter returns what the default one returned, so the process still dies of its signal as
    // without a filter.
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_NE(outcome.output.find(kCapturedText), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(kFilterText), std::string::npos) << outcome.output;
    EXPECT_EQ(CountEntries(Report()), 1);
}

TEST_F(CrashReport, OnlyTheFirstFaultIsReported) {
    const Outcome outcome = RunCase("report twice", folder_);
    // 10 means 1 from the first call and 0 from the second, as ReportTwice packs them.
    EXPECT_EQ(outcome.exitCode, 10) << outcome.output;
    EXPECT_EQ(CountEntries(Report()), 1);
}

TEST_F(CrashReport, AReportThatDoesNotFitIsSaidToBeMissingAndKeepsTheEarlierOnes) {
    const Outcome whole = RunCase("bad pointer", folder_);
    EXPECT_EQ(whole.output.find(kReportNotWritten), std::string::npos) << whole.output;
    // One complete entry gives both the text for the earlier runs and the size from which the
    // budgets are taken.
    const std::string entry = Report();
    // Earlier runs' entries; the disk's limit counts them too, and also leaves the child's output room.
    std::string earlier;
    while (earlier.size() < kEarlierEntriesSize) earlier += entry;
    // The entry is written at once, so these stand for every budget short of its size: none, part of it, nearly all.
    for (const std::size_t budget : {std::size_t{0}, std::size_t{1}, entry.size() / 2, entry.size() * 3 / 4}) {
        SCOPED_TRACE(budget);
        // Written afresh for every budget, because the child before may have added part of an
        // entry.
        zurtl_test::WriteWholeFile(folder_ / "Bug report.txt", earlier);
        // The limit covers the whole file, so the earlier entries are added to the budget: with a
        // budget of 1, a single byte of the new entry fits.
        const Outcome outcome = RunCase((kFullDiskCase + std::to_string(earlier.size() + budget)).c_str(), folder_);
        EXPECT_EQ(outcome.signal, SIGSEGV);
        EXPECT_NE(outcome.output.find(kReportNotWritten), std::string::npos) << outcome.output;
        // The message box still shows the report.
        EXPECT_NE(outcome.output.find("EXCEPTION_ACCESS_VIOLATION"), std::string::npos);
        const std::string left = Report();
        // Part of the new entry may remain, up to the budget, but the earlier entries must be
        // there byte for byte.
        EXPECT_LE(left.size(), earlier.size() + budget);
        EXPECT_EQ(left.substr(0, earlier.size()), earlier);
    }
}

} // namespace
