#include <zurtl/platform/stderr_capture.h>

#include <zurtl/platform/debug_output.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

// Present only when the library runs under a sanitizer; keeps its reports visible while standard error is captured.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace platform::stderr_capture {
namespace {

constexpr long kWaitNanoseconds = 100'000;
constexpr int kMostSanitizers = 8;
constexpr long kNoLimit = -1;
// A crash waits this many rounds (a second) for a reader that may itself be waiting for the crashing thread.
constexpr long kCrashWaitRounds = 10'000;

int g_file = -1;        // the in-memory file that standard error writes into
off_t g_readOffset = 0; // how far the text has been taken, guarded by `g_reader`
off_t g_endSeen = 0;    // where the text ended at the previous read, guarded by `g_reader`
// The thread that reads: the host's tick and a crash on another thread may both deliver.
std::atomic<long> g_reader{0};

long ThreadId() { return ::syscall(SYS_gettid); }

// Takes the read offset for the calling thread; false when it holds it already, or when `limit` rounds of waiting
// ran out. A signal handler takes it too, so it only spins and sleeps.
bool TakeReader(long self, long limit) {
    long expected = 0;
    for (long round = 0; !g_reader.compare_exchange_strong(expected, self); ++round) {
        if (expected == self || round == limit) return false;
        expected = 0;
        const timespec pause{0, kWaitNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    return true;
}

bool SameFile(int one, int other) {
    struct stat first = {};
    struct stat second = {};
    return ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The sanitizers' own copy of the debugger output. Their run-times share one report descriptor, and the
// undefined-behaviour sanitizer, setting itself up at its first report, closes it and takes standard error instead:
// that must not close the debugger output. Made again when it was closed.
int SanitizerDescriptor() {
    static int descriptor = -1;
    if (descriptor < 0 || !SameFile(descriptor, DebugOutputDescriptor()))
        descriptor = ::fcntl(DebugOutputDescriptor(), F_DUPFD_CLOEXEC, 3);
    return descriptor;
}

void PointSanitizersAt(int descriptor) {
    if (__sanitizer_set_report_fd && descriptor >= 0)
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor)));
}

void DeliverAtDeath() { DeliverToDebugOutput(); }

// A sanitizer that ends the process delivers what waits first: the host's text, and the reports that went to
// standard error after all (see `SanitizerDescriptor`). GCC loads the address and the undefined-behaviour
// sanitizers as two run-times, each with a death callback of its own, so every loaded module is asked for its own
// setter.
void DeliverWhenASanitizerEndsTheProcess() {
    using SetDeathCallback = void (*)(void (*)());
    struct Search {
        SetDeathCallback found[kMostSanitizers] = {};
        int count = 0;
    } search;
    ::dl_iterate_phdr(
        [](dl_phdr_info* module, std::size_t, void* data) {
            auto& search = *static_cast<Search*>(data);
            const char* name = module->dlpi_name && *module->dlpi_name ? module->dlpi_name : nullptr;
            void* handle = ::dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
            if (!handle) return 0;
            // A module's own definition comes before those of what it depends on.
            const auto set = reinterpret_cast<SetDeathCallback>(::dlsym(handle, "__sanitizer_set_death_callback"));
            ::dlclose(handle);
            if (!set || std::find(search.found, search.found + search.count, set) != search.found + search.count)
                return 0;
            search.found[search.count++] = set;
            return search.count == kMostSanitizers ? 1 : 0;
        },
        &search);
    for (int i = 0; i < search.count; ++i) search.found[i](DeliverAtDeath);
}

// Where the text written so far ends. The shared file position moves only once a write is complete, so the text
// before it never ends inside a write, as the file's size may while a write crosses a page.
off_t EndOfCompleteWrites() {
    const off_t position = ::lseek(g_file, 0, SEEK_CUR);
    if (position >= 0) return position;
    struct stat status = {};
    return ::fstat(g_file, &status) == 0 ? status.st_size : g_readOffset;
}

// How much of `text` a read of whole lines takes.
std::size_t WholeLines(const char* text, std::size_t got, std::size_t size, bool atTheEnd, bool unchanged) {
    if (atTheEnd && unchanged) return got; // an unfinished line that nothing joined: its writer is done with it
    const char* lastBreak = static_cast<const char*>(::memrchr(text, '\n', got));
    if (lastBreak) return static_cast<std::size_t>(lastBreak - text) + 1;
    return got == size ? got : 0; // a line longer than the buffer goes in pieces
}

// Copies what waits to the debugger output with plain calls.
void DeliverAll() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::pread(g_file, buffer, sizeof buffer, g_readOffset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        g_readOffset += got;
        for (ssize_t written = 0; written < got;) {
            const ssize_t now =
                ::write(DebugOutputDescriptor(), buffer + written, static_cast<std::size_t>(got - written));
            if (now < 0 && errno == EINTR) continue;
            if (now <= 0) return;
            written += now;
        }
    }
}

} // namespace

ReadScope::ReadScope() : held_(TakeReader(ThreadId(), kNoLimit)) {}

ReadScope::~ReadScope() {
    if (held_) g_reader.store(0);
}

bool Start() {
    if (g_file >= 0) return true;
    DebugOutputDescriptor(); // keeps the original standard error before it is replaced
    std::fflush(stderr);
    const int file = ::memfd_create("zurtl-stderr", MFD_CLOEXEC);
    if (file < 0) return false;
    if (::dup2(file, STDERR_FILENO) < 0) {
        ::close(file);
        return false;
    }
    g_file = file;
    g_readOffset = 0;
    g_endSeen = 0;
    if (__sanitizer_set_report_fd) {
        PointSanitizersAt(SanitizerDescriptor());
        DeliverWhenASanitizerEndsTheProcess();
    }
    return true;
}

std::size_t Read(char* buffer, std::size_t size, Take take) {
    if (g_file < 0 || size == 0) return 0;
    std::fflush(stderr);
    const ReadScope scope;
    const off_t end = EndOfCompleteWrites();
    const bool unchanged = end == g_endSeen;
    g_endSeen = end;
    if (end <= g_readOffset) return 0;
    const auto waiting = static_cast<std::size_t>(end - g_readOffset);
    const std::size_t wanted = waiting < size ? waiting : size;
    ssize_t got;
    do { got = ::pread(g_file, buffer, wanted, g_readOffset); } while (got < 0 && errno == EINTR);
    if (got <= 0) return 0;
    auto taken = static_cast<std::size_t>(got);
    if (take == Take::kWholeLines) taken = WholeLines(buffer, taken, size, taken == waiting, unchanged);
    if (taken == 0) return 0;
    // The file keeps its offsets; the memory of what was taken is given back.
    ::fallocate(g_file, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, g_readOffset, static_cast<off_t>(taken));
    g_readOffset += static_cast<off_t>(taken);
    return taken;
}

void Stop() {
    if (g_file < 0) return;
    std::fflush(stderr);
    ::dup2(DebugOutputDescriptor(), STDERR_FILENO);
    ::close(g_file);
    g_file = -1;
    PointSanitizersAt(STDERR_FILENO);
}

void DeliverToDebugOutput() {
    if (g_file < 0) return;
    // Without the offset when this thread's own read was interrupted, or the reader does not let go: text may then
    // come out twice, which beats losing it.
    const bool held = TakeReader(ThreadId(), kCrashWaitRounds);
    DeliverAll();
    if (held) g_reader.store(0);
}

bool IsActive() { return g_file >= 0; }

} // namespace platform::stderr_capture
