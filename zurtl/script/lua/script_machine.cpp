/*
 * Owns a Lua state per machine, runs strings, files and single functions on it, and turns the
 * interpreter's failures into C++ exceptions. A run first puts its parameters in place, then
 * passes the nesting limit that all machines share, and only then reaches the interpreter; files
 * also go through the script cache. A call of a script function takes three steps in fixed order:
 * push the function, push the arguments, make the protected call. The remaining helpers serve
 * native functions called by scripts, and find their object in the running closure or in a
 * userdata on the stack.
 */
#include <zurtl/script/lua/script_machine.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/internal/builtins.h>
#include <zurtl/script/lua/internal/live_states.h>
#include <zurtl/script/lua/internal/object_links.h>
#include <zurtl/script/lua/lua_cache.h>
#include <zurtl/script/lua/weak_objects.h>

#include <string>

// Defined out of line, which gives compilers that place the vtable with the first such virtual
// function a single home for it.
LuaError::~LuaError() = default;
ScriptCallError::~ScriptCallError() = default;

namespace lua {
namespace {

namespace api = platform::lua;

// Set by Lua's base library, so the restore text leaves it out.
constexpr const char* kVersionGlobal = "_VERSION";

// Puts the run's parameters in place for the script to read and the caller's back afterwards, also on failure.
class ParamsScope {
public:
    // The slot is held by reference and its old value saved before the body overwrites it. With A
    // in place, a nested run with B reads B, and A is back when that run ends.
    ParamsScope(const std::vector<xti::variant>*& slot, const std::vector<xti::variant>* params)
        : slot_(slot), saved_(slot) {
        slot_ = params;
    }
    ~ParamsScope() { slot_ = saved_; }
    ParamsScope(const ParamsScope&) = delete;
    ParamsScope& operator=(const ParamsScope&) = delete;

private:
    const std::vector<xti::variant>*& slot_;
    const std::vector<xti::variant>* saved_;
};

// Counts the script runs in progress, across every machine: a run started from inside another (a console command
// that a script gives, which makes a machine of its own) is invisible to the interpreter's own limits.
class RunNesting {
public:
    RunNesting() { ++s_depth; }
    ~RunNesting() { --s_depth; }
    RunNesting(const RunNesting&) = delete;
    RunNesting& operator=(const RunNesting&) = delete;

    // False, with the error line printed, when this run is one too many.
    [[nodiscard]] bool Allows(const com::zustring& what) const {
        // The constructor has already counted this run, so at a limit of 32 the 32nd nested run
        // still goes ahead and the 33rd is refused. A refused run is uncounted by the destructor
        // like any other.
        if (s_depth <= ScriptMachine::kMaxRunNesting) return true;
        *rtl::g_pError << "LUA: Script runs nested deeper than " << ScriptMachine::kMaxRunNesting << "; " << what
                       << " not run." << endl;
        return false;
    }

private:
    static inline int s_depth = 0;
};

constexpr const char* kTooDeep = "script runs nested too deeply";

// The text of a key or value for the restore string; read from a copy, so that a number key driving the walk
// does not turn into a string.
com::zustring TextAt(lua_State* state, int index) {
    api::PushValue(state, index);
    std::size_t length = 0;
    const char* text = api::ToString(state, -1, &length);
    com::zustring result = text ? com::zustring(text, text + length) : com::zustring();
    // Index -2 makes the second value from the top the new top, which pops exactly one value; the
    // same idiom is used throughout.
    api::SetTop(state, -2);
    return result;
}

} // namespace

ScriptMachine::ScriptMachine(const com::zustring&) : m_state(api::NewState()) {
    // Nothing needs closing here: the destructor does not run for a constructor that throws.
    if (!m_state) throw ZuMemoryException();
    NoteStateOpened(m_state);
    RegisterBuiltins(*this);
    api::SetPanicFunction(m_state, &PanicHandler);
    api::OpenLibraries(m_state);
}

ScriptMachine::~ScriptMachine() {
    // Closing the state runs the collectors of the objects still in it, so it is noted as closed
    // before they run.
    NoteStateClosed(m_state);
    api::CloseState(m_state);
}

void ScriptMachine::RegisterLuaFunc(const char* name, lua_CFunction function) {
    // The key must be pushed before the value: the raw set takes the value from the top and the
    // key below it, and pops both.
    api::PushString(m_state, name);
    api::PushClosure(m_state, function, 0);
    api::RawSet(m_state, api::kGlobalsIndex);
}

void ScriptMachine::RegisterLuaMemberFunc(const char* name, lua_CFunction function, void* data) {
    api::PushString(m_state, name);
    // Becomes upvalue 1, where ObjectPtrFromClosure looks for it. Light userdata is a bare address
    // that Lua neither owns nor frees, so the object must outlive the script's use of the
    // function.
    api::PushLightUserdata(m_state, data);
    api::PushClosure(m_state, function, 1);
    api::RawSet(m_state, api::kGlobalsIndex);
}

void ScriptMachine::CollectGarbage() { api::CollectGarbage(m_state); }

void ScriptMachine::ExecuteString(const char* text, const std::vector<xti::variant>* params) {
    const ParamsScope scope(m_params, params);
    const RunNesting nesting;
    if (!nesting.Allows("a string")) throw LuaError(kTooDeep);
    std::string cause;
    if (api::DoString(m_state, text, &cause) != api::kOk) throw LuaError(cause.c_str());
}

void ScriptMachine::ExecuteFile(ZuFileManager* fileManager, const ZuFileName& name,
                                const std::vector<xti::variant>* params) {
    const ParamsScope scope(m_params, params);
    std::string cause;
    // The nesting is counted inside RunScriptFile; counting it here too would make a file use up
    // two levels.
    if (!RunScriptFile(fileManager, m_state, name, &cause)) throw LuaError(cause.c_str());
}

com::zustring ScriptMachine::GetRestoreString() const {
    com::zustring text;
    const int top = api::GetTop(m_state);
    // A nil key starts the walk. Each step replaces the key with the next key and its value, so
    // the key must stay on the stack unchanged.
    api::PushNil(m_state);
    while (api::Next(m_state, api::kGlobalsIndex)) {
        const int keyKind = api::Type(m_state, -2);
        const int valueKind = api::Type(m_state, -1);
        const bool simpleKey = keyKind == api::kString || keyKind == api::kNumber;
        const bool simpleValue = valueKind == api::kBoolean || valueKind == api::kNumber || valueKind == api::kString;
        if (simpleKey && simpleValue) {
            const com::zustring key = TextAt(m_state, -2);
            if (key != kVersionGlobal) {
                text += key;
                text += " = ";
                if (valueKind == api::kBoolean) {
                    text += api::ToBoolean(m_state, -1) ? "true" : "false";
                } else if (valueKind == api::kNumber) {
                    text += rtl::dtos(api::ToNumber(m_state, -1));
                } else {
                    std::size_t length = 0;
                    const char* value = api::ToString(m_state, -1, &length);
                    // Converting in place is harmless here, as the value is already a string and
                    // is not the key. A global s holding a"b gives the line s = "a\"b".
                    text += QuoteString(std::string_view(value, length));
                }
                text += "\r\n";
            }
        }
        // Drops the value and leaves the key for the next step.
        api::SetTop(m_state, -2);
    }
    api::SetTop(m_state, top);
    return text;
}

bool ScriptMachine::PrepareScriptCall(const com::zustring& name) {
    api::PushLString(m_state, name.data(), name.length());
    // A metatable on the globals can run script code during the lookup, so it is protected. On
    // failure the error text takes the place of the result and is popped after printing.
    if (api::GetTableProtected(m_state, api::kGlobalsIndex) != api::kOk) {
        *rtl::g_pError << "LUA: " << api::ErrorText(m_state).c_str() << endl;
        api::SetTop(m_state, -2);
        return false;
    }
    const int kind = api::Type(m_state, -1);
    if (kind == api::kFunction) return true;
    api::SetTop(m_state, -2);
    // A missing function is an ordinary false without a message; only a global of another kind is
    // reported.
    if (kind != api::kNil)
        *rtl::g_pError << "LUA: Trying to CallScript ^2" << name << " but its not a function!" << endl;
    return false;
}

void ScriptMachine::MakeScriptCall(int argumentCount) { MakePreparedCall(m_state, argumentCount, 0); }

void MakePreparedCall(lua_State* state, int argumentCount, int resultCount) {
    if (api::ProtectedCall(state, argumentCount, resultCount) == api::kOk) return;
    const std::string message = api::ErrorText(state);
    // The message has been copied by now. Emptying the stack also removes values pushed before the
    // call, so indices a caller kept are no longer valid.
    api::SetTop(state, 0);
    throw ScriptCallError(com::zustring(message.data(), message.data() + message.size()));
}

void* ObjectPtrFromClosure(lua_State* state) {
    if (api::Type(state, api::UpvalueIndex(1)) == api::kLightUserdata) {
        return api::ToUserdata(state, api::UpvalueIndex(1));
    }
    // Only what is there is dropped: an emptier stack must not be cut below the running function's frame.
    const int top = api::GetTop(state);
    // With 5 values 3 stay; with 1 or 2 none does.
    api::SetTop(state, top >= 2 ? top - 2 : 0);
    return nullptr;
}

void* UserdataFromClosure(lua_State* state, int n) {
    if (n < 1 || n > api::kMaxUpvalues) return nullptr;
    return api::Type(state, api::UpvalueIndex(n)) == api::kLightUserdata ? api::ToUserdata(state, api::UpvalueIndex(n))
                                                                         : nullptr;
}

void* GetVictimFromStack(lua_State* state) {
    // Scripts can reach a class's collector (getmetatable(object).__gc) and call it with anything: only the link of
    // an object that scripts own gives an address, and only to the collector of its own class, the one its
    // metatable names.
    if (api::Type(state, 1) != api::kUserdata || api::RawLength(state, 1) != internal::kOwnedLinkSize) return nullptr;
    if (!api::GetMetatable(state, 1)) return nullptr;
    const int metatable = api::GetTop(state);
    // The metatable itself is the registry key; a registered class has a string filed under it.
    api::PushValue(state, metatable);
    api::RawGet(state, api::kRegistryIndex);
    const bool registered = api::Type(state, -1) == api::kString;
    api::PushString(state, "__gc");
    api::RawGet(state, metatable);
    // Raw access and comparison keep script metamethods out of the check.
    const bool ownCollector = api::PushRunningFunction(state) && api::RawEqual(state, -1, -2);
    // Cuts back to just below the metatable, whether or not the running function was pushed.
    api::SetTop(state, metatable - 1);
    if (!registered) return nullptr;
    if (!ownCollector) {
        *rtl::g_pError << "LUA: A class collector was called with an object of another class." << endl;
        PrintCallStack(state);
        return nullptr;
    }
    // The block holds the object's address, not the object, hence the double pointer.
    auto* slot = static_cast<void**>(api::ToUserdata(state, 1));
    void* victim = *slot;
    *slot = nullptr;
    return victim;
}

// For n = 1 the index is -2, which drops one value; for n = 0 it is -1, which drops none.
void StackPop(lua_State* state, int n) { api::SetTop(state, -n - 1); }

void PushNil(lua_State* state) { api::PushNil(state); }

int CreateEmptyTable(lua_State* state) {
    api::NewTable(state);
    // Counted from the bottom, so it stays valid while more values are pushed above the table.
    return api::GetTop(state);
}

unsigned int GetMemoryUsage() { return 0; }

void Define(const com::zustring& name, const com::zustring& value) { LuaCache::Define(name, value); }

void Undef(const com::zustring& name) { LuaCache::Undef(name); }

bool RunScriptFile(ZuFileManager* fileManager, lua_State* state, const ZuFileName& name, std::string* cause) {
    if (!fileManager) {
        *rtl::g_pError << "LUA: No file manager to load the script <" << name.GetFullName() << "> from." << endl;
        if (cause) *cause = "no file manager";
        return false;
    }
    const RunNesting nesting;
    if (!nesting.Allows("<" + name.GetFullName() + ">")) {
        if (cause) *cause = kTooDeep;
        return false;
    }
    LuaCache cache(fileManager);
    // The leading @ tells Lua that the chunk name is a file name, to be shown as such in messages.
    com::zustring chunkName = "@" + fileManager->GetRealFileName(name, true).GetFullName();
    for (std::size_t i = 0; i < chunkName.length(); ++i) {
        // One character replaces one, so the length and the loop index stay right.
        if (chunkName[i] == '/') chunkName.replace(i, 1, 1, '\\');
    }
    // The cache is asked for the name as given, not for the real file name used in messages.
    const com::zustring bytes = cache.Get(name.GetFullName());
    return api::DoBuffer(state, bytes.data(), bytes.length(), chunkName.c_str(), cause) == api::kOk;
}

com::zustring QuoteString(const char* text) { return text ? QuoteString(std::string_view(text)) : "\"\""; }

com::zustring QuoteString(std::string_view text) {
    com::zustring quoted = "\"";
    for (const char* c = text.data(); c != text.data() + text.size(); ++c) {
        switch (*c) {
            case '\0': // the restore text is run as a C string: a zero byte would end it there
                // All three digits are needed: Lua reads up to three, so a zero byte before the
                // digit 1 written as \01 would come back as byte 1.
                quoted += "\\000";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            default:
                quoted += *c;
                break;
        }
    }
    quoted += "\"";
    return quoted;
}

} // namespace lua
