#pragma once

#include <zurtl/core/text/zustring.h>
#include <zurtl/files/file_name.h>

#include <map>
#include <string_view>

namespace rtl {
class Scheduler;
} // namespace rtl

namespace lua {

class Dispatcher;
class GlobalEvent;

struct EventNameLess {
    bool operator()(const com::zustring& a, const com::zustring& b) const {
        return std::string_view(a) < std::string_view(b);
    }
};

/// What dispatchers share across the process: the global events by name, the machines that `lua_exec` started with
/// their files, and the host's schedulers.
struct GlobalRegistry {
    std::map<com::zustring, GlobalEvent*, EventNameLess> events;
    std::map<Dispatcher*, ZuFileName> machines;
    rtl::Scheduler* schedulers = nullptr;
    unsigned schedulerCount = 0;
};

/// The registry, made when `create` asks for it; null when it does not exist.
GlobalRegistry* GetGlobalRegistry(bool create);

/// Clears every entry of the dispatcher in the registered events.
void ForgetHookedMachine(Dispatcher* dispatcher);
/// Whether a registered event holds the dispatcher.
bool IsHookedMachine(const Dispatcher* dispatcher);
/// Installs Hook and UnHook in the dispatcher's machine.
void RegisterEventFunctions(Dispatcher* dispatcher);
/// Installs SetTimer and KillTimer in the dispatcher's machine.
void RegisterTaskFunctions(Dispatcher* dispatcher);

} // namespace lua
