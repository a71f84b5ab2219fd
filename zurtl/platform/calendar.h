#pragma once

#include <cstdint>

namespace platform {

/// A moment broken down in the local time zone.
struct CalendarFields {
    int year = 1970;
    int month = 1; ///< 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    /// Positive when daylight-saving time is in force, 0 when not, negative when unknown (the zone's rules decide).
    int daylightSaving = -1;
};

/// Seconds since 1970-01-01 00:00 UTC of the local calendar time `fields`; fields out of their range are carried
/// into the next larger ones. -1 when the time cannot be represented. Safe from any thread.
std::int64_t MakeLocalTime(const CalendarFields& fields);

/// The local calendar fields of `seconds` since 1970-01-01 00:00 UTC; false, with the fields untouched, when the
/// time cannot be broken down. Safe from any thread.
bool BreakDownLocalTime(std::int64_t seconds, CalendarFields& fields);

/// Seconds since 1970-01-01 00:00 UTC now.
std::int64_t CurrentCalendarTime();

} // namespace platform
