#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>

class ZuMemManager;
class ZuHistoryConsole;
class ZuProcessor;
class ZuFileManager;

/// The library's life cycle. A host calls `rtl::Init` once, `rtl::TimeTick` once a frame and `rtl::Release` at the
/// end, all from its own thread:
///
///     if (rtl::Init(rtl::ZuMemManagerType::kDefault, "MyGame", rtl::kInterfaceVersion) < 0) return 1;
///     while (running) { rtl::TimeTick(); ... }
///     rtl::Release();
namespace rtl {

enum class ZuMemManagerType : int { kDefault = 0, kHunk = 1 };

/// The interface version that `rtl::Init` requires.
inline constexpr unsigned kInterfaceVersion = 8;

/// Records the application's name ("UnknownApplication" when empty) and its user folder, starts capturing standard
/// error and chooses the memory manager. 0, or 0x80004005 for an unknown manager type, a manager that cannot be
/// made or another interface version (the chosen manager then stays in place).
ZURTL_API Status Init(ZuMemManagerType type, const com::zustring& applicationName, unsigned version);

/// Once a frame: copies what arrived on standard error to the error output, then lets the command processor end a
/// pending wait and run queued lines; with a console, it advances the library clock by the time since the last tick
/// (at most 200 ms, and 200 for the first) and ticks the console. Always 0.
ZURTL_API Status TimeTick();

/// Delivers what still waits on standard error and restores the stream, deletes the console and gives up a hunk
/// manager that `rtl::Init` made. Always 0.
ZURTL_API Status Release();

/// The developer console, made on the first call. Call it before `GetProcessor`, which hands the console the
/// processor that its typed lines run on.
ZURTL_API ZuHistoryConsole* GetConsole();

/// The command processor (`rtl::g_pProcessor`). The first call registers the library's built-in commands; every call
/// hands the processor to the console when one exists.
ZURTL_API ZuProcessor* GetProcessor();

/// The memory manager that serves the host: the static default manager at load and after `rtl::Release`, else the
/// one that `rtl::Init` chose; null after a failed choice.
ZURTL_API ZuMemManager* GetMemManager();

/// The current file manager; null until the host sets one. The library does not own it.
extern ZURTL_API ZuFileManager* g_pFileManager;
ZURTL_API Status SetFileManager(ZuFileManager* manager);

} // namespace rtl

namespace com {

/// True when a debugger was attached to the process when the library loaded.
extern ZURTL_API bool g_underDebugger;

} // namespace com
