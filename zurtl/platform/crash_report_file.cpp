#include <zurtl/platform/crash_report_file.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace platform {
namespace {

constexpr long kSecondsPerDay = 86400;

std::atomic<long> g_utcOffset{0};

// Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
void CivilFromDays(long days, unsigned& year, unsigned& month, unsigned& day) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = static_cast<unsigned>(static_cast<long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

void PrepareCrashClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    if (::localtime_r(&now, &local)) g_utcOffset.store(local.tm_gmtoff);
}

LocalTime CrashLocalTime() {
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long seconds = static_cast<long>(now.tv_sec) + g_utcOffset.load();
    const long days = seconds >= 0 ? seconds / kSecondsPerDay : (seconds - kSecondsPerDay + 1) / kSecondsPerDay;
    const long ofDay = seconds - days * kSecondsPerDay;
    LocalTime time = {};
    CivilFromDays(days, time.year, time.month, time.day);
    time.hour = static_cast<unsigned>(ofDay / 3600);
    time.minute = static_cast<unsigned>(ofDay / 60 % 60);
    return time;
}

} // namespace platform
