/*
 * Keeps in the registry a table with weak values that leads from a native object's address to its
 * script table, and readies method calls on the table found there. Storing, removing and looking
 * up begin by pushing that table and end by dropping it, so stack positions are counted around it.
 * UnlinkObjectTable works on the script table itself and leaves the weak entry alone;
 * RemoveWeakObject is what clears that.
 */
#include <zurtl/script/lua/weak_objects.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/script_machine.h>

namespace lua {
namespace {

namespace api = platform::lua;

constexpr const char* kObjectTableName = "CObjectTable";
constexpr const char* kModeField = "__mode";
constexpr const char* kWeakValues = "v";

// Their addresses are the keys; what they hold does not matter.
const char g_unitKeyObject = 'u';
const char g_linkKeyObject = 'l';

// Pushes the weak object table, or nil when the state has none.
void PushObjectTable(lua_State* state) {
    api::PushString(state, kObjectTableName);
    api::RawGet(state, api::kRegistryIndex);
}

void ClearKey(lua_State* state, int table, void* key) {
    api::PushLightUserdata(state, key);
    api::PushNil(state);
    api::RawSet(state, table);
}

} // namespace

void* UnitKey() { return const_cast<char*>(&g_unitKeyObject); }
void* LinkKey() { return const_cast<char*>(&g_linkKeyObject); }

void CreateObjectTable(lua_State* state) {
    PushObjectTable(state);
    const bool present = api::Type(state, -1) == api::kTable;
    // Drops the one value pushed for the test, whether it was the table or nil.
    api::SetTop(state, -2);
    if (present) return;
    api::PushString(state, kObjectTableName);
    api::NewTable(state);
    api::NewTable(state);
    api::PushString(state, kModeField);
    api::PushString(state, kWeakValues);
    api::RawSet(state, -3);
    api::SetMetatable(state, -2);
    api::RawSet(state, api::kRegistryIndex);
}

void StoreWeakObject(lua_State* state, void* object) {
    CreateObjectTable(state);
    PushObjectTable(state);
    api::PushLightUserdata(state, object);
    // The stack is now [value, weak table, address], so -3 is the caller's value; it is copied
    // because RawSet consumes what it stores.
    api::PushValue(state, -3);
    api::RawSet(state, -3);
    api::SetTop(state, -2);
}

void RemoveWeakObject(lua_State* state, void* object) {
    PushObjectTable(state);
    // ClearKey pushes a key and a nil before it stores, which would shift a relative index, so it
    // is given the absolute one.
    if (api::Type(state, -1) == api::kTable) ClearKey(state, api::GetTop(state), object);
    api::SetTop(state, -2);
}

bool GetWeakObject(lua_State* state, void* object) {
    PushObjectTable(state);
    if (api::Type(state, -1) != api::kTable) {
        api::SetTop(state, -2);
        return false;
    }
    api::PushLightUserdata(state, object);
    api::RawGet(state, -2);
    // Takes the weak table out from under the result, so that a single value is left to return or
    // drop.
    api::Remove(state, -2);
    if (api::Type(state, -1) == api::kTable) return true;
    api::SetTop(state, -2);
    return false;
}

bool PrepareMethodCall(lua_State* state, const com::zustring& name) {
    api::PushLString(state, name.data(), name.length());
    // On failure the error message stands where the name was, so dropping two values removes it
    // and T.
    if (api::GetTableProtected(state, -2) != api::kOk) {
        *rtl::g_pError << "LUA: " << api::ErrorText(state).c_str() << endl;
        api::SetTop(state, -3);
        return false;
    }
    if (api::Type(state, -1) == api::kNil) {
        api::SetTop(state, -3);
        return false;
    }
    api::Insert(state, -2);
    return true;
}

bool PrepareObjectMethodCall(lua_State* state, void* object, const com::zustring& name) {
    return GetWeakObject(state, object) && PrepareMethodCall(state, name);
}

void UnlinkObjectTable(lua_State* state) {
    const int table = api::GetTop(state);
    api::PushLightUserdata(state, ObjectLinkKey());
    api::RawGet(state, table);
    if (api::Type(state, -1) == api::kUserdata && api::RawLength(state, -1) >= sizeof(void*)) {
        *static_cast<void**>(api::ToUserdata(state, -1)) = nullptr;
    }
    api::SetTop(state, table);
    api::PushValue(state, table);
    api::SetMetatable(state, table);
    ClearKey(state, table, ObjectLinkKey());
    ClearKey(state, table, LinkKey());
    ClearKey(state, table, UnitKey());
    api::SetTop(state, table - 1);
}

} // namespace lua
