#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {

/// One system thread that runs an entry function. It is stopped by cancellation: a stop request takes effect when
/// the thread next waits or sleeps (waits on conditions, sleeps, blocking reads), unwinding its stack so that
/// destructors run; it never stops the thread between two arbitrary instructions. Owned by one thread at a time.
class SystemThread {
public:
    using Entry = void (*)(void* argument);

    SystemThread() = default;
    /// Stops and waits for a thread still running.
    ~SystemThread();
    SystemThread(const SystemThread&) = delete;
    SystemThread& operator=(const SystemThread&) = delete;

    /// Starts `entry(argument)` on a new thread with an alternate signal stack of its own; false when the thread
    /// cannot be made or one was started already. The thread's id is known when this returns.
    bool Start(Entry entry, void* argument);
    /// `RequestStop`, then `Join`. Called on the thread itself, it only lets the thread go (`Detach`).
    void StopAndJoin();
    /// Asks the thread to stop at its next wait or sleep, and raises the flag that `IsStopRequested` reads. Nothing
    /// for a thread that never started or has ended.
    void RequestStop();
    /// Waits until the thread has returned from its entry or has been stopped; nothing for one never started.
    void Join();
    /// `Join`, giving up after `milliseconds`; true when the thread has ended (or never started).
    bool JoinWithin(unsigned milliseconds);
    /// Lets the thread end by itself, when its entry returns; this object no longer knows it.
    void Detach();
    /// True on the thread itself.
    [[nodiscard]] bool IsCaller() const;

    [[nodiscard]] bool IsStarted() const { return started_; }
    /// True once a stop has been asked for; the thread may poll it where it never waits.
    [[nodiscard]] bool IsStopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }
    /// The kernel's id of the thread; 0 before `Start`. The thread itself may ask from its first instruction on.
    [[nodiscard]] std::uint32_t Id() const { return id_.load(); }

private:
    unsigned long handle_ = 0;
    std::atomic<std::uint32_t> id_{0};
    bool started_ = false;
    std::shared_ptr<std::atomic<bool>> finished_; // set when the entry has returned
    std::atomic<bool> stopRequested_{false};
};

} // namespace platform
