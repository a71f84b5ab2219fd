#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/script/lua/lua_function.h>

#include <map>
#include <string_view>

namespace meta {
class Table;
} // namespace meta

/// Native functions and classes offered to scripts. Each offer is a load-time entry filed under a library name; a
/// script's `include("<library>")` installs every entry of that library into its machine: a function becomes a
/// global, a class a global class table with a constructor ("new", or calling the table), its script methods and
/// its property accessors ("Get" and "Set" and the property's name), taken from the class's table.
///
///     int Lua_Beep(lua_State* state);
///     static lua::ExportFuncEntry s_beep(&Lua_Beep, "Beep", "sound", "Beep(frequency)");
///     static lua::ExportClassEntry s_lamp("Lamp", "lights", &Lamp_New, &Lamp_Collect);
///
/// A native object in a script is a table whose metatable is its class's; the table holds the object's address in a
/// userdata under `lua::ObjectLinkKey`, and native code gets it back with a class check (`ObjectPtrFromMeta`).
/// Entries are made and destroyed while modules load and unload; the rest runs on the thread that runs the scripts.
namespace lua {

class ScriptMachine;

/// An entry of the export registry.
class ZURTL_API ExportEntryAbstr {
public:
    ExportEntryAbstr() = default;
    ExportEntryAbstr(const ExportEntryAbstr&) = delete;
    ExportEntryAbstr& operator=(const ExportEntryAbstr&) = delete;
    virtual ~ExportEntryAbstr();
    [[nodiscard]] virtual com::zustring GetHelp() const = 0;
    [[nodiscard]] virtual com::zustring GetName() const = 0;
    /// Installs the entry into the machine.
    virtual void Register(ScriptMachine* machine) const = 0;
};

/// A native function, installed as the global of its name.
class ZURTL_API ExportFuncEntry : public ExportEntryAbstr {
public:
    ExportFuncEntry(lua_CFunction function, const com::zustring& name, const com::zustring& library,
                    const com::zustring& help);
    ~ExportFuncEntry() override;

    [[nodiscard]] com::zustring GetHelp() const override { return m_help; }
    [[nodiscard]] com::zustring GetName() const override { return m_name; }
    void Register(ScriptMachine* machine) const override;

private:
    lua_CFunction m_function;
    com::zustring m_name;
    com::zustring m_library;
    com::zustring m_help;
};

/// A class whose reflection table has the class's name; the constructor makes a native object and pushes its table
/// (`ObjectToLua`), the collector receives the userdata of a collected object (`GetVictimFromStack`).
class ZURTL_API ExportClassEntry : public ExportEntryAbstr {
public:
    ExportClassEntry(const com::zustring& name, const com::zustring& library, lua_CFunction constructor,
                     lua_CFunction collector);
    ~ExportClassEntry() override;

    /// Both "class " and the class name.
    [[nodiscard]] com::zustring GetHelp() const override { return "class " + m_name; }
    [[nodiscard]] com::zustring GetName() const override { return "class " + m_name; }
    void Register(ScriptMachine* machine) const override;

private:
    com::zustring m_name;
    com::zustring m_library;
    lua_CFunction m_constructor;
    lua_CFunction m_collector;
};

/// Byte-wise, case-sensitive order of library and entry names.
struct ExportNameLess {
    bool operator()(const com::zustring& a, const com::zustring& b) const {
        return std::string_view(a) < std::string_view(b);
    }
};
using ExportLibrary = std::map<com::zustring, const ExportEntryAbstr*, ExportNameLess>;
using ExportRegistry = std::map<com::zustring, ExportLibrary, ExportNameLess>;

/// The registry of every library, made when first needed.
ZURTL_API const ExportRegistry& GetExportRegistry();

/// Pushes a new table for the object, with the class's metatable in this state when it has one.
ZURTL_API void ObjectToLua(lua_State* state, void* object, const char* className);
/// The address of the object whose table is at the index, when its class is `table` or derives from it; null
/// (reported, with the call stack) otherwise. The stack is left as it was.
ZURTL_API void* ObjectPtrFromMeta(lua_State* state, const meta::Table* table, int index);
/// The same for the "self" at index 1 of a method call, which is removed on success so that the method's own
/// arguments start at 1.
ZURTL_API void* ObjectPtrFromMetaCall(lua_State* state, const meta::Table* table);
/// Pushes the script side of an object that native code owns, made when needed; one object keeps one table as long
/// as scripts keep it. Returns 1.
ZURTL_API int PutWeakObjectToStack(lua_State* state, void* object, const meta::Table* table);

/// Makes the global class table of `className` with its constructor, collector, methods and accessors.
ZURTL_API void BindClass(lua_State* state, const com::zustring& className, lua_CFunction constructor,
                         lua_CFunction collector);
/// With [T, M] at the top: gives T the object's userdata and M as metatable, and pops M. The script owns the object
/// from then on: the class's collector deletes it.
ZURTL_API void LinkObject(lua_State* state, void* object);
/// With a table at the top: makes it the object's table of that class, binding the class first when this state
/// does not know it (objects of such a class come only from native code). Native code keeps the object: no
/// collector deletes it.
ZURTL_API void MakeObjectOfClass(lua_State* state, const com::zustring& className, void* object);

} // namespace lua
