#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

/// A calendar time held as seconds since 1970-01-01 00:00 UTC; 0 means undefined. Both directions use the local
/// time zone: the constructors from calendar fields read them as local time, and the getters give local fields.
///
///     ZuTime now{ZuTime::CurTime()};
///     now.GetAsString();                         // "14:05:09 01.02.2024"
///     ZuTime stamp(0x3021, 0x6000, -1);          // a zip entry's 2004-01-01 12:00:00
///
/// A plain value; safe to use from any thread.
class ZURTL_API ZuTime {
public:
    struct CurTime {};
    struct UndefTime {};

    explicit ZuTime(CurTime);
    explicit constexpr ZuTime(UndefTime) : m_time(0) {}
    explicit constexpr ZuTime(std::int64_t seconds) : m_time(seconds) {}
    /// Month 1 to 12; out-of-range fields carry over. `daylightSaving` positive when in force, 0 when not, negative
    /// to let the zone decide.
    ZuTime(int year, int month, int day, int hour, int minute, int second, int daylightSaving);
    /// An MS-DOS date and time, as zip entries hold them (two-second resolution, years from 1980).
    ZuTime(unsigned short dosDate, unsigned short dosTime, int daylightSaving);

    [[nodiscard]] int GetYear() const;
    [[nodiscard]] int GetMonth() const; ///< 1 to 12
    [[nodiscard]] int GetDay() const;
    [[nodiscard]] int GetHour() const;
    [[nodiscard]] int GetMinute() const;
    [[nodiscard]] int GetSecond() const;
    [[nodiscard]] constexpr std::int64_t GetTimeT() const { return m_time; }

    /// "hh:mm:ss dd.mm.yyyy".
    [[nodiscard]] com::zustring GetAsString() const;

private:
    std::int64_t m_time;
};
