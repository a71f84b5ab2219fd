#include <zurtl/platform/system_thread.h>

#include <zurtl/platform/fault_handler.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {
namespace {

constexpr long long kNanosecondsPerMillisecond = 1'000'000;
constexpr long long kNanosecondsPerSecond = 1'000'000'000;

// What the new thread needs until it has told its id.
struct Launch {
    SystemThread::Entry entry;
    void* argument;
    std::shared_ptr<std::atomic<bool>> finished; // shared, since a detached thread outlives its owner
    std::atomic<std::uint32_t>* id;              // the thread's own, told before the entry runs
    std::mutex lock;
    std::condition_variable told;
    bool running = false;
};

void* Trampoline(void* data) {
    auto& launch = *static_cast<Launch*>(data);
    const SystemThread::Entry entry = launch.entry;
    void* const argument = launch.argument;
    const std::shared_ptr<std::atomic<bool>> finished = launch.finished;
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
    finished_ = std::make_shared<std::atomic<bool>>(false);
    launch.finished = finished_;
    launch.id = &id_;
    // Held while the handle is stored: the thread tells its id under this lock, so the handle is known before the
    // entry runs, which may stop or destroy its own object at once.
    std::unique_lock<std::mutex> guard(launch.lock);
    pthread_t handle;
    if (::pthread_create(&handle, nullptr, Trampoline, &launch) != 0) return false;
    handle_ = handle;
    started_ = true;
    launch.told.wait(guard, [&launch] { return launch.running; });
    return true;
}

void SystemThread::StopAndJoin() {
    if (IsCaller()) {
        Detach();
        return;
    }
    RequestStop();
    Join();
}

void SystemThread::RequestStop() {
    if (!started_) return;
    stopRequested_.store(true, std::memory_order_relaxed);
    if (!finished_->load() && !IsCaller()) ::pthread_cancel(static_cast<pthread_t>(handle_));
}

bool SystemThread::IsCaller() const {
    return started_ && ::pthread_equal(::pthread_self(), static_cast<pthread_t>(handle_)) != 0;
}

void SystemThread::Detach() {
    if (!started_) return;
    ::pthread_detach(static_cast<pthread_t>(handle_));
    started_ = false;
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
