/*
 * Measures what a call from a Lua script into C++ costs, once for a plain function and once for a
 * method on an object, each through the library's binding and through the bare Lua C API. All four
 * benchmarks first prepare a Lua state with the global that their script needs, add or object, and
 * then hand it to the same loop runner. The two sides of a pair run the same script text.
 */
#include <benchmarks/support/ratio_table.h>
#include <zurtl/script/lua/class_export.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/reflection/class_server.h>

#include <benchmark/benchmark.h>

// The C++ build of Lua: its functions have C++ linkage, so the headers are included as they are.
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <string>

namespace {

constexpr const char* kAdd = "script calling a native add 1000 times, lua_values against luaL_checknumber";
constexpr const char* kMethod = "script calling a native method 1000 times, class check against a metatable upvalue";

// The ratio is our time over the peer's: if the peer takes 100 µs, add must stay within 90 µs and
// the method within 120 µs.
ZURTL_BENCH_TARGET(kAdd, 0.9);
ZURTL_BENCH_TARGET(kMethod, 1.2);

// One run makes 1000 calls and returns 500500, the sum of 1 to 1000.
constexpr const char* kAddLoop = "local s = 0 for i = 1, 1000 do s = add(s, i) end return s";
constexpr const char* kMethodLoop = "local o, s = object, 0 for i = 1, 1000 do s = s + o:Value() end return s";

int AddOurs(lua_State* state) {
    return lua::lua_values<double>::put(state, lua::lua_values<double>::get(state, 1) +
                                                   lua::lua_values<double>::get(state, 2));
}

int AddPeer(lua_State* state) {
    lua_pushnumber(state, luaL_checknumber(state, 1) + luaL_checknumber(state, 2));
    return 1;
}

struct Counter {
    double value = 1;
    static meta::Table m_classMetaData;
};

int Counter_Value(lua_State* state) {
    auto* counter = static_cast<Counter*>(lua::ObjectPtrFromMetaCall(state, &Counter::m_classMetaData));
    return lua::lua_values<double>::put(state, counter ? counter->value : 0.0);
}

// The table is given no count, so the empty entry marks the end of the list.
meta::Entry g_counterEntries[] = {meta::MethodEntry("Value", &Counter_Value), {}};
meta::Table Counter::m_classMetaData("BenchCounter", sizeof(Counter), g_counterEntries, nullptr);
const lua::ExportClassEntry g_counterExport("BenchCounter", "bench", &lua::Construct<Counter>, &lua::Collect<Counter>);

// The class check of a binding tuned by hand: the method holds its class's metatable as an upvalue and compares
// the object's with it, with no lookup in the registry by name.
int PeerValue(lua_State* state) {
    auto* counter = static_cast<Counter*>(lua_touserdata(state, 1));
    // lua_getmetatable pushes something only when there is a metatable, so the comparison at -1
    // must come after it; a match leaves the metatable on top of the stack, to be popped below.
    if (!counter || !lua_getmetatable(state, 1) || !lua_rawequal(state, -1, lua_upvalueindex(1)))
        return luaL_typerror(state, 1, "PeerCounter");
    lua_pop(state, 1);
    lua_pushnumber(state, counter->value);
    return 1;
}

// Compiles the loop once, keeps it as the global "loop", and calls it once per iteration.
void RunLoop(benchmark::State& benchmarkState, lua_State* state, const char* loop) {
    luaL_loadstring(state, loop);
    lua_setglobal(state, "loop");
    for (auto _ : benchmarkState) {
        // lua_call takes the function off the stack, so each iteration fetches it anew; popping
        // the one result keeps the stack level however many iterations run.
        lua_getglobal(state, "loop");
        lua_call(state, 0, 1);
        benchmark::DoNotOptimize(lua_tonumber(state, -1));
        lua_pop(state, 1);
    }
}

void AddOursBench(benchmark::State& benchmarkState) {
    lua::ScriptMachine machine("bench");
    machine.RegisterLuaFunc("add", &AddOurs);
    RunLoop(benchmarkState, machine.GetLuaState(), kAddLoop);
}

void AddPeerBench(benchmark::State& benchmarkState) {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    lua_register(state, "add", &AddPeer);
    RunLoop(benchmarkState, state, kAddLoop);
    lua_close(state);
}

void MethodOursBench(benchmark::State& benchmarkState) {
    meta::ClassServer::GetInstance()->Initialize();
    lua::ScriptMachine machine("bench");
    machine.ExecuteString("include('bench'); object = BenchCounter()", nullptr);
    RunLoop(benchmarkState, machine.GetLuaState(), kMethodLoop);
}

void MethodPeerBench(benchmark::State& benchmarkState) {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    lua_newtable(state); // the metatable
    lua_newtable(state); // its methods
    // A second reference to the metatable, which the closure takes off the stack as its upvalue 1,
    // the one that PeerValue compares with.
    lua_pushvalue(state, -2);
    lua_pushcclosure(state, &PeerValue, 1);
    lua_setfield(state, -2, "Value");
    lua_setfield(state, -2, "__index");
    // Placement new starts the Counter inside memory that Lua owns; its destructor is trivial, so
    // the collector can free the block without a __gc method.
    new (lua_newuserdata(state, sizeof(Counter))) Counter;
    lua_pushvalue(state, -2);
    lua_setmetatable(state, -2);
    lua_setglobal(state, "object");
    lua_pop(state, 1);
    RunLoop(benchmarkState, state, kMethodLoop);
    lua_close(state);
}

} // namespace

BENCHMARK(AddOursBench)->Name(std::string(kAdd) + "/ours");
BENCHMARK(AddPeerBench)->Name(std::string(kAdd) + "/peer");
BENCHMARK(MethodOursBench)->Name(std::string(kMethod) + "/ours");
BENCHMARK(MethodPeerBench)->Name(std::string(kMethod) + "/peer");
