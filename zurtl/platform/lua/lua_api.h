#pragma once

#include <cstddef>
#include <string>

struct lua_State;

/// The script interpreter's programming interface, as the script binding uses it: states, the stack, tables,
/// metatables, userdata, closures, protected calls, loading and dumping chunks, and call-stack inspection. The
/// interpreter's own headers stay in this folder; everything above it calls these functions.
///
///     lua_State* state = platform::lua::NewState();
///     platform::lua::OpenLibraries(state);
///     platform::lua::PushNumber(state, 2.5);
///     platform::lua::SetGlobal(state, "speed");
///     platform::lua::CloseState(state);
///
/// Indexes follow the interpreter's rules: positive from the bottom of the running function's frame, negative from
/// the top, and the pseudo-indexes below. A state is used by one thread at a time.
///
/// Errors: functions marked "may raise" raise the interpreter's error, which in this build is a C++ exception of the
/// interpreter's own type. It unwinds to the nearest protected call (running destructors on the way) and must never
/// be caught by anything but the interpreter: no `catch (...)` may stand between a protected call and a function that
/// may raise. Raised outside any protected call, it ends the process after the state's panic function has run.
namespace platform::lua {

using CFunction = int (*)(lua_State*);

/// Value kinds, as `Type` reports them.
enum Kind : int {
    kNone = -1,
    kNil = 0,
    kBoolean = 1,
    kLightUserdata = 2,
    kNumber = 3,
    kString = 4,
    kTable = 5,
    kFunction = 6,
    kUserdata = 7,
    kThread = 8,
};

/// Pseudo-indexes.
inline constexpr int kRegistryIndex = -10000;
inline constexpr int kGlobalsIndex = -10002;
/// Upvalue `n` (from 1) of the running native closure.
constexpr int UpvalueIndex(int n) { return kGlobalsIndex - n; }

/// A protected call's status: 0 for success, else one of these.
enum Status : int { kOk = 0, kRuntimeError = 2, kSyntaxError = 3, kMemoryError = 4, kHandlerError = 5 };

// States.
lua_State* NewState();
void CloseState(lua_State* state);
/// Installs the function called for an error raised outside any protected call; the process ends after it returns.
void SetPanicFunction(lua_State* state, CFunction panic);

// The stack.
int GetTop(lua_State* state);
void SetTop(lua_State* state, int index);
/// Index made absolute; pseudo-indexes stay as they are.
int AbsoluteIndex(lua_State* state, int index);
void PushValue(lua_State* state, int index);
void Remove(lua_State* state, int index);
void Insert(lua_State* state, int index);
void Replace(lua_State* state, int index);
/// Room for `extra` more values; false when the stack cannot grow that far.
bool CheckStack(lua_State* state, int extra);

// Reading values.
int Type(lua_State* state, int index);
const char* TypeName(lua_State* state, int kind);
bool IsNumber(lua_State* state, int index);
bool IsString(lua_State* state, int index);
double ToNumber(lua_State* state, int index);
/// The number form of argument `index` (0 for a value that is no number); when the call has fewer arguments,
/// `missing` is told and the result is 0. Native functions call this for every number they read.
double NumberArgument(lua_State* state, int index, void (*missing)(lua_State* state, int index));
/// Pushes the number; returns 1, the count of values pushed.
int PushNumberResult(lua_State* state, double value);
/// The block of the object userdata kept under `key` in the table at `index`, when it is a userdata of at least a
/// pointer's size whose metatable the registry names; the name (valid while the state lives) in `className`. Null
/// otherwise. The stack is left as it was.
void* ObjectLink(lua_State* state, int index, void* key, const char** className, std::size_t* length);
/// The block of the full userdata kept under `key` in the table at `index` when it is `size` or `otherSize` bytes
/// long; null otherwise. The stack is left as it was.
void* LinkBlockOfSize(lua_State* state, int index, void* key, std::size_t size, std::size_t otherSize);
bool ToBoolean(lua_State* state, int index);
/// The string, or the string form of a number (the stack value becomes that string); null for any other value.
/// `length` (when given) receives the byte count, zero bytes included.
const char* ToString(lua_State* state, int index, std::size_t* length);
/// The block of a full userdata or the address of a light one; null for anything else.
void* ToUserdata(lua_State* state, int index);
/// Bytes of a full userdata, characters of a string, the border of a table.
std::size_t RawLength(lua_State* state, int index);
const void* ToPointer(lua_State* state, int index);
bool RawEqual(lua_State* state, int first, int second);

// Pushing values.
void PushNil(lua_State* state);
void PushNumber(lua_State* state, double value);
void PushBoolean(lua_State* state, bool value);
void PushString(lua_State* state, const char* text);
void PushLString(lua_State* state, const char* text, std::size_t length);
void PushLightUserdata(lua_State* state, void* address);
/// A native closure over the `upvalues` values at the top, which it takes off (at most `kMaxUpvalues`). A C++
/// exception that leaves `function` becomes an error of the calling script that carries the exception's text.
/// May raise.
void PushClosure(lua_State* state, CFunction function, int upvalues);
inline constexpr int kMaxUpvalues = 3;
/// May raise (out of memory).
void NewTable(lua_State* state);
/// A zero-filled full userdata of `size` bytes, pushed; returns its block. May raise (out of memory).
void* NewUserdata(lua_State* state, std::size_t size);

// Tables. The plain forms follow metamethods and may raise; the raw forms do not and raise nothing.
/// With the key at the top: replaces it by table[key].
void GetTable(lua_State* state, int index);
/// With key and value at the top: table[key] = value, both popped.
void SetTable(lua_State* state, int index);
void RawGet(lua_State* state, int index);
/// May raise for a nil or NaN key.
void RawSet(lua_State* state, int index);
/// With a key at the top: pops it and pushes the next key and its value, or pushes nothing at the end (false).
bool Next(lua_State* state, int index);
/// Pushes the value's metatable when it has one.
bool GetMetatable(lua_State* state, int index);
/// Pops a table (or nil) and makes it the metatable of the value at the index.
void SetMetatable(lua_State* state, int index);
/// `GetTable` run in protected mode: with the key at the top, replaces it by table[key] and returns `kOk`, or by the
/// error value and returns the error's status.
int GetTableProtected(lua_State* state, int index);
/// `SetTable` run in protected mode: pops key and value; on failure leaves the error value and returns its status.
int SetTableProtected(lua_State* state, int index);
/// Pushes the global, read through the globals' metamethods. May raise.
void GetGlobal(lua_State* state, const char* name);
/// Pops the value into the global. May raise.
void SetGlobal(lua_State* state, const char* name);

// Calls.
/// Calls the function below the `arguments` values at the top, leaving `results` values; on failure leaves the error
/// value and returns its status. A native function's exception that is not a C++ standard exception comes back with
/// a status of its own and no error value of its making.
int ProtectedCall(lua_State* state, int arguments, int results);
/// Raises an error whose value is the one at the top. Never returns.
[[noreturn]] void RaiseError(lua_State* state);
/// Compiles a chunk from memory and pushes its main function, or the error message with a non-zero status.
int LoadBuffer(lua_State* state, const char* text, std::size_t length, const char* chunkName);
/// True when the value at the top is a function compiled from script text, the kind whose prototype can be dumped.
bool IsScriptFunction(lua_State* state, int index);

// The call stack.
struct FrameInfo {
    std::string nameWhat;
    std::string what;
    std::string name; ///< empty when the function has no name
    std::string source;
    std::string shortSource;
    int currentLine = -1;
};
/// Describes the function running at `level` (0: the running native function); false past the outermost level.
bool GetFrameInfo(lua_State* state, int level, FrameInfo& info);
/// Pushes the function that is running (the native closure that calls this); false, with nothing pushed, outside
/// any call.
bool PushRunningFunction(lua_State* state);

// What differs from the 5.0 interface that scripts and callers were written for (lua_differences.cpp).
/// Opens the base (with coroutines), table, string and math libraries, leaving the stack as it was.
void OpenLibraries(lua_State* state);
/// Compiles and runs the text; a compile or run error goes to the script's "_ALERT" function when it defines one,
/// else to standard error followed by a line end, and to `error` when given. Returns the status; the stack is left
/// as it was.
int DoBuffer(lua_State* state, const char* text, std::size_t length, const char* chunkName,
             std::string* error = nullptr);
int DoString(lua_State* state, const char* text, std::string* error = nullptr);
/// A full garbage collection at once. A finaliser that fails is reported as a failed run is, and the collection
/// ends there.
void CollectGarbage(lua_State* state);
/// The registered metatable of that name, made when missing, pushed. As the class check needs, the registry also
/// maps the metatable back to the name. True when it was made now. May raise (out of memory).
bool NewMetatable(lua_State* state, const char* name);
/// Pushes the registered metatable of that name, or nil.
void GetRegisteredMetatable(lua_State* state, const char* name);
/// Receives one piece of a dumped chunk; returns non-zero when it took the bytes, 0 to stop the dump.
using ChunkWriter = int (*)(lua_State* state, const void* data, std::size_t size, void* user);
/// Writes the compiled form of the function at the top through `writer`; true when every piece was taken.
bool DumpFunction(lua_State* state, ChunkWriter writer, void* user);
/// The text of the error value at the top, also when a script raised something other than a string.
std::string ErrorText(lua_State* state);
/// Whether this interpreter loads the bytes (source text or a compiled chunk), tried in a state of its own. A compiled
/// chunk must pass `ChunkStructureIsSound` first.
bool AcceptsChunk(const char* bytes, std::size_t length);
/// Whether the bytes are a compiled chunk of this interpreter whose every count and length fits in the bytes that
/// follow it, with functions nested no deeper than the loader allows and nothing after the main function. The walk
/// allocates nothing; the loader, which makes each array at the size its count says before reading it, then needs
/// no more memory than the bytes justify. A chunk that passes may still be refused by the loader's own checks.
bool ChunkStructureIsSound(const char* bytes, std::size_t length);

} // namespace platform::lua
