#pragma once

#include <zurtl/script/lua/lua_function.h>

namespace lua {

/// Replaces the table at the top by a copy in which every nested table is copied the same way (keys and other
/// values are shared, metatables are not copied). False, with the table left in place, for a table that is cyclic
/// or nested deeper than `TableLinkBase::kMaxTableDepth`.
bool CopyTableDeep(lua_State* state);
/// With [object table, template] at the top: copies the template's functions into the object table, and its other
/// plain values where the object table reads nil; nested tables are skipped. Both stay on the stack.
void MergeTemplate(lua_State* state);

} // namespace lua
