/*
 * Expands format strings into date and time text in a single walk: ordinary characters are copied,
 * "^" with two hex digits gives one byte, and "${...}" names a token. Each token is offered to the
 * standard, table and name lookups in turn, and one that none of them knows is written out as
 * plain text. The same walk without a time writes a placeholder picture for each known token
 * instead of its value. The calls for the current moment read the local clock and use the formats
 * stored in the object, while the calendar helpers at the end stand alone.
 */
#include "cad/pdfimport/common/datetime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"

namespace {

// Any other character counts as 0, so "^4x" gives the byte 0x40.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// How a standard token lays its number out: no fill, zero-padded or blank-padded.
enum class Fill { None, Zero, Blank };

struct StandardToken {
    const char* name;
    int field;  // 0 year, 1 two-digit year, 2 month, 3 day, 4 hour12, 5 hour, 6 minute, 7 second, 8 era year, 9 era name
    Fill fill;
    int width;
    const char* picture;
};

constexpr StandardToken kTokens[] = {
    {"YYYY", 0, Fill::None, 0, "XXXX"}, {"0YYY", 0, Fill::Zero, 4, "9999"}, {"-YYY", 0, Fill::Blank, 4, "ZZZ9"},
    {"YY", 1, Fill::None, 0, "XX"},     {"0Y", 1, Fill::Zero, 2, "99"},     {"-Y", 1, Fill::Blank, 2, "Z9"},
    {"MM", 2, Fill::None, 0, "XX"},     {"0M", 2, Fill::Zero, 2, "99"},     {"-M", 2, Fill::Blank, 2, "Z9"},
    {"DD", 3, Fill::None, 0, "XX"},     {"0D", 3, Fill::Zero, 2, "99"},     {"-D", 3, Fill::Blank, 2, "Z9"},
    {"H1", 4, Fill::None, 0, "XX"},     {"0H1", 4, Fill::Zero, 2, "99"},    {"-H1", 4, Fill::Blank, 2, "Z9"},
    {"H2", 5, Fill::None, 0, "XX"},     {"0H2", 5, Fill::Zero, 2, "99"},    {"-H2", 5, Fill::Blank, 2, "Z9"},
    {"II", 6, Fill::None, 0, "XX"},     {"0I", 6, Fill::Zero, 2, "99"},     {"-I", 6, Fill::Blank, 2, "Z9"},
    {"SS", 7, Fill::None, 0, "XX"},     {"0S", 7, Fill::Zero, 2, "99"},     {"-S", 7, Fill::Blank, 2, "Z9"},
    {"ERA", 8, Fill::None, 0, "X"},     {"0ERA", 8, Fill::Zero, 1, "9"},    {"-ERA", 8, Fill::Blank, 2, "Z9"},
    {"ERAN", 9, Fill::None, 0, "X"},
};

// The width is a minimum, never a cut: with width 2 the value 5 becomes "05" or " 5", and 2024
// stays whole.
void AppendNumber(Cwstring* out, int value, Fill fill, int width) {
    char text[32];
    if (fill == Fill::Zero)
        std::snprintf(text, sizeof text, "%0*d", width, value);
    else if (fill == Fill::Blank)
        std::snprintf(text, sizeof text, "%*d", width, value);
    else
        std::snprintf(text, sizeof text, "%d", value);
    out->Append(text);
}

}  // namespace

// Each lookup returns 0 for a token it does not know, 1 once it has written something, and a
// negative code on failure, so the first non-zero answer ends the search.
int Ccomdatetime::FormatToken(const char* token, const Ccomtm* time, Cwstring* out) {
    int result = FormatStandardToken(token, time, out);
    if (result != 0) return result;
    result = FormatTableToken(token, time, out);
    if (result != 0) return result;
    result = FormatNameToken(token, time, out);
    if (result != 0) return result;
    out->Append(token);
    return 0;
}

int Ccomdatetime::FormatStandardToken(const char* token, const Ccomtm* time, Cwstring* out) {
    for (const StandardToken& t : kTokens) {
        // The whole token must match, ignoring case, so "YY" cannot catch "YYYY" and the order of
        // the table does not matter.
        if (com_stricmp(token, t.name) != 0) continue;
        // This must come before any field is read, because a picture has no time. It also means
        // that the era tokens succeed here and fail only with a real time.
        if (time == nullptr) {
            out->Append(t.picture);
            return 1;
        }
        int value = 0;
        switch (t.field) {
        case 0: value = time->year; break;
        // The year 2005 gives 5, which "YY" writes as "5" and "0Y" as "05".
        case 1: value = time->year % 100; break;
        case 2: value = time->mon; break;
        case 3: value = time->mday; break;
        case 4: value = com_hour12(time->hour, nullptr); break;
        case 5: value = time->hour; break;
        case 6: value = time->min; break;
        case 7: value = time->sec; break;
        default: {
            // No era table: the year is recorded and stands in for the era's year.
            comerr_set(-23, nullptr, __LINE__);
            comerr_addint("Year", time->year);
            if (t.field == 8)
                AppendNumber(out, time->year, Fill::None, 0);
            else
                out->Append(token);
            return -23;
        }
        }
        AppendNumber(out, value, t.fill, t.width);
        return 1;
    }
    return 0;
}

int Ccomdatetime::FormatTableToken(const char*, const Ccomtm*, Cwstring*) {
    // The era table is empty (nothing fills it), so no token is one of its keys.
    return 0;
}

int Ccomdatetime::FormatNameToken(const char* token, const Ccomtm* time, Cwstring* out) {
    struct Name {
        const char* token;
        const char* picture;
        int kind;
    };
    static constexpr Name kNames[] = {
        {"_DEF_MONS_", "XXX", 0}, {"_DEF_MONL_", "XXXXXXXXX", 1}, {"_DEF_DWS_", "XXX", 2}, {"_DEF_DWL_", "XXXXXXXXX", 3}};
    for (const Name& n : kNames) {
        if (com_stricmp(token, n.token) != 0) continue;
        if (time == nullptr) {
            out->Append(n.picture);
        } else {
            switch (n.kind) {
            // The name helpers return an empty string for a month or weekday out of range, so such
            // a token adds nothing and still counts as handled.
            case 0: out->Append(com_monthshort(time->mon)); break;
            case 1: out->Append(com_monthlong(time->mon)); break;
            case 2: out->Append(com_dayshort(time->wday)); break;
            default: out->Append(com_daylong(time->wday)); break;
            }
        }
        return 1;
    }
    return 0;
}

int Ccomdatetime::Walk(const Ccomtm* time, const char* format, Cwstring* out) {
    // The output is cleared first, so a null format leaves it empty and succeeds. After a later
    // error it keeps the text written up to that point.
    out->Empty();
    if (format == nullptr) return 0;
    const char* p = format;
    while (*p != '\0') {
        if (*p == '^') {
            // "^41" becomes "A". The second character is looked at only if the first is not the
            // terminator, which keeps the test inside the string. "^00" adds nothing, since a zero
            // byte would end the text.
            if (p[1] != '\0' && p[2] != '\0') {
                const char byte[2] = {static_cast<char>(HexDigit(p[1]) * 16 + HexDigit(p[2])), '\0'};
                if (byte[0] != '\0') out->Append(byte);
                p += 3;
                continue;
            }
            if (time != nullptr) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addstr("Format", format);
                return -23;
            }
            // A picture keeps a single character after "^" and drops a final "^".
            if (p[1] != '\0') out->AppendN(p + 1, 1);
            break;
        }
        if (*p == '$') {
            if (p[1] != '{') {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addstr("format", p + 1);
                return -23;
            }
            const char* close = std::strchr(p + 2, '}');
            if (close == nullptr) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addstr("format", "");
                return -23;
            }
            Cwstring token;
            token.SetN(p + 2, static_cast<int>(close - (p + 2)));
            const int result = FormatToken(token.GetStr(), time, out);
            // Only a negative code stops the walk; 0, for an unknown token already copied as text,
            // goes on like 1.
            if (result < 0) return result;
            p = close + 1;
            continue;
        }
        // Copying whole characters keeps the second byte of a multi-byte character from being
        // taken for a "^" marker.
        const int width = com_mbcharlen(p);
        out->AppendN(p, width);
        p += width;
    }
    return 0;
}

int Ccomdatetime::Format(const Ccomtm* time, const char* format, Cwstring* out) {
    if (out == nullptr) return -11;
    // A null time must not reach Walk, where it would ask for a picture; a default-constructed one
    // takes its place.
    Ccomtm none;
    return Walk(time != nullptr ? time : &none, format, out);
}

int Ccomdatetime::FormatPicture(const char* format, Cwstring* out) {
    if (out == nullptr) return -11;
    return Walk(nullptr, format, out);
}

int Ccomdatetime::FormatNowDate(Cwstring* out) {
    Ccomtm now;
    com_getlocaltime(&now);
    return Format(&now, m_dateformat.GetStr(), out);
}

int Ccomdatetime::FormatNowTime(Cwstring* out) {
    Ccomtm now;
    com_getlocaltime(&now);
    return Format(&now, m_timeformat.GetStr(), out);
}

int Ccomdatetime::FormatNowDateTime(Cwstring* out) {
    // One clock reading serves both the date and the time. Joining the results of the two calls
    // above could mix two days around midnight.
    Ccomtm now;
    com_getlocaltime(&now);
    return Format(&now, m_datetimeformat.GetStr(), out);
}

void Ccomdatetime::Clear() {
    Ccomlocalmemlock guard(&m_lock);
    m_dateformat.Empty();
    m_timeformat.Empty();
    m_datetimeformat.Empty();
    m_months.RemoveAll();
    m_weekdays.RemoveAll();
    m_halves.RemoveAll();
    m_eras.RemoveAll();
}

Ccomdatetime* com_getdatetime() {
    // The object is created on the first call and shared by all callers, who must not delete it.
    static Ccomdatetime formatter;
    return &formatter;
}

int com_getlocaltime(Ccomtm* time) {
    if (time == nullptr) return 0;
    std::tm tm{};
    const std::time_t now = std::time(nullptr);
    // If the conversion fails, the zeroed fields become year 1900, month 1 and day 0.
    if (localtime_r(&now, &tm) == nullptr) tm = std::tm{};
    time->sec = tm.tm_sec;
    time->min = tm.tm_min;
    time->hour = tm.tm_hour;
    time->mday = tm.tm_mday;
    time->mon = tm.tm_mon + 1;
    time->year = tm.tm_year + 1900;
    time->wday = tm.tm_wday;
    time->yday = tm.tm_yday;
    time->isdst = tm.tm_isdst;
    return 0;
}

int com_getweekday(int year, int month, int day) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (month < 3) {
        month += 12;
        year -= 1;
    }
    // The Gregorian calendar repeats its weekdays every 400 years, so the shift keeps the result
    // while avoiding negative remainders.
    if (year < 0) year += 400;
    const int k = year % 100;
    const int j = year / 100;
    // Zeller's congruence. For 1 January 2000 the month is 13, k is 99 and j is 19: 1 + 36 + 99 +
    // 24 + 4 + 95 = 259, which is 0 modulo 7, a Saturday. The next line turns that into 6,
    // counting from Sunday as 0.
    const int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 is Saturday
    return (h + 6) % 7;
}

const char* com_monthshort(int month) {
    static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

const char* com_monthlong(int month) {
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

const char* com_dayshort(int weekday) {
    static const char* const kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return weekday >= 0 && weekday <= 6 ? kNames[weekday] : "";
}

const char* com_daylong(int weekday) {
    static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return weekday >= 0 && weekday <= 6 ? kNames[weekday] : "";
}

int com_hour12(int hour, int* half) {
    // Hour 24 belongs to the first half, like midnight at 0; 12 to 23 are the second half.
    if (half != nullptr) *half = (hour >= 0 && hour <= 11) || hour == 24 ? 1 : 2;
    // Noon and midnight both give 0 rather than 12, so the result runs from 0 to 11.
    return hour % 12;
}
