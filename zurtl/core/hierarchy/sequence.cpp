/*
 * Keeps a headless list consistent by unlinking a node from its neighbours before any relinking.
 */
#include <zurtl/core/hierarchy/sequence.h>

namespace hrc {

void CSequence::OnExclude() {}
void CSequence::OnInclude() {}

CSequence::~CSequence() {
    Unlink();
    // Derived parts are already destroyed here, so an override of OnExclude does not run.
    CSequence::OnExclude();
}

void CSequence::IncludeAfter(CSequence* target) {
    Unlink();
    OnExclude();
    if (!target || target == this) return;
    prev_ = target;
    next_ = target->next_;
    if (next_) next_->prev_ = this;
    target->next_ = this;
    OnInclude();
}

void CSequence::Unlink() noexcept {
    if (prev_) prev_->next_ = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
}

} // namespace hrc
