#pragma once

#include <zurtl/core/hierarchy/hierarchy.h>

namespace hrc {

/// A hierarchy whose nodes are all `T` objects (T derives from it), with links typed as T.
///
///     struct Mark : hrc::CHierarchyClass<Mark> { int size = 0; };
///     for (Mark* m = root.GetFirstChild(); m; m = m->GetNext()) total += m->size;
///
/// The typed links assume that only T nodes stand in the tree; inside `KillChilds` a plain marker node stands among
/// the children for a moment, which the hooks (typed `CHierarchy`) may see.
template <class T>
class CHierarchyClass : public CHierarchy {
public:
    CHierarchyClass() = default;
    CHierarchyClass(const CHierarchyClass&) = default;
    CHierarchyClass& operator=(const CHierarchyClass&) = default;
    ~CHierarchyClass() override = default;

    [[nodiscard]] T* GetParent() const noexcept { return Typed(CHierarchy::GetParent()); }
    [[nodiscard]] T* GetPrev() const noexcept { return Typed(CHierarchy::GetPrev()); }
    [[nodiscard]] T* GetNext() const noexcept { return Typed(CHierarchy::GetNext()); }
    [[nodiscard]] T* GetFirstChild() const noexcept { return Typed(CHierarchy::GetFirstChild()); }
    [[nodiscard]] T* GetLastChild() const noexcept { return Typed(CHierarchy::GetLastChild()); }
    [[nodiscard]] T* GetTopParent() const noexcept { return Typed(CHierarchy::GetTopParent()); }
    [[nodiscard]] T* GetNextRecursive() const noexcept { return Typed(CHierarchy::GetNextRecursive()); }
    [[nodiscard]] T* GetNextRelative(const CHierarchy* root) const noexcept {
        return Typed(CHierarchy::GetNextRelative(root));
    }

private:
    static T* Typed(CHierarchy* node) noexcept { return static_cast<T*>(node); }
};

/// The owner pointer of a part: the `T` object that holds it. The part does not own the owner, except where a host
/// says otherwise (`CReferenceHost::KillChilds`).
template <class T>
class CAggregator {
public:
    explicit CAggregator(T* owner = nullptr) noexcept : owner_(owner) {}
    CAggregator(const CAggregator&) = default;
    CAggregator& operator=(const CAggregator&) = default;
    virtual ~CAggregator() = default;

    [[nodiscard]] T* GetOwner() const noexcept { return owner_; }
    void SetOwner(T* owner) noexcept { owner_ = owner; }

private:
    T* owner_;
};

/// A hierarchy node held by an owner of class T and pointing back to it. Deleting the node through its aggregator
/// part deletes the whole node.
///
///     class Unit { hrc::CHierarchyHost<Unit> node_{this}; };
template <class T>
class CHierarchyHost : public CHierarchyClass<CHierarchyHost<T>>, public CAggregator<T> {
public:
    explicit CHierarchyHost(T* owner = nullptr) noexcept : CAggregator<T>(owner) {}
    CHierarchyHost(const CHierarchyHost&) = default;
    CHierarchyHost& operator=(const CHierarchyHost&) = default;
    ~CHierarchyHost() override = default;
};

/// A host node whose `KillChilds` deletes the owners of the child nodes (each owner's destructor then takes its node
/// out of the tree); a child node without an owner stays. T is normally a `CReferable<T>`.
template <class T>
class CReferenceHost : public CHierarchyHost<T> {
public:
    explicit CReferenceHost(T* owner = nullptr) noexcept : CHierarchyHost<T>(owner) {}
    CReferenceHost(const CReferenceHost&) = default;
    CReferenceHost& operator=(const CReferenceHost&) = default;
    ~CReferenceHost() override = default;

    void KillChilds(bool recursive) override {
        CHierarchy marker;
        for (CHierarchy* child = CHierarchy::GetFirstChild(); child; child = marker.GetNext()) {
            marker.IncludeAfter(child);
            if (recursive) child->KillChilds(true);
            // Children are normally host nodes; any other node has no owner to delete.
            if (auto* part = dynamic_cast<CAggregator<T>*>(child)) delete part->GetOwner();
        }
        marker.Exclude();
    }
};

/// The base of an owner class T whose objects hold a `CReferenceHost<T>` naming themselves, so that a host may
/// delete them through the node.
template <class T>
class CReferable {
public:
    CReferable() = default;
    CReferable(const CReferable&) = default;
    CReferable& operator=(const CReferable&) = default;
    virtual ~CReferable() = default;
};

} // namespace hrc
