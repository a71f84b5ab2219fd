#include <zurtl/platform/desktop.h>

#include <zurtl/platform/headless_desktop.h>

#include <atomic>
#include <memory>

namespace platform {
namespace {

// The back end for this process. Only the headless one exists so far; a windowed one will be chosen here when a
// display answers.
std::unique_ptr<Desktop> ChooseDesktop() { return std::make_unique<HeadlessDesktop>(); }

Desktop& ChosenDesktop() {
    // Never destroyed: message boxes may still be shown while the process unloads.
    static Desktop* const chosen = ChooseDesktop().release();
    return *chosen;
}

constinit std::atomic<Desktop*> g_installed{nullptr};

} // namespace

Desktop::~Desktop() = default;

Desktop& GetDesktop() {
    Desktop* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : ChosenDesktop();
}

void SetDesktop(Desktop* desktop) { g_installed.store(desktop, std::memory_order_release); }

} // namespace platform
