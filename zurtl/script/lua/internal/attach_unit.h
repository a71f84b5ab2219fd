#pragma once

#include <zurtl/script/lua/lua_function.h>

namespace lua {

/// The script method chassis:AttachUnit(unit, suffix) of chassis classes.
int AttachUnitFunction(lua_State* state);

} // namespace lua
