/*
 * Lets scripts subscribe their machine to host events by name, and calls the subscribers. Hook and
 * UnHook find the event in the global registry and edit its handler list; CallHandlers walks that
 * list and runs the function the host names. The entry of a leaving machine is set to null, not
 * erased, because a walk may be standing on it, and FlushDeadHandlers removes nulls only between
 * walks.
 */
#include <zurtl/script/lua/global_event.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/script/lua/dispatcher.h>
#include <zurtl/script/lua/internal/global_registry.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/script_machine.h>

#include <algorithm>

namespace lua {

// The script side of hooking, with access to the events' lists.
class EventHooks {
public:
    // Files the machine, not a function: one entry means one call per walk, so a second Hook is
    // refused.
    static int Hook(lua_State* state) {
        Dispatcher* dispatcher = nullptr;
        com::zustring name;
        GlobalEvent* event = EventOfCall(state, "Hook", dispatcher, name);
        if (!event) return 0;
        if (Holds(event, dispatcher)) {
            *rtl::g_pWarning << "LUA: Trying to Hook event ^2" << name
                             << "^3 The event is already on hook by this machine." << endl;
            PrintCallStack(state);
            return 0;
        }
        // Goes to the end even after an earlier UnHook: with A and B hooked, A leaving and hooking
        // again gives null, B, A, so B is now called first.
        event->m_handlers.push_back(dispatcher);
        return 0;
    }

    static int UnHook(lua_State* state) {
        Dispatcher* dispatcher = nullptr;
        com::zustring name;
        GlobalEvent* event = EventOfCall(state, "UnHook", dispatcher, name);
        if (!event) return 0;
        // Hook admits a machine once, so clearing the first match is enough.
        const auto found = std::find(event->m_handlers.begin(), event->m_handlers.end(), dispatcher);
        if (found != event->m_handlers.end()) {
            *found = nullptr;
            return 0;
        }
        *rtl::g_pWarning << "LUA: Trying to UnHook event ^2" << name << "^3 that is not on hook by this machine."
                         << endl;
        PrintCallStack(state);
        return 0;
    }

    // A null dispatcher clears the whole list.
    static void Forget(GlobalEvent* event, const Dispatcher* dispatcher) {
        for (Dispatcher*& entry : event->m_handlers) {
            if (entry == dispatcher || !dispatcher) entry = nullptr;
        }
    }

    static bool Holds(const GlobalEvent* event, const Dispatcher* dispatcher) {
        return std::find(event->m_handlers.begin(), event->m_handlers.end(), dispatcher) != event->m_handlers.end();
    }

private:
    // The calling dispatcher and the event that argument 1 names; null when the closure carries no dispatcher, or,
    // after the report, when no event has that name.
    static GlobalEvent* EventOfCall(lua_State* state, const char* verb, Dispatcher*& dispatcher, com::zustring& name) {
        dispatcher = static_cast<Dispatcher*>(ObjectPtrFromClosure(state));
        if (!dispatcher) return nullptr;
        name = lua_values<const com::zustring&>::get(state, 1);
        GlobalEvent* event = Find(name);
        if (!event) {
            *rtl::g_pError << "LUA: Failed to " << verb << " event ^2" << name << "^1 - event is not defined" << endl;
            PrintCallStack(state);
        }
        return event;
    }

    static GlobalEvent* Find(const com::zustring& name) {
        GlobalRegistry* registry = GetGlobalRegistry(true);
        const auto found = registry->events.find(name);
        return found != registry->events.end() ? found->second : nullptr;
    }
};

GlobalEvent::~GlobalEvent() {
    // An event may have several names and the map is keyed by name, so each pass searches by value
    // and erases one. With two names, the third pass finds none and ends the loop.
    while (GlobalRegistry* registry = GetGlobalRegistry(false)) {
        const auto named = std::find_if(registry->events.begin(), registry->events.end(),
                                        [this](const auto& entry) { return entry.second == this; });
        if (named == registry->events.end()) break;
        registry->events.erase(named);
    }
}

void GlobalEvent::CallHandlers(const com::zustring& functionName, const std::vector<xti::variant>& arguments) {
    // A counter, not a flag: a handler's script may cause the same event to be called again, and
    // the end of the inner walk must not allow a flush under the outer one.
    ++m_walks;
    // Entries are only ever cleared during a walk, and new ones go to the end, so the iterators stay valid; machines
    // hooked by the walk's own calls wait for the next one.
    auto entry = m_handlers.begin();
    for (std::size_t left = m_handlers.size(); left > 0; --left, ++entry) {
        // Read afresh at each step: a machine deleted by an earlier call has had its entry set to
        // null by ForgetHookedMachine.
        if (Dispatcher* dispatcher = *entry) dispatcher->CallFunction(functionName, arguments);
    }
    --m_walks;
}

void GlobalEvent::FlushDeadHandlers() {
    if (m_walks == 0) m_handlers.remove(nullptr);
}

void RegisterGlobalEvent(const com::zustring& name, GlobalEvent* event) {
    GetGlobalRegistry(true)->events.emplace(name, event);
}

void UnRegisterGlobalEvent(GlobalEvent* event) {
    GlobalRegistry* registry = GetGlobalRegistry(false);
    if (!registry) return;
    auto& events = registry->events;
    const auto named = std::find_if(events.begin(), events.end(), [event](const auto& e) { return e.second == event; });
    if (named == events.end()) return;
    events.erase(named);
    // An event that scripts can no longer reach is no longer visited when machines die: its entries go now.
    const bool stillNamed =
        std::any_of(events.begin(), events.end(), [event](const auto& e) { return e.second == event; });
    // An event registered as "a" and "b" keeps its hooks when "a" goes and loses them when "b"
    // goes.
    if (!stillNamed) EventHooks::Forget(event, nullptr);
}

// Runs from the dispatcher's destructor, so that no later walk calls a deleted machine. An event
// with two names is visited twice, which changes nothing the second time.
void ForgetHookedMachine(Dispatcher* dispatcher) {
    GlobalRegistry* registry = GetGlobalRegistry(false);
    if (!registry) return;
    for (const auto& entry : registry->events) EventHooks::Forget(entry.second, dispatcher);
}

// ReleaseCreationHold asks this to decide whether a machine stays. Only events that still have a
// name count.
bool IsHookedMachine(const Dispatcher* dispatcher) {
    GlobalRegistry* registry = GetGlobalRegistry(false);
    if (!registry) return false;
    return std::any_of(registry->events.begin(), registry->events.end(),
                       [dispatcher](const auto& entry) { return EventHooks::Holds(entry.second, dispatcher); });
}

void RegisterEventFunctions(Dispatcher* dispatcher) {
    dispatcher->GetScriptMachine()->RegisterLuaMemberFunc("Hook", &EventHooks::Hook, dispatcher);
    dispatcher->GetScriptMachine()->RegisterLuaMemberFunc("UnHook", &EventHooks::UnHook, dispatcher);
}

} // namespace lua
