// TDateTime: days since 1899-12-30 00:00 local time as a double, the fraction being the
// time of day. Before 1899-12-30 the whole part counts days back and the fraction still
// counts forward from midnight: -1.25 is 1899-12-29 06:00.
//
// Formatting follows the Japanese settings of the Windows run-time: short date
// "yyyy/mm/dd", long date "yyyy'年'm'月'd'日'", times "h:nn" and "h:nn:ss", no AM/PM.
#pragma once

#include <string>
#include <string_view>

namespace platform::vcl {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

bool IsLeapYear(int Year);
// Days of the month (1 to 12) in the year; 0 for another month.
int DaysInAMonth(int Year, int Month);

// Year 1 to 9999, month 1 to 12, day 1 to the month's last; EConvertError otherwise.
TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
// Hour 0 to 23, minute and second 0 to 59, millisecond 0 to 999; EConvertError otherwise.
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
// Date and time together, also before 1899-12-30.
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);

// The value is rounded to the millisecond first, so 0.99999999999 is the next day.
void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec);
void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime Date);

// The local date and time from the system clock (TZ applies), to the millisecond.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Formats with the run-time's format letters, in either case:
//   y, yy: two-digit year; yyy, yyyy: four digits
//   m, mm: month (minute when right after h or hh); mmm: short month name ("1");
//   mmmm: long month name ("1月")
//   d, dd: day; ddd: short day name ("日"); dddd: long day name ("日曜日");
//   ddddd: short date; dddddd: long date
//   h, hh, n, nn, s, ss: hour, minute, second; z: millisecond; zzz: three digits
//   am/pm, a/p, ampm: 12-hour clock with its marker; t, tt: short and long time
//   c: short date, then the long time unless it is midnight
//   /, ":": date and time separators; '...' and "...": literal text
std::string FormatDateTime(std::string_view Format, TDateTime DateTime);
std::string DateToStr(TDateTime Date);
std::string TimeToStr(TDateTime Time);
std::string DateTimeToStr(TDateTime DateTime);

}  // namespace platform::vcl
