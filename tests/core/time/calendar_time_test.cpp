/*
 * Checks ZuTime against known instants, built from raw counts, from the clock, from packed DOS
 * words and from calendar fields. The tests that expect local times first fix TZ through a scope
 * object, so their strings don't depend on the machine's own zone. That object changes the
 * environment of the whole process and puts it back when the test body ends.
 */
#include <zurtl/core/time/calendar_time.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A zone five hours east of UTC without daylight saving, spelled so that no zone database is needed.
constexpr const char* kEastOfUtc = "XYZ-5";

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old, hadZone_ = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // An unset TZ has to become unset again, not empty. tzset follows in both cases, because
    // changing the variable alone need not reach the zone that the C library has already read.
    ~ZoneScope() {
        if (hadZone_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string saved_;
    bool hadZone_ = false;
};

} // namespace

TEST(ZuTime, HoldsTheValueItWasGiven) {
    EXPECT_EQ(ZuTime(ZuTime::UndefTime()).GetTimeT(), 0);
    EXPECT_EQ(ZuTime(std::int64_t{1234567890}).GetTimeT(), 1234567890);
    const ZuTime copy = ZuTime(std::int64_t{42});
    EXPECT_EQ(copy.GetTimeT(), 42);
    // Clock readings before and after bracket the value, so a second that passes between the calls
    // can't fail the test.
    const std::int64_t before = std::time(nullptr);
    const std::int64_t now = ZuTime(ZuTime::CurTime()).GetTimeT();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
}

TEST(ZuTime, ReadsAndGivesLocalFieldsAlike) {
    const ZoneScope zone(kEastOfUtc);
    // 0x3021 packs 24 years after 1980, month 1 and day 1; 0x6000 is hour 12 shifted left by 11.
    const ZuTime dos(0x3021, 0x6000, -1);             // 2004-01-01 12:00:00
    EXPECT_EQ(dos.GetTimeT(), 1072915200 + 7 * 3600); // 12:00 at UTC+5 is 07:00 UTC
    EXPECT_EQ(dos.GetYear(), 2004);
    EXPECT_EQ(dos.GetMonth(), 1);
    EXPECT_EQ(dos.GetDay(), 1);
    EXPECT_EQ(dos.GetHour(), 12);
    EXPECT_EQ(dos.GetMinute(), 0);
    EXPECT_EQ(dos.GetSecond(), 0);
    EXPECT_EQ(dos.GetAsString(), "12:00:00 01.01.2004");

    const ZuTime fields(1999, 12, 31, 23, 59, 58, 0);
    EXPECT_EQ(fields.GetAsString(), "23:59:58 31.12.1999");
    // Fields in and text out both use the zone, so an offset error could cancel out above; zero
    // seconds at UTC+5 must read 05:00.
    EXPECT_EQ(ZuTime(std::int64_t{0}).GetAsString(), "05:00:00 01.01.1970");
}

TEST(ZuTime, DosTimesCountSecondsInPairs) {
    const ZoneScope zone(kEastOfUtc);
    // 2023-07-15 (43 years after 1980, month 7, day 15) 08:30:58 (29 two-second units).
    const auto date = static_cast<unsigned short>((43 << 9) | (7 << 5) | 15);
    const auto time = static_cast<unsigned short>((8 << 11) | (30 << 5) | 29);
    EXPECT_EQ(ZuTime(date, time, 0).GetAsString(), "08:30:58 15.07.2023");
}
