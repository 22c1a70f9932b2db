#include "cad/kernel/util/base64.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr signed char kInvalid = -1;
constexpr signed char kPad = -2;

constexpr std::array<signed char, 256> BuildValues() {
    std::array<signed char, 256> t{};
    for (auto& v : t) v = kInvalid;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    t['='] = kPad;
    return t;
}
constexpr std::array<signed char, 256> kValues = BuildValues();

// The bits of a character at each place of a group, already where the decoded bytes take
// them in a little-endian word: a group is then four lookups joined by OR.
constexpr std::array<std::uint32_t, 256> BuildPlace(int place) {
    std::array<std::uint32_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const std::uint32_t v = kValues[c] < 0 ? 0 : static_cast<std::uint32_t>(kValues[c]);
        switch (place) {
            case 0:
                t[c] = v << 2;
                break;
            case 1:
                t[c] = (v >> 4) | ((v & 15) << 12);
                break;
            case 2:
                t[c] = ((v >> 2) << 8) | ((v & 3) << 22);
                break;
            default:
                t[c] = v << 16;
        }
    }
    return t;
}
constexpr std::array<std::uint32_t, 256> kPlace0 = BuildPlace(0);
constexpr std::array<std::uint32_t, 256> kPlace1 = BuildPlace(1);
constexpr std::array<std::uint32_t, 256> kPlace2 = BuildPlace(2);
constexpr std::array<std::uint32_t, 256> kPlace3 = BuildPlace(3);

}  // namespace

namespace {

// The alphabet test of one character, branch-free so that the check of a long text runs
// at memory speed.
inline bool InAlphabet(unsigned char c) {
    return static_cast<unsigned char>(c - 'A') < 26 || static_cast<unsigned char>(c - 'a') < 26 ||
           static_cast<unsigned char>(c - '0') < 10 || c == '+' || c == '/';
}

// Whether every one of the n characters is in the alphabet.
bool AllInAlphabet(const unsigned char* in, std::size_t n) {
    std::size_t i = 0;
    // c - (x + 128) is c - x with its top bit flipped: compared as signed bytes against
    // limit - 128 it says c - x < limit as unsigned bytes.
    const __m128i upperA = _mm_set1_epi8(static_cast<char>('A' + 128));
    const __m128i lowerA = _mm_set1_epi8(static_cast<char>('a' + 128));
    const __m128i digit0 = _mm_set1_epi8(static_cast<char>('0' + 128));
    const __m128i letters = _mm_set1_epi8(static_cast<char>(26 - 128));
    const __m128i digits = _mm_set1_epi8(static_cast<char>(10 - 128));
    const __m128i plus = _mm_set1_epi8('+');
    const __m128i slash = _mm_set1_epi8('/');
    for (; i + 16 <= n; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i up = _mm_cmplt_epi8(_mm_sub_epi8(c, upperA), letters);
        const __m128i low = _mm_cmplt_epi8(_mm_sub_epi8(c, lowerA), letters);
        const __m128i dig = _mm_cmplt_epi8(_mm_sub_epi8(c, digit0), digits);
        const __m128i sym = _mm_or_si128(_mm_cmpeq_epi8(c, plus), _mm_cmpeq_epi8(c, slash));
        const __m128i ok = _mm_or_si128(_mm_or_si128(up, low), _mm_or_si128(dig, sym));
        if (_mm_movemask_epi8(ok) != 0xFFFF) return false;
    }
    for (; i < n; ++i)
        if (!InAlphabet(in[i])) return false;
    return true;
}

}  // namespace

extern "C" int B64_Encode(int length, const char* source, char* destination) {
    const std::size_t n = length < 0 ? std::strlen(source) : static_cast<std::size_t>(length);
    if (n == 0) return 0;
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    char* out = destination;
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    if (i < n) {
        const bool two = i + 1 < n;
        const unsigned v = (in[i] << 16) | (two ? in[i + 1] << 8 : 0);
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = two ? kAlphabet[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
    return static_cast<int>(out - destination);
}

extern "C" int B64_Decode(const char* source, char* destination) {
    const std::size_t n = std::strlen(source);
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    // The text must be whole before anything is written, so that a refused text leaves
    // only the terminating zero.
    std::size_t data = n;  // characters that carry bits
    while (data > 0 && in[data - 1] == '=' && n - data < 2) --data;
    if ((n - data > 0 && n % 4 != 0) || data % 4 == 1 || !AllInAlphabet(in, data)) {
        destination[0] = '\0';
        return -1;
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(destination);
    std::size_t i = 0;
    // Each group goes out as one four-byte store whose last byte the next group, or the
    // terminating zero, overwrites: nothing is written past the terminating zero.
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= data; i += 4) {
            const std::uint32_t bytes =
                kPlace0[in[i]] | kPlace1[in[i + 1]] | kPlace2[in[i + 2]] | kPlace3[in[i + 3]];
            std::memcpy(out, &bytes, 4);
            out += 3;
        }
    } else {
        for (; i + 4 <= data; i += 4) {
            const std::uint32_t v = (kValues[in[i]] << 18) | (kValues[in[i + 1]] << 12) |
                                    (kValues[in[i + 2]] << 6) | kValues[in[i + 3]];
            const std::uint32_t bytes = v << 8;
            std::memcpy(out, &bytes, 4);
            out += 3;
        }
    }
    const std::size_t rest = data - i;  // 0, 2 or 3
    if (rest >= 2) {
        unsigned v = (kValues[in[i]] << 18) | (kValues[in[i + 1]] << 12);
        if (rest == 3) v |= kValues[in[i + 2]] << 6;
        *out++ = static_cast<unsigned char>(v >> 16);
        if (rest == 3) *out++ = static_cast<unsigned char>(v >> 8);
    }
    *out = '\0';
    return static_cast<int>(out - reinterpret_cast<unsigned char*>(destination));
}
