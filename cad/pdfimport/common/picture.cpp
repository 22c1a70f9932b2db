/*
 * Formats a text value by a picture and draws samples of picture fields. com_formatpicture looks
 * the picture up in the table of com_getlocalpict and tries the forms in order: date-time,
 * centred, mask, width, numeric. The first three cut the picture up and call com_formatpicture
 * again on the parts. Numbers are held as strings of decimal digits, rescaled to the picture's
 * decimals and laid in from the right; the exponent form goes through a double first. The locale's
 * currency characters count as numeric picture characters, so the same picture can be read
 * differently under another locale.
 */
#include "cad/pdfimport/common/picture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/csvrec.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"

namespace {

constexpr std::size_t kMaxDigits = 400;

bool IsWidthLetter(char c) { return std::strchr("xXlLrRcC", c) != nullptr && c != '\0'; }

// The currency symbols: the locale's "currency" characters and the backslash.
bool IsCurrency(char c) {
    if (c == '\\') return true;
    // strchr also finds the terminator, so without this test the end of a string would pass as a
    // symbol.
    if (c == '\0') return false;
    const char* currency = com_getlocale()->GetCurrency();
    return std::strchr(currency, c) != nullptr;
}

bool IsDigitPosition(char c) { return c == '9' || c == 'z' || c == 'Z'; }

bool IsNumericChar(char c) {
    return IsDigitPosition(c) || c == ',' || c == '.' || c == '*' || c == '+' || c == '-' || IsCurrency(c);
}

std::string WithoutBlanks(const char* text) {
    std::string out;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p)
        if (*p != ' ') out.push_back(*p);
    return out;
}

// Display width: a double-byte character counts two, a half-width one.
int DisplayWidth(const std::string& text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char* p = text.c_str() + i;
        // Tested before the lead byte: an EUC-JP half-width katakana takes two bytes but one
        // column. The look at p[1] keeps i from passing the end when the second byte is missing.
        if (IsHalfWidthKana(p)) {
            i += GetHalfKanaBytes() == 2 && p[1] != '\0' ? 2 : 1;
            width += 1;
        } else if (IsDbcsLeadChar(p)) {
            i += 2;
            width += 2;
        } else {
            i += 1;
            width += 1;
        }
    }
    return width;
}

std::string Lookup(const char* picture) {
    // A picture the table does not know stands for itself; null becomes empty text.
    const char* stored = com_getlocalpict()->FindValue(picture, nullptr);
    return stored != nullptr ? stored : (picture != nullptr ? picture : "");
}

int Fault(const char* tag, const char* value) {
    comerr_set(-23, nullptr, __LINE__);
    comerr_addstr(tag, value);
    return -23;
}

// A width picture letter(n): the letter and n, or false.
bool ParseWidth(const std::string& picture, char* letter, int* n) {
    if (picture.size() < 4 || !IsWidthLetter(picture[0]) || picture[1] != '(' || picture.back() != ')') return false;
    // "x(12)" has 5 characters, and the 5 - 3 = 2 from position 2 are the digits. At most six are
    // taken, which keeps atoi within int.
    const std::string digits = picture.substr(2, picture.size() - 3);
    if (digits.empty() || digits.size() > 6) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    const int value = std::atoi(digits.c_str());
    if (value <= 0) return false;
    if (letter != nullptr) *letter = picture[0];
    if (n != nullptr) *n = value;
    return true;
}

// A trailing sign: a final '+' or '-' after 9, z, Z or a currency symbol.
char TrailingSign(const std::string& picture) {
    if (picture.size() < 2) return '\0';
    const char last = picture.back();
    const char before = picture[picture.size() - 2];
    // "zz9-" ends in a sign after a digit position and gives '-'; in "---" the last minus follows
    // another minus, so it is part of the floating sign and gives none.
    if ((last == '+' || last == '-') && (IsDigitPosition(before) || IsCurrency(before))) return last;
    return '\0';
}

// ---- Decimal values ----

struct Decimal {
    std::string digits;  // without leading zeros, "0" for zero
    bool negative = false;
    int scale = 0;       // digits after the point
};

// Parses a numeric value; false for anything the numeric forms do not take.
bool ParseValue(const std::string& value, Decimal* out) {
    bool sign = false, negative = false, point = false, digit = false;
    std::string digits;
    int scale = 0;
    // "-1,234.50" ends as digits 123450, scale 2, negative. Text without a digit, such as "-",
    // passes as zero.
    for (char c : value) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            digit = true;
            if (point) ++scale;
        } else if ((c == '+' || c == '-') && !digit && !sign && !point) {
            sign = true;
            negative = c == '-';
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == ',' && !point) {
        } else if ((IsCurrency(c) || c == '*') && !digit && !point) {
        } else {
            return false;
        }
    }
    const std::size_t first = digits.find_first_not_of('0');
    out->digits = first == std::string::npos ? "0" : digits.substr(first);
    if (out->digits.size() > kMaxDigits) return false;
    out->negative = negative && out->digits != "0";
    out->scale = scale;
    return true;
}

// The digits brought to d decimals, rounded half up on the first removed digit.
bool Rescale(Decimal* value, int d) {
    if (d >= value->scale) {
        if (value->digits != "0") value->digits.append(static_cast<std::size_t>(d - value->scale), '0');
    } else {
        const std::size_t drop = static_cast<std::size_t>(value->scale - d);
        std::string& digits = value->digits;
        // 123.456 to two decimals: digits 123456, drop 1, keep 5, and the removed 6 rounds 12345
        // up to 12346.
        const std::size_t keep = digits.size() > drop ? digits.size() - drop : 0;
        // With fewer digits than are dropped, the first removed digit is an unwritten leading
        // zero: 0.05 to no decimals has the one digit 5 and drop 2, so it becomes 0.
        const bool roundUp = (digits.size() >= drop ? digits[keep] : '0') >= '5' && digits.size() >= drop;
        digits = keep > 0 ? digits.substr(0, keep) : "0";
        if (roundUp) {
            // The carry runs left over nines and may add a digit: 99.96 to one decimal goes from
            // 999 to 000 to 1000.
            int i = static_cast<int>(digits.size()) - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
            if (i < 0)
                digits.insert(digits.begin(), '1');
            else
                ++digits[static_cast<std::size_t>(i)];
        }
        const std::size_t first = digits.find_first_not_of('0');
        digits = first == std::string::npos ? "0" : digits.substr(first);
        // -0.4 to no decimals is plain 0. Rounding works on the magnitude, so -2.5 becomes -3.
        if (digits == "0") value->negative = false;
    }
    value->scale = d;
    return value->digits.size() <= kMaxDigits;
}

// The fill character of the integer part's commas in the leading part.
char FillCharacter(const std::string& integerPart) {
    int stars = 0, minus = 0, plus = 0, zeds = 0, nines = 0, currency = 0;
    char firstCurrency = '\0';
    for (char c : integerPart) {
        if (c == '*') ++stars;
        else if (c == '-') ++minus;
        else if (c == '+') ++plus;
        else if (c == 'z' || c == 'Z') ++zeds;
        else if (c == '9') ++nines;
        else if (IsCurrency(c)) {
            ++currency;
            if (firstCurrency == '\0') firstCurrency = c;
        }
    }
    const int counts[] = {stars, minus, plus, zeds, nines};
    const char chars[] = {'*', '-', '+', 'z', '9'};
    int best = 0;
    // A tie keeps the earlier entry, so the order of the array is the order of preference; a
    // currency symbol must outnumber them all. "z,zz9" has three z to one 9 and gives z.
    for (int i = 1; i < 5; ++i)
        if (counts[i] > counts[best]) best = i;
    if (currency > counts[best]) return firstCurrency != '\0' ? firstCurrency : '\\';
    return chars[best];
}

// Lays a number out by a numeric picture without exponent; false when it does not fit.
bool LayOut(const std::string& picture, Decimal value, std::string* out) {
    const std::size_t k = picture.size();
    const std::size_t pointAt = picture.find('.');
    int d = 0;
    if (pointAt != std::string::npos)
        for (std::size_t i = pointAt + 1; i < k; ++i)
            if (IsDigitPosition(picture[i])) ++d;
    if (!Rescale(&value, d)) return false;
    std::string text(k, ' ');
    const std::string& digits = value.digits;
    std::size_t next = digits.size();  // digits are taken from the right
    bool placed = false;               // a digit has been placed in the fraction
    std::ptrdiff_t pos = static_cast<std::ptrdiff_t>(k) - 1;
    // "z,zz9.99" with 1234.5: Rescale gives 123450, the last two digits fill the fraction, point
    // and comma are copied without using a digit, and the result is "1,234.50".
    for (; pos >= 0 && next > 0; --pos) {
        const char c = picture[static_cast<std::size_t>(pos)];
        const bool inFraction = pointAt != std::string::npos && static_cast<std::size_t>(pos) > pointAt;
        if (c == ',' || c == '.') {
            text[static_cast<std::size_t>(pos)] = c;
            continue;
        }
        const char digit = digits[--next];
        // A z in the fraction blanks trailing zeros until some digit is placed: 1.5 by "9.zz" is
        // "1.5 ", with the width kept.
        if (inFraction && (c == 'z' || c == 'Z') && digit == '0' && !placed) continue;
        text[static_cast<std::size_t>(pos)] = digit;
        if (inFraction) placed = true;
    }
    if (next > 0) return false;  // the picture ran out before the digits
    bool signPlaced = false;
    // The digits used up the picture. A leading '+' or currency symbol needs its place for itself,
    // and a negative value needs one for its sign, so those do not fit: 123 by "999" does, -123
    // does not.
    if (pos < 0) {
        const char leftmost = picture[0];
        const bool roomy = IsDigitPosition(leftmost) || leftmost == '*' || leftmost == '-';
        if (!roomy || value.negative) return false;
    } else if (pos == 0) {
        const char c = picture[0];
        // One position is left and a minus takes it: -12 by "999" is "-12", where 12 gives "012".
        // It may not replace a currency symbol.
        if (value.negative) {
            if (IsCurrency(c)) return false;
            text[0] = '-';
            signPlaced = true;
        } else if (c == '9') {
            text[0] = '0';
        } else if (c == 'z' || c == 'Z' || c == '-' || c == ',' || c == '.') {
            text[0] = c == '.' ? '.' : ' ';
        } else {
            text[0] = c;
        }
    } else {
        const std::string integerPart = picture.substr(0, pointAt == std::string::npos ? k : pointAt);
        const char fill = FillCharacter(integerPart);
        for (; pos >= 0; --pos) {
            char c = picture[static_cast<std::size_t>(pos)];
            const bool inFraction = pointAt != std::string::npos && static_cast<std::size_t>(pos) > pointAt;
            // A comma with no digit to its left takes the look of its surroundings: 5 by "*,**9"
            // is "****5", and 12 by "z,zz9" has three blanks before it.
            if (c == ',') c = fill;
            char& slot = text[static_cast<std::size_t>(pos)];
            if (c == '9') {
                slot = '0';
            } else if (c == 'z' || c == 'Z') {
                // A blank would break the number once a later digit stands: 0.05 by "z.zz" needs
                // the zero in " .05".
                slot = inFraction && placed ? '0' : ' ';
            } else if (c == '.') {
                slot = '.';
            } else if (c == '*') {
                slot = '*';
            } else if (IsCurrency(c)) {
                slot = c;
                // The symbol floats: the one nearest the digits is written and the loop ends, so
                // the positions further left stay blank. '+' and '-' below do the same, as in "
                // -5" for -5 by "---9".
                break;
            } else if (c == '+') {
                slot = value.negative ? '-' : '+';
                signPlaced = true;
                break;
            } else if (c == '-') {
                slot = value.negative ? '-' : ' ';
                signPlaced = true;
                break;
            }
        }
    }
    if (value.negative && !signPlaced) {
        // The sign goes just before the leftmost digit; what stood there moves left.
        const std::size_t leftmost = text.find_first_of("0123456789");
        if (leftmost == std::string::npos) return false;
        if (leftmost == 0) {
            // This digit is a zero filled in above, not one of the value's, since positions were
            // left over: -5 by "9999" is "-005".
            text[0] = '-';
        } else {
            // Removing one character first keeps the width: -5 by "zzzz" goes from "   5" to "  5"
            // to "  -5".
            text.erase(0, 1);
            text.insert(leftmost - 1, 1, '-');
        }
    }
    // Nothing but blanks and a point is left, as for 0 by "z.zz", so the point goes too.
    if (text.find_first_not_of(" .") == std::string::npos) {
        const std::size_t last = text.rfind('.');
        if (last != std::string::npos) text[last] = ' ';
    }
    const char end = picture.back();
    // A picture without decimals that ends in z, a sign or a currency symbol shows zero as blank:
    // 0 by "zzz" gives three blanks, by "zz9" it gives "  0". The character before tells this zero
    // from the last digit of 10.
    if (d == 0 && (end == '+' || end == '-' || end == 'z' || end == 'Z' || IsCurrency(end)) && text.size() >= 2 &&
        text.back() == '0') {
        const char before = text[text.size() - 2];
        if (before == ' ' || before == '+' || before == '-' || IsCurrency(before)) {
            text[text.size() - 1] = ' ';
            text[text.size() - 2] = ' ';
        }
    }
    *out = text;
    return true;
}

// The mantissa and exponent of a value in the exponent form.
bool SplitExponent(const std::string& value, std::string* mantissa, long* exponent) {
    *exponent = 0;
    std::size_t at = value.find_first_of("eE");
    if (at == std::string::npos) {
        // A sign after a digit starts the exponent: 1.5-3 is 1.5e-3.
        for (std::size_t i = 1; i < value.size(); ++i)
            if ((value[i] == '+' || value[i] == '-') && value[i - 1] >= '0' && value[i - 1] <= '9') {
                at = i;
                break;
            }
        if (at == std::string::npos) {
            *mantissa = value;
            return true;
        }
        *mantissa = value.substr(0, at);
        const std::string exp = value.substr(at);
        if (exp.size() < 2 || exp.find_first_not_of("0123456789", 1) != std::string::npos) return false;
        *exponent = std::strtol(exp.c_str(), nullptr, 10);
        return true;
    }
    *mantissa = value.substr(0, at);
    const std::string exp = value.substr(at + 1);
    const std::size_t start = !exp.empty() && (exp[0] == '+' || exp[0] == '-') ? 1 : 0;
    if (exp.size() <= start || exp.find_first_not_of("0123456789", start) != std::string::npos) return false;
    if (exp.size() - start > 6) return false;
    *exponent = std::strtol(exp.c_str(), nullptr, 10);
    return true;
}

bool LayOutExponent(const std::string& picture, const std::string& value, std::string* out) {
    const std::size_t at = picture.find_first_of("eE");
    const std::string mantissaPicture = picture.substr(0, at);
    const char letter = picture[at];
    const int n = static_cast<int>(picture.size() - at - 1);
    const std::size_t pointAt = mantissaPicture.find('.');
    int m = 0;
    if (pointAt != std::string::npos)
        for (std::size_t i = pointAt + 1; i < mantissaPicture.size(); ++i)
            if (IsDigitPosition(mantissaPicture[i])) ++m;
    std::string mantissaText;
    long exponent = 0;
    if (!SplitExponent(value, &mantissaText, &exponent)) return false;
    Decimal check;
    if (!ParseValue(mantissaText, &check)) return false;
    double v = com_strtod(mantissaText.c_str());
    long e = 0;
    char printed[64] = "0";
    if (v != 0.0 && std::isfinite(v)) {
        e = static_cast<long>(std::floor(std::log10(std::fabs(v))));
        double scaled = v / std::pow(10.0, static_cast<double>(e));
        std::snprintf(printed, sizeof printed, "%.*f", m, scaled);
        const char* digitsStart = printed[0] == '-' ? printed + 1 : printed;
        const std::size_t integerDigits = std::strcspn(digitsStart, ".");
        // Printing may round up to two integer digits: 9.999 with two decimals prints 10.00, so it
        // is divided by 10 again, printed as 1.00, and e grows by one.
        if (integerDigits >= 2) {
            const int shift = integerDigits >= 3 ? 2 : 1;
            scaled /= std::pow(10.0, shift);
            e += shift;
            std::snprintf(printed, sizeof printed, "%.*f", m, scaled);
        }
        // The value's own exponent is added just for a non-zero mantissa; zero shows exponent 0
        // whatever was written.
        e += exponent;
    } else if (!std::isfinite(v)) {
        return false;
    }
    Decimal mantissa;
    if (!ParseValue(printed, &mantissa)) return false;
    std::string laid;
    if (!LayOut(mantissaPicture, mantissa, &laid)) return false;
    const char sign = e < 0 ? '-' : '+';
    const long magnitude = e < 0 ? -e : e;
    char exponentText[32];
    long letterLimit, limit;
    int letterDigits;
    switch (n) {
    case 2: letterLimit = 9; limit = 99; letterDigits = 1; break;
    case 3: letterLimit = 99; limit = 999; letterDigits = 2; break;
    case 4: letterLimit = 999; limit = 9999; letterDigits = 3; break;
    default: return false;
    }
    // Both ways take n + 1 characters: mantissa 1.23 with exponent 3 by "9.99E999" is "1.23E+03";
    // above 99 the letter gives its place to a digit, as in "1.23+120".
    if (magnitude <= letterLimit)
        std::snprintf(exponentText, sizeof exponentText, "%c%c%0*ld", letter, sign, letterDigits, magnitude);
    else if (magnitude <= limit)
        std::snprintf(exponentText, sizeof exponentText, "%c%0*ld", sign, letterDigits + 1, magnitude);
    else
        return false;
    *out = laid + exponentText;
    return true;
}

// A date and time from a dotted value over a base time.
Ccomtm DateTimeFrom(const char* value, const Ccomtm* base) {
    Ccomtm time;
    if (base != nullptr)
        time = *base;
    else
        com_getlocaltime(&time);
    Ccomcsvrec fields;
    fields.SetSeparator('.');
    bool weekdayGiven = false;
    if (value != nullptr && fields.Split(value) > 0) {
        int* targets[] = {&time.year, &time.mon, &time.mday, &time.wday, &time.hour, &time.min, &time.sec};
        for (int i = 0; i < 7 && i < fields.GetCount(); ++i) {
            const char* text = fields.GetField(i);
            const char* end = nullptr;
            const long number = com_strtol(text, &end);
            // A field that is empty or not wholly a number keeps the base's value, so "..15"
            // changes the day and, through the line after the loop, the weekday.
            if (end == text || *end != '\0') continue;
            *targets[i] = static_cast<int>(number);
            if (i == 3) weekdayGiven = true;
        }
    }
    // Worked out from the final date, since the base's weekday may no longer match it.
    if (!weekdayGiven) time.wday = com_getweekday(time.year, time.mon, time.mday);
    return time;
}

int FormatWidth(const std::string& value, const std::string& picture, char letter, int n, Cwstring* out) {
    const int length = DisplayWidth(value);
    if (length > n) return Fault(picture.c_str(), value.c_str());
    std::string text;
    switch (letter) {
    case 'r':
    case 'R': text = std::string(static_cast<std::size_t>(n - length), ' ') + value; break;
    case 'c':
    // An odd blank goes to the left: 3 columns in 6 get (6 - 3 + 1) / 2 = 2 blanks before them. No
    // blanks are added behind.
    case 'C': text = std::string(static_cast<std::size_t>((n - length + 1) / 2), ' ') + value; break;
    default: text = value; break;
    }
    out->Set(text.c_str());
    return 0;
}

}  // namespace

Clocalpict* com_getlocalpict() {
    static Clocalpict table;
    return &table;
}

int com_parsefieldwidth(const char* picture) {
    int n = 0;
    return picture != nullptr && ParseWidth(picture, nullptr, &n) ? n : 0;
}

const char* com_parsedatetimefield(const char* picture, Cwstring* widthPicture) {
    if (picture == nullptr || std::strncmp(picture, "DT.", 3) != 0) return nullptr;
    // "DT.x(8).abc" gives "x(8)" and a pointer to "abc" inside picture, which therefore has to
    // outlive the result.
    const char* close = std::strchr(picture + 3, ')');
    if (close == nullptr || close[1] != '.') return nullptr;
    const std::string width(picture + 3, close + 1);
    if (!ParseWidth(width, nullptr, nullptr)) return nullptr;
    if (widthPicture != nullptr) widthPicture->Set(width.c_str());
    return close + 2;
}

int com_picturewidth(const char* picture) {
    if (picture == nullptr) return 0;
    const int n = com_parsefieldwidth(picture);
    if (n > 0) return n;
    const int length = static_cast<int>(std::strlen(picture));
    // A mask can give more text than its own length: "x(20)^-^" has 8 characters and takes 20 of
    // the value. Hence the floor of 1024 when a width letter leads.
    if (std::strchr(picture, '^') != nullptr && IsWidthLetter(picture[0])) return length > 1024 ? length : 1024;
    return length;
}

int com_picturevaluelength(const char* picture) {
    if (picture == nullptr) return 0;
    const int n = com_parsefieldwidth(picture);
    if (n > 0) return n;
    int count = 0;
    for (const char* p = picture; *p != '\0'; ++p) {
        // Commas are punctuation of the result and use up nothing of the value: "zz,zz9" counts 5.
        // Counting stops at the first other character, '*' included.
        if (*p == ',') continue;
        if (IsDigitPosition(*p) || *p == '+' || *p == '-' || *p == '.' || IsCurrency(*p))
            ++count;
        else
            break;
    }
    return count;
}

// Returns 0 for a usable picture, else 1 to 8 by the rule it breaks. Form is 1 width, 2 numeric, 3
// exponent, 4 mask; on failure the four outputs are 0, and each pointer may be null.
int com_checkpicture(const char* picture, int* form, int* width, int* decimals, int* exponentDigits) {
    auto set = [&](int f, int w, int d, int e) {
        if (form != nullptr) *form = f;
        if (width != nullptr) *width = w;
        if (decimals != nullptr) *decimals = d;
        if (exponentDigits != nullptr) *exponentDigits = e;
    };
    set(0, 0, 0, 0);
    if (com_isempty(picture)) return 1;
    const std::string text = picture;
    if (text.find('^') != std::string::npos) {
        set(4, static_cast<int>(text.size()), 0, 0);
        return 0;
    }
    if (IsWidthLetter(text[0]) && text.size() > 1 && text[1] == '(') {
        int n = 0;
        if (!ParseWidth(text, nullptr, &n)) return 2;
        set(1, n, 0, 0);
        return 0;
    }
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    int expDigits = 0;
    if (e != std::string::npos) {
        const std::string tail = text.substr(e + 1);
        if (tail.empty() || tail.find_first_not_of('9') != std::string::npos) return 3;
        expDigits = static_cast<int>(tail.size());
    }
    if (mantissa.empty()) return 4;
    int points = 0, d = 0;
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        const char c = mantissa[i];
        if (!IsNumericChar(c)) return 5;
        if (c == '.') ++points;
        else if (c == ',' && points > 0) return 6;
        else if (points > 0 && IsDigitPosition(c)) ++d;
    }
    if (points > 1) return 7;
    const std::size_t firstComma = mantissa.find(',');
    if (firstComma != std::string::npos) {
        const std::size_t end = std::min(mantissa.find('.'), mantissa.size());
        // From the first comma on, one must stand at every fourth place up to the point:
        // "z,zzz,zz9.99" has them at 1 and 5, and the next step, 9, is the point.
        for (std::size_t i = firstComma; i < end; i += 4) {
            if (mantissa[i] != ',') return 8;
            if (i + 4 > end) return 8;  // the group of three after the comma is cut short
            for (std::size_t j = i + 1; j < i + 4; ++j)
                if (mantissa[j] == ',') return 8;
        }
    }
    set(e != std::string::npos ? 3 : 2, static_cast<int>(text.size()), d, expDigits);
    return 0;
}

// Returns 0 or a negative code. The form tests depend on their order: a centred picture may hold a
// mask and a mask piece may be a width picture, so the wrapping form must be recognised before
// what it wraps.
int com_formatpicture(const char* value, const char* picture, Cwstring* out, const Ccomtm* base) {
    if (out == nullptr) return -11;
    // value and picture are read after this, so neither may point into out's text.
    out->Set("");
    const std::string pict = Lookup(picture);
    const std::string val = value != nullptr ? value : "";

    // Date-time form.
    Cwstring widthPicture;
    if (const char* dtPicture = com_parsedatetimefield(pict.c_str(), &widthPicture)) {
        const Ccomtm time = DateTimeFrom(value, base);
        Cwstring formatted;
        const int result = com_getdatetime()->Format(&time, dtPicture, &formatted);
        if (result < 0) return result;
        // Text wider than its field is not a failure here: the recorded error is set to 0 and the
        // text is returned unpadded.
        if (com_formatpicture(formatted.GetStr(), widthPicture.GetStr(), out, base) < 0) {
            comerr_set(0, nullptr, 0);
            out->Set(formatted.GetStr());
        }
        return 0;
    }

    // Centred form.
    if (pict.size() > 2 && (pict[0] == 'C' || pict[0] == 'c') && pict[1] == '.') {
        const std::string inner = pict.substr(2);
        Cwstring laid;
        const int result = com_formatpicture(value, inner.c_str(), &laid, base);
        if (result < 0) return result;
        // Trimmed so that the centring counts the visible text: 5 by "C.zz9" is "  5", then "5",
        // then " 5" within 3 columns.
        laid.Trim();
        const int w = com_picturewidth(inner.c_str());
        if (w == 0) return Fault("Format", inner.c_str());
        return FormatWidth(laid.GetStr(), "c(" + std::to_string(w) + ")", 'c', w, out);
    }

    // Mask form.
    if (pict.find('^') != std::string::npos) {
        std::string result;
        std::size_t used = 0;
        // "99^-^99" with 1234 lays 12, copies the text between the carets and lays 34: "12-34". A
        // caret without a partner takes the rest as text.
        for (std::size_t i = 0; i < pict.size();) {
            if (pict[i] == '^') {
                const std::size_t close = pict.find('^', i + 1);
                const std::size_t end = close == std::string::npos ? pict.size() : close;
                result.append(pict, i + 1, end - i - 1);
                i = close == std::string::npos ? pict.size() : close + 1;
                continue;
            }
            const std::size_t end = std::min(pict.find('^', i), pict.size());
            const std::string sub = pict.substr(i, end - i);
            i = end;
            const int length = com_picturevaluelength(sub.c_str());
            Cwstring laid;
            // The order matters: the length test must pass before substr, which throws when its
            // start is beyond the end.
            if (com_checkpicture(sub.c_str(), nullptr, nullptr, nullptr, nullptr) != 0 || length <= 0 ||
                used + static_cast<std::size_t>(length) > val.size() ||
                com_formatpicture(val.substr(used, static_cast<std::size_t>(length)).c_str(), sub.c_str(), &laid,
                                  base) < 0) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addstr("Format", sub.c_str());
                comerr_addstr("Data", val.c_str());
                out->Set("");
                return -23;
            }
            used += static_cast<std::size_t>(length);
            result += laid.GetStr();
        }
        out->Set(result.c_str());
        return 0;
    }

    // Width form.
    char letter = '\0';
    int n = 0;
    if (ParseWidth(pict, &letter, &n)) return FormatWidth(val, pict, letter, n, out);

    // Numeric form.
    std::string numeric = WithoutBlanks(pict.c_str());
    const char trailing = TrailingSign(numeric);
    // Removed before the check, because the comma rule would refuse it: in "z,zz9-" the minus
    // stands where the next comma is due.
    if (trailing != '\0') numeric.pop_back();
    if (com_checkpicture(numeric.c_str(), nullptr, nullptr, nullptr, nullptr) != 0)
        return Fault(pict.c_str(), val.c_str());
    const std::string number = WithoutBlanks(val.c_str());
    // A blank value gives empty text and success, but after the check, so a bad picture is still
    // reported.
    if (number.empty()) return 0;
    std::string laid;
    bool ok = false;
    if (numeric.find_first_of("eE") != std::string::npos) {
        ok = LayOutExponent(numeric, number, &laid);
    } else {
        Decimal decimal;
        ok = ParseValue(number, &decimal) && LayOut(numeric, decimal, &laid);
    }
    // -1 tells that the picture passed its check but the value could not be read or laid out;
    // Fault is not called for it.
    if (!ok) return -1;
    if (trailing != '\0') {
        const std::size_t minus = laid.find('-');
        if (minus != std::string::npos) {
            std::size_t symbol = std::string::npos;
            for (std::size_t i = 0; i < laid.size(); ++i)
                if (IsCurrency(laid[i])) {
                    symbol = i;
                    break;
                }
            if (symbol != std::string::npos) {
                // The symbol takes the minus's place to stay next to the digits: " \-5" with the
                // minus moved behind is "  \5-".
                laid[minus] = laid[symbol];
                laid[symbol] = ' ';
            } else {
                laid[minus] = ' ';
            }
            laid.push_back('-');
        } else if (trailing == '+') {
            laid.push_back('+');
        }
    }
    out->Set(laid.c_str());
    return 0;
}

// Builds a sample of how a field looks: a date-time picture shows the current time, a width
// picture repeats its letter, and a numeric picture is passed through unchecked as its own sample.
int com_formatdatetimefield(const char* picture, Cwstring* out) {
    if (out == nullptr) return -11;
    out->Set("");
    if (com_isempty(picture)) return 0;
    const std::string pict = Lookup(picture);
    Cwstring widthPicture;
    if (const char* dtPicture = com_parsedatetimefield(pict.c_str(), &widthPicture)) {
        Ccomtm now;
        com_getlocaltime(&now);
        Cwstring formatted;
        const int result = com_getdatetime()->Format(&now, dtPicture, &formatted);
        if (result < 0) return result;
        char letter = '\0';
        int n = 0;
        ParseWidth(widthPicture.GetStr(), &letter, &n);
        const std::string text = formatted.GetStr();
        const int length = DisplayWidth(text);
        if (length > n) {
            // Here, unlike in com_formatpicture, text that is too wide is returned together with
            // -23.
            out->Set(text.c_str());
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr(widthPicture.GetStr(), text.c_str());
            return -23;
        }
        const std::size_t fill = static_cast<std::size_t>(n - length);
        std::string sample;
        // The unused columns show the alignment letter: 3 spare ones around a centred text are 2
        // before and 1 behind, matching the side FormatWidth favours.
        if (letter == 'c' || letter == 'C')
            sample = std::string((fill + 1) / 2, letter) + text + std::string(fill / 2, letter);
        else if (letter == 'r' || letter == 'R')
            sample = std::string(fill, letter) + text;
        else
            sample = text + std::string(fill, letter);
        out->Set(sample.c_str());
        return 0;
    }
    if (pict.size() > 2 && (pict[0] == 'C' || pict[0] == 'c') && pict[1] == '.') {
        Cwstring inner;
        const int result = com_formatdatetimefield(pict.c_str() + 2, &inner);
        // Centring is marked by turning the first of two equal neighbours into C: "C.x(4)" gives
        // "xxxx" and then "Cxxx". A sample without such a pair stays as it is.
        std::string sample = inner.GetStr();
        for (std::size_t i = 0; i + 1 < sample.size(); ++i)
            if (sample[i] == sample[i + 1]) {
                sample[i] = 'C';
                break;
            }
        out->Set(sample.c_str());
        return result;
    }
    if (pict.find('^') != std::string::npos) {
        // Literals stay and the carets go: "99^-^99" shows as "99-99".
        std::string sample;
        for (char c : pict)
            if (c != '^') sample.push_back(c);
        out->Set(sample.c_str());
        return 0;
    }
    char letter = '\0';
    int n = 0;
    if (ParseWidth(pict, &letter, &n)) {
        out->Set(std::string(static_cast<std::size_t>(n), letter).c_str());
        return 0;
    }
    out->Set(pict.c_str());
    return 0;
}
