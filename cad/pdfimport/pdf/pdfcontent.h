// The tokenizer of decoded content held in memory: operands and operators one by one,
// each literal string (with its parentheses) and each hexadecimal string (with its angle
// brackets) as one whole token. No nesting levels, no reference folding.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// The bytes that outside a string neither end a token nor start one of their own: a run of
// them (numbers and operators, most of any content) is a token of its own. `blank` marks
// the blanks and line ends between tokens.
struct Cpdfplainbytes {
    bool plain[256];
    bool blank[256];
    // The line ends among the blanks, and the bytes a number starts with.
    bool lineend[256];
    bool numberstart[256];
    constexpr Cpdfplainbytes() : plain(), blank(), lineend(), numberstart() {
        for (int c = 0; c < 256; ++c) plain[c] = true;
        for (const unsigned char c : {'%', '\\', '\t', ' ', '\r', '\n', '(', ')', '/', '<', '>', '[', ']', '{', '}'})
            plain[c] = false;
        for (const unsigned char c : {'\t', ' ', '\r', '\n'}) blank[c] = true;
        lineend[static_cast<unsigned char>('\r')] = lineend[static_cast<unsigned char>('\n')] = true;
        for (const unsigned char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', '+', '.'}) numberstart[c] = true;
    }
};
inline constexpr Cpdfplainbytes kPdfPlainBytes;

// The steps of a number's fraction: the term of digit d at place k (from 0) is d times the
// k-th scale, the scales 0.1, 0.1 * 0.1, ... each the product of the one before and 0.1,
// as the digits are read one by one.
struct Cpdffractionterms {
    static constexpr int kPlaces = 24;
    double scales[kPlaces + 1] = {};
    double terms[kPlaces][10] = {};
    constexpr Cpdffractionterms() {
        double scale = 0.1;
        for (int k = 0; k <= kPlaces; ++k) {
            scales[k] = scale;
            if (k < kPlaces)
                for (int d = 0; d < 10; ++d) terms[k][d] = d * scale;
            scale *= 0.1;
        }
    }
};
inline constexpr Cpdffractionterms kPdfFractionTerms;

// A number at p (sign, digits, point, exponent), the bytes from `end` on read as a
// terminator: its value into *value, 0 when the bytes begin with none; where the reading
// stopped. The value is the one its digits give read one by one in doubles, each step
// where an integer holds it exactly taken in the integer.
[[gnu::always_inline]] inline const unsigned char* PdfReadNumber(const unsigned char* p, const unsigned char* end,
                                                                 double* value) {
    const auto digitAt = [end](const unsigned char* q) -> unsigned { return q < end ? *q - 48u : 10u; };
    double sign = 1.0;
    if (p < end && (*p == '+' || *p == '-')) {
        if (*p == '-') sign = -1.0;
        ++p;
    }
    // The whole part in an integer while value * 10 + 9 stays below 2^53: each decimal
    // step in doubles is exact there, and the double of the integer is what they give.
    const unsigned char* start = p;
    std::uint64_t whole = 0;
    constexpr std::uint64_t kExact = ((std::uint64_t{1} << 53) - 9) / 10;
    unsigned digit;
    while ((digit = digitAt(p)) < 10 && whole < kExact) {
        whole = whole * 10 + digit;
        ++p;
    }
    double number = static_cast<double>(whole);
    for (; (digit = digitAt(p)) < 10; ++p) number = number * 10 + digit;
    bool digits = p != start;
    if (p < end && *p == '.') {
        const unsigned char* first = ++p;
        const double* term = kPdfFractionTerms.terms[0];
        const double* last = term + 10 * Cpdffractionterms::kPlaces;
        for (; (digit = digitAt(p)) < 10 && term < last; ++p, term += 10) number += term[digit];
        if (digit < 10) {
            double scale = kPdfFractionTerms.scales[Cpdffractionterms::kPlaces];
            for (; (digit = digitAt(p)) < 10; ++p, scale *= 0.1) number += digit * scale;
        }
        if (p != first) digits = true;
    }
    if (!digits) {
        *value = 0.0;
        return p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        const unsigned char* q = p + 1;
        int exponentSign = 1;
        if (q < end && (*q == '+' || *q == '-')) exponentSign = *q++ == '-' ? -1 : 1;
        if (digitAt(q) < 10) {
            int exponent = 0;
            while (digitAt(q) < 10 && exponent < 400) exponent = exponent * 10 + static_cast<int>(*q++ - '0');
            number *= std::pow(10.0, exponentSign * exponent);
            p = q;
        }
    }
    *value = sign * number;
    return p;
}

// PdfReadNumber of a number of at most seven whole and seven fraction digits and no
// exponent, with 24 bytes readable from p: each run of digits found and its value taken
// eight bytes at a time. The same value and stop; null for any other number, which
// PdfReadNumber reads.
[[gnu::always_inline]] inline const unsigned char* PdfReadShortNumber(const unsigned char* p, double* value) {
    if constexpr (std::endian::native != std::endian::little) {
        return nullptr;
    } else {
        // The digits' values at the eight bytes from q, the first in the low byte, and how
        // many of the bytes are digits before the first that is none.
        const auto digitsAt = [](const unsigned char* q, int* count) {
            std::uint64_t word;
            std::memcpy(&word, q, sizeof word);
            const std::uint64_t values = word - 0x3030303030303030u;
            const std::uint64_t others = (values | (values + 0x7676767676767676u)) & 0x8080808080808080u;
            *count = others != 0 ? std::countr_zero(others) >> 3 : 8;
            return values;
        };
        double sign = 1.0;
        if (*p == '+' || *p == '-') {
            if (*p == '-') sign = -1.0;
            ++p;
        }
        int count = 0;
        std::uint64_t values = digitsAt(p, &count);
        if (count == 8) return nullptr;
        double number = 0.0;
        if (count > 0) {
            // Eight digit values, the missing leading ones zeros, as one integer.
            std::uint64_t v = values << (8 * (8 - count));
            v = v * 10 + (v >> 8);
            v = ((v & 0x000000FF000000FFu) * 0x000F424000000064u + ((v >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u) >> 32;
            number = static_cast<double>(v);
        }
        bool digits = count > 0;
        p += count;
        if (*p == '.') {
            ++p;
            digitsAt(p, &count);
            if (count == 8) return nullptr;
            // In the order of the digits, each place's terms at a place known here.
            const auto& terms = kPdfFractionTerms.terms;
            if (count > 0) {
                number += terms[0][p[0] - '0'];
                if (count > 1) {
                    number += terms[1][p[1] - '0'];
                    if (count > 2) {
                        number += terms[2][p[2] - '0'];
                        if (count > 3) {
                            number += terms[3][p[3] - '0'];
                            for (int k = 4; k < count; ++k) number += terms[k][p[k] - '0'];
                        }
                    }
                }
            }
            if (count > 0) digits = true;
            p += count;
        }
        if (!digits) {
            *value = 0.0;
            return p;
        }
        if (*p == 'e' || *p == 'E') return nullptr;
        *value = sign * number;
        return p;
    }
}

class Cpdfcontentread {
public:
    Cpdfcontentread();
    virtual ~Cpdfcontentread();
    Cpdfcontentread(const Cpdfcontentread&) = delete;
    Cpdfcontentread& operator=(const Cpdfcontentread&) = delete;

    // The data is not owned; the string state is kept.
    void SetData(const unsigned char* data, int length);
    // As made (no data, not inside a string), keeping the token buffer: a tokenizer used
    // again for another stream.
    void Restart() {
        SetData(nullptr, 0);
        m_strstate = 0;
    }
    // The next token (NUL-terminated, reused by the next call), an empty token at the
    // end; null when no data is set, the length is 0 or `length` is null. error: 0, -1
    // for a comment running to the end, -201 when the buffer cannot grow.
    char* GetToken(int* error, int* length);
    // The next token into `out` when it is a run of plain bytes that a blank, a line end or
    // the end of the data closes and that fits in `room` bytes with its terminator: its
    // length, the reader past it as GetToken leaves it. -1 otherwise, the reader at the
    // token, for GetToken to read. A token that is a number as PdfReadNumber reads it whole
    // comes with its value, read as the bytes go by: *numeric 1, else 0.
    [[gnu::always_inline]] int GetPlainToken(char* out, int room, double* number, int* numeric) {
        const Cpdfplainbytes& bytes = kPdfPlainBytes;
        const unsigned char* end = m_end;
        *numeric = 0;
        if (m_strstate != 0) return -1;
        const unsigned char* p = m_current;
        while (p < end && bytes.blank[*p]) ++p;
        m_current = p;
        if (p >= end) return -1;
        const unsigned char* q = p;
        if (bytes.numberstart[*p]) {
            const unsigned char* stop = end - p >= 24 ? PdfReadShortNumber(p, number) : nullptr;
            q = stop != nullptr ? stop : PdfReadNumber(p, end, number);
            if (q - p < room && (q == end || bytes.blank[*q])) {
                *numeric = 1;
            } else {
                q = p;
            }
        }
        if (q == p) {
            const unsigned char* limit = end - p < room ? end : p + (room - 1);
            while (q < limit && bytes.plain[*q]) ++q;
            if (q == p || (q < end && !bytes.blank[*q])) return -1;
        }
        const int n = static_cast<int>(q - p);
        if (n < 16 && end - p >= 16 && room >= 16) {
            // A short token as two words: the bytes past it are overwritten by the
            // terminator or lie beyond it in the buffer.
            std::memcpy(out, p, 16);
        } else {
            std::memcpy(out, p, static_cast<std::size_t>(n));
        }
        out[n] = '\0';
        if (q < end && bytes.lineend[*q]) {
            ++q;
            if (q[-1] == '\r' && q < end && *q == '\n') ++q;
        }
        m_current = q;
        return n;
    }

    // The reading position, for data that follows an operator (inline images).
    const unsigned char* GetCurrent() const { return m_current; }
    const unsigned char* GetEnd() const { return m_end; }
    void SetCurrent(const unsigned char* position) { m_current = position; }

private:
    bool GrowBuffer();
    // Steps to the next CR or LF.
    void SkipComment();

    const unsigned char* m_start = nullptr;
    const unsigned char* m_end = nullptr;
    const unsigned char* m_current = nullptr;
    int m_length = 0;
    int m_strstate = 0;
    char* m_token = nullptr;
    int m_bufsize = 0;
};
