#include <zurtl/platform/system_thread.h>

#include <zurtl/platform/fault_handler.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

// What the new thread needs until it has told its id.
struct Launch {
    SystemThread::Entry entry;
    void* argument;
    std::atomic<bool>* finished;
    std::atomic<std::uint32_t>* id; // the thread's own, told before the entry runs
    std::mutex lock;
    std::condition_variable told;
    bool running = false;
};

void* Trampoline(void* data) {
    auto& launch = *static_cast<Launch*>(data);
    const SystemThread::Entry entry = launch.entry;
    void* const argument = launch.argument;
    std::atomic<bool>* const finished = launch.finished;
    const AlternateSignalStack alternateStack;
    {
        // Told under the lock: `launch` lives on the starter's stack, which may go as soon as the lock is free.
        const std::lock_guard<std::mutex> guard(launch.lock);
        launch.id->store(static_cast<std::uint32_t>(::syscall(SYS_gettid)));
        launch.running = true;
        launch.told.notify_one();
    }
    entry(argument);
    finished->store(true);
    return nullptr;
}

} // namespace

SystemThread::~SystemThread() { StopAndJoin(); }

bool SystemThread::Start(Entry entry, void* argument) {
    if (started_) return false;
    Launch launch;
    launch.entry = entry;
    launch.argument = argument;
    launch.finished = &finished_;
    launch.id = &id_;
    finished_.store(false);
    pthread_t handle;
    if (::pthread_create(&handle, nullptr, Trampoline, &launch) != 0) return false;
    std::unique_lock<std::mutex> guard(launch.lock);
    launch.told.wait(guard, [&launch] { return launch.running; });
    handle_ = handle;
    started_ = true;
    return true;
}

void SystemThread::StopAndJoin() {
    if (!started_) return;
    if (!finished_.load()) ::pthread_cancel(static_cast<pthread_t>(handle_));
    Join();
}

void SystemThread::Join() {
    if (!started_) return;
    ::pthread_join(static_cast<pthread_t>(handle_), nullptr);
    started_ = false;
}

} // namespace platform
