#include <zurtl/platform/calendar.h>

#include <time.h>

namespace platform {
namespace {

constexpr int kTmYearBase = 1900;

} // namespace

std::int64_t MakeLocalTime(const CalendarFields& fields) {
    tm broken{};
    broken.tm_year = fields.year - kTmYearBase;
    broken.tm_mon = fields.month - 1;
    broken.tm_mday = fields.day;
    broken.tm_hour = fields.hour;
    broken.tm_min = fields.minute;
    broken.tm_sec = fields.second;
    broken.tm_isdst = fields.daylightSaving;
    return static_cast<std::int64_t>(::mktime(&broken));
}

bool BreakDownLocalTime(std::int64_t seconds, CalendarFields& fields) {
    const auto moment = static_cast<time_t>(seconds);
    tm broken{};
    if (::localtime_r(&moment, &broken) == nullptr) return false;
    fields.year = broken.tm_year + kTmYearBase;
    fields.month = broken.tm_mon + 1;
    fields.day = broken.tm_mday;
    fields.hour = broken.tm_hour;
    fields.minute = broken.tm_min;
    fields.second = broken.tm_sec;
    fields.daylightSaving = broken.tm_isdst;
    return true;
}

std::int64_t CurrentCalendarTime() { return static_cast<std::int64_t>(::time(nullptr)); }

} // namespace platform
