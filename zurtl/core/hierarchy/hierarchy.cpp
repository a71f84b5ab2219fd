#include <zurtl/core/hierarchy/hierarchy.h>

namespace hrc {
namespace {

// After a neighbour moved, a sibling with a parent may have become its first or last child.
void RepairEnds(CHierarchy* sibling, CHierarchy*& first, CHierarchy*& last) {
    if (!sibling->GetPrev()) first = sibling;
    if (!sibling->GetNext()) last = sibling;
}

} // namespace

void CHierarchy::GetLinkOffsets(std::uint32_t (&offsets)[kLinkCount]) {
    const CHierarchy node;
    const auto* base = reinterpret_cast<const char*>(&node);
    const CHierarchy* const* links[kLinkCount] = {&node.parent_, &node.prev_, &node.next_, &node.firstChild_,
                                                  &node.lastChild_};
    for (int i = 0; i < kLinkCount; ++i) {
        offsets[i] = static_cast<std::uint32_t>(reinterpret_cast<const char*>(links[i]) - base);
    }
}

CHierarchy::CHierarchy(const CHierarchy& source) { IncludeAfter(const_cast<CHierarchy*>(&source)); }

CHierarchy& CHierarchy::operator=(const CHierarchy& source) {
    if (&source == this) return *this; // a node cannot stand after itself: it stays where it is
    IncludeAfter(const_cast<CHierarchy*>(&source));
    return *this;
}

CHierarchy::~CHierarchy() {
    ExcludeBranch();
    Exclude();
}

void CHierarchy::OnChildAdded(CHierarchy*) {}
void CHierarchy::OnChildRemoved(CHierarchy*) {}
void CHierarchy::OnBeforeExclude() {}
void CHierarchy::OnAfterInclude() {}

void CHierarchy::KillChilds(bool recursive) {
    CHierarchy marker;
    for (CHierarchy* child = firstChild_; child; child = marker.next_) {
        marker.IncludeAfter(child); // holds our place while the child goes
        // The analyser loses the marker among the links: the marker always stands right after the live child, and
        // deleting the child unlinks it, so marker.next_ never names a deleted node.
        if (recursive) child->KillChilds(true); // NOLINT(clang-analyzer-cplusplus.NewDelete)
        delete child;
    }
    marker.Exclude();
}

CHierarchy* CHierarchy::GetTopParent() const noexcept {
    const CHierarchy* node = this;
    while (node->parent_) node = node->parent_;
    return const_cast<CHierarchy*>(node);
}

CHierarchy* CHierarchy::GetNextRecursive() const noexcept { return GetNextRelative(nullptr); }

CHierarchy* CHierarchy::GetNextRelative(const CHierarchy* root) const noexcept {
    if (firstChild_) return firstChild_;
    // The walk treats root as a node without siblings and parent, so it never leaves root's subtree.
    for (const CHierarchy* node = this; node && node != root; node = node->parent_)
        if (node->next_) return node->next_;
    return nullptr;
}

int CHierarchy::GetChildCount(bool recursive) const noexcept {
    int count = 0;
    for (const CHierarchy* child = firstChild_; child; child = child->next_)
        count += 1 + (recursive ? child->GetChildCount(true) : 0);
    return count;
}

void CHierarchy::SiblingAgree() noexcept {
    if (next_) next_->prev_ = this;
    if (prev_) prev_->next_ = this;
}

void CHierarchy::Exclude() {
    OnBeforeExclude();
    if (parent_) {
        if (parent_->firstChild_ == this) parent_->firstChild_ = nullptr;
        if (parent_->lastChild_ == this) parent_->lastChild_ = nullptr;
    }
    if (next_) {
        next_->prev_ = prev_;
        if (CHierarchy* parent = next_->parent_) RepairEnds(next_, parent->firstChild_, parent->lastChild_);
    }
    if (prev_) {
        prev_->next_ = next_;
        if (CHierarchy* parent = prev_->parent_) RepairEnds(prev_, parent->firstChild_, parent->lastChild_);
    }
    CHierarchy* const formerParent = parent_;
    if (formerParent) formerParent->OnChildRemoved(this);
    parent_ = prev_ = next_ = nullptr;
}

bool CHierarchy::IsInSubtree(const CHierarchy* node) const noexcept {
    for (; node; node = node->parent_)
        if (node == this) return true;
    return false;
}

void CHierarchy::IncludeAfter(CHierarchy* target) {
    if (target == prev_ || IsInSubtree(target)) return;
    Exclude();
    if (target) LinkAfter(target);
}

void CHierarchy::IncludeBefore(CHierarchy* target) {
    if (target == next_ || IsInSubtree(target)) return;
    Exclude();
    if (target) LinkBefore(target);
}

void CHierarchy::IncludeAsLastChild(CHierarchy* parent) {
    if (!parent || parent == parent_ || IsInSubtree(parent)) return;
    Exclude();
    if (parent->lastChild_) {
        LinkAfter(parent->lastChild_);
    } else {
        LinkAsOnlyChild(parent);
    }
}

void CHierarchy::IncludeAsFirstChild(CHierarchy* parent) {
    if (!parent || parent == parent_ || IsInSubtree(parent)) return;
    Exclude();
    if (parent->firstChild_) {
        LinkBefore(parent->firstChild_);
    } else {
        LinkAsOnlyChild(parent);
    }
}

void CHierarchy::ExplodeBefore(bool recursive) {
    while (CHierarchy* child = firstChild_) {
        child->IncludeBefore(this);
        if (recursive) child->ExplodeBefore(true);
    }
}

void CHierarchy::ExcludeBranch() noexcept {
    // The analyser takes a child's KillChilds to leave its killed children linked; they unlink as they go.
    for (CHierarchy* child = firstChild_; child; child = child->next_)
        child->parent_ = nullptr; // NOLINT(clang-analyzer-cplusplus.NewDelete)
    firstChild_ = lastChild_ = nullptr;
}

void CHierarchy::StealChilds(CHierarchy* other) {
    if (!other || other == this) return;
    for (CHierarchy* child = other->firstChild_; child;) {
        CHierarchy* const next = child->next_; // taken first: the child leaves, or stays when this descends from it
        child->IncludeAsLastChild(this);
        child = next;
    }
}

void CHierarchy::LinkAfter(CHierarchy* target) {
    // The analyser follows KillChilds and loses its marker among the links, taking the child after a deleted one for
    // the deleted one; see there.
    next_ = target->next_; // NOLINT(clang-analyzer-cplusplus.NewDelete)
    prev_ = target;
    parent_ = target->parent_;
    if (next_) next_->prev_ = this;
    target->next_ = this;
    if (parent_ && !next_) parent_->lastChild_ = this;
    NoteIncluded();
}

void CHierarchy::LinkBefore(CHierarchy* target) {
    next_ = target;
    prev_ = target->prev_;
    parent_ = target->parent_;
    if (prev_) prev_->next_ = this;
    target->prev_ = this;
    if (parent_ && !prev_) parent_->firstChild_ = this;
    NoteIncluded();
}

void CHierarchy::LinkAsOnlyChild(CHierarchy* parent) {
    parent_ = parent;
    parent->firstChild_ = parent->lastChild_ = this;
    NoteIncluded();
}

void CHierarchy::NoteIncluded() {
    if (!parent_) return;
    parent_->OnChildAdded(this);
    OnAfterInclude();
}

} // namespace hrc
