#pragma once

#include <zurtl/core/export.h>

#include <cstdint>
#include <memory>

namespace platform {
class SystemThread;
} // namespace platform

namespace rtl {

/// A thread of the host's: derive, override `Run`, construct, then `Start`. `Run` is never called before `Start`,
/// so it always meets a fully built object.
///
/// Stopping: the destructor asks the thread to stop where it next waits or sleeps (a wait on a condition, a sleep, a
/// blocking read), raises the flag that `IsStopRequested` reads, then waits until it has ended; a `Run` that returns
/// by itself is only waited for. A stop unwinds the thread's stack: destructors run, and `Run` must not swallow the
/// unwinding with a `catch (...)` that does not rethrow. Taking a `std::mutex` and computing are not places where a
/// thread stops: a `Run` that loops without waiting checks `IsStopRequested` and returns. The thread is never ended
/// between two arbitrary instructions, since that could leave a lock held for ever; a `Run` that neither waits nor
/// returns keeps the destructor waiting, and it says so once on the error output, naming the thread.
///
/// By the time this base's destructor runs, the derived part is gone, so a derived class whose `Run` uses its own
/// members calls `Stop()` first thing in its own destructor. A `Run` may destroy its own object (`delete this`) and
/// return: the thread then ends by itself.
///
///     class Loader : public rtl::Thread {
///     public:
///         ~Loader() override { Stop(); }
///     protected:
///         void Run() override { for (;;) Sys_Sleep(10), Poll(); }
///     };
///     Loader loader;
///     loader.Start();
///
/// Construct, start, stop and destroy from one thread; `Run` runs on the new thread.
class ZURTL_API Thread {
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// Starts the system thread that runs `Run`; false when it cannot be made or it was started before.
    bool Start();

    /// The system's id of the thread, known once `Start` has returned; 0 before.
    [[nodiscard]] unsigned long GetSystemID() const;

protected:
    /// The body of the thread.
    virtual void Run() = 0;

    /// Stops the thread as the destructor would and waits until it has ended; nothing when it never started or has
    /// been stopped. Called from `Run`, it only lets the thread end by itself when `Run` returns.
    void Stop();

    /// True once a stop has been asked for. `Run` polls it where it never waits.
    [[nodiscard]] bool IsStopRequested() const;

private:
    static unsigned long ThreadProc(void* object);

    std::unique_ptr<platform::SystemThread> thread_;
};

} // namespace rtl
