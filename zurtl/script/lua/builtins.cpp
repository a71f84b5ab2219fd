// The built-in globals of every script machine. None raises an error for bad arguments: each reports, dumps the
// call stack where the report concerns the script, and gives a default.

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/files/file_name.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/internal/builtins.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/senior_vm.h>
#include <zurtl/script/lua/weak_objects.h>

namespace lua {
namespace {

namespace api = platform::lua;

// Read at every cprint call, so a change takes effect at the next one. PanicHandler calls
// PrintValues directly and prints whatever the mode.
rtl::ZuBBVar g_printMode("lua_printMode", "1", "A", "Enable output by cprint and dprint", true);

// The values of the stack, tab-separated, as cprint and the panic report write them.
void PrintValues(lua_State* state) {
    const int count = api::GetTop(state);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) rtl::g_pLog->Printf("\t");
        switch (api::Type(state, i)) {
            case api::kString:
            case api::kNumber:
                // Passed through "%s" so that a percent sign in a script's text is not taken for a
                // format.
                rtl::g_pLog->Printf("%s", api::ToString(state, i, nullptr));
                break;
            case api::kNil:
                rtl::g_pLog->Printf("nil");
                break;
            case api::kBoolean:
                rtl::g_pLog->Printf(api::ToBoolean(state, i) ? "true" : "false");
                break;
            default:
                // Tables, functions and other kinds have no plain text, so the type name and
                // address identify them.
                rtl::g_pLog->Printf("%s:%p", api::TypeName(state, api::Type(state, i)), api::ToPointer(state, i));
                break;
        }
    }
}

// Argument 1 as text, or null.
const char* TextArgument(lua_State* state, int index) {
    // Lua's string test also accepts numbers, so set_bb_var("x", 5) passes "5" as its value. The
    // count is checked first because an index above the top holds no argument.
    return api::GetTop(state) >= index && api::IsString(state, index) ? api::ToString(state, index, nullptr) : nullptr;
}

int Lua_cprint(lua_State* state) {
    if (g_printMode.GetInt() != 0) PrintValues(state);
    return 0;
}

// Takes any arguments and gives no result; being registered, it lets scripts call dprint without
// hitting a nil global.
int Lua_dprint(lua_State*) { return 0; }

int Lua_debugbreak(lua_State* state) {
    api::FrameInfo caller;
    // Level 0 is this native function itself; level 1 is the script code that called it. Execution
    // is not halted, only reported.
    if (api::GetFrameInfo(state, 1, caller)) {
        // Lua marks a file's source with a leading '@', so one character is skipped: "@ai.lua"
        // prints as 'ai.lua'. An empty source has no character to skip.
        const char* source = caller.source.empty() ? "" : caller.source.c_str() + 1;
        *rtl::g_pWarning << "debugbreak() in '" << source << "' at line " << caller.currentLine << "." << endl;
    }
    return 0;
}

int Lua_console_cmd(lua_State* state) {
    const char* text = TextArgument(state, 1);
    if (rtl::g_pProcessor && text) rtl::g_pProcessor->Execute(text, ZuProcessor::kRunNow);
    return 0;
}

int Lua_get_bb_var(lua_State* state) {
    const char* name = TextArgument(state, 1);
    // Zero results: a script that assigns the call's value sees nil, not an empty text.
    if (!name) return 0;
    const rtl::ZuBBVar variable(name, "", "", "", true);
    return lua_values<com::zustring>::put(state, variable.GetText());
}

int Lua_set_bb_var(lua_State* state) {
    const char* name = TextArgument(state, 1);
    const char* value = TextArgument(state, 2);
    if (!name || !value) return 0;
    rtl::ZuBBVar variable(name, "", "", "", true);
    variable.Set(com::zustring(value));
    return 0;
}

int Lua_include_script(lua_State* state) {
    const char* name = TextArgument(state, 1);
    if (!name) {
        *rtl::g_pError << "Failed to include script - script name is not recognized." << endl;
        return 0;
    }
    const com::zustring fileName = name;
    // A file that cannot be had (missing, not preprocessed, not compiled) fails like one that fails to run: the
    // including script goes on. What went wrong was printed where it was found.
    bool included = false;
    // The interpreter called this function, so a ZuException is stopped here instead of unwinding
    // through its frames. The flag then stays false, and a throw ends in the same report as a
    // failed run.
    try {
        included = RunScriptFile(rtl::g_pFileManager, state, ZuFileName(fileName));
    } catch (const ZuException&) {}
    if (!included) *rtl::g_pError << "LUA: Failed to include script ^2" << fileName << endl;
    return 0;
}

int Lua_dump_callstack(lua_State* state) {
    PrintCallStack(state);
    return 0;
}

int Lua_is_table_dead(lua_State* state) {
    if (api::Type(state, 1) != api::kTable) {
        *rtl::g_pError << "LUA: not a table passed to IsTableDead " << endl;
        PrintCallStack(state);
        api::PushBoolean(state, true);
        return 1;
    }
    // Scripts rely on the inverted sense: true while the object link is still there.
    api::PushLightUserdata(state, ObjectLinkKey());
    // Replaces the pushed key with the value stored under it. The raw read keeps a metatable's
    // "__index" from answering for a table that has no link of its own.
    api::RawGet(state, 1);
    api::PushBoolean(state, api::ToBoolean(state, -1));
    return 1;
}

int Lua_load_script(lua_State* state) {
    const com::zustring name = lua_values<const com::zustring&>::get(state, 1);
    // Load receives only the file name, whereas include_script runs its file in the calling state.
    Load(ZuFileName(name));
    return 0;
}

int Lua_GetExecParamsCount(lua_State* state) {
    const auto* machine = static_cast<ScriptMachine*>(ObjectPtrFromClosure(state));
    if (!machine) return 0;
    const std::vector<xti::variant>* params = machine->GetExecParams();
    // A machine without a parameter list counts as having 0 parameters.
    return lua_values<double>::put(state, params ? static_cast<double>(params->size()) : 0.0);
}

int Lua_GetExecParam(lua_State* state) {
    const auto* machine = static_cast<ScriptMachine*>(ObjectPtrFromClosure(state));
    if (!machine) return 0;
    const int index = lua_values<int>::get(state, 1);
    const std::vector<xti::variant>* params = machine->GetExecParams();
    // An empty text is what the script gets for a refused index, so the call still yields a value.
    xti::variant value = com::zustring();
    // Indexes start at 1: with three parameters, 3 reads element 2 and 4 is refused. Zero must be
    // caught here, because it would pass the upper check and 0 - 1 would wrap to a huge
    // std::size_t.
    if (index < 1) {
        *rtl::g_pError << "LUA: GetExecParam() called with invalid index:" << index << endl;
        PrintCallStack(state);
    } else if (!params || static_cast<std::size_t>(index) > params->size()) {
        *rtl::g_pError << "LUA: GetExecParam() parameter with index <" << index << "> does not exists!" << endl;
        PrintCallStack(state);
    } else {
        value = (*params)[static_cast<std::size_t>(index) - 1];
    }
    return lua_values<xti::variant>::put(state, value);
}

int Lua_include(lua_State* state) {
    auto* machine = static_cast<ScriptMachine*>(ObjectPtrFromClosure(state));
    if (!machine) return 0;
    const com::zustring library = lua_values<const com::zustring&>::get(state, 1);
    machine->IncludeLibrary(library);
    return 0;
}

struct Builtin {
    const char* name;
    lua_CFunction function;
};

constexpr Builtin kPlainBuiltins[] = {
    {"debugbreak", &Lua_debugbreak},
    {"cprint", &Lua_cprint},
    {"dprint", &Lua_dprint},
    {"console_cmd", &Lua_console_cmd},
    {"get_bb_var", &Lua_get_bb_var},
    {"set_bb_var", &Lua_set_bb_var},
    {"include_script", &Lua_include_script},
    {"dump_callstack", &Lua_dump_callstack},
    {"is_table_dead", &Lua_is_table_dead},
    {"load_script", &Lua_load_script},
};

// These need the machine they were registered for, which they fetch with ObjectPtrFromClosure; a
// function that does so belongs in this table, not the plain one.
constexpr Builtin kMachineBuiltins[] = {
    {"GetExecParamsCount", &Lua_GetExecParamsCount},
    {"GetExecParam", &Lua_GetExecParam},
    {"include", &Lua_include},
};

} // namespace

void RegisterBuiltins(ScriptMachine& machine) {
    for (const Builtin& builtin : kPlainBuiltins) machine.RegisterLuaFunc(builtin.name, builtin.function);
    for (const Builtin& builtin : kMachineBuiltins) {
        // The functions cast the pointer back to ScriptMachine*, so exactly that type must be
        // passed here, and the machine must outlive any script call to them.
        machine.RegisterLuaMemberFunc(builtin.name, builtin.function, &machine);
    }
}

// As Lua's panic function this runs for an error outside any protected call, with the error value
// on the stack. Lua ends the process once it returns, so this is the last chance to log.
int PanicHandler(lua_State* state) {
    *rtl::g_pLog << "panic" << endl;
    PrintValues(state);
    return 0;
}

} // namespace lua
