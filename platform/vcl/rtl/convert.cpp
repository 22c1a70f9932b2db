/*
 * Parses numbers in two scanners, ValInteger for both integer widths and the long double Val for
 * floats, which report success or the failing position through Code. The StrTo functions sit on
 * top: the Try forms turn Code into a bool, and the plain and Def forms turn that into an
 * exception or the default. The scanners test the bytes themselves, so the process locale has no
 * influence on what counts as a number.
 */
#include "platform/vcl/rtl/convert.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>

#include "platform/vcl/rtl/exceptions.h"

namespace platform::vcl {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Only the space counts as a blank; a tab makes the reading fail at its position.
size_t SkipBlanks(std::string_view s, size_t i) {
    while (i < s.size() && s[i] == ' ') ++i;
    return i;
}

// 1-based position of index i.
int Position(size_t i) {
    return static_cast<int>(i) + 1;
}

// Reads an integer of `bits` bits (32 or 64) as Val does.
std::int64_t ValInteger(std::string_view s, int bits, int& code) {
    const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : 0xFFFFFFFFu;
    const std::uint64_t maxPositive = mask >> 1;
    size_t i = SkipBlanks(s, 0);
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    bool hex = false;
    // A lone x is a prefix as well: "x1F" reads as 31. The sign comes before the prefix, so "-$FF"
    // is -255.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // No digit follows the blanks, sign or prefix: "" gives Code 1, "-" and "$" give 2.
    if (i >= s.size()) {
        code = Position(i);
        return 0;
    }
    std::uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        int digit = hex ? HexValue(s[i]) : (IsDigit(s[i]) ? s[i] - '0' : -1);
        if (digit < 0) {
            code = Position(i);
            return 0;
        }
        // A negative decimal may reach one further than a positive one, as -2147483648 does;
        // hexadecimal digits may fill all the bits.
        std::uint64_t limit = hex ? mask : maxPositive + (negative ? 1 : 0);
        std::uint64_t base = hex ? 16 : 10;
        // Tested by division before the multiplication, which could wrap in 64 bits. For
        // "2147483648" the last digit finds magnitude 214748364 above (2147483647 - 8) / 10 =
        // 214748363, so Code is 10.
        if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / base) {
            code = Position(i);
            return 0;
        }
        magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
    }
    code = 0;
    // Negated as unsigned, so that the lowest value needs no positive counterpart: magnitude
    // 2147483648 becomes $80000000, which is INT32_MIN.
    std::uint64_t value = negative ? (0 - magnitude) & mask : magnitude;
    // Sign-extend the bits of the type.
    if (bits == 32) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int64_t>(value);
}

}  // namespace

void Val(std::string_view S, long double& Value, int& Code) {
    Value = 0;
    size_t i = SkipBlanks(S, 0);
    size_t start = i;
    if (i < S.size() && (S[i] == '-' || S[i] == '+')) ++i;
    size_t digits = 0;
    for (; i < S.size() && IsDigit(S[i]); ++i) ++digits;
    if (i < S.size() && S[i] == '.') {
        for (++i; i < S.size() && IsDigit(S[i]); ++i) ++digits;
    }
    // The count covers both sides of the point, so ".5" and "12." pass while "." fails with Code
    // 2.
    if (digits == 0) {
        Code = Position(i);
        return;
    }
    if (i < S.size() && (S[i] == 'e' || S[i] == 'E')) {
        ++i;
        if (i < S.size() && (S[i] == '-' || S[i] == '+')) ++i;
        size_t exponentDigits = 0;
        for (; i < S.size() && IsDigit(S[i]); ++i) ++exponentDigits;
        if (exponentDigits == 0) {
            Code = Position(i);
            return;
        }
    }
    if (i < S.size()) {
        Code = Position(i);
        return;
    }
    // The text is validated above; strtold_l reads it in the C locale, giving infinity
    // beyond the 80-bit range and 0 below it.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    // strtold_l needs a terminated string, which a string_view does not promise.
    std::string number(S.substr(start));
    Value = ::strtold_l(number.c_str(), nullptr, cLocale);
    Code = 0;
}

void Val(std::string_view S, double& Value, int& Code) {
    long double value = 0;
    Val(S, value, Code);
    Value = static_cast<double>(value);
}

void Val(std::string_view S, std::int32_t& Value, int& Code) {
    Value = static_cast<std::int32_t>(ValInteger(S, 32, Code));
}

void Val(std::string_view S, std::int64_t& Value, int& Code) {
    Value = ValInteger(S, 64, Code);
}

namespace {

// The type of value selects the Val overload and with it the range. On failure value is 0, not its
// former content.
template <class T>
bool TryInteger(std::string_view s, T& value) {
    int code = 0;
    Val(s, value, code);
    return code == 0;
}

template <class T>
T Integer(std::string_view s) {
    T value = 0;
    if (!TryInteger(s, value))
        throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return value;
}

template <class T>
T IntegerDef(std::string_view s, T fallback) {
    T value = 0;
    return TryInteger(s, value) ? value : fallback;
}

}  // namespace

bool TryStrToInt(std::string_view S, std::int32_t& Value) {
    return TryInteger(S, Value);
}

std::int32_t StrToInt(std::string_view S) {
    return Integer<std::int32_t>(S);
}

std::int32_t StrToIntDef(std::string_view S, std::int32_t Default) {
    return IntegerDef(S, Default);
}

bool TryStrToInt64(std::string_view S, std::int64_t& Value) {
    return TryInteger(S, Value);
}

std::int64_t StrToInt64(std::string_view S) {
    return Integer<std::int64_t>(S);
}

std::int64_t StrToInt64Def(std::string_view S, std::int64_t Default) {
    return IntegerDef(S, Default);
}

bool TryStrToFloat(std::string_view S, double& Value) {
    while (!S.empty() && S.back() == ' ') S.remove_suffix(1);
    long double value = 0;
    int code = 0;
    Val(S, value, code);
    // "1e400" is finite as an 80-bit value, so Val accepts it; as a double it is infinite and is
    // refused here.
    if (code != 0 || !std::isfinite(static_cast<double>(value))) {
        Value = 0;
        return false;
    }
    Value = static_cast<double>(value);
    return true;
}

double StrToFloat(std::string_view S) {
    double value = 0;
    if (!TryStrToFloat(S, value)) {
        // TryStrToFloat trims its own view, so the message quotes the text with its trailing
        // blanks.
        throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
    }
    return value;
}

double StrToFloatDef(std::string_view S, double Default) {
    double value = 0;
    return TryStrToFloat(S, value) ? value : Default;
}

}  // namespace platform::vcl
