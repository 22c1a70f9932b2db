// The Japanese Emperor Era calendar of a Japanese Windows: its era list, the calendar
// enumeration that reports it, and GetDateFormat with its pictures, in the Gregorian or
// the era calendar.
//
// The eras, newest first, with the day each began as Windows' table has it: 令和
// 2019-05-01, 平成 1989-01-08, 昭和 1926-12-25, 大正 1912-07-30, 明治 1868-01-01. A date
// before the first has no era: formatting it in the era calendar fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/locale/locale.h"
#include "platform/win/types.h"

namespace platform::win::locale {

struct JapaneseEra {
    const char* name;  // CP932
    int year;          // the Gregorian year, month and day it began
    int month;
    int day;
};
// Newest first.
const std::vector<JapaneseEra>& JapaneseEras();

// The era of a date and its year in that era (1 in the year the era began); null for a
// date before the oldest era.
const JapaneseEra* EraOfDate(int year, int month, int day, int* eraYear);

// ---- EnumCalendarInfoExEx ----

using CALID = std::uint32_t;
using CALTYPE = std::uint32_t;
inline constexpr CALID CAL_GREGORIAN = 1;
inline constexpr CALID CAL_JAPAN = 3;
inline constexpr CALID ENUM_ALL_CALENDARS = 0xFFFFFFFF;
inline constexpr CALTYPE CAL_IYEAROFFSETRANGE = 0x00000003;
inline constexpr CALTYPE CAL_SERASTRING = 0x00000004;

// The callback gets each text (UTF-16, zero-terminated), the calendar, a reserved null
// and the caller's parameter; it returns nonzero to go on.
using CALINFO_ENUMPROCEXEX = int (*)(const char16_t* text, CALID calendar, const char16_t* reserved,
                                     std::intptr_t param);

// For the locale name "ja-JP" (letter case ignored) and the Japanese calendar, the era
// names (CAL_SERASTRING) or the Gregorian years in which the eras began
// (CAL_IYEAROFFSETRANGE, in decimal), newest first. False, with no call, for another
// locale, calendar or kind of information, or a null callback.
bool EnumCalendarInfoExEx(CALINFO_ENUMPROCEXEX proc, const char16_t* localeName, CALID calendar,
                          const char16_t* reserved, CALTYPE type, std::intptr_t param);

// ---- GetDateFormat ----

inline constexpr std::uint32_t DATE_SHORTDATE = 0x00000001;
inline constexpr std::uint32_t DATE_LONGDATE = 0x00000002;
inline constexpr std::uint32_t DATE_USE_ALT_CALENDAR = 0x00000004;

// GetDateFormatA for a Japanese locale (the LCID defaults stand for it). The picture (or,
// without one, the short date "yyyy/MM/dd" or the long date "yyyy'年'M'月'd'日'"; in the
// era calendar "gg y/MM/dd" and "ggy'年'M'月'd'日'") is read as Windows reads it:
//   d dd ddd dddd   day; with leading zero; weekday "日" ... "土"; "日曜日" ... "土曜日"
//   M MM MMM MMMM   month; with leading zero; "1" ... "12"; "1月" ... "12月"
//   y yy yyyy       year: in the era calendar the year of the era (yyyy as y), else the
//                   last two digits (y without a leading zero) or the whole year
//   g gg            the era name (empty outside the era calendar)
//   '...'           quoted text ('' gives one quote); any other character stands as it is.
// In the era calendar the first year of an era is written "元" when a single y is
// directly followed by "年", quoted or not ("令和元年5月1日").
// The text is written into `out` (room for `size` bytes, terminator included) and its
// length with the terminator is returned; with a size of 0 only the length is returned.
// 0 for a date that does not exist or has no era, an unknown LCID, or too little room.
int GetDateFormatA(LCID lcid, std::uint32_t flags, const SYSTEMTIME* date, const char* picture,
                   char* out, int size);

}  // namespace platform::win::locale
