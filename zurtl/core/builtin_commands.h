#pragma once

class ZuHistoryConsoleImpl;
class ZuProcessor;

/// The library's own console commands beyond the processor's five. The first `rtl::GetProcessor()` registers the
/// shell, variable, cache, file-pool and script commands; `rtl_saveConsoleInfo`, `rtl_testZipFiles`, `error` and
/// `rtl_clearChunks` enter the processor while the library loads. The host's thread only.
///
/// | command | effect |
/// |---|---|
/// | `quit` | posts the quit message, which ends the host's message loop |
/// | `dir [folder]` | lists a folder of the current file manager: folders first (in colour 2), then files |
/// | `cls` | clears the console, when there is one |
/// | `rtl_saveConsoleInfo <file>` | writes every command and variable line into the file |
/// | `rtl_testZipFiles` | tests the zip packs of the current file manager, when it is a pack file manager |
/// | `error <type>` | simulates a fault of the given kind (see its usage text) |
/// | `rtl_clearChunks` | empties the chunk node and item caches |
namespace rtl {

/// Registers the commands of the first processor request, in their fixed order.
void RegisterBuiltinCommands(ZuProcessor& processor);

/// The console when the host has made one; null otherwise. `cls` asks for it and never makes one.
ZuHistoryConsoleImpl* ExistingConsole();

} // namespace rtl
