#pragma once

#include <zurtl/script/lua/lua_function.h>

namespace lua {

class TableLinkBase;

/// The states of the living script machines: native objects that outlive a machine must not touch its state.
void NoteStateOpened(lua_State* state);
void NoteStateClosed(lua_State* state);
bool IsLiveState(lua_State* state);

/// Connected object links, reconnected when the senior machine reloads its scripts.
void AddReconnectLink(TableLinkBase* link);
void RemoveReconnectLink(TableLinkBase* link);

} // namespace lua
