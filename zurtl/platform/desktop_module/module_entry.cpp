/*
 * Connects to the X display first and builds the windowed desktop on that connection, or returns
 * null without one.
 */
#include <zurtl/platform/desktop_module/desktop_module.h>
#include <zurtl/platform/desktop_module/fltk_desktop.h>
#include <zurtl/platform/desktop_module/x_display.h>

extern "C" __attribute__((visibility("default"))) platform::Desktop* ZuRtlOpenDesktop() {
    _XDisplay* display = platform::OpenXDisplay();
    if (!display) return nullptr;
    return new platform::FltkDesktop(display);
}
