// The short way to the plain decimals of content streams, shared by the number lists of
// the object index and the line reader's scan of operands.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wendle {

// The digit's value, or a number above 9 for any other byte.
inline unsigned DigitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// The plain decimals of content streams ("12", "-0.5", "417.25") by the exact short way:
// a whole mantissa of at most 2^53 and a power of ten of at most 10^22 are both exact
// doubles, so their one correctly rounded quotient is the double from_chars reads. False
// for every other form (exponents, long runs of digits, no digit), which from_chars takes.
inline bool ReadShortDecimal(const char*& p, const char* end, double* value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMostDigits = 19;  // 10^19 - 1 still fits 64 bits
    const char* q = p;
    const bool negative = q < end && *q == '-';
    if (negative) ++q;
    std::uint64_t mantissa = 0;
    unsigned d = 0;
    const char* whole = q;
    for (; q < end && (d = DigitValue(*q)) <= 9; ++q) mantissa = mantissa * 10 + d;
    std::ptrdiff_t digits = q - whole;
    std::ptrdiff_t decimals = 0;
    if (q < end && *q == '.') {
        const char* fraction = ++q;
        for (; q < end && (d = DigitValue(*q)) <= 9; ++q) mantissa = mantissa * 10 + d;
        decimals = q - fraction;
        digits += decimals;
    }
    // One to fifteen digits are below 2^53 and need no power above 10^15.
    if (static_cast<std::size_t>(digits - 1) >= 15 &&
        (digits == 0 || digits > kMostDigits || mantissa > (std::uint64_t{1} << 53) || decimals > 22))
        return false;
    if (q < end && (*q | 0x20) == 'e') return false;
    // Below 2^53: the signed conversion is exact and shorter.
    const double v = static_cast<double>(static_cast<std::int64_t>(mantissa)) / kPowers[decimals];
    *value = negative ? -v : v;
    p = q;
    return true;
}

}  // namespace wendle
