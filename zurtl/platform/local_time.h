#pragma once

#include <ctime>

namespace platform {

/// A moment as the local calendar shows it.
struct CalendarTime {
    int year = 0;
    int month = 0; ///< 1 to 12
    int day = 0;   ///< 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/// `seconds` since 1970 (UTC) in the local time zone. Safe from any thread.
CalendarTime LocalTime(std::time_t seconds);

/// Seconds since 1970 (UTC), now.
std::time_t Now();

} // namespace platform
