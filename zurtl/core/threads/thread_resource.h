#pragma once

#include <zurtl/core/export.h>

#include <atomic>
#include <cstdint>

namespace rtl {

/// Something whose loading may run on another thread. `Load` does the work; the loaded count tells, without a
/// lock, whether it has finished.
class ZURTL_API ThreadObj {
public:
    ThreadObj() = default;
    ThreadObj(const ThreadObj&) = delete;
    ThreadObj& operator=(const ThreadObj&) = delete;
    virtual ~ThreadObj();

    /// Does the loading; called by the worker thread or by the caller of the operations below.
    virtual void Load() = 0;

    /// True once a `Load` has finished.
    [[nodiscard]] bool IsLoaded() const { return m_loaded.load(std::memory_order_acquire) != 0; }

private:
    friend class ThreadResource;
    [[nodiscard]] bool HasRequests() const { return m_requests.load(std::memory_order_acquire) != 0; }

    std::atomic<std::int32_t> m_loaded{0};
    // How many requests for the object wait in the worker's queue; changed under the queue lock.
    mutable std::atomic<std::int32_t> m_requests{0};
};

/// A resource whose expensive `Load` may be handed to the one process-wide worker thread. With threading on,
/// `DeferedLoadInternal` queues it and wakes the worker, which loads the newest request first; with threading off
/// (the default) it loads at once on the caller's thread. Before using the object the host makes sure it is loaded
/// (`SafePossessInternal`, which loads it on the caller's thread if the worker has not), and before destroying it
/// the host withdraws it (`RefuseLoadingInternal`). Either takes every request for the object out of the queue.
///
/// Every `Load` runs under one load lock, which its holder may take again: a `Load` may possess, queue or refuse
/// other resources, on the worker as on a host thread, and what it possesses is loaded there and then. A `Load` that
/// asks for its own object (directly, or through the loads it starts) would wait for itself: the operation writes an
/// error line and returns with that object still unloaded. An exception from `Load` leaves the object unloaded; on
/// the worker it is written to the debugger output, so that the next `SafePossessInternal` loads it on the caller's
/// thread, where the exception reaches the caller. The worker is started by the first resource and ends when the
/// library unloads. Any thread may call.
///
///     class Texture : public rtl::ThreadResource { void Load() override { ReadPixels(); } };
///     rtl::ThreadResource::DeferedLoadInternal(&texture);
///     ...
///     rtl::ThreadResource::SafePossessInternal(&texture);   // loaded from here on
///     rtl::ThreadResource::RefuseLoadingInternal(&texture); // before it goes
class ZURTL_API ThreadResource : public ThreadObj {
public:
    /// Not loaded; the first resource of the process starts the worker.
    ThreadResource();
    /// Drops any request still queued for the object. It cannot stop a load in progress: withdraw it first.
    ~ThreadResource() override;

    /// Queues the object (setting it not loaded) and wakes the worker; with threading off, calls `Load` at once
    /// under the load lock and marks the object loaded when it returns, passing its exception on.
    static void DeferedLoadInternal(ThreadObj* object);
    /// Returns once the object is loaded and none of its requests is queued: takes them out of the queue and loads
    /// the object on the caller's thread unless the worker finished it meanwhile. An exception of that `Load`
    /// reaches the caller.
    static void SafePossessInternal(const ThreadObj* object);
    /// Withdraws every queued request for the object; when this returns, no load of it is in progress.
    static void RefuseLoadingInternal(ThreadObj* object);

    /// The setting "rtl_enableThreading": whether deferred loads go to the worker. Off by default.
    static void EnableThreading(bool enabled);
    [[nodiscard]] static bool IsThreadingEnabled();

private:
    class Worker;
};

} // namespace rtl
