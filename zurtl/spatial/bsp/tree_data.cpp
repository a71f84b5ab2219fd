#include <zurtl/spatial/bsp/tree_data.h>

namespace bsp {
namespace {

constexpr std::int32_t kFirstRecords = 1024;

} // namespace

void TreeData::Attach(ISpatialQuery* query) {
    query_ = query;
    treeHandles_.Reserve(kFirstRecords);
    leafElements_.ReserveExactly(kFirstRecords);
    handleElements_.Reserve(kFirstRecords);
    const std::int32_t count = query->GetLeafCount();
    leaves_.ReserveExactly(count);
    leaves_.Resize(count);
    for (std::int32_t i = 0; i < count; ++i) leaves_[i] = kNone;
}

void TreeData::Reset() {
    treeHandles_.Reset();
    leafElements_.Reset();
    handleElements_.Reset();
    leaves_.Free();
}

std::int32_t TreeData::AddObject(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) {
    const std::int32_t treeHandle = treeHandles_.TakeLinked();
    treeHandles_[treeHandle].handle = handle;
    treeHandles_[treeHandle].newest = kNone;
    query_->QueryBox(min, max, this, static_cast<std::uint32_t>(treeHandle));
    return treeHandle;
}

bool TreeData::OnLeaf(std::int32_t leaf, std::uint32_t argument) {
    const auto treeHandle = static_cast<std::int32_t>(argument);
    const std::int32_t e = leafElements_.Take();
    LeafElement& element = leafElements_[e];
    element.treeHandle = treeHandle;
    element.handle = treeHandles_[treeHandle].handle;
    element.next = kNone;
    element.previous = leaves_[leaf];
    if (element.previous != kNone) leafElements_[element.previous].next = e;
    leaves_[leaf] = e;

    const std::int32_t c = handleElements_.Take();
    HandleLeafElement& link = handleElements_[c];
    link.leaf = leaf;
    link.element = e;
    link.next = kNone;
    link.previous = treeHandles_[treeHandle].newest;
    if (link.previous != kNone) handleElements_[link.previous].next = c;
    treeHandles_[treeHandle].newest = c;
    return true;
}

template <typename T>
void TreeData::Unlink(internal::SlotPool<T>& pool, std::int32_t slot) {
    T& record = pool[slot];
    if (record.next != kNone) pool[record.next].previous = record.previous;
    if (record.previous != kNone) pool[record.previous].next = record.next;
    pool.Release(slot);
}

void TreeData::RemoveElements(std::int32_t treeHandle) {
    for (std::int32_t c = treeHandles_[treeHandle].newest; c != kNone;) {
        const HandleLeafElement link = handleElements_[c];
        if (leaves_[link.leaf] == link.element) leaves_[link.leaf] = leafElements_[link.element].previous;
        Unlink(leafElements_, link.element);
        Unlink(handleElements_, c);
        c = link.previous;
    }
    treeHandles_[treeHandle].newest = kNone;
}

void TreeData::Reinsert(std::int32_t treeHandle, const mt::Vector3& min, const mt::Vector3& max) {
    if (treeHandle == kNone) return;
    RemoveElements(treeHandle);
    query_->QueryBox(min, max, this, static_cast<std::uint32_t>(treeHandle));
}

void TreeData::RemoveObject(std::int32_t treeHandle) {
    if (treeHandle < 0 || treeHandle >= treeHandles_.HighWater() || treeHandles_.IsReleased(treeHandle)) return;
    RemoveElements(treeHandle);
    treeHandles_.ReleaseLinked(treeHandle);
}

bool TreeData::EnumerateLeaf(std::int32_t leaf, ITreeDataEnumerator* enumerator, std::uint32_t stamp) {
    return ForEachHandle(leaf, [&](std::int32_t handle) { return enumerator->OnHandle(handle, stamp); });
}

} // namespace bsp
