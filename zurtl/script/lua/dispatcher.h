#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/xti_variant.h>
#include <zurtl/files/file_name.h>

#include <map>
#include <string_view>
#include <vector>

class LuaError;
class ZuFileManager;

namespace rtl {
class Archive;
class Scheduler;
} // namespace rtl

namespace lua {

class ScriptMachine;
class TaskBase;

/// A script machine with a life of its own: scripts on it start named timers that call their functions later
/// (SetTimer, KillTimer), hook it to the host's global events (Hook, UnHook) and may ask for it to be destroyed
/// (Poison). The host makes dispatchers for its own purposes; the console command
/// `lua_exec` starts global machines, one per file, that live only while they still have something to do.
///
///     lua::Dispatcher tools("tools");
///     tools.ExecuteFile("scripts/tools.lua");     // failures are reported, not raised
///
/// Lifetime: a dispatcher counts its holds (its creation, and each script call in progress). It is deleted only
/// when it is poisoned and the count has dropped to zero, so a call never runs on a deleted machine. A host's own
/// dispatcher keeps its creation hold and so lives until the host deletes it, which it must not do from inside one
/// of the dispatcher's own calls. Host thread only.
class ZURTL_API Dispatcher {
public:
    Dispatcher();
    explicit Dispatcher(const com::zustring& name);
    explicit Dispatcher(ZuFileManager* fileManager);
    virtual ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    /// Deletes the tasks and puts a new script machine in place of the old one, with the dispatcher's globals.
    /// Refused (reported) while a call runs on the machine.
    void Reset();
    /// Moves the tasks to or from the archive's node "Timers" (loading replaces them). The archive's errors pass on.
    void Serialize(rtl::Archive& archive);
    /// The schedulers that timer channels name: channel k is `schedulers[k]`. The tasks of the global machines go.
    static void SetSchedulers(rtl::Scheduler* schedulers, unsigned count);
    [[nodiscard]] bool HasTasks() const { return !m_tasks.empty(); }
    /// The task of that name, or null.
    [[nodiscard]] TaskBase* FindTask(const com::zustring& timerName) const;
    /// Runs the file with the dispatcher's file manager; a failure is reported on the error output.
    void ExecuteFile(const ZuFileName& name);
    void ExecuteFile(ZuFileManager* fileManager, const ZuFileName& name);
    /// Runs the text; throws `LuaError` when it fails.
    void ExecuteString(const char* text);
    /// Calls the global script function with the arguments, reporting a failed call; false when there is no such
    /// function.
    bool CallFunction(const com::zustring& functionName, const std::vector<xti::variant>& arguments);

    [[nodiscard]] ZuFileManager* GetFileManager() const { return m_fileManager; }
    void SetFileManager(ZuFileManager* fileManager) { m_fileManager = fileManager; }
    [[nodiscard]] ScriptMachine* GetScriptMachine() const { return m_machine; }
    [[nodiscard]] bool IsPoisoned() const { return m_poisoned; }
    [[nodiscard]] int GetBusyCount() const { return m_busy; }

    /// Holds the dispatcher while a call runs on it; the last hold of a poisoned dispatcher deletes it.
    class ZURTL_API BusyScope {
    public:
        explicit BusyScope(Dispatcher& dispatcher);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        Dispatcher& m_dispatcher;
    };

    /// Sets the poisoned flag: the dispatcher goes when its holds have ended.
    void Poison() { m_poisoned = true; }
    /// Gives up the creation hold: the end of a `lua_exec` run, or a machine killed by its owner. The dispatcher may
    /// be deleted by this call.
    void ReleaseCreationHold();

private:
    friend class BusyScope;
    friend class TaskBase;
    friend class SingleTask;
    friend class RegularTimer;
    friend class TaskFunctions;

    struct NameLess {
        bool operator()(const com::zustring& a, const com::zustring& b) const {
            return std::string_view(a) < std::string_view(b);
        }
    };

    void RegisterFunctions();
    void CallTaskFunction(const com::zustring& functionName, const com::zustring& timerName);
    /// Takes the task out of the map; it is deleted, or, while its call runs, marked to go when the call ends.
    void DeleteTask(TaskBase* task);
    void KillAllTasks();
    /// Takes the entry of the task out of the map without deleting it.
    void ForgetTask(const TaskBase* task);
    void HandleCallError(const com::zustring& functionName, const LuaError& error);
    /// Deletes the dispatcher when it is poisoned and nothing holds it.
    void TryToDie();

    ScriptMachine* m_machine = nullptr;
    ZuFileManager* m_fileManager = nullptr;
    std::map<com::zustring, TaskBase*, NameLess> m_tasks;
    bool m_poisoned = false;
    int m_busy = 1;
    // Script calls in progress, which the busy count also counts.
    int m_calls = 0;
};

/// Runs a file on a new global machine, which stays while it has something left to do.
ZURTL_API void Exec(ZuFileManager* fileManager, const ZuFileName& name);
/// Destroys the senior machine and every global machine; a machine that is running a call goes when it ends.
ZURTL_API void KillAllGlobalMachines();

} // namespace lua
