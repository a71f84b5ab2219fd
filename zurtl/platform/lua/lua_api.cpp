#include <zurtl/platform/lua/lua_api.h>

#include <zurtl/platform/type_names.h>

#include <cxxabi.h>
#include <lua.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform::lua {

static_assert(kNone == LUA_TNONE && kNil == LUA_TNIL && kBoolean == LUA_TBOOLEAN &&
              kLightUserdata == LUA_TLIGHTUSERDATA && kNumber == LUA_TNUMBER && kString == LUA_TSTRING &&
              kTable == LUA_TTABLE && kFunction == LUA_TFUNCTION && kUserdata == LUA_TUSERDATA &&
              kThread == LUA_TTHREAD);
static_assert(kRegistryIndex == LUA_REGISTRYINDEX && kGlobalsIndex == LUA_GLOBALSINDEX &&
              UpvalueIndex(2) == lua_upvalueindex(2));
static_assert(kRuntimeError == LUA_ERRRUN && kSyntaxError == LUA_ERRSYNTAX && kMemoryError == LUA_ERRMEM &&
              kHandlerError == LUA_ERRERR);

namespace {

// The interpreter of this build raises its errors as a pointer to a record of its own, which only its protected
// call may catch.
bool IsInterpreterError(const std::type_info* type) {
    return type && std::strcmp(DemangledTypeName(*type), "lua_longjmp*") == 0;
}

// Says what a native function threw that is not a standard exception: its text when it is one, else its type.
void PushForeignException(lua_State* state) {
    try {
        throw;
    } catch (const char* text) {
        lua_pushstring(state, text ? text : "(null text thrown)");
    } catch (const std::string& text) { lua_pushlstring(state, text.data(), text.size()); } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        lua_pushfstring(state, "native function threw a value of type %s", type ? DemangledTypeName(*type) : "?");
    }
}

// Every native closure runs through this. An interpreter error passes on to the protected call that waits for it;
// any other exception would be swallowed there without its text (a value that is no standard exception even
// leaves the function's own value as the error), so it becomes an error of the script that says what was thrown.
// The text is pushed inside the handler, while the exception still lives.
inline int CallGuarded(lua_State* state, CFunction function) {
    try {
        return function(state);
    } catch (const std::exception& failure) { lua_pushstring(state, failure.what()); } catch (...) {
        if (IsInterpreterError(abi::__cxa_current_exception_type())) throw;
        PushForeignException(state);
    }
    return lua_error(state);
}

// The general form finds the real function in the upvalue after the caller's own.
template <int kUpvalues>
int CallNative(lua_State* state) {
    return CallGuarded(state, reinterpret_cast<CFunction>(lua_touserdata(state, lua_upvalueindex(kUpvalues + 1))));
}

constexpr CFunction kCallers[kMaxUpvalues + 1] = {&CallNative<0>, &CallNative<1>, &CallNative<2>, &CallNative<3>};

// Reading the upvalue is most of what a call of a small native function costs beyond the interpreter's own work. So
// each distinct function of the common closures (none or one upvalue of the caller's) gets a guard of its own, which
// finds the function in a fixed slot; once the slots are taken, further functions use the general form.
constexpr int kDirectUpvalueKinds = 2;
constexpr std::size_t kDirectSlots = 512;

std::atomic<CFunction> g_directFunctions[kDirectUpvalueKinds][kDirectSlots];

template <int kUpvalues, std::size_t kSlot>
int CallDirect(lua_State* state) {
    return CallGuarded(state, g_directFunctions[kUpvalues][kSlot].load(std::memory_order_acquire));
}

template <int kUpvalues, std::size_t... kSlots>
constexpr std::array<CFunction, kDirectSlots> DirectCallers(std::index_sequence<kSlots...>) {
    return {&CallDirect<kUpvalues, kSlots>...};
}

constexpr std::array<CFunction, kDirectSlots> kDirectCallers[kDirectUpvalueKinds] = {
    DirectCallers<0>(std::make_index_sequence<kDirectSlots>()),
    DirectCallers<1>(std::make_index_sequence<kDirectSlots>())};

class DirectSlotTable {
public:
    // The guard of the function's own slot, taking a free one when needed; null once every slot is taken.
    CFunction Caller(CFunction function, int upvalues) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto& slots = m_slots[upvalues];
        const auto found = slots.find(function);
        if (found != slots.end()) return kDirectCallers[upvalues][found->second];
        const std::size_t slot = slots.size();
        if (slot == kDirectSlots) return nullptr;
        g_directFunctions[upvalues][slot].store(function, std::memory_order_release);
        slots.emplace(function, slot);
        return kDirectCallers[upvalues][slot];
    }

private:
    std::mutex m_mutex;
    std::unordered_map<CFunction, std::size_t> m_slots[kDirectUpvalueKinds];
};

CFunction DirectCaller(CFunction function, int upvalues) {
    if (upvalues >= kDirectUpvalueKinds) return nullptr;
    // Never destroyed: a state may still make closures while the process unloads.
    static DirectSlotTable* const table = new DirectSlotTable;
    return table->Caller(function, upvalues);
}

int GetTableBody(lua_State* state) {
    lua_gettable(state, 1);
    return 1;
}

int SetTableBody(lua_State* state) {
    lua_settable(state, 1);
    return 0;
}

} // namespace

lua_State* NewState() { return luaL_newstate(); }
void CloseState(lua_State* state) { lua_close(state); }
void SetPanicFunction(lua_State* state, CFunction panic) { lua_atpanic(state, panic); }

int GetTop(lua_State* state) { return lua_gettop(state); }
void SetTop(lua_State* state, int index) { lua_settop(state, index); }
int AbsoluteIndex(lua_State* state, int index) {
    return index < 0 && index > kRegistryIndex ? lua_gettop(state) + index + 1 : index;
}
void PushValue(lua_State* state, int index) { lua_pushvalue(state, index); }
void Remove(lua_State* state, int index) { lua_remove(state, index); }
void Insert(lua_State* state, int index) { lua_insert(state, index); }
void Replace(lua_State* state, int index) { lua_replace(state, index); }
bool CheckStack(lua_State* state, int extra) { return lua_checkstack(state, extra) != 0; }

int Type(lua_State* state, int index) { return lua_type(state, index); }
const char* TypeName(lua_State* state, int kind) { return lua_typename(state, kind); }
bool IsNumber(lua_State* state, int index) { return lua_isnumber(state, index) != 0; }
bool IsString(lua_State* state, int index) { return lua_isstring(state, index) != 0; }
double ToNumber(lua_State* state, int index) { return lua_tonumber(state, index); }
double NumberArgument(lua_State* state, int index, void (*missing)(lua_State* state, int index)) {
    // An index past the top reads as "none", not as memory: only a zero needs the second look.
    const double value = lua_tonumber(state, index);
    if (value == 0 && index > 0 && lua_type(state, index) == LUA_TNONE) missing(state, index);
    return value;
}
int PushNumberResult(lua_State* state, double value) {
    lua_pushnumber(state, value);
    return 1;
}
void* ObjectLink(lua_State* state, int index, void* key, const char** className, std::size_t* length) {
    if (lua_type(state, index) != LUA_TTABLE) return nullptr;
    const int top = lua_gettop(state);
    const int table = AbsoluteIndex(state, index);
    lua_pushlightuserdata(state, key);
    lua_rawget(state, table);
    void* block = nullptr;
    if (lua_type(state, -1) == LUA_TUSERDATA && lua_objlen(state, -1) >= sizeof(void*) && lua_getmetatable(state, -1)) {
        lua_rawget(state, LUA_REGISTRYINDEX);
        if (lua_type(state, -1) == LUA_TSTRING) {
            *className = lua_tolstring(state, -1, length);
            block = lua_touserdata(state, -2);
        }
    }
    lua_settop(state, top);
    return block;
}
void* LinkBlockOfSize(lua_State* state, int index, void* key, std::size_t size, std::size_t otherSize) {
    if (lua_type(state, index) != LUA_TTABLE) return nullptr;
    lua_pushlightuserdata(state, key);
    lua_rawget(state, index < 0 && index > LUA_REGISTRYINDEX ? index - 1 : index);
    // Only a full userdata has both a block and a length: a light one has no length, a string no block.
    void* block = lua_touserdata(state, -1);
    const std::size_t length = lua_objlen(state, -1);
    lua_settop(state, -2);
    return block && (length == size || length == otherSize) ? block : nullptr;
}
bool ToBoolean(lua_State* state, int index) { return lua_toboolean(state, index) != 0; }
const char* ToString(lua_State* state, int index, std::size_t* length) { return lua_tolstring(state, index, length); }
void* ToUserdata(lua_State* state, int index) { return lua_touserdata(state, index); }
std::size_t RawLength(lua_State* state, int index) { return lua_objlen(state, index); }
const void* ToPointer(lua_State* state, int index) { return lua_topointer(state, index); }
bool RawEqual(lua_State* state, int first, int second) { return lua_rawequal(state, first, second) != 0; }

void PushNil(lua_State* state) { lua_pushnil(state); }
void PushNumber(lua_State* state, double value) { lua_pushnumber(state, value); }
void PushBoolean(lua_State* state, bool value) { lua_pushboolean(state, value ? 1 : 0); }
void PushString(lua_State* state, const char* text) { lua_pushstring(state, text); }
void PushLString(lua_State* state, const char* text, std::size_t length) { lua_pushlstring(state, text, length); }
void PushLightUserdata(lua_State* state, void* address) { lua_pushlightuserdata(state, address); }
void PushClosure(lua_State* state, CFunction function, int upvalues) {
    if (upvalues < 0 || upvalues > kMaxUpvalues) {
        lua_pushstring(state, "too many upvalues for a native closure");
        lua_error(state);
    }
    if (const CFunction direct = DirectCaller(function, upvalues)) {
        lua_pushcclosure(state, direct, upvalues);
        return;
    }
    lua_pushlightuserdata(state, reinterpret_cast<void*>(function));
    lua_pushcclosure(state, kCallers[upvalues], upvalues + 1);
}
void NewTable(lua_State* state) { lua_createtable(state, 0, 0); }
void* NewUserdata(lua_State* state, std::size_t size) {
    void* block = lua_newuserdata(state, size);
    std::fill_n(static_cast<unsigned char*>(block), size, 0);
    return block;
}

void GetTable(lua_State* state, int index) { lua_gettable(state, index); }
void SetTable(lua_State* state, int index) { lua_settable(state, index); }
void RawGet(lua_State* state, int index) { lua_rawget(state, index); }
void RawSet(lua_State* state, int index) { lua_rawset(state, index); }
bool Next(lua_State* state, int index) { return lua_next(state, index) != 0; }
bool GetMetatable(lua_State* state, int index) { return lua_getmetatable(state, index) != 0; }
void SetMetatable(lua_State* state, int index) { lua_setmetatable(state, index); }

int GetTableProtected(lua_State* state, int index) {
    index = AbsoluteIndex(state, index);
    lua_pushcfunction(state, &GetTableBody); // key, body
    lua_insert(state, -2);                   // body, key
    lua_pushvalue(state, index);             // body, key, table
    lua_insert(state, -2);                   // body, table, key
    return lua_pcall(state, 2, 1, 0);
}

int SetTableProtected(lua_State* state, int index) {
    index = AbsoluteIndex(state, index);
    lua_pushcfunction(state, &SetTableBody); // key, value, body
    lua_insert(state, -3);                   // body, key, value
    lua_pushvalue(state, index);             // body, key, value, table
    lua_insert(state, -3);                   // body, table, key, value
    return lua_pcall(state, 3, 0, 0);
}

void GetGlobal(lua_State* state, const char* name) { lua_getfield(state, LUA_GLOBALSINDEX, name); }
void SetGlobal(lua_State* state, const char* name) { lua_setfield(state, LUA_GLOBALSINDEX, name); }

int ProtectedCall(lua_State* state, int arguments, int results) { return lua_pcall(state, arguments, results, 0); }
void RaiseError(lua_State* state) {
    lua_error(state);
    // lua_error never returns; this keeps the compiler's promise without a second path.
    std::terminate();
}
int LoadBuffer(lua_State* state, const char* text, std::size_t length, const char* chunkName) {
    return luaL_loadbuffer(state, text, length, chunkName);
}
bool IsScriptFunction(lua_State* state, int index) {
    return lua_type(state, index) == LUA_TFUNCTION && !lua_iscfunction(state, index);
}

bool PushRunningFunction(lua_State* state) {
    lua_Debug record{};
    return lua_getstack(state, 0, &record) != 0 && lua_getinfo(state, "f", &record) != 0;
}

bool GetFrameInfo(lua_State* state, int level, FrameInfo& info) {
    lua_Debug record{};
    if (lua_getstack(state, level, &record) == 0) return false;
    lua_getinfo(state, "Sln", &record);
    info.nameWhat = record.namewhat ? record.namewhat : "";
    info.what = record.what ? record.what : "";
    info.name = record.name ? record.name : "";
    info.source = record.source ? record.source : "";
    info.shortSource = record.short_src;
    info.currentLine = record.currentline;
    return true;
}

} // namespace platform::lua
