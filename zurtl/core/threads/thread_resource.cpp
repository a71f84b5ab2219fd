#include <zurtl/core/threads/thread_resource.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/critical_section.h>
#include <zurtl/platform/debug_output.h>
#include <zurtl/platform/system_thread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace rtl {
namespace {

constexpr std::size_t kReservedRequests = 100;

// The loads running on this thread, innermost first. A load of one of them from inside itself would wait for itself.
struct LoadInProgress {
    const ThreadObj* object;
    const LoadInProgress* outer;
};
thread_local const LoadInProgress* t_innermostLoad = nullptr;
thread_local bool t_isWorker = false;

bool IsLoadingOnThisThread(const ThreadObj* object) {
    for (const LoadInProgress* load = t_innermostLoad; load; load = load->outer)
        if (load->object == object) return true;
    return false;
}

// Notes a load on this thread for as long as it lives, so that an exception from `Load` takes the note along.
class LoadScope {
public:
    explicit LoadScope(const ThreadObj* object) : entry_{object, t_innermostLoad} { t_innermostLoad = &entry_; }
    ~LoadScope() { t_innermostLoad = entry_.outer; }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    LoadInProgress entry_;
};

// The outputs belong to the host's threads; the worker writes to the debugger output instead.
void ReportWaitForItself(const char* operation, const ThreadObj* object) {
    char line[160];
    std::snprintf(line, sizeof line, "rtl::ThreadResource::%s: the load of %p would wait for itself\n", operation,
                  static_cast<const void*>(object));
    if (t_isWorker)
        platform::WriteDebugOutput(line);
    else
        g_pError->Printf("%s", line);
}

// Holds a critical section for as long as it lives.
class SectionGuard {
public:
    explicit SectionGuard(platform::CriticalSection& section) : section_(section) { section_.Enter(); }
    ~SectionGuard() { section_.Leave(); }
    SectionGuard(const SectionGuard&) = delete;
    SectionGuard& operator=(const SectionGuard&) = delete;

private:
    platform::CriticalSection& section_;
};

} // namespace

// The worker and what it shares with the callers. The load lock is always taken before the queue lock; the event's
// own lock is taken last of all. The load lock is re-entrant, so that a `Load` may load what it needs: every load of
// the process, nested ones included, runs on the thread that holds it.
class ThreadResource::Worker {
public:
    static Worker& Get() {
        static Worker worker;
        return worker;
    }

    void EnsureStarted() {
        const std::lock_guard<std::mutex> guard(queueLock);
        StartWhileQueueLocked();
    }

    void Queue(ThreadObj* object) {
        {
            const std::lock_guard<std::mutex> guard(queueLock);
            StartWhileQueueLocked();
            object->m_loaded.store(0, std::memory_order_release);
            queue.push_back(object);
            object->m_requests.fetch_add(1, std::memory_order_relaxed);
        }
        Signal();
    }

    // Removes every request for the object; true when there was one. Called with the queue lock held.
    bool WithdrawWhileQueueLocked(const ThreadObj* object) {
        const auto kept = std::remove(queue.begin(), queue.end(), object);
        const bool found = kept != queue.end();
        queue.erase(kept, queue.end());
        object->m_requests.store(0, std::memory_order_relaxed);
        return found;
    }

    // Loads the object on the caller's thread, with the load lock held, and marks it loaded once `Load` has
    // returned. Nothing when it is loaded by then.
    static void LoadHere(ThreadObj* object) {
        if (object->IsLoaded()) return;
        const InLoad mark(Get(), object);
        const LoadScope scope(object);
        object->Load();
        object->m_loaded.fetch_add(1, std::memory_order_acq_rel);
    }

    // Whether any thread is loading the object now. Called with the queue lock held.
    [[nodiscard]] bool IsInLoadWhileQueueLocked(const ThreadObj* object) const {
        return std::find(inLoad.begin(), inLoad.end(), object) != inLoad.end();
    }

    platform::CriticalSection loadLock;
    std::mutex queueLock;
    std::vector<ThreadObj*> queue;
    ThreadObj* loading = nullptr;         // the object the worker has taken, guarded by the queue lock
    std::vector<const ThreadObj*> inLoad; // every object whose `Load` runs, on any thread; guarded by the queue lock

private:
    // Marks an object as in load, on whichever thread, from before its `Load` until after it is marked loaded.
    class InLoad {
    public:
        InLoad(Worker& worker, const ThreadObj* object) : worker_(worker), object_(object) {
            const std::lock_guard<std::mutex> guard(worker_.queueLock);
            worker_.inLoad.push_back(object_);
        }
        ~InLoad() {
            const std::lock_guard<std::mutex> guard(worker_.queueLock);
            worker_.inLoad.erase(std::find(worker_.inLoad.begin(), worker_.inLoad.end(), object_));
        }
        InLoad(const InLoad&) = delete;
        InLoad& operator=(const InLoad&) = delete;

    private:
        Worker& worker_;
        const ThreadObj* object_;
    };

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

    void StartWhileQueueLocked() {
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

    void Loop() {
        t_isWorker = true;
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(eventLock_);
                event_.wait(guard, [this] { return signalled_ || stopping_; });
                if (stopping_) return;
            }
            const SectionGuard load(loadLock);
            ThreadObj* object = Take();
            if (!object) continue;
            LoadOnWorker(*object);
            const std::lock_guard<std::mutex> guard(queueLock);
            loading = nullptr;
        }
    }

    // The newest request whose object still needs loading, or null. Nothing else changes whether it is loaded while
    // the worker holds both locks.
    ThreadObj* Take() {
        const std::lock_guard<std::mutex> guard(queueLock);
        if (queue.empty()) {
            const std::lock_guard<std::mutex> event(eventLock_);
            signalled_ = false;
            return nullptr;
        }
        ThreadObj* object = queue.back();
        queue.pop_back();
        const bool loaded = object->IsLoaded(); // by an earlier request
        // The last touch of a loaded object: from here on its owner may see it loaded and without requests.
        object->m_requests.fetch_sub(1, std::memory_order_release);
        if (loaded) return nullptr;
        loading = object;
        return object;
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
        LoadHere(&object);
    } catch (const std::exception& error) {
        platform::WriteDebugOutput(("ThreadResource: loading failed: " + std::string(error.what()) + "\n").c_str());
    } catch (...) { // NOLINT: whatever a host throws must not end the worker
        platform::WriteDebugOutput("ThreadResource: loading failed\n");
    }
}

ThreadObj::~ThreadObj() = default;

ThreadResource::ThreadResource() { Worker::Get().EnsureStarted(); }

// An owner that forgot to withdraw the object leaves no request behind for the worker to follow.
ThreadResource::~ThreadResource() {
    if (!HasRequests()) return;
    Worker& worker = Worker::Get();
    const std::lock_guard<std::mutex> guard(worker.queueLock);
    worker.WithdrawWhileQueueLocked(this);
}

void ThreadResource::DeferedLoadInternal(ThreadObj* object) {
    Worker& worker = Worker::Get();
    if (IsThreadingEnabled()) {
        worker.Queue(object);
        return;
    }
    if (IsLoadingOnThisThread(object)) {
        ReportWaitForItself("DeferedLoadInternal", object);
        return;
    }
    // Loaded means finished, for other threads too: the mark comes after `Load`, under the load lock.
    const SectionGuard load(worker.loadLock);
    object->m_loaded.store(0, std::memory_order_release);
    Worker::LoadHere(object);
}

void ThreadResource::SafePossessInternal(const ThreadObj* object) {
    if (object->IsLoaded() && !object->HasRequests()) return;
    Worker& worker = Worker::Get();
    {
        const std::lock_guard<std::mutex> guard(worker.queueLock);
        worker.WithdrawWhileQueueLocked(object);
    }
    if (object->IsLoaded()) return;
    if (IsLoadingOnThisThread(object)) {
        ReportWaitForItself("SafePossessInternal", object);
        return;
    }
    const SectionGuard load(worker.loadLock);
    // Hosts possess what they only read; loading it is the one change this makes.
    Worker::LoadHere(const_cast<ThreadObj*>(object));
}

void ThreadResource::RefuseLoadingInternal(ThreadObj* object) {
    if (object->IsLoaded() && !object->HasRequests()) return;
    Worker& worker = Worker::Get();
    bool withdrawn = false;
    bool inLoad = false;
    {
        const std::lock_guard<std::mutex> guard(worker.queueLock);
        withdrawn = worker.WithdrawWhileQueueLocked(object);
        inLoad = worker.loading == object || worker.IsInLoadWhileQueueLocked(object);
    }
    // Loaded means that no load of it runs; a request withdrawn means that none had begun, unless a thread (the
    // worker with an earlier request, or a host thread possessing it) is loading it now.
    if (object->IsLoaded() || (withdrawn && !inLoad)) return;
    if (IsLoadingOnThisThread(object)) {
        ReportWaitForItself("RefuseLoadingInternal", object);
        return;
    }
    // Whoever loads it, the worker or another thread possessing it, holds the load lock until that load has ended.
    const SectionGuard load(worker.loadLock);
}

} // namespace rtl
