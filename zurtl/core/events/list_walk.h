#pragma once

#include <zurtl/core/export.h>

namespace core {

/// The two links of a node of a circular list. A list head is a bare pair of links.
struct list_links {
    list_links* next;
    list_links* prev;
};

/// A walk along a circular list of `list_links` that survives any node leaving the list, or moving to another,
/// while the walk calls out: every node that is about to leave calls `PassBy`, which steps each walk under way past
/// it. Nodes added while the walk runs are visited only when they stand after the walk's position.
///
///     for (core::list_walk walk(head); core::list_links* node = walk.Step();) Call(node);
///
/// Walks may nest (a call that sends another event). Each thread has its own walks, and a list is walked and
/// changed on one thread at a time.
class ZURTL_API list_walk {
public:
    /// Starts at the first node after `head`.
    explicit list_walk(list_links* head) noexcept;
    ~list_walk();
    list_walk(const list_walk&) = delete;
    list_walk& operator=(const list_walk&) = delete;

    /// The node to visit now, or null once the walk is back at the head.
    [[nodiscard]] list_links* Step() noexcept {
        if (m_next == m_head) return nullptr;
        list_links* node = m_next;
        m_next = node->next;
        return node;
    }

    /// Called before `node` leaves its list or moves to another: every walk of this thread that would visit it next
    /// goes on with the node after it instead.
    static void PassBy(const list_links* node) noexcept;

private:
    list_links* m_head;
    list_links* m_next;
    list_walk* m_outer; // the walk under way when this one began
};

} // namespace core
