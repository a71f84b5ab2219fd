#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/xti_variant.h>

#include <list>
#include <vector>

namespace lua {

class Dispatcher;

/// An event of the host that scripts listen to: registered under a name, it keeps the dispatchers whose scripts
/// called Hook with that name, in the order of hooking.
///
///     static lua::GlobalEvent s_levelLoaded;
///     lua::RegisterGlobalEvent("LevelLoaded", &s_levelLoaded);
///     s_levelLoaded.CallHandlers("OnLevelLoaded", {com::zustring("forest")});
///
/// Entries of machines that unhooked or died are null until the next flush; a walk skips them. The host owns the
/// event and keeps it alive while it is registered; destroying it unregisters every name it has. Host thread only.
class ZURTL_API GlobalEvent {
public:
    GlobalEvent() = default;
    GlobalEvent(const GlobalEvent&) = delete;
    GlobalEvent& operator=(const GlobalEvent&) = delete;
    ~GlobalEvent();

    /// Calls the global function on every hooked machine that has one, with the arguments; a failed call is
    /// reported and the walk goes on. Machines that die or unhook meanwhile are skipped; machines that hook meanwhile
    /// wait for the next walk.
    void CallHandlers(const com::zustring& functionName, const std::vector<xti::variant>& arguments);
    /// The hooked machines; null entries are dead.
    [[nodiscard]] const std::list<Dispatcher*>& GetHandlers() const { return m_handlers; }

private:
    friend class EventHooks;

    /// Removes the dead entries, unless a walk is running.
    void FlushDeadHandlers();

    std::list<Dispatcher*> m_handlers;
    int m_walks = 0;
};

/// Makes the event known to scripts under that name; a name that is taken keeps its first event.
ZURTL_API void RegisterGlobalEvent(const com::zustring& name, GlobalEvent* event);
/// Removes the first name, in name order, of the event. Once no name is left, its entries are cleared.
ZURTL_API void UnRegisterGlobalEvent(GlobalEvent* event);

} // namespace lua
