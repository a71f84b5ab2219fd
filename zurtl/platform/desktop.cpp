#include <zurtl/platform/desktop.h>

#include <zurtl/platform/fltk_desktop.h>
#include <zurtl/platform/headless_desktop.h>
#include <zurtl/platform/x_display.h>

#include <atomic>
#include <memory>

namespace platform {
namespace {

// The back end for this process: windows when a display answers, none otherwise.
std::unique_ptr<Desktop> ChooseDesktop() {
    if (_XDisplay* display = OpenXDisplay()) return std::make_unique<FltkDesktop>(display);
    return std::make_unique<HeadlessDesktop>();
}

Desktop& ChosenDesktop() {
    // Never destroyed: message boxes may still be shown while the process unloads.
    static Desktop* const chosen = ChooseDesktop().release();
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
