#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/referenced.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/zu_variant.h>
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/data/chunk/chunk_user.h>

#include <list>
#include <map>
#include <string_view>

class ZuFile;
class ZuFileManager;
class ZuFileName;

namespace rtl::chunk_detail {
class BinaryReader;
class BinaryWriter;
class TextReader;
class TextWriter;
class TreeBuilder;
} // namespace rtl::chunk_detail

/// A tree of named nodes holding named, typed items: levels, settings, save games and archives. Loaded from and
/// saved to chunk files in a text and a binary form; read value by value with `rtl::Read`.
///
///     ZuChunk level;
///     if (level.LoadFrom(rtl::g_pFileManager, ZuFileName("maps/level1.chk")) == 0) {
///         mt::Vector3 start;
///         rtl::Read(level.GetNode("player"), "position", start);
///     }
///
/// The chunk owns every node and item in it, and takes them from and gives them back to two process-wide caches.
/// Nothing is ever looked up to a null pointer: a missing node or item is the chunk's placeholder. Paths separate
/// node names with '/'; names compare without regard to case. Misuse prints one warning line on `rtl::g_pWarning`
/// ("ZuChunk 0x... Top: <name> <message>") and returns an error status or a placeholder; only a file's syntax error
/// raises `ZuChunkException`, which the loaders catch. Counted by `ZuReferenced`. A chunk, and all chunks together
/// (they share the caches), are used by one thread at a time.
class ZURTL_API ZuChunk : public ZuReferenced {
public:
    /// The deepest nesting a chunk file may hold (the top node lies at depth 0); deeper is a syntax error, and a
    /// deeper tree is not saved.
    static constexpr int kMaxDepth = 1000;
    using UsersList = std::list<ZuChunkUser*>;

    /// An empty tree whose top node is "Top".
    ZuChunk();
    /// A copy of the other chunk's tree; users are not copied.
    ZuChunk(const ZuChunk& other);
    /// A copy of the node and its subtree, the node becoming the top node.
    explicit ZuChunk(const ZuChunkNode* node);
    ~ZuChunk() override;
    /// Replaces this tree by a copy of the other; assigning a chunk to itself keeps it.
    ZuChunk& operator=(const ZuChunk& other);

    /// Deletes everything under the top node, silently.
    void Clear();

    [[nodiscard]] ZuChunkNode* GetTopNode() { return &m_top; }
    [[nodiscard]] const ZuChunkNode* GetTopNode() const { return &m_top; }
    /// The node at a path of child names from the top node ("" is the top node itself).
    [[nodiscard]] ZuChunkNode* GetNode(const com::zustring& path);
    [[nodiscard]] const ZuChunkNode* GetNode(const com::zustring& path) const;
    /// The item at "node path/item name"; "x" and "/x" are both the item x of the top node.
    [[nodiscard]] ZuChunkItem* GetItem(const com::zustring& path);
    [[nodiscard]] const ZuChunkItem* GetItem(const com::zustring& path) const;
    [[nodiscard]] ZuChunkItem* GetItem(const com::zustring& nodePath, const com::zustring& itemName);
    [[nodiscard]] const ZuChunkItem* GetItem(const com::zustring& nodePath, const com::zustring& itemName) const;
    /// Makes every missing node of the path and returns the last.
    ZuChunkNode* CreatePath(const com::zustring& path, bool notify);
    /// Delete silently; `rtl::kFail` when there is nothing to delete (or the path names the top node).
    rtl::Status DeleteNode(const com::zustring& path);
    rtl::Status DeleteItem(const com::zustring& nodePath, const com::zustring& itemName);

    /// Writes the tree: the text form when the file is in text mode, else the binary form; `full` adds the editing
    /// attributes and the layout. 0, or `rtl::kFail` after an error line when the file fails or the tree cannot be
    /// written (the file keeps what was written).
    rtl::Status SaveTo(ZuFile* file, bool full);
    /// Replaces the tree by the content of an open file, in the form of the file's mode. 0, or `rtl::kFail` after
    /// an error line, with the tree empty, when the file is damaged, cut short or cannot be read.
    rtl::Status LoadFrom(ZuFile* file);
    /// Opens the file through the manager; a file that begins with '$' is binary, any other is read as text.
    rtl::Status LoadFrom(ZuFileManager* manager, const ZuFileName& name);

    /// The single user: set only when there is none (else a warning and `rtl::kFail`).
    rtl::Status SetUser(ZuChunkUser* user);
    [[nodiscard]] ZuChunkUser* GetUser() const { return m_user; }
    /// Listeners per context, the address of a node or an item, in registration order.
    rtl::Status AddUser(ZuChunkUser* user, void* context);
    rtl::Status RemoveUser(ZuChunkUser* user, void* context);
    void RemoveAllUsers(const void* context);
    /// The context's listeners, or null when it has none.
    [[nodiscard]] const UsersList* GetUsersList(void* context) const;
    /// Ask or tell the listeners of an item and then of its node; the first false answer ends the asking.
    bool NotifyItemChanging(ZuChunkItem* item, const ZuVariant& newValue) const;
    void NotifyItemChanged(ZuChunkItem* item, const ZuVariant& oldValue) const;
    /// Ask or tell the listeners of `other` (when given; asking only) and of the node's parent.
    bool NotifyNodeChanging(ZuChunkNode* node, const com::zustring& name, ZuChunkNode* other, bool deleting) const;
    void NotifyNodeChanged(ZuChunkNode* node, const com::zustring& name, ZuChunkNode* other, bool deleting);

    /// The most nodes, and the most items, that the process-wide caches keep (200,000 by default).
    static void SetMaxCacheSize(unsigned size);
    /// Destroys every cached node and item.
    static void ClearCache();
    /// Nodes and items waiting in the caches.
    [[nodiscard]] static unsigned CachedNodes();
    [[nodiscard]] static unsigned CachedItems();

private:
    friend class ZuChunkNode;
    friend class ZuChunkItem;
    friend class ZuChunkUser;
    friend class rtl::chunk_detail::BinaryReader;
    friend class rtl::chunk_detail::BinaryWriter;
    friend class rtl::chunk_detail::TextReader;
    friend class rtl::chunk_detail::TextWriter;
    friend class rtl::chunk_detail::TreeBuilder;

    /// One warning line naming this chunk; it throws nothing.
    void ThrowException(const com::zustring& message) const;
    /// The warning for an item of another type than asked for.
    void ThrowBadType(const ZuChunkItem* item) const;

    /// A node from the cache (or new), not linked, with the name shared or written into the block it kept.
    ZuChunkNode* allocNode(const com::zustring& name, ZuChunkNode* parent);
    ZuChunkNode* allocNode(std::string_view name, ZuChunkNode* parent);
    ZuChunkNode* takeNode(ZuChunkNode* parent);
    ZuChunkItem* allocItem(const com::zustring& name, ZuChunkItemType type, ZuChunkNode* parent);
    /// An item from the cache (or new), its extras dropped, nothing else set.
    ZuChunkItem* takeItem();
    /// A new item linked last into the parent's list.
    ZuChunkItem* appendItem(const com::zustring& name, ZuChunkItemType type, ZuChunkNode* parent);
    /// Frees a node with its subtree, or an item; neither is unlinked first.
    void freeNode(ZuChunkNode* node);
    void freeItem(ZuChunkItem* item);
    /// Gives a node's whole item list back at once and empties it.
    void freeItems(ZuChunkNode* node);
    /// Gives one node, without its subtree, back to the cache.
    void recycleNode(ZuChunkNode* node);
    /// Unlink and free.
    rtl::Status delNode(ZuChunkNode* node);
    rtl::Status delItem(ZuChunkItem* item);
    void copyFrom(const ZuChunkNode* node);
    void InitTree();

    ZuChunkNode m_top;
    ZuChunkNode m_bedNode;
    ZuChunkItem* m_bedItem = nullptr;
    std::int32_t m_line = 0;
    bool m_fullMode = true;
    ZuChunkUser* m_user = nullptr;
    std::map<const void*, UsersList> m_users;
};

// Linking an item is what building a tree does most: inline, where both classes are complete.
inline void ZuChunkItem::regMeNow(ZuChunkNode* parent) {
    m_parent = parent;
    ZuChunkItem* const end = parent->m_chunk->m_bedItem;
    m_next = end;
    m_prev = parent->m_lastItem;
    if (parent->m_lastItem == end)
        parent->m_firstItem = this;
    else
        parent->m_lastItem->m_next = this;
    parent->m_lastItem = this;
    ++parent->m_itemCount;
}
