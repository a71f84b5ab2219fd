#pragma once

#include <zurtl/core/events/list_walk.h>
#include <zurtl/core/export.h>
#include <zurtl/core/memory/named_memory.h>

#include <typeinfo>

/// The tag of the one list that `subscriber` links into; a class that stands in several lists uses one tag a list.
struct a_linking {};

/// An intrusive node of the one process-wide list of `Linked` objects (per `Tag`). A node links itself at the front
/// of the list when constructed and unlinks itself when destroyed, so the list holds exactly the living objects,
/// newest first.
///
/// The head lives in named memory under a key made from this instantiation's type, so that every module built with
/// the same instantiation shares one list. A copy is in no list; a class that wants copies listed (as `subscriber`
/// does) calls the default constructor from its own copy constructor.
///
/// Not thread-safe: objects are made and destroyed on one thread.
template <class Linked, class Tag>
class self_linking : private core::list_links {
public:
    /// The head of the list: its `next` is the newest node, and a walk ends when it comes back to the head.
    static core::list_links* Head() { return TrueBounds(); }

    /// The object that holds a node of this list; never the head.
    static Linked* FromLinks(core::list_links* node) { return static_cast<Linked*>(static_cast<self_linking*>(node)); }
    /// The node of an object, for a keeper of lists of its own (`event_generator`) that moves it between lists. The
    /// destructor takes the node out of whichever list holds it then.
    static core::list_links* ToLinks(Linked* object) { return static_cast<self_linking*>(object); }

protected:
    self_linking() noexcept {
        core::list_links* head = TrueBounds();
        next = head->next;
        prev = head;
        head->next->prev = this;
        head->next = this;
    }
    ~self_linking() {
        core::list_walk::PassBy(this);
        next->prev = prev;
        prev->next = next;
    }

    self_linking& operator=(const self_linking&) noexcept { return *this; }

    /// The head's address, cached after the first lookup; each module caches it for itself.
    ZURTL_MODULE_LOCAL static core::list_links* Bounds;

private:
    self_linking(const self_linking&) noexcept : core::list_links{this, this} {}

    static core::list_links* TrueBounds() {
        if (!Bounds) {
            // The mangled name is the same in every module built with this instantiation and differs between
            // instantiations, which is all the key needs.
            auto* head = static_cast<core::list_links*>(
                core::GetNamedMemory(typeid(self_linking).name(), sizeof(core::list_links)));
            if (!head->next) head->next = head->prev = head; // a new block is all zero
            Bounds = head;
        }
        return Bounds;
    }
};

template <class Linked, class Tag>
core::list_links* self_linking<Linked, Tag>::Bounds = nullptr;
