#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/zu_variant.h>
#include <zurtl/data/chunk/chunk_browse.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <list>

class Librarium;
class ZuChunk;
class ZuChunkItem;
class ZuChunkUser;

namespace rtl::chunk_detail {
class BinaryWriter;
class TextWriter;
class TreeBuilder;
class UnboundedCaches;
} // namespace rtl::chunk_detail

/// A named node of a chunk tree: an ordered list of items, then an ordered list of child nodes. Nodes are made and
/// destroyed only by their chunk; names compare without regard to case.
///
///     ZuChunkNode* player = chunk.GetTopNode()->Add("player", false);
///     player->Add("health", 100, false);
///     for (ZuChunkNode* child = player->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext()) ...
///
/// A lookup that finds nothing gives the chunk's placeholder node ("BedNode", `IsPlaceholder()`), and adding to it
/// gives the placeholder again, so chains of calls never meet a null pointer. Misuse prints a warning on
/// `rtl::g_pWarning` and returns an error status or a placeholder. One thread at a time, like the whole chunk.
class ZURTL_API ZuChunkNode {
public:
    ZuChunkNode(const ZuChunkNode&) = delete;
    ZuChunkNode& operator=(const ZuChunkNode&) = delete;

    [[nodiscard]] const com::zustring& GetName() const { return m_name; }
    [[nodiscard]] ZuChunk* GetChunk() const { return m_chunk; }
    /// The parent; the placeholder node for the top node.
    [[nodiscard]] ZuChunkNode* GetParent();
    [[nodiscard]] const ZuChunkNode* GetParent() const;
    /// The lists; an empty list holds the placeholder at both ends, which also ends a walk.
    [[nodiscard]] ZuChunkItem* GetFirstItem() { return m_firstItem; }
    [[nodiscard]] const ZuChunkItem* GetFirstItem() const { return m_firstItem; }
    [[nodiscard]] ZuChunkItem* GetLastItem() { return m_lastItem; }
    [[nodiscard]] const ZuChunkItem* GetLastItem() const { return m_lastItem; }
    [[nodiscard]] ZuChunkNode* GetFirstChild() { return m_firstChild; }
    [[nodiscard]] const ZuChunkNode* GetFirstChild() const { return m_firstChild; }
    [[nodiscard]] ZuChunkNode* GetLastChild() { return m_lastChild; }
    [[nodiscard]] const ZuChunkNode* GetLastChild() const { return m_lastChild; }
    [[nodiscard]] ZuChunkNode* GetNext() { return m_next; }
    [[nodiscard]] const ZuChunkNode* GetNext() const { return m_next; }
    [[nodiscard]] ZuChunkNode* GetPrev() { return m_prev; }
    [[nodiscard]] const ZuChunkNode* GetPrev() const { return m_prev; }
    /// True for the chunk's placeholder node, whose links point to itself.
    [[nodiscard]] bool IsPlaceholder() const { return m_next == this; }

    /// The children walks its list; the items are counted as they come and go.
    [[nodiscard]] int GetNodeCount() const;
    [[nodiscard]] int GetItemCount() const { return static_cast<int>(m_itemCount); }
    /// A node of that name among the siblings: the next ones first, then this one, then those before it.
    [[nodiscard]] ZuChunkNode* GetBrother(const com::zustring& name);
    [[nodiscard]] const ZuChunkNode* GetBrother(const com::zustring& name) const;
    /// The browse name when there is one, else the name.
    [[nodiscard]] com::zustring GetBrowsName() const;
    /// The path from the top node: empty for the top node, "a/b" for the child b of its child a.
    [[nodiscard]] com::zustring GetFullPath() const;

    /// Renames the node; with `notify`, the chunk's single user may refuse it (not for the top node).
    ZuChunkNode* SetName(const com::zustring& name, bool notify);

    /// The item of that name, made when missing, with the value stored (see `ZuChunkItem::Set`). The placeholder
    /// item, after a warning, when an item of another type has the name (the `ZuVariant` form changes its type).
    ZuChunkItem* Add(const com::zustring& name, unsigned char value, bool notify);
    ZuChunkItem* Add(const com::zustring& name, std::int32_t value, bool notify);
    ZuChunkItem* Add(const com::zustring& name, std::int64_t value, bool notify);
    ZuChunkItem* Add(const com::zustring& name, float value, bool notify);
    ZuChunkItem* Add(const com::zustring& name, const com::zustring& value, bool notify);
    ZuChunkItem* Add(const com::zustring& name, const ZuVariant& value, bool notify);
    /// The child of that name, made and linked last when missing; a new grandchild of the top node or deeper is
    /// announced to the single user when `notify` is set.
    ZuChunkNode* Add(const com::zustring& name, bool notify);
    /// The same with the name as a range of characters. (A template, so that `Add("count", 0, false)` stays the
    /// item form: a literal 0 deduces no character type.)
    template <typename Char>
    requires std::same_as<Char, char> ZuChunkNode* Add(const Char* begin, const Char* end, bool notify) {
        return AddChild(begin, end, true, notify);
    }
    /// Always makes a new child, even when one of that name exists.
    ZuChunkNode* DangerousAdd(const com::zustring& name, bool notify);

    /// Deletes the item of that name; `rtl::kFail` when there is none. The flag is not used.
    rtl::Status DeleteItem(const com::zustring& name, bool unused);
    /// Deletes the child of that name with its subtree; under a list node the single user may refuse it.
    rtl::Status DeleteNode(const com::zustring& name, bool notify);
    /// Deletes every item and child; `rtl::kBadItem` on the placeholder node.
    rtl::Status DeleteAllChild(bool notify);

    /// Brings this node up to date from `source`: values of matching items (only those in `items` when given;
    /// const items only when `force`), and under list nodes the children themselves, built through `library` when
    /// given. Every change is announced. 0, or the last mismatch met (`rtl::kTypeError`,
    /// `rtl::kStructureViolation`, `rtl::kFail` for a refused change).
    rtl::Status Merge(const ZuChunkNode* source, std::list<ZuChunkItem*>* items, const Librarium* library, bool force);
    /// Copies this node with its subtree under `parent` as the child `name`, merging into a child of that name
    /// that exists; with an empty name into `parent` itself. Silent. Returns the node copied into.
    ZuChunkNode* CloneMe(ZuChunkNode* parent, const com::zustring& name) const;
    /// The same, but always as new nodes, even when names repeat.
    ZuChunkNode* DangerousCloneMe(ZuChunkNode* parent, const com::zustring& name) const;

    /// Registers or removes a listener for changes of this node and what lies in it (see `ZuChunk::AddUser`).
    rtl::Status AddUser(ZuChunkUser* user);
    rtl::Status RemoveUser(ZuChunkUser* user);

    /// Lookups among the children and items, first match in list order; the placeholder when there is none.
    /// Meant for the library's own chunk code; hosts use `GetNode` and `GetItem` of the chunk.
    [[nodiscard]] ZuChunkNode* findNode(const char* name);
    [[nodiscard]] const ZuChunkNode* findNode(const char* name) const;
    [[nodiscard]] ZuChunkNode* findNode(const char* begin, const char* end);
    [[nodiscard]] const ZuChunkNode* findNode(const char* begin, const char* end) const;
    [[nodiscard]] ZuChunkItem* findItem(const char* name);
    [[nodiscard]] const ZuChunkItem* findItem(const char* name) const;

    // Browse attributes, free for editors to read and change.
    /// Free text naming the node's type for editors and for merging; empty by default.
    [[nodiscard]] const com::zustring& GetBrowsType() const { return m_extras ? m_extras->browsType : EMPTY_STRING; }
    void SetBrowsType(const com::zustring& browsType);
    /// The browse name and comment text; empty by default.
    [[nodiscard]] const ZuBrowsComment& GetComment() const;
    void SetComment(const ZuBrowsComment& comment);
    ZuChunkBrowsAccess m_access = ZuChunkBrowsAccess::kLikeParent;
    /// Time-marked children are saved by a full save and dropped, with their subtree, by loading.
    bool m_browsTime = false;
    /// The children form a list that editors and merging add to and remove from.
    bool m_browsList = false;

private:
    friend class ZuChunk;
    friend class ZuChunkItem;
    friend class rtl::chunk_detail::BinaryWriter;
    friend class rtl::chunk_detail::TextWriter;
    friend class rtl::chunk_detail::TreeBuilder;
    friend class rtl::chunk_detail::UnboundedCaches;

    ZuChunkNode();
    ~ZuChunkNode();
    /// From the pool that all chunks share.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;

    /// Links this node last into the parent's child list, or out of its parent's list.
    void regMeNow(ZuChunkNode* parent);
    void unregMeNow();
    /// Frees the subtree and the extras before the node is recycled; the name block stays for its next use.
    void PreDestroy();
    /// Frees every item and child, silently.
    void FreeContent();

    /// What most nodes never have, kept apart so that the nodes of a big tree stay small.
    struct Extras {
        com::zustring browsType;
        ZuBrowsComment comment;
    };
    Extras& MakeExtras();
    void DropExtras();

    template <typename T>
    ZuChunkItem* AddValue(const com::zustring& name, T value, ZuChunkItemType type, bool notify);
    ZuChunkNode* AddChild(const char* begin, const char* end, bool lookUp, bool notify);
    bool FreeItemsAnnounced();
    ZuChunkNode* CloneInto(ZuChunkNode* parent, const com::zustring& name, bool alwaysNew) const;
    ZuChunkNode* CloneOwnPart(ZuChunkNode* parent, const com::zustring& name, bool alwaysNew, bool& created) const;

    static rtl::Status mergeNode(ZuChunkNode* target, const ZuChunkNode* source, std::list<ZuChunkItem*>* items,
                                 bool listMode, const Librarium* library, bool force);
    static rtl::Status mergeOwnPart(ZuChunkNode* target, const ZuChunkNode* source, std::list<ZuChunkItem*>* items,
                                    bool listMode, const Librarium* library, bool force);
    static void announceListChild(ZuChunkNode* list, ZuChunkNode* created);
    static rtl::Status mergeItem(ZuChunkItem* target, const ZuChunkItem* source, std::list<ZuChunkItem*>* items,
                                 const Librarium* library, bool force);

    com::zustring m_name;
    ZuChunk* m_chunk = nullptr;
    ZuChunkNode* m_parent = nullptr;
    ZuChunkItem* m_firstItem = nullptr;
    ZuChunkItem* m_lastItem = nullptr;
    ZuChunkNode* m_prev = nullptr;
    ZuChunkNode* m_next = nullptr;
    ZuChunkNode* m_firstChild = nullptr;
    ZuChunkNode* m_lastChild = nullptr;
    Extras* m_extras = nullptr;
    /// The length of the item list, so that the list can be counted and given back whole.
    unsigned m_itemCount = 0;
};
