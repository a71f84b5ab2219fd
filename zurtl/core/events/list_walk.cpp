#include <zurtl/core/events/list_walk.h>

namespace core {
namespace {

// The innermost walk of this thread; each walk links to the one it interrupted.
thread_local list_walk* t_innermost = nullptr;

} // namespace

list_walk::list_walk(list_links* head) noexcept : m_head(head), m_next(head->next), m_outer(t_innermost) {
    t_innermost = this;
}

list_walk::~list_walk() { t_innermost = m_outer; }

void list_walk::PassBy(const list_links* node) noexcept {
    for (list_walk* walk = t_innermost; walk; walk = walk->m_outer)
        if (walk->m_next == node) walk->m_next = node->next;
}

} // namespace core
