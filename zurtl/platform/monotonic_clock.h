#pragma once

#include <zurtl/platform/export.h>

#include <cstdint>

namespace platform {

/// Nanoseconds of a clock that never goes back and does not follow changes of the wall-clock time, counted from an
/// unspecified start (the boot of the machine). Safe from any thread.
ZURTL_API std::uint64_t MonotonicNanoseconds();

/// A replacement clock, so that a test decides what time it is.
using ClockSource = std::uint64_t (*)();
/// Installs `source`, or goes back to the system's clock with null. Readers on other threads see the change at once.
ZURTL_API void SetMonotonicClock(ClockSource source);

/// Suspends the calling thread for at least `milliseconds`.
void SleepMilliseconds(unsigned int milliseconds);

} // namespace platform
