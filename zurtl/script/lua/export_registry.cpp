#include <zurtl/script/lua/export_registry.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/weak_objects.h>

namespace lua {
namespace {

namespace api = platform::lua;

// The registry lives from its first use to unload; entries that leave after that find none.
ExportRegistry* g_registry = nullptr;

class RegistryOwner {
public:
    RegistryOwner() { g_registry = new ExportRegistry; }
    ~RegistryOwner() {
        delete g_registry;
        g_registry = nullptr;
    }
    RegistryOwner(const RegistryOwner&) = delete;
    RegistryOwner& operator=(const RegistryOwner&) = delete;
};

ExportRegistry& Registry() {
    static RegistryOwner owner;
    return *g_registry;
}

// Takes the entry filed under library and name out (any entry when `entry` is null), and the library with its last
// entry, so that an unloaded module leaves no library behind.
void Unfile(const ExportEntryAbstr* entry, const com::zustring& name, const com::zustring& library) {
    if (!g_registry) return;
    const auto found = g_registry->find(library);
    if (found == g_registry->end()) return;
    ExportLibrary& entries = found->second;
    const auto filed = entries.find(name);
    if (filed == entries.end() || (entry && filed->second != entry)) return;
    entries.erase(filed);
    if (entries.empty()) g_registry->erase(found);
}

} // namespace

ExportEntryAbstr::~ExportEntryAbstr() = default;

ExportFuncEntry::ExportFuncEntry(lua_CFunction function, const com::zustring& name, const com::zustring& library,
                                 const com::zustring& help)
    : m_function(function), m_name(name), m_library(library), m_help(help) {
    ScriptMachine::RegisterExportEntry(this, m_name, m_library);
}

// A duplicate that was refused leaves the first entry filed.
ExportFuncEntry::~ExportFuncEntry() { Unfile(this, m_name, m_library); }

void ExportFuncEntry::Register(ScriptMachine* machine) const { machine->RegisterLuaFunc(m_name.c_str(), m_function); }

ExportClassEntry::ExportClassEntry(const com::zustring& name, const com::zustring& library, lua_CFunction constructor,
                                   lua_CFunction collector)
    : m_name(name), m_library(library), m_constructor(constructor), m_collector(collector) {
    ScriptMachine::RegisterExportEntry(this, m_name, m_library);
}

ExportClassEntry::~ExportClassEntry() { Unfile(this, m_name, m_library); }

void ExportClassEntry::Register(ScriptMachine* machine) const {
    lua_State* state = machine->GetLuaState();
    CreateObjectTable(state);
    BindClass(state, m_name, m_constructor, m_collector);
}

const ExportRegistry& GetExportRegistry() { return Registry(); }

void ScriptMachine::RegisterExportEntry(const ExportEntryAbstr* entry, const com::zustring& name,
                                        const com::zustring& library) {
    const ExportEntryAbstr*& slot = Registry()[library][name];
    if (!slot) {
        slot = entry;
        return;
    }
    *rtl::g_pError << "Tried to register function C++ function to LUA library <" << library << ">. The function named <"
                   << name << "> already exists there." << endl;
}

void ScriptMachine::UnRegisterExportEntry(const com::zustring& name, const com::zustring& library) {
    Unfile(nullptr, name, library);
}

void ScriptMachine::IncludeLibrary(const com::zustring& library) {
    const ExportRegistry& registry = Registry();
    const auto found = registry.find(library);
    if (found == registry.end()) {
        *rtl::g_pError << "LUA: Failed to include library <^2" << library << "^1> - library not found" << endl;
        PrintCallStack(m_state);
        return;
    }
    // A copy: an entry that installs itself may run code that registers or removes others.
    const ExportLibrary entries = found->second;
    for (const auto& [name, entry] : entries) entry->Register(this);
}

} // namespace lua
