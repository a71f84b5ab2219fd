#include <zurtl/platform/desktop.h>

#include <zurtl/platform/desktop_module/desktop_module.h>
#include <zurtl/platform/headless_desktop.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

namespace platform {
namespace {

// The desktop module lies beside the library; a copy that the loader's own search finds serves too.
void* LoadDesktopModule() {
    Dl_info library{};
    if (::dladdr(reinterpret_cast<void*>(&LoadDesktopModule), &library) != 0 && library.dli_fname) {
        std::string path = library.dli_fname;
        path.erase(path.find_last_of('/') + 1);
        path += kZuRtlDesktopModuleFile;
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    }
    return ::dlopen(kZuRtlDesktopModuleFile, RTLD_NOW | RTLD_LOCAL);
}

// Windows when `DISPLAY` names a display, the desktop module is there and the display answers; none otherwise. The
// module stays loaded: the desktop it made lives until the process ends.
Desktop* OpenDesktopWithWindows() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return nullptr;
    void* module = LoadDesktopModule();
    if (!module) return nullptr;
    auto open = reinterpret_cast<ZuRtlOpenDesktopFunction>(::dlsym(module, kZuRtlOpenDesktopSymbol));
    Desktop* desktop = open ? open() : nullptr;
    if (!desktop) ::dlclose(module);
    return desktop;
}

Desktop& ChosenDesktop() {
    // Never destroyed: message boxes may still be shown while the process unloads.
    static Desktop* const chosen = [] {
        Desktop* withWindows = OpenDesktopWithWindows();
        return withWindows ? withWindows : new HeadlessDesktop();
    }();
    return *chosen;
}

constinit std::atomic<Desktop*> g_installed{nullptr};

} // namespace

Desktop::~Desktop() = default;
ConsoleWindow::~ConsoleWindow() = default;
SplashWindow::~SplashWindow() = default;

std::unique_ptr<ConsoleWindow> Desktop::OpenConsoleWindow(const ConsoleWindowSpec&) { return nullptr; }

std::unique_ptr<SplashWindow> Desktop::ShowSplash(const char*, const SplashPicture&) { return nullptr; }

Desktop& GetDesktop() {
    Desktop* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : ChosenDesktop();
}

void SetDesktop(Desktop* desktop) { g_installed.store(desktop, std::memory_order_release); }

} // namespace platform
