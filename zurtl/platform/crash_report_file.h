#pragma once

#include <zurtl/platform/append_file.h>

namespace platform {

/// The local time split into fields, as the crash report's header shows it.
struct LocalTime {
    unsigned year, month, day, hour, minute;
};

/// Learns the local time zone's offset while calls are still safe; `CrashLocalTime` uses it.
void PrepareCrashClock();
/// The local time now, without locks or allocation, using the offset learned last.
LocalTime CrashLocalTime();

} // namespace platform
