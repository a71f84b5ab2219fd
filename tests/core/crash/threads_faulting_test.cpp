#include <zurtl/core/life_cycle.h>

#include <tests/support/child_process.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Not a test for the thread sanitizer: its own signal handling stands between these faults and the crash handler.
//
// Several threads of a child process fault at once, or one after another while the first report is written: this
// program started again with ZURTL_FAULTING_THREADS set to the milliseconds between one thread's fault and the next,
// followed by " ticking" when the main thread ticks the library meanwhile, delivering standard error itself.
namespace {

namespace fs = std::filesystem;

constexpr const char* kVariable = "ZURTL_FAULTING_THREADS";
constexpr int kThreads = 8;
constexpr int kWaitingLines = 2000;

volatile int* volatile g_nullInt = nullptr;
volatile int g_zero = 0;
volatile int g_sink = 0;

[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void WriteThroughNull() { *g_nullInt = 1; }
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void DivideByZero() { g_sink = g_sink / g_zero; }
[[gnu::noinline]] void Trap() { __builtin_trap(); }
[[gnu::noinline]] void Abort() { std::abort(); }
[[gnu::noinline]] void Throw() { throw std::runtime_error("nobody catches this"); }

void (*const kFaults[])() = {WriteThroughNull, DivideByZero, Trap, Abort, Throw};

std::string WaitingLine(int number) { return "waiting line " + std::to_string(number) + "\n"; }

[[noreturn]] void FaultOnEveryThread(int millisecondsApart, bool ticking) {
    rtl::Init(rtl::ZuMemManagerType::kDefault, "FaultingThreads", rtl::kInterfaceVersion);
    // Lines of their own writes, none read yet: each must come out once, whole and in order.
    for (int i = 0; i < kWaitingLines; ++i) {
        const std::string line = WaitingLine(i);
        ::write(STDERR_FILENO, line.data(), line.size());
    }
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&go, i, millisecondsApart] {
            while (!go.load()) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(i * millisecondsApart));
            kFaults[i % std::size(kFaults)]();
        });
    }
    go.store(true);
    if (ticking)
        for (;;) rtl::TimeTick();
    for (std::thread& thread : threads) thread.join();
    std::_Exit(99);
}

int FaultIfAsked() {
    if (const char* asked = std::getenv(kVariable))
        FaultOnEveryThread(std::atoi(asked), std::strstr(asked, " ticking"));
    return 0;
}

const int g_asked = FaultIfAsked();

int CountOf(const std::string& text, const std::string& piece) {
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

TEST(CrashingThreads, WriteOneWholeReportAndDeliverWhatWaitsOnce) {
    const fs::path folder = fs::temp_directory_path() / ("zurtl-faulting-threads-" + std::to_string(::getpid()));
    // At once, each while the report of the one before is being written, and while the host ticks; a few rounds,
    // since the threads meet differently each time.
    for (int round = 0; round < 3; ++round)
        for (const char* apart : {"0", "1", "20", "0 ticking", "1 ticking"}) {
            SCOPED_TRACE(apart);
            fs::remove_all(folder);
            fs::create_directories(folder);
            const zurtl_test::ChildOutcome outcome = zurtl_test::RunThisProgramAgain(kVariable, apart, folder);
            EXPECT_NE(outcome.signal, 0) << outcome.output;
            const std::string report = zurtl_test::ReadWholeFile(folder / "Bug report.txt");
            EXPECT_EQ(CountOf(report, "Bug report created at "), 1) << outcome.output;
            EXPECT_NE(report.find("\r\nRegisters:\r\nRAX="), std::string::npos) << report;
            // The tick and the report may each take a part, and the tick's may come out after the report's.
            int missing = 0;
            int repeated = 0;
            for (int i = 0; i < kWaitingLines; ++i) {
                const int count = CountOf(outcome.output, WaitingLine(i));
                missing += count == 0 ? 1 : 0;
                repeated += count > 1 ? 1 : 0;
            }
            EXPECT_EQ(missing, 0);
            EXPECT_EQ(repeated, 0);
        }
    fs::remove_all(folder);
}

} // namespace
