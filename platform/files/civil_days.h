// Proleptic Gregorian dates as day numbers from 1970-01-01, for the file times and the
// run-time library's dates (TDateTime day 0, 1899-12-30, is day -25569).
#pragma once

#include <cstdint>

namespace platform::files {

constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, so a leap day is its last day: January and February belong
    // to the year before. 1970-01-01 becomes year 1969 with doy 306, which gives 4 * 146097 +
    // 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is lowered first: -1 gives era -1 and yoe
    // 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing: the era's last day, 146096, gives 145999
    // / 365 = 399, not 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

static_assert(DaysFromCivil(1899, 12, 30) == -25569);
static_assert(DaysFromCivil(1970, 1, 1) == 0 && DaysFromCivil(2000, 3, 1) == 11017);

}  // namespace platform::files
