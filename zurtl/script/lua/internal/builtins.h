#pragma once

#include <zurtl/script/lua/lua_function.h>

namespace lua {

class ScriptMachine;

/// Sets the built-in globals of every machine.
void RegisterBuiltins(ScriptMachine& machine);
/// Reports an error raised outside any protected call, before the interpreter ends the process.
int PanicHandler(lua_State* state);

} // namespace lua
