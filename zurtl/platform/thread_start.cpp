// Every thread that the process starts gets an alternate signal stack, so that a stack overflow on it is reported
// like one on the main thread: without one, the kernel has nowhere to run the fault handler and ends the process in
// silence. Threads are made by the host (`std::thread`, `pthread_create`, `thrd_create`) as often as by the library,
// so the library stands in for those two calls and hands each new thread to the system's `pthread_create`, which
// runs it on a stack of its own. A program that links the library gets this for all its threads; one that loads it
// later, for the threads that the library and the modules loaded after it start.

#include <zurtl/platform/export.h>
#include <zurtl/platform/fault_handler.h>

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>

namespace platform {
namespace {

using Start = void* (*)(void*);
using Create = int (*)(pthread_t*, const pthread_attr_t*, Start, void*);

struct Launch {
    Start start;
    void* argument;
};

Create SystemCreate() {
    static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    return create;
}

// The thread sanitizer knows a new thread only once its own start routine has run, and ours would run before it:
// under it, threads start as they are, without an alternate stack.
bool UnderThreadSanitizer() {
    static const bool present = ::dlsym(RTLD_DEFAULT, "__tsan_init") != nullptr;
    return present;
}

void* StartWithAlternateStack(void* data) {
    // Freed only once the thread's own start has run: a sanitizer's run-time may not know the thread before that.
    const std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
    const AlternateSignalStack alternateStack;
    return launch->start(launch->argument);
}

// A thread of the C library's own kind, whose start returns an int; it ends with it as `thrd_join` expects.
struct C11Launch {
    int (*start)(void*);
    void* argument;
};

void* RunC11Thread(void* data) {
    const std::unique_ptr<C11Launch> launch(static_cast<C11Launch*>(data));
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(launch->start(launch->argument)));
}

// The C library's results for `thrd_create`.
constexpr int kThrdSuccess = 0;
constexpr int kThrdError = 2;
constexpr int kThrdNoMemory = 3;

} // namespace
} // namespace platform

extern "C" ZURTL_API int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                                        void* argument) noexcept {
    const platform::Create create = platform::SystemCreate();
    if (!create) return EAGAIN;
    if (platform::UnderThreadSanitizer()) return create(thread, attributes, start, argument);
    auto* launch = new (std::nothrow) platform::Launch{start, argument};
    if (!launch) return EAGAIN;
    const int result = create(thread, attributes, platform::StartWithAlternateStack, launch);
    if (result != 0) delete launch;
    return result;
}

// The C library starts its own kind of thread without going through `pthread_create`, so it gets a stand-in too.
extern "C" ZURTL_API int thrd_create(pthread_t* thread, int (*start)(void*), void* argument) {
    auto* launch = new (std::nothrow) platform::C11Launch{start, argument};
    if (!launch) return platform::kThrdNoMemory;
    const int result = ::pthread_create(thread, nullptr, platform::RunC11Thread, launch);
    if (result == 0) return platform::kThrdSuccess;
    delete launch;
    return result == ENOMEM || result == EAGAIN ? platform::kThrdNoMemory : platform::kThrdError;
}
