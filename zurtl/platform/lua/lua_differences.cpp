// What the interpreter of this build does differently from the 5.0 interface that the script layer and its scripts
// were written for, each mended in one place. The 5.0 functions that are gone (the string and buffer runners, the
// alert hook, the collection threshold) are rebuilt here in a few lines each.

#include <zurtl/platform/lua/lua_api.h>

#include <lua.hpp>

#include <cstdio>

namespace platform::lua {
namespace {

constexpr const char* kAlertFunction = "_ALERT";

struct LibraryOpener {
    CFunction open;
    const char* name;
};

// Base comes with the coroutine library; the io, os, debug and module-loading libraries stay closed.
constexpr LibraryOpener kLibraries[] = {{&luaopen_base, ""},
                                        {&luaopen_table, LUA_TABLIBNAME},
                                        {&luaopen_string, LUA_STRLIBNAME},
                                        {&luaopen_math, LUA_MATHLIBNAME}};

// Looks the hook up as a script would; true when there was one to take the message.
int CallAlertHook(lua_State* state) {
    lua_getfield(state, LUA_GLOBALSINDEX, kAlertFunction);
    const bool present = lua_type(state, -1) == LUA_TFUNCTION;
    if (present) {
        lua_pushvalue(state, 1);
        lua_call(state, 1, 0);
    }
    lua_pushboolean(state, present);
    return 1;
}

// 5.0 handed a failed run's message to the script's _ALERT, or else printed it. Here the look-up and the hook run
// protected, so that neither a faulty hook nor a faulty __index of the globals can end the process.
void Alert(lua_State* state) {
    const std::string message = ErrorText(state);
    lua_pushcfunction(state, &CallAlertHook);
    lua_pushlstring(state, message.data(), message.size());
    const bool taken = lua_pcall(state, 1, 1, 0) == 0 && lua_toboolean(state, -1);
    lua_pop(state, 1);
    if (!taken) std::fprintf(stderr, "%s\n", message.c_str());
}

struct DumpTarget {
    ChunkWriter writer;
    void* user;
};

// The 5.0 writer reported success with a non-zero result; this build's dumper stops at any non-zero result.
int WriteDumpPiece(lua_State* state, const void* data, std::size_t size, void* user) {
    const auto* target = static_cast<const DumpTarget*>(user);
    return target->writer(state, data, size, target->user) != 0 ? 0 : 1;
}

} // namespace

void OpenLibraries(lua_State* state) {
    const int top = lua_gettop(state);
    // The openers must be called, not run as plain functions, and each leaves its library table behind.
    for (const LibraryOpener& library : kLibraries) {
        lua_pushcfunction(state, library.open);
        lua_pushstring(state, library.name);
        lua_pcall(state, 1, 0, 0);
        lua_settop(state, top);
    }
}

int DoBuffer(lua_State* state, const char* text, std::size_t length, const char* chunkName, std::string* error) {
    const int top = lua_gettop(state);
    int status = luaL_loadbuffer(state, text, length, chunkName);
    if (status == 0) status = lua_pcall(state, 0, 0, 0);
    if (status != 0 && error) *error = ErrorText(state);
    if (status != 0) Alert(state);
    lua_settop(state, top);
    return status;
}

int DoString(lua_State* state, const char* text, std::string* error) {
    return DoBuffer(state, text, text ? std::char_traits<char>::length(text) : 0, text ? text : "", error);
}

namespace {

int CollectBody(lua_State* state) {
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

} // namespace

// A finaliser that a script put on a userdata may fail; outside a protected call its error would end the process.
void CollectGarbage(lua_State* state) {
    if (lua_cpcall(state, &CollectBody, nullptr) == 0) return;
    Alert(state);
    lua_pop(state, 1);
}

bool NewMetatable(lua_State* state, const char* name) {
    const bool made = luaL_newmetatable(state, name) != 0;
    // The registry maps the name to the metatable; the class check also needs the way back.
    lua_pushvalue(state, -1);
    lua_pushstring(state, name);
    lua_rawset(state, LUA_REGISTRYINDEX);
    return made;
}

void GetRegisteredMetatable(lua_State* state, const char* name) { lua_getfield(state, LUA_REGISTRYINDEX, name); }

bool DumpFunction(lua_State* state, ChunkWriter writer, void* user) {
    DumpTarget target{writer, user};
    return lua_dump(state, &WriteDumpPiece, &target) == 0;
}

std::string ErrorText(lua_State* state) {
    std::size_t length = 0;
    // Numbers turn into text in place, as they would for the script.
    if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER) {
        const char* text = lua_tolstring(state, -1, &length);
        return std::string(text, length);
    }
    return std::string("(error object is a ") + lua_typename(state, lua_type(state, -1)) + " value)";
}

bool AcceptsChunk(const char* bytes, std::size_t length) {
    lua_State* state = luaL_newstate();
    if (!state) return false;
    // Chunks compiled by 5.0 carry another version byte in their header and are refused here.
    const bool accepted = luaL_loadbuffer(state, bytes, length, "=check") == 0;
    lua_close(state);
    return accepted;
}

} // namespace platform::lua
