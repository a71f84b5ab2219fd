/*
 * Sets up, copies, searches and tears down a chunk's tree. Lookup and path creation share one walk
 * over the '/'-separated names and differ only in the step taken from node to node. A missing node
 * or item comes back as the chunk's placeholder instead of null, so lookups can be chained, and
 * deletion tests for the placeholder. InitTree has to run before anything is copied in, because
 * nodes and items link to those placeholders.
 */
#include <zurtl/data/chunk/chunk.h>

#include <zurtl/core/text/global_outputs.h>

#include <algorithm>
#include <cstdint>

namespace {

// Takes `step` from the node to the next one for each '/'-separated name of the path; an empty path is the node
// itself, and an empty name (a leading, doubled or trailing '/') is a name like any other. A placeholder ends the
// walk, since every step from it gives it again.
template <typename Node, typename Step>
Node* WalkPath(Node* node, const com::zustring& path, Step step) {
    if (path.empty()) return node;
    const char* segment = path.data();
    const char* const end = segment + path.length();
    for (;;) {
        const char* const slash = std::find(segment, end, '/');
        node = step(node, segment, slash);
        if (node->IsPlaceholder() || slash == end) return node;
        // For "a/" the slash found is not the end, so the walk goes on and takes a second step
        // with an empty name.
        segment = slash + 1;
    }
}

} // namespace

ZuChunk::ZuChunk() { InitTree(); }

ZuChunk::ZuChunk(const ZuChunk& other) : ZuReferenced(other) {
    InitTree();
    copyFrom(&other.m_top);
}

ZuChunk::ZuChunk(const ZuChunkNode* node) {
    InitTree();
    copyFrom(node);
}

ZuChunk::~ZuChunk() {
    // Without this the user would keep a pointer to a destroyed chunk.
    if (m_user) m_user->m_chunk = nullptr;
    // Comes before the placeholder item is deleted, since the item lists end in it.
    m_top.DeleteAllChild(false);
    delete m_bedItem;
}

ZuChunk& ZuChunk::operator=(const ZuChunk& other) {
    // Clear would otherwise empty the source before it is copied.
    if (this == &other) return *this;
    Clear();
    copyFrom(&other.m_top);
    return *this;
}

void ZuChunk::InitTree() {
    m_bedItem = new ZuChunkItem;
    m_bedItem->m_name = "BedItem";
    m_bedItem->m_parent = &m_bedNode;

    m_bedNode.m_name = "BedNode";
    m_bedNode.m_chunk = this;
    // Linked to itself, so that a walk reaching the placeholder stays there instead of meeting
    // null.
    m_bedNode.m_prev = m_bedNode.m_next = m_bedNode.m_firstChild = m_bedNode.m_lastChild = &m_bedNode;
    m_bedNode.m_firstItem = m_bedNode.m_lastItem = m_bedItem;
    m_bedItem->InitDefaults(ZuChunkItemType::kByte); // links to itself, value 0

    m_top.m_name = "Top";
    m_top.m_chunk = this;
    // An empty list has the placeholder at both ends; regMeNow recognises an empty item list by
    // it.
    m_top.m_prev = m_top.m_next = m_top.m_firstChild = m_top.m_lastChild = &m_bedNode;
    m_top.m_firstItem = m_top.m_lastItem = m_bedItem;
    m_top.m_access = ZuChunkBrowsAccess::kPublic;
}

void ZuChunk::Clear() { m_top.DeleteAllChild(false); }

const ZuChunkNode* ZuChunk::GetNode(const com::zustring& path) const {
    return WalkPath(&m_top, path, [](const ZuChunkNode* node, const char* begin, const char* end) {
        return node->findNode(begin, end);
    });
}

ZuChunkNode* ZuChunk::GetNode(const com::zustring& path) {
    return const_cast<ZuChunkNode*>(static_cast<const ZuChunk*>(this)->GetNode(path));
}

const ZuChunkItem* ZuChunk::GetItem(const com::zustring& path) const {
    // "a/b/x" looks for x in the node "a/b"; "/x" leaves an empty node path, which is the top
    // node.
    const com::zustring::size_type slash = path.rfind('/');
    if (slash == com::zustring::npos) return m_top.findItem(path.c_str());
    return GetNode(path.substr(0, slash))->findItem(path.c_str() + slash + 1);
}

ZuChunkItem* ZuChunk::GetItem(const com::zustring& path) {
    return const_cast<ZuChunkItem*>(static_cast<const ZuChunk*>(this)->GetItem(path));
}

const ZuChunkItem* ZuChunk::GetItem(const com::zustring& nodePath, const com::zustring& itemName) const {
    return GetNode(nodePath)->findItem(itemName.c_str());
}

ZuChunkItem* ZuChunk::GetItem(const com::zustring& nodePath, const com::zustring& itemName) {
    return GetNode(nodePath)->findItem(itemName.c_str());
}

ZuChunkNode* ZuChunk::CreatePath(const com::zustring& path, bool notify) {
    return WalkPath(&m_top, path, [notify](ZuChunkNode* node, const char* begin, const char* end) {
        return node->Add(begin, end, notify);
    });
}

rtl::Status ZuChunk::DeleteNode(const com::zustring& path) {
    ZuChunkNode* node = GetNode(path);
    // An empty path gives the top node, which is a member of the chunk and must not go to the
    // cache.
    if (node->IsPlaceholder() || node == &m_top) return rtl::kFail;
    return delNode(node);
}

rtl::Status ZuChunk::DeleteItem(const com::zustring& nodePath, const com::zustring& itemName) {
    return delItem(GetNode(nodePath)->findItem(itemName.c_str()));
}

rtl::Status ZuChunk::delNode(ZuChunkNode* node) {
    // Unlinking comes first: freeNode does not do it, and the siblings would go on pointing at a
    // node that the cache may hand out again.
    node->unregMeNow();
    freeNode(node);
    return rtl::kOk;
}

rtl::Status ZuChunk::delItem(ZuChunkItem* item) {
    // A failed lookup ends here; the placeholder closes every item list of this chunk and must not
    // be freed.
    if (item->IsPlaceholder()) {
        ThrowException("Попытка удалить Bad-поле");
        return rtl::kFail;
    }
    item->unregMeNow();
    freeItem(item);
    return rtl::kOk;
}

void ZuChunk::ThrowException(const com::zustring& message) const {
    rtl::g_pWarning->Printf("ZuChunk 0x%08llX Top: %s %s\n",
                            static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this)),
                            m_top.m_name.c_str(), message.c_str());
}

void ZuChunk::ThrowBadType(const ZuChunkItem* item) const {
    ThrowException("\nIlligal Item access.\nNode:" + item->m_parent->GetFullPath() + "\nItem: (" +
                   rtl::ItemTypeKeyword(item->GetType()) + ")" + item->m_name);
}
