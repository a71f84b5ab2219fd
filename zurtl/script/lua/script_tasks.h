#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/time/timer.h>

namespace rtl {
class Archive;
} // namespace rtl

namespace lua {

class Dispatcher;

/// A named timer of a dispatcher that calls one of its global script functions with the timer's name. Scripts make
/// them with SetTimer(timerName, functionName, milliseconds, looped, channel); the channel picks one of the host's
/// schedulers (`lua::Dispatcher::SetSchedulers`), which the host ticks.
///
///     SetTimer("blink", "OnBlink", 500, true, 0)     -- OnBlink("blink") every half second
///     KillTimer("blink")
///
/// A task belongs to its dispatcher. A task that is killed or replaced while its own call runs goes when the call
/// has ended. Host thread only.
class ZURTL_API TaskBase : public rtl::Timer {
public:
    TaskBase(Dispatcher* owner, unsigned interval, const com::zustring& functionName, const com::zustring& timerName);
    ~TaskBase() override;

    /// Calls the function.
    void OnTimer() override;
    /// Moves the task's names, interval, channel and timer to or from the archive's current node.
    virtual void Serialize(rtl::Archive& archive);

    std::uint32_t m_dT;
    int m_nTimeChannel = 0;
    Dispatcher* m_owner;
    com::zustring m_sFuncName;
    com::zustring m_sTimerName;

protected:
    friend class Dispatcher;

    /// True while the task's own call runs; a task killed meanwhile is only marked and goes when the call ends.
    bool m_firing = false;
    bool m_killed = false;
};

/// Calls its function once, then goes.
class ZURTL_API SingleTask : public TaskBase {
public:
    using TaskBase::TaskBase;
    void OnTimer() override;
    void Serialize(rtl::Archive& archive) override;
};

/// Calls its function every interval, starting the next one before each call.
class ZURTL_API RegularTimer : public TaskBase {
public:
    using TaskBase::TaskBase;
    void OnTimer() override;
    void Serialize(rtl::Archive& archive) override;
};

} // namespace lua
