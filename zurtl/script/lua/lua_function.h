#pragma once

/// The interpreter's state and the signature of native functions that scripts call. Hosts that write such functions
/// may include the interpreter's own headers; the library's headers need only these two declarations.
struct lua_State;
typedef int (*lua_CFunction)(
    lua_State* state); // NOLINT(modernize-use-using): the same declaration as the interpreter's
