/*
 * Tries a connection to the default display and closes it at once.
 */
#include <zurtl/platform/x_display.h>

#include <X11/Xlib.h>

namespace platform {

bool XDisplayAnswers() {
    Display* display = ::XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    ::XCloseDisplay(display);
    return true;
}

} // namespace platform
