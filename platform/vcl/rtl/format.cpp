/*
 * Expands format strings with typed arguments and turns floats and integers into text. Formatter
 * copies literal text and hands what follows a "%" to Directive, which reads index, width and
 * precision, has Convert make the body, and pads it. Floats pass through ToDecimal, which does the
 * rounding, and General, Scientific and Fixed then just place digits, point and exponent. The
 * index of the next argument is shared by the directives and by "*", so the order in which they
 * take arguments matters.
 */
#include "platform/vcl/rtl/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/text/text.h"

namespace platform::vcl {

namespace {

// The most significant digits a float carries into text, as the Windows run-time's
// decimal conversion of its 80-bit floats.
constexpr int kMaxDigits = 18;
// Widths and precisions beyond this are taken as this, so that a stray "*" argument
// cannot ask for gigabytes of padding.
constexpr int kMaxWidth = 1 << 20;

// A float as 0.d1d2d3... x 10^exponent, digits without trailing zeros; zero has no
// digits. Rounded half away from zero to at most `precision` significant digits and at
// most `decimals` digits after the decimal point.
struct Decimal {
    bool negative = false;
    std::string digits;
    // 1234.5 is digits "12345" with exponent 4, and 0.05 is "5" with exponent -1.
    int exponent = 0;
};

// Prints 18 significant digits, then cuts them at the nearer of the two limits and rounds by the
// first digit dropped. A result that rounds to nothing comes back as zero.
Decimal ToDecimal(long double value, int precision, int decimals) {
    Decimal d;
    if (value == 0) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", kMaxDigits - 1, std::fabs(value));
    // buf: "d.ddddddddddddddddde+XX"
    std::string digits;
    // Collects the digits up to the "e", leaving out the point.
    const char* p = buf;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    // printf puts one digit before the point and Decimal none, hence the 1 more: 1234.5 prints
    // with e+03 and has exponent 4.
    int exponent = std::atoi(p + 1) + 1;
    // exponent + decimals is the number of digits down to the last decimal wanted: 1234.5 with 0
    // decimals keeps 4.
    int keep = std::min(std::min(precision, kMaxDigits), exponent + decimals);
    // The first digit lies more than one place below the last decimal, so the value is under half
    // a unit: 0.0006 with 2 decimals gives -1 and reads as zero.
    if (keep < 0) return d;
    bool roundUp =
        keep < static_cast<int>(digits.size()) && digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
        // Carries through trailing nines. With keep 0 the loop does not run and the else branch
        // makes the digit: 0.006 with 2 decimals has exponent -2 and becomes "1" with exponent -1,
        // which is 0.01.
        int i = keep - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
            digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++digits[static_cast<size_t>(i)];
        } else {
            // 0.999.. rounds up to 0.1 x 10^(exponent + 1).
            digits = "1";
            ++exponent;
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // Returns before the sign is set, so -0.001 with two decimals prints "0.00" without a minus.
    if (digits.empty()) return d;
    d.negative = std::signbit(value);
    d.digits = std::move(digits);
    d.exponent = exponent;
    return d;
}

// Must get a NaN or an infinity; a finite value would read as infinite.
std::string NonFinite(long double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// General asks for the short form, "E5" or "E-5", and Scientific for a sign and three digits,
// "E+005".
std::string ExponentText(int exponent, int minDigits, bool plusSign) {
    std::string out = "E";
    if (exponent < 0) {
        out += '-';
    } else if (plusSign) {
        out += '+';
    }
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) {
        out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
    }
    return out + digits;
}

// The shortest form within `precision` significant digits: plain notation where the size allows
// it, else an exponent. Trailing zeros are already gone, so 12.50 gives "12.5".
std::string General(long double value, int precision) {
    if (!std::isfinite(value)) return NonFinite(value);
    precision = std::clamp(precision, 1, kMaxDigits);
    // 9999 decimals is more than the smallest long double needs, so precision alone limits the
    // digits.
    Decimal d = ToDecimal(value, precision, 9999);
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    // 123456 with precision 3 has exponent 6 and becomes "1.23E5". 0.0001 has exponent -3 and
    // stays plain, while 0.00001 becomes "1E-5".
    if (d.exponent > precision || d.exponent < -3) {
        out += d.digits[0];
        if (n > 1) out += "." + d.digits.substr(1);
        return out + ExponentText(d.exponent - 1, 0, false);
    }
    if (d.exponent <= 0) {
        return out + "0." + std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
    }
    // The digits end before the point, so zeros fill the gap: 1000 is "1" with exponent 4.
    if (n <= d.exponent) {
        return out + d.digits + std::string(static_cast<size_t>(d.exponent - n), '0');
    }
    return out + d.digits.substr(0, static_cast<size_t>(d.exponent)) + "." +
           d.digits.substr(static_cast<size_t>(d.exponent));
}

// Precision counts the digits before and after the point together: 1500 with precision 3 is
// "1.50E+003".
std::string Scientific(long double value, int precision) {
    if (!std::isfinite(value)) return NonFinite(value);
    precision = std::clamp(precision, 1, kMaxDigits);
    Decimal d = ToDecimal(value, precision, 9999);
    std::string digits = d.digits;
    // Puts back the trailing zeros ToDecimal removed, and gives zero its digits, so digits[0]
    // exists below.
    digits.resize(static_cast<size_t>(precision), '0');
    std::string out = d.negative ? "-" : "";
    out += digits[0];
    if (precision > 1) out += "." + digits.substr(1);
    // Zero has exponent 0 in Decimal, and subtracting 1 would print E-001.
    return out + ExponentText(d.digits.empty() ? 0 : d.exponent - 1, 3, true);
}

// Fixed notation with `decimals` decimals, thousands separators when asked for. Values
// of 10^18 and beyond have no fixed form with 18 digits and read as General.
std::string Fixed(long double value, int decimals, bool thousands) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, kMaxDigits);
    Decimal d = ToDecimal(value, kMaxDigits, decimals);
    // 10^18 is 0.1 x 10^19, so its exponent 19 is the first one past the limit.
    if (d.exponent > kMaxDigits) return General(value, kMaxDigits);
    const int n = static_cast<int>(d.digits.size());
    std::string integer;
    if (d.exponent <= 0) {
        integer = "0";
    } else {
        integer = d.digits.substr(0, static_cast<size_t>(std::min(n, d.exponent)));
        // 1200 is "12" with exponent 4 and gets two zeros.
        if (n < d.exponent) integer.append(static_cast<size_t>(d.exponent - n), '0');
    }
    if (thousands) {
        // Works from the right, so the positions still to come are not shifted: "1234567" becomes
        // "1234,567" and then "1,234,567".
        for (int i = static_cast<int>(integer.size()) - 3; i > 0; i -= 3) {
            integer.insert(static_cast<size_t>(i), 1, ',');
        }
    }
    std::string out = d.negative ? "-" : "";
    out += integer;
    if (decimals > 0) {
        std::string fraction;
        // Zeros between the point and the first digit: 0.05 has exponent -1 and gets one, giving
        // "05".
        if (d.exponent < 0) fraction.assign(static_cast<size_t>(-d.exponent), '0');
        if (n > std::max(d.exponent, 0))
            fraction += d.digits.substr(static_cast<size_t>(std::max(d.exponent, 0)));
        // ToDecimal has already limited the decimals, so this just adds zeros: 1234.5 with two
        // decimals goes from "5" to "50".
        fraction.resize(static_cast<size_t>(decimals), '0');
        out += "." + fraction;
    }
    return out;
}

std::string Hex(std::uint64_t bits, int minDigits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The body runs at least once, so 0 gives "0".
    do {
        out += kDigits[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    // Digits are collected lowest first, so zeros appended here lead after the reversal: 255 with
    // 4 digits is "FF00" and then "00FF".
    if (static_cast<int>(out.size()) < minDigits)
        out.append(static_cast<size_t>(minDigits) - out.size(), '0');
    std::reverse(out.begin(), out.end());
    return out;
}

// Digits of a magnitude padded with zeros to `precision`, behind the sign.
std::string PadDigits(bool negative, std::string digits, int precision) {
    // The sign is not counted, so -7 with precision 3 is "-007"; a precision of -1, meaning none
    // given, adds nothing.
    if (static_cast<int>(digits.size()) < precision) {
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    }
    return negative ? "-" + digits : digits;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Goes through one format string once. It keeps a view and a pointer to its input, which must
// outlive it, and next_ moves on as arguments are taken.
class Formatter {
public:
    Formatter(std::string_view fmt, const FormatArg* args, size_t count)
        : fmt_(fmt), args_(args), count_(count) {}

    // Literal text is stepped over by whole characters, so a trail byte is not examined as a "%".
    // Directive moves i past its type letter.
    std::string Run() {
        std::string out;
        out.reserve(fmt_.size() + 16);
        size_t i = 0;
        while (i < fmt_.size()) {
            size_t start = i;
            while (i < fmt_.size() && fmt_[i] != '%') i += text::CharLength(fmt_, i);
            out.append(fmt_.substr(start, i - start));
            if (i >= fmt_.size()) break;
            ++i;
            if (i < fmt_.size() && fmt_[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            out += Directive(i);
        }
        return out;
    }

private:
    [[noreturn]] void Invalid() const {
        throw EConvertError("Format '" + std::string(fmt_) +
                            "' invalid or incompatible with argument");
    }

    // Raises EConvertError past the last argument, also when an index has set next_ too far.
    const FormatArg& Next() {
        if (next_ >= count_) {
            throw EConvertError("No argument for format '" + std::string(fmt_) + "'");
        }
        return args_[next_++];
    }

    // Serves the "*" of index, width and precision. The value is limited while still 64 bits wide,
    // so narrowing it to int cannot change it.
    int IntegerArgument() {
        const FormatArg& arg = Next();
        if (arg.kind() != FormatArg::Kind::Integer) Invalid();
        return static_cast<int>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(arg.bits()), -kMaxWidth, kMaxWidth));
    }

    // Digits, or "*" for the next integer argument; nothing when neither is there.
    std::optional<int> Number(size_t& i) {
        if (i < fmt_.size() && fmt_[i] == '*') {
            ++i;
            return IntegerArgument();
        }
        if (i >= fmt_.size() || !IsDigit(fmt_[i])) return std::nullopt;
        int value = 0;
        // The limit applies at each digit, so a long row of digits cannot overflow the int.
        for (; i < fmt_.size() && IsDigit(fmt_[i]); ++i)
            value = std::min(value * 10 + (fmt_[i] - '0'), kMaxWidth);
        return value;
    }

    std::string Directive(size_t& i) {
        // An index "n:" or "*:" sets the argument this and the following directives take.
        size_t j = i;
        while (j < fmt_.size() && IsDigit(fmt_[j])) ++j;
        // Digits without a ":" are a width and are left for the code below. With an index, "%1:s
        // %s" takes the second argument and then the third.
        if (j < fmt_.size() && fmt_[j] == ':' && j > i) {
            next_ = static_cast<size_t>(*Number(i));
            ++i;
        } else if (i + 1 < fmt_.size() && fmt_[i] == '*' && fmt_[i + 1] == ':') {
            // The "*" first takes its own argument, whose value then replaces next_; a negative
            // one means the first argument.
            next_ = static_cast<size_t>(std::max(IntegerArgument(), 0));
            i += 2;
        }
        bool left = false;
        if (i < fmt_.size() && fmt_[i] == '-') {
            left = true;
            ++i;
        }
        int width = Number(i).value_or(0);
        // A negative width can come from "*" alone, and means left alignment.
        if (width < 0) {
            left = true;
            width = -width;
        }
        // -1 stands for no precision given, which lets Convert choose a default; a "." without
        // digits is precision 0.
        int precision = -1;
        if (i < fmt_.size() && fmt_[i] == '.') {
            ++i;
            precision = std::max(Number(i).value_or(0), 0);
        }
        // The format ended before its type letter.
        if (i >= fmt_.size()) Invalid();
        char type = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt_[i])));
        ++i;
        std::string body = Convert(type, precision);
        // Width counts bytes and is a minimum; a longer body is not cut.
        if (static_cast<int>(body.size()) < width) {
            std::string pad(static_cast<size_t>(width) - body.size(), ' ');
            body = left ? body + pad : pad + body;
        }
        return body;
    }

    // Takes the argument before looking at the type, so a missing argument is reported ahead of an
    // unknown letter. The kinds must match exactly: an integer given to "f" is refused.
    std::string Convert(char type, int precision) {
        const FormatArg& arg = Next();
        switch (type) {
            case 'd':
            case 'u': {
                if (arg.kind() != FormatArg::Kind::Integer) Invalid();
                std::uint64_t bits = arg.bits();
                bool asUnsigned = arg.isUnsigned() || type == 'u';
                // Keeps the low 32 bits of a narrow argument, so -1 prints as 4294967295 and not
                // as a 64-bit number.
                if (type == 'u' && !arg.isWide()) bits &= 0xFFFFFFFFu;
                bool negative = !asUnsigned && static_cast<std::int64_t>(bits) < 0;
                // Negating in unsigned arithmetic also holds for the lowest 64-bit value, whose
                // magnitude does not fit a signed one.
                std::uint64_t magnitude = negative ? 0 - bits : bits;
                return PadDigits(negative, std::to_string(magnitude), precision);
            }
            case 'x': {
                if (arg.kind() != FormatArg::Kind::Integer) Invalid();
                // A narrow -1 is FFFFFFFF, not sixteen digits.
                std::uint64_t bits = arg.isWide() ? arg.bits() : arg.bits() & 0xFFFFFFFFu;
                return Hex(bits, precision);
            }
            case 'e':
            case 'f':
            case 'g':
            case 'n': {
                if (arg.kind() != FormatArg::Kind::Float) Invalid();
                long double v = arg.floatValue();
                if (type == 'e') return Scientific(v, precision < 0 ? 15 : precision);
                if (type == 'g') return General(v, precision < 0 ? 15 : precision);
                return Fixed(v, precision < 0 ? 2 : precision, type == 'n');
            }
            case 's': {
                if (arg.kind() != FormatArg::Kind::Text) Invalid();
                std::string_view s = arg.text();
                // Precision is a limit in bytes, but the cut falls between characters: a
                // double-byte character at the start gives an empty text with precision 1.
                if (precision >= 0 && static_cast<size_t>(precision) < s.size()) {
                    size_t cut = 0;
                    while (cut < s.size()) {
                        size_t len = text::CharLength(s, cut);
                        if (cut + len > static_cast<size_t>(precision)) break;
                        cut += len;
                    }
                    s = s.substr(0, cut);
                }
                return std::string(s);
            }
            default:
                Invalid();
        }
    }

    std::string_view fmt_;
    const FormatArg* args_;
    size_t count_;
    // Index of the argument to take next, which an index directive may move back or forward.
    size_t next_ = 0;
};

}  // namespace

std::string FormatList(std::string_view Fmt, const FormatArg* Args, size_t Count) {
    return Formatter(Fmt, Args, Count).Run();
}

std::string IntToHexBits(std::uint64_t Bits, int Digits) {
    return Hex(Bits, Digits);
}

// 15 digits hide the binary error of a double: 0.1 gives "0.1", where 18 digits would give
// 0.100000000000000006.
std::string FloatToStr(long double Value) {
    return General(Value, 15);
}

}  // namespace platform::vcl
