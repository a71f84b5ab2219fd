/*
 * Keeps the registered tables in two lists: one by slot, where a leaving table leaves a null
 * behind, and one sorted by name for binary search. Tables enter from their constructors and leave
 * from their destructors. Initialize then builds the class tree from the parent pointers and fills
 * the pointers that were requested before their table existed. Those requests wait in a third
 * list, sorted by pointer address.
 */
#include <zurtl/script/reflection/class_server.h>

#include <zurtl/core/system/messages.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/script/reflection/class_table.h>
#include <zurtl/script/reflection/raw_stream.h>

#include <algorithm>

namespace meta {
namespace {

constexpr std::size_t kReservedTables = 200;
constexpr const char* kDuplicateCaption = "Metadata server error";

// The bare class name of a written type name: "struct pk::Node" gives "Node".
com::zustring BareClassName(const com::zustring& name) {
    std::string_view text(name);
    // The blank is cut before the colon: "class mt::Vector3" becomes "mt::Vector3", then
    // "Vector3". A name with neither stays whole.
    if (const auto blank = text.rfind(' '); blank != std::string_view::npos) text.remove_prefix(blank + 1);
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) text.remove_prefix(colon + 1);
    return com::zustring(text.data(), text.data() + text.size());
}

// Gives the first entry not less than the name, which is also where a missing name belongs.
// Callers must still compare the name before using the entry.
template <typename Names>
auto FindName(Names& names, std::string_view name) {
    using Pair = typename Names::value_type;
    return std::lower_bound(names.begin(), names.end(), name, [](const Pair& entry, std::string_view key) {
        return std::string_view(entry.first) < key;
    });
}

} // namespace

ClassServer* ClassServer::GetInstance() {
    // Built inside the first call, so a static table in any unit can register whatever order the
    // units are constructed in.
    static ClassServer server;
    return &server;
}

ClassServer::ClassServer() {
    m_tables.reserve(kReservedTables);
    m_names.reserve(kReservedTables);
}

const Table* ClassServer::Find(std::string_view name) const {
    const auto found = FindName(m_names, name);
    return found != m_names.end() && std::string_view(found->first) == name ? found->second : nullptr;
}

// Reads the table's name, so the constructor must have set it before. If "Lamp" sits in slot 5 and
// a second "Lamp" arrives in slot 9, the second keeps slot 9 but gets index 5, and the name still
// leads to the first.
int ClassServer::Register(Table* table) {
    ++m_generation;
    table->m_slot = static_cast<int>(m_tables.size());
    m_tables.push_back(table);
    const auto found = FindName(m_names, table->m_name);
    if (found != m_names.end() && std::string_view(found->first) == std::string_view(table->m_name)) {
        if (m_loading) {
            const com::zustring text = "Class '" + table->m_name + "' already exists";
            Sys_MessageBox(kDuplicateCaption, text.c_str(), kMessageBoxStop);
        } else {
            *rtl::g_pError << "Metadata server: class '" << table->m_name << "' already registered\n";
        }
        return found->second->m_index;
    }
    m_names.insert(found, {table->m_name, table});
    return table->m_slot;
}

void ClassServer::Unregister(const Table* table) {
    // By the table's own slot and only its own name: a table that came second under a taken name holds the first
    // one's index, and leaving must not take the first one with it.
    const int slot = table->m_slot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_tables.size() || m_tables[slot] != table) return;
    ++m_generation;
    // The slot is emptied, not erased, because the other tables remember their own positions;
    // walks over the list must skip nulls.
    m_tables[slot] = nullptr;
    const auto found = FindName(m_names, table->m_name);
    if (found != m_names.end() && found->second == table) m_names.erase(found);
    LeaveClassTree(table);
}

void ClassServer::LeaveClassTree(const Table* table) {
    // A module's tables go when it unloads; the tables that stay, its classes' parents above all, must not point at
    // them. A child that stays loses its parent.
    if (auto* parent = const_cast<Table*>(table->m_parent)) {
        // Walking the links themselves lets one assignment remove the table whether it is the
        // first child or a later one.
        for (Table** link = &parent->m_firstChild; *link; link = &(*link)->m_nextSibling) {
            if (*link == table) {
                *link = table->m_nextSibling;
                break;
            }
        }
    }
    // Searches all tables by parent pointer, not the child links, since those exist only after
    // Initialize.
    for (Table* other : m_tables) {
        if (other && other->m_parent == table) {
            other->m_parent = nullptr;
            other->m_nextSibling = nullptr;
        }
    }
}

void ClassServer::Initialize() {
    m_loading = false;
    // All links are cleared before any table initialises, because each one puts itself at the
    // front of its parent's list. Clearing in the same loop would wipe children already linked to
    // a parent in a later slot, and links left from an earlier run would be added to again.
    for (Table* table : m_tables) {
        if (!table) continue;
        table->m_firstChild = nullptr;
        table->m_nextSibling = nullptr;
    }
    for (Table* table : m_tables) {
        if (table) table->Initialize();
    }
    for (const auto& [pointer, name] : m_pending) *pointer = Find(name);
    m_pending.clear();
}

void ClassServer::Uninitialize() {
    // Each destroyed table empties its own slot, so the walk takes the dynamic ones out first.
    std::vector<Table*> dynamic;
    for (Table* table : m_tables) {
        if (table && table->m_dynamic) dynamic.push_back(table);
    }
    for (Table* table : dynamic) delete table;
}

void ClassServer::AddTablePointerInit(const Table** pointer, const com::zustring& name) {
    const com::zustring bare = BareClassName(name);
    if (const Table* table = Find(bare)) {
        *pointer = table;
        return;
    }
    // Sorted by address, so each pointer waits at most once.
    const auto found = std::lower_bound(m_pending.begin(), m_pending.end(), pointer,
                                        [](const auto& entry, const Table** key) { return entry.first < key; });
    if (found != m_pending.end() && found->first == pointer) {
        found->second = bare;
    } else {
        m_pending.insert(found, {pointer, bare});
    }
}

void ClassServer::GetTablesRawData(RawStream& out, const std::vector<const Table*>& tables, bool withChildren,
                                   bool withParents) {
    // Repeats are kept, as the checksum depends on them: "Node" with a static parent "Base" and
    // withParents gives Node, Base, Base, written as Base, Base, Node. The loops walk the given
    // tables, not the growing list, so parents of added children are not gathered.
    std::vector<const Table*> list = tables;
    if (withChildren) {
        for (const Table* table : tables) table->GetAllChildren(list);
    }
    if (withParents) {
        for (const Table* table : tables) table->GetAllParents(list);
    }
    // Sorting by name makes the bytes independent of load order, and the stable sort keeps equal
    // names in the order they were gathered.
    std::stable_sort(list.begin(), list.end(), [](const Table* a, const Table* b) {
        return std::string_view(a->GetName()) < std::string_view(b->GetName());
    });
    for (const Table* table : list) table->GetTableRawData(out);
}

void AddTablePointerInit(const Table** pointer, const com::zustring& name) {
    ClassServer::GetInstance()->AddTablePointerInit(pointer, name);
}

} // namespace meta
