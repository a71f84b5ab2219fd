// The console commands of the script layer.

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/script/lua/dispatcher.h>
#include <zurtl/script/lua/export_registry.h>
#include <zurtl/script/lua/global_event.h>
#include <zurtl/script/lua/internal/global_registry.h>
#include <zurtl/script/lua/senior_vm.h>

#include <cstring>
#include <map>
#include <vector>

namespace lua {
namespace {

// A command line with exactly one argument gives it; any other prints the usage, without a line end.
bool SingleFileArgument(const char* line, const char* usage, ZuFileName& name) {
    const ZuTokenizer tokens(line);
    // The command word itself counts, so one argument makes 2: lua_exec alone gives 1 and lua_exec
    // a b gives 3, and both end in the usage text.
    if (tokens.Argc() != 2) {
        *rtl::g_pLog << usage;
        return false;
    }
    name = ZuFileName(tokens[1]);
    return true;
}

void LuaCmd_exec(void*, const char* line) {
    ZuFileName name;
    if (SingleFileArgument(line, "lua_exec \"filename\"", name)) Exec(rtl::g_pFileManager, name);
}

void LuaCmd_load(void*, const char* line) {
    ZuFileName name;
    if (SingleFileArgument(line, "lua_load \"filename\"", name)) Load(name);
}

void LuaCmd_run(void*, const char* line) {
    ZuFileName name;
    if (SingleFileArgument(line, "lua_run \"filename\"", name)) Run(name);
}

void LuaCmd_cmd(void*, const char* line) {
    // The raw line is cut at its first blank instead of being tokenized, so quotes and spacing
    // reach the interpreter as typed: lua_cmd x = "a b" runs x = "a b" with the blank still in
    // front, which Lua skips.
    const char* blank = line ? std::strchr(line, ' ') : nullptr;
    DoString(blank ? blank : "");
}

void LuaCmd_listGlobalMachines(void*, const char*) {
    const GlobalRegistry* registry = GetGlobalRegistry(false);
    // No registry means nothing to list, and the command ends before the heading.
    if (!registry) return;
    *rtl::g_pLog << "Active machines that was launched by lua_exec: " << endl;
    // The map is keyed by machine address, so the order of the lines says nothing about the order
    // of launch.
    for (const auto& [machine, file] : registry->machines) *rtl::g_pLog << "^2  " << file.GetFullName() << endl;
    *rtl::g_pLog << "^2" << static_cast<unsigned>(registry->machines.size()) << "^7 machines total" << endl;
}

void LuaCmd_listGlobalEvents(void*, const char*) {
    const GlobalRegistry* registry = GetGlobalRegistry(false);
    if (!registry) return;
    *rtl::g_pLog << "Global events and machines that use them:" << endl;
    for (const auto& [name, event] : registry->events) {
        *rtl::g_pLog << name << endl;
        for (Dispatcher* machine : event->GetHandlers()) {
            // The handler list may hold null places; they are passed over rather than printed.
            if (!machine) continue;
            rtl::g_pLog->Printf("  %p  ", static_cast<void*>(machine));
            // An event can have handlers on machines that the registry has no file for; those
            // still get a line with their address.
            const auto global = registry->machines.find(machine);
            if (global != registry->machines.end()) {
                *rtl::g_pLog << "^2" << global->second.GetFullName();
            } else {
                *rtl::g_pLog << "^1<Unknown>";
            }
            *rtl::g_pLog << endl;
        }
    }
}

void LuaCmd_listSeniorMachineFiles(void*, const char*) { GetSeniorVM()->PrintInitFiles(); }

void LuaCmd_resetGlobalMachines(void*, const char*) {
    GlobalRegistry* registry = GetGlobalRegistry(false);
    if (!registry) return;
    // A copy, because both loops below walk it while machines are destroyed and files are run
    // again. Walking the registry's own map would break as soon as one of these steps changed it.
    const std::map<Dispatcher*, ZuFileName> machines = registry->machines;
    *rtl::g_pLog << "Stopping ^2" << static_cast<unsigned>(machines.size()) << "^7 script machines..." << endl;
    // A machine that runs a call (the one whose script asked, perhaps) goes when the call ends.
    for (const auto& entry : machines) {
        // Poisoned before the busy count is looked at, so that a machine left alive here is marked
        // as well. Deleting one with a count above 0 would destroy it under its own running call.
        entry.first->Poison();
        if (entry.first->GetBusyCount() == 0) delete entry.first;
    }
    *rtl::g_pLog << "Executing old script files..." << endl;
    // Some keys now point at deleted machines, so this loop may use the copied file names and
    // nothing else of the entry.
    for (const auto& entry : machines) Exec(rtl::g_pFileManager, entry.second);
    *rtl::g_pLog << "Script machines reset finished" << endl;
}

void LuaCmd_resetSeniorMachine(void*, const char*) { GetSeniorVM()->ReloadInitFiles(); }

void LuaCmd_listLibraries(void*, const char* line) {
    const ZuTokenizer tokens(line);
    // Whatever follows the command word switches the help on; its text is not looked at.
    const bool withHelp = tokens.Argc() > 1;
    *rtl::g_pLog << "C++ functions and classes, that may be included to LUA: " << endl;
    for (const auto& [library, entries] : GetExportRegistry()) {
        *rtl::g_pLog << "Library: " << library << endl;
        // The name printed is the one the entry reports, not the key it is filed under.
        for (const auto& [name, entry] : entries) {
            *rtl::g_pLog << "  " << entry->GetName();
            if (withHelp) *rtl::g_pLog << " - " << entry->GetHelp();
            *rtl::g_pLog << endl;
        }
    }
}

void LuaCmd_enableDebugger(void*, const char*) {}

struct Command {
    const char* name;
    ZuCommandCallback handler;
    const char* help;
};

// A new command needs a row here and nothing more, since registration walks the whole table.
constexpr Command kCommands[] = {
    {"lua_exec", &LuaCmd_exec, "Execute lua file on separate machine"},
    {"lua_load", &LuaCmd_load, "Load lua file to the Senior Machine (if it is not loaded yet)"},
    {"lua_run", &LuaCmd_run, "Run lua file on Senior Machine"},
    {"lua_cmd", &LuaCmd_cmd, "Run specified string on Senior Machine"},
    {"lua_listGlobalMachines", &LuaCmd_listGlobalMachines, "Print active global machines"},
    {"lua_listGlobalEvents", &LuaCmd_listGlobalEvents, "Print global events that may be used for 'Hook'"},
    {"lua_listSeniorMachineFiles", &LuaCmd_listSeniorMachineFiles, "Print files that were used to init Senior Machine"},
    {"lua_resetGlobalMachines", &LuaCmd_resetGlobalMachines, "Reset global machines"},
    {"lua_resetSeniorMachine", &LuaCmd_resetSeniorMachine, "Reset Senior Machine"},
    {"lua_listLibraries", &LuaCmd_listLibraries, "Print libraries that may be used for 'include'"},
};

// Registered while the library loads; the others wait for the host's first request for the processor.
[[maybe_unused]] const bool g_debuggerCommand =
    (rtl::g_pProcessor->RegisterCommand("lua_enableDebugger", &LuaCmd_enableDebugger, nullptr, 0u,
                                        "Enable debugging lua with Visual Studio"),
     true);

} // namespace

void RegisterConsoleCommands() {
    for (const Command& command : kCommands) {
        rtl::g_pProcessor->RegisterCommand(command.name, command.handler, nullptr, 0u, command.help);
    }
}

} // namespace lua
