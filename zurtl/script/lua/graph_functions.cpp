// The script library "system": scripts plot values of their own in the debug-graph slots Debug0 to Debug4.
//
//     include("system")
//     System_GraphIncValue(0, 1)          -- Debug0 counts this frame's events
//     local v = System_GraphGetValue(0)

#include <zurtl/console/diagnostics/debug_graphs.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/script/lua/export_registry.h>
#include <zurtl/script/lua/lua_values.h>

namespace {

constexpr rtl::GraphSlotID kFirstScriptSlot = 35; // Debug0
constexpr unsigned kScriptSlots = 5;

// The slot that a script's slot number stands for, or null after warning about a number out of range.
float* ScriptSlot(lua_State* state, const char* function) {
    const auto number = static_cast<unsigned>(lua::lua_values<int>::get(state, 1));
    if (number >= kScriptSlots) {
        rtl::g_pWarning->Printf("%s() - Bad slot id: %u given!\n", function, number);
        return nullptr;
    }
    return &rtl::g_rgGraphSlots[kFirstScriptSlot + number];
}

int System_GraphSetValue(lua_State* state) {
    if (float* slot = ScriptSlot(state, "System_GraphSetValue")) *slot = lua::lua_values<float>::get(state, 2);
    return 0;
}

int System_GraphGetValue(lua_State* state) {
    const float* slot = ScriptSlot(state, "System_GraphGetValue");
    return slot ? lua::lua_values<float>::put(state, *slot) : 0;
}

int System_GraphIncValue(lua_State* state) {
    if (float* slot = ScriptSlot(state, "System_GraphIncValue")) *slot += lua::lua_values<float>::get(state, 2);
    return 0;
}

const lua::ExportFuncEntry s_setValue(&System_GraphSetValue, "System_GraphSetValue", "system",
                                      "Set debug graph slot value");
const lua::ExportFuncEntry s_getValue(&System_GraphGetValue, "System_GraphGetValue", "system",
                                      "Get debug graph slot value");
const lua::ExportFuncEntry s_incValue(&System_GraphIncValue, "System_GraphIncValue", "system",
                                      "Increment debug graph slot value");

} // namespace
