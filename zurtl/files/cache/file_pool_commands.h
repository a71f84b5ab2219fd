#pragma once

#include <zurtl/core/export.h>

class ZuProcessor;

/// The console commands of the pool of preloaded files, each given its whole command line, its name first:
///
/// | command | arguments |
/// |---|---|
/// | `rtl_preloadFile` | a file name, or a ".lst" file that names one file a line; then an optional tag (1) |
/// | `rtl_purgeFile` | 0 (every file), a tag, or a file name |
/// | `rtl_listPreloaded` | none |
/// | `rtl_setFilePoolLimit` | the limit in megabytes |
///
/// A wrong number of words prints the command's usage on the log output; failures print one line on the error
/// output. Files are read through the current file manager (`rtl::g_pFileManager`). The host's thread only.
namespace rtl {

/// The registered help texts.
inline constexpr const char* kPreloadFileHelp = "Precache specified file";
inline constexpr const char* kPurgeFileHelp = "Purge cached file";
inline constexpr const char* kListPreloadedHelp = "List precached files";
inline constexpr const char* kSetFilePoolLimitHelp = "Set limit for pool of precached files";

ZURTL_API void RunPreloadFileCommand(const char* line);
ZURTL_API void RunPurgeFileCommand(const char* line);
ZURTL_API void RunListPreloadedCommand(const char* line);
ZURTL_API void RunSetFilePoolLimitCommand(const char* line);

/// Registers the four commands with the processor; its first use does this once.
void RegisterFilePoolCommands(ZuProcessor& processor);

} // namespace rtl
