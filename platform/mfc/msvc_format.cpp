#include "platform/mfc/msvc_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/text.h"

namespace platform::mfc {
namespace {

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: none
    int bits = 32;       // integer width of the conversion
    bool wide = false;   // "l" or "w" on %c and %s
};

std::string Flags(const Spec& s, bool withPadding) {
    std::string f;
    if (withPadding && s.left) f += '-';
    if (s.plus) f += '+';
    if (s.space) f += ' ';
    if (s.alt) f += '#';
    if (withPadding && s.zero) f += '0';
    return f;
}

template <class T>
void AppendPrintf(std::string& out, const std::string& format, T value) {
    char buf[128];
    const int n = std::snprintf(buf, sizeof(buf), format.c_str(), value);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof(buf)) {
        out.append(buf, static_cast<std::size_t>(n));
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format.c_str(), value);
    out.resize(at + static_cast<std::size_t>(n));
}

// Pads text to the field width: spaces on the left, spaces on the right for "-", or zeros
// after the sign and radix prefix for "0".
void AppendPadded(std::string& out, std::string_view text, const Spec& s, bool zeroAllowed) {
    const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    if (text.size() >= width) {
        out.append(text);
        return;
    }
    const std::size_t pad = width - text.size();
    if (s.left) {
        out.append(text);
        out.append(pad, ' ');
    } else if (s.zero && zeroAllowed) {
        std::size_t prefix = 0;
        if (!text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ')) prefix = 1;
        if (text.size() >= prefix + 2 && text[prefix] == '0' &&
            (text[prefix + 1] == 'x' || text[prefix + 1] == 'X')) {
            prefix += 2;
        }
        out.append(text.substr(0, prefix));
        out.append(pad, '0');
        out.append(text.substr(prefix));
    } else {
        out.append(pad, ' ');
        out.append(text);
    }
}

std::uint64_t IntegerBits(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Signed:
            return static_cast<std::uint64_t>(a.i);
        case FormatArg::Kind::Unsigned:
            return a.u;
        case FormatArg::Kind::Double:
            if (std::isfinite(a.d) && std::fabs(a.d) < 9.2e18) {
                return static_cast<std::uint64_t>(static_cast<std::int64_t>(a.d));
            }
            return 0;
        case FormatArg::Kind::Text:
            return reinterpret_cast<std::uintptr_t>(a.text);
        case FormatArg::Kind::WideText:
            return reinterpret_cast<std::uintptr_t>(a.wide);
        case FormatArg::Kind::Pointer:
            return reinterpret_cast<std::uintptr_t>(a.pointer);
        case FormatArg::Kind::Missing:
            return 0;
    }
    return 0;
}

double DoubleValue(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Double:
            return a.d;
        case FormatArg::Kind::Signed:
            return static_cast<double>(a.i);
        case FormatArg::Kind::Unsigned:
            return static_cast<double>(a.u);
        default:
            return 0.0;
    }
}

// The argument's own type decides: UTF-16 text is converted whether the conversion says
// %s or %S.
std::string TextValue(const FormatArg& a) {
    if (a.kind == FormatArg::Kind::WideText && a.wide != nullptr) {
        return text::Utf16ToCp932(std::u16string_view(a.wide));
    }
    if (a.kind == FormatArg::Kind::Text && a.text != nullptr) return a.text;
    return "(null)";
}

// True when |x| * 10^q lies exactly halfway between two integers: the digit cut at q
// places is a 5 followed by zeros only. With x = m * 2^e (m odd), 2 * x * 10^q is then an
// odd integer, which holds exactly when e + 1 + q is 0 and, for q < 0, 5^-q divides m.
bool IsTieAt(double x, int q) {
    if (!std::isfinite(x) || x == 0.0) return false;
    int e;
    const double f = std::frexp(std::fabs(x), &e);
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    e -= 53;
    while ((m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    if (e + 1 + q != 0) return false;
    if (q >= 0) return true;
    if (q < -22) return false;  // 5^23 exceeds every 53-bit m
    std::uint64_t p5 = 1;
    for (int i = 0; i < -q; ++i) p5 *= 5;
    return m % p5 == 0;
}

// Decimal exponent of x as %e writes it before rounding to the precision.
int DecimalExponent(double x) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.20e", x);
    const char* e = std::strchr(buf, 'e');
    return e != nullptr ? std::atoi(e + 1) : 0;
}

// The Windows run time rounds a value that lies exactly halfway away from zero (2.5 to
// "3" with %.0f) where the C library rounds it to even: such a value moves one unit in
// the last place away from zero before it is formatted.
double RoundTiesAway(double x, char conv, int precision) {
    if (!std::isfinite(x) || x == 0.0) return x;
    int q;
    if (conv == 'f' || conv == 'F') {
        q = precision < 0 ? 6 : precision;
    } else if (conv == 'e' || conv == 'E') {
        q = (precision < 0 ? 6 : precision) - DecimalExponent(x);
    } else if (conv == 'g' || conv == 'G') {
        const int p = precision < 0 ? 6 : (precision == 0 ? 1 : precision);
        q = p - 1 - DecimalExponent(x);
    } else {
        return x;
    }
    return IsTieAt(x, q) ? std::nextafter(x, x > 0 ? HUGE_VAL : -HUGE_VAL) : x;
}

// The Windows run time writes at least three exponent digits.
void WidenExponent(std::string& s) {
    const std::size_t e = s.find_last_of("eE");
    if (e == std::string::npos || e + 1 >= s.size()) return;
    std::size_t digits = e + 1;
    if (s[digits] == '+' || s[digits] == '-') ++digits;
    const std::size_t count = s.size() - digits;
    if (count < 3) s.insert(digits, 3 - count, '0');
}

}  // namespace

std::string FormatPrintfArgs(const char* format, const FormatArg* args, std::size_t count) {
    std::string out;
    if (format == nullptr) return out;
    static const FormatArg kMissing;
    std::size_t next = 0;
    auto take = [&]() -> const FormatArg& { return next < count ? args[next++] : kMissing; };

    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            // '%' is never a trail byte of CP932, so copying bytes keeps characters whole.
            const char* run = std::strchr(p, '%');
            const std::size_t n =
                run != nullptr ? static_cast<std::size_t>(run - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        const char* specStart = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Spec s;
        for (;; ++p) {
            if (*p == '-')
                s.left = true;
            else if (*p == '+')
                s.plus = true;
            else if (*p == ' ')
                s.space = true;
            else if (*p == '#')
                s.alt = true;
            else if (*p == '0')
                s.zero = true;
            else
                break;
        }
        if (*p == '*') {
            const std::int64_t w = static_cast<std::int32_t>(IntegerBits(take()));
            if (w < 0) {
                s.left = true;
                s.width = static_cast<int>(-w);
            } else {
                s.width = static_cast<int>(w);
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') s.width = s.width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            s.precision = 0;
            if (*p == '*') {
                const std::int64_t v = static_cast<std::int32_t>(IntegerBits(take()));
                s.precision = v < 0 ? -1 : static_cast<int>(v);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') s.precision = s.precision * 10 + (*p++ - '0');
            }
        }
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            s.bits = 64;
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            s.bits = 32;
            p += 3;
        } else if (p[0] == 'I') {
            s.bits = 64;  // pointer size
            ++p;
        } else if (p[0] == 'h' && p[1] == 'h') {
            s.bits = 8;
            p += 2;
        } else if (p[0] == 'h') {
            s.bits = 16;
            ++p;
        } else if (p[0] == 'l' && p[1] == 'l') {
            s.bits = 64;
            p += 2;
        } else if (p[0] == 'l' || p[0] == 'w') {
            s.wide = true;  // on integers "l" stays 32 bits
            ++p;
        } else if (p[0] == 'L') {
            ++p;
        }
        const char conv = *p;
        if (conv == '\0') {
            out.append(specStart);
            break;
        }
        ++p;

        switch (conv) {
            case 'd':
            case 'i': {
                std::uint64_t v = IntegerBits(take());
                std::int64_t sv;
                if (s.bits == 8)
                    sv = static_cast<std::int8_t>(v);
                else if (s.bits == 16)
                    sv = static_cast<std::int16_t>(v);
                else if (s.bits == 32)
                    sv = static_cast<std::int32_t>(v);
                else
                    sv = static_cast<std::int64_t>(v);
                std::string f = "%" + Flags(s, true);
                if (s.width > 0) f += std::to_string(s.width);
                if (s.precision >= 0) f += "." + std::to_string(s.precision);
                f += "lld";
                AppendPrintf(out, f, static_cast<long long>(sv));
                break;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                std::uint64_t v = IntegerBits(take());
                if (s.bits < 64) v &= (std::uint64_t{1} << s.bits) - 1;
                std::string f = "%" + Flags(s, true);
                if (s.width > 0) f += std::to_string(s.width);
                if (s.precision >= 0) f += "." + std::to_string(s.precision);
                f += "ll";
                f += conv;
                AppendPrintf(out, f, static_cast<unsigned long long>(v));
                break;
            }
            case 'c':
            case 'C': {
                const std::uint64_t v = IntegerBits(take());
                std::string ch;
                if (conv == 'C' || s.wide) {
                    const char16_t w = static_cast<char16_t>(v);
                    ch = text::Utf16ToCp932(std::u16string_view(&w, 1));
                } else {
                    ch.assign(1, static_cast<char>(v));
                }
                AppendPadded(out, ch, s, true);
                break;
            }
            case 's':
            case 'S': {
                std::string t = TextValue(take());
                if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < t.size()) {
                    t.resize(static_cast<std::size_t>(s.precision));
                }
                AppendPadded(out, t, s, true);
                break;
            }
            case 'p': {
                const std::uint64_t v = IntegerBits(take());
                char buf[32];
                std::snprintf(buf, sizeof(buf), "%0*llX", static_cast<int>(2 * sizeof(void*)),
                              static_cast<unsigned long long>(v));
                AppendPadded(out, buf, s, false);
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                const double d = RoundTiesAway(DoubleValue(take()), conv, s.precision);
                std::string f = "%" + Flags(s, false);
                if (s.precision >= 0) f += "." + std::to_string(s.precision);
                f += conv;
                std::string t;
                AppendPrintf(t, f, d);
                const bool finite = std::isfinite(d);
                if (finite && (conv == 'e' || conv == 'E' || conv == 'g' || conv == 'G')) {
                    WidenExponent(t);
                }
                AppendPadded(out, t, s, finite);
                break;
            }
            case 'n':
                take();  // never stores a count
                break;
            default:
                out.append(specStart, p);
                break;
        }
    }
    return out;
}

}  // namespace platform::mfc
