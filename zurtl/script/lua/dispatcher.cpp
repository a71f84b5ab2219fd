/*
 * Runs scripts on a machine it owns and decides when that machine goes. Runs and calls made here
 * hold a BusyScope, whose end deletes a poisoned dispatcher once nothing else holds it. The count
 * starts at 1 for the creation hold; Exec gives that up after its file has run and keeps the
 * machine only if it has tasks or hooks and is not poisoned.
 */
#include <zurtl/script/lua/dispatcher.h>

#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/script/lua/internal/global_registry.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/script_tasks.h>
#include <zurtl/script/lua/senior_vm.h>

#include <vector>

namespace lua {
namespace {

constexpr const char* kUnnamedMachine = "UnnamedMachine";

// Only sets the flag, because the calling script still runs on this machine. The end of the
// outermost BusyScope deletes it, provided the creation hold is gone.
int Lua_Poison(lua_State* state) {
    if (auto* dispatcher = static_cast<Dispatcher*>(ObjectPtrFromClosure(state))) dispatcher->Poison();
    return 0;
}

} // namespace

Dispatcher::Dispatcher() : Dispatcher(com::zustring(kUnnamedMachine)) {}

Dispatcher::Dispatcher(const com::zustring& name)
    : m_machine(new ScriptMachine(name)), m_fileManager(rtl::g_pFileManager) {
    RegisterFunctions();
}

Dispatcher::Dispatcher(ZuFileManager* fileManager)
    : m_machine(new ScriptMachine(kUnnamedMachine)), m_fileManager(fileManager) {
    RegisterFunctions();
}

Dispatcher::~Dispatcher() {
    KillAllTasks();
    if (GlobalRegistry* registry = GetGlobalRegistry(false)) {
        ForgetHookedMachine(this);
        registry->machines.erase(this);
    }
    delete m_machine;
}

// The functions get this dispatcher back from their closures. They belong to one ScriptMachine, so
// each new machine needs this call, after m_machine is set.
void Dispatcher::RegisterFunctions() {
    RegisterTaskFunctions(this);
    RegisterEventFunctions(this);
    m_machine->RegisterLuaMemberFunc("Poison", &Lua_Poison, this);
}

void Dispatcher::Reset() {
    // Tests m_calls, not m_busy: the creation hold alone keeps m_busy at 1, which would refuse a
    // reset of an idle host dispatcher.
    if (m_calls > 0) {
        *rtl::g_pError << "LUA: A script machine cannot be reset while it runs a script." << endl;
        return;
    }
    KillAllTasks();
    delete m_machine;
    // If the next constructor throws, the destructor then deletes null, not the old machine a
    // second time.
    m_machine = nullptr;
    m_machine = new ScriptMachine(kUnnamedMachine);
    RegisterFunctions();
}

void Dispatcher::ExecuteFile(const ZuFileName& name) { ExecuteFile(m_fileManager, name); }

void Dispatcher::ExecuteFile(ZuFileManager* fileManager, const ZuFileName& name) {
    const BusyScope hold(*this);
    try {
        m_machine->ExecuteFile(fileManager, name, nullptr);
    } catch (const ZuException& failure) {
        *rtl::g_pError << "ScriptDispather: Failed to execute script file <" << name.GetFullName() << ">. Reason: ^6"
                       << failure.what() << endl;
    }
}

// When LuaError leaves this method the hold has already ended, so a poisoned dispatcher may be
// gone by the time the caller catches it.
void Dispatcher::ExecuteString(const char* text) {
    const BusyScope hold(*this);
    m_machine->ExecuteString(text, nullptr);
}

bool Dispatcher::CallFunction(const com::zustring& functionName, const std::vector<xti::variant>& arguments) {
    const BusyScope hold(*this);
    if (!m_machine->PrepareScriptCall(functionName)) return false;
    int pushed = 0;
    for (const xti::variant& argument : arguments)
        pushed += lua_values<xti::variant>::put(m_machine->GetLuaState(), argument);
    try {
        m_machine->MakeScriptCall(pushed);
    } catch (const LuaError& error) { HandleCallError(functionName, error); }
    return true;
}

void Dispatcher::HandleCallError(const com::zustring& functionName, const LuaError& error) {
    *rtl::g_pError << "Error encountered while executing script function " << functionName
                   << "() Error message: " << endl
                   << error.what() << endl;
}

void Dispatcher::TryToDie() {
    if (m_poisoned && m_busy == 0) delete this;
}

void Dispatcher::ReleaseCreationHold() {
    // For Exec the count is 1 at creation, 2 during the run, 1 after it and 0 here.
    if (--m_busy > 0) return;
    if (m_poisoned || (m_tasks.empty() && !IsHookedMachine(this))) delete this;
}

Dispatcher::BusyScope::BusyScope(Dispatcher& dispatcher) : m_dispatcher(dispatcher) {
    ++m_dispatcher.m_busy;
    ++m_dispatcher.m_calls;
}

Dispatcher::BusyScope::~BusyScope() {
    --m_dispatcher.m_calls;
    --m_dispatcher.m_busy;
    // Must come last, since it may delete the dispatcher that m_dispatcher refers to.
    m_dispatcher.TryToDie();
}

void Exec(ZuFileManager* fileManager, const ZuFileName& name) {
    GlobalRegistry* registry = GetGlobalRegistry(true);
    auto* machine = new Dispatcher("lua_exec - " + name.GetFullName());
    // Entered before the run, so that KillAllGlobalMachines finds the machine even when its own
    // script causes that call.
    registry->machines[machine] = name;
    machine->ExecuteFile(fileManager, name);
    // Only now, with the run over, is the machine judged: it stays while it has something left to do. The creation
    // hold kept its busy count above zero through the run, so the run cannot have deleted it; the analyser cannot
    // see that count across the script's calls.
    machine->ReleaseCreationHold(); // NOLINT(clang-analyzer-cplusplus.NewDelete)
}

void KillAllGlobalMachines() {
    KillSeniorVM();
    GlobalRegistry* registry = GetGlobalRegistry(false);
    if (!registry) return;
    std::vector<Dispatcher*> machines;
    // Copied first because each deletion erases the machine's own entry from registry->machines,
    // which would break this loop's iterator.
    for (const auto& entry : registry->machines) machines.push_back(entry.first);
    // A machine that is running a call (this one's caller, perhaps) goes when the call ends.
    for (Dispatcher* machine : machines) {
        machine->Poison();
        if (machine->GetBusyCount() == 0) delete machine;
    }
}

} // namespace lua
