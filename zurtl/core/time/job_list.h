#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>

#include <utility>

/// The process-wide list of jobs due after a number of ticks, which the host advances with `Zu_sheduler::AddTicks`.
/// Each job keeps its delay relative to the job before it, so only the first one is counted down.
///
///     struct Sweep : Zu_sheduler::job {
///         Sweep() : job(5000) {}
///         void Action() override { cache.Sweep(); m_delay = 5000; }   // a delay of 1 or more runs it again later
///     };
///     new Sweep;                      // enters the list; the list deletes it once it runs and keeps no delay
///     Zu_sheduler::AddTicks(1);       // once per frame
///
/// A job in the list is owned by the list once it has run (it deletes a job whose delay is below 1 after its
/// `Action`); before that, its maker may delete it, which takes it off the list and keeps the others due when
/// they were. The list is made on first use and lives until unload, after every static job. One thread: the one that
/// ticks it.
namespace Zu_sheduler {

class ZURTL_API job {
public:
    /// A negative delay given to the plain constructor.
    class ZURTL_API wrong_delay : public ZuException {
    public:
        wrong_delay() = default;
        wrong_delay(const wrong_delay&) = default;
        ~wrong_delay() override;
    };
    /// Asks for a job with a negative delay to run at once rather than raise `wrong_delay`; see `Start`.
    struct if_wrong_delay_execute_now {};

    /// Hands its later neighbour its delay, so that the jobs after it stay due when they were, and leaves the list.
    /// A job that was never listed (a copy, or one waiting for `Start`) changes nothing.
    virtual ~job();

    /// Ticks until the job is due: the delays from the front up to this job. Only meaningful for a listed job.
    [[nodiscard]] int ExecuteTime() const;

    /// Deletes every pending job without running it.
    static void Flush();

    /// Makes a job with `new Job(arguments...)`. A job made with the execute-now constructor and a negative delay
    /// runs its `Action` here and is deleted, and the result is null; any other job is listed and returned. (The
    /// constructor itself cannot run it: the derived `Action` does not exist yet while the base is being made.)
    template <class Job, class... Arguments>
    static Job* Start(Arguments&&... arguments) {
        Job* made = new Job(std::forward<Arguments>(arguments)...);
        if (!made->m_runNow) return made;
        RunNow(made);
        return nullptr;
    }

protected:
    /// Enters the job in the list, due after `delay` ticks; a negative delay raises `wrong_delay`.
    explicit job(int delay);
    /// As above, except that a negative delay leaves the job out of the list, waiting for `Start` to run it.
    job(int delay, if_wrong_delay_execute_now);
    /// Copies the delay only; the copy is not listed.
    job(const job& other) noexcept : m_delay(other.m_delay) {}
    /// Copies the delay value only; neither list position changes.
    job& operator=(const job& other) noexcept {
        m_delay = other.m_delay;
        return *this;
    }

    /// The job's work. Setting `m_delay` to 1 or more keeps the job, due that many ticks later.
    virtual void Action() = 0;

    /// Ticks until due, counted from the job before this one in the list (from now for the first).
    int m_delay;

private:
    friend ZURTL_API void AddTicks(int n);

    /// Notes which action made the job, if any, and puts a job made too deep in one `AddTicks` off to the next tick.
    void NoteMaker();
    /// Inserts the job by its delay: before the first job due at or after it, which keeps the rest.
    void Initialize();
    /// Runs `Action` of the front job, then deletes it, or enters it again when it asked for another run.
    void Execute();
    static void RunNow(job* made);

    bool m_runNow = false;
    /// Which `AddTicks` call made the job (0: none) and how many actions deep: 1 for a job made by a job that was
    /// listed before the call, 2 for one made by that one, and so on.
    unsigned long long m_madeInCall = 0;
    int m_generation = 0;
};

/// Advances the list by `n` ticks and runs, in order, every job that falls due; nothing for `n` below 1. Jobs due
/// at the same tick run newest first. An exception from an `Action` passes on and leaves that job first, due now.
///
/// A job that falls due during the call (one made by an `Action` with delay 0) runs in the same call, after the job
/// that made it; but a job made by such a job waits for the next tick, so a job that makes another each time it
/// runs cannot keep the call from returning.
ZURTL_API void AddTicks(int n);

} // namespace Zu_sheduler
