#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

/// The description of a reflected class: a `meta::Table` names the class, gives its size and parent, and lists its
/// members and services as entries, each a kind, an order number and an item that describes one member. Tables are
/// mostly static objects that register with `meta::ClassServer` while the library and its hosts load.
///
///     static meta::Entry s_lampEntries[] = {
///         {meta::kScriptMethod, 0, meta::MakeItem<meta::ScriptMethod>("SwitchOn", &Lamp_SwitchOn)},
///         {}};
///     static meta::Table s_lampTable("Lamp", sizeof(Lamp), s_lampEntries, nullptr);
///
/// Lookups by kind (`GetRange`) work once `meta::ClassServer::Initialize` has sorted the entries. Not thread-safe.
namespace meta {

class RawStream;

/// Entry kinds; the library reads the named ones, hosts may use 1, 2 and 5 to 8.
enum EntryKind : std::uint32_t {
    kEndOfEntries = 0,
    kNamedValue = 3,      ///< `meta::Value` items of the class's own table
    kDataField = 4,       ///< `meta::DataField` items
    kScriptMethod = 9,    ///< `meta::ScriptMethod` items
    kScriptProperty = 10, ///< `meta::ScriptProperty` items
    kInternalLink = 11,   ///< a pointer to one object of the same pack
    kInternalArray = 12,  ///< a pointer to an array of objects of the same pack
    kCustomData = 13,
    kPackHooks = 14,
    kEmbeddedObject = 15,
    kEmbeddedVector = 16,
    kPackReference = 17,
};
inline constexpr unsigned kEntryKinds = 18;

/// The description of one member or service. Items of static tables come from `meta::Entry::Allocate` and are
/// destroyed in place by their table.
class ZURTL_API Item {
public:
    Item() = default;
    Item(const Item&) = default;
    Item& operator=(const Item&) = default;

    /// Appends the index and the second word, 4 bytes each, little-endian.
    virtual void GetRawData(RawStream& stream) const;
    virtual ~Item();

    /// The position in the entry array, written by `Table::Initialize`; -1 before.
    std::int32_t m_index = -1;
    /// A word whose meaning belongs to the item's kind.
    std::uint32_t m_data = 0;
};

/// One element of an entry array. An array ends with an entry whose item is null (all zero: `{}`).
struct ZURTL_API Entry {
    std::uint32_t kind = kEndOfEntries;
    /// Sorts the entries of one kind; in lookups by kind and order, 0 on either side matches any order.
    std::uint32_t order = 0;
    Item* item = nullptr;

    /// Storage for items and run-time entry arrays, carved from zero-filled blocks that live until the library
    /// unloads. Null for a request of `kBlockSize` bytes or more.
    static void* Allocate(unsigned size);
    static constexpr unsigned kBlockSize = 16384;
};

/// Places a new item in the item storage; null when the storage refuses.
template <typename ItemType, typename... Arguments>
ItemType* MakeItem(Arguments&&... arguments) {
    void* memory = Entry::Allocate(sizeof(ItemType));
    return memory ? new (memory) ItemType(std::forward<Arguments>(arguments)...) : nullptr;
}

/// A class table.
class ZURTL_API Table {
public:
    /// What one storage block held of the original 12-byte entries, less the terminator.
    static constexpr unsigned kMaxRuntimeEntries = 1364;

    /// The static form: registers with the class server and takes `entries` (ending with an empty entry) as they
    /// are. A parent equal to the table itself is stored as none.
    Table(const com::zustring& name, unsigned size, Entry* entries, const Table* parent);
    /// The run-time form: room for `count` entries and the terminator, zero-filled, for the caller to fill; no
    /// entry array for more than `kMaxRuntimeEntries`. Such a table belongs to the class server.
    Table(const com::zustring& name, unsigned size, const Table* parent, unsigned count);
    /// Destroys the items of an initialised table in place and leaves the class server.
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    /// Numbers the items not numbered before, sorts the entries by kind and order, marks the run of each kind and
    /// joins the parent's list of children (at its front).
    void Initialize();
    /// Appends the name and size of the table and of each ancestor, then every item's raw data.
    void GetTableRawData(RawStream& stream) const;
    /// Every descendant, depth first; run-time tables are left out, their descendants are not.
    void GetAllChildren(std::vector<const Table*>& list) const;
    /// Every ancestor, each listed once more than a plain walk would: the pack checksum counts on this exact list.
    void GetAllParents(std::vector<const Table*>& list) const;
    /// True when the table is `other` or descends from it.
    [[nodiscard]] bool IsDerivedFrom(const Table* other) const;

    [[nodiscard]] const com::zustring& GetName() const { return m_name; }
    [[nodiscard]] int GetIndex() const { return m_index; }
    [[nodiscard]] unsigned GetSize() const { return m_size; }
    [[nodiscard]] const Table* GetParent() const { return m_parent; }
    [[nodiscard]] const Table* GetFirstChild() const { return m_firstChild; }
    [[nodiscard]] const Table* GetNextSibling() const { return m_nextSibling; }
    [[nodiscard]] bool IsDynamic() const { return m_dynamic; }
    [[nodiscard]] Entry* GetEntries() const { return m_entriesBegin; }
    /// The terminating entry once initialised, null before.
    [[nodiscard]] Entry* GetEntriesEnd() const { return m_entriesEnd; }

    /// The sorted run of one kind after `Initialize`: [first, last), both null when there is none.
    struct Range {
        Entry* first = nullptr;
        Entry* last = nullptr;
        [[nodiscard]] Entry* begin() const { return first; }
        [[nodiscard]] Entry* end() const { return last; }
    };
    [[nodiscard]] Range GetRange(std::uint32_t kind) const { return kind < kEntryKinds ? m_ranges[kind] : Range{}; }
    /// The first item of that kind whose order matches (0 matches any), or null.
    [[nodiscard]] Item* FindItem(std::uint32_t kind, std::uint32_t order) const;

private:
    friend class ClassServer;

    com::zustring m_name;
    int m_index = -1;
    unsigned m_size = 0;
    const Table* m_parent = nullptr;
    Table* m_firstChild = nullptr;
    Table* m_nextSibling = nullptr;
    Entry* m_entriesBegin = nullptr;
    Entry* m_entriesEnd = nullptr;
    Range m_ranges[kEntryKinds];
    bool m_dynamic = false;
    std::unique_ptr<Entry[]> m_ownEntries;
    // The table's own place in the server; differs from `m_index` for a table registered under a taken name.
    int m_slot = -1;
};

} // namespace meta
