#pragma once

#include <string>
#include <vector>

namespace platform {

/// A shared library loaded into the process. Opaque: only these functions look inside.
struct Module;

/// The file that a module name stands for: "Name.dll" (in any case, in any folder) is "libName.so" in that folder;
/// any other name is taken as it is. Backslashes become slashes.
std::string ModuleFileName(const std::string& name);

/// The module of that name when the process has loaded it already, else null.
Module* FindModule(const std::string& name);
/// The module of that name, loaded when needed: found by the dynamic loader's search, or at the path given when
/// the name holds a folder. Null when it cannot be loaded. Every successful call needs its `FreeModule`.
Module* LoadModule(const std::string& name);
/// The address of an exported symbol, or null.
void* FindSymbol(Module* module, const std::string& symbol);
void FreeModule(Module* module);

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
