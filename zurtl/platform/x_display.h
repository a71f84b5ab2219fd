#pragma once

namespace platform {

/// True when an X display answers at the address in `DISPLAY`. Windows are tried only then: the toolkit ends the
/// process when it finds no display.
bool XDisplayAnswers();

} // namespace platform
