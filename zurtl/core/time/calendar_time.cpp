/*
 * Converts between a stored count of seconds and local calendar fields, leaving the time zone work
 * to the platform layer. Constructors reduce their input to that count, and the getters break it
 * down again on each call, so no fields are cached.
 */
#include <zurtl/core/time/calendar_time.h>

#include <zurtl/platform/calendar.h>

namespace {

// The seven year bits count from here: date 0x3021 shifted right by 9 is 24, giving 2004, and the
// largest value, 127, gives 2107.
constexpr int kDosBaseYear = 1980;

platform::CalendarFields Fields(std::int64_t seconds) {
    platform::CalendarFields fields;
    platform::BreakDownLocalTime(seconds, fields);
    return fields;
}

std::int64_t FromFields(int year, int month, int day, int hour, int minute, int second, int daylightSaving) {
    return platform::MakeLocalTime({year, month, day, hour, minute, second, daylightSaving});
}

} // namespace

ZuTime::ZuTime(CurTime) : m_time(platform::CurrentCalendarTime()) {}

ZuTime::ZuTime(int year, int month, int day, int hour, int minute, int second, int daylightSaving)
    : m_time(FromFields(year, month, day, hour, minute, second, daylightSaving)) {}

// Date: day in bits 0-4, month in 5-8, years since 1980 in 9-15. Time: seconds / 2 in bits 0-4, minutes in 5-10,
// hours in 11-15.
ZuTime::ZuTime(unsigned short dosDate, unsigned short dosTime, int daylightSaving)
    : m_time(FromFields(kDosBaseYear + (dosDate >> 9), (dosDate >> 5) & 0x0F, dosDate & 0x1F, dosTime >> 11,
                        (dosTime >> 5) & 0x3F, 2 * (dosTime & 0x1F), daylightSaving)) {}

int ZuTime::GetYear() const { return Fields(m_time).year; }
int ZuTime::GetMonth() const { return Fields(m_time).month; }
int ZuTime::GetDay() const { return Fields(m_time).day; }
int ZuTime::GetHour() const { return Fields(m_time).hour; }
int ZuTime::GetMinute() const { return Fields(m_time).minute; }
int ZuTime::GetSecond() const { return Fields(m_time).second; }

com::zustring ZuTime::GetAsString() const {
    // One breakdown supplies all six fields. A count of 0 gets no special treatment and prints as
    // the local time of the epoch.
    const platform::CalendarFields f = Fields(m_time);
    return com::fmt("%02i:%02i:%02i %02i.%02i.%04i", f.hour, f.minute, f.second, f.day, f.month, f.year);
}
