#pragma once

#include <cstddef>

namespace platform {

/// The local time split into fields, as the crash report's header shows it.
struct LocalTime {
    unsigned year, month, day, hour, minute;
};

/// Learns the local time zone's offset while calls are still safe; `CrashLocalTime` uses it.
void PrepareCrashClock();
/// The local time now, without locks or allocation, using the offset learned last.
LocalTime CrashLocalTime();

/// Appends `size` bytes to the file `name` in the current folder, creating it for its owner and group to read and
/// write when missing; the file is locked against other writers meanwhile. False when it cannot be opened or the
/// bytes were not all written. Async-signal safe.
bool AppendToFile(const char* name, const char* data, std::size_t size);

} // namespace platform
