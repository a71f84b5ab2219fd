#pragma once

#include <zurtl/core/time/job_list.h>

namespace rtl {

/// A job of the process-wide list that calls one member function of an object when it falls due, once.
///
///     new rtl::members_helper<Cache, &Cache::Sweep>(5000, &cache);   // the list deletes it after the call
///
/// The object must outlive the job, or delete the job first.
template <class Owner, void (Owner::*Method)()>
class members_helper : public Zu_sheduler::job {
public:
    /// A negative delay raises `Zu_sheduler::job::wrong_delay`.
    members_helper(int delay, Owner* owner) : job(delay), m_owner(owner) {}

protected:
    void Action() override { (m_owner->*Method)(); }

private:
    Owner* m_owner;
};

} // namespace rtl
