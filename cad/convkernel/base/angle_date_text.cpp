/*
 * Turns angles, ratios and dates into texts and codes, and answers questions about the form of a
 * date text. The functions keep no state between calls. The angle texts are layered: one function
 * splits and rounds, the next joins the three parts with their marks, and the dialog form only
 * fixes the arguments. The date queries hand a folded copy of the text to the decoders; the one
 * about digit width also scans its own unfolded copy, because folding would erase the difference
 * it looks for.
 */
#include "cad/convkernel/base/angle_date_text.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "cad/convkernel/base/date_decoders.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/number_set.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/text/text.h"
#include "platform/win/locale/japanese_calendar.h"

namespace {

CString IntText(int value) {
    CQoNumString text;
    text.SetNum(value);
    return text;
}

// The half-width copy without blanks that the date functions ask about.
CString DateWorkCopy(const char* text) {
    // Folding comes first because it also turns a full-width blank into the plain one that the
    // next line removes. A null text counts as empty.
    CString copy = ConvStr(text != nullptr ? text : "", LCMAP_HALFWIDTH);
    copy.Remove(' ');
    return copy;
}

}  // namespace

void DecodeAngleDMSStr(double angle, int decimals, int stay, CString& degreeText, CString& minuteText,
                       CString& secondText, int roundFirst, int wrap) {
    if (roundFirst) angle = CQoNumString::DoubleRounds(angle, decimals);
    int degrees = 0;
    int minutes = 0;
    double seconds = 0;
    DecodeAngle60(angle, degrees, minutes, seconds);
    // Rounding has to precede the carry test, since it can lift the seconds to 60. For 359.999999
    // with 2 decimals the split gives 359, 59 and 59.9964; the seconds round to 60, which leaves 0
    // seconds and 60 minutes, then 0 minutes and 360 degrees.
    seconds = CQoNumString::DoubleRounds(seconds, roundFirst ? 2 : decimals);
    if (ZEROOVER(seconds - 60.0)) {
        seconds -= 60.0;
        if (++minutes >= 60) {
            minutes = 0;
            // The degrees hold the sign, so a negative angle steps down: -12 becomes -13 here, not
            // -11.
            degrees += ZEROOVER(angle) ? 1 : -1;
        }
    }
    // Done after the carry so that a carried 360 becomes 0. The remainder keeps the sign of the
    // dividend: 725 gives 5, -370 gives -10.
    if (wrap) degrees %= 360;
    degreeText = IntText(degrees);
    minuteText = IntText(minutes);
    if (roundFirst) {
        // The cast cuts rather than rounds: 1.92 is written as 1.
        secondText = IntText(static_cast<int>(seconds));
    } else if (decimals <= 0) {
        secondText = IntText(static_cast<int>(CQoNumString::DoubleRounds(seconds, 0)));
    } else {
        CQoNumString text(decimals, stay, 0);
        text.SetNum(seconds);
        secondText = text;
    }
    // An integer 0 cannot hold a sign, so -0.5 would read as 0 degrees 30 minutes without this.
    // The seconds are already rounded here: -0.0001 with 0 decimals has 0.36 seconds, which round
    // to 0, and the text stays a plain "0".
    if (ZEROSM(angle) && degrees == 0 && !ZERO(minutes + seconds)) degreeText = "-" + degreeText;
}

CString DecodeAngle60Str(double angle, int decimals, int stay, const char* degreeMark, const char* minuteMark,
                         const char* secondMark, int roundFirst, int wrap) {
    CString d, m, s;
    DecodeAngleDMSStr(angle, decimals, stay, d, m, s, roundFirst, wrap);
    return d + (degreeMark ? degreeMark : "") + m + (minuteMark ? minuteMark : "") + s +
           (secondMark ? secondMark : "");
}

CString UIFormatDMSStr(double angle) {
    // The degree mark is the half-width semi-voiced sound mark (0xDF).
    return DecodeAngle60Str(angle, 3, 3, " \xDF ", " ' ", " \"", 0, 1);
}

void GetTextBase(double angle, int& horizontal, int& vertical) {
    double a = ZuAngleFold360(angle);
    // An angle a hair below 360 is the same direction as 0 but would fail the ZERO test below and
    // land in the last quadrant, so it is set to 0 first.
    if (SAMEANGLE(a, 0.0, 0.0)) a = 0.0;
    struct Class {
        int h, v;
    };
    Class c{-1, -1};
    // The four axes are tested with a tolerance before the open quadrants, so an angle only just
    // off 90 still counts as 90.
    if (ZERO(a)) c = {0, 1};
    else if (ZERO(a - 90.0)) c = {1, 0};
    else if (ZERO(a - 180.0)) c = {2, 1};
    else if (ZERO(a - 270.0)) c = {1, 2};
    else if (a > 0.0 && a < 90.0) c = {0, 0};
    else if (a > 90.0 && a < 180.0) c = {2, 0};
    else if (a > 180.0 && a < 270.0) c = {2, 2};
    else if (a > 270.0 && a < 360.0) c = {0, 2};
    // NaN fails all the comparisons above and arrives here with -1; the caller still receives
    // valid codes.
    if (c.h < 0) {
        DebugAssert(0, "GetSegment() 方向判定不正!!!");
        c = {0, 0};
    }
    horizontal = c.h;
    vertical = c.v;
}

// The outputs stay untouched when x itself is out of range, but the expansion stores its last
// convergent before testing the signs, so they may have changed although the result is 0.
int FindFractionEx(double x, int& numerator, int& denominator) {
    int n = 0;
    int d = 0;
    if (FindFraction(x, &n, &d)) {
        numerator = n;
        denominator = d;
        return 1;
    }
    // Comparisons with NaN are false and infinity is out of range, so both are refused before the
    // casts to an integer.
    auto fits = [](double v) { return v > INT_MIN && v < INT_MAX; };
    if (!fits(std::trunc(x))) return 0;
    std::int64_t quotients[500];
    int count = 0;
    quotients[count++] = static_cast<std::int64_t>(std::trunc(x));
    double r = x;
    std::int64_t lastN = 0;
    std::int64_t lastD = 0;
    bool have = false;
    for (;;) {
        // The convergent from the last quotient back to the first: start with 1/0, then
        // for each quotient swap and add it.
        std::int64_t cn = 1;
        std::int64_t cd = 0;
        bool inRange = true;
        // For 2000000.5 the quotients are 2000000 and 2: 1/0 becomes 2/1, then 1/2 plus 2000000 ·
        // 2 gives 4000001/2. Testing the range at each step keeps both factors of the next product
        // within 32 bits, so the product fits in 64.
        for (int i = count - 1; i >= 0 && inRange; --i) {
            std::swap(cn, cd);
            cn += quotients[i] * cd;
            inRange = cn > INT_MIN && cn < INT_MAX && cd < INT_MAX;
        }
        // A convergent beyond 32 bits stops the expansion at the one before it.
        if (!inRange) break;
        lastN = cn;
        lastD = cd;
        have = true;
        // The bound is far below the precision of a double, so in effect only an exact match ends
        // the loop here. The count test keeps the append below inside the array.
        if (std::fabs(x - static_cast<double>(cn) / static_cast<double>(cd)) / std::fabs(x) < 1e-50 || count == 500)
            break;
        r = 1.0 / (r - static_cast<double>(quotients[count - 1]));
        if (!fits(std::trunc(r))) break;
        quotients[count++] = static_cast<std::int64_t>(std::trunc(r));
    }
    if (!have) return 0;
    numerator = static_cast<int>(lastN);
    denominator = static_cast<int>(lastD);
    return numerator > 0 && denominator > 0 ? 1 : 0;
}

int EqualScale(const Scale* a, const Scale* b) {
    if (a == nullptr || b == nullptr) {
        DebugAssert(0, "EqualScale()で引数がNULL");
        return 0;
    }
    if (IsZeroScale(a) || IsZeroScale(b)) {
        DebugAssert(0, "EqualScale()で引数がZERO");
        return 0;
    }
    // The factor makes the absolute tolerance finer in terms of the ratio. 1:500 and 2:1000 both
    // give 2, while 1:600 gives about 1.667.
    const double ra = static_cast<double>(a->first) / a->second * 1000.0;
    const double rb = static_cast<double>(b->first) / b->second * 1000.0;
    return ZERO(ra - rb);
}

int DecodeZuCvYMD(const char* text, int& year, int& month, int& day) {
    ZuCvDateRecord date;
    if (!DecodeDateText(DateWorkCopy(text), &date)) return 0;
    year = date.year;
    month = date.month;
    day = date.day;
    return 1;
}

int GetZuCvDateStyle(const char* text) {
    return GetDateTextStyle(DateWorkCopy(text));
}

int GetZuCvDateStrNumFigure(const char* text) {
    return IsDateTextZeroFill(DateWorkCopy(text));
}

int GetZuCvDateStrFullHalf(const char* text) {
    CString t(text != nullptr ? text : "");
    t.Replace("　", "");
    t.Remove(' ');
    // The style query folds a copy of its own, so t keeps the original digit widths for the scan
    // below.
    const int style = GetZuCvDateStyle(t);
    if (style == -1) return 0;
    if (style == 1) t = ReplaceDateTextEraName(t, "");
    const std::string_view zero(ZuCvString(16019));  // ０
    const std::string_view nine(ZuCvString(16028));  // ９
    const std::string_view s(t.GetString(), static_cast<std::size_t>(t.GetLength()));
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = platform::text::CharLength(s, i);
        const std::string_view c = s.substr(i, n);
        if (n == 2) {
            // string_view compares bytes as unsigned values, so the two-byte codes from ０ to ９
            // form one range. If either table text is not two bytes long, no full-width digit is
            // recognised.
            if (zero.size() == 2 && nine.size() == 2 && c >= zero && c <= nine) return 1;
        } else if (c[0] >= '0' && c[0] <= '9') {
            return 0;
        }
        i += n;
    }
    return 0;
}

CString GetWarekiString(int year, int month, int day, int padding) {
    namespace locale = platform::win::locale;
    char out[32] = {};
    // The fields are 16 bits wide; without this test a month of 65537 would be cast to 1 and pass
    // as January.
    const bool inRange = year >= 0 && year <= 0xFFFF && month >= 0 && month <= 0xFFFF && day >= 0 && day <= 0xFFFF;
    if (inRange) {
        platform::win::SYSTEMTIME date{};
        date.wYear = static_cast<platform::win::WORD>(year);
        date.wMonth = static_cast<platform::win::WORD>(month);
        date.wDay = static_cast<platform::win::WORD>(day);
        const char* picture = padding ? "ggyy'年'MM'月'dd'日'" : "ggy'年'M'月'd'日'";
        if (locale::GetDateFormatA(locale::kLocaleSystemDefault, locale::DATE_USE_ALT_CALENDAR, &date, picture, out,
                                   sizeof out) != 0 &&
            out[0] != '\0')
            return CString(out);
    }
    // A date that no era can show keeps its month and day; "##" stands for the year.
    CString text;
    text.Format(padding ? "##年%.2d月%.2d日" : "##年%d月%d日", month, day);
    // The year is not shown on this path: year -1, month 5, day 3 with padding gives the newest
    // era name followed by "##年05月03日".
    return CZuCvEraInfo().GetNewestEra() + text;
}

int Split(const char* text, const char* separators, CStringArray& parts) {
    // The list is emptied before the text is read, so neither text nor separators may point into
    // its strings.
    parts.RemoveAll();
    if (text == nullptr) return 0;
    const std::string_view s(text);
    const std::string_view seps(separators != nullptr ? separators : "");
    auto isSeparator = [&](std::string_view c) {
        for (std::size_t i = 0; i < seps.size();) {
            const std::size_t n = platform::text::CharLength(seps, i);
            if (seps.substr(i, n) == c) return true;
            i += n;
        }
        return false;
    };
    std::string piece;
    // The index runs one step past the last character, so the end of the text acts as a separator
    // and the last piece is stored too.
    for (std::size_t i = 0; i <= s.size();) {
        const std::size_t n = i < s.size() ? platform::text::CharLength(s, i) : 0;
        if (i == s.size() || isSeparator(s.substr(i, n))) {
            if (!piece.empty()) parts.Add(piece.c_str());
            piece.clear();
            if (i == s.size()) break;
        } else {
            piece.append(s.substr(i, n));
        }
        i += n;
    }
    return static_cast<int>(parts.GetSize());
}
