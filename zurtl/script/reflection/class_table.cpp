#include <zurtl/script/reflection/class_table.h>

#include <zurtl/script/reflection/class_server.h>
#include <zurtl/script/reflection/raw_stream.h>

#include <algorithm>
#include <cstring>

namespace meta {

void Item::GetRawData(RawStream& stream) const {
    stream.AddWord(static_cast<std::uint32_t>(m_index));
    stream.AddWord(m_data);
}

Item::~Item() = default;

Table::Table(const com::zustring& name, unsigned size, Entry* entries, const Table* parent)
    : m_name(name), m_size(size), m_parent(parent == this ? nullptr : parent) {
    m_index = ClassServer::GetInstance()->Register(this);
    m_entriesBegin = entries;
}

Table::Table(const com::zustring& name, unsigned size, const Table* parent, unsigned count)
    : m_name(name), m_size(size), m_parent(parent == this ? nullptr : parent), m_dynamic(true) {
    m_index = ClassServer::GetInstance()->Register(this);
    if (count <= kMaxRuntimeEntries) {
        m_ownEntries = std::make_unique<Entry[]>(count + 1);
        m_entriesBegin = m_ownEntries.get();
    }
}

Table::~Table() {
    if (m_entriesEnd) {
        for (Entry* entry = m_entriesBegin; entry != m_entriesEnd; ++entry) {
            if (entry->item) entry->item->~Item();
        }
    }
    ClassServer::GetInstance()->Unregister(this);
}

void Table::Initialize() {
    if (!m_entriesBegin) return;
    Entry* end = m_entriesBegin;
    // Items keep the number of their first initialisation: numbering again by the sorted positions would change the
    // layout checksum, and a pack built before a module loaded would no longer load.
    for (std::int32_t position = 0; end->item; ++end, ++position) {
        if (end->item->m_index < 0) end->item->m_index = position;
    }
    m_entriesEnd = end;
    std::stable_sort(m_entriesBegin, m_entriesEnd, [](const Entry& a, const Entry& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.order < b.order;
    });
    std::fill(std::begin(m_ranges), std::end(m_ranges), Range{});
    // An entry of kind 0 ends the ranges: inside the array it sorts first and leaves every range empty.
    for (Entry* run = m_entriesBegin; run != m_entriesEnd && run->kind != kEndOfEntries;) {
        Entry* runEnd = run;
        while (runEnd != m_entriesEnd && runEnd->kind == run->kind) ++runEnd;
        if (run->kind < kEntryKinds) m_ranges[run->kind] = Range{run, runEnd};
        run = runEnd;
    }
    if (m_parent) {
        // The class server hands out its tables as const; the tree links are the server's own bookkeeping.
        auto* parent = const_cast<Table*>(m_parent);
        m_nextSibling = parent->m_firstChild;
        parent->m_firstChild = this;
    }
}

void Table::GetTableRawData(RawStream& stream) const {
    for (const Table* table = this; table; table = table->m_parent) {
        stream.Add(table->m_name);
        stream.AddWord(table->m_size);
    }
    for (const Entry* entry = m_entriesBegin; entry && entry != m_entriesEnd; ++entry) {
        if (entry->item) entry->item->GetRawData(stream);
    }
}

void Table::GetAllChildren(std::vector<const Table*>& list) const {
    for (const Table* child = m_firstChild; child; child = child->m_nextSibling) {
        if (!child->m_dynamic) list.push_back(child);
        child->GetAllChildren(list);
    }
}

void Table::GetAllParents(std::vector<const Table*>& list) const {
    // Each ancestor is listed twice here and again by the recursion: saved packs carry the checksum of this list.
    for (const Table* parent = m_parent; parent; parent = parent->m_parent) {
        if (!parent->m_dynamic) list.push_back(parent);
        list.push_back(parent);
        parent->GetAllParents(list);
    }
}

bool Table::IsDerivedFrom(const Table* other) const {
    if (!other) return false;
    for (const Table* table = this; table; table = table->m_parent) {
        if (table == other) return true;
    }
    return false;
}

Item* Table::FindItem(std::uint32_t kind, std::uint32_t order) const {
    for (const Entry& entry : GetRange(kind)) {
        if (order == 0 || entry.order == 0 || entry.order == order) return entry.item;
    }
    return nullptr;
}

} // namespace meta
