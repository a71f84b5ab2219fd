#include <zurtl/core/threads/thread_resource.h>

#include <zurtl/platform/debug_output.h>
#include <zurtl/platform/system_thread.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace rtl {
namespace {

constexpr std::size_t kReservedRequests = 100;

void RemoveAll(std::vector<ThreadObj*>& queue, const ThreadObj* object, bool onlyFirst) {
    if (onlyFirst) {
        const auto found = std::find(queue.begin(), queue.end(), object);
        if (found != queue.end()) queue.erase(found);
        return;
    }
    queue.erase(std::remove(queue.begin(), queue.end(), object), queue.end());
}

} // namespace

// The worker and what it shares with the callers. The load lock is always taken before the queue lock; the event's
// own lock is taken last of all.
class ThreadResource::Worker {
public:
    static Worker& Get() {
        static Worker worker;
        return worker;
    }

    void EnsureStarted() {
        const std::lock_guard<std::mutex> guard(queueLock);
        if (thread_.IsStarted()) return;
        queue.reserve(kReservedRequests);
        thread_.Start([](void* self) { static_cast<Worker*>(self)->Loop(); }, this);
    }

    // Set while the queue may hold work.
    void Signal() {
        const std::lock_guard<std::mutex> guard(eventLock_);
        signalled_ = true;
        event_.notify_one();
    }

    std::mutex loadLock;
    std::mutex queueLock;
    std::vector<ThreadObj*> queue;
    ThreadObj* loading = nullptr; // the object the worker has taken, guarded by the queue lock

private:
    Worker() = default;
    // Ends the worker before the library's state goes.
    ~Worker() {
        {
            const std::lock_guard<std::mutex> guard(eventLock_);
            stopping_ = true;
            event_.notify_one();
        }
        thread_.Join();
    }

    void Loop() {
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(eventLock_);
                event_.wait(guard, [this] { return signalled_ || stopping_; });
                if (stopping_) return;
            }
            const std::lock_guard<std::mutex> load(loadLock);
            std::unique_lock<std::mutex> guard(queueLock);
            if (queue.empty()) {
                const std::lock_guard<std::mutex> event(eventLock_);
                signalled_ = false;
                continue;
            }
            ThreadObj* object = queue.back(); // the newest request first
            queue.pop_back();
            loading = object;
            guard.unlock();
            if (!object->IsLoaded()) LoadOnWorker(*object);
            guard.lock();
            loading = nullptr;
        }
    }

    static void LoadOnWorker(ThreadObj& object);

    platform::SystemThread thread_;
    std::mutex eventLock_;
    std::condition_variable event_;
    bool signalled_ = false;
    bool stopping_ = false;
};

// A failed load leaves the object unloaded: the caller that needs it next loads it and meets the exception.
void ThreadResource::Worker::LoadOnWorker(ThreadObj& object) {
    try {
        object.Load();
    } catch (const std::exception& error) {
        platform::WriteDebugOutput(("ThreadResource: loading failed: " + std::string(error.what()) + "\n").c_str());
        return;
    } catch (...) { // NOLINT: whatever a host throws must not end the worker
        platform::WriteDebugOutput("ThreadResource: loading failed\n");
        return;
    }
    object.m_loaded.fetch_add(1, std::memory_order_acq_rel);
}

ThreadObj::~ThreadObj() = default;

ThreadResource::ThreadResource() { Worker::Get().EnsureStarted(); }

ThreadResource::~ThreadResource() = default;

void ThreadResource::DeferedLoadInternal(ThreadObj* object) {
    if (!IsThreadingEnabled()) {
        object->m_loaded.store(1, std::memory_order_release);
        object->Load();
        return;
    }
    Worker& worker = Worker::Get();
    {
        const std::lock_guard<std::mutex> guard(worker.queueLock);
        object->m_loaded.store(0, std::memory_order_release);
        worker.queue.push_back(object);
    }
    worker.Signal();
}

void ThreadResource::SafePossessInternal(const ThreadObj* object) {
    if (object->IsLoaded()) return;
    Worker& worker = Worker::Get();
    {
        const std::lock_guard<std::mutex> guard(worker.queueLock);
        RemoveAll(worker.queue, object, true);
    }
    const std::lock_guard<std::mutex> load(worker.loadLock);
    if (object->IsLoaded()) return; // the worker finished it meanwhile
    auto* loading = const_cast<ThreadObj*>(object);
    loading->Load();
    loading->m_loaded.fetch_add(1, std::memory_order_acq_rel);
}

void ThreadResource::RefuseLoadingInternal(ThreadObj* object) {
    if (object->IsLoaded()) return;
    Worker& worker = Worker::Get();
    bool beingLoaded = false;
    {
        const std::lock_guard<std::mutex> guard(worker.queueLock);
        RemoveAll(worker.queue, object, false);
        beingLoaded = worker.loading == object;
    }
    // The worker took an earlier request of it: wait for that load to end.
    if (beingLoaded) const std::lock_guard<std::mutex> load(worker.loadLock);
}

} // namespace rtl
