#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/xti_variant.h>
#include <zurtl/script/lua/lua_function.h>

#include <string>
#include <string_view>
#include <vector>

class ZuFileManager;
class ZuFileName;

/// A string or file that failed to compile or run; the interpreter's message went to the script's alert output.
///
/// `what()` is "LuaError", followed by ": " and the cause when one is known (the interpreter's message), so that
/// those who report the failure can say why.
class ZURTL_API LuaError : public ZuException {
public:
    LuaError() = default;
    explicit LuaError(const com::zustring& cause) : m_text(cause.empty() ? cause : "LuaError: " + cause) {}
    LuaError(const LuaError&) = default;
    ~LuaError() override;

    const char* what() const noexcept override { return m_text.empty() ? ZuException::what() : m_text.c_str(); }

private:
    com::zustring m_text;
};

/// A protected call of a script function that failed; `what()` is the script's error text.
class ZURTL_API ScriptCallError : public LuaError {
public:
    explicit ScriptCallError(const com::zustring& message) : m_message(message) {}
    ScriptCallError(const ScriptCallError&) = default;
    ~ScriptCallError() override;

    const char* what() const noexcept override { return m_message.c_str(); }

private:
    com::zustring m_message;
};

namespace lua {

class Dispatcher;
class ExportEntryAbstr;
class ScriptMethodCaller;

/// One script state prepared for the library: the base (with coroutines), table, string and math libraries, the
/// library's built-in globals (cprint, dprint, console_cmd, get_bb_var, set_bb_var, include, include_script,
/// load_script, dump_callstack, is_table_dead, debugbreak, GetExecParamsCount, GetExecParam), and a panic function
/// that reports on the log output.
///
///     lua::ScriptMachine machine("tools");
///     machine.ExecuteString("x = 1 + 2", nullptr);        // throws LuaError when it fails
///     std::vector<xti::variant> params{2.5, com::zustring("a")};
///     machine.ExecuteFile(rtl::g_pFileManager, "scripts/setup.lua", &params);
///
/// The machine owns its state. Script errors never escape as interpreter errors: runs report through the script's
/// alert output and throw `LuaError`. One thread at a time.
class ZURTL_API ScriptMachine {
public:
    /// Script runs (strings, files and includes, on any machine) nest at most this deep: a script that starts
    /// another run, on a new machine through a console command say, gets an error line and a failed run past it,
    /// long before the native stack runs out.
    static constexpr int kMaxRunNesting = 32;

    /// The name is not used.
    explicit ScriptMachine(const com::zustring& name);
    ~ScriptMachine();
    ScriptMachine(const ScriptMachine&) = delete;
    ScriptMachine& operator=(const ScriptMachine&) = delete;

    /// Sets the global to a native function.
    void RegisterLuaFunc(const char* name, lua_CFunction function);
    /// Sets the global to a native function that finds `data` with `lua::ObjectPtrFromClosure`.
    void RegisterLuaMemberFunc(const char* name, lua_CFunction function, void* data);
    /// A full collection at once.
    void CollectGarbage();
    /// Runs the text; `params` (not owned, may be null) is what the script reads with GetExecParam meanwhile.
    void ExecuteString(const char* text, const std::vector<xti::variant>* params);
    /// Runs a script file through the compiled-script cache. Errors of the cache pass through.
    void ExecuteFile(ZuFileManager* fileManager, const ZuFileName& name, const std::vector<xti::variant>* params);
    /// The simple globals (booleans, numbers, strings under string or number keys) as lines "key = value\r\n".
    [[nodiscard]] com::zustring GetRestoreString() const;
    /// Installs every entry of the export library into this machine: the body of the script's `include`.
    void IncludeLibrary(const com::zustring& library);

    [[nodiscard]] lua_State* GetLuaState() const { return m_state; }
    [[nodiscard]] const std::vector<xti::variant>* GetExecParams() const { return m_params; }

    /// Files `entry` under library and name; a taken slot keeps its first entry and the duplicate is reported.
    static void RegisterExportEntry(const ExportEntryAbstr* entry, const com::zustring& name,
                                    const com::zustring& library);
    /// Removes whatever is filed under library and name, and the library with its last entry.
    static void UnRegisterExportEntry(const com::zustring& name, const com::zustring& library);

private:
    friend class Dispatcher;

    /// Pushes the global function `name` and returns true; false (with a message when it is no function) otherwise.
    bool PrepareScriptCall(const com::zustring& name);
    /// Calls what `PrepareScriptCall` pushed with the arguments pushed since; throws `ScriptCallError`.
    void MakeScriptCall(int argumentCount);

    lua_State* m_state;
    const std::vector<xti::variant>* m_params = nullptr;
};

/// The protected call of the function below the `argumentCount` values at the top. On failure the state's stack is
/// emptied and `ScriptCallError` thrown with the script's message.
ZURTL_API void MakePreparedCall(lua_State* state, int argumentCount, int resultCount);
/// The pointer given to `RegisterLuaMemberFunc`, from inside that function; null (dropping the two topmost values)
/// for any other closure.
ZURTL_API void* ObjectPtrFromClosure(lua_State* state);
/// The light userdata of upvalue `n` of the running native closure, or null.
ZURTL_API void* UserdataFromClosure(lua_State* state, int n);
/// The address held by the object userdata that a collector receives. The address is handed out once: the userdata
/// is cleared, so that a collector called again, or by a script with anything else, receives null.
ZURTL_API void* GetVictimFromStack(lua_State* state);
ZURTL_API void StackPop(lua_State* state, int n);
ZURTL_API void PushNil(lua_State* state);
/// Pushes a new table and returns its index.
ZURTL_API int CreateEmptyTable(lua_State* state);
/// Makes the table at the top the script side of `caller`; the table stays on the stack.
ZURTL_API void MakeWeakRef(lua_State* state, ScriptMethodCaller* caller);
/// Always 0.
ZURTL_API unsigned int GetMemoryUsage();

/// Defines of the compiled-script cache, seen by every script as fixed macros.
ZURTL_API void Define(const com::zustring& name, const com::zustring& value);
ZURTL_API void Undef(const com::zustring& name);

/// A define made while the library and its hosts load.
class ZURTL_API StaticDefine {
public:
    StaticDefine(const com::zustring& name, const com::zustring& value) { Define(name, value); }
};

/// The script's call stack, beginning "LUA Call stack: \n", one line per level.
ZURTL_API com::zustring GetCallStackText(lua_State* state);
/// The call stack on the warning output; every report of a script's failure or misuse is followed by it.
ZURTL_API void PrintCallStack(lua_State* state);
/// Loads and runs one script file on the state through the compiled-script cache; true when it ran.
/// `cause`, when given, receives the interpreter's message of a failed run.
ZURTL_API bool RunScriptFile(ZuFileManager* fileManager, lua_State* state, const ZuFileName& name,
                             std::string* cause = nullptr);
/// The text as a script string literal.
ZURTL_API com::zustring QuoteString(const char* text);
/// The same for text that may hold zero bytes, each written as the escape \000.
ZURTL_API com::zustring QuoteString(std::string_view text);

} // namespace lua
