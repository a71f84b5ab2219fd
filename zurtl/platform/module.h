#pragma once

#include <zurtl/platform/export.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// A shared library loaded into the process. Opaque: only these functions look inside. Hosts load their own modules
/// with the four exported functions:
///
///     platform::Module* module = platform::LoadModule("plugins/Weather.dll");   // plugins/libWeather.so
///     auto start = reinterpret_cast<void (*)()>(platform::FindSymbol(module, "StartWeather"));
///     platform::FreeModule(module);   // its load-time objects leave every registry they joined
struct Module;

/// The file that a module name stands for: "Name.dll" (in any case, in any folder) is "libName.so" in that folder;
/// any other name is taken as it is. Backslashes become slashes.
std::string ModuleFileName(const std::string& name);

/// The module of that name when the process has loaded it already, else null. Takes no use of its own: the module
/// stays only as long as those who loaded it keep it.
ZURTL_API Module* FindModule(const std::string& name);
/// The module of that name, loaded when needed: found by the dynamic loader's search, or at the path given when
/// the name holds a folder. Null when it cannot be loaded. Every successful call needs its `FreeModule`.
ZURTL_API Module* LoadModule(const std::string& name);
/// The address of an exported symbol, or null.
ZURTL_API void* FindSymbol(Module* module, const std::string& symbol);
/// Gives up one use of the module; when that was the last, the module leaves the process and the unload handlers
/// hear of it.
ZURTL_API void FreeModule(Module* module);

/// Told the addresses [begin, end) that a module took, once `FreeModule` has unloaded it, so that a registry can
/// drop what still points into it: nothing may call into the unmapped code afterwards.
using ModuleUnloadHandler = void (*)(std::uintptr_t begin, std::uintptr_t end);
/// Adds a handler for every later unload; at most `kMaxModuleUnloadHandlers`, false beyond. Handlers stay until
/// the process ends and are called on the thread that frees the module.
inline constexpr int kMaxModuleUnloadHandlers = 4;
bool AddModuleUnloadHandler(ModuleUnloadHandler handler);

/// An icon for an editor: the bytes of an icon file, or the data that a module exports for a numbered icon.
/// Icons live until the process ends.
struct Icon {
    std::vector<unsigned char> bytes;
    const void* symbol = nullptr;
};

/// The icon held in a file; null when the file cannot be read or is empty.
const Icon* LoadIconFile(const std::string& path);
/// The icon that a module exports as "icon_<number>"; null when it has none.
const Icon* LoadModuleIcon(Module* module, unsigned number);

} // namespace platform
