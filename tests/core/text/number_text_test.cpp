#include <zurtl/core/numeric_cast.h>
#include <zurtl/core/text/number_text.h>

#include <zurtl/core/text/output_sinks.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// The C library's own conversions in the "C" locale, as the independent reference.
std::string Printf(const char* format, double value) {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Written(double value, rtl::RealForm form, unsigned precision) {
    char buffer[2048];
    return std::string(buffer, rtl::WriteNumber(buffer, buffer + sizeof buffer, value, form, precision));
}

} // namespace

TEST(NumberText, IntegersReadAsAtoiReadsThem) {
    const struct {
        const char* text;
        int value;
        std::size_t used;
    } cases[] = {
        {"42", 42, 2},
        {"  -17xyz", -17, 5},
        {"+8", 8, 2},
        {"\t\n 3", 3, 4},
        {"", 0, 0},
        {"abc", 0, 0},
        {"- 5", 0, 0},
        {"+-5", 0, 0},
        {"2147483647", 2147483647, 10},
        {"1e5", 1, 1},
        {"0x1A", 0, 1},
        {"99999999999999999999", std::numeric_limits<int>::max(), 20},
        {"-2147483648", std::numeric_limits<int>::min(), 11},
        {"-2147483649", std::numeric_limits<int>::min(), 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = -1;
        const char* end = rtl::ReadNumber(c.text, value);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.used);
        EXPECT_EQ(rtl::stoi(c.text), c.value);
    }
    EXPECT_EQ(rtl::stoi64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(rtl::stoi64("123456789012"), 123456789012);
    EXPECT_EQ(rtl::stoi64(("1" + std::string(30, '0')).c_str()), std::numeric_limits<std::int64_t>::max());
}

TEST(NumberText, RealsReadAsStrtodReadsThem) {
    const char* cases[] = {
        "3.25",     " -0.5e2x", "+.5",  "1.",        "7e",   "1e-3",   "12abc",     "-0",          "1e400",
        "-1e400",   "1e-400",   "inf",  "-Infinity", "",     "e5",     ".",         "0x10",        "0X1p3",
        "-0x1.8p1", "0x",       "0xg",  "0x.8",      "0x1p", "0x1p-2", "0x1p99999", "-0x1p-99999", "0x.000001p-9999",
        "0xinf",    " 0x1Ag",   "0x1e3"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        char* theirEnd = nullptr;
        const double theirs = std::strtod(text, &theirEnd);
        double ours = -1;
        const char* ourEnd = rtl::ReadNumber(text, ours);
        EXPECT_EQ(ourEnd, theirEnd);
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(std::signbit(ours), std::signbit(theirs));
        EXPECT_EQ(com::atof(text), theirs);
    }
    double value = 0;
    rtl::ReadNumber("nan", value);
    EXPECT_TRUE(std::isnan(value));
    float single = 0;
    rtl::ReadNumber("1e39", single);
    EXPECT_EQ(single, std::numeric_limits<float>::infinity());
    rtl::ReadNumber("0.1", single);
    EXPECT_EQ(single, 0.1f);
}

TEST(NumberText, RealsWriteAsPrintfWritesThem) {
    const double values[] = {0, -0.0, 1.5, 0.1, 1e-7, 123456789, -2.5e300, 1.0 / 3, 4.9e-324, 1e21};
    for (const double value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Written(value, rtl::RealForm::kGeneral, 6), Printf("%g", value));
        EXPECT_EQ(Written(value, rtl::RealForm::kGeneral, 0), Printf("%.0g", value));
        EXPECT_EQ(Written(value, rtl::RealForm::kGeneral, 17), Printf("%.17g", value));
        EXPECT_EQ(Written(value, rtl::RealForm::kFixed, 2), Printf("%.2f", value));
        EXPECT_EQ(Written(value, rtl::RealForm::kFixed, 0), Printf("%.0f", value));
        EXPECT_EQ(rtl::dtos(value), Printf("%g", value).c_str());
    }
    EXPECT_EQ(Written(0.1, rtl::RealForm::kFixed, 1100), Printf("%.1100f", 0.1));
    EXPECT_EQ(Written(HUGE_VAL, rtl::RealForm::kFixed, 1100), "inf");
    EXPECT_EQ(rtl::ftos(0.1f), "0.1");
    EXPECT_EQ(rtl::itos(-42), "-42");
    EXPECT_EQ(rtl::i64tos(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(NumberText, WritingCutsToTheRoomGiven) {
    char buffer[4];
    char* end = rtl::WriteNumber(buffer, buffer + 4, 3.14159, rtl::RealForm::kFixed, 4);
    EXPECT_EQ(std::string(buffer, end), "3.14");
    end = rtl::WriteNumber(buffer, buffer + 3, std::int64_t{-12345});
    EXPECT_EQ(std::string(buffer, end), "-12");
    end = rtl::WriteNumber(buffer, buffer + 4, 1.0, rtl::RealForm::kFixed, 500);
    EXPECT_EQ(std::string(buffer, end), "1.00");
}

TEST(NumberText, IsTheSameUnderADecimalCommaLocale) {
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "nl_NL.UTF-8"};
    const char* chosen = nullptr;
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    SCOPED_TRACE(chosen);
    const double read = rtl::stod("1.5");
    const com::zustring written = rtl::dtos(2.25);
    const std::string fixed = Written(0.5, rtl::RealForm::kFixed, 3);
    ZuStringOutput output;
    output << 1.25 << " " << com::fmt("%.1f", 3.5);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(output.GetString(), "1.250000 3.5");
    EXPECT_EQ(read, 1.5);
    EXPECT_EQ(written, "2.25");
    EXPECT_EQ(fixed, "0.500");
}

TEST(NumericCast, ClampsOutsideValuesAndTruncatesTheRest) {
    const double kNan = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(rtl::ClampedCast<int>(-2.7), -2);
    EXPECT_EQ(rtl::ClampedCast<int>(2.7f), 2);
    EXPECT_EQ(rtl::ClampedCast<int>(kNan), 0);
    EXPECT_EQ(rtl::ClampedCast<int>(kInf), std::numeric_limits<int>::max());
    EXPECT_EQ(rtl::ClampedCast<int>(-kInf), std::numeric_limits<int>::min());
    EXPECT_EQ(rtl::ClampedCast<int>(2147483647.9), 2147483647);
    EXPECT_EQ(rtl::ClampedCast<int>(2147483648.0), 2147483647);
    EXPECT_EQ(rtl::ClampedCast<int>(-2147483648.9), std::numeric_limits<int>::min());
    EXPECT_EQ(rtl::ClampedCast<std::int64_t>(1e19f), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(rtl::ClampedCast<std::int64_t>(-9.2e18), -9200000000000000000);
    EXPECT_EQ(rtl::ClampedCast<unsigned>(-1.0), 0u);
    EXPECT_EQ(rtl::ClampedCast<unsigned>(4294967295.0), 4294967295u);
    EXPECT_EQ(rtl::ClampedCast<std::uint8_t>(300.0), 255);
}
