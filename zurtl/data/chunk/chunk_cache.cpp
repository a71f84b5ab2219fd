#include <zurtl/data/chunk/chunk.h>

#include <zurtl/data/chunk/internal/object_pool.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Every chunk takes its nodes and items from two process-wide free lists and gives them back, so that large trees
// are built and torn down without a heap call per node. A freed object keeps its memory (a node its name, a string
// item its text) until it is taken again, so that a tree loaded in place of a like one writes its names and texts
// over the old ones rather than freeing and allocating a string for each. The lists are made on first use, so that
// chunks that are load-time objects of any unit can use them, and released at unload; chunks freed after that destroy
// their objects at once.
//
// The item cache holds whole item lists as they were linked, so that freeing a tree walks its nodes only and not
// every item: such items give up their name, comment and browse type when they are taken again (or destroyed),
// not when they are freed.
namespace {

constexpr std::size_t kReservedNodes = 100'000;
constexpr std::size_t kReservedItemRuns = 100'000;
constexpr unsigned kDefaultMaxCacheSize = 200'000;

// Items linked from `first` along their next links; the links beyond `count` mean nothing.
struct ItemRun {
    ZuChunkItem* first;
    unsigned count;
};

struct Caches {
    std::vector<ZuChunkNode*> nodes;
    std::vector<ItemRun> items;
    unsigned itemCount = 0;
};

Caches* g_caches = nullptr;
bool g_closed = false;
unsigned g_maxCacheSize = kDefaultMaxCacheSize;
int g_unbounded = 0; // the loads under way

std::uint64_t Limit() { return g_unbounded > 0 ? ~std::uint64_t{0} : g_maxCacheSize; }

[[gnu::noinline]] Caches* MakeCaches() {
    if (!g_closed) {
        g_caches = new Caches;
        g_caches->nodes.reserve(kReservedNodes);
        g_caches->items.reserve(kReservedItemRuns);
    }
    return g_caches;
}

inline Caches* GetCaches() { return g_caches ? g_caches : MakeCaches(); }

// Most of them are empty already; clearing only the others spares writing to every freed object.
void Empty(com::zustring& text) {
    if (!text.empty()) text.clear();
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
    // Destroyed from the highest address down, so that the pools hand the memory out again in address order and
    // the trees built next lie in memory as they are walked.
    std::vector<ZuChunkItem*> items;
    items.reserve(g_caches->itemCount);
    for (const ItemRun& run : g_caches->items) {
        ZuChunkItem* item = run.first;
        for (unsigned i = 0; i < run.count; ++i, item = item->m_next) items.push_back(item);
    }
    std::sort(items.begin(), items.end(), std::greater<>());
    for (ZuChunkItem* item : items) delete item;
    std::sort(g_caches->nodes.begin(), g_caches->nodes.end(), std::greater<>());
    for (ZuChunkNode* node : g_caches->nodes) delete node;
    g_caches->nodes = {};
    g_caches->items = {};
    g_caches->itemCount = 0;
}

unsigned ZuChunk::CachedNodes() { return g_caches ? static_cast<unsigned>(g_caches->nodes.size()) : 0; }

unsigned ZuChunk::CachedItems() { return g_caches ? g_caches->itemCount : 0; }

ZuChunkNode* ZuChunk::takeNode(ZuChunkNode* parent) {
    Caches* caches = GetCaches();
    ZuChunkNode* node;
    if (caches && !caches->nodes.empty()) {
        node = caches->nodes.back();
        caches->nodes.pop_back();
    } else {
        node = new ZuChunkNode;
    }
    node->m_chunk = this;
    node->m_parent = parent;
    node->m_access = ZuChunkBrowsAccess::kLikeParent;
    node->m_browsTime = node->m_browsList = false;
    node->m_firstItem = node->m_lastItem = m_bedItem;
    node->m_prev = node->m_next = node->m_firstChild = node->m_lastChild = &m_bedNode;
    node->m_itemCount = 0;
    return node;
}

ZuChunkNode* ZuChunk::allocNode(const com::zustring& name, ZuChunkNode* parent) {
    ZuChunkNode* node = takeNode(parent);
    node->m_name = name;
    return node;
}

ZuChunkNode* ZuChunk::allocNode(std::string_view name, ZuChunkNode* parent) {
    ZuChunkNode* node = takeNode(parent);
    // Into the name block that the node kept, when it is its own and fits.
    node->m_name.replace(0, com::zustring::npos, name.data(), static_cast<com::zustring::size_type>(name.size()));
    return node;
}

ZuChunkItem* ZuChunk::takeItem() {
    Caches* caches = GetCaches();
    if (!caches || caches->items.empty()) return new ZuChunkItem;
    ItemRun& run = caches->items.back();
    ZuChunkItem* item = run.first;
    if (--run.count == 0)
        caches->items.pop_back();
    else
        run.first = item->m_next;
    --caches->itemCount;
    if (item->m_extras) item->DropExtras();
    return item;
}

ZuChunkItem* ZuChunk::allocItem(const com::zustring& name, ZuChunkItemType type, ZuChunkNode* parent) {
    ZuChunkItem* item = takeItem();
    item->ReInit(name, type, parent);
    return item;
}

ZuChunkItem* ZuChunk::appendItem(const com::zustring& name, ZuChunkItemType type, ZuChunkNode* parent) {
    // What allocItem, ReInit and regMeNow do, in one place: a loaded tree makes every item this way.
    ZuChunkItem* item = takeItem();
    item->m_name = name;
    item->m_parent = parent;
    item->m_value.m_type = type;
    item->m_access = ZuChunkBrowsAccess::kLikeParent;
    item->m_browsTime = false;
    if (item->m_extras) item->m_extras->hasRange = false;
    item->regMeNow(parent);
    return item;
}

void ZuChunk::freeItem(ZuChunkItem* item) {
    if (!m_users.empty()) RemoveAllUsers(item);
    Caches* caches = GetCaches();
    if (caches && caches->itemCount < Limit()) {
        Empty(item->m_name);
        item->DropExtras();
        caches->items.push_back({item, 1});
        ++caches->itemCount;
    } else {
        delete item;
    }
}

void ZuChunk::freeItems(ZuChunkNode* node) {
    const unsigned count = node->m_itemCount;
    ZuChunkItem* first = node->m_firstItem;
    node->m_firstItem = node->m_lastItem = m_bedItem;
    node->m_itemCount = 0;
    if (count == 0) return;
    if (!m_users.empty()) {
        ZuChunkItem* item = first;
        for (unsigned i = 0; i < count; ++i, item = item->m_next) RemoveAllUsers(item);
    }
    Caches* caches = GetCaches();
    if (caches && caches->itemCount + std::uint64_t{count} <= Limit()) {
        caches->items.push_back({first, count});
        caches->itemCount += count;
        return;
    }
    for (unsigned i = 0; i < count; ++i) freeItem(std::exchange(first, first->m_next));
}

void ZuChunk::recycleNode(ZuChunkNode* node) {
    if (!m_users.empty()) RemoveAllUsers(node);
    node->DropExtras();
    Caches* caches = GetCaches();
    if (caches && caches->nodes.size() < Limit())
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

void ZuChunkNode::FreeContent() {
    // Walks the subtree without recursion, so that a tree of any depth can be freed: the last child is unlinked
    // and emptied first, and a node without children gives up its items and goes back to its parent. Freeing in
    // reverse hands the objects back to the caches so that building the tree again takes each one for the role it
    // had, string items with their texts.
    ZuChunk* const chunk = m_chunk;
    ZuChunkNode* const noNode = &chunk->m_bedNode;
    ZuChunkNode* current = this;
    for (;;) {
        if (current->m_lastChild != noNode) {
            ZuChunkNode* child = current->m_lastChild;
            current->m_lastChild = child->m_prev;
            if (current->m_lastChild == noNode) current->m_firstChild = noNode;
            current = child;
            continue;
        }
        chunk->freeItems(current);
        if (current == this) return;
        ZuChunkNode* const parent = current->m_parent;
        chunk->recycleNode(current);
        current = parent;
    }
}

void ZuChunkNode::PreDestroy() {
    FreeContent();
    DropExtras();
}

namespace rtl::chunk_detail {

UnboundedCaches::UnboundedCaches() { ++g_unbounded; }

UnboundedCaches::~UnboundedCaches() {
    if (--g_unbounded > 0 || !g_caches) return;
    std::vector<ZuChunkNode*>& nodes = g_caches->nodes;
    while (nodes.size() > g_maxCacheSize) {
        delete nodes.back();
        nodes.pop_back();
    }
    std::vector<ItemRun>& items = g_caches->items;
    while (g_caches->itemCount > g_maxCacheSize) {
        ItemRun& run = items.back();
        delete std::exchange(run.first, run.first->m_next);
        --g_caches->itemCount;
        if (--run.count == 0) items.pop_back();
    }
}

} // namespace rtl::chunk_detail
