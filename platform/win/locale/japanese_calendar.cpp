/*
 * Formats dates and lists eras from one fixed table, newest era first. A date is matched to its
 * era by walking that table, and the formatter does this once, before it reads the picture. It
 * then goes through the picture in runs of equal letters and gathers the text in a string, so that
 * the length is known before the caller's buffer is touched. Pictures and results are CP932 bytes,
 * which is why two-byte characters are stepped over whole.
 */
#include "platform/win/locale/japanese_calendar.h"

#include <cstdio>
#include <cstring>

#include "platform/text/text.h"

namespace platform::win::locale {

namespace {

// Century years are leap only when 400 divides them: 2000 is, 1900 is not.
bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table directly, so it must be 1 to 12; the caller tests that first.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// 0 = Sunday (Sakamoto's rule).
int DayOfWeek(int year, int month, int day) {
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day comes last in the
    // counted year. For 2019-05-01 the sum is 2019 + 504 - 20 + 5 + 0 + 1 = 2509, and 2509 % 7 =
    // 3, a Wednesday.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// The neutral and default ids count as Japanese without the system's own locale being asked.
bool IsJapanese(LCID lcid) {
    return lcid == kLocaleJapanese || lcid == kLocaleNeutral || lcid == kLocaleUserDefault ||
           lcid == kLocaleSystemDefault;
}

// The width is a minimum: 5 becomes "05" with width 2, while a longer number is kept whole.
std::string Number(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

}  // namespace

const std::vector<JapaneseEra>& JapaneseEras() {
    // Built on the first call and kept until the program ends, so pointers to its entries stay
    // valid. EraOfDate takes the first match, so a new era must go in front.
    static const std::vector<JapaneseEra> eras = {
        {"令和", 2019, 5, 1}, {"平成", 1989, 1, 8}, {"昭和", 1926, 12, 25},
        {"大正", 1912, 7, 30}, {"明治", 1868, 1, 1},
    };
    return eras;
}

const JapaneseEra* EraOfDate(int year, int month, int day, int* eraYear) {
    // The date packed as a decimal number compares in calendar order: 2019-04-30 gives 20190430,
    // below 20190501, and so falls to 平成 as year 2019 - 1989 + 1 = 31.
    const long key = year * 10000L + month * 100L + day;
    for (const JapaneseEra& era : JapaneseEras()) {
        if (key >= era.year * 10000L + era.month * 100L + era.day) {
            // Era years change on 1 January, not on the day the era began: 2019-12-31 is year 1
            // and 2020-01-01 year 2. Without a matching era `eraYear` is left as it was.
            if (eraYear) *eraYear = year - era.year + 1;
            return &era;
        }
    }
    return nullptr;
}

bool EnumCalendarInfoExEx(CALINFO_ENUMPROCEXEX proc, const char16_t* localeName, CALID calendar,
                          const char16_t* /*reserved*/, CALTYPE type, std::intptr_t param) {
    if (proc == nullptr || localeName == nullptr) return false;
    if (text::CompareIgnoreAsciiCase(text::Utf16ToCp932(localeName), "ja-JP") != 0) return false;
    // The calendar must be named itself; ENUM_ALL_CALENDARS is refused too.
    if (calendar != CAL_JAPAN || (type != CAL_SERASTRING && type != CAL_IYEAROFFSETRANGE)) return false;
    for (const JapaneseEra& era : JapaneseEras()) {
        // This string lives for one round of the loop, so the callback must copy the text if it
        // wants to keep it.
        const std::u16string value =
            type == CAL_SERASTRING ? text::ToUtf16(era.name) : text::ToUtf16(std::to_string(era.year));
        // A callback that stops early still counts as success; the function returns true.
        if (!proc(value.c_str(), CAL_JAPAN, nullptr, param)) break;
    }
    return true;
}

int GetDateFormatA(LCID lcid, std::uint32_t flags, const SYSTEMTIME* date, const char* picture, char* out,
                   int size) {
    if (!IsJapanese(lcid) || date == nullptr || size < 0 || (size > 0 && out == nullptr)) return 0;
    const int year = date->wYear;
    const int month = date->wMonth;
    const int day = date->wDay;
    // The month is tested before DaysInMonth uses it as an index, so the order of these conditions
    // matters. 29 February 2023 fails here, as 29 > 28.
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return 0;
    const bool eraCalendar = (flags & DATE_USE_ALT_CALENDAR) != 0;
    int eraYear = year;
    const JapaneseEra* era = nullptr;
    if (eraCalendar) {
        era = EraOfDate(year, month, day, &eraYear);
        if (era == nullptr) return 0;
    }
    std::string format;
    // A picture takes precedence over DATE_LONGDATE; without either, the short form is used.
    if (picture != nullptr) {
        format = picture;
    } else if (flags & DATE_LONGDATE) {
        format = eraCalendar ? "ggy'年'M'月'd'日'" : "yyyy'年'M'月'd'日'";
    } else {
        format = eraCalendar ? "gg y/MM/dd" : "yyyy/MM/dd";
    }
    static const char* const weekdays[] = {"日", "月", "火", "水", "木", "金", "土"};

    std::string result;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        // The second byte of a CP932 character can equal an ASCII letter such as 'd' or 'M' and
        // would be read as a picture letter if it were not copied along with the first.
        if (text::IsLeadByte(c) && i + 1 < format.size()) {
            result.append(format, i, 2);
            i += 2;
            continue;
        }
        if (c == '\'') {
            // Quoted text up to the closing quote; two quotes in a row stand for one.
            ++i;
            // A quote that is never closed runs to the end of the picture. Inside, "'o''clock'"
            // gives o'clock.
            while (i < format.size()) {
                if (format[i] == '\'') {
                    if (i + 1 < format.size() && format[i + 1] == '\'') {
                        result += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                const std::size_t n = text::CharLength(format, i);
                result.append(format, i, n);
                i += n;
            }
            continue;
        }
        // The length of the run picks the form, so "MM" is one item with a leading zero, not two
        // months.
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c) {
        case 'd':
            if (run == 1) result += std::to_string(day);
            else if (run == 2) result += Number(day, 2);
            else if (run == 3) result += weekdays[DayOfWeek(year, month, day)];
            else result += std::string(weekdays[DayOfWeek(year, month, day)]) + "曜日";
            break;
        case 'M':
            if (run == 2) result += Number(month, 2);
            else if (run >= 4) result += std::to_string(month) + "月";
            else result += std::to_string(month);
            break;
        case 'y':
            if (eraCalendar) {
                // "元" for the first year when the year is directly followed by 年.
                const std::string_view rest = std::string_view(format).substr(i + run);
                // Looks past the run for 年, bare (two bytes) or after an opening quote (three). On
                // 2019-05-01 "ggy'年'" gives 令和元年, while "gg y/MM/dd" gives 令和 1/05/01.
                const bool nen = rest.substr(0, 2) == "年" || rest.substr(0, 3) == "'年";
                if (run == 1 && eraYear == 1 && nen) result += "元";
                else result += run == 2 ? Number(eraYear, 2) : std::to_string(eraYear);
            } else {
                // For 2005, y gives "5", yy "05" and three or more letters "2005".
                if (run == 1) result += std::to_string(year % 100);
                else if (run == 2) result += Number(year % 100, 2);
                else result += std::to_string(year);
            }
            break;
        case 'g':
            if (era != nullptr) result += era->name;
            break;
        default:
            result.append(run, c);
            break;
        }
        i += run;
    }
    // Counted in bytes, not characters, with the terminator: "2019/05/01" needs 11.
    const int needed = static_cast<int>(result.size()) + 1;
    if (size == 0) return needed;
    // Too small a buffer is left untouched; the text is never cut short.
    if (needed > size) return 0;
    std::memcpy(out, result.c_str(), static_cast<std::size_t>(needed));
    return needed;
}

}  // namespace platform::win::locale
