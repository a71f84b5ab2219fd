/*
 * Keeps subscribers in circular lists linked through the subscribers themselves, with one head per
 * event type in a map made on first use. Attaching unlinks a node from its present list before
 * linking it behind the new head.
 */
#include <zurtl/core/events/event_generator.h>

namespace {

void Leave(core::list_links* node) noexcept {
    // Must come before the relinking, while the node's links still lead onward for a walk in
    // progress.
    core::list_walk::PassBy(node);
    node->next->prev = node->prev;
    node->prev->next = node->next;
    node->next = node->prev = node; // in no list: a later leave (the destructor's) changes nothing
}

} // namespace

event_generator::~event_generator() {
    if (!table_) return;
    for (auto& [type, head] : *table_) {
        for (core::list_links* node = head.next; node != &head;) {
            // Read first, because the node is about to point at itself.
            core::list_links* following = node->next;
            core::list_walk::PassBy(node);
            node->next = node->prev = node;
            node = following;
        }
    }
}

core::list_links* event_generator::ListFor(const std::type_info& type) {
    if (!table_) table_ = std::make_unique<Table>();
    auto [place, made] = table_->try_emplace(std::type_index(type));
    core::list_links& head = place->second;
    if (made) head.next = head.prev = &head; // the map's node never moves, so the subscribers may point at it
    return &head;
}

// Needs the table to exist; `FindList` checks that.
core::list_links* event_generator::Find(const std::type_info& type) const noexcept {
    const auto place = table_->find(std::type_index(type));
    return place == table_->end() ? nullptr : &place->second;
}

void event_generator::MoveToFront(core::list_links* node, core::list_links* head) noexcept {
    Leave(node);
    node->next = head->next;
    node->prev = head;
    head->next->prev = node;
    head->next = node;
}

// Searches this list first, so a node held by another list stays there.
void event_generator::Unlink(core::list_links* head, core::list_links* node) noexcept {
    for (core::list_links* walk = head->next; walk != head; walk = walk->next) {
        if (walk == node) {
            Leave(node);
            return;
        }
    }
}
