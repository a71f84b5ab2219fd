#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/script/lua/lua_function.h>

/// How native objects find their script side. A native object is known to scripts as a table; the state's weak
/// object table (registry "CObjectTable", weak values) maps the object's address to that table, and three
/// light-userdata keys inside such a table hold the native side:
/// - the object link (`ObjectLinkKey`): a userdata holding the object's address, with the class's metatable;
/// - the unit (`UnitKey`): the `lua::ScriptMethodCaller` whose handlers the table holds;
/// - the link (`LinkKey`): the `lua::TableLinkBase` that made the table.
///
///     if (lua::PrepareObjectMethodCall(state, this, "OnHit")) {   // [function, table]
///         lua::lua_values<float>::put(state, damage);
///         lua::MakePreparedCall(state, 2, 0);
///     }
///
/// Each function works on the stack as its comment says and leaves it balanced otherwise. One thread at a time.
namespace lua {

/// The three keys, as light-userdata addresses. The object link's is the null pointer, known inline, as every
/// method call looks it up.
inline void* ObjectLinkKey() { return nullptr; }
ZURTL_API void* UnitKey();
ZURTL_API void* LinkKey();

/// Makes the weak object table of the state when it is missing.
ZURTL_API void CreateObjectTable(lua_State* state);
/// Makes the value at the top the object's script side (it stays on the stack).
ZURTL_API void StoreWeakObject(lua_State* state, void* object);
ZURTL_API void RemoveWeakObject(lua_State* state, void* object);
/// Pushes the object's table and returns true, or leaves the stack and returns false.
ZURTL_API bool GetWeakObject(lua_State* state, void* object);
/// With a table T at the top: T[name] is read (through T's metatable, protected). When it is not nil the stack
/// ends [T[name], T] and the result is true; otherwise T is popped and the result is false.
ZURTL_API bool PrepareMethodCall(lua_State* state, const com::zustring& name);
/// `GetWeakObject`, then `PrepareMethodCall`.
ZURTL_API bool PrepareObjectMethodCall(lua_State* state, void* object, const com::zustring& name);
/// Cuts the table at the top off its native object and pops it: it becomes its own metatable (its class's methods
/// are gone), its three keys are cleared, and the address in its object userdata too, so that no collector meets
/// the dead object. Scripts may still read its plain fields.
ZURTL_API void UnlinkObjectTable(lua_State* state);

} // namespace lua
