/*
 * Countdown timers kept in two intrusive lists per scheduler: one of running timers, one of bound
 * timers. Starting, pausing and stopping only link or unlink a timer in the running list, while
 * binding lasts until the timer or scheduler goes. `TimeTick` walks the running list and calls
 * `OnTimer`, with `m_cursor` keeping the walk valid while callbacks change the list.
 */
#include <zurtl/core/time/timer.h>

namespace rtl {

Timer::Timer(Scheduler* scheduler) noexcept {
    if (scheduler) scheduler->Bind(this);
}

Timer::~Timer() {
    if (!m_scheduler) return;
    m_scheduler->RemoveTimer(this);
    m_scheduler->Unbind(this);
}

// The head has no `m_prev` either, so it is told from an unlisted timer by comparing it with
// `m_head`.
bool Timer::IsRunning() const noexcept { return m_scheduler && (m_prev != nullptr || m_scheduler->m_head == this); }

void Timer::SetScheduler(Scheduler* scheduler) noexcept {
    if (m_scheduler) {
        StopTimer();
        m_scheduler->Unbind(this);
    }
    if (scheduler) scheduler->Bind(this);
}

void Timer::SetTimer(unsigned int delay) noexcept {
    if (!m_scheduler) return;
    m_remaining = delay;
    m_paused = false;
    m_scheduler->AddTimer(this);
}

void Timer::PauseTimer() noexcept {
    if (!m_scheduler || m_paused || m_remaining == 0) return;
    m_scheduler->RemoveTimer(this);
    m_paused = true;
}

void Timer::ResumeTimer() noexcept {
    if (!m_scheduler || !m_paused || m_remaining == 0) return;
    m_paused = false;
    m_scheduler->AddTimer(this);
}

void Timer::StopTimer() noexcept {
    if (!m_scheduler) return;
    m_scheduler->RemoveTimer(this);
    m_remaining = 0;
    m_paused = false;
}

std::uint32_t Timer::StoredRemaining() const noexcept { return m_remaining == 0 && IsRunning() ? 1 : m_remaining; }

void Timer::RelinkAfterReading() noexcept {
    if (m_scheduler && m_remaining != 0 && !m_paused) m_scheduler->AddTimer(this);
}

Scheduler::~Scheduler() {
    while (m_boundHead) {
        Timer* timer = m_boundHead;
        // Must come before `Unbind`, which clears the scheduler pointer `StopTimer` needs and
        // moves `m_boundHead` on.
        timer->StopTimer();
        Unbind(timer);
    }
}

void Scheduler::TimeTick(unsigned int dt) {
    // An exception from `OnTimer` can leave a cursor from an earlier walk.
    m_cursor = nullptr;
    for (Timer* timer = m_head; timer;) {
        // With 16 left, a tick of 16 leaves 0 and the timer stays listed; the next non-zero tick
        // fires it.
        if (timer->m_remaining < dt) {
            // Saved before `RemoveTimer` clears `m_next`.
            m_cursor = timer->m_next;
            RemoveTimer(timer);
            timer->m_remaining = 0;
            timer->m_paused = false;
            // The timer may now destroy itself or any other timer; the cursor moves past whichever goes.
            timer->OnTimer();
            timer = m_cursor;
        } else {
            timer->m_remaining -= dt;
            timer = timer->m_next;
        }
    }
}

void Scheduler::AddTimer(Timer* timer) noexcept {
    // Restarting a listed timer would otherwise link it twice.
    RemoveTimer(timer);
    timer->m_next = m_head;
    timer->m_prev = nullptr;
    if (m_head) m_head->m_prev = timer;
    m_head = timer;
}

void Scheduler::RemoveTimer(Timer* timer) noexcept {
    // An unlisted timer that is not the head matches neither branch, and its null links leave its
    // neighbours alone.
    if (timer->m_prev)
        timer->m_prev->m_next = timer->m_next;
    else if (m_head == timer)
        m_head = timer->m_next;
    if (timer->m_next) timer->m_next->m_prev = timer->m_prev;
    if (m_cursor == timer) m_cursor = timer->m_next;
    timer->m_next = nullptr;
    timer->m_prev = nullptr;
}

void Scheduler::Bind(Timer* timer) noexcept {
    timer->m_scheduler = this;
    timer->m_boundPrev = nullptr;
    timer->m_boundNext = m_boundHead;
    if (m_boundHead) m_boundHead->m_boundPrev = timer;
    m_boundHead = timer;
}

void Scheduler::Unbind(Timer* timer) noexcept {
    if (timer->m_boundPrev)
        timer->m_boundPrev->m_boundNext = timer->m_boundNext;
    else
        m_boundHead = timer->m_boundNext;
    if (timer->m_boundNext) timer->m_boundNext->m_boundPrev = timer->m_boundPrev;
    timer->m_boundNext = nullptr;
    timer->m_boundPrev = nullptr;
    timer->m_scheduler = nullptr;
}

} // namespace rtl
