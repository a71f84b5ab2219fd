#include <zurtl/console/commands/processor.h>
#include <zurtl/console/history/history_console.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/console/variables/variables_file.h>
#include <zurtl/core/application_data.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>

#include <zurtl/platform/monotonic_clock.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/child_process.h>
#include <tests/support/disk_files.h>
#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kWholeLifeVariable = "ZURTL_WHOLE_LIFE";

// A child started with the variable set lives the host's whole life in this load-time object, before any test
// would run, and then ends normally, so that the library unloads.
int LiveAWholeLifeIfAsked() {
    if (!std::getenv(kWholeLifeVariable)) return 0;
    rtl::Init(rtl::ZuMemManagerType::kHunk, "WholeLife", rtl::kInterfaceVersion);
    std::fputs("written to standard error\n", stderr);
    rtl::GetConsole();
    rtl::GetProcessor()->Execute("echo typed", ZuProcessor::kQueueBack);
    rtl::TimeTick();
    std::fputs("still waiting at release\n", stderr);
    rtl::Release();
    std::exit(0);
}

const int g_wholeLife = LiveAWholeLifeIfAsked();

constexpr const char* kNoUserFolderVariable = "ZURTL_NO_USER_FOLDER";
// An account that the system does not know, as a service in a container may run under.
constexpr uid_t kUnlistedUser = 54'321;

// A child started with the variable set runs as a host with no user data folder anywhere (no variable, no home, an
// account without a home) but with every right to write (still root where the tests run as root), saves what a host
// saves, and prints the user folder it got.
int SaveWithoutAUserFolderIfAsked() {
    const char* name = std::getenv(kNoUserFolderVariable);
    if (!name) return 0;
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    if (::getuid() == 0 && ::setresuid(kUnlistedUser, 0, 0) != 0) std::exit(2);
    rtl::Init(rtl::ZuMemManagerType::kDefault, name, rtl::kInterfaceVersion);
    std::printf("user folder: [%s]\n", rtl::ApplicationData::GetInstance()->m_userFolder.c_str());
    rtl::GetConsole()->SaveHistory("");
    rtl::SaveBBArchive();
    rtl::Release();
    std::exit(0);
}

constexpr const char* kSanitizerVariable = "ZURTL_SANITIZER_ERROR";
volatile int g_largest = std::numeric_limits<int>::max();
volatile int g_sum = 0;
volatile std::size_t g_blockSize = 4;

// Under the sanitizers, a child started with the variable set makes the error it names while standard error is
// captured, and the sanitizer ends it.
int MakeASanitizerErrorIfAsked() {
    const char* error = std::getenv(kSanitizerVariable);
    if (!error) return 0;
    rtl::Init(rtl::ZuMemManagerType::kDefault, "Sanitized", rtl::kInterfaceVersion);
    if (std::strcmp(error, "overflow") == 0) g_sum = g_largest + 1;
    if (std::strcmp(error, "heap") == 0) {
        volatile char* block = new char[g_blockSize];
        g_sum = static_cast<unsigned char>(block[g_blockSize]); // one past its end
        delete[] block;
    }
    rtl::Release();
    std::exit(0);
}

const int g_noUserFolder = SaveWithoutAUserFolderIfAsked();
const int g_sanitizerError = MakeASanitizerErrorIfAsked();

bool IsLoaded(const char* symbol) { return ::dlsym(RTLD_DEFAULT, symbol) != nullptr; }

// Captures the error output and puts the default back afterwards.
class LifeCycle : public testing::Test {
protected:
    void SetUp() override { rtl::SetErrOutput(&errors_); }
    void TearDown() override {
        rtl::Release();
        rtl::SetErrOutput(nullptr);
    }

    zurtl_test::TempUserFolder userFolder_;
    ZuStringOutput errors_;
};

TEST_F(LifeCycle, NamesTheApplicationAndItsUserFolder) {
    EXPECT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "", rtl::kInterfaceVersion), rtl::kOk);
    const auto* data = rtl::ApplicationData::GetInstance();
    EXPECT_EQ(data->m_applicationName, "UnknownApplication");
    EXPECT_EQ(data->m_cacheFolderName, "cache");
    const std::string expected = (userFolder_.path() / "My Games" / "UnknownApplication").string();
    EXPECT_EQ(std::string(data->m_userFolder.c_str()), expected);
}

TEST_F(LifeCycle, RefusesUnknownManagersAndOtherVersions) {
    EXPECT_EQ(rtl::Init(static_cast<rtl::ZuMemManagerType>(2), "Test", rtl::kInterfaceVersion), rtl::kFail);
    EXPECT_EQ(rtl::GetMemManager(), nullptr);
    EXPECT_EQ(rtl::Release(), rtl::kOk);
    EXPECT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "Test", 7), rtl::kFail);
}

TEST_F(LifeCycle, StandardErrorArrivesOnTheErrorOutputInWholeLines) {
    ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "Test", rtl::kInterfaceVersion), rtl::kOk);
    std::fputs("a whole line\nand one unfinished", stderr);
    EXPECT_TRUE(errors_.GetString().empty());
    rtl::TimeTick();
    EXPECT_EQ(errors_.GetString(), "a whole line\n");
    std::fputs(" until later", stderr);
    rtl::TimeTick(); // more joined it: it is still being written
    EXPECT_EQ(errors_.GetString(), "a whole line\n");
    rtl::TimeTick(); // nothing joined it since the last tick
    EXPECT_EQ(errors_.GetString(), "a whole line\nand one unfinished until later\n");
    rtl::TimeTick();
    EXPECT_EQ(errors_.GetString(), "a whole line\nand one unfinished until later\n");
}

TEST_F(LifeCycle, MuchWaitingOutputNeverBlocksTakesSeveralTicksAndKeepsItsLines) {
    std::string lines;
    while (lines.size() < (1 << 20)) lines += std::string(99, 'l') + "\n";
    const struct {
        const char* name;
        std::string text;
        std::size_t firstTick;
    } cases[] = {
        {"one long line", std::string(1 << 20, 'e'), 16383}, // far more than a pipe holds
        {"lines of 100 bytes", lines, 16300},
        {"a line of exactly two chunks", std::string(2 * 16383, 'c'), 16383},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "Test", rtl::kInterfaceVersion), rtl::kOk);
        errors_.ClearString();
        std::fwrite(c.text.data(), 1, c.text.size(), stderr);
        rtl::TimeTick();
        EXPECT_EQ(errors_.GetString().length(), c.firstTick);
        rtl::Release(); // delivers the rest
        const std::string delivered = errors_.GetString().c_str();
        EXPECT_EQ(delivered.size(), c.text.size() + (c.text.back() == '\n' ? 0 : 1));
        EXPECT_TRUE(delivered.compare(0, c.text.size(), c.text) == 0);
    }
}

TEST(ThreadsWritingToStandardError, ReachTheErrorOutputInWholeLinesWhileTheHostTicks) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    constexpr std::size_t kLineLength = 5000; // each write crosses a page
    const zurtl_test::TempUserFolder folder;
    ZuStringOutput errors;
    rtl::SetErrOutput(&errors);
    ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "Test", rtl::kInterfaceVersion), rtl::kOk);
    auto lineOf = [](int thread, int line) {
        std::string text = "thread " + std::to_string(thread) + " line " + std::to_string(line) + " ";
        text.resize(kLineLength - 1, '.');
        return text;
    };
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&running, &lineOf, t] {
            for (int i = 0; i < kLines; ++i) {
                const std::string line = lineOf(t, i) + "\n";
                ASSERT_EQ(::write(STDERR_FILENO, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            }
            --running;
        });
    }
    while (running.load() > 0) rtl::TimeTick();
    for (std::thread& thread : threads) thread.join();
    rtl::Release();
    rtl::SetErrOutput(nullptr);

    std::multiset<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i) expected.insert(lineOf(t, i));
    std::istringstream delivered(errors.GetString().c_str());
    int broken = 0;
    for (std::string line; std::getline(delivered, line);) {
        const auto found = expected.find(line);
        if (found == expected.end()) {
            ++broken;
        } else {
            expected.erase(found);
        }
    }
    EXPECT_EQ(broken, 0);
    EXPECT_TRUE(expected.empty());
}

TEST(SanitizerReports, ReachTheRealStandardErrorWhileItIsCaptured) {
    const struct {
        const char* error;
        const char* runtime; // a symbol of the sanitizer's run-time, present when it is loaded
        const char* report;
    } cases[] = {
        {"overflow", "__ubsan_handle_add_overflow", "runtime error: signed integer overflow"},
        {"heap", "__asan_init", "AddressSanitizer: heap-buffer-overflow"},
    };
    int checked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        if (!IsLoaded(c.runtime)) continue;
        ++checked;
        const zurtl_test::TempUserFolder folder;
        const zurtl_test::ChildOutcome outcome =
            zurtl_test::RunThisProgramAgain(kSanitizerVariable, c.error, folder.path());
        EXPECT_NE(outcome.exitCode, 0);
        EXPECT_NE(outcome.output.find(c.report), std::string::npos) << outcome.output;
    }
    if (checked == 0) GTEST_SKIP() << "built without the sanitizers";
}

TEST(WholeLife, LoadStartTickReleaseAndUnloadComeInTheirOrder) {
    const zurtl_test::TempUserFolder folder;
    const zurtl_test::ChildOutcome outcome = zurtl_test::RunThisProgramAgain(kWholeLifeVariable, "1", folder.path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    // The debugger output is the child's standard error: the attach line, what standard error received (delivered
    // by the tick, and the rest by the release), the queued line run by the tick, and the detach line last.
    const std::string& text = outcome.output;
    const char* inOrder[] = {"ZuRtl Initializing!\n", "written to standard error\n", "typed \n",
                             "still waiting at release\n", "ZuRtl Terminating!\n"};
    std::size_t at = 0;
    for (const char* piece : inOrder) {
        SCOPED_TRACE(piece);
        const std::size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << text;
        at = found + std::strlen(piece);
    }
    EXPECT_EQ(at, text.size()) << text;
}

TEST(NoUserFolder, LeavesTheUserFolderEmptyAndWritesNothing) {
    // Any other user has an account with a home, which is a user data folder of its own.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a child as an account that the system does not know";
    if (::getpwuid(kUnlistedUser) != nullptr) GTEST_SKIP() << "user " << kUnlistedUser << " is known to this system";
    const zurtl_test::TempUserFolder folder;
    const std::string name = "ZuRtlNoUserFolder" + std::to_string(::getpid());
    const zurtl_test::ChildOutcome outcome =
        zurtl_test::RunThisProgramAgain(kNoUserFolderVariable, name.c_str(), folder.path());
    const bool atTheRoot = std::filesystem::exists("/" + name) || std::filesystem::exists("/variables.cfg");
    std::filesystem::remove_all("/" + name);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("user folder: []\n"), std::string::npos) << outcome.output;
    EXPECT_FALSE(atTheRoot);
    EXPECT_FALSE(std::filesystem::exists("/console.his"));
}

TEST_F(LifeCycle, ReleaseRestoresStandardError) {
    const auto before = std::filesystem::read_symlink("/proc/self/fd/2");
    ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "Test", rtl::kInterfaceVersion), rtl::kOk);
    EXPECT_NE(std::filesystem::read_symlink("/proc/self/fd/2"), before);
    rtl::Release();
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/fd/2"), before);
    std::fputs("after release\n", stderr);
    rtl::TimeTick();
    EXPECT_TRUE(errors_.GetString().empty());
}

} // namespace

namespace {

// The console's steps of the life cycle, in a temporary current folder where the console's log lands, with a clock
// that the test sets.
class ConsoleLifeCycle : public testing::Test {
protected:
    void SetUp() override {
        platform::SetMonotonicClock([] { return s_now; });
    }
    void TearDown() override {
        rtl::Release();
        platform::SetMonotonicClock(nullptr);
    }
    static void Advance(std::uint64_t milliseconds) { s_now += milliseconds * 1'000'000; }

    static inline std::uint64_t s_now = 1'000'000'000'000;
    zurtl_test::TempUserFolder folder_;
    zurtl_test::CurrentFolder current_{folder_.path()};
    zurtl_test::CapturedOutputs outputs_;
};

std::vector<std::string> Recent(ZuHistoryConsole& console) {
    std::vector<std::string> lines;
    const ZuConsoleDrawInfo* info = console.GetDrawInfo(25);
    for (int i = 0; info->recent[i]; ++i) lines.emplace_back(info->recent[i]);
    return lines;
}

void Enter(ZuHistoryConsole& console, const std::string& line) {
    for (const char c : line) console.OnInput(kConsoleCharacter, c, 0);
    console.OnInput(kConsoleKeyDown, kConsoleEnter, 0);
}

TEST_F(ConsoleLifeCycle, TheConsoleIsMadeOnceAndReleased) {
    ZuHistoryConsole* console = rtl::GetConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(rtl::GetConsole(), console);
    console->Printf("before release\n");
    rtl::Release();
    const ZuConsoleDrawInfo* info = rtl::GetConsole()->GetDrawInfo(25);
    EXPECT_EQ(info->lines[1], nullptr); // a new, empty console
}

TEST_F(ConsoleLifeCycle, TheLibraryClockAdvancesAtMost200MillisecondsATick) {
    rtl::ZuBBVar size("con_floodSize", true);
    rtl::ZuBBVar time("con_floodTime", true);
    size.Set(1);
    time.Set(1);
    ZuHistoryConsole* console = rtl::GetConsole();
    console->Printf("shown for a second of library time\n");
    // The first tick counts 200 ms, and each later one at most 200 ms however long the pause: a second is five
    // ticks, and the line goes with the sixth.
    for (int tick = 1; tick <= 5; ++tick) {
        SCOPED_TRACE(tick);
        rtl::TimeTick();
        EXPECT_EQ(Recent(*console).size(), 1u);
        Advance(5000);
    }
    rtl::TimeTick();
    EXPECT_TRUE(Recent(*console).empty());
    size.Set(0);
}

TEST_F(ConsoleLifeCycle, TypedLinesRunOnceTheProcessorIsHandedOver) {
    ZuHistoryConsole* console = rtl::GetConsole();
    Enter(*console, "echo early");
    rtl::TimeTick();
    EXPECT_EQ(outputs_.TakeLog(), "");

    rtl::GetProcessor();
    Enter(*console, "echo later");
    EXPECT_EQ(outputs_.TakeLog(), ""); // it waits its turn in the queue
    rtl::TimeTick();
    EXPECT_EQ(outputs_.TakeLog(), "later \n");
}

} // namespace
