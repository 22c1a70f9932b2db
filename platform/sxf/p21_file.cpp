#include "platform/sxf/p21_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>


#include <emmintrin.h>

#include "platform/sxf/p21_text.h"

namespace platform::sxf {

namespace {

// Asks for the cache line of `p` ahead of its use; nothing else changes.
void Prefetch(const void* p) {
    _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
}

bool ExpectKeyword(P21Lexer& lexer, std::string_view word, std::string& error, std::size_t& at) {
    const Token t = lexer.Next();
    if (t.kind == TokenKind::Keyword && t.text == word && lexer.Next().kind == TokenKind::Semicolon)
        return true;
    error = std::string(word) + "; がありません";
    at = t.offset;
    return false;
}

std::string Decoded(const Token& t) {
    return t.kind == TokenKind::String ? DecodeP21String(t.text).text : std::string();
}

// The bytes the data section's fast path tells apart, as the lexer does.
enum : std::uint8_t { kSpace = 1, kDigit = 2, kLetter = 4, kWord = kDigit | kLetter };
constexpr std::array<std::uint8_t, 256> kClass = [] {
    std::array<std::uint8_t, 256> c{};
    for (const char s : std::string_view(" \t\r\n\f\v")) c[static_cast<unsigned char>(s)] = kSpace;
    for (int d = '0'; d <= '9'; ++d) c[d] = kDigit;
    for (int l = 'A'; l <= 'Z'; ++l) c[l] = c[l + 'a' - 'A'] = kLetter;
    c['_'] = kLetter;
    return c;
}();

bool Is(char c, std::uint8_t kind) {
    return (kClass[static_cast<unsigned char>(c)] & kind) != 0;
}

// The end of the run of digits from `k`: numbers are most of a drawing's bytes, so eight
// bytes are looked at a time.
inline std::size_t DigitsEnd(const char* data, std::size_t k, std::size_t size) {
    // Fractions mostly run past eight digits: sixteen bytes are looked at first.
    if (k + 16 <= size) {
        const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + k)), _mm_set1_epi8('0'));
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(9)), v);
        if (const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & 0xFFFF; other != 0)
            return k + static_cast<unsigned>(std::countr_zero(other));
        k += 16;
    }
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        for (; k + 8 <= size; k += 8) {
            std::uint64_t v;
            std::memcpy(&v, data + k, 8);
            // Per byte, with its high bit cleared so that no sum carries into the next:
            // the high bit of the first sum is set above '9', of the second from '0' up.
            const std::uint64_t low = v & ~kHigh;
            const std::uint64_t other =
                (v | (low + 0x4646464646464646ull) | ~(low + 0x5050505050505050ull)) & kHigh;
            if (other != 0) return k + static_cast<std::size_t>(std::countr_zero(other)) / 8;
        }
    }
    while (k < size && Is(data[k], kDigit)) ++k;
    return k;
}

// The value of the run of one to seven digits from `k`, in one look at eight bytes: its
// length, or 0 when the run is longer or empty or fewer than eight bytes remain.
inline std::size_t ShortNumber(const char* data, std::size_t k, std::size_t size, std::uint64_t& value) {
    if constexpr (std::endian::native != std::endian::little) return 0;
    if (k + 8 > size) return 0;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t v;
    std::memcpy(&v, data + k, 8);
    const std::uint64_t low = v & ~kHigh;
    const std::uint64_t other = (v | (low + 0x4646464646464646ull) | ~(low + 0x5050505050505050ull)) & kHigh;
    const std::size_t digits = other == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(other)) / 8;
    if (digits == 0 || digits == 8) return 0;
    // The digits moved to the top bytes, zeros before them, and summed in pairs, fours
    // and eights (the first byte is the most significant digit).
    v = (v << (64 - 8 * digits)) & 0x0F0F0F0F0F0F0F0Full;
    v = (v * 2561) >> 8 & 0x00FF00FF00FF00FFull;
    v = (v * 6553601) >> 16 & 0x0000FFFF0000FFFFull;
    value = (v * 42949672960001ull) >> 32;
    return digits;
}

// Of the sixteen bytes from `p`, a bit for each that is not a letter, digit or "_".
inline unsigned NotWord16(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A byte lies in a range when its distance from the range's start, unsigned, is no
    // more than the range's width.
    const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i word = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit),
                                                   _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter)),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    return ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFF;
}

// The end of the run of letters, digits and "_" from `k`, eight bytes at a time as above.
std::size_t WordEnd(const char* data, std::size_t k, std::size_t size) {
    // Keywords are mostly longer than eight bytes: sixteen are looked at a time.
    for (; k + 16 <= size; k += 16)
        if (const unsigned other = NotWord16(data + k); other != 0) return k + static_cast<unsigned>(std::countr_zero(other));
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
        for (; k + 8 <= size; k += 8) {
            std::uint64_t v;
            std::memcpy(&v, data + k, 8);
            const std::uint64_t low = v & ~kHigh;
            // The high bit of each byte set when it lies from `from` to `to`.
            auto within = [low](std::uint64_t from, std::uint64_t to) {
                return (low + kOnes * (0x80 - from)) & ~(low + kOnes * (0x7F - to));
            };
            // Letters of either case, folded to lower case by the 0x20 bit.
            const std::uint64_t folded = low | kOnes * 0x20;
            const std::uint64_t letter = (folded + kOnes * (0x80 - 'a')) & ~(folded + kOnes * (0x7F - 'z'));
            const std::uint64_t word = (within('0', '9') | letter | within('_', '_')) & ~v;
            const std::uint64_t other = ~word & kHigh;
            if (other != 0) return k + static_cast<std::size_t>(std::countr_zero(other)) / 8;
        }
    }
    while (k < size && Is(data[k], kWord)) ++k;
    return k;
}

// The end of the keyword whose second byte is at `k`: a hyphen belongs to it when a letter
// or digit follows.
[[gnu::noinline]] std::size_t KeywordEndNearTheEnd(const char* data, std::size_t k, std::size_t size) {
    for (;;) {
        k = WordEnd(data, k, size);
        if (k + 1 >= size || data[k] != '-' || !Is(data[k + 1], kWord)) return k;
        ++k;
    }
}

// The same, sixteen bytes at a time while they last: every instance has a keyword, so
// this is kept short, and out of line, so that the token loop that calls it keeps its
// registers.
[[gnu::noinline]] std::size_t KeywordEnd(const char* data, std::size_t k, std::size_t size) {
    while (k + 16 <= size) {
        const unsigned other = NotWord16(data + k);
        if (other == 0) {
            k += 16;
            continue;
        }
        k += static_cast<unsigned>(std::countr_zero(other));
        if (k + 1 >= size || data[k] != '-' || !Is(data[k + 1], kWord)) return k;
        ++k;
    }
    return KeywordEndNearTheEnd(data, k, size);
}

}  // namespace

bool ReadP21Header(P21Lexer& lexer, P21Header& header, std::string& error, std::size_t& errorOffset) {
    header = {};
    if (!ExpectKeyword(lexer, "ISO-10303-21", error, errorOffset)) {
        error = "ISO-10303-21 の形式ではありません";
        return false;
    }
    if (!ExpectKeyword(lexer, "HEADER", error, errorOffset)) return false;
    P21Entity entity;
    bool described = false;
    for (;;) {
        const P21ReadResult r = ReadP21Entity(lexer, false, entity, error, errorOffset);
        if (r == P21ReadResult::SectionEnd) return true;
        if (r == P21ReadResult::Error) return false;
        if (entity.name == "FILE_DESCRIPTION" && !described) {
            // The strings of its first parameter, a list, of the first description only:
            // the one that names the file's mode to every reader.
            described = true;
            for (const P21Param& p : entity.params) {
                if (p.depth == 1 && p.token.kind == TokenKind::RightParen) break;
                if (p.depth == 2 && p.token.kind == TokenKind::String)
                    header.description.push_back(Decoded(p.token));
            }
        } else if (entity.name == "FILE_NAME") {
            // name, time stamp, (author ...), (organisation ...), preprocessor, originating
            // system, authorisation: the first string of each list is taken.
            std::string* fields[] = {&header.name,         &header.timeStamp,
                                     &header.author,       &header.organization,
                                     &header.preprocessor, &header.originatingSystem,
                                     &header.authorization};
            std::size_t field = 0;
            bool inList = false, listTaken = false;
            for (const P21Param& p : entity.params) {
                if (p.depth == 1 && p.token.kind == TokenKind::LeftParen) {
                    inList = true;
                    listTaken = false;
                    continue;
                }
                if (p.depth == 1 && p.token.kind == TokenKind::RightParen) {
                    inList = false;
                    ++field;
                    continue;
                }
                if (inList) {
                    if (!listTaken && p.depth == 2 && field < std::size(fields))
                        *fields[field] = Decoded(p.token);
                    listTaken = listTaken || p.depth == 2;
                    continue;
                }
                if (field < std::size(fields)) *fields[field] = Decoded(p.token);
                ++field;
            }
        }
    }
}

namespace {

// Room past the `used` entries of an array the open fills ahead: what is past them is
// not kept. Gives where the next entry goes.
template <class T>
T* Grow(std::vector<T>& array, std::size_t used) {
    array.resize(used);
    array.resize(used + std::max<std::size_t>(used, 4096));
    return array.data() + used;
}

}  // namespace

namespace {

// How the instance numbers of a run of the index follow one another: each above the one
// before, and the gap between them when it is always the same (0 when it differs).
struct IdOrder {
    std::size_t count = 0;
    std::int64_t first = 0, last = 0;
    bool ascending = true;
    std::int64_t step = 0;  // with two or more, ascending
};

template <class Entry>
IdOrder OrderOf(const Entry* entries, std::size_t count) {
    IdOrder order;
    order.count = count;
    if (count == 0) return order;
    order.first = entries[0].id;
    order.last = entries[count - 1].id;
    order.step = count > 1 ? std::int64_t{entries[1].id} - entries[0].id : 0;
    for (std::size_t i = 1; i < count && order.ascending; ++i) {
        const std::int64_t gap = std::int64_t{entries[i].id} - entries[i - 1].id;
        order.ascending = gap > 0;
        if (gap != order.step) order.step = 0;
    }
    return order;
}

}  // namespace

// Most instances pass at one look at their keyword's length; the others are compared only
// with the names of their length (common keywords share lengths with noted ones).
struct P21File::NameSet {
    // Bit n: a name n bytes long; bit 63 for any of 63 bytes or more.
    std::uint64_t lengths = 0;
    // The names in order of their lengths' bits, those of bit n at [from[n], from[n + 1]).
    std::vector<std::string_view> names;
    std::array<std::uint32_t, 65> from{};
    static std::size_t Bit(std::size_t length) { return std::min<std::size_t>(length, 63); }
    explicit NameSet(std::span<const std::string_view> n) : names(n.begin(), n.end()) {
        std::stable_sort(names.begin(), names.end(),
                         [](std::string_view a, std::string_view b) { return Bit(a.size()) < Bit(b.size()); });
        for (const std::string_view name : names) {
            lengths |= std::uint64_t{1} << Bit(name.size());
            ++from[Bit(name.size()) + 1];
        }
        for (std::size_t bit = 1; bit < from.size(); ++bit) from[bit] += from[bit - 1];
    }
    static bool MayHave(std::uint64_t lengths, std::size_t length) { return (lengths >> Bit(length) & 1) != 0; }
    bool Has(std::string_view name) const {
        const std::size_t bit = Bit(name.size());
        for (std::size_t k = from[bit]; k < from[bit + 1]; ++k)
            if (names[k] == name) return true;
        return false;
    }
};

struct P21File::Pass {
    // Why the read stopped: ENDSEC was read, or a fault (with `error` and `errorOffset`).
    enum class Stop { SectionEnd, Error };

    Pass(std::string_view b, std::vector<Entry>& i, std::vector<PackedParam>& p, std::vector<std::uint32_t>& r,
         std::vector<std::size_t>& n)
        : bytes(b), index(i), params(p), refs(r), noted(n) {}

    // Empties the arrays and gives them room for `length` bytes of a usual drawing.
    void SizeAhead(std::size_t length);
    // Reads instances from `from`, where one may begin, through ENDSEC.
    void Read(std::size_t from);
    // The open's fast path over the bytes, for instances as writers write them: the
    // tokens of the instance body from `pos` (after "#n =") kept in `params`, giving the
    // position after its ";". npos, with `params` as it was, for anything else (a
    // comment, a binary, a fault, a form past the packed limits): the lexer then takes
    // the instance, which is lexed again when it is asked for.
    std::size_t PackBody(std::size_t pos, Entry& entry);
    // The same for a whole "#n = ...;" from `pos`, indexed.
    [[gnu::always_inline]] inline std::size_t PackInstance(std::size_t pos);
    // Lists the instance indexed last, `e`, when its keyword is one of `names`: inline as far
    // as the look at its length, which every instance takes.
    [[gnu::always_inline]] void Note(const Entry& e) {
        if (NameSet::MayHave(noteLengths, e.nameLength)) NoteNamed(e);
    }
    [[gnu::noinline]] void NoteNamed(const Entry& e) {
        if (names->Has(std::string_view(bytes.data() + e.offset + (e.packed ? e.nameOffset : e.firstParam), e.nameLength)))
            noted.push_back(index.size() - 1);
    }

    std::string_view bytes;
    std::vector<Entry>& index;
    std::vector<PackedParam>& params;
    // A reference to a number past INT32_MAX, which no instance has, is kept as UINT32_MAX.
    std::vector<std::uint32_t>& refs;
    // The instances of `names` (when there are any) by their place in `index`.
    const NameSet* names = nullptr;
    std::uint64_t noteLengths = 0;  // the names' lengths, as NameSet has them
    std::vector<std::size_t>& noted;
    // `params` and `refs` stand sized ahead and are filled up to these counts; the open
    // cuts them to them at its end. Tokens and references are written through these
    // pointers into them, grown as they fill.
    std::size_t paramsUsed = 0, refsUsed = 0;
    PackedParam* tokenBase = nullptr;
    std::uint32_t* refBase = nullptr;
    std::size_t tokenRoom = 0, refRoom = 0;
    Stop stop = Stop::SectionEnd;
    std::size_t end = 0;  // after ENDSEC
    std::string error;
    std::size_t errorOffset = 0;
    IdOrder order;  // of the index, once read
};

std::size_t P21File::Pass::PackBody(std::size_t pos, Entry& entry) {
    constexpr std::size_t npos = std::string_view::npos;
    // Far beyond any drawing's texts and lists.
    constexpr std::size_t kMaxExtent = UINT32_MAX, kMaxDepth = 127, kMaxLength = (1u << 20) - 1,
                          kMaxCount = (1u << 30) - 1;
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    // Tokens are written on past the counts, which only a packed instance moves on.
    const std::size_t first = paramsUsed, firstRef = refsUsed;
    PackedParam* out = tokenBase + first;
    PackedParam* outEnd = tokenBase + tokenRoom;
    std::uint32_t* refOut = refBase + firstRef;
    std::uint32_t* refEnd = refBase + refRoom;
    auto refuse = [] { return npos; };
    auto skip = [&] {
        while (pos < size && Is(data[pos], kSpace)) ++pos;
    };
    bool named = false, farName = false;
    auto name = [&](std::size_t start, std::size_t length) {
        named = true;
        farName = start - entry.offset > 0xFFFF;
        entry.nameOffset = static_cast<std::uint16_t>(start - entry.offset);
        entry.nameLength = static_cast<std::uint16_t>(std::min<std::size_t>(length, 0xFFFF));
    };
    skip();
    if (pos < size && Is(data[pos], kLetter)) {
        const std::size_t end = KeywordEnd(data, pos + 1, size);
        // A name past what the index keeps is read whole by the slower path.
        if (end - pos > 0xFFFF || pos - entry.offset > 0xFFFF) return npos;
        name(pos, end - pos);
        entry.complex = false;
        pos = end;
        skip();
        if (pos >= size || data[pos] != '(') return npos;
    } else if (pos < size && data[pos] == '(') {
        entry.complex = true;
    } else {
        return npos;
    }
    ++pos;
    std::uint32_t depth = 1;
    for (;;) {
        if (pos >= size) return refuse();
        const std::size_t start = pos;
        const char c = data[pos];
        // Each case gives the token's kind, the length of its text and where the next begins.
        TokenKind kind;
        std::size_t length = 1, next = start + 1;
        std::uint32_t at = depth;
        switch (c) {
            // Separators and the spaces the lexer skips.
            case ',': case ' ': case '\t': case '\r': case '\n': case '\f': case '\v': ++pos; continue;
            case '(':
                if (depth >= kMaxDepth) return refuse();
                kind = TokenKind::LeftParen;
                ++depth;
                break;
            case ')':
                if (--depth == 0) break;
                kind = TokenKind::RightParen;
                at = depth;
                break;
            case '$': kind = TokenKind::Dollar; break;
            case '*': kind = TokenKind::Star; break;
            case '#': {
                // Its number is read on the way: references are short.
                constexpr std::uint64_t kTooLarge = std::uint64_t{INT32_MAX} + 1;
                std::uint64_t ref = 0;
                if (const std::size_t digits = ShortNumber(data, start + 1, size, ref); digits != 0) {
                    next = start + 1 + digits;
                } else {
                    for (next = start + 1; next < size; ++next) {
                        const unsigned digit = static_cast<unsigned char>(data[next]) - unsigned{'0'};
                        if (digit > 9) break;
                        ref = std::min(ref * 10 + digit, kTooLarge);
                    }
                }
                if (next == start + 1 || next - start > kMaxLength) return refuse();
                kind = TokenKind::EntityName;
                length = next - start;
                if (refOut == refEnd) [[unlikely]] {
                    const std::size_t used = static_cast<std::size_t>(refOut - refs.data());
                    refOut = Grow(refs, used);
                    refBase = refs.data();
                    refRoom = refs.size();
                    refEnd = refBase + refRoom;
                }
                *refOut++ = ref < kTooLarge ? static_cast<std::uint32_t>(ref) : UINT32_MAX;
                break;
            }
            case '\'': {
                // A quote inside is written twice; a CP932 trail byte is never a quote.
                std::size_t k = start + 1;
                for (;;) {
                    // Most texts of a drawing are empty.
                    if (k < size && data[k] == '\'') {
                        if (k + 1 < size && data[k + 1] == '\'') {
                            k += 2;
                            continue;
                        }
                        break;
                    }
                    const void* q = std::memchr(data + k, '\'', size - k);
                    if (q == nullptr) return refuse();
                    k = static_cast<std::size_t>(static_cast<const char*>(q) - data);
                    if (k + 1 < size && data[k + 1] == '\'') {
                        k += 2;
                        continue;
                    }
                    break;
                }
                kind = TokenKind::String;
                length = k - start - 1;
                if (length > kMaxLength) return refuse();
                next = k + 1;
                break;
            }
            case '.': {
                std::size_t k = start + 1;
                while (k < size && Is(data[k], kWord)) ++k;
                if (k == start + 1 || k >= size || data[k] != '.' || k - start - 1 > kMaxLength) return refuse();
                kind = TokenKind::Enumeration;
                length = k - start - 1;
                next = k + 1;
                break;
            }
            case '+': case '-':
                if (start + 1 >= size || !Is(data[start + 1], kDigit)) return refuse();
                [[fallthrough]];
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
                // The whole part is mostly a digit or two; the fraction is long.
                std::size_t k = start + 1;
                while (k < size && static_cast<unsigned char>(data[k]) - unsigned{'0'} <= 9) ++k;
                kind = TokenKind::Integer;
                if (k < size && data[k] == '.') {
                    kind = TokenKind::Real;
                    k = DigitsEnd(data, k + 1, size);
                    if (k < size && (data[k] == 'E' || data[k] == 'e')) {
                        std::size_t e = k + 1;
                        if (e < size && (data[e] == '+' || data[e] == '-')) ++e;
                        if (e >= size || !Is(data[e], kDigit)) return refuse();
                        k = DigitsEnd(data, e, size);
                    }
                }
                length = k - start;
                if (length > kMaxLength) return refuse();
                next = k;
                break;
            }
            default:
                if (!Is(c, kLetter)) return refuse();  // comments, binaries, "!" and "@" names, faults
                next = KeywordEnd(data, start + 1, size);
                kind = TokenKind::Keyword;
                length = next - start;
                if (length > kMaxLength) return refuse();
                if (!named) name(start, length);
        }
        if (depth == 0) break;
        if (out == outEnd) [[unlikely]] {
            const std::size_t used = static_cast<std::size_t>(out - params.data());
            out = Grow(params, used);
            tokenBase = params.data();
            tokenRoom = params.size();
            outEnd = tokenBase + tokenRoom;
        }
        *out++ = {static_cast<std::uint32_t>(start - entry.offset),
                  static_cast<std::uint32_t>(length) << 12 | at << 5 | static_cast<std::uint32_t>(kind)};
        // A value is mostly followed by its comma: passed here rather than by the switch.
        pos = next < size && data[next] == ',' ? next + 1 : next;
    }
    ++pos;  // the closing ")"
    skip();
    const std::size_t paramsNow = static_cast<std::size_t>(out - tokenBase),
                      refsNow = static_cast<std::size_t>(refOut - refBase);
    // Below 1 GiB of bytes, with a token at least a byte long, no count can pass its limit.
    constexpr std::size_t kCountsFit = std::size_t{1} << 30;
    if (pos >= size || data[pos] != ';' || farName ||
        (size >= kCountsFit && (pos - entry.offset > kMaxExtent || paramsNow - first > kMaxCount ||
                                paramsNow > UINT32_MAX || refsNow > UINT32_MAX)))
        return refuse();
    entry.firstParam = static_cast<std::uint32_t>(first);
    entry.firstRef = static_cast<std::uint32_t>(firstRef);
    entry.refCount = static_cast<std::uint32_t>(refsNow - firstRef);
    entry.paramCount = static_cast<std::uint32_t>(paramsNow - first);
    entry.packed = true;
    paramsUsed = paramsNow;
    refsUsed = refsNow;
    return pos + 1;
}

std::size_t P21File::Pass::PackInstance(std::size_t pos) {
    constexpr std::size_t npos = std::string_view::npos;
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    while (pos < size && Is(data[pos], kSpace)) ++pos;
    if (pos >= size || data[pos] != '#') return npos;
    std::size_t k = pos + 1;
    std::uint64_t id = 0;
    if (const std::size_t digits = ShortNumber(data, k, size, id); digits != 0) {
        k += digits;
    } else {
        for (; k < size; ++k) {
            const unsigned digit = static_cast<unsigned char>(data[k]) - unsigned{'0'};
            if (digit > 9) break;
            id = id * 10 + digit;
            if (id > INT32_MAX) return npos;
        }
    }
    if (k == pos + 1) return npos;
    while (k < size && Is(data[k], kSpace)) ++k;
    if (k >= size || data[k] != '=') return npos;
    // Filled where it stands in the index, and taken back if the fast path refuses it.
    Entry& entry = index.emplace_back(pos, static_cast<std::int32_t>(id));
    const std::size_t end = PackBody(k + 1, entry);
    if (end == npos) index.pop_back();
    else Note(entry);
    return end;
}

namespace {

template <class Index, class Params>
std::size_t HeldBytes(const Index& index, const Params& params, const std::vector<std::uint32_t>& refs,
                      const std::vector<std::uint32_t>& marks) {
    return index.capacity() * sizeof(typename Index::value_type) +
           params.capacity() * sizeof(typename Params::value_type) +
           (refs.capacity() + marks.capacity()) * sizeof(std::uint32_t);
}

// A set beyond this is let go, so that one huge drawing does not hold its memory for the
// rest of the run.
constexpr std::size_t kSpareLimit = std::size_t{128} << 20;

}  // namespace

// One set of arrays kept between the files of a process.
struct P21File::Spare {
    std::mutex mutex;
    std::vector<Entry> index;
    std::vector<PackedParam> params;
    std::vector<std::uint32_t> refs, marks;

    // Never destroyed, so that files closed by other statics' destructors still find it.
    static Spare& Get() {
        static Spare* const spare = new Spare;
        return *spare;
    }
    // Trades arrays with a file when the other side holds more.
    void Trade(std::vector<Entry>& otherIndex, std::vector<PackedParam>& otherParams,
               std::vector<std::uint32_t>& otherRefs, std::vector<std::uint32_t>& otherMarks, bool intoSpare) {
        const std::size_t other = HeldBytes(otherIndex, otherParams, otherRefs, otherMarks);
        const std::size_t own = HeldBytes(index, params, refs, marks);
        if (intoSpare ? (other <= own || other > kSpareLimit) : own <= other) return;
        index.swap(otherIndex);
        params.swap(otherParams);
        refs.swap(otherRefs);
        marks.swap(otherMarks);
    }
};

P21File::~P21File() {
    if (index_.capacity() == 0 && params_.capacity() == 0) return;
    std::vector<std::uint32_t> noMarks;
    Spare& spare = Spare::Get();
    std::lock_guard lock(spare.mutex);
    spare.Trade(index_, params_, refs_, walk_ ? walk_->marks : noMarks, true);
}

void P21File::TakeSpare() {
    Spare& spare = Spare::Get();
    std::lock_guard lock(spare.mutex);
    spare.Trade(index_, params_, refs_, walk_->marks, false);
}

void P21File::Pass::SizeAhead(std::size_t length) {
    index.clear();
    noted.clear();
    paramsUsed = refsUsed = 0;
    if (index.capacity() < length / 40) index.reserve(length / 24);
    params.clear();
    // Drawings hold about one parameter token per ten bytes and one instance per forty to
    // sixty: room for more, so that the arrays seldom move (a move holds both copies at
    // once, and untouched room costs no memory). Arrays kept from an earlier file are
    // taken as they stand when they hold a usual drawing of this size: their pages are
    // in memory already.
    if (params.capacity() < length / 8) params.reserve(length / 6);
    // The numbers an earlier file left stay until they are written over, so that only
    // room past them is filled with zeros; they are not moved to new room.
    if (refs.capacity() < length / 64) {
        refs.clear();
        refs.reserve(length / 40);
    }
    // The token arrays are filled ahead, over the room a usual drawing of this size
    // takes, and cut to what they hold at the end.
    params.resize(std::min(params.capacity(), length / 6 + 64));
    refs.resize(std::max(refs.size(), std::min(refs.capacity(), length / 40 + 64)));
}

void P21File::Pass::Read(std::size_t from) {
    tokenBase = params.data();
    tokenRoom = params.size();
    refBase = refs.data();
    refRoom = refs.size();
    P21Lexer lexer(bytes);
    lexer.Seek(from);
    auto fail = [&](std::string what, std::size_t at) {
        stop = Stop::Error;
        error = std::move(what);
        errorOffset = at;
    };
    // One pass: each instance's number, keyword and tokens; an instance that does not read
    // as an entity is only measured here, and lexed again when asked for.
    for (;;) {
        // Instances as writers write them follow one another here.
        std::size_t pos = lexer.Position();
        for (std::size_t next; (next = PackInstance(pos)) != std::string_view::npos;) pos = next;
        lexer.Seek(pos);
        const Token t = lexer.Next();
        if (t.kind == TokenKind::Keyword && t.text == "ENDSEC") {
            stop = Stop::SectionEnd;
            end = lexer.Position();
            return;
        }
        if (t.kind != TokenKind::EntityName) {
            return fail(t.kind == TokenKind::Error ? std::string(t.text)
                        : t.kind == TokenKind::End ? std::string("DATA が ENDSEC で終わっていません")
                                                   : std::string("インスタンス名がありません"),
                        t.offset);
        }
        Entry entry(t.offset, 0);
        std::int64_t id = 0;
        for (char c : t.text.substr(1)) {
            id = id * 10 + (c - '0');
            if (id > INT32_MAX) return fail("インスタンス番号が大きすぎます", t.offset);
        }
        entry.id = static_cast<std::int32_t>(id);
        if (lexer.Next().kind != TokenKind::Equals) return fail("\"=\" がありません", t.offset);
        if (const std::size_t next = PackBody(lexer.Position(), entry); next != std::string_view::npos) {
            index.push_back(entry);
            Note(entry);
            lexer.Seek(next);
            continue;
        }
        entry.nameOffset = 0;
        entry.nameLength = 0;
        entry.firstParam = 0;
        int depth = 0;
        bool named = false;
        for (;;) {
            const Token p = lexer.Next();
            if (p.kind == TokenKind::End || p.kind == TokenKind::Error) {
                return p.kind == TokenKind::Error ? fail(std::string(p.text), p.offset)
                                                  : fail("エンティティが閉じていません", entry.offset);
            }
            if (!named && p.kind == TokenKind::Keyword) {
                named = true;
                entry.firstParam = static_cast<std::uint32_t>(p.offset - entry.offset);
                entry.nameLength = static_cast<std::uint16_t>(std::min<std::size_t>(p.text.size(), 0xFFFF));
            }
            if (p.kind == TokenKind::LeftParen) ++depth;
            if (p.kind == TokenKind::RightParen) --depth;
            if (p.kind == TokenKind::Semicolon) {
                if (depth == 0) break;
                return fail("エンティティが閉じていません", entry.offset);
            }
        }
        index.push_back(entry);
        Note(entry);
    }
}

bool P21File::Open(std::string_view bytes, std::string& error, std::size_t& errorOffset,
                   std::span<const std::string_view> noted) {
    return OpenFrom(bytes, nullptr, 0, error, errorOffset, noted);
}

bool P21File::Open(std::string_view bytes, const P21Header& header, std::size_t headerEnd, std::string& error,
                   std::size_t& errorOffset, std::span<const std::string_view> noted) {
    return OpenFrom(bytes, &header, headerEnd, error, errorOffset, noted);
}

bool P21File::OpenFrom(std::string_view bytes, const P21Header* header, std::size_t headerEnd, std::string& error,
                       std::size_t& errorOffset, std::span<const std::string_view> noted) {
    bytes_ = bytes;
    positionOf_.clear();
    ids_.clear();
    tops_.clear();
    levels_ = 0;
    lastFound_ = 0;
    if (!walk_) walk_ = std::make_unique<WalkState>();
    TakeSpare();
    walk_->marks.clear();
    walk_->walk = 0;
    Pass own(bytes, index_, params_, refs_, noted_);
    own.SizeAhead(bytes.size());
    const NameSet names(noted);
    if (!noted.empty()) {
        own.names = &names;
        own.noteLengths = names.lengths;
    }
    // Cut to what they hold, whichever way the open ends.
    struct Cut {
        Pass& own;
        ~Cut() {
            own.params.resize(own.paramsUsed);
            own.refs.resize(own.refsUsed);
        }
    } cut{own};
    P21Lexer lexer(bytes);
    if (header != nullptr) {
        header_ = *header;
        lexer.Seek(headerEnd);
    } else if (!ReadP21Header(lexer, header_, error, errorOffset)) {
        return false;
    }
    Token t = lexer.Next();
    if (t.kind != TokenKind::Keyword || t.text != "DATA") {
        error = "DATA がありません";
        errorOffset = t.offset;
        return false;
    }
    t = lexer.Next();
    if (t.kind != TokenKind::Semicolon) {
        error = "DATA の後に \";\" がありません";
        errorOffset = t.offset;
        return false;
    }
    own.Read(lexer.Position());
    own.order = OrderOf(index_.data(), index_.size());
    if (own.stop == Pass::Stop::Error) {
        error = own.error;
        errorOffset = own.errorOffset;
        return false;
    }
    lexer.Seek(own.end);
    if (lexer.Next().kind != TokenKind::Semicolon) {
        error = "ENDSEC の後に \";\" がありません";
        errorOffset = lexer.Position();
        return false;
    }
    t = lexer.Next();
    if (t.kind != TokenKind::Keyword || t.text != "END-ISO-10303-21" ||
        lexer.Next().kind != TokenKind::Semicolon) {
        error = "END-ISO-10303-21; がありません";
        errorOffset = t.offset;
        return false;
    }
    // Writers may put instances in any order. Most write them ascending: then the read
    // found that, that no number stands twice, and whether they step evenly.
    step_ = own.order.step;
    if (!own.order.ascending && !SortByNumber(error, errorOffset)) return false;
    firstId_ = index_.empty() ? 0 : index_.front().id;
    if (step_ != 0) SetStride(static_cast<std::uint64_t>(step_));
    else IndexNumbers();
    return true;
}

void P21File::SetStride(std::uint64_t stride) {
    // Ids below 2^31 at a stride of at least one: fewer than 2^32 positions, so that a
    // quotient below their count times the odd part cannot wrap.
    strideShift_ = std::countr_zero(stride);
    const std::uint64_t odd = stride >> strideShift_;
    strideInverse_ = odd;  // right in 3 bits; each step doubles that
    for (int i = 0; i < 5; ++i) strideInverse_ *= 2 - odd * strideInverse_;
}

namespace {

// Numbers whose span, in strides, is at most this many times their count (and a little)
// are found in a table by number: 4 bytes a stride of the span.
constexpr std::size_t kDenseSpan = 4;

// Numbers far apart are searched for a block of this many at a time: four cache lines.
constexpr std::size_t kSearchBlock = 64;

// The greatest common divisor of the entries' distances from `first` (1 for none), and
// the span from `first` to `last` in it.
template <class Entry>
std::uint64_t StrideOf(const std::vector<Entry>& entries, std::int64_t first) {
    std::uint64_t stride = 0;
    for (const Entry& e : entries) {
        stride = std::gcd(stride, static_cast<std::uint64_t>(e.id - first));
        if (stride == 1) break;
    }
    return stride == 0 ? 1 : stride;
}
std::size_t StepsOf(std::int64_t first, std::int64_t last, std::uint64_t stride) {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(last - first) / stride) + 1;
}

}  // namespace

bool P21File::SortByNumber(std::string& error, std::size_t& errorOffset) {
    const std::size_t n = index_.size();
    auto [low, high] = std::minmax_element(index_.begin(), index_.end(),
                                           [](const Entry& a, const Entry& b) { return a.id < b.id; });
    const std::int64_t first = low->id, last = high->id;
    auto twice = [&](const Entry& e) {
        error = "インスタンス #" + std::to_string(e.id) + " が二つあります";
        errorOffset = e.offset;
        return false;
    };
    const std::uint64_t stride = StrideOf(index_, first);
    if (StepsOf(first, last, stride) <= kDenseSpan * n + 4096) {
        // Placed by number: each entry's place in a table over the span, which then gives
        // the order in one pass and is kept as the table Find looks in.
        std::vector<std::uint32_t> at(StepsOf(first, last, stride), UINT32_MAX);
        auto step = [&](std::int64_t id) {
            return static_cast<std::size_t>(static_cast<std::uint64_t>(id - first) / stride);
        };
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t& slot = at[step(index_[i].id)];
            // The later one in the file is named, as a sort that keeps the file's order finds it.
            if (slot != UINT32_MAX) return twice(index_[std::max<std::size_t>(i, slot)]);
            slot = static_cast<std::uint32_t>(i);
        }
        std::vector<Entry> sorted(n);
        std::uint32_t position = 0;
        for (std::uint32_t& slot : at) {
            if (slot == UINT32_MAX) continue;
            sorted[position] = index_[slot];
            slot = position++;
        }
        for (std::size_t& place : noted_) place = at[step(index_[place].id)];
        std::sort(noted_.begin(), noted_.end());
        std::copy(sorted.begin(), sorted.end(), index_.begin());
        positionOf_ = std::move(at);
        SetStride(stride);
    } else {
        // Each number with its place in the file below it, sorted as one: the entries are
        // not looked at by the sort, and of one number given twice the later sorts last.
        std::vector<std::uint64_t> keyed(n);
        for (std::size_t i = 0; i < n; ++i)
            keyed[i] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(index_[i].id)) << 32 | i;
        std::sort(keyed.begin(), keyed.end());
        const auto moved = [&](std::size_t i) { return static_cast<std::uint32_t>(keyed[i]); };
        for (std::size_t i = 1; i < n; ++i)
            if (keyed[i] >> 32 == keyed[i - 1] >> 32) return twice(index_[moved(i)]);
        std::vector<std::uint32_t> placeOf(n);
        for (std::size_t i = 0; i < n; ++i) placeOf[moved(i)] = static_cast<std::uint32_t>(i);
        for (std::size_t& place : noted_) place = placeOf[place];
        std::sort(noted_.begin(), noted_.end());
        placeOf = {};
        std::vector<Entry> sorted(n);
        for (std::size_t i = 0; i < n; ++i) sorted[i] = index_[moved(i)];
        std::copy(sorted.begin(), sorted.end(), index_.begin());
    }
    step_ = n > 1 ? index_[1].id - index_[0].id : 0;
    for (std::size_t i = 1; i < n && step_ != 0; ++i)
        if (index_[i].id - index_[i - 1].id != step_) step_ = 0;
    // A table built for an even step is not needed.
    if (step_ != 0) positionOf_ = {};
    return true;
}

void P21File::IndexNumbers() {
    if (!positionOf_.empty() || index_.empty()) return;
    const std::size_t n = index_.size();
    const std::int64_t last = index_.back().id;
    const std::uint64_t stride = StrideOf(index_, firstId_);
    if (StepsOf(firstId_, last, stride) <= kDenseSpan * n + 4096) {
        positionOf_.assign(StepsOf(firstId_, last, stride), UINT32_MAX);
        for (std::size_t i = 0; i < n; ++i)
            positionOf_[static_cast<std::size_t>(static_cast<std::uint64_t>(index_[i].id - firstId_) / stride)] =
                static_cast<std::uint32_t>(i);
        SetStride(stride);
        return;
    }
    // Searched, with no table that the numbers could make slow (a hash placed numbers that
    // fall into one run of its slots so that every look-up walked along the run): each
    // level a block of kSearchBlock numbers, padded with its last, and above it every
    // kSearchBlock-th of them, up to a level of one block.
    const auto padded = [](std::size_t count) { return (count + kSearchBlock - 1) / kSearchBlock * kSearchBlock; };
    ids_.resize(padded(n));
    for (std::size_t i = 0; i < n; ++i) ids_[i] = index_[i].id;
    std::fill(ids_.begin() + static_cast<std::ptrdiff_t>(n), ids_.end(), ids_[n - 1]);
    levels_ = 0;
    tops_.clear();
    for (std::size_t count = n; count > kSearchBlock; count = (count + kSearchBlock - 1) / kSearchBlock) {
        const std::size_t above = (count + kSearchBlock - 1) / kSearchBlock;
        const std::size_t below = levels_ == 0 ? 0 : levelStart_[levels_ - 1];
        levelStart_[levels_] = tops_.size();
        levelSize_[levels_] = above;
        // Read by place: the level below may stand in the array that grows.
        for (std::size_t k = 0; k < above; ++k) {
            const std::int32_t first = levels_ == 0 ? ids_[k * kSearchBlock] : tops_[below + k * kSearchBlock];
            tops_.push_back(first);
        }
        const std::int32_t last = tops_.back();
        tops_.resize(levelStart_[levels_] + padded(above), last);
        ++levels_;
    }
}

namespace {

// How many of the kSearchBlock numbers from `block` are below `key`: every one compared, so
// that the block's cache lines are asked for at once and no branch depends on the numbers.
inline std::size_t CountBelow(const std::int32_t* block, std::int32_t key) {
    const __m128i k = _mm_set1_epi32(key);
    __m128i below = _mm_setzero_si128();
    for (std::size_t i = 0; i < kSearchBlock; i += 4)
        below = _mm_sub_epi32(below, _mm_cmpgt_epi32(k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i))));
    below = _mm_add_epi32(below, _mm_shuffle_epi32(below, 0x4E));
    below = _mm_add_epi32(below, _mm_shuffle_epi32(below, 0xB1));
    return static_cast<std::size_t>(_mm_cvtsi128_si32(below));
}

}  // namespace

std::size_t P21File::FindSorted(std::int64_t id, std::size_t near) const {
    constexpr std::size_t npos = std::string_view::npos;
    const std::size_t n = index_.size();
    if (ids_.empty() || id < ids_.front() || id > ids_.back()) return npos;
    const std::int32_t* const ids = ids_.data();
    const auto key = static_cast<std::int32_t>(id);
    near = std::min(near, n - 1);
    if (ids[near] == key) return lastFound_ = near;
    // Outward from `near` by steps that double, within a block's length, to a range [from,
    // to] that holds the first number not below the key (the last number is not below it,
    // nor the first above); then halved. Most numbers asked for lie that near.
    std::size_t from = 0, to = n - 1;
    bool bracketed = false;
    if (ids[near] < key) {
        from = near + 1;
        for (std::size_t step = 1; step < kSearchBlock && !bracketed; step *= 2) {
            bracketed = near + step >= n - 1 || ids[near + step] >= key;
            if (bracketed) to = std::min(near + step, n - 1);
            else from = near + step + 1;
        }
    } else {
        to = near;
        for (std::size_t step = 1; step < kSearchBlock && !bracketed; step *= 2) {
            bracketed = step >= near || ids[near - step] < key;
            if (bracketed) from = step >= near ? 0 : near - step + 1;
            else to = near - step;
        }
    }
    if (bracketed) {
        // Halved without a branch on the numbers, which a processor would guess wrong half
        // the time: the first not below the key stays in [base, base + count].
        const std::int32_t* base = ids + from;
        for (std::size_t count = to - from + 1; count > 1;) {
            const std::size_t half = count / 2;
            base = base[half] < key ? base + half : base;
            count -= half;
        }
        base += *base < key;
        if (*base != key) return npos;
        return lastFound_ = static_cast<std::size_t>(base - ids);
    }
    // Farther: down the levels, in each the block whose first number is the last not above
    // the key (the first of every level is not), a few cache lines a level.
    std::size_t block = 0;
    for (std::size_t level = levels_; level-- > 0;) {
        const std::int32_t* const first = tops_.data() + levelStart_[level] + block * kSearchBlock;
        const std::size_t count = CountBelow(first, key);
        const std::size_t last = count < kSearchBlock && first[count] == key ? count : count - 1;
        block = std::min(block * kSearchBlock + last, levelSize_[level] - 1);
    }
    const std::size_t at = block * kSearchBlock + CountBelow(ids + block * kSearchBlock, key);
    if (at >= n || ids[at] != key) return npos;
    return lastFound_ = at;
}

std::string_view P21File::EntityNameAt(std::size_t at) const {
    const Entry& e = index_[at];
    if (e.packed) return e.complex ? std::string_view() : bytes_.substr(e.offset + e.nameOffset, e.nameLength);
    // Only the lexer knows whether an instance it took is complex.
    P21Entity entity;
    std::string error;
    return ParseAt(at, entity, error) ? entity.name : std::string_view();
}

bool P21File::RefsAt(std::size_t at, std::span<const std::uint32_t>& refs) const {
    const Entry& e = index_[at];
    if (!e.packed) return false;
    refs = std::span<const std::uint32_t>(refs_.data() + e.firstRef, e.refCount);
    return true;
}

bool P21File::Parse(std::int64_t id, P21Entity& entity, std::string& error) const {
    const std::size_t at = Find(id);
    if (at == std::string_view::npos) {
        error = "インスタンス #" + std::to_string(id) + " がありません";
        return false;
    }
    return ParseAt(at, entity, error);
}

bool P21File::ParseAt(std::size_t at, P21Entity& entity, std::string& error) const {
    const Entry& e = index_[at];
    if (e.packed) {
        // The tokens as the lexer gave them at the open.
        entity.id = e.id;
        entity.name = e.complex ? std::string_view() : bytes_.substr(e.offset + e.nameOffset, e.nameLength);
        entity.offset = e.offset;
        // Written in place: a buffer handed back by an earlier visit mostly holds enough.
        const std::uint32_t count = e.paramCount;
        entity.params.resize(count);
        // Held in locals: the stores below could otherwise be the entry or the bytes.
        P21Param* const out = entity.params.data();
        const PackedParam* const packed = params_.data() + e.firstParam;
        const std::size_t base = e.offset;
        const char* const instance = bytes_.data() + base;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t shape = packed[i].shape;
            out[i] = {Token{static_cast<TokenKind>(shape & 31), packed[i].Text(instance), base + packed[i].offset},
                      static_cast<int>(shape >> 5 & 127)};
        }
        return true;
    }
    P21Lexer lexer(bytes_);
    lexer.Seek(e.offset);
    std::size_t errorOffset = 0;
    if (ReadP21Entity(lexer, true, entity, error, errorOffset) != P21ReadResult::Entity) {
        error = "#" + std::to_string(e.id) + ": " + error;
        return false;
    }
    return true;
}

P21File::WalkState* P21File::BorrowWalk() const {
    if (walking_) return new WalkState;
    if (!walk_) walk_ = std::make_unique<WalkState>();
    walking_ = true;
    return walk_.get();
}

void P21File::ReturnWalk(WalkState* walk) const {
    if (walk != walk_.get()) {
        delete walk;
        return;
    }
    // A long chain's frames are not kept for the walks after it.
    constexpr std::size_t kKeptFrames = 256;
    if (walk->frames.size() > kKeptFrames) walk->frames.resize(kKeptFrames);
    walk->depth = 0;
    walking_ = false;
}

bool P21File::Enter(WalkState& walk, std::int64_t id, std::size_t at, std::string& error) const {
    if (walk.depth == walk.frames.size()) walk.frames.emplace_back();
    WalkState::Frame& frame = walk.frames[walk.depth++];
    const Entry& e = index_[at];
    frame.id = id;
    frame.at = at;
    frame.packed = e.packed;
    if (e.packed) {
        // Its references are known from the open: it is parsed only for its visit, or
        // later by the caller. Its tokens and bytes are far in memory: asked for now, so
        // that they are at hand by then.
        frame.next = e.firstRef;
        frame.end = e.firstRef + e.refCount;
        Prefetch(params_.data() + e.firstParam);
        Prefetch(bytes_.data() + e.offset);
        return true;
    }
    frame.next = 0;
    if (!ParseAt(at, frame.entity, error)) return false;
    frame.end = frame.entity.params.size();
    return true;
}

bool P21File::Start(WalkState& walk, std::int64_t root, std::string& error) const {
    if (walk.marks.size() != index_.size() || ++walk.walk >= (1u << 30)) {
        walk.marks.assign(index_.size(), 0);
        walk.walk = 1;
    }
    walk.depth = 0;
    const std::size_t at = Find(root);
    if (at == std::string_view::npos) {
        error = "インスタンス #" + std::to_string(root) + " がありません";
        return false;
    }
    walk.marks[at] = walk.walk << 2 | 1;
    return Enter(walk, root, at, error);
}

namespace {

// The number a reference token names, as the walk reads it: one too large for any
// instance stays too large.
std::int64_t RefNumber(std::string_view text) {
    std::int64_t ref = 0;
    for (char c : text.substr(1)) ref = std::min<std::int64_t>(ref * 10 + (c - '0'), INT64_MAX / 20);
    return ref;
}

}  // namespace

std::string P21File::MissingRef(const WalkState& walk) const {
    const WalkState::Frame& top = walk.frames[walk.depth - 1];
    std::int64_t ref = 0;
    if (top.packed) {
        // The reference's own token, for the number as written.
        const Entry& e = index_[top.at];
        std::size_t left = top.next - 1 - e.firstRef;
        for (std::uint32_t i = 0; i < e.paramCount; ++i) {
            const PackedParam& p = params_[e.firstParam + i];
            if (static_cast<TokenKind>(p.shape & 31) != TokenKind::EntityName || left-- != 0) continue;
            ref = RefNumber(bytes_.substr(e.offset + p.offset, p.shape >> 12));
            break;
        }
    } else {
        ref = RefNumber(top.entity.params[top.next - 1].token.text);
    }
    return "#" + std::to_string(top.id) + " が指すインスタンス #" + std::to_string(ref) + " がありません";
}

int P21File::Next(WalkState& walk, SkipCall skip, const void* context, bool parse, std::string& error) const {
    const std::uint32_t onPath = walk.walk << 2 | 1, visited = walk.walk << 2 | 2;
    std::uint32_t* const marks = walk.marks.data();
    while (walk.depth > 0) {
        WalkState::Frame& top = walk.frames[walk.depth - 1];
        bool pushed = false;
        while (top.next < top.end) {
            std::int64_t ref;
            if (top.packed) {
                ref = refs_[top.next++];
            } else {
                const Token& t = top.entity.params[top.next++].token;
                if (t.kind != TokenKind::EntityName) continue;
                ref = RefNumber(t.text);
            }
            const std::size_t at = FindNear(ref, top.at);
            if (at == std::string_view::npos) {
                error = MissingRef(walk);
                return -1;
            }
            const std::uint32_t mark = marks[at];
            if (mark == visited) continue;
            if (mark == onPath) {
                error = "#" + std::to_string(top.id) + " から #" + std::to_string(ref) + " への参照が循環しています";
                return -1;
            }
            if (skip != nullptr && skip(context, ref, at)) continue;
            marks[at] = onPath;
            // `top` may move with the frames.
            if (!Enter(walk, ref, at, error)) return -1;
            pushed = true;
            break;
        }
        if (pushed) continue;
        if (!parse) return 1;
        if (top.packed) {
            ParseAt(top.at, walk.visited, error);
            walk.entity = &walk.visited;
        } else {
            walk.entity = &top.entity;
        }
        return 1;
    }
    return 0;
}

void P21File::Pop(WalkState& walk) const {
    const WalkState::Frame& done = walk.frames[--walk.depth];
    walk.marks[done.at] = walk.walk << 2 | 2;
}

}  // namespace platform::sxf
