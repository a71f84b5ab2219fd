/*
 * Opens an X connection; the null name makes Xlib read DISPLAY.
 */
#include <zurtl/platform/desktop_module/x_display.h>

#include <X11/Xlib.h>

namespace platform {

_XDisplay* OpenXDisplay() { return ::XOpenDisplay(nullptr); }

} // namespace platform
