// A module of our own that registers one of everything the host shares with it while it loads: a console variable,
// a console command, a subscriber of a typed event, a class table (derived from the library's base object, so that
// the library's tree points into the module) and a script library with a function and that class. All of them leave
// when it unloads.

#include <tests/modules/shared_registries_module.h>

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/events/subscriber.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/script/lua/class_export.h>
#include <zurtl/script/reflection/base_object.h>

namespace {

rtl::ZuBBVar g_level(shared_module::kVariable, shared_module::kVariableDefault, "N", "Level of the shared module",
                     true);

void ProcessorCmd_mod_shared_greet(void*, const char*) { *rtl::g_pLog << shared_module::kCommandReply << endl; }
const bool g_commandRegistered = [] {
    rtl::g_pProcessor->RegisterCommand(shared_module::kCommand, ProcessorCmd_mod_shared_greet, nullptr, 0u,
                                       "Greet from the shared module");
    return true;
}();

struct ProbeListener final : subscriber<ModuleProbeEvent> {
    void Receive(const ModuleProbeEvent& event) override { *event.heard += event.amount; }
};
ProbeListener g_listener;

struct ModuleLamp : meta::BaseObject {
    const meta::Table* RetrieveClassMetadata() const override { return &m_classMetaData; }
    float brightness = 0;
    static meta::Table m_classMetaData;
};

meta::Entry g_lampEntries[] = {
    meta::FieldEntry("brightness"), meta::PropertyEntry<&ModuleLamp::brightness>("f_brightness"), {}};
meta::Table ModuleLamp::m_classMetaData(shared_module::kClass, sizeof(ModuleLamp), g_lampEntries,
                                        &meta::BaseObject::m_classMetaData);

// The result goes back as a variant made here and read by the library, as values handed to scripts often are.
int Lua_Twice(lua_State* state) {
    const xti::variant twice(2.0 * lua::lua_values<double>::get(state, 1));
    return lua::lua_values<xti::variant>::put(state, twice);
}

lua::ExportFuncEntry g_twice(&Lua_Twice, shared_module::kFunction, shared_module::kLibrary, "ModuleTwice(number)");
lua::ExportClassEntry g_lampExport(shared_module::kClass, shared_module::kLibrary, &lua::Construct<ModuleLamp>,
                                   &lua::Collect<ModuleLamp>);

} // namespace

extern "C" __attribute__((visibility("default"))) const char* SharedModuleVariableText() {
    return g_level.GetText().c_str();
}
