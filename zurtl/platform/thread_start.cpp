// Every thread that the process starts gets an alternate signal stack, so that a stack overflow on it is reported
// like one on the main thread: without one, the kernel has nowhere to run the fault handler and ends the process in
// silence. Threads are made by the host (`std::thread`, `pthread_create`) as often as by the library, so the library
// stands in for `pthread_create` itself and hands each new thread to the system's, which runs it on a stack of its
// own. A program that links the library gets this for all its threads; one that loads it later, for the threads
// that the library and the modules loaded after it start.

#include <zurtl/platform/export.h>
#include <zurtl/platform/fault_handler.h>

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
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
