#pragma once

#include <zurtl/core/export.h>

namespace hrc {

/// A node of a plain doubly linked list, without a head: a list is reached through any of its nodes. Hooks tell the
/// node when it was linked or unlinked. Nodes do not own each other; a destroyed node leaves its list. Not
/// thread-safe; not copyable, since a copy could not take the original's place.
class ZURTL_API CSequence {
public:
    CSequence() noexcept = default;
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;

    /// Called after the node was unlinked.
    virtual void OnExclude();
    /// Called after the node was linked.
    virtual void OnInclude();
    virtual ~CSequence();

    [[nodiscard]] CSequence* GetPrev() const noexcept { return prev_; }
    [[nodiscard]] CSequence* GetNext() const noexcept { return next_; }

    /// Unlinks the node (calling `OnExclude`), then links it right after `target` (calling `OnInclude`); a null
    /// target, or the node itself, leaves it unlinked.
    void IncludeAfter(CSequence* target);

private:
    void Unlink() noexcept;

    CSequence* prev_ = nullptr;
    CSequence* next_ = nullptr;
};

} // namespace hrc
