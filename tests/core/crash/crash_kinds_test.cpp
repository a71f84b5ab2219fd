// A failed assertion must end the process here, whatever the build defines.
#undef NDEBUG

#include <zurtl/core/life_cycle.h>
#include <zurtl/core/threads/thread.h>

#include <tests/support/child_process.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <threads.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

// Every kind of crash on every kind of thread, each in a child process: this program started again with
// ZURTL_CRASH_KIND set to "<kind> on <thread>". The report must name the function and the line that crashed, as the
// source below has them.
namespace {

namespace fs = std::filesystem;

constexpr const char* kKindVariable = "ZURTL_CRASH_KIND";
constexpr const char* kCapturedText = "waiting on standard error when the crash came";

// The pointers themselves are volatile, not only what they point to: the compiler has to load them
// at run time, so it cannot see the null and fold the fault away. The same goes for the zero
// divisor.
volatile int* volatile g_nullInt = nullptr;
void (*volatile g_nullFunction)() = nullptr;
volatile int g_zero = 0;
volatile int g_sink = 0;
volatile bool g_keepRecursing = true;

// Each function faults on the line named after it; the stack overflow anywhere between its two lines. The
// undefined-behaviour sanitizer would stop the faults that it checks for before they happen.
constexpr int kNullWriteLine = __LINE__ + 1;
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void WriteThroughNull() { *g_nullInt = 1; }

// Nothing may be put between a line constant and its function, not even a comment: __LINE__ + 1
// means the very next line, and the report's line is compared with it. An integer division by zero
// raises SIGFPE on this processor.
constexpr int kDivideLine = __LINE__ + 1;
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void DivideByZero() { g_sink = g_sink / g_zero; }

constexpr int kTrapLine = __LINE__ + 1;
[[gnu::noinline]] void Trap() { __builtin_trap(); }

// The breakpoint is the function's last instruction: the processor stops after it, in the next function.
constexpr int kBreakpointLine = __LINE__ + 2;
[[gnu::noinline, noreturn]] void Breakpoint() {
    asm volatile("int3");
    __builtin_unreachable();
}

// For a class derived from std::exception the report is expected to give the type and the what()
// text; for the int below, only the type.
constexpr int kThrowClassLine = __LINE__ + 1;
[[gnu::noinline]] void ThrowAClass() { throw std::runtime_error("nobody catches this"); }

// The throw is the function's last instruction: its return address lies in the next function.
constexpr int kThrowIntLine = __LINE__ + 1;
[[gnu::noinline]] void ThrowAnInt() { throw 7; }

// Three lines down is the call itself, after the function's header and the first store. The fault
// address is null and belongs to no function, so the report has to name the caller.
constexpr int kNullCallLine = __LINE__ + 3;
[[gnu::noinline]] void CallThroughNull() {
    g_sink = 1;
    g_nullFunction();
    g_sink = 2; // keeps the call from becoming a jump
}

// The volatile 512-byte frame makes each call use up stack, and adding frame[0] after the inner
// call keeps the recursion from being turned into a loop. The closing constant counts two lines
// back from its own, over the brace, to the last return, so that gap must stay as it is too.
constexpr int kRecursionFirstLine = __LINE__ + 1;
[[gnu::noinline]] int RecurseForever(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (g_keepRecursing) return RecurseForever(depth + 1) + frame[0];
    return frame[0];
}
constexpr int kRecursionLastLine = __LINE__ - 2;

constexpr int kAbortLine = __LINE__ + 1;
[[gnu::noinline]] void Abort() { std::abort(); }

// The condition's text is also expected, word for word, in the C library's message at the end of
// this file; change the two together.
constexpr int kAssertLine = __LINE__ + 1;
[[gnu::noinline]] void FailAnAssertion() { assert(g_zero == 1); }

// Gives the recursion the signature the table needs. The report is still expected to name
// RecurseForever, where the stack runs out.
void Overflow() { g_sink = RecurseForever(0); }

// One row per crash: the name forms the first half of a child's case, the signal is what must kill
// the child, and the function, line range and fault text must show up in its report.
const struct CrashKind {
    const char* name;
    void (*crash)();
    const char* function;
    int firstLine;
    int lastLine;
    int signal;
    const char* fault;
} kKinds[] = {
    {"null write", WriteThroughNull, "WriteThroughNull", kNullWriteLine, kNullWriteLine, SIGSEGV,
     "EXCEPTION_ACCESS_VIOLATION"},
    {"divide by zero", DivideByZero, "DivideByZero", kDivideLine, kDivideLine, SIGFPE, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {"trap", Trap, "Trap", kTrapLine, kTrapLine, SIGILL, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {"breakpoint", Breakpoint, "Breakpoint", kBreakpointLine, kBreakpointLine, SIGTRAP, "EXCEPTION_BREAKPOINT"},
    {"uncaught class", ThrowAClass, "ThrowAClass", kThrowClassLine, kThrowClassLine, SIGABRT,
     "unhandled exception std::runtime_error: nobody catches this"},
    {"uncaught int", ThrowAnInt, "ThrowAnInt", kThrowIntLine, kThrowIntLine, SIGABRT, "unhandled exception int"},
    {"null call", CallThroughNull, "CallThroughNull", kNullCallLine, kNullCallLine, SIGSEGV,
     "EXCEPTION_ACCESS_VIOLATION"},
    {"stack overflow", Overflow, "RecurseForever", kRecursionFirstLine, kRecursionLastLine, SIGSEGV,
     "EXCEPTION_STACK_OVERFLOW"},
    {"abort", Abort, "Abort", kAbortLine, kAbortLine, SIGABRT, "Aborted"},
    {"failed assert", FailAnAssertion, "FailAnAssertion", kAssertLine, kAssertLine, SIGABRT, "Aborted"},
};

class CrashingThread : public rtl::Thread {
public:
    explicit CrashingThread(void (*crash)()) : crash_(crash) {}

protected:
    void Run() override { crash_(); }

private:
    void (*crash_)();
};

// Thread functions of the two C interfaces take a void*, so the crash function travels as one and
// is cast back here. The two wrappers differ only in the return type their interface demands.
void* RunOnSystemThread(void* crash) {
    reinterpret_cast<void (*)()>(crash)();
    return nullptr;
}

int RunOnC11Thread(void* crash) {
    reinterpret_cast<void (*)()>(crash)();
    return 0;
}

// Crashes the way `kind` names, on `thread`; the process should never get past the crash.
void CrashOn(const CrashKind& kind, const std::string& thread) {
    if (thread == "main thread") {
        kind.crash();
    } else if (thread == "rtl::Thread") {
        CrashingThread crashing(kind.crash);
        crashing.Start();
        // The crash on the other thread has to end the whole process. Staying in the loop keeps
        // the thread object alive meanwhile, and pause() returns whenever a signal handler has
        // run, hence the loop.
        for (;;) ::pause();
    } else if (thread == "std::thread") {
        std::thread(kind.crash).join();
    } else if (thread == "thrd_create") {
        thrd_t handle;
        ::thrd_create(&handle, RunOnC11Thread, reinterpret_cast<void*>(kind.crash));
        ::thrd_join(handle, nullptr);
    } else if (thread == "pthread_create") {
        pthread_t handle;
        ::pthread_create(&handle, nullptr, RunOnSystemThread, reinterpret_cast<void*>(kind.crash));
        ::pthread_join(handle, nullptr);
    }
}

// These texts must equal those compared in CrashOn; one it does not know starts no crash, and the
// child leaves with 99.
const char* const kThreads[] = {"main thread", "rtl::Thread", "std::thread", "pthread_create", "thrd_create"};

int CrashIfAsked() {
    const char* asked = std::getenv(kKindVariable);
    if (!asked) return 0;
    rtl::Init(rtl::ZuMemManagerType::kDefault, "CrashKinds", rtl::kInterfaceVersion);
    // Written before the crash so that the parent can check that earlier standard error output
    // still arrives.
    std::fputs(kCapturedText, stderr);
    const std::string which = asked;
    for (const CrashKind& kind : kKinds) {
        // For "trap on std::thread" the prefix is "trap on " and the rest, "std::thread", picks
        // the thread. The " on " keeps a kind from matching a longer name that begins the same.
        const std::string prefix = std::string(kind.name) + " on ";
        if (which.rfind(prefix, 0) == 0) CrashOn(kind, which.substr(prefix.size()));
    }
    std::_Exit(99);
}

const int g_asked = CrashIfAsked();

// "..., <function>()+<offset> byte(s), <file>, line <n>": the line number at the end.
int LineOf(const std::string& text) {
    const std::size_t at = text.rfind(", line ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 7);
}

// The function's name as a whole word: "::Trap" is not "::TrapDoor".
bool NamesFunction(const std::string& text, const char* function) {
    const std::string name = std::string("::") + function;
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        // A name at the very end of the text counts as followed by a space, so it still matches.
        const char next = at + name.size() < text.size() ? text[at + name.size()] : ' ';
        if (next == '(' || next == ' ' || next == ',') return true;
    }
    return false;
}

std::string LineAfter(const std::string& text, const std::string& heading) {
    const std::size_t start = text.find(heading);
    if (start == std::string::npos) return "";
    const std::size_t from = start + heading.size();
    // If no line break follows, the length is far too large and substr cuts it to the rest of the
    // text.
    return text.substr(from, text.find("\r\n", from) - from);
}

// Ten kinds on five threads make fifty child runs. Both the fault line and the first stack frame
// must name the crashing function, and the line must lie in the kind's range.
TEST(CrashKinds, NamesTheFunctionAndLineOfEveryKindOfCrashOnEveryKindOfThread) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("zurtl-crash-kinds-" + std::to_string(::getpid()));
    for (const CrashKind& kind : kKinds) {
        for (const char* thread : kThreads) {
            const std::string name = std::string(kind.name) + " on " + thread;
            SCOPED_TRACE(name);
            // Emptied for each case, so the report read below can only come from this child.
            fs::remove_all(folder);
            fs::create_directories(folder);
            const zurtl_test::ChildOutcome outcome =
                zurtl_test::RunThisProgramAgain(kKindVariable, name.c_str(), folder);
            EXPECT_EQ(outcome.signal, kind.signal) << outcome.output;
            EXPECT_NE(outcome.output.find(kCapturedText), std::string::npos) << outcome.output;
            const std::string report = zurtl_test::ReadWholeFile(folder / "Bug report.txt");
            // The fault line follows the first blank line of the report.
            const std::string faultLine = LineAfter(report, "\r\n\r\n");
            EXPECT_NE(faultLine.find(std::string(" caused an ") + kind.fault + " in module zurtl_tests_core at "),
                      std::string::npos)
                << faultLine;
            EXPECT_TRUE(NamesFunction(faultLine, kind.function)) << faultLine;
            EXPECT_NE(faultLine.find("crash_kinds_test.cpp, line "), std::string::npos) << faultLine;
            EXPECT_GE(LineOf(faultLine), kind.firstLine) << faultLine;
            EXPECT_LE(LineOf(faultLine), kind.lastLine) << faultLine;
            const std::string firstFrame = LineAfter(report, "\r\nStack:\r\n");
            EXPECT_TRUE(NamesFunction(firstFrame, kind.function)) << report;
        }
    }
    fs::remove_all(folder);
}

TEST(CrashKinds, AFailedAssertionKeepsTheCLibrarysLine) {
    const fs::path folder = fs::temp_directory_path() / ("zurtl-crash-assert-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const zurtl_test::ChildOutcome outcome =
        zurtl_test::RunThisProgramAgain(kKindVariable, "failed assert on main thread", folder);
    // Comes from the C library on standard error, so it must survive beside the report; it quotes
    // the condition as written in the source.
    EXPECT_NE(outcome.output.find("Assertion `g_zero == 1' failed."), std::string::npos) << outcome.output;
    fs::remove_all(folder);
}

} // namespace
