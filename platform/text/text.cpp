#include "platform/text/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::text {
namespace {

#include "platform/text/cp932_table.inc"

constexpr char16_t kUndefined = 0xFFFD;
constexpr uint32_t kMalformed = 0xFFFFFFFF;  // no code point: an ill-formed input sequence
constexpr int kTrailCount = 189;             // trail bytes 0x40-0xFC per lead byte

inline bool IsTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

inline char16_t DecodePair(unsigned char lead, unsigned char trail) {
    int leadIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return kCp932Double[leadIndex * kTrailCount + (trail - 0x40)];
}

// Calls put(char16_t) for each character of the CP932 text.
template <class Put>
inline void DecodeEach(std::string_view cp932, Put put) {
    auto p = reinterpret_cast<const unsigned char*>(cp932.data());
    auto end = p + cp932.size();
    while (p < end) {
        unsigned char b = *p++;
        if (b < 0x80) {
            put(static_cast<char16_t>(b));
        } else if (!IsLeadByte(b)) {
            put(kCp932Single[b]);
        } else if (p < end && IsTrailByte(*p)) {
            put(DecodePair(b, *p++));
        } else {
            put(kUndefined);
        }
    }
}

// The CP932 code Windows writes for a BMP character (a byte below 0x100, else lead and
// trail), or 0 when there is none.
inline uint16_t EncodeBmp(char16_t u) {
    return kCp932Encode[kCp932EncodePage[u >> 8] * 256 + (u & 0xFF)];
}

// False for the best-fit forms, whose code decodes to another character.
inline bool RoundTrips(uint16_t code, char16_t u) {
    char16_t back = code < 0x100 ? kCp932Single[code] : DecodePair(code >> 8, code & 0xFF);
    return back == u;
}

// Writes the CP932 form of one code point (or kMalformed) at out; returns the new end.
inline char* PutCodePoint(char* out, uint32_t cp, EncodeMode mode, char defaultChar,
                          bool& usedDefault) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
        return out;
    }
    uint16_t code = cp <= 0xFFFF ? EncodeBmp(static_cast<char16_t>(cp)) : 0;
    if (code != 0 && (mode == EncodeMode::BestFit || RoundTrips(code, static_cast<char16_t>(cp)))) {
        if (code >= 0x100) *out++ = static_cast<char>(code >> 8);
        *out++ = static_cast<char>(code & 0xFF);
        return out;
    }
    *out++ = defaultChar;
    usedDefault = true;
    return out;
}

// Next code point of UTF-8 text, or kMalformed for one maximal ill-formed subpart (the
// longest start of a well-formed sequence), so that "E3 81" followed by "A" gives one
// default character and then "A".
inline uint32_t NextUtf8(const unsigned char*& p, const unsigned char* end) {
    unsigned char b = *p++;
    if (b < 0x80) return b;
    int more;
    uint32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;  // no overlong forms
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return kMalformed;
    }
    for (; more > 0; --more) {
        if (p == end || *p < lo || *p > hi) return kMalformed;
        cp = cp << 6 | (*p++ & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Applies map to every single-byte character; double-byte characters stay as they are.
template <class Map>
std::string MapSingleBytes(std::string_view cp932, Map map) {
    std::string out(cp932);
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsLeadByte(out[i]))
            ++i;
        else
            out[i] = map(out[i]);
    }
    return out;
}

}  // namespace

size_t CharPrev(std::string_view s, size_t i) {
    if (i == 0) return 0;
    size_t last = i - 1;
    // The byte before i is a trail byte exactly when an odd run of lead-byte values
    // stands right before it (the byte before that run always ends a character).
    size_t runStart = last;
    while (runStart > 0 && IsLeadByte(s[runStart - 1])) --runStart;
    return (last - runStart) % 2 == 1 ? last - 1 : last;
}

size_t FindOnCharacter(std::string_view s, std::string_view pattern) {
    if (pattern.empty() || pattern.size() > s.size()) return std::string_view::npos;
    for (size_t i = 0; i + pattern.size() <= s.size(); i = CharNext(s, i))
        if (s.compare(i, pattern.size(), pattern) == 0) return i;
    return std::string_view::npos;
}

std::u16string ToUtf16(std::string_view cp932) {
    std::u16string out(cp932.size(), u'\0');  // one unit per byte at most
    char16_t* o = out.data();
    DecodeEach(cp932, [&o](char16_t c) { *o++ = c; });
    out.resize(o - out.data());
    return out;
}

char* ToUtf8(std::string_view cp932, char* o) {
    DecodeEach(cp932, [&o](char16_t c) {
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | c >> 6);
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | c >> 12);
            *o++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    });
    return o;
}

std::string ToUtf8(std::string_view cp932) {
    std::string out(cp932.size() * 3, '\0');  // half-width katakana: 1 byte to 3
    out.resize(ToUtf8(cp932, out.data()) - out.data());
    return out;
}

EncodeResult FromUtf16(std::u16string_view text, EncodeMode mode, char defaultChar) {
    EncodeResult r;
    r.text.resize(text.size() * 2);  // two bytes per unit at most
    char* o = r.text.data();
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    while (p < end) {
        uint32_t cp = *p++;
        // A pair is one character outside the BMP, which CP932 lacks: one default, as
        // Windows writes. A lone surrogate stays a code point without a form.
        if (cp >= 0xD800 && cp <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*p++ - 0xDC00);
        }
        o = PutCodePoint(o, cp, mode, defaultChar, r.usedDefault);
    }
    r.text.resize(o - r.text.data());
    return r;
}

EncodeResult FromUtf8(std::string_view utf8, EncodeMode mode, char defaultChar) {
    EncodeResult r;
    r.text.resize(utf8.size());  // every sequence gives no more bytes than it has
    char* o = r.text.data();
    auto p = reinterpret_cast<const unsigned char*>(utf8.data());
    auto end = p + utf8.size();
    while (p < end) o = PutCodePoint(o, NextUtf8(p, end), mode, defaultChar, r.usedDefault);
    r.text.resize(o - r.text.data());
    return r;
}

std::string ToUpperAscii(std::string_view cp932) {
    return MapSingleBytes(cp932, UpperAscii);
}
std::string ToLowerAscii(std::string_view cp932) {
    return MapSingleBytes(cp932, LowerAscii);
}

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Eight ASCII bytes (none with the top bit) with A-Z turned into a-z: a byte gets 0x20
// where it is at least 'A' and not above 'Z'. No byte carries into the next one.
inline std::uint64_t LowerAscii8(std::uint64_t x) {
    const std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t atLeastA = x + ones * (0x80 - 'A');
    const std::uint64_t aboveZ = x + ones * (0x80 - 'Z' - 1);
    return x | (((atLeastA & ~aboveZ) & kHighBits) >> 2);
}

}  // namespace

int CompareIgnoreAsciiCase(std::string_view a, std::string_view b) {
    // Folded to lower case as _stricmp does, so "_" sorts before the letters. While the
    // texts are equal their character boundaries agree, so one trail flag serves both.
    size_t n = std::min(a.size(), b.size());
    bool trail = false;
    size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes on both sides at a character boundary hold no trail byte.
        if (!trail && i + 8 <= n) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (((x | y) & kHighBits) == 0) {
                if (x == y || LowerAscii8(x) == LowerAscii8(y)) {
                    i += 8;
                    continue;
                }
                // The first differing byte decides, with no trail byte before it.
                const size_t end = i + 8;
                for (; i < end; ++i) {
                    unsigned char p = static_cast<unsigned char>(LowerAscii(a[i]));
                    unsigned char q = static_cast<unsigned char>(LowerAscii(b[i]));
                    if (p != q) return p < q ? -1 : 1;
                }
            }
        }
        unsigned char x = static_cast<unsigned char>(trail ? a[i] : LowerAscii(a[i]));
        unsigned char y = static_cast<unsigned char>(trail ? b[i] : LowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
        trail = !trail && IsLeadByte(x);
        ++i;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void CharToOemBuff(const char* source, char* destination, std::size_t length) {
    if (source == nullptr || destination == nullptr || source == destination) return;
    std::memmove(destination, source, length);
}

}  // namespace platform::text
