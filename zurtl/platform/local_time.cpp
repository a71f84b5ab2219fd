/*
 * Turns clock seconds into calendar fields through the C library.
 */
#include <zurtl/platform/local_time.h>

#include <time.h>

namespace platform {

CalendarTime LocalTime(std::time_t seconds) {
    struct tm fields{};
    if (!::localtime_r(&seconds, &fields)) return {};
    // A tm_year of 124 and tm_mon of 0 give 2024 and 1.
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

std::time_t Now() { return ::time(nullptr); }

} // namespace platform
