/*
 * Stores, for each leaf, a contiguous run of entries, and for each placed object a chain of links
 * to its entries. Adding an object asks query_ which leaves its box reaches, and the answers
 * arrive through OnLeaf. A link knows its entry's position and the entry names its link, so
 * closing a gap has to renumber the links behind it. Runs live in power-of-two blocks, and freed
 * blocks are reused or squeezed out by compaction. Attach must come before the first object.
 */
#include <zurtl/spatial/bsp/tree_data.h>

#include <algorithm>
#include <iterator>

namespace bsp {
namespace {

constexpr std::int32_t kFirstRecords = 1024;
// The store is laid out again once the blocks handed out since reach this share of the entries in use (and this
// many at least): often enough to keep neighbours together, seldom enough to cost little beside the moves.
constexpr std::int32_t kScatterShare = 4;
constexpr std::int32_t kFewestScattered = 64;

} // namespace

TreeData::TreeData() { std::fill(std::begin(freeBlocks_), std::end(freeBlocks_), kNone); }

// Keeps the pointer for later placements but reads the leaf count only now, so the query must
// already have its leaves and must outlive those placements.
void TreeData::Attach(ISpatialQuery* query) {
    query_ = query;
    treeHandles_.Reserve(kFirstRecords);
    entries_.ReserveExactly(kFirstRecords);
    links_.Reserve(kFirstRecords);
    const std::int32_t count = query->GetLeafCount();
    leaves_.ReserveExactly(count);
    leaves_.Resize(count);
    for (std::int32_t i = 0; i < count; ++i) leaves_[i] = LeafList{kNone, 0, 0};
}

void TreeData::Reset() {
    treeHandles_.Reset();
    entries_.Free();
    // Free blocks are offsets into entries_, so they cannot outlive it.
    std::fill(std::begin(freeBlocks_), std::end(freeBlocks_), kNone);
    links_.Reset();
    leaves_.Free();
    blocksTaken_ = 0;
    ++changes_;
}

std::int32_t TreeData::AddObject(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) {
    const std::int32_t treeHandle = treeHandles_.TakeLinked();
    TreeHandle& record = treeHandles_[treeHandle];
    record.handle = handle;
    record.newest = kNone;
    // OnLeaf receives only a leaf and one number, so the box travels in these members and the tree
    // handle in the argument.
    placingMin_ = min;
    placingMax_ = max;
    ++changes_;
    query_->QueryBox(min, max, this, static_cast<std::uint32_t>(treeHandle));
    return treeHandle;
}

std::int32_t TreeData::TakeBlock(std::int32_t sizeClass) {
    std::int32_t block = freeBlocks_[sizeClass];
    ++blocksTaken_;
    if (block != kNone) {
        // A free block keeps the offset of the next free one in its first entry's link.
        freeBlocks_[sizeClass] = entries_[block].link;
        return block;
    }
    block = entries_.Size();
    entries_.Resize(block + (std::int32_t{1} << sizeClass));
    return block;
}

// Moves the leaf to a block twice as large (1, 2, 4 entries and so on). Links hold positions
// within the leaf, not offsets, so they survive the move.
void TreeData::Grow(std::int32_t leaf) {
    const LeafList old = leaves_[leaf];
    const std::int32_t sizeClass = old.offset == kNone ? 0 : old.sizeClass + 1;
    const std::int32_t block = TakeBlock(sizeClass);
    if (old.offset != kNone) {
        // Data() is read after TakeBlock, which may have moved the store, and the copy precedes
        // the reuse of the old first entry's link.
        std::copy_n(entries_.Data() + old.offset, old.size, entries_.Data() + block);
        entries_[old.offset].link = freeBlocks_[old.sizeClass];
        freeBlocks_[old.sizeClass] = old.offset;
    }
    leaves_[leaf] = LeafList{block, old.size, sizeClass};
}

bool TreeData::OnLeaf(std::int32_t leaf, std::uint32_t argument) {
    const auto treeHandle = static_cast<std::int32_t>(argument);
    const std::int32_t c = links_.Take();
    Link& link = links_[c];
    link.leaf = leaf;
    link.treeHandle = treeHandle;
    link.next = kNone;
    link.previous = treeHandles_[treeHandle].newest;
    if (link.previous != kNone) links_[link.previous].next = c;
    treeHandles_[treeHandle].newest = c;

    // A leaf is full at 1 << sizeClass entries: class 2 holds 4, and the fifth entry moves the
    // leaf to class 3.
    if (leaves_[leaf].offset == kNone || leaves_[leaf].size == (std::int32_t{1} << leaves_[leaf].sizeClass)) Grow(leaf);
    LeafList& list = leaves_[leaf];
    const TreeHandle& record = treeHandles_[treeHandle];
    link.position = list.size;
    entries_[list.offset + list.size] = LeafEntry{placingMin_, placingMax_, record.handle, c};
    ++list.size;
    return true;
}

template <typename T>
void TreeData::Unlink(internal::SlotPool<T>& pool, std::int32_t slot) {
    T& record = pool[slot];
    if (record.next != kNone) pool[record.next].previous = record.previous;
    if (record.previous != kNone) pool[record.previous].next = record.next;
    pool.Release(slot);
}

void TreeData::EraseEntry(std::int32_t leaf, std::int32_t position) {
    // The order of a leaf's entries is their age, so the later ones close the gap rather than the last one.
    LeafList& list = leaves_[leaf];
    LeafEntry* entries = entries_.Data() + list.offset;
    // Erasing the first of A, B, C renumbers B to 0 and C to 1 in their links.
    for (std::int32_t i = position + 1; i < list.size; ++i) {
        entries[i - 1] = entries[i];
        links_[entries[i - 1].link].position = i - 1;
    }
    --list.size;
}

void TreeData::RemoveElements(std::int32_t treeHandle) {
    ++changes_;
    for (std::int32_t c = treeHandles_[treeHandle].newest; c != kNone;) {
        // A copy, since the slot is released before previous is read.
        const Link link = links_[c];
        EraseEntry(link.leaf, link.position);
        Unlink(links_, c);
        c = link.previous;
    }
    treeHandles_[treeHandle].newest = kNone;
}

void TreeData::Reinsert(std::int32_t treeHandle, const mt::Vector3& min, const mt::Vector3& max) {
    if (treeHandle == kNone) return;
    RemoveElements(treeHandle);
    placingMin_ = min;
    placingMax_ = max;
    query_->QueryBox(min, max, this, static_cast<std::uint32_t>(treeHandle));
}

void TreeData::SetBox(std::int32_t treeHandle, const mt::Vector3& min, const mt::Vector3& max) {
    if (treeHandle == kNone) return;
    ++changes_;
    // Each leaf holds its own copy of the box, so all are rewritten; correct only while the box
    // reaches the same leaves.
    for (std::int32_t c = treeHandles_[treeHandle].newest; c != kNone; c = links_[c].previous) {
        LeafEntry& entry = EntryOf(links_[c]);
        entry.min = min;
        entry.max = max;
    }
}

void TreeData::RemoveObject(std::int32_t treeHandle) {
    // Out-of-range and released handles are ignored, so a repeated removal does nothing until the
    // slot is reused.
    if (treeHandle < 0 || treeHandle >= treeHandles_.HighWater() || treeHandles_.IsReleased(treeHandle)) return;
    RemoveElements(treeHandle);
    treeHandles_.ReleaseLinked(treeHandle);
}

void TreeData::CompactWhenScattered() {
    // With 1000 links in use, 250 blocks must have been taken; below 256 links the floor of 64
    // decides.
    if (blocksTaken_ < kFewestScattered || blocksTaken_ < links_.InUse() / kScatterShare) return;
    blocksTaken_ = 0;
    internal::GrowableArray<LeafEntry> packed;
    packed.ReserveExactly(entries_.Capacity());
    for (std::int32_t leaf = 0; leaf < leaves_.Size(); ++leaf) {
        LeafList& list = leaves_[leaf];
        if (list.offset == kNone) continue;
        if (list.size == 0) {
            // An empty leaf gives its block up; it takes the smallest again when an entry comes.
            list = LeafList{kNone, 0, 0};
            continue;
        }
        const std::int32_t block = packed.Size();
        // The whole block is kept, not just its used entries, so sizeClass stays true.
        packed.Resize(block + (std::int32_t{1} << list.sizeClass));
        std::copy_n(entries_.Data() + list.offset, list.size, packed.Data() + block);
        list.offset = block;
    }
    entries_.Swap(packed);
    std::fill(std::begin(freeBlocks_), std::end(freeBlocks_), kNone);
}

bool TreeData::EnumerateLeaf(std::int32_t leaf, ITreeDataEnumerator* enumerator, std::uint32_t stamp) {
    return ForEachHandle(leaf, [&](std::int32_t handle) { return enumerator->OnHandle(handle, stamp); });
}

} // namespace bsp
