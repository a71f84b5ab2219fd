#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

class ZuChunkNode;

namespace io {
class MemArchive;
} // namespace io

namespace rtl {

class Archive;
class Scheduler;

/// A countdown in milliseconds on a scheduler that its owner advances. A class derives from it, overrides `OnTimer`
/// and starts it; when the time has run out, the scheduler's `TimeTick` stops the timer and calls `OnTimer`.
///
///     struct Blink : rtl::Timer {
///         explicit Blink(rtl::Scheduler* s) : Timer(s) {}
///         void OnTimer() override { Toggle(); SetTimer(500); }   // repeats by starting over
///     };
///     rtl::Scheduler scheduler;
///     Blink blink(&scheduler);
///     blink.SetTimer(500);
///     scheduler.TimeTick(16);                                    // once per frame, with the elapsed milliseconds
///
/// A timer is bound to at most one scheduler, which does not own it: destroying a timer takes it off its scheduler,
/// and destroying a scheduler unbinds every timer still bound to it. A timer is running (in its scheduler's list)
/// exactly while it is bound, set and not paused; a stopped or fired timer has no time left and is not paused.
/// Nothing fails: operations that need a scheduler do nothing without one. Timers are not copyable. Timers and their
/// scheduler belong to one thread, the one that ticks them.
class ZURTL_API Timer {
public:
    /// Unbound and stopped.
    Timer() noexcept = default;
    /// Bound to `scheduler` (null: unbound) and stopped.
    explicit Timer(Scheduler* scheduler) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    /// Takes the timer off its scheduler; safe also from inside its own `OnTimer`.
    virtual ~Timer();

    /// Called by `Scheduler::TimeTick` once the timer has run out and been stopped. It may start, pause, stop or
    /// destroy any timer of the scheduler, itself included.
    virtual void OnTimer() = 0;

    /// Binds the timer to `scheduler` (null: unbinds it). A bound timer is stopped first, also when `scheduler` is
    /// the one it has, so the timer is stopped afterwards unless it was unbound and stopped before.
    void SetScheduler(Scheduler* scheduler) noexcept;
    /// Starts the timer over with `delay` milliseconds at the front of its scheduler's list; also un-pauses it.
    /// Nothing without a scheduler. A delay of 0 fires on the next tick that is not 0.
    void SetTimer(unsigned int delay) noexcept;
    /// Takes a running timer with time left off the list, keeping its time; nothing otherwise.
    void PauseTimer() noexcept;
    /// Puts a paused timer with time left back at the front of the list; nothing otherwise.
    void ResumeTimer() noexcept;
    /// Stops the timer: off the list, no time left, not paused; it stays bound.
    void StopTimer() noexcept;

    [[nodiscard]] Scheduler* GetScheduler() const noexcept { return m_scheduler; }
    /// Milliseconds left; kept while paused, 0 once stopped or fired.
    [[nodiscard]] std::uint32_t GetRemaining() const noexcept { return m_remaining; }
    [[nodiscard]] bool IsPaused() const noexcept { return m_paused; }
    /// In its scheduler's list: bound, set and not paused.
    [[nodiscard]] bool IsRunning() const noexcept;

    /// The chunk form: one string item `name` of `node` holding "<remaining> <paused 0|1>". Writing adds or
    /// overwrites the item, with notification; a node that refuses it warns on `rtl::g_pWarning`. Reading stops the
    /// timer, then takes both values from the item (a missing item leaves it stopped, a text with one number is not
    /// paused) and puts a timer with time left that is not paused back on its scheduler.
    void WriteChunk(ZuChunkNode* node, const com::zustring& name) const;
    void ReadChunk(const ZuChunkNode* node, const com::zustring& name);
    /// The raw form: remaining as 4 bytes, then paused as 1 byte, little-endian, no header. Reading behaves as
    /// `ReadChunk` does (any non-zero byte is paused); the archive's errors are raised as they come.
    void Write(io::MemArchive& archive) const;
    void Read(io::MemArchive& archive);

private:
    friend class Scheduler;

    /// The time the stored forms hold: a running timer with no time left is stored as due in 1 ms, so that a reader
    /// puts it back on its scheduler instead of taking it for a stopped one.
    [[nodiscard]] std::uint32_t StoredRemaining() const noexcept;
    /// After reading: links the timer when it is bound, has time left and is not paused.
    void RelinkAfterReading() noexcept;

    Scheduler* m_scheduler = nullptr;
    Timer* m_next = nullptr;
    Timer* m_prev = nullptr;
    std::uint32_t m_remaining = 0;
    bool m_paused = false;
    // Every bound timer also stands in its scheduler's list of bound timers, so that a scheduler that goes first can
    // unbind them all.
    Timer* m_boundNext = nullptr;
    Timer* m_boundPrev = nullptr;
};

/// Writes (archive writing) or reads (archive reading) the check point 0xA8 and then the timer's raw form. A wrong
/// check-point byte raises the archive's format error.
ZURTL_API void SerializeTimer(io::MemArchive& archive, Timer& timer);

/// Saves the timer's chunk form as the item `name` of the archive's current node, or loads it from there (a missing
/// item leaves the timer stopped). A node that refuses the item while saving raises `rtl::SerializeException`.
ZURTL_API void SerializeTimer(Archive& archive, const com::zustring& name, Timer& timer);

/// The list of running timers that its owner advances with `TimeTick`. The running list is newest first; a timer
/// fires on the first tick whose `dt` is greater than its time left, and the overshoot is dropped.
///
/// The scheduler owns no timer. Destroying it unbinds (and stops) every timer still bound to it; it must not be
/// destroyed from inside one of its timers' `OnTimer`. One thread.
class ZURTL_API Scheduler {
public:
    Scheduler() noexcept = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    /// Advances every running timer by `dt` milliseconds: a timer with less than `dt` left is stopped and its
    /// `OnTimer` called; the others lose `dt`. Timers started during the walk stand at the front and wait for the
    /// next tick, so a timer that starts itself over in `OnTimer` fires at most once a tick. An exception from
    /// `OnTimer` ends the walk and passes on; the timers not yet visited keep their time.
    void TimeTick(unsigned int dt);

private:
    friend class Timer;

    /// Unlinks `timer` if it is linked, then pushes it at the front.
    void AddTimer(Timer* timer) noexcept;
    /// Takes `timer` off the running list; nothing when it is not on it.
    void RemoveTimer(Timer* timer) noexcept;
    void Bind(Timer* timer) noexcept;
    void Unbind(Timer* timer) noexcept;

    Timer* m_head = nullptr;
    // During `TimeTick`, the timer to visit after the one being fired; removing that timer moves it on.
    Timer* m_cursor = nullptr;
    Timer* m_boundHead = nullptr;
};

} // namespace rtl
