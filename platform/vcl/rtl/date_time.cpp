/*
 * Converts between calendar fields and the day count TDateTime, and renders such a value through a
 * format string. Decoding takes one path: ToStamp rounds to whole milliseconds and splits off the
 * day, Decode turns that into Fields, and the Decode functions, DayOfWeek and DateFormatter read
 * the result, so they agree on where a day begins. Encoding goes through the two Try functions,
 * which check the ranges; the throwing forms wrap them and EncodeDateTime joins their results. The
 * clock functions build on EncodeDateTime, and the ToStr functions are fixed formats passed to
 * FormatDateTime.
 */
#include "platform/vcl/rtl/date_time.h"

#include "platform/files/civil_days.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"

namespace platform::vcl {

namespace {

// Day 0 of TDateTime, 1899-12-30, counted from 1970-01-01.
constexpr std::int64_t kUnixDayOfDateZero = -25569;
// The integer twin of MSecsPerDay, so that the split into day and time of day is exact integer
// arithmetic.
constexpr std::int64_t kMSecsPerDay = 86400000;

using platform::files::CivilFromDays;
using platform::files::DaysFromCivil;

// The value as whole days and milliseconds of the day, rounded to the millisecond.
struct Stamp {
    // Days from 1899-12-30, negative before it.
    std::int64_t day;
    // 0 to 86399999, counted forward from midnight on negative days too.
    std::int64_t msec;
};

// Rounding comes before the split, so a value just under midnight carries into the day as well;
// splitting first could leave a time of 24:00:00 on the old day.
Stamp ToStamp(TDateTime value) {
    // Dates stay far inside this range; the clamp only keeps a wild value defined.
    double scaled = std::clamp(value * MSecsPerDay, -9.0e18, 9.0e18);
    // A NaN passes through std::clamp unchanged and has no integer form, so it reads as day 0,
    // midnight.
    std::int64_t total = std::isnan(scaled) ? 0 : std::llround(scaled);
    // Division truncates toward zero and the remainder is taken of the magnitude, which fits the
    // sign rule of TDateTime: -2.75 is -237600000 ms, giving day -2 and 64800000 ms, or 18:00.
    return {total / kMSecsPerDay, std::abs(total) % kMSecsPerDay};
}

struct Fields {
    int year, month, day, dayOfWeek, hour, minute, second, msec;
};

// Gets the calendar date from the day count and the clock fields from the milliseconds,
// independently of each other, since msec is already positive.
Fields Decode(TDateTime value) {
    Stamp stamp = ToStamp(value);
    Fields f{};
    // CivilFromDays counts from 1970-01-01, so the day is shifted first: day 0 becomes -25569.
    std::int64_t unixDay = stamp.day + kUnixDayOfDateZero;
    CivilFromDays(unixDay, f.year, f.month, f.day);
    // 1970-01-01 was a Thursday, hence the 4 with Sunday as 0. The remainder of a negative number
    // is negative in C++, so 7 is added and the remainder taken again: -25569 gives -1, then 6,
    // and the result 7, Saturday.
    f.dayOfWeek = static_cast<int>(((unixDay + 4) % 7 + 7) % 7) + 1;
    f.hour = static_cast<int>(stamp.msec / 3600000);
    f.minute = static_cast<int>(stamp.msec / 60000 % 60);
    f.second = static_cast<int>(stamp.msec / 1000 % 60);
    f.msec = static_cast<int>(stamp.msec % 1000);
    return f;
}

const char* const kShortDayNames[] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const kLongDayNames[] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                     "木曜日", "金曜日", "土曜日"};
constexpr std::string_view kShortDateFormat = "yyyy/mm/dd";
constexpr std::string_view kLongDateFormat = "yyyy'年'm'月'd'日'";
constexpr std::string_view kShortTimeFormat = "h:nn";
constexpr std::string_view kLongTimeFormat = "h:nn:ss";
constexpr std::string_view kTimeAm = "午前";
constexpr std::string_view kTimePm = "午後";

// Maps ASCII letters alone and ignores the locale; other bytes, lead bytes among them, come back
// as they are.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Needs i <= s.size(), because the subtraction is unsigned and would wrap.
bool StartsWithNoCase(std::string_view s, size_t i, std::string_view word) {
    if (s.size() - i < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
        if (Upper(s[i + k]) != Upper(word[k])) return false;
    }
    return true;
}

// Pads with zeros on the left but does not cut: 5 with two digits is "05", 2024 with two digits
// stays "2024".
void AppendNumber(std::string& out, int value, int digits) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < digits)
        out.append(static_cast<size_t>(digits) - s.size(), '0');
    out += s;
}

// Holds one decoded value and writes it by the letters of a format. Decoding happens once in the
// constructor, so the named formats reached through Nested show the same instant as the text
// around them.
class DateFormatter {
public:
    explicit DateFormatter(TDateTime value) : f_(Decode(value)) {}

    // Takes one token per turn: a double-byte character, a run of one letter, a marker, a quoted
    // text or a single literal byte. A case sets count to the bytes it used, and the end of the
    // loop moves i past them. Output is appended, so a nested call continues the same text.
    void Append(std::string& out, std::string_view fmt, int depth) {
        // The last format letter seen, in upper case, or a space for none; "m" needs it to choose
        // between month and minute.
        char last = ' ';
        size_t i = 0;
        while (i < fmt.size()) {
            char c = fmt[i];
            char token = Upper(c);
            // Double-byte characters are literal text; their trail bytes are never
            // format letters.
            if (text::IsLeadByte(c)) {
                size_t n = text::CharLength(fmt, i);
                out.append(fmt.substr(i, n));
                i += n;
                // Literal double-byte text breaks the link between an hour and a following "m",
                // which then means the month.
                last = ' ';
                continue;
            }
            size_t count = 1;
            // Extends count over the same letter in either case, so "Yy" is one run of two.
            auto countRun = [&] {
                while (i + count < fmt.size() && Upper(fmt[i + count]) == token) ++count;
            };
            switch (token) {
                case 'Y':
                    countRun();
                    if (count <= 2) {
                        AppendNumber(out, f_.year % 100, 2);
                    } else {
                        // Three letters give four digits as well, and a year such as 33 becomes
                        // "0033".
                        AppendNumber(out, f_.year, 4);
                    }
                    break;
                case 'M':
                    countRun();
                    // In "yyyymmddhhmmss" the first "mm" follows Y and is the month, while the
                    // second follows H and is the minute.
                    if (last == 'H') {
                        AppendNumber(out, f_.minute, count >= 2 ? 2 : 1);
                    } else if (count <= 2) {
                        AppendNumber(out, f_.month, static_cast<int>(count));
                    } else if (count == 3) {
                        AppendNumber(out, f_.month, 1);
                    } else {
                        AppendNumber(out, f_.month, 1);
                        out += "月";
                    }
                    break;
                case 'D':
                    countRun();
                    if (count <= 2) {
                        AppendNumber(out, f_.day, static_cast<int>(count));
                    } else if (count == 3) {
                        out += kShortDayNames[f_.dayOfWeek - 1];
                    } else if (count == 4) {
                        out += kLongDayNames[f_.dayOfWeek - 1];
                    } else {
                        // Five letters name the short date, six or more the long one.
                        Nested(out, count == 5 ? kShortDateFormat : kLongDateFormat, depth);
                    }
                    break;
                case 'H': {
                    countRun();
                    int hour = f_.hour;
                    // The choice depends on text still ahead, so the format is scanned from just
                    // after this run.
                    if (TwelveHour(fmt, i + count)) {
                        // 14 becomes 2; both 0 and 12 leave 0 here and show as 12.
                        hour %= 12;
                        if (hour == 0) hour = 12;
                    }
                    AppendNumber(out, hour, count >= 2 ? 2 : 1);
                    break;
                }
                case 'N':
                    countRun();
                    AppendNumber(out, f_.minute, count >= 2 ? 2 : 1);
                    break;
                case 'S':
                    countRun();
                    AppendNumber(out, f_.second, count >= 2 ? 2 : 1);
                    break;
                case 'Z':
                    countRun();
                    // Two letters do not pad: 45 ms is "45" with "z" or "zz" and "045" with "zzz".
                    AppendNumber(out, f_.msec, count >= 3 ? 3 : 1);
                    break;
                case 'T':
                    countRun();
                    Nested(out, count == 1 ? kShortTimeFormat : kLongTimeFormat, depth);
                    break;
                case 'C':
                    countRun();
                    Nested(out, kShortDateFormat, depth);
                    // Milliseconds count too, so 45 ms past midnight still prints the time, as
                    // "0:00:00".
                    if (f_.hour != 0 || f_.minute != 0 || f_.second != 0 || f_.msec != 0) {
                        out += ' ';
                        Nested(out, kLongTimeFormat, depth);
                    }
                    break;
                case 'A':
                    if (StartsWithNoCase(fmt, i, "AM/PM")) {
                        bool pm = f_.hour >= 12;
                        // The marker is copied from the format itself and keeps its letter case:
                        // at 14:00 "am/pm" gives "pm" and "AM/PM" gives "PM". The second half
                        // starts 3 bytes in, after "am/".
                        out.append(fmt.substr(pm ? i + 3 : i, 2));
                        count = 5;
                    } else if (StartsWithNoCase(fmt, i, "A/P")) {
                        bool pm = f_.hour >= 12;
                        out += fmt[pm ? i + 2 : i];
                        count = 3;
                    } else if (StartsWithNoCase(fmt, i, "AMPM")) {
                        out += f_.hour >= 12 ? kTimePm : kTimeAm;
                        count = 4;
                    } else {
                        // An "a" that starts no marker is plain text of one byte.
                        out += c;
                    }
                    break;
                case '\'':
                case '"': {
                    size_t end = fmt.find(c, i + 1);
                    // A quote without its partner runs to the end of the format.
                    if (end == std::string_view::npos) end = fmt.size();
                    out.append(fmt.substr(i + 1, end - i - 1));
                    // Covers both quotes, but stops at the end of the format when the closing one
                    // is absent; 'yyyy' with its quotes counts 6.
                    count = std::min(end + 1, fmt.size()) - i;
                    break;
                }
                default:
                    out += c;
                    break;
            }
            i += count;
            // Only letters count: separators between "h" and "m" keep the minute
            // ("hh:mm:ss" shows minutes).
            if (token >= 'A' && token <= 'Z') last = token;
        }
    }

private:
    void Nested(std::string& out, std::string_view fmt, int depth) {
        // The named formats hold no further named formats; the limit guards the loop.
        if (depth < 2) Append(out, fmt, depth + 1);
    }

    // An hour shows on the 12-hour clock when an AM/PM marker follows before the next
    // hour letter.
    static bool TwelveHour(std::string_view fmt, size_t i) {
        // Text in quotes is passed over, so "h 'a/p'" stays on the 24-hour clock.
        bool quoted = false;
        for (; i < fmt.size(); ++i) {
            char c = fmt[i];
            if (c == '\'' || c == '"') {
                quoted = !quoted;
            } else if (!quoted && Upper(c) == 'H') {
                // A marker belongs to the nearest hour before it: in "h h am/pm" at 14:00 the
                // first hour is 14 and the second 2.
                return false;
            } else if (!quoted && Upper(c) == 'A' &&
                       (StartsWithNoCase(fmt, i, "AM/PM") || StartsWithNoCase(fmt, i, "A/P") ||
                        StartsWithNoCase(fmt, i, "AMPM"))) {
                return true;
            }
        }
        return false;
    }

    Fields f_;
};

}  // namespace

// 2000 is a leap year through the division by 400, while 1900 is not.
bool IsLeapYear(int Year) {
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInAMonth(int Year, int Month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The table is indexed with Month - 1, so this check must come first. The 0 also makes
    // TryEncodeDate refuse a bad month, since no day from 1 up fits in it.
    if (Month < 1 || Month > 12) return 0;
    return kDays[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

// Leaves Date untouched when it returns false.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) {
    if (Year < 1 || Year > 9999 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
    // Subtracting the negative offset adds 25569: 1900-01-01 is day -25567 from 1970 and becomes
    // 2.
    Date = static_cast<double>(DaysFromCivil(Year, Month, Day) - kUnixDayOfDateZero);
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
    TDateTime date = 0;
    if (!TryEncodeDate(Year, Month, Day, date))
        throw EConvertError("Invalid argument to date encode");
    return date;
}

// Leaves Time untouched when it returns false; a success gives a fraction from 0 up to but not
// including 1.
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) {
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 ||
        MSec > 999) {
        return false;
    }
    // The sum is made in double, and stays a whole number of milliseconds until the one division:
    // 12:00 is 43200000 / 86400000 = 0.5.
    Time = (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
    TDateTime time = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, time))
        throw EConvertError("Invalid argument to time encode");
    return time;
}

// An invalid date or time raises EConvertError from the two calls before anything is joined.
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec) {
    TDateTime date = EncodeDate(Year, Month, Day);
    TDateTime time = EncodeTime(Hour, Min, Sec, MSec);
    // On a negative day the time moves the value away from zero. 1899-12-28 18:00 is -2 - 0.75 =
    // -2.75; adding would give -1.25, which is 06:00 on the 29th.
    return date >= 0 ? date + time : date - time;
}

void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day) {
    Fields f = Decode(Date);
    Year = f.year;
    Month = f.month;
    Day = f.day;
}

// The day is dropped after rounding, so a value that rounds up to midnight gives 0:00:00.000.
void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec) {
    Fields f = Decode(Time);
    Hour = f.hour;
    Min = f.minute;
    Sec = f.second;
    MSec = f.msec;
}

void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec) {
    Fields f = Decode(Value);
    Year = f.year;
    Month = f.month;
    Day = f.day;
    Hour = f.hour;
    Min = f.minute;
    Sec = f.second;
    MSec = f.msec;
}

int DayOfWeek(TDateTime Date) {
    return Decode(Date).dayOfWeek;
}

// Seconds and milliseconds come from one reading of the clock; two readings could pair the old
// second with the new milliseconds.
TDateTime Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // to_time_t carries whole seconds, so the part below a second is taken from the time point
    // itself.
    const auto msec =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // A leap second (tm_sec 60) counts as the last second of its minute.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(msec));
}

TDateTime Date() {
    return std::trunc(Now());
}

// Takes both terms from one reading, since a second call to Now() could fall on the other side of
// midnight.
TDateTime Time() {
    TDateTime now = Now();
    return now - std::trunc(now);
}

// An empty format gives an empty string; the top level starts at depth 0.
std::string FormatDateTime(std::string_view Format, TDateTime DateTime) {
    std::string out;
    DateFormatter(DateTime).Append(out, Format, 0);
    return out;
}

std::string DateToStr(TDateTime Date) {
    return FormatDateTime("ddddd", Date);
}

std::string TimeToStr(TDateTime Time) {
    return FormatDateTime("tt", Time);
}

// "c" leaves the time out at exact midnight, so a pure date prints without it.
std::string DateTimeToStr(TDateTime DateTime) {
    return FormatDateTime("c", DateTime);
}

}  // namespace platform::vcl
