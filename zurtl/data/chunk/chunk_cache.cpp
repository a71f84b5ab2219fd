#include <zurtl/data/chunk/chunk.h>

#include <vector>

// Every chunk takes its nodes and items from two process-wide free lists and gives them back, so that large trees
// are built and torn down without a heap call per node. A freed object keeps its memory (and a string item its
// text) until it is taken again. The lists are made on first use, so that chunks that are load-time objects of any
// unit can use them, and released at unload; chunks freed after that destroy their objects at once.
namespace {

constexpr std::size_t kReservedNodes = 100'000;
constexpr std::size_t kReservedItems = 200'000;
constexpr unsigned kDefaultMaxCacheSize = 200'000;

struct Caches {
    std::vector<ZuChunkNode*> nodes;
    std::vector<ZuChunkItem*> items;
};

Caches* g_caches = nullptr;
bool g_closed = false;
unsigned g_maxCacheSize = kDefaultMaxCacheSize;

Caches* GetCaches() {
    if (!g_caches && !g_closed) {
        g_caches = new Caches;
        g_caches->nodes.reserve(kReservedNodes);
        g_caches->items.reserve(kReservedItems);
    }
    return g_caches;
}

} // namespace

namespace {

// Made at load so that the reservation is done before the first big tree; ends the caches at unload.
struct CacheLifetime {
    CacheLifetime() { GetCaches(); }
    ~CacheLifetime() {
        ZuChunk::ClearCache();
        delete g_caches;
        g_caches = nullptr;
        g_closed = true;
    }
    CacheLifetime(const CacheLifetime&) = delete;
    CacheLifetime& operator=(const CacheLifetime&) = delete;
};

const CacheLifetime g_cacheLifetime;

} // namespace

void ZuChunk::SetMaxCacheSize(unsigned size) { g_maxCacheSize = size; }

void ZuChunk::ClearCache() {
    if (!g_caches) return;
    for (ZuChunkNode* node : g_caches->nodes) delete node;
    for (ZuChunkItem* item : g_caches->items) delete item;
    g_caches->nodes = {};
    g_caches->items = {};
}

unsigned ZuChunk::CachedNodes() { return g_caches ? static_cast<unsigned>(g_caches->nodes.size()) : 0; }

unsigned ZuChunk::CachedItems() { return g_caches ? static_cast<unsigned>(g_caches->items.size()) : 0; }

ZuChunkNode* ZuChunk::allocNode(const com::zustring& name, ZuChunkNode* parent) {
    Caches* caches = GetCaches();
    ZuChunkNode* node;
    if (caches && !caches->nodes.empty()) {
        node = caches->nodes.back();
        caches->nodes.pop_back();
    } else {
        node = new ZuChunkNode;
    }
    node->m_name = name;
    node->m_chunk = this;
    node->m_parent = parent;
    node->m_access = ZuChunkBrowsAccess::kLikeParent;
    node->m_browsTime = node->m_browsList = false;
    node->m_firstItem = node->m_lastItem = m_bedItem;
    node->m_prev = node->m_next = node->m_firstChild = node->m_lastChild = &m_bedNode;
    return node;
}

ZuChunkItem* ZuChunk::allocItem(const com::zustring& name, ZuChunkItemType type, ZuChunkNode* parent) {
    Caches* caches = GetCaches();
    ZuChunkItem* item;
    if (caches && !caches->items.empty()) {
        item = caches->items.back();
        caches->items.pop_back();
    } else {
        item = new ZuChunkItem;
    }
    item->ReInit(name, type, parent);
    return item;
}

void ZuChunk::freeItem(ZuChunkItem* item) {
    RemoveAllUsers(item);
    Caches* caches = GetCaches();
    if (caches && caches->items.size() < g_maxCacheSize) {
        item->m_name.clear();
        item->m_comment.browsName.clear();
        item->m_comment.comment.clear();
        item->m_browsType.clear();
        caches->items.push_back(item);
    } else {
        delete item;
    }
}

void ZuChunk::recycleNode(ZuChunkNode* node) {
    RemoveAllUsers(node);
    node->m_name.clear();
    node->m_comment.browsName.clear();
    node->m_comment.comment.clear();
    node->m_browsType.clear();
    Caches* caches = GetCaches();
    if (caches && caches->nodes.size() < g_maxCacheSize)
        caches->nodes.push_back(node);
    else
        delete node;
}

void ZuChunk::freeNode(ZuChunkNode* node) {
    if (node == &m_top || node == &m_bedNode) {
        RemoveAllUsers(node);
        return;
    }
    node->PreDestroy();
    recycleNode(node);
}

void ZuChunkNode::PreDestroy() {
    // Walks the subtree without recursion, so that a tree of any depth can be freed: each node gives up its items,
    // then its first child is unlinked and freed in turn, and a node without children goes back to its parent.
    ZuChunk* const chunk = m_chunk;
    ZuChunkItem* const noItem = chunk->m_bedItem;
    ZuChunkNode* const noNode = &chunk->m_bedNode;
    ZuChunkNode* current = this;
    for (;;) {
        for (ZuChunkItem* item = current->m_firstItem; item != noItem;) {
            ZuChunkItem* const next = item->m_next;
            chunk->freeItem(item);
            item = next;
        }
        current->m_firstItem = current->m_lastItem = noItem;
        if (current->m_firstChild != noNode) {
            ZuChunkNode* child = current->m_firstChild;
            current->m_firstChild = child->m_next;
            if (current->m_firstChild == noNode) current->m_lastChild = noNode;
            current = child;
            continue;
        }
        if (current == this) break;
        ZuChunkNode* const parent = current->m_parent;
        chunk->recycleNode(current);
        current = parent;
    }
    m_name.clear();
    m_comment.browsName.clear();
    m_comment.comment.clear();
    m_browsType.clear();
}
