/*
 * Runs named script timers for a dispatcher, from the script's SetTimer and KillTimer to saving
 * and loading. SetTimer puts a task in the dispatcher's map and starts it on the scheduler of its
 * channel; when the time is up, OnTimer goes through CallTaskFunction into the script. That script
 * may kill or replace the running task or end the dispatcher, so the deletion of a running task
 * waits for its call to end, and a BusyScope holds the dispatcher meanwhile. The map owns its
 * tasks, and a task must leave it before it is deleted.
 */
#include <zurtl/script/lua/script_tasks.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/script/archive/archive.h>
#include <zurtl/script/archive/chunk_values.h>
#include <zurtl/script/lua/dispatcher.h>
#include <zurtl/script/lua/internal/global_registry.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/script_machine.h>

#include <memory>
#include <vector>

namespace lua {
namespace {

// Both bounds are allowed values: SetTimer refuses 99 and takes 100.
constexpr int kMinInterval = 100;
constexpr int kMaxInterval = 10000000;
constexpr const char* kTimersNode = "Timers";
constexpr const char* kTaskNodePrefix = "i";
constexpr const char* kLoopedItem = "Looped";
constexpr const char* kTimerItem = "Timer";

// Null when no schedulers are set or the channel lies outside the array: with two schedulers,
// channels 0 and 1 are found and 2 is not.
rtl::Scheduler* SchedulerOf(int channel) {
    const GlobalRegistry* registry = GetGlobalRegistry(false);
    if (!registry || !registry->schedulers || channel < 0 ||
        static_cast<unsigned>(channel) >= registry->schedulerCount) {
        return nullptr;
    }
    return &registry->schedulers[channel];
}

// Marks a repeating task's call as running, and deletes the task afterwards when it was killed meanwhile.
class FiringScope {
public:
    FiringScope(TaskBase& task, bool& firing, const bool& killed) : task_(task), firing_(firing), killed_(killed) {
        firing_ = true;
    }
    // The flags are members of the task, so the delete comes last and nothing may read them after
    // it.
    ~FiringScope() {
        firing_ = false;
        if (killed_) delete &task_;
    }
    FiringScope(const FiringScope&) = delete;
    FiringScope& operator=(const FiringScope&) = delete;

private:
    TaskBase& task_;
    bool& firing_;
    const bool& killed_;
};

} // namespace

TaskBase::TaskBase(Dispatcher* owner, unsigned interval, const com::zustring& functionName,
                   const com::zustring& timerName)
    : m_dT(interval), m_owner(owner), m_sFuncName(functionName), m_sTimerName(timerName) {}

TaskBase::~TaskBase() = default;

void TaskBase::OnTimer() { m_owner->CallTaskFunction(m_sFuncName, m_sTimerName); }

void TaskBase::Serialize(rtl::Archive& archive) {
    ZuChunkNode* node = archive.GetCurrentNode();
    if (archive.IsStoring()) {
        rtl::WriteChunkString(node, "m_sFuncName", m_sFuncName);
        rtl::WriteChunkString(node, "m_sTimerName", m_sTimerName);
        rtl::WriteChunkInt(node, "m_dT", static_cast<int>(m_dT));
        rtl::WriteChunkInt(node, "m_nTimeChannel", m_nTimeChannel);
        // Raises when the node refuses the timer's item, also when an item of another type holds its name.
        rtl::SerializeTimer(archive, kTimerItem, *this);
        return;
    }
    int interval = 0;
    rtl::ReadChunkString(node, "m_sFuncName", m_sFuncName, nullptr);
    rtl::ReadChunkString(node, "m_sTimerName", m_sTimerName, nullptr);
    rtl::ReadChunkInt(node, "m_dT", interval, nullptr);
    rtl::ReadChunkInt(node, "m_nTimeChannel", m_nTimeChannel, nullptr);
    // The archive holds a signed number, so the interval passes through an int both ways.
    m_dT = static_cast<std::uint32_t>(interval);
    // Looked up from the channel just read, since a saved task knows its scheduler only by that
    // number.
    rtl::Scheduler* scheduler = SchedulerOf(m_nTimeChannel);
    if (!scheduler) {
        *rtl::g_pError << "LUA: The loaded timer ^2" << m_sTimerName << "^1 names the channel ^2" << m_nTimeChannel
                       << "^1 that does not exist; it stays unbound." << endl;
    }
    SetScheduler(scheduler);
    // The timer reads a missing item as an empty one; a task's item is required.
    com::zustring required;
    rtl::ReadChunkString(node, kTimerItem, required, nullptr);
    ReadChunk(node, kTimerItem);
    // A task still held by its dispatcher is live: one stored without time left fires on the next tick.
    if (scheduler && !IsRunning() && !IsPaused()) SetTimer(0);
}

void SingleTask::OnTimer() {
    // Declared first, so that it goes last: the task is gone after its call, however the call ends.
    const std::unique_ptr<SingleTask> done(this);
    Dispatcher& owner = *m_owner;
    // Out of the map first, so that the script may use the name again.
    owner.ForgetTask(this);
    // Declared after `done`, so it ends first. The task has left the map by then, so an end of the
    // dispatcher cannot reach it through KillAllTasks, and `done` stays its one deleter.
    const Dispatcher::BusyScope hold(owner);
    owner.CallTaskFunction(m_sFuncName, m_sTimerName);
}

void SingleTask::Serialize(rtl::Archive& archive) {
    TaskBase::Serialize(archive);
    if (archive.IsStoring()) rtl::WriteChunkInt(archive.GetCurrentNode(), kLoopedItem, 0);
}

void RegularTimer::OnTimer() {
    Dispatcher& owner = *m_owner;
    // Its end may delete this task, after the owner's end (which the hold may bring) has marked it.
    const FiringScope firing(*this, m_firing, m_killed);
    // Started before the call, so that a KillTimer from the script stops this new interval.
    // Started afterwards, it would set a killed task's timer going again.
    SetTimer(m_dT);
    const Dispatcher::BusyScope hold(owner);
    owner.CallTaskFunction(m_sFuncName, m_sTimerName);
}

void RegularTimer::Serialize(rtl::Archive& archive) {
    TaskBase::Serialize(archive);
    // Dispatcher::Serialize reads this number before it has a task, to choose the class: 1 gives a
    // RegularTimer, 0 a SingleTask.
    if (archive.IsStoring()) rtl::WriteChunkInt(archive.GetCurrentNode(), kLoopedItem, 1);
}

// The script side of timers.
class TaskFunctions {
public:
    static int SetTimer(lua_State* state) {
        auto* dispatcher = static_cast<Dispatcher*>(ObjectPtrFromClosure(state));
        if (!dispatcher) return 0;
        const com::zustring timerName = lua_values<com::zustring>::get(state, 1);
        const com::zustring functionName = lua_values<com::zustring>::get(state, 2);
        const int interval = lua_values<int>::get(state, 3);
        const bool looped = lua_values<bool>::get(state, 4);
        const int channel = lua_values<int>::get(state, 5);
        // Bad arguments are reported and change nothing, as an older task of the same name goes
        // only after all the checks.
        if (functionName.empty() || interval < kMinInterval || interval > kMaxInterval || channel < 0) {
            *rtl::g_pError << "Invalid parameter passed to SetTimer \n  with: "
                           << "^1sTimerName: ^2" << timerName << "^1 sFuncName: ^2" << functionName << "^1 nElapse: ^2"
                           << interval << endl;
            PrintCallStack(state);
            return 0;
        }
        rtl::Scheduler* scheduler = SchedulerOf(channel);
        if (!scheduler) {
            *rtl::g_pError << "LUA::SetTimer trying to set to channel ^2" << channel << "^1 that does not exists."
                           << endl;
            PrintCallStack(state);
            return 0;
        }
        // A repeating task may replace itself from its own call: DeleteTask takes it out of the
        // map and only marks it, which leaves the name free for the new one.
        if (TaskBase* old = dispatcher->FindTask(timerName)) dispatcher->DeleteTask(old);
        // The cast gives both branches the common type that the conditional needs.
        TaskBase* task = looped
                             ? static_cast<TaskBase*>(new RegularTimer(dispatcher, interval, functionName, timerName))
                             : new SingleTask(dispatcher, interval, functionName, timerName);
        dispatcher->m_tasks[timerName] = task;
        task->SetScheduler(scheduler);
        task->m_nTimeChannel = channel;
        // Starts last, when the task is in the map and has its scheduler and channel.
        task->rtl::Timer::SetTimer(static_cast<unsigned>(interval));
        return 0;
    }

    static int KillTimer(lua_State* state) {
        auto* dispatcher = static_cast<Dispatcher*>(ObjectPtrFromClosure(state));
        if (!dispatcher) return 0;
        // An unknown name is ignored without a report.
        if (TaskBase* task = dispatcher->FindTask(lua_values<com::zustring>::get(state, 1))) {
            dispatcher->DeleteTask(task);
        }
        return 0;
    }

    static void Register(Dispatcher* dispatcher) {
        dispatcher->GetScriptMachine()->RegisterLuaMemberFunc("SetTimer", &SetTimer, dispatcher);
        dispatcher->GetScriptMachine()->RegisterLuaMemberFunc("KillTimer", &KillTimer, dispatcher);
    }
};

void RegisterTaskFunctions(Dispatcher* dispatcher) { TaskFunctions::Register(dispatcher); }

TaskBase* Dispatcher::FindTask(const com::zustring& timerName) const {
    const auto found = m_tasks.find(timerName);
    return found != m_tasks.end() ? found->second : nullptr;
}

// Compares the pointer as well as the name, so that another task which has taken over the name
// keeps its entry.
void Dispatcher::ForgetTask(const TaskBase* task) {
    const auto found = m_tasks.find(task->m_sTimerName);
    if (found != m_tasks.end() && found->second == task) m_tasks.erase(found);
}

void Dispatcher::DeleteTask(TaskBase* task) {
    ForgetTask(task);
    // Only a RegularTimer sets this flag; a SingleTask has left the map before its call and cannot
    // be found here. The names passed to the running call are members of the task, so it must live
    // until FiringScope deletes it. Its next interval is already running, hence the stop.
    if (task->m_firing) {
        task->m_killed = true;
        task->StopTimer();
        return;
    }
    delete task;
}

void Dispatcher::KillAllTasks() {
    // DeleteTask erases from the map, which would break a walk over the map itself, so the
    // pointers are copied first.
    std::vector<TaskBase*> tasks;
    for (const auto& entry : m_tasks) tasks.push_back(entry.second);
    for (TaskBase* task : tasks) DeleteTask(task);
    m_tasks.clear();
}

void Dispatcher::CallTaskFunction(const com::zustring& functionName, const com::zustring& timerName) {
    // Nests inside the hold of the derived tasks and keeps the dispatcher in place up to the error
    // report.
    const BusyScope hold(*this);
    if (!m_machine->PrepareScriptCall(functionName)) return;
    // The timer's name is the one argument, pushed after the function is prepared; this is the 1
    // given to MakeScriptCall.
    lua_values<com::zustring>::put(m_machine->GetLuaState(), timerName);
    try {
        m_machine->MakeScriptCall(1);
    } catch (const LuaError& error) { HandleCallError(functionName, error); }
}

void Dispatcher::SetSchedulers(rtl::Scheduler* schedulers, unsigned count) {
    GlobalRegistry* registry = GetGlobalRegistry(true);
    // Running tasks point into the old array, so the tasks of every registered machine go before
    // it is replaced. Scripts have to set their timers again.
    for (const auto& entry : registry->machines) entry.first->KillAllTasks();
    registry->schedulers = schedulers;
    registry->schedulerCount = count;
}

void Dispatcher::Serialize(rtl::Archive& archive) {
    const bool storing = archive.IsStoring();
    if (!archive.TryGotoSubNode(kTimersNode)) throw rtl::FailedCreateArchiveException(kTimersNode, storing);
    ZuChunkNode* timers = archive.GetCurrentNode();
    if (storing) {
        // Each task's node lies inside the one before it, and "Timers" holds one child per task, empty but for the
        // first: saved games have this layout.
        unsigned index = 0;
        // Three tasks put their data in Timers/i0, Timers/i0/i1 and Timers/i0/i1/i2, beside the
        // empty Timers/i1 and Timers/i2. The current node is never moved back up, which makes the
        // nesting.
        for (const auto& [name, task] : m_tasks) {
            const com::zustring node = kTaskNodePrefix + rtl::itos(static_cast<int>(index++));
            timers->Add(node, false);
            if (!archive.TryGotoSubNode(node)) throw rtl::FailedCreateArchiveException(node, storing);
            task->Serialize(archive);
        }
        return;
    }
    // Loading replaces the present tasks and does not add to them.
    KillAllTasks();
    std::vector<com::zustring> names;
    // The children of "Timers" serve only as a list of names. The loop below goes down from one
    // task's node to the next, i0 and then i1 inside it, so their order must match the nesting.
    for (ZuChunkNode* child = timers->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext()) {
        names.push_back(child->GetName());
    }
    for (const com::zustring& node : names) {
        if (!archive.TryGotoSubNode(node)) throw rtl::FailedCreateArchiveException(node, storing);
        int looped = 0;
        rtl::ReadChunkInt(archive.GetCurrentNode(), kLoopedItem, looped, nullptr);
        std::unique_ptr<TaskBase> task;
        if (looped != 0) {
            // The interval and names are placeholders that the task's Serialize fills in.
            task = std::make_unique<RegularTimer>(this, 0, com::zustring(), com::zustring());
        } else {
            task = std::make_unique<SingleTask>(this, 0, com::zustring(), com::zustring());
        }
        // The unique_ptr still owns the task here, so a read that raises does not leak it.
        task->Serialize(archive);
        // When two stored tasks share a name, the later one stays.
        if (TaskBase* twin = FindTask(task->m_sTimerName)) DeleteTask(twin);
        // Copied first because the right side of an assignment is evaluated before the left: after
        // release() the pointer is null and the name could not be read through it.
        const com::zustring name = task->m_sTimerName;
        m_tasks[name] = task.release();
    }
}

} // namespace lua
