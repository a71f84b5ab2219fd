/*
 * Keeps the process's one senior machine, made by the first GetSeniorVM and ended by KillSeniorVM.
 * Files run through its own file manager are listed and run once; ReloadInitFiles runs the list
 * again on the same state, reconnects the registered table links and then tells the subscribers.
 * The links register in a list kept outside the machine, so they can come and go without one.
 * Native objects report their end through OnObjectKilled, which cuts their tables off.
 */
#include <zurtl/script/lua/senior_vm.h>

#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/internal/live_states.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/table_links.h>
#include <zurtl/script/lua/weak_objects.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace lua {
namespace {

namespace api = platform::lua;

constexpr const char* kSeniorName = "Senior machine";

SeniorVM* g_senior = nullptr;
std::vector<TableLinkBase*>* g_reconnectList = nullptr;

// The senior machine goes at unload, before the registries it uses.
class SeniorOwner {
public:
    SeniorOwner() = default;
    SeniorOwner(const SeniorOwner&) = delete;
    SeniorOwner& operator=(const SeniorOwner&) = delete;
    ~SeniorOwner() { KillSeniorVM(); }
};
const SeniorOwner g_seniorOwner;

// Letter case is ignored, so "Init.lua" and "init.lua" count as one file.
bool SameFile(const ZuFileName& a, const ZuFileName& b) { return com::stricmp(a.GetFullName(), b.GetFullName()) == 0; }

// Pushes the table that stands for the object: the strong link of the registry first, then the weak entry.
bool PushObjectTable(lua_State* state, void* object) {
    api::PushLightUserdata(state, object);
    api::RawGet(state, api::kRegistryIndex);
    if (api::Type(state, -1) == api::kTable) return true;
    // Pops the value that was no table, so that the weak lookup starts from a clean stack.
    api::SetTop(state, -2);
    return GetWeakObject(state, object);
}

} // namespace

SeniorVM::SeniorVM() : Dispatcher(com::zustring(kSeniorName)) {
    CreateObjectTable(GetScriptMachine()->GetLuaState());
    *rtl::g_pLog << "Senior LUA machine created." << endl;
}

SeniorVM::~SeniorVM() = default;

void SeniorVM::ExecuteFile(ZuFileManager* fileManager, const ZuFileName& name) {
    // Files from another manager run every time and are not listed, so a reload does not repeat
    // them.
    if (fileManager == GetFileManager()) {
        const auto same = [&name](const ZuFileName& file) { return SameFile(file, name); };
        if (std::any_of(m_initFiles.begin(), m_initFiles.end(), same)) return;
        // Listed before it runs, so a file that loads itself, directly or through another, is not
        // run a second time.
        m_initFiles.push_back(name);
    }
    Dispatcher::ExecuteFile(fileManager, name);
}

void SeniorVM::OnObjectKilled(void* object) {
    lua_State* state = GetScriptMachine()->GetLuaState();
    if (!PushObjectTable(state, object)) return;
    UnlinkObjectTable(state);
    RemoveWeakObject(state, object);
    // The registry entry is a strong one: left in place, it would keep the table alive and be
    // found again for a new object at the same address.
    api::PushLightUserdata(state, object);
    api::PushNil(state);
    api::RawSet(state, api::kRegistryIndex);
}

void SeniorVM::ReloadInitFiles() {
    // Held for the whole reload: a script may ask for this machine's end, which must wait until the loop is done.
    const BusyScope hold(*this);
    *rtl::g_pLog << "Loading script files that were used for the initialization..." << endl;
    // ExecuteFile skips listed files and adds to the list, so the list is emptied to let them run,
    // and the loop walks a copy while it fills up again.
    const std::vector<ZuFileName> files = m_initFiles;
    m_initFiles.clear();
    for (const ZuFileName& file : files) {
        *rtl::g_pLog << "^2  " << file.GetFullName() << endl;
        ExecuteFile(GetFileManager(), file);
    }
    *rtl::g_pLog << "Reconnecting the table links..." << endl;
    if (g_reconnectList) {
        // A reconnect may add or remove links, so the loop walks a copy and checks it against the
        // real list.
        const std::vector<TableLinkBase*> links = *g_reconnectList;
        for (TableLinkBase* link : links) {
            // A link that an earlier reconnect destroyed has left the list.
            if (std::find(g_reconnectList->begin(), g_reconnectList->end(), link) != g_reconnectList->end()) {
                link->Reconnect();
            }
        }
    }
    // Sent last, so that subscribers find the files loaded and the links renewed.
    subscriber<APP_EVT_LUA_RESET_SENIOR>::Send(APP_EVT_LUA_RESET_SENIOR());
    *rtl::g_pLog << "The senior script machine has been successfully reset." << endl;
}

void SeniorVM::PrintInitFiles() const {
    *rtl::g_pLog << "Files that were loaded on the senior VM using default FileManager..." << endl;
    for (const ZuFileName& file : m_initFiles) *rtl::g_pLog << "^2  " << file.GetFullName() << endl;
}

SeniorVM* GetSeniorVM() {
    // The pointer is set only when the constructor has returned; code run by the constructor must
    // not call this function, or it would start another machine.
    if (!g_senior) g_senior = new SeniorVM;
    return g_senior;
}

bool SeniorVMPresent() { return g_senior != nullptr; }

void KillSeniorVM() {
    SeniorVM* senior = g_senior;
    // Cleared before the machine goes, so that SeniorVMPresent answers false and links destroyed
    // on the way leave its state alone.
    g_senior = nullptr;
    delete g_reconnectList;
    g_reconnectList = nullptr;
    if (!senior) return;
    // A senior machine that runs a call (the caller's own, perhaps) goes when it ends.
    senior->Poison();
    senior->ReleaseCreationHold();
}

lua_State* GetSeniorState() { return GetSeniorVM()->GetScriptMachine()->GetLuaState(); }

void AddReconnectLink(TableLinkBase* link) {
    if (!g_reconnectList) g_reconnectList = new std::vector<TableLinkBase*>;
    // A link is listed once, however often it is added.
    if (std::find(g_reconnectList->begin(), g_reconnectList->end(), link) == g_reconnectList->end()) {
        g_reconnectList->push_back(link);
    }
}

void RemoveReconnectLink(TableLinkBase* link) {
    if (g_reconnectList) std::erase(*g_reconnectList, link);
}

void Load(ZuFileManager* fileManager, const ZuFileName& name) { GetSeniorVM()->ExecuteFile(fileManager, name); }

void Load(const ZuFileName& name) {
    SeniorVM* senior = GetSeniorVM();
    senior->ExecuteFile(senior->GetFileManager(), name);
}

// The qualified call passes by the list: the file runs even if it was loaded before, and a reload
// does not repeat it.
void Run(const ZuFileName& name) { GetSeniorVM()->Dispatcher::ExecuteFile(name); }

void DoString(const char* text) {
    try {
        GetSeniorVM()->ExecuteString(text);
    } catch (const ZuException& failure) {
        *rtl::g_pError << "LUA: failed to execute string." << endl << "Reason: ^6" << failure.what() << endl;
    }
}

} // namespace lua
