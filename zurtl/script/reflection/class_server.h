#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace meta {

class RawStream;
class Table;

/// The one registry of class tables: finds them by name, links them into a class tree when initialised, resolves
/// pointers to tables that were asked for by name before the table existed, and writes class layouts out for the
/// pack checksum.
///
///     static const meta::Table* s_nodeTable = nullptr;
///     meta::AddTablePointerInit(&s_nodeTable, "struct pk::Node");   // resolved once "Node" registers
///     meta::ClassServer::GetInstance()->Initialize();                // after all modules' tables exist
///
/// Made on first use and kept until after every table registered later has gone. Not thread-safe.
class ZURTL_API ClassServer {
public:
    static ClassServer* GetInstance();

    ClassServer(const ClassServer&) = delete;
    ClassServer& operator=(const ClassServer&) = delete;

    /// The table registered under exactly that name, or null.
    [[nodiscard]] const Table* Find(const com::zustring& name) const { return Find(std::string_view(name)); }
    [[nodiscard]] const Table* Find(std::string_view name) const;
    [[nodiscard]] const Table* Find(const char* name) const { return Find(std::string_view(name)); }
    /// Numbers and sorts every table's entries, links the class tree and resolves the pending pointers (those whose
    /// name never registered become null). Ends the loading phase.
    void Initialize();
    /// Destroys the tables made at run time.
    void Uninitialize();
    /// Sets `*pointer` to the table of that name now, or once `Initialize` runs. The name may be a type's written
    /// name: "class mt::Vector3" asks for "Vector3". A later request for the same pointer replaces the name.
    void AddTablePointerInit(const Table** pointer, const com::zustring& name);
    /// The layout bytes of the tables (with their descendants, their ancestors), sorted by name.
    static void GetTablesRawData(RawStream& out, const std::vector<const Table*>& tables, bool withChildren,
                                 bool withParents);
    /// True while modules are loading, when a duplicate class name is shown in a message box.
    [[nodiscard]] bool IsLoading() const { return m_loading; }
    /// Changes whenever a table registers or leaves, so that a lookup kept by a caller can tell it is still valid.
    [[nodiscard]] std::uint64_t GetGeneration() const { return m_generation; }
    void SetLoading(bool loading) { m_loading = loading; }

private:
    friend class Table;

    ClassServer();
    ~ClassServer() = default;

    /// Gives the table its slot and returns its index: the first table's index when the name is taken.
    int Register(Table* table);
    void Unregister(const Table* table);
    /// Takes a leaving table out of its parent's children and leaves its children without a parent.
    void LeaveClassTree(const Table* table);

    std::vector<Table*> m_tables;
    std::vector<std::pair<com::zustring, Table*>> m_names;
    std::vector<std::pair<const Table**, com::zustring>> m_pending;
    bool m_loading = true;
    std::uint64_t m_generation = 0;
};

/// `meta::ClassServer::GetInstance()->AddTablePointerInit(pointer, name)`.
ZURTL_API void AddTablePointerInit(const Table** pointer, const com::zustring& name);

} // namespace meta
