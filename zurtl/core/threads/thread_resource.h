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
    std::atomic<std::int32_t> m_loaded{0};
};

/// A resource whose expensive `Load` may be handed to the one process-wide worker thread. With threading on,
/// `DeferedLoadInternal` queues it and wakes the worker, which loads the newest request first; with threading off
/// (the default) it loads at once on the caller's thread. Before using the object the host makes sure it is loaded
/// (`SafePossessInternal`, which loads it on the caller's thread if the worker has not), and before destroying it
/// the host withdraws it (`RefuseLoadingInternal`): the destructor does not touch the queue.
///
/// `Load` runs on the worker while the worker holds its load lock, so it must not call these operations. An
/// exception from `Load` on the worker is written to the debugger output and leaves the object unloaded, so that
/// the next `SafePossessInternal` loads it on the caller's thread, where the exception reaches the caller. The
/// worker is started by the first resource and ends when the library unloads. Any thread may call.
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
    ~ThreadResource() override;

    /// Queues the object (setting it not loaded) and wakes the worker; with threading off, marks it loaded and
    /// calls `Load` at once, passing its exception on.
    static void DeferedLoadInternal(ThreadObj* object);
    /// Returns once the object is loaded: at once when it is; else takes it out of the queue and loads it on the
    /// caller's thread unless the worker finished it meanwhile. An exception of that `Load` reaches the caller.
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
