/*
 * Checks the TDateTime functions against known day numbers, at both ends of the year range and on
 * both sides of day 0, then the refusal of invalid parts, the format letters and the clock. The
 * conversion and format tests run over tables whose failures print the case; the clock test
 * compares with the C library's local time.
 */
#include "platform/vcl/rtl/date_time.h"

#include <gtest/gtest.h>

#include <cmath>

#include <ctime>

#include "platform/vcl/rtl/exceptions.h"

namespace vcl = platform::vcl;

// The table holds day 0, a negative day with a time, a leap day and the first and last years that
// can be encoded.
TEST(DateTime, EncodeAndDecodeAroundTheEpoch) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        double value;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0},
        {1899, 12, 29, 6, 0, 0, 0, -1.25},
        {1900, 1, 1, 12, 0, 0, 0, 2.5},
        {2000, 2, 29, 0, 0, 0, 0, 36585.0},
        {2024, 1, 2, 3, 4, 5, 0, 45293.0 + (3 * 3600 + 4 * 60 + 5) / 86400.0},
        {1, 1, 1, 0, 0, 0, 0, -693593.0},
        {9999, 12, 31, 0, 0, 0, 0, 2958465.0},
    };
    for (const Case& c : cases) {
        vcl::TDateTime v = vcl::EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_DOUBLE_EQ(v, c.value) << c.y << "-" << c.mo << "-" << c.d;
        int y, mo, d, h, mi, s, ms;
        // Decodes the expected number and not v, so an error in encoding cannot hide one in
        // decoding.
        vcl::DecodeDateTime(c.value, y, mo, d, h, mi, s, ms);
        EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}),
                  (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms}))
            << c.value;
    }
    // -0.75 is 1899-12-30 18:00: the fraction counts forward from midnight.
    int h, mi, s, ms;
    vcl::DecodeTime(-0.75, h, mi, s, ms);
    EXPECT_EQ(h, 18);
    // A value a hair before midnight rounds to the next day.
    int y, mo, d;
    // Rounds to 1.0, which is 1899-12-31.
    vcl::DecodeDate(1.0 - 1e-12, y, mo, d);
    EXPECT_EQ(d, 31);
    EXPECT_EQ(vcl::DayOfWeek(vcl::EncodeDate(2024, 1, 7)), 1);  // a Sunday
    // Day 0 lies before 1970, so this covers the weekday remainder of a negative day count.
    EXPECT_EQ(vcl::DayOfWeek(vcl::EncodeDate(1899, 12, 30)), 7);
}

TEST(DateTime, InvalidPartsRaise) {
    vcl::TDateTime v = 0;
    // The three dates cover the leap rule: an ordinary year, a year divisible by 400, and a
    // century that is not.
    EXPECT_FALSE(vcl::TryEncodeDate(2023, 2, 29, v));
    EXPECT_TRUE(vcl::TryEncodeDate(2000, 2, 29, v));
    EXPECT_FALSE(vcl::TryEncodeDate(1900, 2, 29, v));
    EXPECT_THROW(vcl::EncodeDate(0, 1, 1), vcl::EConvertError);
    // Month 13 has 0 days, so day 1 is already too large.
    EXPECT_THROW(vcl::EncodeDate(2024, 13, 1), vcl::EConvertError);
    EXPECT_THROW(vcl::EncodeTime(24, 0, 0, 0), vcl::EConvertError);
    EXPECT_THROW(vcl::EncodeTime(0, 0, 0, 1000), vcl::EConvertError);
}

TEST(DateTime, FormatDateTime) {
    // A Tuesday afternoon with a single digit in month, day, minute and second, so that padding
    // and the 12-hour clock show in the results.
    const vcl::TDateTime t = vcl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char* fmt;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyymmddhhmmss", "20240305140709"},
        {"yy/m/d", "24/3/5"},
        {"hh:mm:ss", "14:07:09"},  // separators keep the minute after the hour
        {"yyyy/mm/dd", "2024/03/05"},
        {"h:n:s.zzz", "14:7:9.045"},
        {"hh:nn am/pm", "02:07 pm"},
        {"h AMPM", "2 午後"},
        {"ddd dddd", "火 火曜日"},
        {"mmmm", "3月"},
        {"c", "2024/03/05 14:07:09"},
        {"dddddd", "2024年3月5日"},
        {"'yyyy'\"mm\"yyyy", "yyyymm2024"},
        {"yyyy年mm月", "2024年03月"},
    };
    for (const Case& c : cases) EXPECT_EQ(vcl::FormatDateTime(c.fmt, t), c.expected) << c.fmt;
    // Midnight, so no time follows the date.
    EXPECT_EQ(vcl::DateTimeToStr(vcl::EncodeDate(2024, 3, 5)), "2024/03/05");
    // The hour has no leading zero while the minute does, as in "h:nn:ss".
    EXPECT_EQ(vcl::TimeToStr(vcl::EncodeTime(9, 5, 0, 0)), "9:05:00");
}

TEST(DateTime, NowIsTheLocalClock) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    vcl::TDateTime expected =
        vcl::EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec, 0);
    // The clock moves on between the two readings and expected has no milliseconds, hence the
    // tolerance of five seconds.
    EXPECT_NEAR(vcl::Now(), expected, 5.0 / 86400);
    EXPECT_EQ(vcl::Date(), std::trunc(vcl::Now()));
}
