#pragma once

struct _XDisplay;

namespace platform {

/// A connection to the X display at the address in `DISPLAY`, or null when none answers. Windows are tried only
/// with one: the toolkit ends the process when it finds no display, so the toolkit is then given this connection.
_XDisplay* OpenXDisplay();

} // namespace platform
