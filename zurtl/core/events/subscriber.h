#pragma once

#include <zurtl/core/events/self_linking.h>

/// A receiver of events of type `Event`. Every living subscriber stands in the one process-wide list of its event
/// type, and `Send` hands an event to all of them, newest first.
///
///     struct CacheFlusher : subscriber<APP_EVT_FLUSH_CACHES> {
///         void Receive(const APP_EVT_FLUSH_CACHES&) override { cache.clear(); }
///     };
///     subscriber<APP_EVT_FLUSH_CACHES>::Send(APP_EVT_FLUSH_CACHES());
///
/// A receiver may destroy any subscriber, itself included, or move one to a generator's list: the walk goes on with
/// the subscribers still in the list. Subscribers made during a `Send` stand at the front and do not receive that
/// event. Not thread-safe: subscribers are made, destroyed and sent to on
/// one thread.
template <class Event>
class subscriber : public self_linking<subscriber<Event>, a_linking> {
    using links = self_linking<subscriber<Event>, a_linking>;

public:
    virtual void Receive(const Event& event) = 0;

    static void Send(const Event& event) {
        for (core::list_walk walk(links::Head()); core::list_links* node = walk.Step();)
            links::FromLinks(node)->Receive(event);
    }

protected:
    subscriber() = default;
    /// A copy is a second subscriber with a place of its own in the list.
    subscriber(const subscriber&) : links() {}
    /// Neither list position changes.
    subscriber& operator=(const subscriber&) { return *this; }
    // Not virtual: nobody deletes through this base; derived classes declare their own destructors.
    ~subscriber() = default;
};
