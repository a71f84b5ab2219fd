#include <zurtl/platform/system_thread.h>

#include <zurtl/platform/fault_handler.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

constexpr long long kNanosecondsPerMillisecond = 1'000'000;
constexpr long long kNanosecondsPerSecond = 1'000'000'000;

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
    RequestStop();
    Join();
}

void SystemThread::RequestStop() {
    if (!started_) return;
    stopRequested_.store(true, std::memory_order_relaxed);
    if (!finished_.load()) ::pthread_cancel(static_cast<pthread_t>(handle_));
}

void SystemThread::Join() {
    if (!started_) return;
    ::pthread_join(static_cast<pthread_t>(handle_), nullptr);
    started_ = false;
}

bool SystemThread::JoinWithin(unsigned milliseconds) {
    if (!started_) return true;
    timespec deadline{};
    ::clock_gettime(CLOCK_REALTIME, &deadline); // the clock that the timed join measures by
    const long long nanoseconds = deadline.tv_nsec + static_cast<long long>(milliseconds) * kNanosecondsPerMillisecond;
    deadline.tv_sec += static_cast<time_t>(nanoseconds / kNanosecondsPerSecond);
    deadline.tv_nsec = static_cast<long>(nanoseconds % kNanosecondsPerSecond);
    if (::pthread_timedjoin_np(static_cast<pthread_t>(handle_), nullptr, &deadline) != 0) return false;
    started_ = false;
    return true;
}

} // namespace platform
