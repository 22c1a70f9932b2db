// The AP202 reader's reading of the bytes, shared by its files: numbers, keywords and
// parameters, and the plain layouts that most writers give instances, read straight from
// the bytes without parsing them.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <memory>
#include <new>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <unordered_set>
#include <span>
#include <stdexcept>

#include <emmintrin.h>

#include "platform/sxf/ap202_names.h"
#include "platform/sxf/ap202_schema.h"
#include "platform/sxf/p21_text.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"

#include "platform/sxf/ap202_reader.h"

namespace platform::sxf::ap202_parts {


inline constexpr std::size_t npos = std::string_view::npos;
inline constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

struct Bad {
    std::string text;
};

// Eight bytes read at once, the first in the lowest byte. A byte is a digit when its high
// nibble is 3 both as it is and with 6 added (a carry out of a byte that is no digit only
// reaches the bytes after it): the mask marks the bytes that are none, exactly from the
// first of them on.
inline constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull;
[[gnu::always_inline]] inline std::uint64_t Word(const char* p) {
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Up to eight bytes of a literal as Word reads them, built by shifts so that the compiler
// folds it to one constant: copied into a word, it was stored in pieces and loaded back
// whole, which stalls the load.
template <std::size_t n>
[[gnu::always_inline]] inline std::uint64_t TextWord(const char* text) {
    static_assert(n <= 8);
    auto byte = [text](std::size_t i) {
        return i < n ? static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i) : 0;
    };
    return byte(0) | byte(1) | byte(2) | byte(3) | byte(4) | byte(5) | byte(6) | byte(7);
}

[[gnu::always_inline]] inline std::uint64_t NonDigits(std::uint64_t word) {
    return ((word & kHigh) ^ kThrees) | (((word + 0x0606060606060606ull) & kHigh) ^ kThrees);
}
// The value of eight digits whose first stands in the lowest byte; fewer, shifted up so
// that the bytes below them are leading zeros: pairs, fours and the eight are summed.
[[gnu::always_inline]] inline std::uint64_t EightDigits(std::uint64_t v) {
    v = (v & 0x0F0F0F0F0F0F0F0Full) * 2561 >> 8;
    v = (v & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
    return (v & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32;
}

// The run of digits at `p` and its value, the next eight bytes read at once: false when
// fewer than eight bytes are left before `end` or all eight are digits, for a reading a
// digit at a time.
[[gnu::always_inline]] inline bool DigitRun(const char* p, const char* end, std::size_t& count, std::uint64_t& value) {
    if (end - p < 8) return false;
    const std::uint64_t word = Word(p);
    const std::uint64_t other = NonDigits(word);
    if (other == 0) return false;
    count = static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
    if (count == 0) {
        value = 0;
        return true;
    }
    value = EightDigits((word - kThrees) << (8 * (8 - count)));
    return true;
}

// The end of the run of digits at `p`, many bytes at a time while that many are left.
[[gnu::always_inline]] inline const char* DigitsEnd(const char* p, const char* const end) {
    // Sixteen bytes first: the fractions of directions and lengths run to sixteen digits.
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed: bytes from 0x80 are below '0'.
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
        if (const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & 0xFFFF; other != 0)
            return p + std::countr_zero(other);
    }
    for (; end - p >= 8; p += 8)
        if (const std::uint64_t other = NonDigits(Word(p)); other != 0) return p + __builtin_ctzll(other) / 8;
    while (p != end && static_cast<unsigned>(*p - '0') < 10) ++p;
    return p;
}

// The run of digits at `p` and, modulo 2^64 past nineteen of them, its value, eight bytes
// at a time while eight are left; `p` moves past them.
[[gnu::always_inline]] inline std::uint64_t DigitsRead(const char*& p, const char* const end) {
    std::uint64_t v = 0;
    for (; end - p >= 8; p += 8) {
        const std::uint64_t word = Word(p);
        if (const std::uint64_t other = NonDigits(word); other != 0) {
            const std::size_t count = static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
            if (count == 0) return v;
            static constexpr std::uint64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
            p += count;
            return v * kScales[count] + EightDigits((word - kThrees) << (8 * (8 - count)));
        }
        v = v * 100000000 + EightDigits(word - kThrees);
    }
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) v = v * 10 + static_cast<unsigned>(*p - '0');
    return v;
}

// The instance number of the digits from `p`, which moves past them. Beyond INT32_MAX no
// instance is: every larger number reads as one past it.
inline std::int64_t InstanceNumber(const char*& p, const char* const end) {
    std::int64_t id = 0;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) {
        id = id * 10 + (*p - '0');
        if (id > INT32_MAX) id = INT32_MAX + 1ll;
    }
    return id;
}

inline std::int64_t IdOf(const Token& t) {
    // Nine digits stay below INT32_MAX: only a longer number needs the check.
    if (t.text.size() <= 10) {
        std::int64_t id = 0;
        for (std::size_t i = 1; i < t.text.size(); ++i) id = id * 10 + (t.text[i] - '0');
        return id;
    }
    const char* p = t.text.data() + 1;
    return InstanceNumber(p, t.text.data() + t.text.size());
}

// A decimal without exponent whose digits make an integer up to 2^53 and that has at most
// 22 of them after the point: the integer and the power of ten are exact doubles, so one
// division gives the correctly rounded value, the one from_chars gives. Read from `p` as
// far as its sign, digits and point go, as the lexer ends a number token without exponent,
// with `stop` where it ends; false for anything else, `v` untouched.
[[gnu::always_inline]] inline bool DecimalPrefix(const char* p, const char* const end, double& v, const char*& stop) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static constexpr std::uint64_t kScales[] = {1,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000,
                                                10000000000000000,
                                                100000000000000000,
                                                1000000000000000000,
                                                10000000000000000000u};
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    // Mostly the number and the byte that ends it stand in the next eight: then it is read
    // at one look, its digits without the point summed at once.
    if (end - p >= 8) {
        const std::uint64_t word = Word(p);
        const std::uint64_t other = NonDigits(word);
        const unsigned whole = other == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(other)) / 8;
        if (whole != 0 && whole < 8) {
            if ((word >> (8 * whole) & 0xFF) != '.') {
                v = static_cast<double>(EightDigits((word - kThrees) << (8 * (8 - whole))));
                if (negative) v = -v;
                stop = p + whole;
                return true;
            }
            // The point read as a "0", so that the first byte that is no digit ends the fraction.
            const std::uint64_t rest = NonDigits(word ^ (std::uint64_t{'.' ^ '0'} << (8 * whole)));
            const unsigned fractionEnd = rest == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(rest)) / 8;
            if (fractionEnd < 8) {
                const unsigned fraction = fractionEnd - whole - 1;
                const std::uint64_t joined = (word & ((std::uint64_t{1} << (8 * whole)) - 1)) |
                                             (word >> (8 * (whole + 1)) & ((std::uint64_t{1} << (8 * fraction)) - 1))
                                                 << (8 * whole);
                v = static_cast<double>(EightDigits((joined - kThrees) << (8 * (8 - whole - fraction)))) /
                    kPowers[fraction];
                if (negative) v = -v;
                stop = p + fractionEnd;
                return true;
            }
        }
    }
    const char* const start = p;
    std::uint64_t digits = DigitsRead(p, end);
    if (p == start) return false;
    std::size_t count = static_cast<std::size_t>(p - start), fraction = 0;
    if (p != end && *p == '.') {
        const char* const after = ++p;
        const std::uint64_t more = DigitsRead(p, end);
        fraction = static_cast<std::size_t>(p - after);
        count += fraction;
        // Nineteen digits cannot overflow the integer.
        if (count > 19) return false;
        digits = digits * kScales[fraction] + more;
    }
    if (count > 19 || fraction > 22 || digits > (1ull << 53)) return false;
    v = static_cast<double>(digits) / kPowers[fraction];
    if (negative) v = -v;
    stop = p;
    return true;
}

// The whole text as such a decimal.
inline bool ShortDecimal(std::string_view text, double& v) {
    const char* const end = text.data() + text.size();
    const char* stop = nullptr;
    double read = 0;
    if (!DecimalPrefix(text.data(), end, read, stop) || stop != end) return false;
    v = read;
    return true;
}

// What ShortDecimal does not take: through from_chars. Out of line, so that the short
// reading, which takes nearly every number, stays inline where it is asked for.
[[gnu::noinline]] inline bool LongNumber(std::string_view text, double& v) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    // "1." takes a "0" after its point; numbers are short, so on the stack.
    char local[64];
    std::string longer;
    char* s = local;
    if (text.size() + 2 > sizeof local) {
        longer.resize(text.size() + 2);
        s = longer.data();
    }
    std::memcpy(s, text.data(), text.size());
    std::size_t n = text.size();
    if (n != 0 && s[n - 1] == '.') s[n++] = '0';
    const auto [end, ec] = std::from_chars(s, s + n, v);
    return ec == std::errc() && end == s + n;
}

// A real or integer token's value; false for any other token or text.
inline bool Number(const Token& t, double& v) {
    if (t.kind != TokenKind::Real && t.kind != TokenKind::Integer) return false;
    return ShortDecimal(t.text, v) || LongNumber(t.text, v);
}

// Whether a keyword is the name, the name's length known here: the bytes are compared
// inline, eight at a time, where a call would cost more than the comparison (features
// compare a handful of keywords each).
template <std::size_t N>
[[gnu::always_inline]] inline bool IsName(std::string_view keyword, const char (&name)[N]) {
    constexpr std::size_t n = N - 1;
    if (keyword.size() != n) return false;
    const char* k = keyword.data();
    auto word = [](const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    if constexpr (n >= 4 && n < 8) {
        // Two words of four, overlapping where the name is shorter than eight.
        auto half = [](const char* at) {
            std::uint32_t w;
            std::memcpy(&w, at, sizeof w);
            return w;
        };
        return half(k) == half(name) && half(k + n - 4) == half(name + n - 4);
    } else if constexpr (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            if (k[i] != name[i]) return false;
        return true;
    } else {
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            if (word(k + i) != word(name + i)) return false;
        // The last eight bytes, overlapping what was compared.
        return n % 8 == 0 || word(k + n - 8) == word(name + n - 8);
    }
}

// The parameters of an entity (or of a list inside it), each item one token, a list or a
// typed value "KEYWORD(...)".
class Args {
public:
    Args(const P21Param* params, std::size_t from, std::size_t to, int depth, std::int64_t id,
         bool* replaced = nullptr)
        : params_(params), id_(id), replaced_(replaced) {
        Add(from, to, depth);
    }
    // None yet: the items of the partial values of a complex instance are added in turn.
    Args(const P21Param* params, std::int64_t id, bool* replaced) : params_(params), id_(id), replaced_(replaced) {}
    // The items at `depth` in [from, to) after those there are.
    void Add(std::size_t from, std::size_t to, int depth) {
        const P21Param* params = params_;
        for (std::size_t i = from; i < to;) {
            const P21Param& p = params[i];
            if (p.depth != depth) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            const bool typed = p.token.kind == TokenKind::Keyword && end < to &&
                               params[end].token.kind == TokenKind::LeftParen && params[end].depth == depth;
            if (typed) ++end;
            if (params[end - 1].token.kind == TokenKind::LeftParen) {
                while (end < to && !(params[end].depth == depth && params[end].token.kind == TokenKind::RightParen)) ++end;
                ++end;  // the closing paren
            }
            Push({i, std::min(end, to), typed});
            i = end;
        }
    }
    static Args Of(const P21Entity& e, std::int64_t id, bool* replaced = nullptr) {
        return Args(e.params.data(), 0, e.params.size(), 1, id, replaced);
    }

    std::size_t Size() const { return size_; }
    void Need(std::size_t n) const {
        if (size_ < n)
            throw Bad{"#" + std::to_string(id_) + ": 属性が " + std::to_string(size_) + " 個しかありません"};
    }
    const Token& Tok(std::size_t i) const {
        Need(i + 1);
        return params_[At(i).begin].token;
    }
    Args List(std::size_t i) const {
        Need(i + 1);
        const Item& it = At(i);
        const std::size_t open = it.typed ? it.begin + 1 : it.begin;
        if (params_[open].token.kind != TokenKind::LeftParen) Fail(i, "リスト");
        return Args(params_, open + 1, it.end - 1, params_[open].depth + 1, id_, replaced_);
    }
    std::int64_t Ref(std::size_t i) const {
        const Token& t = Tok(i);
        if (t.kind != TokenKind::EntityName) Fail(i, "参照");
        return IdOf(t);
    }
    // Each reference of list i, in turn, as Ref of List(i) gives them, when the list holds
    // references and nothing else; false, with none given, for any other item, which List
    // and Ref then read (and say what is wrong with).
    template <class Each>
    bool EachPlainRef(std::size_t i, Each&& each) const {
        if (i >= size_) return false;
        const Item& it = At(i);
        if (it.typed || params_[it.begin].token.kind != TokenKind::LeftParen) return false;
        const int depth = params_[it.begin].depth + 1;
        for (std::size_t k = it.begin + 1; k + 1 < it.end; ++k)
            if (params_[k].depth != depth || params_[k].token.kind != TokenKind::EntityName) return false;
        for (std::size_t k = it.begin + 1; k + 1 < it.end; ++k) each(IdOf(params_[k].token));
        return true;
    }
    bool IsUnset(std::size_t i) const { return Tok(i).kind == TokenKind::Dollar; }
    double Real(std::size_t i) const {
        // LENGTH_MEASURE(2.5) and the like
        const auto [k, at] = Unwrapped(i, "実数");
        double v = 0;
        if (!Number(params_[k].token, v)) Fail(at, "実数");
        return v;
    }
    // The text of a real or integer item, also inside a typed value ("LENGTH_MEASURE(2.5)").
    std::string_view NumberText(std::size_t i) const { return At(i).typed ? List(i).Tok(0).text : Tok(i).text; }
    std::string_view Keyword(std::size_t i) const {
        const Token& t = Tok(i);
        return t.kind == TokenKind::Keyword ? t.text : std::string_view();
    }
    std::string Str(std::size_t i) const {
        // IDENTIFIER('x') and the like
        const auto [k, at] = Unwrapped(i, "文字列");
        const Token& t = params_[k].token;
        if (t.kind != TokenKind::String) Fail(at, "文字列");
        DecodedString d = DecodeP21String(t.text);
        if (d.usedDefault && replaced_) *replaced_ = true;
        return std::move(d.text);
    }
    std::string_view Enum(std::size_t i) const {
        const Token& t = Tok(i);
        if (t.kind != TokenKind::Enumeration) Fail(i, "列挙値");
        return t.text;
    }
    std::int32_t Int(std::size_t i) const {
        const Token& t = Tok(i);
        std::int32_t v = 0;
        std::string_view s = t.text;
        if (!s.empty() && s[0] == '+') s.remove_prefix(1);
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (t.kind != TokenKind::Integer || ec != std::errc() || end != s.data() + s.size()) Fail(i, "整数");
        return v;
    }

private:
    struct Item {
        std::size_t begin, end;
        bool typed;
    };
    // Typed values wrap one another ("POSITIVE_LENGTH_MEASURE(LENGTH_MEASURE(2.5))") no
    // deeper than the lists of an instance go; a deeper one is a damaged instance.
    static constexpr int kMaxTypedDepth = 127;
    // The token the typed value of item i wraps, level by level, each level's first item
    // found at once (each level read as a list of its own made the work grow with the
    // square of the depth, and the calls with the depth); with the index its failure is
    // told under, the item's own, or the first of the innermost list.
    std::pair<std::size_t, std::size_t> Unwrapped(std::size_t i, const char* what) const {
        Need(i + 1);
        const Item& it = At(i);
        std::size_t k = it.begin, at = i;
        for (int level = 0;; ++level) {
            const P21Param& p = params_[k];
            const bool typed = p.token.kind == TokenKind::Keyword && k + 1 < it.end &&
                               params_[k + 1].token.kind == TokenKind::LeftParen &&
                               params_[k + 1].depth == p.depth;
            if (!typed) return {k, at};
            if (level == kMaxTypedDepth) Fail(at, what);
            // The first token inside the parentheses, or their closing one when empty.
            k += 2;
            if (params_[k].token.kind == TokenKind::RightParen && params_[k].depth == p.depth)
                throw Bad{"#" + std::to_string(id_) + ": 属性が 0 個しかありません"};
            at = 0;
        }
    }
    [[noreturn]] void Fail(std::size_t i, const char* what) const {
        throw Bad{"#" + std::to_string(id_) + " の属性 " + std::to_string(i + 1) + " が" + what + "ではありません"};
    }
    // Most entities and lists have a handful of items: those stay inside the object, so
    // that reading an instance's attributes allocates nothing.
    static constexpr std::size_t kLocalItems = 12;
    void Push(const Item& item) {
        if (size_ < kLocalItems) local_[size_] = item;
        else more_.push_back(item);
        ++size_;
    }
    const Item& At(std::size_t i) const { return i < kLocalItems ? local_[i] : more_[i - kLocalItems]; }
    const P21Param* params_;
    std::int64_t id_;
    bool* replaced_;  // set when a text had a character without a CP932 form
    std::size_t size_ = 0;
    Item local_[kLocalItems];
    std::vector<Item> more_;
};

// The shapes writers give the instances of most features, read straight from the
// parameters: curve occurrences, "CARTESIAN_POINT('',(x,y))" and
// "TRIMMED_CURVE('',#b,(#p),(#q),.T.,...)".
// Any other shape, and any fault, takes the general reading, which says what is wrong.
inline bool IsToken(const P21Param& p, TokenKind kind, int depth) {
    return p.token.kind == kind && p.depth == depth;
}
// An entity's first parameter when it is one item of its own (no list, no typed value).
inline bool IsSingleFirst(const P21Param& p) {
    return p.depth == 1 && p.token.kind != TokenKind::Keyword && p.token.kind != TokenKind::LeftParen &&
           p.token.kind != TokenKind::RightParen;
}
inline bool PlainPoint(const std::vector<P21Param>& p, double& x, double& y) {
    return p.size() == 5 && IsSingleFirst(p[0]) && IsToken(p[1], TokenKind::LeftParen, 1) && p[2].depth == 2 &&
           p[3].depth == 2 && IsToken(p[4], TokenKind::RightParen, 1) && Number(p[2].token, x) &&
           Number(p[3].token, y);
}
// "ANNOTATION_CURVE_OCCURRENCE('',(#style),#curve)".
inline bool PlainOccurrence(const std::vector<P21Param>& p) {
    return p.size() == 5 && IsSingleFirst(p[0]) && IsToken(p[1], TokenKind::LeftParen, 1) &&
           IsToken(p[2], TokenKind::EntityName, 2) && IsToken(p[3], TokenKind::RightParen, 1) &&
           IsToken(p[4], TokenKind::EntityName, 1);
}
// Both trims points; then the basis, the points and the sense.
inline bool PlainTrimmedByPoints(const std::vector<P21Param>& p) {
    return p.size() >= 9 && IsSingleFirst(p[0]) && IsToken(p[1], TokenKind::EntityName, 1) &&
           IsToken(p[2], TokenKind::LeftParen, 1) && IsToken(p[3], TokenKind::EntityName, 2) &&
           IsToken(p[4], TokenKind::RightParen, 1) && IsToken(p[5], TokenKind::LeftParen, 1) &&
           IsToken(p[6], TokenKind::EntityName, 2) && IsToken(p[7], TokenKind::RightParen, 1) &&
           IsToken(p[8], TokenKind::Enumeration, 1);
}

inline std::int32_t ToInt(const std::string& text, const char* what) {
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw Bad{std::string(what) + " が整数ではありません: " + text};
    return v;
}

// The code of a name "$$SXF_code_<n>", which this writer gives an instance that stands for
// a code used without a table entry; false for any other name.
inline bool CodeOfMark(std::string_view name, int& code) {
    if (!name.starts_with(kCodeMark)) return false;
    name.remove_prefix(std::strlen(kCodeMark));
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), code);
    return ec == std::errc() && end == name.data() + name.size() && !name.empty();
}

inline void SetText(char* field, const std::string& text) {
    std::memset(field, 0, kTextSize);
    std::size_t n = 0;
    while (n < text.size() && n < kTextSize - 1) ++n;
    // Never split a double-byte character at the cut.
    if (n < text.size()) {
        std::size_t i = 0;
        while (i < n) {
            const std::size_t len = (static_cast<unsigned char>(text[i]) >= 0x81 &&
                                     static_cast<unsigned char>(text[i]) <= 0x9F) ||
                                            (static_cast<unsigned char>(text[i]) >= 0xE0 &&
                                             static_cast<unsigned char>(text[i]) <= 0xFC)
                                        ? 2
                                        : 1;
            if (i + len > n) break;
            i += len;
        }
        n = i;
    }
    std::memcpy(field, text.data(), n);
}

// An instance's parameter bytes read in the one layout writers give the shapes above, with
// no space or comment between the tokens: each step takes exactly its bytes or fails, and
// what it takes the lexer reads as the same tokens, so that these shapes are read without
// parsing the instance. Anything else fails and takes the parsed reading.
class PlainBytes {
public:
    explicit PlainBytes(std::string_view bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}
    template <std::size_t N>
    [[gnu::always_inline]] bool Take(const char (&text)[N]) {
        constexpr std::size_t n = N - 1;
        static_assert(n <= 16);
        if (end_ - p_ >= 16) {
            // A word or two against the text's bytes, which the compiler knows.
            constexpr std::size_t first = n < 8 ? n : 8;
            const std::uint64_t want = TextWord<first>(text);
            constexpr std::uint64_t mask = first == 8 ? ~0ull : (1ull << (8 * first)) - 1;
            if (((Word(p_) ^ want) & mask) != 0) return false;
            if constexpr (n > 8) {
                const std::uint64_t rest = TextWord<n - 8>(text + 8);
                constexpr std::uint64_t restMask = n == 16 ? ~0ull : (1ull << (8 * (n - 8))) - 1;
                if (((Word(p_ + 8) ^ rest) & restMask) != 0) return false;
            }
        } else if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, text, n) != 0) {
            return false;
        }
        p_ += n;
        return true;
    }
    // "#digits", its number as IdOf reads the token.
    [[gnu::always_inline]] bool Ref(std::int64_t& id) {
        if (p_ == end_ || *p_ != '#') return false;
        const char* p = p_ + 1;
        std::size_t count = 0;
        std::uint64_t value = 0;
        if (DigitRun(p, end_, count, value)) {
            // Seven digits at most: no check against INT32_MAX needed.
            if (count == 0) return false;
            id = static_cast<std::int64_t>(value);
            p_ = p + count;
            return true;
        }
        const std::int64_t number = InstanceNumber(p, end_);
        if (p == p_ + 1) return false;
        id = number;
        p_ = p;
        return true;
    }
    // A number token without exponent, as ShortDecimal reads it.
    [[gnu::always_inline]] bool Decimal(double& v) { return DecimalPrefix(p_, end_, v, p_); }
    // "#digits" that is reference k of the instance's references as the index keeps them:
    // its number is taken from there.
    [[gnu::always_inline]] bool Ref(std::span<const std::uint32_t> refs, std::size_t k, std::int64_t& id) {
        if (k >= refs.size() || !SkipRef()) return false;
        id = refs[k];
        return true;
    }
    // The text, compared as it runs (for texts longer than Take's).
    bool TakeText(std::string_view text) {
        if (static_cast<std::size_t>(end_ - p_) < text.size() || std::memcmp(p_, text.data(), text.size()) != 0)
            return false;
        p_ += text.size();
        return true;
    }
    // An enumeration ".NAME." as the lexer reads it.
    [[gnu::always_inline]] bool Enumeration() {
        if (p_ == end_ || *p_ != '.') return false;
        const char* p = p_ + 1;
        while (p != end_ && (static_cast<unsigned>(*p - '0') < 10 || static_cast<unsigned>((*p | 0x20) - 'a') < 26 ||
                             *p == '_'))
            ++p;
        if (p == p_ + 1 || p == end_ || *p != '.') return false;
        p_ = p + 1;
        return true;
    }

private:
    // "#" and a digit or more, as Ref takes it, its number not read.
    [[gnu::always_inline]] bool SkipRef() {
        if (p_ == end_ || *p_ != '#') return false;
        // Mostly fewer than eight digits: their end found at one look.
        if (end_ - p_ > 8) {
            if (const std::uint64_t other = NonDigits(Word(p_ + 1)); other != 0) {
                const std::size_t count = static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
                if (count == 0) return false;
                p_ += 1 + count;
                return true;
            }
        }
        const char* after = DigitsEnd(p_ + 1, end_);
        if (after == p_ + 1) return false;
        p_ = after;
        return true;
    }

    const char* p_;
    const char* end_;
};

// The bytes after the keyword of an instance, when it stands in the file and is of the
// type; false otherwise. The index's keyword of a complex instance is its first part's,
// whose body a closing parenthesis and not the ";" follows, so that no layout read from
// here takes one. Inlined, so that a caller's reading keeps its place in registers.
template <std::size_t N>
[[gnu::always_inline]] inline bool BodyOf(const P21File& file, std::string_view bytes, std::int64_t id,
                                          const char (&type)[N], PlainBytes& body, std::size_t& at,
                                          std::size_t near = npos) {
    // Where the caller expects it, else where the index has it.
    at = near < file.Size() && file.IdAt(near) == id ? near : file.Find(id);
    if (at == npos) return false;
    const std::string_view name = file.NameAt(at);
    if (!IsName(name, type)) return false;
    const char* const after = name.data() + name.size();
    body = PlainBytes(std::string_view(after, static_cast<std::size_t>(bytes.data() + bytes.size() - after)));
    return true;
}

// The position of an instance asked for after others at a mostly even step through the
// file (the members of a layer, of a sheet, the features read in turn): looked for first
// one step on from the last, which it then is.
[[gnu::always_inline]] inline std::size_t FindStepping(const P21File& file, std::int64_t id, std::size_t& last,
                                                       std::size_t& step) {
    const std::size_t guess = last + step;
    const std::size_t at = guess < file.Size() && file.IdAt(guess) == id ? guess : file.Find(id);
    if (at != npos) {
        step = at - last;
        last = at;
    }
    return at;
}
// The same for the members of a layer or sheet, where an even step through the numbers
// gives the position without looking at the index.
class Stepper {
public:
    explicit Stepper(const P21File& file) : file_(&file) {}
    std::size_t operator()(std::int64_t id) {
        return file_->FindsByStep() ? file_->Find(id) : FindStepping(*file_, id, last_, step_);
    }

private:
    const P21File* file_;
    std::size_t last_ = 0, step_ = 0;
};

// A curve occurrence in the output library's complex form, as this writer and that library
// put it out (one partial value a CR LF line, the name '' or ' '), from the bytes after its
// first keyword: its style assignment and curve, whose numbers come from the references
// the index keeps (`refs`, in file order). False for anything else, which the parsed
// reading takes.
inline bool ComplexCurveOccurrence(PlainBytes& b, std::span<const std::uint32_t> refs, std::int64_t& style,
                            std::int64_t& curve) {
    return refs.size() == 2 &&
           b.TakeText("()\r\nANNOTATION_OCCURRENCE()\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\n"
                      "GEOMETRIC_REPRESENTATION_ITEM()\r\nREPRESENTATION_ITEM(") &&
           (b.Take("'')\r\n") || b.Take("' ')\r\n")) && b.Take("STYLED_ITEM((") && b.Ref(refs, 0, style) &&
           b.Take("),") && b.Ref(refs, 1, curve) && b.Take(")\r\n);");
}

using PackedParam = P21File::PackedParam;
inline constexpr auto kTokenAt = PackedParam::DepthKind;

// A text token of printable ASCII without a quote or backslash, which decodes as it
// stands.
inline bool PlainText(std::string_view text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7E || c == '\'' || c == '\\') return false;
    return true;
}

// An instance of the type, as the open packed it, whose tokens are a list of references
// with the given tokens before and after it, and nothing else: the list's references are
// then the instance's but the last `refsAfter` of them.
template <std::size_t N>
inline bool PackedList(const P21File& file, std::size_t at, const char (&type)[N], std::initializer_list<std::uint32_t> before,
                std::initializer_list<std::uint32_t> after, std::size_t refsAfter, P21File::Packed& packed) {
    if (!file.PackedAt(at, packed) || !IsName(packed.name, type) || packed.refs.size() < refsAfter) return false;
    const std::span<const PackedParam> t = packed.tokens;
    // So many tokens leave room for no other than references between the parentheses.
    const std::size_t listed = packed.refs.size() - refsAfter;
    if (t.size() != before.size() + 1 + listed + 1 + after.size()) return false;
    std::size_t i = 0;
    for (const std::uint32_t shape : before)
        if (t[i++].DepthAndKind() != shape) return false;
    if (t[i].DepthAndKind() != kTokenAt(1, TokenKind::LeftParen)) return false;
    i += 1 + listed;
    if (t[i++].DepthAndKind() != kTokenAt(1, TokenKind::RightParen)) return false;
    for (const std::uint32_t shape : after)
        if (t[i++].DepthAndKind() != shape) return false;
    return true;
}

// A complex instance's partial values: each type's name and the tokens of its own
// attributes, [from, to) at depth 2, in file order.
struct Parts {
    static constexpr std::size_t kMost = 16;
    std::string_view names[kMost];
    std::size_t from[kMost] = {}, to[kMost] = {};
    std::size_t size = 0;

    explicit Parts(const P21Entity& e) {
        const std::vector<P21Param>& p = e.params;
        for (std::size_t i = 0; i + 1 < p.size() && size < kMost; ++i) {
            if (!IsToken(p[i], TokenKind::Keyword, 1) || !IsToken(p[i + 1], TokenKind::LeftParen, 1)) continue;
            std::size_t close = i + 2;
            while (close < p.size() && !IsToken(p[close], TokenKind::RightParen, 1)) ++close;
            names[size] = p[i].token.text;
            from[size] = i + 2;
            to[size] = close;
            ++size;
            i = close;
        }
    }
    std::size_t IndexOf(std::string_view name) const {
        for (std::size_t k = 0; k < size; ++k)
            if (names[k] == name) return k;
        return npos;
    }
    std::string_view Leaf() const { return LeafTypeOf(std::span<const std::string_view>(names, size)); }
};

// The instance's type as the reader names it: its keyword, or a complex instance's type
// it is read as.
inline std::string_view TypeOf(const P21Entity& e) {
    return e.name.empty() ? Parts(e).Leaf() : e.name;
}

// Whether the instance is one of the type: its keyword names the type or a subtype of it,
// or, for a complex instance, one of its parts is the type.
inline bool IsOfType(const P21Entity& e, std::string_view type) {
    if (!e.name.empty()) return e.name == type || IsKindOf(e.name, type);
    return Parts(e).IndexOf(type) != npos;
}

// The attributes of an instance of the type: a simple instance's own; a complex instance's
// from the partial values of the type and its supertypes, supertype first, as a simple
// instance of the type holds them.
inline Args AttributesAs(const P21Entity& e, std::string_view type, std::int64_t id, bool* replaced) {
    if (!e.name.empty()) return Args::Of(e, id, replaced);
    const Parts parts(e);
    std::string_view chain[Parts::kMost];
    std::size_t n = 0;
    for (std::string_view t = type; !t.empty() && n < Parts::kMost; t = SupertypeOf(t)) chain[n++] = t;
    Args a(e.params.data(), id, replaced);
    while (n-- > 0)
        if (const std::size_t k = parts.IndexOf(chain[n]); k != npos) a.Add(parts.from[k], parts.to[k], 2);
    return a;
}


inline double RoundAngle(double degrees) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", degrees);
    return std::strtod(buffer, nullptr);
}

}  // namespace platform::sxf::ap202_parts
