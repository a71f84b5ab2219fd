#pragma once

namespace platform {
class Desktop;
}

/// The one entry point of the desktop module, `libzurtl-desktop.so`, which holds the back end with windows and is
/// the only part of the library that links the toolkit and X. The library loads the module the first time a desktop
/// is needed and `DISPLAY` names a display, and asks it for a desktop: null when no display answers. The desktop
/// lives until the process ends.
extern "C" {
using ZuRtlOpenDesktopFunction = platform::Desktop* (*)();
inline constexpr const char kZuRtlOpenDesktopSymbol[] = "ZuRtlOpenDesktop";
inline constexpr const char kZuRtlDesktopModuleFile[] = "libzurtl-desktop.so";
}
