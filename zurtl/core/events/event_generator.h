#pragma once

#include <zurtl/core/events/subscriber.h>
#include <zurtl/core/export.h>

#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

/// The base of objects that keep subscribers of their own: a subscriber attached to a generator leaves the
/// process-wide list of its event type and hears only what this generator sends it.
///
///     struct Watcher : subscriber<mt::EvtBaseFrameChanged> { void Receive(const mt::EvtBaseFrameChanged&) override; };
///     Watcher watcher;
///     frame.Attach(&watcher);    // now told about this frame only
///     frame.Detach(&watcher);    // now told about nothing
///
/// The generator keeps one list per event type, newest first, made when first needed. It does not own its
/// subscribers: a subscriber destroyed while attached simply leaves the list, and a generator destroyed with
/// subscribers still attached leaves each of them in no list, without calling them. A subscriber in no list hears
/// nothing until it is attached again. Neither copied nor assigned. One thread at a time.
class ZURTL_API event_generator {
public:
    event_generator() = default;
    event_generator(const event_generator&) = delete;
    event_generator& operator=(const event_generator&) = delete;
    ~event_generator();

    /// Moves the subscriber from whatever list holds it to the front of this generator's list of its event type.
    template <class Event>
    void Attach(subscriber<Event>* receiver) {
        MoveToFront(subscriber<Event>::ToLinks(receiver), GetList<Event>());
    }
    /// Takes the subscriber out of this generator's list, leaving it in no list; nothing when it is not attached here.
    template <class Event>
    void Detach(subscriber<Event>* receiver) {
        if (core::list_links* head = FindList<Event>()) Unlink(head, subscriber<Event>::ToLinks(receiver));
    }

    /// Calls every attached subscriber of the event type, newest first. A receiver may detach, move or destroy any
    /// subscriber, itself included; the walk goes on with those still attached. A receiver must not destroy the
    /// generator itself while it sends.
    template <class Event>
    void Send(const Event& event) const {
        core::list_links* head = FindList<Event>();
        if (!head) return;
        for (core::list_walk walk(head); core::list_links* node = walk.Step();)
            subscriber<Event>::FromLinks(node)->Receive(event);
    }

    /// The head of the list of one event type, made empty when missing (and the table with it).
    template <class Event>
    core::list_links* GetList() {
        return ListFor(typeid(Event));
    }
    /// The same without making anything: null while nobody was attached for that event type.
    template <class Event>
    [[nodiscard]] core::list_links* FindList() const noexcept {
        return table_ ? Find(typeid(Event)) : nullptr;
    }

private:
    using Table = std::map<std::type_index, core::list_links>;

    core::list_links* ListFor(const std::type_info& type);
    [[nodiscard]] core::list_links* Find(const std::type_info& type) const noexcept;
    static void MoveToFront(core::list_links* node, core::list_links* head) noexcept;
    static void Unlink(core::list_links* head, core::list_links* node) noexcept;

    std::unique_ptr<Table> table_;
};
