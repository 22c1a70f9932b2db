#include "platform/sxf/ap202_reader.h"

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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sxf/ap202_names.h"
#include "platform/sxf/ap202_schema.h"
#include "platform/sxf/p21_text.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"

namespace platform::sxf {

namespace {

constexpr std::size_t npos = std::string_view::npos;

struct Bad {
    std::string text;
};

// Eight bytes read at once, the first in the lowest byte. A byte is a digit when its high
// nibble is 3 both as it is and with 6 added (a carry out of a byte that is no digit only
// reaches the bytes after it): the mask marks the bytes that are none, exactly from the
// first of them on.
constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull;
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
#if defined(__SSE2__)
    // Sixteen bytes first: the fractions of directions and lengths run to sixteen digits.
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed: bytes from 0x80 are below '0'.
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
        if (const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & 0xFFFF; other != 0)
            return p + std::countr_zero(other);
    }
#endif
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
std::int64_t InstanceNumber(const char*& p, const char* const end) {
    std::int64_t id = 0;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) {
        id = id * 10 + (*p - '0');
        if (id > INT32_MAX) id = INT32_MAX + 1ll;
    }
    return id;
}

std::int64_t IdOf(const Token& t) {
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
[[gnu::noinline]] bool LongNumber(std::string_view text, double& v) {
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
        const Token& t = Tok(i);
        double v = 0;
        if (Number(t, v)) return v;
        if (At(i).typed) return List(i).Real(0);  // LENGTH_MEASURE(2.5) and the like
        Fail(i, "実数");
        return 0;
    }
    std::string_view Keyword(std::size_t i) const {
        const Token& t = Tok(i);
        return t.kind == TokenKind::Keyword ? t.text : std::string_view();
    }
    std::string Str(std::size_t i) const {
        const Token& t = Tok(i);
        if (t.kind == TokenKind::Keyword && At(i).typed) return List(i).Str(0);  // IDENTIFIER('x') and the like
        if (t.kind != TokenKind::String) Fail(i, "文字列");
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
bool IsToken(const P21Param& p, TokenKind kind, int depth) {
    return p.token.kind == kind && p.depth == depth;
}
// An entity's first parameter when it is one item of its own (no list, no typed value).
bool IsSingleFirst(const P21Param& p) {
    return p.depth == 1 && p.token.kind != TokenKind::Keyword && p.token.kind != TokenKind::LeftParen &&
           p.token.kind != TokenKind::RightParen;
}
bool PlainPoint(const std::vector<P21Param>& p, double& x, double& y) {
    return p.size() == 5 && IsSingleFirst(p[0]) && IsToken(p[1], TokenKind::LeftParen, 1) && p[2].depth == 2 &&
           p[3].depth == 2 && IsToken(p[4], TokenKind::RightParen, 1) && Number(p[2].token, x) &&
           Number(p[3].token, y);
}
// "ANNOTATION_CURVE_OCCURRENCE('',(#style),#curve)".
bool PlainOccurrence(const std::vector<P21Param>& p) {
    return p.size() == 5 && IsSingleFirst(p[0]) && IsToken(p[1], TokenKind::LeftParen, 1) &&
           IsToken(p[2], TokenKind::EntityName, 2) && IsToken(p[3], TokenKind::RightParen, 1) &&
           IsToken(p[4], TokenKind::EntityName, 1);
}
// Both trims points; then the basis, the points and the sense.
bool PlainTrimmedByPoints(const std::vector<P21Param>& p) {
    return p.size() >= 9 && IsSingleFirst(p[0]) && IsToken(p[1], TokenKind::EntityName, 1) &&
           IsToken(p[2], TokenKind::LeftParen, 1) && IsToken(p[3], TokenKind::EntityName, 2) &&
           IsToken(p[4], TokenKind::RightParen, 1) && IsToken(p[5], TokenKind::LeftParen, 1) &&
           IsToken(p[6], TokenKind::EntityName, 2) && IsToken(p[7], TokenKind::RightParen, 1) &&
           IsToken(p[8], TokenKind::Enumeration, 1);
}

std::int32_t ToInt(const std::string& text, const char* what) {
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw Bad{std::string(what) + " が整数ではありません: " + text};
    return v;
}

void SetText(char* field, const std::string& text) {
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
bool ComplexCurveOccurrence(PlainBytes& b, std::span<const std::uint32_t> refs, std::int64_t& style,
                            std::int64_t& curve) {
    return refs.size() == 2 &&
           b.TakeText("()\r\nANNOTATION_OCCURRENCE()\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\n"
                      "GEOMETRIC_REPRESENTATION_ITEM()\r\nREPRESENTATION_ITEM(") &&
           (b.Take("'')\r\n") || b.Take("' ')\r\n")) && b.Take("STYLED_ITEM((") && b.Ref(refs, 0, style) &&
           b.Take("),") && b.Ref(refs, 1, curve) && b.Take(")\r\n);");
}

using PackedParam = P21File::PackedParam;
constexpr auto kTokenAt = PackedParam::DepthKind;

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
bool PackedList(const P21File& file, std::size_t at, const char (&type)[N], std::initializer_list<std::uint32_t> before,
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
std::string_view TypeOf(const P21Entity& e) {
    return e.name.empty() ? Parts(e).Leaf() : e.name;
}

// Whether the instance is one of the type: its keyword names the type or a subtype of it,
// or, for a complex instance, one of its parts is the type.
bool IsOfType(const P21Entity& e, std::string_view type) {
    if (!e.name.empty()) return e.name == type || IsKindOf(e.name, type);
    return Parts(e).IndexOf(type) != npos;
}

// The attributes of an instance of the type: a simple instance's own; a complex instance's
// from the partial values of the type and its supertypes, supertype first, as a simple
// instance of the type holds them.
Args AttributesAs(const P21Entity& e, std::string_view type, std::int64_t id, bool* replaced) {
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

}  // namespace

// The feature's instances, reached from its root in one walk. The reader keeps one between
// features; an instance is parsed when a read first asks for it (into the buffer its slot
// kept from earlier features), so that what a read only passes through, or only names, is
// never parsed and a feature's read neither copies nor allocates here.
class Ap202Reader::Graph {
    // The walk's visit: each instance appended, unparsed, and entered in the small table
    // while the instances fit it.
    auto Keep() const {
        // Inlined into the walk's loop, which calls it for every instance.
        return [this](std::int64_t id, std::size_t place, std::string&) __attribute__((always_inline)) {
            if (size_ == entities_.size()) {
                entities_.emplace_back();
                places_.push_back(kParsed);
            }
            entities_[size_].id = id;
            places_[size_++] = place;
            if (size_ <= kSmall) {
                std::size_t at = Slot(id);
                while (slots_[at] != 0) at = (at + 1) % kSlots;
                slots_[at] = static_cast<std::uint8_t>(size_);
            }
            return true;
        };
    }

public:
    // With `styles`, the style assignments whose codes they hold are left out of the walk
    // (their chains are most of a small feature's instances); one asked for after all,
    // because another read in the feature took its place, is walked then.
    // With `containers`, the marks by place of the instances that list a share of the
    // drawing (a composite figure's representation, which every placement of it reaches,
    // a sheet, a layer): one that a walk took whole without fault is left out of the walks
    // after it the same way, so that each is walked once for the file, not once for each
    // feature that reaches it. Leaving it out hides no fault: any walk into it would find
    // what that first walk found.
    void Walk(const P21File& file, std::int64_t root, const StyleCodes* styles = nullptr,
              std::uint8_t* containers = nullptr) {
        file_ = &file;
        size_ = 0;
        largeFrom_ = 0;
        std::fill(std::begin(slots_), std::end(slots_), std::uint8_t{0});
        skipped_.clear();
        entered_.clear();
        replaced = false;
        std::string error;
        const bool walked =
            styles == nullptr ? file.WalkPlaces(root, Keep(), error)
                              : file.WalkPlaces(root, Keep(), [&](std::int64_t id, std::size_t at) {
                                    if (containers != nullptr && containers[at] != kNoContainer) {
                                        if (containers[at] == kContainerWalked) {
                                            skipped_.push_back(id);
                                            return true;
                                        }
                                        entered_.push_back(at);
                                        return false;
                                    }
                                    const StyleCodes& kept = styles[StyleSlot(id)];
                                    if (kept.assignment != id || id == 0) return false;
                                    skipped_.push_back(id);
                                    return true;
                                }, error);
        if (!walked) throw Bad{error};
        for (const std::size_t at : entered_) containers[at] = kContainerWalked;
        Index();
    }
    // The file's bytes, which the instances' keywords stand in.
    void SetBytes(std::string_view bytes) { bytesEnd_ = bytes.data() + bytes.size(); }
    // The bytes after the keyword of an instance of the walk, up to the file's end, when
    // the instance is of the type and not parsed yet; empty otherwise.
    template <std::size_t N>
    std::string_view Unparsed(std::int64_t id, const char (&type)[N]) const {
        const std::size_t i = Reach(id);
        if (places_[i] == kParsed) return {};
        const std::string_view name = file_->EntityNameAt(places_[i]);
        if (!IsName(name, type)) return {};
        const char* const after = name.data() + name.size();
        return std::string_view(after, static_cast<std::size_t>(bytesEnd_ - after));
    }
    // The same for a complex instance whose first part is of the type, with its references
    // as the open kept them; false for any other.
    template <std::size_t N>
    bool UnparsedComplex(std::int64_t id, const char (&type)[N], std::string_view& body,
                         std::span<const std::uint32_t>& refs) const {
        const std::size_t i = Reach(id);
        if (places_[i] == kParsed || !file_->EntityNameAt(places_[i]).empty() || !file_->RefsAt(places_[i], refs))
            return false;
        const std::string_view name = file_->NameAt(places_[i]);
        if (!IsName(name, type)) return false;
        const char* const after = name.data() + name.size();
        body = std::string_view(after, static_cast<std::size_t>(bytesEnd_ - after));
        return true;
    }
    static std::size_t StyleSlot(std::int64_t assignment) {
        static_assert(kStyleCodes == 64);
        return static_cast<std::uint64_t>(assignment) * 0x9E3779B97F4A7C15ull >> 58;
    }
    const P21Entity& Get(std::int64_t id) const {
        const std::size_t i = Reach(id);
        if (places_[i] != kParsed) {
            // The walk parsed every instance the open did not pack, so this parses too.
            std::string error;
            if (!file_->ParseAt(places_[i], entities_[i], error)) throw Bad{error};
            places_[i] = kParsed;
        }
        return entities_[i];
    }

private:
    static constexpr std::size_t kParsed = npos;
    // The slot of an instance of the walk, walking a branch left out when it is asked for.
    std::size_t Reach(std::int64_t id) const {
        std::size_t i = Find(id);
        if (i == npos && std::find(skipped_.begin(), skipped_.end(), id) != skipped_.end()) {
            // Walked before in this file, so it walks again without fault.
            std::string error;
            if (file_->WalkPlaces(id, Keep(), error)) {
                Index();
                i = Find(id);
            }
        }
        if (i == npos) throw std::out_of_range("#" + std::to_string(id));
        return i;
    }
    // A feature mostly reaches a dozen instances: they are found through the small open
    // table that the walk fills; a long polyline, curve or callout through a larger one,
    // filled here for the instances added since it was, and made anew (twice the size)
    // when they fill half of it. Each look is constant in time.
    void Index() const {
        if (size_ <= kSmall) return;
        if (2 * size_ > large_.size() || largeFrom_ == 0) {
            largeShift_ = 64 - static_cast<int>(std::bit_width(4 * size_ - 1));
            const std::size_t capacity = std::size_t{1} << (64 - largeShift_);
            large_.assign(capacity, 0);
            largeFrom_ = 0;
        }
        const std::size_t mask = large_.size() - 1;
        for (; largeFrom_ < size_; ++largeFrom_) {
            std::size_t at = LargeSlot(entities_[largeFrom_].id);
            while (large_[at] != 0) at = (at + 1) & mask;
            large_[at] = static_cast<std::uint32_t>(largeFrom_ + 1);
        }
    }
    std::size_t LargeSlot(std::int64_t id) const {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull >> largeShift_);
    }
    std::size_t Find(std::int64_t id) const {
        if (size_ <= kSmall) {
            for (std::size_t at = Slot(id); slots_[at] != 0; at = (at + 1) % kSlots)
                if (entities_[slots_[at] - 1].id == id) return slots_[at] - 1;
        } else {
            // A walk that adds to the graph asks as it goes: the instances added since the
            // table was filled go in first, and the table is made when the graph has just
            // outgrown the small one (it was read before it existed).
            if (largeFrom_ < size_) Index();
            const std::size_t mask = large_.size() - 1;
            for (std::size_t at = LargeSlot(id); large_[at] != 0; at = (at + 1) & mask)
                if (entities_[large_[at] - 1].id == id) return large_[at] - 1;
        }
        return npos;
    }

public:
    // The instance, which must be of the type (for a complex instance: have it as a part).
    template <std::size_t N>
    const P21Entity& Expect(std::int64_t id, const char (&type)[N]) const {
        const P21Entity& e = Get(id);
        if (!IsName(e.name, type) && !IsOfType(e, type)) WrongType(id, type, TypeOf(e));
        return e;
    }
    [[noreturn]] static void WrongType(std::int64_t id, std::string_view type, std::string_view name) {
        throw Bad{"#" + std::to_string(id) + " は " + std::string(type) + " ではありません (" + std::string(name) + ")"};
    }
    template <std::size_t N>
    Args A(std::int64_t id, const char (&type)[N]) const {
        return AttributesAs(Expect(id, type), type, id, &replaced);
    }
    Args A(std::int64_t id) const { return Args::Of(Get(id), id, &replaced); }
    // The instance and what it refers to, added to the graph when a read needs an instance
    // the feature's root does not reach (a dimension's other callout, a curve's style).
    void Also(std::int64_t id) const {
        if (Find(id) != npos) return;
        std::string error;
        // What the graph holds already is not walked again.
        if (!file_->WalkPlaces(id, Keep(), [this](std::int64_t ref) { return Find(ref) != npos; }, error))
            throw Bad{error};
        Index();
    }
    mutable bool replaced = false;  // a text read had a character without a CP932 form
    // Its keyword, without parsing it.
    std::string_view Name(std::int64_t id) const {
        const std::size_t i = Reach(id);
        const std::string_view name = places_[i] != kParsed ? file_->EntityNameAt(places_[i]) : entities_[i].name;
        return name.empty() ? TypeOf(Get(id)) : name;
    }

private:
    // At most half the slots in use, so that a probe ends soon.
    static constexpr std::size_t kSmall = 32, kSlots = 64;
    static std::size_t Slot(std::int64_t id) { return static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull >> 58; }
    // [0, size_) in the walk's order; found by `slots_` (place + 1, 0 free) or, when there
    // are many, by `large_` (the same, larger). A read parses them and may still
    // add the branches the walk left out (`skipped_`), hence mutable.
    const P21File* file_ = nullptr;
    mutable std::vector<P21Entity> entities_;
    mutable std::vector<std::size_t> places_;  // in the file, or kParsed
    mutable std::size_t size_ = 0;
    mutable std::uint8_t slots_[kSlots] = {};
    // Place + 1 (0 free) by the hash of the number, for [0, largeFrom_) when the walk
    // holds more than kSmall; largeFrom_ 0 when made for no walk yet.
    mutable std::vector<std::uint32_t> large_;
    mutable std::size_t largeFrom_ = 0;
    mutable int largeShift_ = 0;
    std::vector<std::int64_t> skipped_;
    // The places of the containers the walk went into, not walked before.
    std::vector<std::size_t> entered_;
    const char* bytesEnd_ = nullptr;
};

Ap202Reader::Ap202Reader() : graph_(std::make_unique<Graph>()) {}
Ap202Reader::~Ap202Reader() = default;

namespace {

double RoundAngle(double degrees) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", degrees);
    return std::strtod(buffer, nullptr);
}

}  // namespace

bool Ap202Reader::ReadAngleUnit(std::int64_t context) {
    P21Entity e;
    std::string why;
    if (!file_.Parse(context, e, why) || !IsOfType(e, "GLOBAL_UNIT_ASSIGNED_CONTEXT")) return false;
    const Parts parts(e);
    const std::size_t k = parts.IndexOf("GLOBAL_UNIT_ASSIGNED_CONTEXT");
    if (k == npos) return false;
    auto isRadian = [](const P21Entity& unit, std::int64_t id) {
        const Parts unitParts(unit);
        const std::size_t si = unitParts.IndexOf("SI_UNIT");
        if (si == npos) return false;
        const Args a(unit.params.data(), unitParts.from[si], unitParts.to[si], 2, id);
        return a.Size() > 1 && a.Tok(1).kind == TokenKind::Enumeration && IsName(a.Enum(1), "RADIAN");
    };
    try {
        const Args units = Args(e.params.data(), parts.from[k], parts.to[k], 2, context).List(0);
        for (std::size_t u = 0; u < units.Size(); ++u) {
            P21Entity unit;
            if (units.Tok(u).kind != TokenKind::EntityName || !file_.Parse(units.Ref(u), unit, why) ||
                !IsOfType(unit, "PLANE_ANGLE_UNIT"))
                continue;
            // An SI unit is the radian (the output library's); a conversion-based unit counts
            // its factor's radians (the degree this writer declared before); any other, the
            // degree.
            if (isRadian(unit, units.Ref(u))) {
                degreesPerUnit_ = 180.0 / 3.14159265358979323846;
            } else if (const Parts unitParts(unit); unitParts.IndexOf("CONVERSION_BASED_UNIT") != npos) {
                const std::size_t c = unitParts.IndexOf("CONVERSION_BASED_UNIT");
                const Args a(unit.params.data(), unitParts.from[c], unitParts.to[c], 2, units.Ref(u));
                P21Entity factor, base;
                if (a.Size() > 1 && a.Tok(1).kind == TokenKind::EntityName && file_.Parse(a.Ref(1), factor, why) &&
                    IsName(factor.name, "PLANE_ANGLE_MEASURE_WITH_UNIT")) {
                    const Args f = Args::Of(factor, a.Ref(1));
                    const double degrees = f.Real(0) * 180.0 / 3.14159265358979323846;
                    // The degree's factor as a double comes back as 1 within rounding.
                    if (file_.Parse(f.Ref(1), base, why) && isRadian(base, f.Ref(1)) && std::isfinite(degrees) &&
                        degrees > 0 && std::abs(degrees - 1) > 1e-12)
                        degreesPerUnit_ = degrees;
                }
            }
            return true;
        }
    } catch (const Bad&) {
    }
    return false;
}

bool Ap202Reader::Open(std::string_view bytes, std::string& error, std::size_t& errorOffset) {
    // The instances read below, found while the file is read, and the boxes of the sheets,
    // told apart from their features by the places found here.
    static constexpr std::string_view kNamesRead[] = {
        "DRAUGHTING_PRE_DEFINED_COLOUR", "COLOUR_RGB", "DRAUGHTING_PRE_DEFINED_CURVE_FONT", "CURVE_STYLE_FONT",
        "LENGTH_MEASURE_WITH_UNIT", "EXTERNALLY_DEFINED_TEXT_FONT", "PRESENTATION_LAYER_ASSIGNMENT", "INVISIBILITY",
        "DRAUGHTING_SUBFIGURE_REPRESENTATION", "DRAWING_SHEET_REVISION", "PLANAR_BOX",
        // The contexts for their angle unit, the curve occurrences for the composite curves
        // of the output library's form, and what relates a dimension's two callouts.
        "GEOMETRIC_REPRESENTATION_CONTEXT", "ANNOTATION_CURVE_OCCURRENCE", "DIMENSION_CALLOUT_RELATIONSHIP",
        // What a title block assigns to its drawing, the date of its approval, the drawing's
        // title and the sheets' drawings.
        "DRAUGHTING_CONTRACT_ASSIGNMENT", "DRAUGHTING_ORGANIZATION_ASSIGNMENT", "DRAUGHTING_APPROVAL_ASSIGNMENT",
        "APPROVAL_DATE_TIME", "DRAUGHTING_TITLE", "DRAWING_SHEET_REVISION_USAGE"};
    containerAt_.clear();
    if (!file_.Open(bytes, error, errorOffset, kNamesRead)) return false;
    bytes_ = bytes;
    graph_->SetBytes(bytes);
    TableCodes codes;
    std::set<std::int64_t> invisible;
    std::vector<std::int64_t> layerIds, curveGroups, symbols, sheets;
    std::vector<std::size_t> boxes;  // ascending
    // Occurrences of composite curves, with their curves, and the relations of callouts.
    std::vector<std::pair<std::int64_t, std::int64_t>> curveOccurrences, callouts;
    // Title blocks by their drawing revisions; the dates by their approvals, the titles and
    // the sheets by their drawings.
    std::map<std::int64_t, TitleParts> titleOf;
    std::unordered_map<std::int64_t, std::int64_t> dateOf, titleOfDrawing, sheetOfDrawing;
    bool angleUnitKnown = false;
    auto parse = [&](std::int64_t id, P21Entity& e) {
        std::string why;
        if (!file_.Parse(id, e, why)) throw Bad{why};
    };
    auto addTable = [&](int table, std::int64_t id, const auto& fill) {
        TableEntry entry;
        entry.instance = id;
        entry.bytes.assign(TableStructSize(table), '\0');
        try {
            fill(entry.bytes.data());
            std::string why;
            entry.code = codes.Next(table, entry.bytes.data(), why);
            if (entry.code == 0) entry.error = why;
        } catch (const Bad& b) {
            entry.error = b.text;
        }
        tables_[table].push_back(std::move(entry));
        return tables_[table].back().code;
    };
    auto markContainer = [&](std::size_t at) {
        if (containerAt_.empty()) containerAt_.assign(file_.Size(), kNoContainer);
        containerAt_[at] = kContainer;
    };
    for (const std::size_t i : file_.Noted()) {
        const std::string_view name = file_.NameAt(i);
        const std::int64_t id = file_.IdAt(i);
        P21Entity e;
        try {
            if (IsName(name, "ANNOTATION_CURVE_OCCURRENCE")) {
                // Its curve, the last reference, when it is a composite curve.
                std::span<const std::uint32_t> refs;
                std::int64_t curve = 0;
                if (file_.RefsAt(i, refs)) {
                    if (!refs.empty()) curve = refs.back();
                } else {
                    parse(id, e);
                    const Args a = AttributesAs(e, "ANNOTATION_CURVE_OCCURRENCE", id, nullptr);
                    if (a.Size() > 2 && a.Tok(2).kind == TokenKind::EntityName) curve = a.Ref(2);
                }
                const std::size_t at = curve != 0 ? file_.Find(curve) : npos;
                if (at != npos && IsName(file_.NameAt(at), "COMPOSITE_CURVE")) curveOccurrences.emplace_back(curve, id);
            } else if (IsName(name, "GEOMETRIC_REPRESENTATION_CONTEXT")) {
                if (!angleUnitKnown) angleUnitKnown = ReadAngleUnit(id);
            } else if (IsName(name, "DIMENSION_CALLOUT_RELATIONSHIP")) {
                parse(id, e);
                const Args a = Args::Of(e, id);
                callouts.emplace_back(a.Ref(2), a.Ref(3));
            } else if (IsName(name, "DRAUGHTING_CONTRACT_ASSIGNMENT") || IsName(name, "DRAUGHTING_APPROVAL_ASSIGNMENT") ||
                       IsName(name, "DRAUGHTING_ORGANIZATION_ASSIGNMENT")) {
                // (assigned, [role,] items): the first item is the drawing revision.
                parse(id, e);
                const Args a = Args::Of(e, id);
                const bool organization = IsName(name, "DRAUGHTING_ORGANIZATION_ASSIGNMENT"),
                           approval = IsName(name, "DRAUGHTING_APPROVAL_ASSIGNMENT");
                const Args items = a.List(organization ? 2 : 1);
                if (items.Size() != 0 && items.Tok(0).kind == TokenKind::EntityName) {
                    TitleParts& t = titleOf[items.Ref(0)];
                    std::int64_t& part = organization ? t.organization : approval ? t.approval : t.contract;
                    if (part == 0) {
                        part = id;
                        if (approval) t.approved = a.Ref(0);
                    }
                }
            } else if (IsName(name, "APPROVAL_DATE_TIME")) {
                parse(id, e);
                dateOf.emplace(Args::Of(e, id).Ref(1), id);
            } else if (IsName(name, "DRAUGHTING_TITLE")) {
                parse(id, e);
                const Args items = Args::Of(e, id).List(0);
                if (items.Size() != 0 && items.Tok(0).kind == TokenKind::EntityName) titleOfDrawing.emplace(items.Ref(0), id);
            } else if (IsName(name, "DRAWING_SHEET_REVISION_USAGE")) {
                parse(id, e);
                const Args a = Args::Of(e, id);
                sheetOfDrawing.emplace(a.Ref(1), a.Ref(0));
            } else if (IsName(name, "DRAUGHTING_PRE_DEFINED_COLOUR")) {
                parse(id, e);
                const std::string colour = Args::Of(e, id).Str(0);
                colourCode_[id] = addTable(kTablePredefinedColour, id, [&](char* s) {
                    SetText(reinterpret_cast<PredefinedColourStruct*>(s)->name, colour);
                });
            } else if (IsName(name, "COLOUR_RGB")) {
                parse(id, e);
                const Args a = Args::Of(e, id);
                const std::string colour = a.Str(0);
                if (colour.starts_with(kCodeMark)) {
                    colourCode_[id] = ToInt(colour.substr(std::strlen(kCodeMark)), "色コード");
                } else if (colour.starts_with("$$SXF_") && PredefinedColourCode(colour.substr(6))) {
                    colourCode_[id] = addTable(kTablePredefinedColour, id, [&](char* s) {
                        SetText(reinterpret_cast<PredefinedColourStruct*>(s)->name, colour.substr(6));
                    });
                } else {
                    colourCode_[id] = addTable(kTableUserColour, id, [&](char* s) {
                        auto* u = reinterpret_cast<UserColourStruct*>(s);
                        u->red = static_cast<int>(std::lround(a.Real(1) * 255));
                        u->green = static_cast<int>(std::lround(a.Real(2) * 255));
                        u->blue = static_cast<int>(std::lround(a.Real(3) * 255));
                    });
                }
            } else if (IsName(name, "DRAUGHTING_PRE_DEFINED_CURVE_FONT")) {
                parse(id, e);
                const std::string font = Args::Of(e, id).Str(0);
                lineTypeCode_[id] = addTable(kTablePredefinedLineType, id, [&](char* s) {
                    SetText(reinterpret_cast<PredefinedLineTypeStruct*>(s)->name, font);
                });
            } else if (IsName(name, "CURVE_STYLE_FONT")) {
                parse(id, e);
                const Args a = Args::Of(e, id);
                const std::string font = a.Str(0);
                if (font.starts_with(kCodeMark)) {
                    lineTypeCode_[id] = ToInt(font.substr(std::strlen(kCodeMark)), "線種コード");
                } else {
                    lineTypeCode_[id] = addTable(kTableUserLineType, id, [&](char* s) {
                        auto* u = reinterpret_cast<UserLineTypeStruct*>(s);
                        SetText(u->name, font);
                        const Args patterns = a.List(1);
                        if (patterns.Size() * 2 > kMaxPitches) throw Bad{"#" + std::to_string(id) + ": ピッチが多すぎます"};
                        for (std::size_t k = 0; k < patterns.Size(); ++k) {
                            P21Entity p;
                            const std::int64_t pid = patterns.Ref(k);
                            parse(pid, p);
                            if (!IsName(p.name, "CURVE_STYLE_FONT_PATTERN")) throw Bad{"#" + std::to_string(pid) + " は CURVE_STYLE_FONT_PATTERN ではありません"};
                            const Args pa = Args::Of(p, pid);
                            u->pitch[2 * k] = pa.Real(0);
                            u->pitch[2 * k + 1] = pa.Real(1);
                        }
                        u->segment = static_cast<std::int32_t>(patterns.Size() * 2);
                    });
                }
            } else if (IsName(name, "LENGTH_MEASURE_WITH_UNIT")) {
                parse(id, e);
                const Args a = Args::Of(e, id);
                if (IsName(a.Keyword(0), "POSITIVE_LENGTH_MEASURE")) {
                    widthCode_[id] = addTable(kTableLineWidth, id, [&](char* s) {
                        reinterpret_cast<LineWidthStruct*>(s)->width = a.Real(0);
                    });
                }
            } else if (IsName(name, "EXTERNALLY_DEFINED_TEXT_FONT")) {
                parse(id, e);
                const std::string font = Args::Of(e, id).Str(0);
                fontCode_[id] = addTable(kTableTextFont, id, [&](char* s) {
                    SetText(reinterpret_cast<TextFontStruct*>(s)->name, font);
                });
            } else if (IsName(name, "PRESENTATION_LAYER_ASSIGNMENT")) {
                markContainer(i);
                layerIds.push_back(id);
            } else if (IsName(name, "INVISIBILITY")) {
                markContainer(i);
                parse(id, e);
                const Args list = Args::Of(e, id).List(0);
                for (std::size_t k = 0; k < list.Size(); ++k) invisible.insert(list.Ref(k));
            } else if (IsName(name, "DRAUGHTING_SUBFIGURE_REPRESENTATION")) {
                markContainer(i);
                parse(id, e);
                (Args::Of(e, id).Str(0) == kCurveGroupMark ? curveGroups : symbols).push_back(id);
            } else if (IsName(name, "DRAWING_SHEET_REVISION")) {
                markContainer(i);
                sheets.push_back(id);
            } else if (IsName(name, "PLANAR_BOX")) {
                boxes.push_back(i);
            }
        } catch (const Bad& b) {
            // A table entry that does not read: the read of that entry says so.
            TableEntry entry;
            entry.instance = id;
            entry.error = b.text;
            if (name.find("COLOUR") != npos) tables_[kTableUserColour].push_back(std::move(entry));
        }
    }
    // Layers, with the members they hold.
    auto haveCodes = [&] {
        if (layerAt_) return;
        layerAt_.reset(static_cast<int*>(std::calloc(std::max<std::size_t>(file_.Size(), 1), sizeof(int))));
        if (!layerAt_) throw std::bad_alloc();
    };
    for (std::int64_t id : layerIds) {
        P21Entity e;
        TableEntry entry;
        entry.instance = id;
        entry.bytes.assign(sizeof(LayerStruct), '\0');
        try {
            auto* layer = reinterpret_cast<LayerStruct*>(entry.bytes.data());
            auto add = [&](const std::string& name) {
                SetText(layer->name, name);
                layer->lflag = invisible.count(id) ? 0 : 1;
                std::string why;
                entry.code = codes.Next(kTableLayer, layer, why);
            };
            // An occurrence that is not in the file is no feature: nothing to mark.
            Stepper find(file_);
            auto mark = [&](std::int64_t item) {
                const std::size_t at = find(item);
                if (at != npos) layerAt_[at] = entry.code;
            };
            // A layer holds a large share of the features: its list, of references alone,
            // and a name that decodes as it stands, are taken from the tokens the open packed.
            P21File::Packed tokens;
            const std::size_t at = file_.Find(id);
            if (at != npos &&
                PackedList(file_, at, "PRESENTATION_LAYER_ASSIGNMENT",
                           {kTokenAt(1, TokenKind::String), kTokenAt(1, TokenKind::String)}, {}, 0, tokens) &&
                PlainText(tokens.tokens[0].Text(tokens.start))) {
                if (tokens.tokens[0].Text(tokens.start) == kPlacementLayerName) continue;
                add(std::string(tokens.tokens[0].Text(tokens.start)));
                haveCodes();
                // A number past INT32_MAX, which no instance has, marks nothing either way.
                for (const std::uint32_t item : tokens.refs) mark(item);
                tables_[kTableLayer].push_back(std::move(entry));
                continue;
            }
            parse(id, e);
            const Args a = Args::Of(e, id);
            const std::string name = a.Str(0);
            if (name == kPlacementLayerName) continue;
            add(name);
            const bool plain = a.Size() > 2 && a.EachPlainRef(2, [](std::int64_t) {});
            if (plain) {
                haveCodes();
                a.EachPlainRef(2, mark);
            } else {
                const Args items = a.List(2);
                haveCodes();
                for (std::size_t k = 0; k < items.Size(); ++k) mark(items.Ref(k));
            }
        } catch (const Bad& b) {
            entry.error = b.text;
        }
        tables_[kTableLayer].push_back(std::move(entry));
    }
    // Assemblies: composite curves, symbols, sheets, each with its members.
    auto addAssembly = [&](int kind, std::int64_t id, const auto& fill) {
        Assembly a;
        a.instance = id;
        a.id = static_cast<int>(assemblies_[kind].size()) + 1;
        a.bytes.assign(kind == kAssemblySheet ? sizeof(SheetStruct)
                       : kind == kAssemblySymbol ? sizeof(SfigorgStruct) : sizeof(CompositeCurveStruct), '\0');
        try {
            fill(a);
        } catch (const Bad& b) {
            a.error = b.text;
            a.members.clear();
        }
        assemblies_[kind].push_back(std::move(a));
    };
    // A composite curve's codes and flag from its occurrence: the flag in the occurrence's
    // name, else 0 where INVISIBILITY lists the occurrence.
    auto curveOf = [&](Graph& g, std::int64_t occurrence, const Args& o, CompositeCurveStruct* curve, bool marked) {
        const std::string mark = o.Str(0);
        if (mark.starts_with(kCurveMark)) curve->flag = ToInt(mark.substr(std::strlen(kCurveMark)), "表示フラグ");
        else if (marked) throw Bad{"#" + std::to_string(occurrence) + ": 複合曲線の印がありません"};
        else curve->flag = invisible.count(occurrence) ? 0 : 1;
        const Args style = g.A(g.A(o.List(1).Ref(0), "PRESENTATION_STYLE_ASSIGNMENT").List(0).Ref(0), "CURVE_STYLE");
        auto code = [&](const std::unordered_map<std::int64_t, int>& map, std::int64_t ref) {
            const auto found = map.find(ref);
            if (found == map.end()) throw Bad{"#" + std::to_string(ref) + " は表の要素ではありません"};
            return found->second;
        };
        curve->type = code(lineTypeCode_, style.Ref(1));
        curve->line_width = IsName(style.Keyword(2), "POSITIVE_LENGTH_MEASURE") ? PredefinedWidthCode(style.Real(2))
                                                                         : code(widthCode_, style.Ref(2));
        curve->color = code(colourCode_, style.Ref(3));
    };
    for (std::int64_t id : curveGroups) {
        addAssembly(kAssemblyCurve, id, [&](Assembly& a) {
            Graph& g = *graph_;
            g.Walk(file_, id);
            const Args items = g.A(id).List(1);
            if (items.Size() == 0) throw Bad{"#" + std::to_string(id) + ": 複合曲線がありません"};
            const std::int64_t occurrence = items.Ref(items.Size() - 1);
            const Args o = g.A(occurrence, "ANNOTATION_CURVE_OCCURRENCE");
            curveOf(g, occurrence, o, reinterpret_cast<CompositeCurveStruct*>(a.bytes.data()), true);
            curveIdOf_[o.Ref(2)] = a.id;
            for (std::size_t k = 0; k + 1 < items.Size(); ++k) a.members.push_back(items.Ref(k));
        });
    }
    // Composite curves of the output library's form: an occurrence of a composite curve
    // that no member group of the system's own form holds, in the order of the curves'
    // numbers. Its members are the curves of its segments, read in the occurrence's style
    // and on its layer; the occurrence itself is no feature.
    std::sort(curveOccurrences.begin(), curveOccurrences.end());
    std::unordered_set<std::int64_t> curveOwn;
    for (const auto& [curve, occurrence] : curveOccurrences) {
        if (curveIdOf_.count(curve) != 0) continue;
        curveOwn.insert(occurrence);
        addAssembly(kAssemblyCurve, occurrence, [&](Assembly& a) {
            Graph& g = *graph_;
            g.Walk(file_, occurrence);
            const Args o = g.A(occurrence, "ANNOTATION_CURVE_OCCURRENCE");
            curveOf(g, occurrence, o, reinterpret_cast<CompositeCurveStruct*>(a.bytes.data()), false);
            const std::size_t at = file_.Find(occurrence);
            const MemberStyle style{o.List(1).Ref(0), layerAt_ && at != npos ? layerAt_[at] : 0};
            const Args segments = g.A(curve, "COMPOSITE_CURVE").List(1);
            for (std::size_t k = 0; k < segments.Size(); ++k) {
                const std::int64_t geometry = g.A(segments.Ref(k), "COMPOSITE_CURVE_SEGMENT").Ref(2);
                a.members.push_back(geometry);
                memberStyle_[geometry] = style;
            }
            curveIdOf_[curve] = a.id;
        });
    }
    // The two callouts of a dimension of the output library's form: the structured one of
    // its text is read with the dimension.
    std::unordered_map<std::int64_t, std::int64_t> dimensionOf;
    for (const auto& [relating, related] : callouts) {
        auto structured = [&](std::int64_t callout) {
            P21Entity e;
            std::string why;
            return file_.Parse(callout, e, why) && IsOfType(e, "STRUCTURED_DIMENSION_CALLOUT");
        };
        const bool second = structured(related);
        if (!second && !structured(relating)) continue;
        const std::int64_t dimension = second ? relating : related, text = second ? related : relating;
        structuredOf_[dimension] = text;
        dimensionOf[text] = dimension;
    }
    // What an assembly lists that is no feature of its own: a composite curve's occurrence,
    // a composite figure's placement (its origin).
    auto admit = [&](Assembly& a, std::int64_t item, std::size_t at) {
        if (!curveOwn.empty() && curveOwn.count(item) != 0) return;
        if (at != npos && IsName(file_.NameAt(at), "AXIS2_PLACEMENT_2D")) return;
        a.members.push_back(item);
    };
    // A dimension's structured callout listed beside it is read with it; one listed without
    // it stands for it.
    auto pairCallouts = [&](Assembly& a) {
        if (dimensionOf.empty()) return;
        std::unordered_set<std::int64_t> listed;
        for (const std::int64_t m : a.members)
            if (structuredOf_.count(m) != 0) listed.insert(m);
        std::size_t kept = 0;
        for (const std::int64_t m : a.members) {
            const auto d = dimensionOf.find(m);
            if (d == dimensionOf.end()) a.members[kept++] = m;
            else if (listed.count(d->second) == 0) a.members[kept++] = d->second;
        }
        a.members.resize(kept);
    };
    for (std::int64_t id : symbols) {
        addAssembly(kAssemblySymbol, id, [&](Assembly& a) {
            P21Entity e;
            parse(id, e);
            const Args args = Args::Of(e, id);
            std::string name;
            auto* symbol = reinterpret_cast<SfigorgStruct*>(a.bytes.data());
            symbol->flag = ParseSymbolName(args.Str(0), name);
            if (symbol->flag == 0) throw Bad{"#" + std::to_string(id) + ": 複合図形の種類がわかりません"};
            SetText(symbol->name, name);
            symbolNames_[id] = name;
            const Args items = args.List(1);
            for (std::size_t k = 0; k < items.Size(); ++k) {
                const std::int64_t item = items.Ref(k);
                admit(a, item, file_.Find(item));
            }
            pairCallouts(a);
        });
    }
    for (std::int64_t id : sheets) {
        addAssembly(kAssemblySheet, id, [&](Assembly& a) {
            // Only the sheet and its box: its members are read one by one.
            auto* sheet = reinterpret_cast<SheetStruct*>(a.bytes.data());
            Stepper find(file_);
            // A free size without orientation, as the output library names it, is oriented
            // by its box.
            bool freeSize = false;
            auto size = [&](std::string_view name) {
                freeSize = name == "FREE";
                if (freeSize) sheet->type = 9;
                if (!freeSize && !ParseSheetSizeName(name, sheet->type, sheet->orient))
                    throw Bad{"#" + std::to_string(id) + ": 用紙サイズがわかりません"};
            };
            auto take = [&](std::int64_t item) {
                const std::size_t at = find(item);
                if (at == npos) throw Bad{"#" + std::to_string(id) + " が指すインスタンス #" + std::to_string(item) + " がありません"};
                // The box mostly stands after the features: most pass at the first look.
                if (!boxes.empty() && at >= boxes.front() && at <= boxes.back() &&
                    std::binary_search(boxes.begin(), boxes.end(), at)) {
                    P21Entity boxEntity;
                    parse(item, boxEntity);
                    const Args box = Args::Of(boxEntity, item);
                    sheet->x = static_cast<std::int32_t>(std::lround(box.Real(1)));
                    sheet->y = static_cast<std::int32_t>(std::lround(box.Real(2)));
                } else {
                    admit(a, item, at);
                }
            };
            // The members, the size and the name.
            auto list = [&] {
                // The list of the sheet's features, of references alone, and texts that
                // decode as they stand, are taken from the tokens the open packed. A reference
                // past INT32_MAX takes the parsed reading, so that the message of the missing
                // instance names the number it always named.
                P21File::Packed tokens;
                const std::size_t at = file_.Find(id);
                if (at != npos &&
                    PackedList(file_, at, "DRAWING_SHEET_REVISION", {kTokenAt(1, TokenKind::String)},
                               {kTokenAt(1, TokenKind::EntityName), kTokenAt(1, TokenKind::String)}, 1, tokens) &&
                    std::find(tokens.refs.begin(), tokens.refs.end(), std::numeric_limits<std::uint32_t>::max()) ==
                        tokens.refs.end()) {
                    const std::string_view sizeName = tokens.tokens.front().Text(tokens.start),
                                           name = tokens.tokens.back().Text(tokens.start);
                    if (PlainText(sizeName) && PlainText(name)) {
                        size(sizeName);
                        SetText(sheet->name, std::string(name));
                        const std::span<const std::uint32_t> listed = tokens.refs.first(tokens.refs.size() - 1);
                        a.members.reserve(listed.size());
                        for (const std::uint32_t item : listed) take(item);
                        return;
                    }
                }
                P21Entity e;
                parse(id, e);
                const Args args = Args::Of(e, id);
                size(args.Str(0));
                SetText(sheet->name, args.Size() > 3 ? args.Str(3) : std::string());
                if (!args.EachPlainRef(1, take)) {
                    const Args items = args.List(1);
                    for (std::size_t k = 0; k < items.Size(); ++k) take(items.Ref(k));
                }
            };
            list();
            if (freeSize) sheet->orient = sheet->x >= sheet->y ? 1 : 0;
            pairCallouts(a);
        });
    }
    // Title blocks of the output library's form, which no sheet lists: each on the sheet its
    // drawing is used on (else the first), among the sheet's features by its number, where
    // it was written.
    for (auto& [revision, t] : titleOf) {
        t.revision = revision;
        if (const auto title = titleOfDrawing.find(revision); title != titleOfDrawing.end()) t.title = title->second;
        if (const auto date = dateOf.find(t.approved); t.approved != 0 && date != dateOf.end()) t.date = date->second;
        const std::int64_t root = t.contract != 0 ? t.contract : t.organization != 0 ? t.organization : t.approval;
        titles_.emplace(root, t);
        std::vector<Assembly>& sheetList = assemblies_[kAssemblySheet];
        if (sheetList.empty()) continue;
        Assembly* sheet = &sheetList.front();
        if (const auto used = sheetOfDrawing.find(revision); used != sheetOfDrawing.end())
            for (Assembly& a : sheetList)
                if (a.instance == used->second) sheet = &a;
        if (!sheet->error.empty()) continue;
        std::vector<std::int64_t>& members = sheet->members;
        if (std::find(members.begin(), members.end(), root) == members.end())
            members.insert(std::find_if(members.begin(), members.end(), [&](std::int64_t m) { return m > root; }), root);
    }
    return true;
}

// ---- Features ----

namespace {

// An arrow's mark code from its terminator symbol's name: the name of one of the
// pre-defined terminator symbols, or the code as the system's own files wrote it before.
std::int32_t ArrowCode(const std::string& name, std::int64_t symbol) {
    if (const int code = TerminatorSymbolCode(name); code != 0) return code;
    if (name.empty() || static_cast<unsigned>(name[0] - '0') > 9)
        throw Bad{"#" + std::to_string(symbol) + ": 終端記号 '" + name + "' に当たる矢印コードがありません"};
    return ToInt(name, "矢印コード");
}

struct Decoder {
    const Ap202Reader::Graph& g;
    const std::unordered_map<std::int64_t, int>& colourCode;
    const std::unordered_map<std::int64_t, int>& lineTypeCode;
    const std::unordered_map<std::int64_t, int>& widthCode;
    const std::unordered_map<std::int64_t, int>& fontCode;
    const std::unordered_map<std::int64_t, int>& curveIdOf;
    Ap202Reader::StyleCodes* styleCodes;  // kStyleCodes of them
    ItemStructSpares* spares;             // may be null
    // The file's plane angles in degrees per unit: 1, or 180 / pi where the representation
    // context counts them in radians.
    double degreesPerUnit;
    // The symbols' names by their representations, and the structured callout of each
    // dimension that has one.
    const std::unordered_map<std::int64_t, std::string>& symbolNames;
    const std::unordered_map<std::int64_t, std::int64_t>& structuredOf;
    const std::unordered_map<std::int64_t, Ap202Reader::TitleParts>& titles;

    double Angle(double value) const { return degreesPerUnit == 1 ? value : RoundAngle(value * degreesPerUnit); }

    int Code(const std::unordered_map<std::int64_t, int>& map, std::int64_t ref, const char* what) const {
        const auto found = map.find(ref);
        if (found == map.end()) throw Bad{"#" + std::to_string(ref) + " は" + what + "の表の要素ではありません"};
        return found->second;
    }
    void Point(std::int64_t id, double& x, double& y) const {
        if (PlainBytes b(g.Unparsed(id, "CARTESIAN_POINT"));
            (b.Take("('',(") || b.Take("(' ',(")) && b.Decimal(x) && b.Take(",") && b.Decimal(y) && b.Take("));"))
            return;
        const P21Entity& e = g.Expect(id, "CARTESIAN_POINT");
        if (PlainPoint(e.params, x, y)) return;
        const Args c = Args::Of(e, id, &g.replaced).List(1);
        c.Need(2);
        x = c.Real(0);
        y = c.Real(1);
    }
    // x, y and the angle of an AXIS2_PLACEMENT_2D: the angle from its name when it holds
    // one, else from its direction.
    void Placement(std::int64_t id, double& x, double& y, double* angle) const {
        const Args a = g.A(id, "AXIS2_PLACEMENT_2D");
        Point(a.Ref(1), x, y);
        if (!angle) return;
        const std::string name = a.Str(0);
        char* end = nullptr;
        const double named = std::strtod(name.c_str(), &end);
        if (!name.empty() && end && *end == 0) {
            *angle = named;
        } else if (a.IsUnset(2)) {
            *angle = 0;
        } else {
            const Args d = g.A(a.Ref(2), "DIRECTION").List(1);
            *angle = RoundAngle(std::atan2(d.Real(1), d.Real(0)) * 180.0 / 3.14159265358979323846);
        }
    }
    // The curve style of an occurrence's first presentation style.
    // A style assignment reads the same in every feature that refers to it: its codes are
    // kept from the last read.
    void CurveStyle(const Args& occurrence, std::int32_t& colour, std::int32_t& type, std::int32_t& width) const {
        CurveStyleOfAssignment(occurrence.List(1).Ref(0), colour, type, width);
    }
    void CurveStyleOfAssignment(std::int64_t assignment, std::int32_t& colour, std::int32_t& type,
                                std::int32_t& width) const {
        Ap202Reader::StyleCodes& kept = styleCodes[Ap202Reader::Graph::StyleSlot(assignment)];
        if (kept.assignment == assignment && assignment != 0) {
            colour = kept.colour, type = kept.type, width = kept.width;
            return;
        }
        const Args psa = g.A(assignment, "PRESENTATION_STYLE_ASSIGNMENT");
        CurveStyleOf(psa.List(0).Ref(0), colour, type, width);
        kept = {assignment, colour, type, width};
    }
    void CurveStyleOf(std::int64_t id, std::int32_t& colour, std::int32_t& type, std::int32_t& width) const {
        const Args style = g.A(id, "CURVE_STYLE");
        type = Code(lineTypeCode, style.Ref(1), "線種");
        if (IsName(style.Keyword(2), "POSITIVE_LENGTH_MEASURE")) {
            width = PredefinedWidthCode(style.Real(2));
            if (width == 0) throw Bad{"#" + std::to_string(id) + ": 線幅が既定義の値ではありません"};
        } else {
            width = Code(widthCode, style.Ref(2), "線幅");
        }
        colour = Code(colourCode, style.Ref(3), "色");
    }
    int SymbolColour(const Args& occurrence) const {
        const Args psa = g.A(occurrence.List(1).Ref(0), "PRESENTATION_STYLE_ASSIGNMENT");
        const Args style = g.A(psa.List(0).Ref(0), "SYMBOL_STYLE");
        return Code(colourCode, g.A(style.Ref(1), "SYMBOL_COLOUR").Ref(0), "色");
    }
    // A trimmed curve's basis and its two trims (points or parameters).
    struct Trims {
        std::int64_t basis;
        std::int64_t point1 = 0, point2 = 0;
        double value1 = 0, value2 = 0;
        bool sense;
    };
    Trims Trimmed(std::int64_t id) const {
        if (PlainBytes b(g.Unparsed(id, "TRIMMED_CURVE")); b.Take("('',")) {
            Trims r{0, 0, 0, 0, 0, false};
            if (b.Ref(r.basis) && b.Take(",(") && b.Ref(r.point1) && b.Take("),(") && b.Ref(r.point2) &&
                b.Take("),.")) {
                r.sense = b.Take("T.,") || b.Take("T.)");
                if (r.sense || b.Take("F.,") || b.Take("F.)")) return r;
            }
        }
        const P21Entity& e = g.Expect(id, "TRIMMED_CURVE");
        if (PlainTrimmedByPoints(e.params)) {
            const std::vector<P21Param>& p = e.params;
            return Trims{IdOf(p[1].token), IdOf(p[3].token), IdOf(p[6].token), 0, 0, IsName(p[8].token.text, "T")};
        }
        const Args t = Args::Of(e, id, &g.replaced);
        Trims r{t.Ref(1), 0, 0, 0, 0, false};
        for (int k = 0; k < 2; ++k) {
            const Args trim = t.List(2 + k);
            trim.Need(1);
            if (trim.Tok(0).kind == TokenKind::EntityName) {
                (k ? r.point2 : r.point1) = trim.Ref(0);
            } else if (IsName(trim.Keyword(0), "PARAMETER_VALUE")) {
                (k ? r.value2 : r.value1) = trim.Real(0);
            } else {
                throw Bad{"#" + std::to_string(id) + ": トリムが点でもパラメータでもありません"};
            }
        }
        r.sense = IsName(t.Enum(4), "T");
        return r;
    }
    std::int32_t Direction(bool sense) const { return sense ? 1 : 0; }
    void Circle(std::int64_t id, double& cx, double& cy, double& r) const {
        const Args c = g.A(id, "CIRCLE");
        Placement(c.Ref(1), cx, cy, nullptr);
        r = c.Real(2);
    }
    void Points(std::int64_t polyline, std::int32_t& count, DoubleArray& x, DoubleArray& y) const {
        const Args list = g.A(polyline, "POLYLINE").List(1);
        PointList(list, count, x, y);
    }
    void PointList(const Args& list, std::int32_t& count, DoubleArray& x, DoubleArray& y) const {
        x.resize(list.Size());
        y.resize(list.Size());
        for (std::size_t i = 0; i < list.Size(); ++i) Point(list.Ref(i), x[i], y[i]);
        count = static_cast<std::int32_t>(list.Size());
    }
    // A text occurrence into the fields of a text.
    void TextOf(std::int64_t occurrence, std::int32_t& colour, std::int32_t& font, char* str, double& x, double& y,
                double& height, double& width, double& spc, double& angle, double& slant, std::int32_t& bPnt,
                std::int32_t& direct, std::string* name) const {
        const Args o = g.A(occurrence, "ANNOTATION_TEXT_OCCURRENCE");
        if (name) *name = o.Str(0);
        const Args lit = g.A(o.Ref(2), "TEXT_LITERAL");
        const std::string mark = lit.Str(0);
        if (!mark.starts_with(kTextMark)) throw Bad{"#" + std::to_string(o.Ref(2)) + ": 基準点の印がありません"};
        // The base point, as a number (the system's files before) or in words (the output
        // library's, "topline right"); then a direction other than the path's.
        const std::string rest = mark.substr(std::strlen(kTextMark));
        const std::size_t space = rest.find(' ');
        std::size_t directAt = space;
        if (!rest.empty() && static_cast<unsigned>(rest[0] - '0') > 9) {
            const std::size_t second = space == npos ? npos : rest.find(' ', space + 1);
            bPnt = space == npos ? 0
                                 : ParseBasePointWords(std::string_view(rest).substr(0, space),
                                                       std::string_view(rest).substr(space + 1, second - space - 1));
            if (bPnt == 0) throw Bad{"#" + std::to_string(o.Ref(2)) + ": 基準点がわかりません: " + rest};
            directAt = second;
        } else {
            bPnt = ToInt(rest.substr(0, space), "基準点");
        }
        direct = directAt != npos ? ToInt(rest.substr(directAt + 1), "文字の向き") : IsName(lit.Enum(4), "DOWN") ? 2 : 1;
        SetText(str, lit.Str(1));
        Placement(lit.Ref(2), x, y, nullptr);
        font = lit.IsUnset(5) ? 0 : Code(fontCode, lit.Ref(5), "文字フォント");
        const Args psa = g.A(o.List(1).Ref(0), "PRESENTATION_STYLE_ASSIGNMENT").List(0);
        psa.Need(1);
        // The box and the spacing: two styles, or two parts of one complex style.
        const std::int64_t spacing = psa.Size() > 1 ? psa.Ref(1) : psa.Ref(0);
        const Args box = g.A(psa.Ref(0), "TEXT_STYLE_WITH_BOX_CHARACTERISTICS");
        colour = Code(colourCode, g.A(box.Ref(1), "TEXT_STYLE_FOR_DEFINED_FONT").Ref(0), "色");
        const Args characteristics = box.List(2);
        characteristics.Need(4);
        for (std::size_t k = 0; k < 4; ++k) {
            const std::string_view kind = characteristics.Keyword(k);
            const double v = characteristics.Real(k);
            if (IsName(kind, "BOX_HEIGHT")) height = v;
            else if (IsName(kind, "BOX_WIDTH")) width = v;
            else if (IsName(kind, "BOX_SLANT_ANGLE")) slant = Angle(v);
            else if (IsName(kind, "BOX_ROTATE_ANGLE")) angle = Angle(v);
        }
        spc = g.A(spacing, "TEXT_STYLE_WITH_SPACING").Real(2);
    }
    // A dimension's or label's text; `marked`: its occurrence must carry the flag in its
    // name, else one without it is a text that is there (flag 1).
    void Block(std::int64_t occurrence, std::int32_t& colour, TextBlock& t, bool marked = true) const {
        std::string name;
        TextOf(occurrence, colour, t.font, t.str, t.text_x, t.text_y, t.height, t.width, t.spc, t.angle, t.slant,
               t.b_pnt, t.direct, &name);
        if (!name.starts_with(kTextBlockMark)) {
            if (marked) throw Bad{"#" + std::to_string(occurrence) + ": 寸法値の印がありません"};
            t.flag = 1;
            return;
        }
        t.flag = ToInt(name.substr(std::strlen(kTextBlockMark)), "寸法値フラグ");
    }
    // How a terminator's name "$$SXF_arw_<n>" tells the arrow's direction code: the system's
    // files before (simple instances) wrote the code as n; the output library's form numbers
    // the arrows (n 1 or 2, as "$$SXF_prj_" the extension lines), and this writer puts a code
    // other than 1 after the number ("$$SXF_arw_2_0").
    enum class ArrowName { Flag, Ordinal };
    // An arrow without the mark in its name is there (flag 1) unless `marked`.
    void Arrow(std::int64_t terminator, ArrowBlock& arrow, ArrowName naming, bool marked) const {
        const Args t = g.A(terminator, "TERMINATOR_SYMBOL");
        const std::string name = t.Str(0);
        arrow.flag = 1;
        if (name.starts_with(kArrowMark)) {
            const std::string rest = name.substr(std::strlen(kArrowMark));
            const std::size_t under = rest.find('_');
            if (naming == ArrowName::Flag) {
                arrow.flag = ToInt(rest, "矢印フラグ");
            } else {
                // Which arrow it is the roles say; the number only has to be one.
                ToInt(rest.substr(0, under), "矢印の番号");
                if (under != npos) arrow.flag = ToInt(rest.substr(under + 1), "矢印フラグ");
            }
        } else if (marked) {
            throw Bad{"#" + std::to_string(terminator) + ": 矢印の印がありません"};
        }
        const Args defined = g.A(t.Ref(2), "DEFINED_SYMBOL");
        const std::int64_t symbol = defined.Ref(1);
        arrow.code = ArrowCode(g.A(symbol, "PRE_DEFINED_TERMINATOR_SYMBOL").Str(0), symbol);
        const Args target = g.A(defined.Ref(2), "SYMBOL_TARGET");
        Placement(target.Ref(1), arrow.x, arrow.y, nullptr);
        arrow.scale = target.Real(2);
    }
    void Projection(std::int64_t id, ExtensionLineBlock& e) const {
        const std::string name = g.A(id, "PROJECTION_CURVE").Str(0);
        if (!name.starts_with(kProjectionMark)) throw Bad{"#" + std::to_string(id) + ": 補助線の印がありません"};
        e.flag = ToInt(name.substr(std::strlen(kProjectionMark)), "補助線フラグ");
        ProjectionPoints(id, e);
    }
    // An extension line's base, start and end: a POLYLINE of the three (as this writer
    // wrote it before), or a LINE through the base trimmed by the start and end points, as
    // the output library stores it.
    void ProjectionPoints(std::int64_t id, ExtensionLineBlock& e) const {
        const std::int64_t geometry = g.A(id, "PROJECTION_CURVE").Ref(2);
        if (IsName(g.Name(geometry), "TRIMMED_CURVE")) {
            const Trims t = Trimmed(geometry);
            if (!t.point1 || !t.point2) throw Bad{"#" + std::to_string(geometry) + ": 補助線の端点がありません"};
            Point(g.A(t.basis, "LINE").Ref(1), e.base_x, e.base_y);
            Point(t.point1, e.start_x, e.start_y);
            Point(t.point2, e.end_x, e.end_y);
            return;
        }
        std::int32_t n = 0;
        DoubleArray x, y;
        Points(geometry, n, x, y);
        if (n != 3) throw Bad{"#" + std::to_string(id) + ": 補助線の点が 3 つではありません"};
        e.base_x = x[0], e.base_y = y[0], e.start_x = x[1], e.start_y = y[1], e.end_x = x[2], e.end_y = y[2];
    }
    // A straight dimension line's two ends: a TRIMMED_CURVE trimmed by its end points (as a
    // line feature is) or a POLYLINE of the two.
    template <class S>
    void DimensionLine(std::int64_t geometry, S& s) const {
        if (IsName(g.Name(geometry), "POLYLINE")) {
            std::int32_t n = 0;
            DoubleArray x, y;
            Points(geometry, n, x, y);
            if (n != 2) throw Bad{"#" + std::to_string(geometry) + ": 寸法線の点が 2 つではありません"};
            s.sun_x1 = x[0], s.sun_y1 = y[0], s.sun_x2 = x[1], s.sun_y2 = y[1];
            return;
        }
        const Trims t = Trimmed(geometry);
        if (!t.point1 || !t.point2) throw Bad{"#" + std::to_string(geometry) + ": 寸法線の端点がありません"};
        Point(t.point1, s.sun_x1, s.sun_y1);
        Point(t.point2, s.sun_x2, s.sun_y2);
    }
    void Target(std::int64_t id, double& x, double& y, double& angle, double& sx, double& sy) const {
        const Args t = g.A(id, "SYMBOL_TARGET");
        Placement(t.Ref(1), x, y, &angle);
        sx = t.Real(2);
        sy = t.Real(3);
    }
    std::int32_t Curve(std::int64_t compositeCurve) const {
        const auto found = curveIdOf.find(compositeCurve);
        if (found == curveIdOf.end()) throw Bad{"#" + std::to_string(compositeCurve) + " は複合曲線ではありません"};
        return found->second;
    }

    void* Decode(std::int64_t root, Item& item, int layer) const;
    // The curve feature of a geometry in the codes of a curve style.
    void* CurveFeature(std::int64_t geometry, std::int32_t colour, std::int32_t lineType, std::int32_t width,
                       int layer, Item& item) const;
    // A dimension and a label or balloon of the output library's form, their parts told
    // apart by their types: the callout's own contents and, for a dimension, those of the
    // structured callout related to it.
    void* LibraryDimension(std::int64_t root, std::string_view type, const Args& r, int layer, Item& item) const;
    void* LibraryLeader(std::int64_t root, const Args& r, int layer, Item& item) const;

    // A title block of the output library's form, from the parts the file holds.
    void* Title(const Ap202Reader::TitleParts& t, Item& item) const;

    // The struct being filled, owned until the read hands it out, so that a read left by
    // any exception frees it.
    struct Owned {
        Item item = Item::Count;
        void* data = nullptr;
        Owned() = default;
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
        ~Owned() { Reset(); }
        void Reset() {
            if (data != nullptr) DeleteItemStruct(item, data);
            data = nullptr;
        }
        void* Release() {
            void* d = data;
            data = nullptr;
            return d;
        }
    };
    mutable Owned made;
    template <class S>
    S* Make(Item kind, Item& item) const {
        made.Reset();
        item = made.item = kind;
        made.data = spares ? spares->Make(kind) : MakeItemStruct(kind);
        return static_cast<S*>(made.data);
    }
};

}  // namespace

void* Decoder::Decode(std::int64_t root, Item& item, int layer) const {
    std::int64_t style = 0, geometry = 0;
    PlainBytes plain(g.Unparsed(root, "ANNOTATION_CURVE_OCCURRENCE"));
    bool plainCurve =
        plain.Take("('',(") && plain.Ref(style) && plain.Take("),") && plain.Ref(geometry) && plain.Take(");");
    if (std::string_view body; !plainCurve) {
        std::span<const std::uint32_t> refs;
        if (g.UnparsedComplex(root, "ANNOTATION_CURVE_OCCURRENCE", body, refs)) {
            PlainBytes b(body);
            plainCurve = ComplexCurveOccurrence(b, refs, style, geometry);
        }
    }
    const P21Entity* const parsed = plainCurve ? nullptr : &g.Get(root);
    // A complex instance is read as its most specific type.
    const std::string_view type = plainCurve ? std::string_view("ANNOTATION_CURVE_OCCURRENCE") : TypeOf(*parsed);
    const bool complex = !plainCurve && parsed->name.empty();
    if (IsName(type, "ANNOTATION_CURVE_OCCURRENCE")) {
        std::int32_t colour = 0, lineType = 0, width = 0;
        if (plainCurve) {
            CurveStyleOfAssignment(style, colour, lineType, width);
        } else if (const std::vector<P21Param>& p = parsed->params; PlainOccurrence(p)) {
            CurveStyleOfAssignment(IdOf(p[2].token), colour, lineType, width);
            geometry = IdOf(p[4].token);
        } else {
            const Args r = g.A(root, "ANNOTATION_CURVE_OCCURRENCE");
            CurveStyle(r, colour, lineType, width);
            geometry = r.Ref(2);
        }
        return CurveFeature(geometry, colour, lineType, width, layer, item);
    }
    if (complex && (IsKindOf(type, "DIMENSION_CURVE_DIRECTED_CALLOUT") || IsName(type, "LEADER_DIRECTED_CALLOUT"))) {
        const Args r = g.A(root, "DRAUGHTING_CALLOUT");
        return IsName(type, "LEADER_DIRECTED_CALLOUT") ? LibraryLeader(root, r, layer, item)
                                                       : LibraryDimension(root, type, r, layer, item);
    }
    const Args r = complex ? AttributesAs(*parsed, type, root, &g.replaced) : Args::Of(*parsed, root, &g.replaced);
    if (IsName(type, "ANNOTATION_SYMBOL_OCCURRENCE")) {
        const Args defined = g.A(r.Ref(2), "DEFINED_SYMBOL");
        const std::int64_t symbol = defined.Ref(1);
        double sy = 0;
        if (IsName(g.Name(symbol), "PRE_DEFINED_POINT_MARKER_SYMBOL")) {
            auto* s = Make<PointMarkerStruct>(Item::PointMarker, item);
            s->layer = layer;
            s->color = SymbolColour(r);
            s->marker_code = ToInt(g.A(symbol).Str(0), "マーカーコード");
            Target(defined.Ref(2), s->start_x, s->start_y, s->rotate_angle, s->scale, sy);
            return s;
        }
        auto* s = Make<ExternallyDefinedSymbolStruct>(Item::ExternallyDefinedSymbol, item);
        s->layer = layer;
        s->color_flag = ToInt(r.Str(0), "色フラグ");
        s->color = SymbolColour(r);
        SetText(s->name, g.A(symbol, "EXTERNALLY_DEFINED_SYMBOL").Str(0));
        Target(defined.Ref(2), s->start_x, s->start_y, s->rotate_angle, s->scale, sy);
        return s;
    }
    if (IsName(type, "ANNOTATION_TEXT_OCCURRENCE")) {
        auto* s = Make<TextStruct>(Item::Text, item);
        s->layer = layer;
        TextOf(root, s->color, s->font, s->str, s->text_x, s->text_y, s->height, s->width, s->spc, s->angle, s->slant,
               s->b_pnt, s->direct, nullptr);
        return s;
    }
    if (IsName(type, "ANNOTATION_SUBFIGURE_OCCURRENCE")) {
        auto* s = Make<SfigLocateStruct>(Item::SfigLocate, item);
        s->layer = layer;
        const Args mapped = g.A(r.Ref(2), "MAPPED_ITEM");
        // The symbol's own name, as its representation has it, else the placement's.
        const auto symbol = symbolNames.find(g.A(mapped.Ref(1), "SYMBOL_REPRESENTATION_MAP").Ref(1));
        SetText(s->name, symbol != symbolNames.end() ? symbol->second : mapped.Str(0));
        Target(mapped.Ref(2), s->x, s->y, s->angle, s->ratio_x, s->ratio_y);
        return s;
    }
    if (IsName(type, "LINEAR_DIMENSION") || IsName(type, "DIAMETER_DIMENSION") || IsName(type, "RADIUS_DIMENSION") ||
        IsName(type, "ANGULAR_DIMENSION") || IsName(type, "CURVE_DIMENSION")) {
        const Args contents = r.List(1);
        const bool arcs = IsName(type, "ANGULAR_DIMENSION") || IsName(type, "CURVE_DIMENSION");
        contents.Need(IsName(type, "RADIUS_DIMENSION") ? 3 : IsName(type, "DIAMETER_DIMENSION") ? 4 : 6);
        const Args curve = g.A(contents.Ref(0), "DIMENSION_CURVE");
        std::int32_t colour = 0, lineType = 0, width = 0, textColour = 0;
        CurveStyle(curve, colour, lineType, width);
        auto head = [&](auto* s) {
            s->layer = layer, s->color = colour, s->type = lineType, s->line_width = width;
            return s;
        };
        auto line = [&](auto* s) { DimensionLine(curve.Ref(2), *s); };
        if (arcs) {
            const Trims t = Trimmed(curve.Ref(2));
            auto* s = head(Make<AngularDimStruct>(IsName(type, "ANGULAR_DIMENSION") ? Item::AngularDimension : Item::CurveDimension, item));
            Circle(t.basis, s->center_x, s->center_y, s->radius);
            s->angle0 = Angle(t.value1);
            s->angle1 = Angle(t.value2);
            Arrow(contents.Ref(1), s->arr1, ArrowName::Flag, true);
            Arrow(contents.Ref(2), s->arr2, ArrowName::Flag, true);
            Projection(contents.Ref(3), s->ho1);
            Projection(contents.Ref(4), s->ho2);
            Block(contents.Ref(5), textColour, s->text);
            return s;
        }
        if (IsName(type, "LINEAR_DIMENSION")) {
            auto* s = head(Make<LinearDimStruct>(Item::LinearDimension, item));
            line(s);
            Arrow(contents.Ref(1), s->arr1, ArrowName::Flag, true);
            Arrow(contents.Ref(2), s->arr2, ArrowName::Flag, true);
            Projection(contents.Ref(3), s->ho1);
            Projection(contents.Ref(4), s->ho2);
            Block(contents.Ref(5), textColour, s->text);
            return s;
        }
        if (IsName(type, "DIAMETER_DIMENSION")) {
            auto* s = head(Make<DiameterDimStruct>(Item::DiameterDimension, item));
            line(s);
            Arrow(contents.Ref(1), s->arr1, ArrowName::Flag, true);
            Arrow(contents.Ref(2), s->arr2, ArrowName::Flag, true);
            Block(contents.Ref(3), textColour, s->text);
            return s;
        }
        auto* s = head(Make<RadiusDimStruct>(Item::RadiusDimension, item));
        line(s);
        Arrow(contents.Ref(1), s->arr, ArrowName::Flag, true);
        Block(contents.Ref(2), textColour, s->text);
        return s;
    }
    if (IsName(type, "LEADER_DIRECTED_CALLOUT")) {
        const std::string mark = r.Str(0);
        const bool balloon = mark == kBalloonMark;
        if (!balloon && mark != kLabelMark) throw Bad{"#" + std::to_string(root) + ": 引出線の種類がわかりません"};
        const Args contents = r.List(1);
        contents.Need(balloon ? 4 : 3);
        const Args leader = g.A(contents.Ref(0), "LEADER_CURVE");
        LabelFixed* f = nullptr;
        DoubleArray *x = nullptr, *y = nullptr;
        TextBlock* text = nullptr;
        std::int32_t* arrowCode = nullptr;
        double* arrowScale = nullptr;
        void* filled = nullptr;
        if (balloon) {
            auto* s = Make<BalloonStruct>(Item::Balloon, item);
            f = s, x = &s->vertex_x, y = &s->vertex_y, text = &s->block.text;
            arrowCode = &s->block.arr_code, arrowScale = &s->block.arr_r, filled = s;
            const Args circle = g.A(contents.Ref(3), "ANNOTATION_CURVE_OCCURRENCE");
            Circle(circle.Ref(2), s->block.center_x, s->block.center_y, s->block.radius);
        } else {
            auto* s = Make<LabelStruct>(Item::Label, item);
            f = s, x = &s->vertex_x, y = &s->vertex_y, text = &s->block.text;
            arrowCode = &s->block.arr_code, arrowScale = &s->block.arr_r, filled = s;
        }
        f->layer = layer;
        CurveStyle(leader, f->color, f->type, f->line_width);
        Points(leader.Ref(2), f->vertex_number, *x, *y);
        ArrowBlock arrow{};
        Arrow(contents.Ref(1), arrow, ArrowName::Flag, true);
        *arrowCode = arrow.code;
        *arrowScale = arrow.scale;
        std::int32_t textColour = 0;
        Block(contents.Ref(2), textColour, *text);
        return filled;
    }
    if (IsName(type, "ANNOTATION_FILL_AREA_OCCURRENCE")) {
        const Args area = g.A(r.Ref(2), "ANNOTATION_FILL_AREA");
        const Args boundaries = area.List(1);
        if (boundaries.Size() == 0) throw Bad{"#" + std::to_string(r.Ref(2)) + ": 外側の境界がありません"};
        std::int32_t out = Curve(boundaries.Ref(0));
        IdArray in;
        for (std::size_t k = 1; k < boundaries.Size(); ++k) in.push_back(Curve(boundaries.Ref(k)));
        const Args psa = g.A(r.List(1).Ref(0), "PRESENTATION_STYLE_ASSIGNMENT");
        const Args styles = g.A(psa.List(0).Ref(0), "FILL_AREA_STYLE").List(1);
        styles.Need(1);
        const std::string_view style = g.Name(styles.Ref(0));
        auto tail = [&](auto* s) {
            s->layer = layer;
            s->out_id = out;
            s->number = static_cast<std::int32_t>(in.size());
            s->in_id = in;
            return s;
        };
        if (IsName(style, "EXTERNALLY_DEFINED_HATCH_STYLE")) {
            auto* s = tail(Make<ExternallyDefinedHatchStruct>(Item::ExternallyDefinedHatch, item));
            SetText(s->name, g.A(styles.Ref(0)).Str(0));
            return s;
        }
        if (IsName(style, "FILL_AREA_STYLE_COLOUR")) {
            auto* s = tail(Make<FillAreaStyleColourStruct>(Item::FillAreaStyleColour, item));
            s->color = Code(colourCode, g.A(styles.Ref(0)).Ref(1), "色");
            return s;
        }
        if (IsName(style, "FILL_AREA_STYLE_HATCHING")) {
            auto* s = tail(Make<FillAreaStyleHatchingStruct>(Item::FillAreaStyleHatching, item));
            if (styles.Size() > kMaxHatchPatterns) throw Bad{"#" + std::to_string(root) + ": ハッチングが 4 組を超えています"};
            s->hatch_number = static_cast<std::int32_t>(styles.Size());
            for (std::size_t k = 0; k < styles.Size(); ++k) {
                const Args h = g.A(styles.Ref(k), "FILL_AREA_STYLE_HATCHING");
                CurveStyleOf(h.Ref(1), s->hatch_color[k], s->hatch_type[k], s->hatch_line_width[k]);
                const Args repeat = g.A(h.Ref(2), "ONE_DIRECTION_REPEAT_FACTOR");
                s->hatch_spacing[k] = g.A(repeat.Ref(1), "VECTOR").Real(2);
                Point(h.Ref(3), s->hatch_start_x[k], s->hatch_start_y[k]);
                s->hatch_angle[k] = Angle(h.Real(5));
            }
            return s;
        }
        if (IsName(style, "FILL_AREA_STYLE_TILES")) {
            auto* s = tail(Make<FillAreaStyleTilesStruct>(Item::FillAreaStyleTiles, item));
            const Args tiles = g.A(styles.Ref(0), "FILL_AREA_STYLE_TILES");
            const Args repeat = g.A(tiles.Ref(1), "TWO_DIRECTION_REPEAT_FACTOR");
            auto vector = [&](std::int64_t id, double& length, double& angle) {
                const Args v = g.A(id, "VECTOR");
                length = v.Real(2);
                const std::string name = v.Str(0);
                char* end = nullptr;
                angle = std::strtod(name.c_str(), &end);
                if (name.empty() || *end != 0) {
                    const Args d = g.A(v.Ref(1), "DIRECTION").List(1);
                    angle = RoundAngle(std::atan2(d.Real(1), d.Real(0)) * 180.0 / 3.14159265358979323846);
                }
            };
            vector(repeat.Ref(1), s->hatch_pattern_vector1, s->hatch_pattern_vector1_angle);
            vector(repeat.Ref(2), s->hatch_pattern_vector2, s->hatch_pattern_vector2_angle);
            const Args tile = g.A(tiles.List(2).Ref(0), "ANNOTATION_SYMBOL_OCCURRENCE");
            s->hatch_color = SymbolColour(tile);
            const Args defined = g.A(tile.Ref(2), "DEFINED_SYMBOL");
            SetText(s->name, g.A(defined.Ref(1), "EXTERNALLY_DEFINED_SYMBOL").Str(0));
            Target(defined.Ref(2), s->hatch_pattern_x, s->hatch_pattern_y, s->hatch_pattern_angle,
                   s->hatch_pattern_scale_x, s->hatch_pattern_scale_y);
            return s;
        }
        throw Bad{"#" + std::to_string(styles.Ref(0)) + ": ハッチの種類 " + std::string(style) + " は読めません"};
    }
    if (IsName(type, "DRAUGHTING_CONTRACT_ASSIGNMENT") || IsName(type, "DRAUGHTING_ORGANIZATION_ASSIGNMENT") ||
        IsName(type, "DRAUGHTING_APPROVAL_ASSIGNMENT")) {
        const auto title = titles.find(root);
        if (title == titles.end()) throw Bad{"#" + std::to_string(root) + ": 図面に割り当てられていません"};
        return Title(title->second, item);
    }
    // The title block as the system's own files wrote it before: one instance of its parts.
    if (IsName(type, "DRAUGHTING_TITLE")) {
        auto* s = Make<AttributeStruct>(Item::Attribute, item);
        const Args items = r.List(0);
        items.Need(6);
        const Args drawing = g.A(items.Ref(0), "DRAWING_DEFINITION");
        SetText(s->d_no, drawing.Str(0));
        SetText(s->d_type, drawing.Str(1));
        const Args contract = g.A(items.Ref(1), "CONTRACT");
        SetText(s->c_name, contract.Str(0));
        SetText(s->p_name, contract.Str(1));
        SetText(s->c_type, g.A(contract.Ref(2), "CONTRACT_TYPE").Str(0));
        SetText(s->d_scale, g.A(items.Ref(2), "DESCRIPTIVE_REPRESENTATION_ITEM").Str(1));
        const Args date = g.A(items.Ref(3), "CALENDAR_DATE");
        s->d_year = date.Int(0);
        s->d_day = date.Int(1);
        s->d_month = date.Int(2);
        SetText(s->c_contractor, g.A(items.Ref(4), "ORGANIZATION").Str(1));
        SetText(s->c_owner, g.A(items.Ref(5), "ORGANIZATION").Str(1));
        SetText(s->d_name, r.Str(2));
        return s;
    }
    throw Bad{"#" + std::to_string(root) + ": " + std::string(type) + " はフィーチャではありません"};
}

void* Decoder::LibraryDimension(std::int64_t root, std::string_view type, const Args& r, int layer,
                                Item& item) const {
    std::vector<std::int64_t> contents;
    auto take = [&](const Args& list) {
        for (std::size_t k = 0; k < list.Size(); ++k) contents.push_back(list.Ref(k));
    };
    take(r.List(1));
    if (const auto structured = structuredOf.find(root); structured != structuredOf.end()) {
        g.Also(structured->second);
        take(g.A(structured->second, "STRUCTURED_DIMENSION_CALLOUT").List(1));
    }
    // The dimension curve, its terminators by their roles, the extension lines by the
    // numbers in their names (an extension line not there is not shown) and the text.
    std::int64_t curve = 0, origin = 0, target = 0, text = 0, projection[2] = {0, 0};
    std::int32_t projectionFlag[2] = {0, 0};
    for (const std::int64_t c : contents) {
        const std::string_view kind = g.Name(c);
        if (IsKindOf(kind, "DIMENSION_CURVE")) {
            if (curve == 0) curve = c;
        } else if (IsKindOf(kind, "DIMENSION_CURVE_TERMINATOR")) {
            const Args t = g.A(c, "DIMENSION_CURVE_TERMINATOR");
            const bool isTarget = t.Size() > 4 && t.Tok(4).kind == TokenKind::Enumeration && IsName(t.Enum(4), "TARGET");
            std::int64_t* end = isTarget ? &target : &origin;
            if (*end != 0) end = isTarget ? &origin : &target;
            if (*end == 0) *end = c;
        } else if (IsKindOf(kind, "PROJECTION_CURVE")) {
            // "$$SXF_prj_<line>", or "$$SXF_prj_<line>_<flag>" for a flag other than 1.
            const std::string name = g.A(c, "PROJECTION_CURVE").Str(0);
            std::string_view rest = name;
            int line = projection[0] == 0 ? 1 : 2, flag = 1;
            if (rest.starts_with(kProjectionMark)) {
                rest.remove_prefix(std::strlen(kProjectionMark));
                const std::size_t under = rest.find('_');
                line = ToInt(std::string(rest.substr(0, under)), "補助線の番号");
                if (under != npos) flag = ToInt(std::string(rest.substr(under + 1)), "補助線フラグ");
            }
            if (line != 1 && line != 2) throw Bad{"#" + std::to_string(c) + ": 補助線の番号が 1 でも 2 でもありません"};
            projection[line - 1] = c;
            projectionFlag[line - 1] = flag;
        } else if (IsKindOf(kind, "ANNOTATION_TEXT_OCCURRENCE")) {
            if (text == 0) text = c;
        }
    }
    if (curve == 0) throw Bad{"#" + std::to_string(root) + ": 寸法線がありません"};
    const Args dimensionCurve = g.A(curve, "DIMENSION_CURVE");
    std::int32_t colour = 0, lineType = 0, width = 0, textColour = 0;
    CurveStyle(dimensionCurve, colour, lineType, width);
    auto head = [&](auto* s) {
        s->layer = layer, s->color = colour, s->type = lineType, s->line_width = width;
        return s;
    };
    auto line = [&](auto* s) { DimensionLine(dimensionCurve.Ref(2), *s); };
    auto arrow = [&](std::int64_t terminator, ArrowBlock& a) {
        if (terminator != 0) Arrow(terminator, a, ArrowName::Ordinal, false);
    };
    auto extensions = [&](ExtensionLineBlock& first, ExtensionLineBlock& second) {
        ExtensionLineBlock* blocks[] = {&first, &second};
        for (int k = 0; k < 2; ++k) {
            if (projection[k] == 0) continue;
            ProjectionPoints(projection[k], *blocks[k]);
            blocks[k]->flag = projectionFlag[k];
        }
    };
    auto block = [&](TextBlock& b) {
        if (text != 0) Block(text, textColour, b, false);
    };
    if (IsName(type, "ANGULAR_DIMENSION") || IsName(type, "CURVE_DIMENSION")) {
        auto* s = head(Make<AngularDimStruct>(IsName(type, "ANGULAR_DIMENSION") ? Item::AngularDimension
                                                                               : Item::CurveDimension,
                                              item));
        const Trims t = Trimmed(dimensionCurve.Ref(2));
        Circle(t.basis, s->center_x, s->center_y, s->radius);
        s->angle0 = Angle(t.value1);
        s->angle1 = Angle(t.value2);
        arrow(origin, s->arr1);
        arrow(target, s->arr2);
        extensions(s->ho1, s->ho2);
        block(s->text);
        return s;
    }
    if (IsName(type, "LINEAR_DIMENSION")) {
        auto* s = head(Make<LinearDimStruct>(Item::LinearDimension, item));
        line(s);
        arrow(origin, s->arr1);
        arrow(target, s->arr2);
        extensions(s->ho1, s->ho2);
        block(s->text);
        return s;
    }
    if (IsName(type, "DIAMETER_DIMENSION")) {
        auto* s = head(Make<DiameterDimStruct>(Item::DiameterDimension, item));
        line(s);
        arrow(origin, s->arr1);
        arrow(target, s->arr2);
        block(s->text);
        return s;
    }
    if (IsName(type, "RADIUS_DIMENSION")) {
        auto* s = head(Make<RadiusDimStruct>(Item::RadiusDimension, item));
        line(s);
        arrow(target != 0 ? target : origin, s->arr);
        block(s->text);
        return s;
    }
    throw Bad{"#" + std::to_string(root) + ": " + std::string(type) + " はフィーチャではありません"};
}

void* Decoder::Title(const Ap202Reader::TitleParts& t, Item& item) const {
    auto* s = Make<AttributeStruct>(Item::Attribute, item);
    // Optional texts left unset read as empty.
    auto text = [](const Args& a, std::size_t i) { return a.IsUnset(i) ? std::string() : a.Str(i); };
    for (const std::int64_t part : {t.revision, t.contract, t.organization, t.approval, t.date, t.title})
        if (part != 0) g.Also(part);
    const Args revision = g.A(t.revision, "DRAWING_REVISION");
    const Args definition = g.A(revision.Ref(1), "DRAWING_DEFINITION");
    SetText(s->d_no, text(definition, 0));
    SetText(s->d_type, text(definition, 1));
    SetText(s->d_scale, text(revision, 2));
    if (t.title != 0) SetText(s->d_name, text(g.A(t.title, "DRAUGHTING_TITLE"), 2));
    if (t.contract != 0) {
        const Args contract = g.A(g.A(t.contract, "DRAUGHTING_CONTRACT_ASSIGNMENT").Ref(0), "CONTRACT");
        SetText(s->c_name, text(contract, 0));
        SetText(s->p_name, text(contract, 1));
        SetText(s->c_type, text(g.A(contract.Ref(2), "CONTRACT_TYPE"), 0));
    }
    if (t.organization != 0) {
        const Args organization = g.A(g.A(t.organization, "DRAUGHTING_ORGANIZATION_ASSIGNMENT").Ref(0), "ORGANIZATION");
        SetText(s->c_contractor, text(organization, 1));
        SetText(s->c_owner, text(organization, 2));
    }
    if (t.date != 0) {
        const Args date = g.A(g.A(t.date, "APPROVAL_DATE_TIME").Ref(0), "CALENDAR_DATE");
        s->d_year = date.Int(0);
        s->d_day = date.Int(1);
        s->d_month = date.Int(2);
    }
    return s;
}

void* Decoder::LibraryLeader(std::int64_t root, const Args& r, int layer, Item& item) const {
    const Args contents = r.List(1);
    std::int64_t leader = 0, terminator = 0, text = 0, circle = 0;
    for (std::size_t k = 0; k < contents.Size(); ++k) {
        const std::int64_t c = contents.Ref(k);
        const std::string_view kind = g.Name(c);
        std::int64_t* part = IsKindOf(kind, "LEADER_CURVE")                 ? &leader
                             : IsKindOf(kind, "LEADER_TERMINATOR")          ? &terminator
                             : IsKindOf(kind, "ANNOTATION_TEXT_OCCURRENCE")  ? &text
                             : IsName(kind, "ANNOTATION_CURVE_OCCURRENCE") ? &circle
                                                                            : nullptr;
        if (part != nullptr && *part == 0) *part = c;
    }
    if (leader == 0) throw Bad{"#" + std::to_string(root) + ": 引出線がありません"};
    // Named as the system's own files name it; otherwise a balloon is the callout with a
    // circle.
    const std::string mark = r.Str(0);
    const bool balloon = mark == kBalloonMark || (mark != kLabelMark && circle != 0);
    const Args leaderCurve = g.A(leader, "LEADER_CURVE");
    LabelFixed* f = nullptr;
    DoubleArray *x = nullptr, *y = nullptr;
    TextBlock* block = nullptr;
    std::int32_t* arrowCode = nullptr;
    double* arrowScale = nullptr;
    void* filled = nullptr;
    if (balloon) {
        if (circle == 0) throw Bad{"#" + std::to_string(root) + ": バルーンの円がありません"};
        auto* s = Make<BalloonStruct>(Item::Balloon, item);
        f = s, x = &s->vertex_x, y = &s->vertex_y, block = &s->block.text;
        arrowCode = &s->block.arr_code, arrowScale = &s->block.arr_r, filled = s;
        Circle(g.A(circle, "ANNOTATION_CURVE_OCCURRENCE").Ref(2), s->block.center_x, s->block.center_y,
               s->block.radius);
    } else {
        auto* s = Make<LabelStruct>(Item::Label, item);
        f = s, x = &s->vertex_x, y = &s->vertex_y, block = &s->block.text;
        arrowCode = &s->block.arr_code, arrowScale = &s->block.arr_r, filled = s;
    }
    f->layer = layer;
    CurveStyle(leaderCurve, f->color, f->type, f->line_width);
    Points(leaderCurve.Ref(2), f->vertex_number, *x, *y);
    if (terminator != 0) {
        ArrowBlock arrow{};
        Arrow(terminator, arrow, ArrowName::Ordinal, false);
        *arrowCode = arrow.code;
        *arrowScale = arrow.scale;
    }
    std::int32_t textColour = 0;
    if (text != 0) Block(text, textColour, *block, false);
    return filled;
}

void* Decoder::CurveFeature(std::int64_t geometry, std::int32_t colour, std::int32_t lineType, std::int32_t width,
                            int layer, Item& item) const {
    const std::string_view shape = g.Name(geometry);
    auto attributes = [&](auto* s) {
        s->layer = layer, s->color = colour, s->type = lineType, s->line_width = width;
        return s;
    };
    if (IsName(shape, "CIRCLE")) {
        auto* s = attributes(Make<CircleStruct>(Item::Circle, item));
        Circle(geometry, s->center_x, s->center_y, s->radius);
        return s;
    }
    if (IsName(shape, "ELLIPSE")) {
        auto* s = attributes(Make<EllipseStruct>(Item::Ellipse, item));
        const Args e = g.A(geometry, "ELLIPSE");
        Placement(e.Ref(1), s->center_x, s->center_y, &s->rotation_angle);
        s->radius_x = e.Real(2);
        s->radius_y = e.Real(3);
        return s;
    }
    if (IsName(shape, "POLYLINE")) {
        auto* s = attributes(Make<PolylineStruct>(Item::Polyline, item));
        Points(geometry, s->number, s->x, s->y);
        return s;
    }
    if (IsName(shape, "BEZIER_CURVE")) {
        auto* s = attributes(Make<SplineStruct>(Item::Spline, item));
        const Args b = g.A(geometry, "BEZIER_CURVE");
        s->open_close = ToInt(b.Str(0), "開閉フラグ");
        PointList(b.List(2), s->number, s->x, s->y);
        return s;
    }
    if (IsName(shape, "TRIMMED_CURVE")) {
        const Trims t = Trimmed(geometry);
        const std::string_view basis = g.Name(t.basis);
        if (IsName(basis, "LINE")) {
            auto* s = attributes(Make<LineStruct>(Item::Line, item));
            if (!t.point1 || !t.point2) throw Bad{"#" + std::to_string(geometry) + ": 線分の端点がありません"};
            Point(t.point1, s->start_x, s->start_y);
            Point(t.point2, s->end_x, s->end_y);
            return s;
        }
        if (IsName(basis, "CIRCLE")) {
            auto* s = attributes(Make<ArcStruct>(Item::Arc, item));
            Circle(t.basis, s->center_x, s->center_y, s->radius);
            s->direction = Direction(t.sense);
            s->start_angle = Angle(t.value1);
            s->end_angle = Angle(t.value2);
            return s;
        }
        if (IsName(basis, "ELLIPSE")) {
            auto* s = attributes(Make<EllipseArcStruct>(Item::EllipseArc, item));
            const Args e = g.A(t.basis, "ELLIPSE");
            Placement(e.Ref(1), s->center_x, s->center_y, &s->rotation_angle);
            s->radius_x = e.Real(2);
            s->radius_y = e.Real(3);
            s->direction = Direction(t.sense);
            s->start_angle = Angle(t.value1);
            s->end_angle = Angle(t.value2);
            return s;
        }
        if (IsName(basis, "CLOTHOID")) {
            auto* s = attributes(Make<ClothoidStruct>(Item::Clothoid, item));
            const Args c = g.A(t.basis, "CLOTHOID");
            s->direction = ToInt(c.Str(0), "クロソイドの向き");
            Placement(c.Ref(1), s->base_x, s->base_y, &s->angle);
            s->parameter = c.Real(2);
            s->start_length = t.value1;
            s->end_length = t.value2;
            return s;
        }
    }
    throw Bad{"#" + std::to_string(geometry) + ": 曲線の種類 " + std::string(shape) + " は読めません"};
}

// "ANNOTATION_CURVE_OCCURRENCE('',(#style),#trimmed)" on "TRIMMED_CURVE('',#line,(#p),(#q),
// .T.,.CARTESIAN.)" of a "LINE" between points "CARTESIAN_POINT('',(x,y))", each exactly so:
// the decoding reads the line from these alone, and the walk before it passes without
// fault when the line, and every instance it refers to, stands in the file as the open
// packed it and refers only to instances that refer to none (so that no reference leads
// back). The line is read here from the bytes of these instances and the references the
// index keeps of the others, with neither.
void* Ap202Reader::ReadPlainLine(std::int64_t root, Item& item, ItemStructSpares* spares) const {
    std::int64_t style = 0, trimmed = 0, basis = 0, p = 0, q = 0;
    // Writers put each instance just before the first that refers to it: the ends, the
    // direction, the vector, the line, the trimmed curve and the occurrence follow one
    // another, and each is looked for first where that order puts it.
    std::size_t rootAt = 0, trimmedAt = 0, basisAt = 0;
    PlainBytes b({});
    // The references' numbers come from the index (the first text of each instance holds
    // none); one past INT32_MAX, kept there as UINT32_MAX, names no instance and so takes
    // the walk, as its reading from the bytes would.
    P21File::Packed packed;
    const std::span<const std::uint32_t>& refs = packed.refs;
    if (!BodyOf(file_, bytes_, root, "ANNOTATION_CURVE_OCCURRENCE", b, rootAt, FindStepping(file_, root, rootAt_, rootStep_)))
        return nullptr;
    if (const PlainBytes afterName = b;
        !(file_.PackedAt(rootAt, packed) && b.Take("('',(") && b.Ref(refs, 0, style) && b.Take("),") &&
          b.Ref(refs, 1, trimmed) && b.Take(");"))) {
        // The complex form, whose first keyword the index has as the instance's.
        std::span<const std::uint32_t> rootRefs;
        b = afterName;
        if (!file_.RefsAt(rootAt, rootRefs) || !file_.EntityNameAt(rootAt).empty() ||
            !ComplexCurveOccurrence(b, rootRefs, style, trimmed))
            return nullptr;
    }
    // The next feature's bytes, which mostly stand just before its root one step on, are
    // asked for now: they are far in memory, and the reading here is soon done.
    if (const std::size_t ahead = rootAt + rootStep_; ahead < file_.Size()) {
        P21File::Packed next;
        if (file_.PackedAt(ahead, next)) {
            const std::size_t at = static_cast<std::size_t>(next.start - bytes_.data());
            for (std::size_t back = 0; back <= 256; back += 64)
                __builtin_prefetch(bytes_.data() + (at > back ? at - back : 0));
        }
    }
    // The walk leaves out a style assignment whose codes are kept; one it would walk
    // takes the walk. Codes are kept only of an assignment that was read, so it stands in
    // the file.
    const StyleCodes& kept = styleCodes_[Graph::StyleSlot(style)];
    if (kept.assignment != style || style == 0) return nullptr;
    if (!BodyOf(file_, bytes_, trimmed, "TRIMMED_CURVE", b, trimmedAt, rootAt - 1) ||
        !file_.PackedAt(trimmedAt, packed) ||
        !((b.Take("('',") || b.Take("(' ',")) && b.Ref(refs, 0, basis) && b.Take(",(") && b.Ref(refs, 1, p) && b.Take("),(") &&
          b.Ref(refs, 2, q) && b.Take("),.")))
        return nullptr;
    if (!(b.Take("T.") || b.Take("F.")) ||
        !(b.Take(");") || b.Take(",.CARTESIAN.);") || (b.Take(",") && b.Enumeration() && b.Take(");"))))
        return nullptr;
    P21File::Packed line;
    if (!BodyOf(file_, bytes_, basis, "LINE", b, basisAt, trimmedAt - 1) || !file_.PackedAt(basisAt, line))
        return nullptr;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Inlined, with bytes of its own, so that the reading keeps its place in a register.
    auto plainPoint = [this](std::int64_t id, std::size_t near, double& x, double& y) __attribute__((always_inline)) {
        PlainBytes c({});
        std::size_t found = 0;
        return BodyOf(file_, bytes_, id, "CARTESIAN_POINT", c, found, near) && (c.Take("('',(") || c.Take("(' ',(")) &&
               c.Decimal(x) && c.Take(",") && c.Decimal(y) && c.Take("));");
    };
    // A missing end is the decoding's to tell.
    if (p == 0 || q == 0 || !plainPoint(p, basisAt - 4, x1, y1) || !plainPoint(q, basisAt - 3, x2, y2)) return nullptr;
    // What the line refers to: mostly an end, read above, and its vector, whose direction
    // stands just before it; their bytes are not looked at.
    std::size_t near = basisAt - 1;
    for (const std::uint32_t ref : line.refs) {
        if (ref == p || ref == q) continue;
        P21File::Packed below, leaf;
        const std::size_t at = near < file_.Size() && file_.IdAt(near) == ref ? near : file_.Find(ref);
        if (at == npos || !file_.PackedAt(at, below)) return nullptr;
        for (const std::uint32_t end : below.refs) {
            const std::size_t endAt = at - 1 < file_.Size() && file_.IdAt(at - 1) == end ? at - 1 : file_.Find(end);
            if (endAt == npos || !file_.PackedAt(endAt, leaf) || !leaf.refs.empty()) return nullptr;
        }
        near = at - 1;
    }
    // The walk takes a style met again.
    if ((root == style) | (trimmed == style) | (basis == style) | (p == style) | (q == style)) return nullptr;
    item = Item::Line;
    auto* s = static_cast<LineStruct*>(spares ? spares->Make(Item::Line) : MakeItemStruct(Item::Line));
    s->layer = layerAt_ ? layerAt_[rootAt] : 0;
    s->color = kept.colour, s->type = kept.type, s->line_width = kept.width;
    s->start_x = x1, s->start_y = y1, s->end_x = x2, s->end_y = y2;
    return s;
}

void* Ap202Reader::ReadFeature(std::int64_t root, Item& item, std::string& error, bool& replaced,
                               ItemStructSpares* spares) const {
    replaced = false;
    item = Item::Count;
    if (void* line = ReadPlainLine(root, item, spares)) return line;
    Graph& g = *graph_;
    try {
        g.Walk(file_, root, styleCodes_, containerAt_.empty() ? nullptr : containerAt_.data());
    } catch (const Bad& b) {
        error = b.text;
        return nullptr;
    }
    // What the decoding makes it owns until it is handed out: a failure frees it.
    const Decoder d{g,          colourCode_, lineTypeCode_, widthCode_,      fontCode_,    curveIdOf_,
                    styleCodes_, spares,     degreesPerUnit_, symbolNames_, structuredOf_, titles_, {}};
    try {
        if (const auto member = memberStyle_.empty() ? memberStyle_.end() : memberStyle_.find(root);
            member != memberStyle_.end()) {
            // A member of a composite curve without an occurrence: the curve's style.
            std::int32_t colour = 0, lineType = 0, width = 0;
            g.Also(member->second.assignment);
            d.CurveStyleOfAssignment(member->second.assignment, colour, lineType, width);
            d.CurveFeature(root, colour, lineType, width, member->second.layer, item);
        } else {
            const std::size_t at = layerAt_ ? file_.Find(root) : npos;
            d.Decode(root, item, at == npos ? 0 : layerAt_[at]);
        }
        replaced = g.replaced;
        return d.made.Release();
    } catch (const Bad& b) {
        error = b.text;
    } catch (const std::out_of_range&) {
        error = "#" + std::to_string(root) + ": 参照先がありません";
    }
    return nullptr;
}

}  // namespace platform::sxf
