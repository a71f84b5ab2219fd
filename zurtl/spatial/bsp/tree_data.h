#pragma once

#include <zurtl/core/export.h>
#include <zurtl/spatial/bsp/internal/slot_pool.h>
#include <zurtl/spatial/bsp/queries.h>

/// Which placed handles of a tree lie in which leaves. Each leaf keeps its entries side by side, oldest first, each
/// with a copy of its object's box, so that a query tests the boxes of a leaf without visiting the handles. Each
/// placed handle (a "tree handle") has a chain of links to the entries it owns, so it leaves all its leaves without a
/// search. Leaf arrays are blocks of a power of two entries in one store; link records are recycled, last freed
/// first. Owned by its tree; one thread at a time; arguments are trusted.
namespace bsp {

class ZURTL_API TreeData final : public ISpatialLeafEnumerator {
public:
    static constexpr std::int32_t kNone = -1;

    /// One object in one leaf.
    struct LeafEntry {
        mt::Vector3 min, max;
        std::int32_t handle;
        /// The link record that owns the entry; in a free block, the next free block.
        std::int32_t link;
    };

    TreeData();
    TreeData(const TreeData&) = delete;
    TreeData& operator=(const TreeData&) = delete;
    virtual ~TreeData() = default;

    /// Sizes the stores and gives every leaf of `query` an empty list.
    void Attach(ISpatialQuery* query);
    /// Forgets every record and frees the stores.
    void Reset();

    /// Registers `handle` in every leaf the box reaches; returns its tree handle.
    std::int32_t AddObject(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max);
    /// Enters the tree handle given as `argument` in `leaf`, with the box being placed.
    bool OnLeaf(std::int32_t leaf, std::uint32_t treeHandle) override;
    /// Takes the tree handle out of every leaf.
    void RemoveElements(std::int32_t treeHandle);
    /// Moves the tree handle's entries to the leaves of the new box; -1 is ignored.
    void Reinsert(std::int32_t treeHandle, const mt::Vector3& min, const mt::Vector3& max);
    /// Gives the tree handle's entries a new box that reaches the same leaves.
    void SetBox(std::int32_t treeHandle, const mt::Vector3& min, const mt::Vector3& max);
    /// Frees the tree handle and its entries; a tree handle already freed is left alone.
    void RemoveObject(std::int32_t treeHandle);
    /// Lays the leaves' blocks out again in leaf order once enough of them have moved since the last time, so that
    /// the entries of neighbouring leaves lie together. Entries keep their leaves and order; no enumeration may run.
    void CompactWhenScattered();
    /// Tells `enumerator` the handle of each entry of the leaf, newest first.
    bool EnumerateLeaf(std::int32_t leaf, ITreeDataEnumerator* enumerator, std::uint32_t stamp);

    /// The entries of a leaf, newest first, for callers that know their visitor's type; stops when `visit` returns
    /// false. The visitor must not change this store.
    template <typename Visit>
    bool ForEachEntry(std::int32_t leaf, Visit&& visit) const {
        const LeafList& list = leaves_[leaf];
        if (list.size == 0) return true;
        const LeafEntry* entries = entries_.Data() + list.offset;
        for (std::int32_t i = list.size - 1; i >= 0; --i)
            if (!visit(entries[i])) return false;
        return true;
    }
    /// `ForEachEntry` of the entries placed below `end` in the leaf's list, the newest of them first. Each step
    /// reads the list afresh, so that `visit` may change the store: entries it takes away are skipped and those
    /// it adds wait for the next walk, as for a walk that was already past them.
    template <typename Visit>
    bool ForEachEntryBelow(std::int32_t leaf, std::int32_t end, Visit&& visit) const {
        for (std::int32_t i = end - 1; i >= 0; --i) {
            const LeafList& list = leaves_[leaf];
            if (i < list.size && !visit(entries_.Data()[list.offset + i])) return false;
        }
        return true;
    }
    /// The number of entries of a leaf.
    [[nodiscard]] std::int32_t EntryCount(std::int32_t leaf) const { return leaves_[leaf].size; }
    /// Grows whenever an entry is added, taken away or given a new box, so that a walk can tell that the entries
    /// it gathered no longer hold.
    [[nodiscard]] std::uint32_t Changes() const { return changes_; }
    /// Starts fetching the entries of these leaves from memory, so that visiting them waits once rather than once
    /// a leaf.
    void Prefetch(const std::int32_t* leaves, std::int32_t count) const {
        for (std::int32_t i = 0; i < count; ++i) __builtin_prefetch(&leaves_[leaves[i]]);
        for (std::int32_t i = 0; i < count; ++i) {
            const LeafList& list = leaves_[leaves[i]];
            if (list.size != 0) __builtin_prefetch(entries_.Data() + list.offset);
        }
    }
    /// The handles of a leaf's entries, newest first.
    template <typename Visit>
    bool ForEachHandle(std::int32_t leaf, Visit&& visit) const {
        return ForEachEntry(leaf, [&](const LeafEntry& entry) { return visit(entry.handle); });
    }
    /// The tree handles of a leaf's entries, newest first.
    template <typename Visit>
    void ForEachTreeHandle(std::int32_t leaf, Visit&& visit) const {
        ForEachEntry(leaf, [&](const LeafEntry& entry) {
            visit(links_[entry.link].treeHandle);
            return true;
        });
    }

    [[nodiscard]] std::int32_t LeafCount() const { return leaves_.Size(); }
    [[nodiscard]] std::int32_t TreeHandleCapacity() const { return treeHandles_.Capacity(); }
    /// Room for entries in the leaf store.
    [[nodiscard]] std::int32_t LeafElementCapacity() const { return entries_.Capacity(); }
    [[nodiscard]] std::int32_t HandleLeafElementCapacity() const { return links_.Capacity(); }

private:
    struct TreeHandle {
        std::int32_t handle, newest, next, previous;
    };
    /// A leaf's entries: `size` of them from `offset` in a block of 2^`sizeClass`; no block yet when offset is kNone.
    struct LeafList {
        std::int32_t offset, size, sizeClass;
    };
    /// One entry of a tree handle's chain: the entry at `position` of `leaf`.
    struct Link {
        std::int32_t leaf, position, treeHandle, next, previous;
    };
    static constexpr int kSizeClasses = 31;

    template <typename T>
    static void Unlink(internal::SlotPool<T>& pool, std::int32_t slot);
    LeafEntry& EntryOf(const Link& link) { return entries_[leaves_[link.leaf].offset + link.position]; }
    void EraseEntry(std::int32_t leaf, std::int32_t position);
    /// Moves a full leaf into a block twice as large.
    void Grow(std::int32_t leaf);
    std::int32_t TakeBlock(std::int32_t sizeClass);

    internal::GrowableArray<LeafList> leaves_;
    internal::SlotPool<TreeHandle> treeHandles_;
    internal::GrowableArray<LeafEntry> entries_;
    std::int32_t freeBlocks_[kSizeClasses];
    internal::SlotPool<Link> links_;
    ISpatialQuery* query_ = nullptr;
    /// The box being placed: the walk that places it enters it in each leaf it reaches. Kept here rather than with
    /// each tree handle, so that moves within the same leaves touch less memory.
    mt::Vector3 placingMin_{0, 0, 0}, placingMax_{0, 0, 0};
    std::uint32_t changes_ = 0;
    /// Blocks handed out since the store was last laid out in leaf order.
    std::int32_t blocksTaken_ = 0;
};

} // namespace bsp
