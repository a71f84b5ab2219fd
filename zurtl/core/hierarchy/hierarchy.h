#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

namespace hrc {

/// An intrusive tree node: a class derives from it (or holds one) to stand under a parent, among siblings and over
/// children without any container. Hooks tell the parent and the node about every change of the links.
///
///     hrc::CHierarchy root, a, b;
///     a.IncludeAsLastChild(&root);
///     b.IncludeAfter(&a);             // root's children: a, b
///
/// Nodes do not own each other: no operation allocates, and only `KillChilds` destroys nodes (which must then come
/// from `new`). A destroyed node leaves its parent; its children become roots that keep their sibling links. A node
/// linked after a root gets no parent and no hooks run for it. Not thread-safe.
class ZURTL_API CHierarchy {
public:
    CHierarchy() noexcept = default;
    /// The copy has no children and stands right after `source`, as its next sibling under the same parent.
    CHierarchy(const CHierarchy& source);
    /// Moves this node right after `source` (`IncludeAfter`); the children stay.
    CHierarchy& operator=(const CHierarchy& source);
    virtual ~CHierarchy();

    /// Called on the parent after `child` was linked under it.
    virtual void OnChildAdded(CHierarchy* child);
    /// Called on the parent after `child` was unlinked from it.
    virtual void OnChildRemoved(CHierarchy* child);
    /// Called on the node as `Exclude` begins, also when it has no parent.
    virtual void OnBeforeExclude();
    /// Called on the node after it was linked under a parent.
    virtual void OnAfterInclude();
    /// Deletes every child, and with `recursive` their descendants first; otherwise grandchildren become roots.
    /// The walk uses a plain marker node among the children, so a derived parent's hooks see one come and go.
    virtual void KillChilds(bool recursive);

    /// Where the five links lie in a node, in the order parent, prev, next, firstChild, lastChild: object packs
    /// store them as offsets.
    static constexpr int kLinkCount = 5;
    static void GetLinkOffsets(std::uint32_t (&offsets)[kLinkCount]);

    [[nodiscard]] CHierarchy* GetParent() const noexcept { return parent_; }
    [[nodiscard]] CHierarchy* GetPrev() const noexcept { return prev_; }
    [[nodiscard]] CHierarchy* GetNext() const noexcept { return next_; }
    [[nodiscard]] CHierarchy* GetFirstChild() const noexcept { return firstChild_; }
    [[nodiscard]] CHierarchy* GetLastChild() const noexcept { return lastChild_; }
    /// The root of the node's tree; the node itself when it has no parent.
    [[nodiscard]] CHierarchy* GetTopParent() const noexcept;
    /// The next node of a depth-first pre-order walk, or null at its end.
    [[nodiscard]] CHierarchy* GetNextRecursive() const noexcept;
    /// As `GetNextRecursive`, confined to the subtree of `root` (root's own siblings and ancestors are not visited);
    /// a null root walks the whole tree.
    [[nodiscard]] CHierarchy* GetNextRelative(const CHierarchy* root) const noexcept;
    /// The number of children, or with `recursive` of all descendants.
    [[nodiscard]] int GetChildCount(bool recursive) const noexcept;

    /// Points the neighbours' links back at this node, after its links were copied byte for byte.
    void SiblingAgree() noexcept;
    /// Unlinks the node from its parent and siblings; its children stay with it.
    void Exclude();
    /// The node becomes `target`'s next sibling; a null target leaves it a root. Nothing happens when `target` is the
    /// node itself, already its previous sibling, or one of its descendants (the tree would become a loop).
    void IncludeAfter(CHierarchy* target);
    /// The node becomes `target`'s previous sibling (the mirror of `IncludeAfter`).
    void IncludeBefore(CHierarchy* target);
    /// The node becomes `parent`'s last child; nothing when parent is null, already the node's parent, or the node
    /// itself or one of its descendants.
    void IncludeAsLastChild(CHierarchy* parent);
    /// The node becomes `parent`'s first child, on the same terms as `IncludeAsLastChild`.
    void IncludeAsFirstChild(CHierarchy* parent);
    /// The same moves, made by `other` with this node as the target.
    void AddBefore(CHierarchy& other) { other.IncludeBefore(this); }
    void AddAfter(CHierarchy& other) { other.IncludeAfter(this); }
    void AddLastChild(CHierarchy& other) { other.IncludeAsLastChild(this); }
    void AddFirstChild(CHierarchy& other) { other.IncludeAsFirstChild(this); }
    /// Moves the children, in order, to stand right before the node; with `recursive` each child's subtree is
    /// flattened the same way, descendants before their ancestor.
    void ExplodeBefore(bool recursive);
    /// Forgets the children without a hook: they become roots that keep their sibling links.
    void ExcludeBranch() noexcept;
    /// Moves every child of `other`, in order, to the end of this node's children; nothing for null or this node.
    /// When this node descends from `other`, the child it descends through stays.
    void StealChilds(CHierarchy* other);

private:
    // Whether `node` is this node or lies in its subtree: a move there would close a loop.
    [[nodiscard]] bool IsInSubtree(const CHierarchy* node) const noexcept;
    // Each links a node that stands nowhere and runs the hooks.
    void LinkAfter(CHierarchy* target);
    void LinkBefore(CHierarchy* target);
    void LinkAsOnlyChild(CHierarchy* parent);
    void NoteIncluded();

    CHierarchy* parent_ = nullptr;
    CHierarchy* prev_ = nullptr;
    CHierarchy* next_ = nullptr;
    CHierarchy* firstChild_ = nullptr;
    CHierarchy* lastChild_ = nullptr;
};

} // namespace hrc
