#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/script/lua/base_type.h>
#include <zurtl/script/lua/lua_function.h>

#include <vector>

class LuaError;

namespace io {
class MemArchive;
} // namespace io

/// Native code's handles on tables of the senior script machine. A link puts its table on the stack on demand, calls
/// the functions stored in it (handlers) with the table as self, tests and walks fields along dotted paths, stores
/// the table's contents in a memory archive, and carries the units (`lua::ScriptMethodCaller`) attached to it.
///
///     lua::DynamicTableLink settings("game.settings");
///     if (settings.PrepareHandlerCall("OnChanged")) {      // [function, table]
///         lua::lua_values<int>::put(state, level);
///         try {
///             settings.MakeHandlerCall(2, 0);
///         } catch (const LuaError& error) { settings.HandleCallError("OnChanged", error); }
///     }
///
/// Where the table lives: a dynamic link follows a path from the globals; a persistent link makes the table at its
/// path an object of a class; an object link keeps a copy of a template table for one native object; an owned link
/// keeps an anonymous table of its own; a parameter link names a table passed to a native function. All work on the
/// senior machine (made when needed). One thread, the host's.
namespace lua {

class ScriptMethodCaller;

/// Receives the fields of a table, with the kind of each value.
class ZURTL_API TableEnumerator {
public:
    TableEnumerator() = default;
    TableEnumerator(const TableEnumerator&) = default;
    TableEnumerator& operator=(const TableEnumerator&) = default;
    virtual void OnField(const com::zustring& key, BaseType kind) = 0;

protected:
    ~TableEnumerator() = default;
};

class ZURTL_API TableLinkBase {
public:
    /// Nested tables are followed this deep by copying, merging and storing; a deeper or cyclic table is an error.
    static constexpr int kMaxTableDepth = 64;

    TableLinkBase() = default;
    TableLinkBase(const TableLinkBase&) = delete;
    TableLinkBase& operator=(const TableLinkBase&) = delete;
    /// Frees the attached units.
    virtual ~TableLinkBase();

    /// Makes the link's table anew after the senior machine reloaded its scripts.
    virtual void Reconnect();
    /// Pushes [handler, table] and returns true when the table has a handler of that name; else pushes nothing.
    virtual bool PrepareHandlerCall(const com::zustring& name);
    /// Reports a failed handler call on the error output.
    virtual void HandleCallError(const com::zustring& name, const LuaError& error);
    /// Pushes the link's table and returns true, or pushes nothing and returns false.
    [[nodiscard]] virtual bool MyTableToStack() const = 0;

    /// Whether the table at `path` (dotted, from the link's table) exists and, for a name, has that field.
    [[nodiscard]] bool Has(const com::zustring& path, const com::zustring& name) const;
    /// Passes every field of the table at `path` whose key is a string or number and whose value is a table,
    /// boolean, number or string.
    void EnumerateTable(const com::zustring& path, TableEnumerator* enumerator) const;
    /// Writes the table into an archive that writes, else reads it back from the archive. Without a table nothing is
    /// moved. Reading stores each field as an assignment does (`lua_settable`: a `__newindex` of the table or of a
    /// nested one is called for a field it lacks); a metamethod that fails is reported and its field skipped. The
    /// archive's errors pass through; a cyclic or too deep table raises `ScriptCallError`.
    void Serialize(io::MemArchive& archive);

    /// Calls the handler that `PrepareHandlerCall` pushed, with the arguments pushed since; throws `ScriptCallError`.
    void MakeHandlerCall(int argumentCount, int resultCount);
    /// Adds a unit; false when it is attached already.
    bool AttachUnit(ScriptMethodCaller* unit);
    bool UnAttachUnit(ScriptMethodCaller* unit);
    [[nodiscard]] const std::vector<ScriptMethodCaller*>& GetUnits() const { return m_units; }

    /// The state that holds the table: the senior machine's, made when needed.
    [[nodiscard]] virtual lua_State* GetLinkState() const;

private:
    std::vector<ScriptMethodCaller*> m_units;
};

/// The table at a dotted path from the globals; an empty path names the globals table.
class ZURTL_API DynamicTableLink : public TableLinkBase {
public:
    explicit DynamicTableLink(const com::zustring& path = com::zustring()) : m_path(path) {}
    ~DynamicTableLink() override;

    bool PrepareHandlerCall(const com::zustring& name) override;
    void HandleCallError(const com::zustring& name, const LuaError& error) override;
    [[nodiscard]] bool MyTableToStack() const override;

    [[nodiscard]] const com::zustring& GetPath() const { return m_path; }

private:
    com::zustring m_path;
};

/// The table at a dotted global path, made an object of a class for one native object. The owner sets the class and
/// the object, then `SetTable`.
class ZURTL_API PersistentTableLink : public TableLinkBase {
public:
    PersistentTableLink(const com::zustring& className, void* object) : m_className(className), m_object(object) {}
    ~PersistentTableLink() override;

    bool PrepareHandlerCall(const com::zustring& name) override;
    void HandleCallError(const com::zustring& name, const LuaError& error) override;
    [[nodiscard]] bool MyTableToStack() const override;

    /// Makes (or takes) the table at the path and connects it to the object.
    void SetTable(const com::zustring& path);
    void Disconnect();

private:
    com::zustring m_path;
    com::zustring m_className;
    void* m_object;
    bool m_connected = false;
};

/// A copy of a template table, kept by the registry for one native object. The owner sets the object, then
/// `CreateLinkedTable`.
class ZURTL_API ObjectTableLink : public TableLinkBase {
public:
    explicit ObjectTableLink(const com::zustring& className) : m_className(className) {}
    ~ObjectTableLink() override;

    void Reconnect() override;
    bool PrepareHandlerCall(const com::zustring& name) override;
    void HandleCallError(const com::zustring& name, const LuaError& error) override;
    [[nodiscard]] bool MyTableToStack() const override;

    /// Copies the template at the dotted global path into the object's table; false (reported) when it is missing,
    /// cyclic or too deep.
    bool CreateLinkedTable(const com::zustring& templatePath);
    void Disconnect();
    void SetObject(void* object) { m_object = object; }
    [[nodiscard]] void* GetObject() const { return m_object; }

private:
    com::zustring m_templatePath;
    com::zustring m_className;
    void* m_object = nullptr;
    bool m_connected = false;
};

/// An anonymous table that the link owns, from `CreateTable` until the link goes.
class ZURTL_API OwnedTableLink : public TableLinkBase {
public:
    OwnedTableLink() = default;
    ~OwnedTableLink() override;

    bool PrepareHandlerCall(const com::zustring& name) override;
    void HandleCallError(const com::zustring& name, const LuaError& error) override;
    [[nodiscard]] bool MyTableToStack() const override;
    /// A new, empty table, replacing the one before.
    virtual void CreateTable();
};

/// The table that a script passed to a native function, while that function runs.
class ZURTL_API ParameterTableLink : public TableLinkBase {
public:
    ParameterTableLink(lua_State* state, int index) : m_index(index), m_state(state) {}
    ParameterTableLink(const ParameterTableLink& other)
        : TableLinkBase(), m_index(other.m_index), m_state(other.m_state) {}
    ~ParameterTableLink() override;

    bool PrepareHandlerCall(const com::zustring& name) override;
    [[nodiscard]] bool MyTableToStack() const override;
    /// The state of the native call.
    [[nodiscard]] lua_State* GetLinkState() const override { return m_state; }

private:
    int m_index;
    lua_State* m_state;
};

/// A native object whose script handlers live in its own table (made with `lua::MakeWeakRef`), or, once attached
/// to a chassis link, in the chassis's table under the handler's name followed by the unit's suffix.
class ZURTL_API ScriptMethodCaller {
public:
    ScriptMethodCaller() = default;
    ScriptMethodCaller(const ScriptMethodCaller&) = delete;
    ScriptMethodCaller& operator=(const ScriptMethodCaller&) = delete;
    /// Leaves its chassis.
    ~ScriptMethodCaller();

    void SetLuaState(lua_State* state) { m_state = state; }
    [[nodiscard]] lua_State* GetLuaState() const { return m_state; }
    /// Pushes [handler, table] and returns true when the handler exists.
    bool PrepareCall(const com::zustring& name);
    /// Calls what `PrepareCall` pushed; throws `ScriptCallError`.
    void MakeCall(int argumentCount);
    static void HandleCallError(const com::zustring& name, const LuaError& error);
    void AttachToChassis(TableLinkBase* link, const com::zustring& suffix);
    void UnAttachFromChassis();
    [[nodiscard]] TableLinkBase* GetChassis() const { return m_chassis; }

private:
    lua_State* m_state = nullptr;
    TableLinkBase* m_chassis = nullptr;
    com::zustring m_suffix;
};

// Dotted paths: a path is split at every '.', an empty part names the field "".
/// With a table at the top, walks the path; success leaves the found table in its place, failure leaves nothing.
ZURTL_API bool FindSubtable(lua_State* state, const com::zustring& path);
/// The same walk, making missing parts; a part that holds something else is reported and leaves nothing.
ZURTL_API bool PrepareSubtablePath(lua_State* state, const com::zustring& path);
/// The table at the dotted path from the globals pushed, or nothing and false.
ZURTL_API bool FindTablePath(lua_State* state, const com::zustring& path);
/// The same, making missing parts from the globals on.
ZURTL_API bool PrepareTableLinkPath(lua_State* state, const com::zustring& path);
/// With [table, key, value] at the top: table[key] = value; all three popped.
ZURTL_API void TableSet(lua_State* state);
/// With [table, key] at the top: the key is replaced by table[key].
ZURTL_API void TableGet(lua_State* state);
/// Whether the value at the index is not nil (an index past the top counts as present).
ZURTL_API bool ValuePresent(lua_State* state, int index);

/// The senior machine's state, made when needed: where every link's table lives.
ZURTL_API lua_State* GetSeniorState();

} // namespace lua
