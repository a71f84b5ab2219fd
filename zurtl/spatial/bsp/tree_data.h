#pragma once

#include <zurtl/core/export.h>
#include <zurtl/spatial/bsp/internal/slot_pool.h>
#include <zurtl/spatial/bsp/queries.h>

/// Which placed handles of a tree lie in which leaves. Each leaf has a chain of entries, newest first; each placed
/// handle (a "tree handle") has a chain of the entries it owns, so it leaves all its leaves without a search. Records
/// are recycled, last freed first. Owned by its tree; one thread at a time; arguments are trusted.
namespace bsp {

class ZURTL_API TreeData final : public ISpatialLeafEnumerator {
public:
    static constexpr std::int32_t kNone = -1;

    TreeData() = default;
    TreeData(const TreeData&) = delete;
    TreeData& operator=(const TreeData&) = delete;
    virtual ~TreeData() = default;

    /// Sizes the stores and gives every leaf of `query` an empty list.
    void Attach(ISpatialQuery* query);
    /// Forgets every record and frees the stores.
    void Reset();

    /// Registers `handle` in every leaf the box reaches; returns its tree handle.
    std::int32_t AddObject(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max);
    /// Enters the tree handle given as `argument` in `leaf`.
    bool OnLeaf(std::int32_t leaf, std::uint32_t treeHandle) override;
    /// Takes the tree handle out of every leaf.
    void RemoveElements(std::int32_t treeHandle);
    /// Moves the tree handle's entries to the leaves of the new box; -1 is ignored.
    void Reinsert(std::int32_t treeHandle, const mt::Vector3& min, const mt::Vector3& max);
    /// Frees the tree handle and its entries; a tree handle already freed is left alone.
    void RemoveObject(std::int32_t treeHandle);
    /// Tells `enumerator` the handle of each entry of the leaf, newest first.
    bool EnumerateLeaf(std::int32_t leaf, ITreeDataEnumerator* enumerator, std::uint32_t stamp);

    /// `EnumerateLeaf` for callers that know their enumerator's type, without a virtual call per entry.
    template <typename Visit>
    bool ForEachHandle(std::int32_t leaf, Visit&& visit) const {
        for (std::int32_t e = leaves_[leaf]; e != kNone;) {
            const LeafElement& element = leafElements_[e];
            if (!visit(element.handle)) return false;
            e = element.previous;
        }
        return true;
    }
    /// The tree handles of a leaf's entries, newest first.
    template <typename Visit>
    void ForEachTreeHandle(std::int32_t leaf, Visit&& visit) const {
        for (std::int32_t e = leaves_[leaf]; e != kNone; e = leafElements_[e].previous)
            visit(leafElements_[e].treeHandle);
    }

    [[nodiscard]] std::int32_t LeafCount() const { return leaves_.Size(); }
    [[nodiscard]] std::int32_t TreeHandleCapacity() const { return treeHandles_.Capacity(); }
    [[nodiscard]] std::int32_t LeafElementCapacity() const { return leafElements_.Capacity(); }
    [[nodiscard]] std::int32_t HandleLeafElementCapacity() const { return handleElements_.Capacity(); }

private:
    struct TreeHandle {
        std::int32_t handle, newest, next, previous;
    };
    // The handle is kept beside the tree handle so that enumerations read one record less per entry.
    struct LeafElement {
        std::int32_t treeHandle, handle, next, previous;
    };
    struct HandleLeafElement {
        std::int32_t leaf, element, next, previous;
    };
    template <typename T>
    static void Unlink(internal::SlotPool<T>& pool, std::int32_t slot);

    internal::GrowableArray<std::int32_t> leaves_;
    internal::SlotPool<TreeHandle> treeHandles_;
    internal::SlotPool<LeafElement> leafElements_;
    internal::SlotPool<HandleLeafElement> handleElements_;
    ISpatialQuery* query_ = nullptr;
};

} // namespace bsp
