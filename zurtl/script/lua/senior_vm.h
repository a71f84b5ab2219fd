#pragma once

#include <zurtl/core/events/subscriber.h>
#include <zurtl/core/export.h>
#include <zurtl/files/file_name.h>
#include <zurtl/script/lua/dispatcher.h>

#include <vector>

class ZuFileManager;

/// The senior machine: the one long-lived script machine of the process. It holds the script side of native
/// objects and table links, runs the host's initialisation scripts once each, and runs the console's script lines.
///
///     lua::Load("scripts/init.lua");              // once per machine life
///     lua::DoString("cprint('hello')");           // failures are reported, never raised
///     lua::GetSeniorVM()->OnObjectKilled(this);   // from a native object's destructor
///
/// Made on first use, destroyed by `lua::KillAllGlobalMachines` and at unload. Host thread only.
namespace lua {

class ZURTL_API SeniorVM : public Dispatcher {
public:
    SeniorVM();
    ~SeniorVM() override;

    /// With the machine's own file manager: runs the file every time.
    using Dispatcher::ExecuteFile;
    /// Runs the file; through the machine's own file manager only once per machine life, even when it failed.
    void ExecuteFile(ZuFileManager* fileManager, const ZuFileName& name);
    /// Cuts the script side of a native object that is being destroyed.
    void OnObjectKilled(void* object);
    /// Runs the listed files again on the same state and reconnects the table links.
    void ReloadInitFiles();
    void PrintInitFiles() const;
    [[nodiscard]] const std::vector<ZuFileName>& GetInitFiles() const { return m_initFiles; }

private:
    std::vector<ZuFileName> m_initFiles;
};

/// Sent when the senior machine has reloaded its files: subscribers attach again what they keep in it.
struct ZURTL_API APP_EVT_LUA_RESET_SENIOR {
    unsigned char value = 0;
};

ZURTL_API SeniorVM* GetSeniorVM();
ZURTL_API bool SeniorVMPresent();
/// Destroys the senior machine; one that is running a call goes when the call ends. A later `GetSeniorVM` makes a
/// new, empty one.
ZURTL_API void KillSeniorVM();

ZURTL_API void Load(ZuFileManager* fileManager, const ZuFileName& name);
/// With the senior machine's own file manager.
ZURTL_API void Load(const ZuFileName& name);
/// Runs the file on the senior machine every time.
ZURTL_API void Run(const ZuFileName& name);
/// Runs the text on the senior machine; a failure is reported on the error output.
ZURTL_API void DoString(const char* text);
/// Registers the script layer's console commands.
ZURTL_API void RegisterConsoleCommands();

} // namespace lua
