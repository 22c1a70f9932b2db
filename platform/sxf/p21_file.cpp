#include "platform/sxf/p21_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sxf/p21_text.h"
#include "platform/threads/work_threads.h"

namespace platform::sxf {

namespace {

// Asks for the cache line of `p` ahead of its use; nothing else changes.
void Prefetch(const void* p) {
#if defined(__SSE2__)
    _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
#else
    (void)p;
#endif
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
#if defined(__SSE2__)
    // Fractions mostly run past eight digits: sixteen bytes are looked at first.
    if (k + 16 <= size) {
        const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + k)), _mm_set1_epi8('0'));
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(9)), v);
        if (const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & 0xFFFF; other != 0)
            return k + static_cast<unsigned>(std::countr_zero(other));
        k += 16;
    }
#endif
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

#if defined(__SSE2__)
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
#endif

// The end of the run of letters, digits and "_" from `k`, eight bytes at a time as above.
std::size_t WordEnd(const char* data, std::size_t k, std::size_t size) {
#if defined(__SSE2__)
    // Keywords are mostly longer than eight bytes: sixteen are looked at a time.
    for (; k + 16 <= size; k += 16)
        if (const unsigned other = NotWord16(data + k); other != 0) return k + static_cast<unsigned>(std::countr_zero(other));
#endif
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
#if defined(__SSE2__)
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
#endif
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
    for (;;) {
        const P21ReadResult r = ReadP21Entity(lexer, false, entity, error, errorOffset);
        if (r == P21ReadResult::SectionEnd) return true;
        if (r == P21ReadResult::Error) return false;
        if (entity.name == "FILE_DESCRIPTION") {
            // The strings of its first parameter, a list.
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

// The order of run `a` with run `b` after it.
IdOrder Then(const IdOrder& a, const IdOrder& b) {
    if (a.count == 0) return b;
    if (b.count == 0) return a;
    const std::int64_t gap = b.first - a.last;
    std::int64_t step = a.count > 1 ? a.step : gap;
    if (gap != step || (b.count > 1 && b.step != step)) step = 0;
    return {a.count + b.count, a.first, b.last, a.ascending && b.ascending && gap > 0, step};
}

}  // namespace

struct P21File::StretchArrays {
    std::vector<Entry> index;
    std::vector<PackedParam> params;
    std::vector<std::uint32_t> refs;
};

// Most instances pass at one look at their keyword's length.
struct P21File::NameSet {
    std::span<const std::string_view> names;
    // Bit n: a name n bytes long; bit 63 for any of 63 bytes or more.
    std::uint64_t lengths = 0;
    explicit NameSet(std::span<const std::string_view> n) : names(n) {
        for (const std::string_view name : names) lengths |= std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
    }
    static bool MayHave(std::uint64_t lengths, std::size_t length) {
        return (lengths >> std::min<std::size_t>(length, 63) & 1) != 0;
    }
    bool Has(std::string_view name) const {
        return MayHave(lengths, name.size()) && std::find(names.begin(), names.end(), name) != names.end();
    }
};

struct P21File::Stretch {
    // Why a read stopped: an instance ended at the limit or past it, ENDSEC was read, or
    // a fault (with `error` and `errorOffset`).
    enum class Stop { Limit, SectionEnd, Error };

    Stretch(std::string_view b, std::vector<Entry>& i, std::vector<PackedParam>& p, std::vector<std::uint32_t>& r,
            std::vector<std::size_t>& n)
        : bytes(b), index(i), params(p), refs(r), noted(n) {}
    // Its noted places stay with it when its arrays, copied, are handed to the next stretch.
    Stretch(std::string_view b, StretchArrays& a) : Stretch(b, a.index, a.params, a.refs, notedHere) {}

    // Empties the arrays and gives them room for `length` bytes of a usual drawing.
    void SizeAhead(std::size_t length);
    // The same for the index alone, for a stretch whose tokens go into room of the file's.
    void EmptyIndex(std::size_t length);
    // Tokens and references from here on go into `tokenCount` and `refCount` places from
    // `tokens` and `numbers` of the file's arrays, which stand at `tokensAt` and `numbersAt`
    // there.
    void UseRoom(PackedParam* tokens, std::size_t tokenCount, std::size_t tokensAt, std::uint32_t* numbers,
                 std::size_t refCount, std::size_t numbersAt);
    // Reads instances from `from`, where one may begin, to `limit` (npos: to ENDSEC). In
    // room, an instance that does not fit stops the read before it (`roomFull`, with
    // Stop::Limit and `end` at its "#").
    void Read(std::size_t from, std::size_t limit);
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
    // Writes the instances into `own`'s arrays, which stand sized for them, from these
    // places in them: a packed instance's places in the tokens and references move on.
    void CopyInto(Stretch& own, std::size_t atIndex, std::size_t atParam, std::size_t atRef) const;

    std::string_view bytes;
    std::vector<Entry>& index;
    std::vector<PackedParam>& params;
    // A reference to a number past INT32_MAX, which no instance has, is kept as UINT32_MAX.
    std::vector<std::uint32_t>& refs;
    // The instances of `names` (when there are any) by their place in `index`.
    const NameSet* names = nullptr;
    std::uint64_t noteLengths = 0;  // the names' lengths, as NameSet has them
    std::vector<std::size_t>& noted;
    std::vector<std::size_t> notedHere;
    // `params` and `refs` stand sized ahead and are filled up to these counts; the open
    // cuts them to them at its end. In room, the counts are of the room.
    std::size_t paramsUsed = 0, refsUsed = 0;
    // Where tokens and references go: the stretch's own arrays, grown as they fill, or,
    // while `inRoom`, room that the join laid out for it in the file's, which the other
    // threads fill around it, so that nothing of it is copied; that room never moves, so
    // what does not fit stops the read. A packed instance's places add `tokenAt` and
    // `refAt`, the room's place in the file's arrays.
    PackedParam* tokenBase = nullptr;
    std::uint32_t* refBase = nullptr;
    std::size_t tokenRoom = 0, refRoom = 0, tokenAt = 0, refAt = 0;
    bool inRoom = false, roomFull = false;
    // The instances read, kept for when the arrays have been handed on.
    std::size_t indexUsed = 0;
    Stop stop = Stop::Limit;
    std::size_t end = 0;  // after the last instance's ";", or after ENDSEC
    std::string error;
    std::size_t errorOffset = 0;
    // Of the whole index, once the open has read it; of this stretch's, once it is read.
    IdOrder order;
};

std::size_t P21File::Stretch::PackBody(std::size_t pos, Entry& entry) {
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
    auto full = [&] {
        roomFull = true;
        return npos;
    };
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
                    if (inRoom) return full();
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
            if (inRoom) return full();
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
                                tokenAt + paramsNow > UINT32_MAX || refAt + refsNow > UINT32_MAX)))
        return refuse();
    entry.firstParam = static_cast<std::uint32_t>(tokenAt + first);
    entry.firstRef = static_cast<std::uint32_t>(refAt + firstRef);
    entry.refCount = static_cast<std::uint32_t>(refsNow - firstRef);
    entry.paramCount = static_cast<std::uint32_t>(paramsNow - first);
    entry.packed = true;
    paramsUsed = paramsNow;
    refsUsed = refsNow;
    return pos + 1;
}

std::size_t P21File::Stretch::PackInstance(std::size_t pos) {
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
// rest of the run. The rooms that a large file's stretches are read into leave gaps: a
// 20 MB drawing's set spans about 85 MB, much of it never touched.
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

    // The arrays of the stretches that worker threads read, kept in the same way.
    std::vector<std::unique_ptr<StretchArrays>> stretches;
    std::vector<std::unique_ptr<StretchArrays>> TakeStretches(std::size_t count) {
        std::vector<std::unique_ptr<StretchArrays>> taken;
        {
            std::lock_guard lock(mutex);
            while (taken.size() < count && !stretches.empty()) {
                taken.push_back(std::move(stretches.back()));
                stretches.pop_back();
            }
        }
        while (taken.size() < count) taken.push_back(std::make_unique<StretchArrays>());
        return taken;
    }
    void ReturnStretches(std::vector<std::unique_ptr<StretchArrays>>& given) {
        std::lock_guard lock(mutex);
        std::size_t held = 0;
        for (const auto& a : stretches) held += HeldBytes(a->index, a->params, a->refs, {});
        for (auto& a : given) {
            const std::size_t bytes = HeldBytes(a->index, a->params, a->refs, {});
            if (held + bytes > kSpareLimit) continue;
            held += bytes;
            stretches.push_back(std::move(a));
        }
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

void P21File::Stretch::EmptyIndex(std::size_t length) {
    index.clear();
    noted.clear();
    paramsUsed = refsUsed = 0;
    if (index.capacity() < length / 40) index.reserve(length / 24);
}

void P21File::Stretch::UseRoom(PackedParam* tokens, std::size_t tokenCount, std::size_t tokensAt,
                               std::uint32_t* numbers, std::size_t refCount, std::size_t numbersAt) {
    inRoom = true;
    roomFull = false;
    tokenBase = tokens;
    tokenRoom = tokenCount;
    tokenAt = tokensAt;
    refBase = numbers;
    refRoom = refCount;
    refAt = numbersAt;
}

void P21File::Stretch::SizeAhead(std::size_t length) {
    EmptyIndex(length);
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

void P21File::Stretch::Read(std::size_t from, std::size_t limit) {
    if (!inRoom) {
        tokenBase = params.data();
        tokenRoom = params.size();
        refBase = refs.data();
        refRoom = refs.size();
        tokenAt = refAt = 0;
    }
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
        for (std::size_t next; pos < limit && (next = PackInstance(pos)) != std::string_view::npos;) pos = next;
        lexer.Seek(pos);
        if (pos >= limit || roomFull) {
            stop = Stop::Limit;
            end = pos;
            return;
        }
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
        if (roomFull) {
            stop = Stop::Limit;
            end = entry.offset;
            return;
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

void P21File::Stretch::CopyInto(Stretch& own, std::size_t atIndex, std::size_t atParam, std::size_t atRef) const {
    // Read in room, its instances point at their tokens where they stand.
    if (inRoom) {
        std::copy_n(index.data(), index.size(), own.index.data() + atIndex);
        return;
    }
    Entry* out = own.index.data() + atIndex;
    for (const Entry& e : index) {
        *out = e;
        if (e.packed) {
            out->firstParam += static_cast<std::uint32_t>(atParam);
            out->firstRef += static_cast<std::uint32_t>(atRef);
        }
        ++out;
    }
    std::copy_n(params.data(), paramsUsed, own.params.data() + atParam);
    std::copy_n(refs.data(), refsUsed, own.refs.data() + atRef);
}

namespace {

// A thread is worth it for this many bytes of a file, now that the threads are kept.
constexpr std::size_t kStretchBytes = std::size_t{256} << 10;
// The threads take stretches of a quarter of that and smaller, several each, one after
// another: a thread that a busy machine holds back leaves the stretches it has not taken
// to the others.
constexpr std::size_t kStretchesPerThread = 4;
// And stretches no longer than this, so that what one reads stays in the cache of its
// thread until it is copied.
constexpr std::size_t kCachedStretch = std::size_t{256} << 10;

// The threads a large file is read on: asking the system costs a read of a system file,
// which for a small drawing takes as long as a tenth of its open, so it is asked once.
// The processors this process may run on, not all the machine's: a thread more than them
// is held back, and the join waits for the stretch it holds. Past a dozen the threads
// mostly wait on memory, and on a machine others keep busy more take longer.
std::size_t ReadingThreads() {
    static const std::size_t threads = [] {
        unsigned processors = std::thread::hardware_concurrency();
        cpu_set_t allowed;
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = static_cast<unsigned>(CPU_COUNT(&allowed));
        return std::clamp(processors, 1u, 12u);
    }();
    return threads;
}

// Where the data section from `from` may be split into `count` stretches, the last `tail`
// of them each in four, so that the threads taking the last end close together: just
// after a ";" that "#" and a digit follow, past spaces. Such a place may still lie inside
// a text or a comment; the join finds that out.
std::vector<std::size_t> SplitPlaces(std::string_view bytes, std::size_t from, std::size_t count, std::size_t tail) {
    std::vector<std::size_t> places;
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    const std::size_t parts = 4 * count, part = (size - from) / parts;
    std::vector<std::size_t> targets;
    for (std::size_t k = 1; k <= parts; ++k)
        if (k % 4 == 0 || k >= 4 * (count - std::min(tail, count))) targets.push_back(from + part * k);
    for (std::size_t k = 0; k + 1 < targets.size(); ++k) {
        std::size_t at = std::max(targets[k], places.empty() ? from : places.back());
        const std::size_t stop = std::min(size, targets[k + 1]);
        while (at < stop) {
            const void* semicolon = std::memchr(data + at, ';', stop - at);
            if (semicolon == nullptr) break;
            const std::size_t place = static_cast<std::size_t>(static_cast<const char*>(semicolon) - data) + 1;
            std::size_t j = place;
            while (j < size && Is(data[j], kSpace)) ++j;
            if (j + 1 < size && data[j] == '#' && Is(data[j + 1], kDigit)) {
                places.push_back(place);
                break;
            }
            at = place;
        }
    }
    return places;
}

}  // namespace

void P21File::ReadData(Stretch& own, std::size_t from) {
    constexpr std::size_t npos = std::string_view::npos;
    const std::size_t size = bytes_.size();
    // Counts and places in the arrays are 32 bits wide; a file below 4 GiB cannot reach
    // that, whichever way it is split.
    const std::size_t count =
        size > UINT32_MAX || from >= size ? 1 : std::min(ReadingThreads(), (size - from) / kStretchBytes);
    const std::vector<std::size_t> places =
        count > 1 ? SplitPlaces(bytes_, from, std::max(count * kStretchesPerThread, (size - from) / kCachedStretch), count)
                  : std::vector<std::size_t>();
    if (places.empty()) {
        own.Read(from, npos);
        own.order = OrderOf(own.index.data(), own.index.size());
        return;
    }
    // Stretch k (from 1) is read from places[k - 1], its index into arrays of a worker's,
    // copied into the file's own at its place there as soon as the places of all before it
    // are known, so that its arrays, still in the cache, take the next stretch. It joins
    // where the one before it stopped right at its start: from there a single pass reads
    // what it read. The first, this thread's, is read straight into the file's index.
    // The tokens and references of each go straight into room of the file's arrays laid
    // out here from the stretches' lengths, gaps left between them: the first's holds a
    // token per byte, which no stretch that joins can pass; the others' twice the tokens
    // a drawing mostly holds, and a reference for every eight bytes, as the long lists of
    // a layer's members hold them. A stretch past its room is read again into its
    // worker's arrays and copied past all the rooms.
    const std::size_t last = places.size();
    std::vector<std::size_t> roomAt(last + 2), refRoomAt(last + 2);
    for (std::size_t k = 0; k <= last; ++k) {
        const std::size_t length = (k < last ? places[k] : size) - (k == 0 ? from : places[k - 1]);
        roomAt[k + 1] = roomAt[k] + (k == 0 ? length + 4096 : length / 5 + 2048);
        refRoomAt[k + 1] = refRoomAt[k] + (k == 0 ? length / 2 + 4096 : length / 8 + 1024);
    }
    const std::size_t rooms = roomAt[last + 1], refRooms = refRoomAt[last + 1];
    // Laid out before the threads start: from here on these arrays do not move until the
    // stretches are read. What they held before is not kept; references are filled with
    // zeros only where an earlier file did not reach.
    if (own.params.capacity() < rooms) {
        own.params.clear();
        own.params.reserve(rooms);
    }
    own.params.resize(std::max(own.params.size(), own.params.capacity()));
    if (own.refs.capacity() < refRooms) {
        own.refs.clear();
        own.refs.reserve(refRooms);
    }
    own.refs.resize(std::max(own.refs.size(), refRooms));
    own.UseRoom(own.params.data(), roomAt[1], 0, own.refs.data(), refRoomAt[1], 0);
    struct Join {
        std::mutex mutex;
        std::vector<std::unique_ptr<StretchArrays>> arrays;  // all taken, given back at the end
        std::vector<StretchArrays*> free;
        std::vector<std::unique_ptr<Stretch>> stretches;     // [0] unused: `own`
        std::vector<StretchArrays*> held;                    // the arrays of each stretch
        std::vector<char> read, copied;
        // Where each stretch goes in the file's arrays, known below `placed`.
        std::vector<std::size_t> atIndex, atParam, atRef;
        std::size_t placed = 1;
        bool joins = true;  // no stretch before `placed` broke the chain
        std::vector<std::size_t> toCopy;
        // The stretches read or given up (by a fault thrown), and the wait of the threads
        // that have none left to read for copies that the last reads make ready.
        std::size_t settled = 0;
        std::condition_variable copies;
    } join;
    join.arrays = Spare::Get().TakeStretches(std::min(count, last));
    for (const auto& a : join.arrays) join.free.push_back(a.get());
    join.stretches.resize(last + 1);
    join.held.resize(last + 1);
    join.read.resize(last + 1);
    join.copied.resize(last + 1);
    join.atIndex.resize(last + 2);
    join.atParam.resize(last + 2);
    join.atRef.resize(last + 2);
    auto stretchOf = [&](std::size_t k) -> Stretch& { return k == 0 ? own : *join.stretches[k]; };
    // Under the lock: stretch k is read; the places that this makes known, and the
    // stretches that can now be copied.
    auto readDone = [&](std::size_t k) {
        std::lock_guard lock(join.mutex);
        join.read[k] = 1;
        ++join.settled;
        const std::size_t waiting = join.toCopy.size();
        if (k == 0) {
            // The stretches' indexes are copied into the room that the file's has: from
            // here on it does not move until the stretches are read.
            own.index.resize(own.index.capacity());
        }
        if (k != 0 && k < join.placed) join.toCopy.push_back(k);
        while (join.joins && join.placed <= last && join.read[join.placed - 1]) {
            const std::size_t before = join.placed - 1;
            const Stretch& b = stretchOf(before);
            if (b.stop != Stretch::Stop::Limit || b.end != places[before]) {
                join.joins = false;
                break;
            }
            join.atIndex[join.placed] = join.atIndex[before] + b.indexUsed;
            if (join.read[join.placed]) join.toCopy.push_back(join.placed);
            ++join.placed;
        }
        if (join.toCopy.size() > waiting || join.settled > last) join.copies.notify_all();
    };
    // Copies what can be copied; a stretch past the room, or read again out of its room,
    // is left to the end.
    auto copyReady = [&] {
        for (;;) {
            std::size_t k;
            {
                std::lock_guard lock(join.mutex);
                if (join.toCopy.empty()) return;
                k = join.toCopy.back();
                join.toCopy.pop_back();
            }
            const Stretch& stretch = *join.stretches[k];
            if (!stretch.inRoom || join.atIndex[k] + stretch.indexUsed > own.index.size()) continue;
            stretch.CopyInto(own, join.atIndex[k], join.atParam[k], join.atRef[k]);
            std::lock_guard lock(join.mutex);
            join.copied[k] = 1;
            join.free.push_back(join.held[k]);
        }
    };
    auto takeArrays = [&]() -> StretchArrays& {
        std::lock_guard lock(join.mutex);
        if (join.free.empty()) {
            join.arrays.push_back(std::move(Spare::Get().TakeStretches(1).front()));
            return *join.arrays.back();
        }
        StretchArrays* a = join.free.back();
        join.free.pop_back();
        return *a;
    };
    // This thread reads the first; each thread takes the next stretch not yet taken, and
    // once none is left copies with the others what the last reads make ready, so that no
    // thread copies the tail alone.
    std::atomic<std::size_t> toRead{1};
    auto readAll = [&](std::size_t thread) {
        for (std::size_t k = thread == 0 ? 0 : toRead++; k <= last; k = toRead++) {
            try {
                if (k == 0) {
                    own.Read(from, places.front());
                    own.order = OrderOf(own.index.data(), own.index.size());
                    own.indexUsed = own.index.size();
                } else {
                    StretchArrays& arrays = takeArrays();
                    join.held[k] = &arrays;
                    join.stretches[k] = std::make_unique<Stretch>(bytes_, arrays);
                    Stretch& stretch = *join.stretches[k];
                    stretch.names = own.names;
                    stretch.noteLengths = own.noteLengths;
                    const std::size_t limit = k < last ? places[k] : npos;
                    const std::size_t length = (limit == npos ? size : limit) - places[k - 1];
                    stretch.EmptyIndex(length);
                    stretch.UseRoom(own.params.data() + roomAt[k], roomAt[k + 1] - roomAt[k], roomAt[k],
                                    own.refs.data() + refRoomAt[k], refRoomAt[k + 1] - refRoomAt[k], refRoomAt[k]);
                    stretch.Read(places[k - 1], limit);
                    if (stretch.roomFull) {
                        stretch.inRoom = false;
                        stretch.SizeAhead(length);
                        stretch.Read(places[k - 1], limit);
                    }
                    stretch.order = OrderOf(stretch.index.data(), stretch.index.size());
                    stretch.indexUsed = stretch.index.size();
                }
            } catch (...) {
                // Given up, so that the waits for the copies end.
                std::lock_guard lock(join.mutex);
                ++join.settled;
                join.copies.notify_all();
                throw;
            }
            readDone(k);
            copyReady();
        }
        for (;;) {
            copyReady();
            std::unique_lock lock(join.mutex);
            join.copies.wait(lock, [&] { return !join.toCopy.empty() || join.settled > last; });
            if (join.toCopy.empty()) return;
        }
    };
    try {
        threads::OnThreads(std::min(count, last + 1), readAll);
    } catch (...) {
        // A fault (out of memory) leaves no room of the index taken for the stretches.
        own.index.resize(std::min(own.index.size(), own.indexUsed));
        throw;
    }
    const std::size_t joined = join.placed - 1;
    const Stretch& lastJoined = stretchOf(joined);
    const std::size_t indexes = join.atIndex[joined] + lastJoined.indexUsed;
    // The tokens and references end where the last room that holds any does; those of the
    // stretches read again go past all the rooms.
    std::size_t params = own.paramsUsed, refs = own.refsUsed, outside = rooms, refsOutside = refRooms;
    for (std::size_t k = 1; k <= joined; ++k) {
        const Stretch& stretch = *join.stretches[k];
        if (stretch.inRoom) {
            if (stretch.paramsUsed != 0) params = std::max(params, stretch.tokenAt + stretch.paramsUsed);
            if (stretch.refsUsed != 0) refs = std::max(refs, stretch.refAt + stretch.refsUsed);
            continue;
        }
        join.atParam[k] = outside;
        join.atRef[k] = refsOutside;
        outside += stretch.paramsUsed;
        refsOutside += stretch.refsUsed;
        params = std::max(params, outside);
        refs = std::max(refs, refsOutside);
    }
    // Stretches past the room, now that the arrays may move.
    if (own.index.size() < indexes) own.index.resize(indexes);
    if (own.params.size() < params) own.params.resize(params);
    if (own.refs.size() < refs) own.refs.resize(refs);
    IdOrder order = own.order;
    for (std::size_t k = 1; k <= joined; ++k) {
        const Stretch& stretch = *join.stretches[k];
        if (!join.copied[k]) stretch.CopyInto(own, join.atIndex[k], join.atParam[k], join.atRef[k]);
        order = Then(order, stretch.order);
        for (const std::size_t at : stretch.noted) own.noted.push_back(join.atIndex[k] + at);
    }
    own.index.resize(indexes);
    // A single pass reads on in the file's own arrays.
    own.inRoom = false;
    own.roomFull = false;
    own.paramsUsed = params;
    own.refsUsed = refs;
    if (joined > 0) {
        own.stop = lastJoined.stop;
        own.end = lastJoined.end;
        own.error = lastJoined.error;
        own.errorOffset = lastJoined.errorOffset;
    }
    // What the stretches did not join, a single pass reads on.
    if (own.stop == Stretch::Stop::Limit) {
        const std::size_t read = own.index.size();
        own.Read(own.end, npos);
        order = Then(order, OrderOf(own.index.data() + read, own.index.size() - read));
    }
    own.order = order;
    Spare::Get().ReturnStretches(join.arrays);
}

bool P21File::Open(std::string_view bytes, std::string& error, std::size_t& errorOffset,
                   std::span<const std::string_view> noted) {
    bytes_ = bytes;
    positionOf_.clear();
    hashed_.clear();
    if (!walk_) walk_ = std::make_unique<WalkState>();
    TakeSpare();
    walk_->marks.clear();
    walk_->walk = 0;
    Stretch own(bytes, index_, params_, refs_, noted_);
    own.SizeAhead(bytes.size());
    const NameSet names(noted);
    if (!noted.empty()) {
        own.names = &names;
        own.noteLengths = names.lengths;
    }
    // Cut to what they hold, whichever way the open ends.
    struct Cut {
        Stretch& own;
        ~Cut() {
            own.params.resize(own.paramsUsed);
            own.refs.resize(own.refsUsed);
        }
    } cut{own};
    P21Lexer lexer(bytes);
    if (!ReadP21Header(lexer, header_, error, errorOffset)) return false;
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
    ReadData(own, lexer.Position());
    if (own.stop == Stretch::Stop::Error) {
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

// The greatest common divisor of the entries' distances from `first` (1 for none), and
// the span from `first` to `last` in it.
template <class Entry>
std::uint64_t StrideOf(const std::vector<Entry>& entries, std::int64_t first) {
    std::uint64_t stride = 0;
    for (const Entry& e : entries) stride = std::gcd(stride, static_cast<std::uint64_t>(e.id - first));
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
        std::vector<std::uint32_t> moved(n);
        for (std::size_t i = 0; i < n; ++i) moved[i] = static_cast<std::uint32_t>(i);
        std::stable_sort(moved.begin(), moved.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return index_[a].id < index_[b].id; });
        for (std::size_t i = 1; i < n; ++i)
            if (index_[moved[i]].id == index_[moved[i - 1]].id) return twice(index_[moved[i]]);
        std::vector<std::uint32_t> placeOf(n);
        for (std::size_t i = 0; i < n; ++i) placeOf[moved[i]] = static_cast<std::uint32_t>(i);
        for (std::size_t& place : noted_) place = placeOf[place];
        std::sort(noted_.begin(), noted_.end());
        std::vector<Entry> sorted(n);
        for (std::size_t i = 0; i < n; ++i) sorted[i] = index_[moved[i]];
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
    // At most half full, so that a look-up ends soon.
    hashShift_ = 64 - std::max(4, static_cast<int>(std::bit_width(2 * n)));
    hashed_.assign(std::size_t{1} << (64 - hashShift_), {-1, 0});
    const std::size_t mask = hashed_.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at =
            static_cast<std::size_t>(static_cast<std::uint64_t>(index_[i].id) * 0x9E3779B97F4A7C15ull >> hashShift_);
        while (hashed_[at].first >= 0) at = (at + 1) & mask;
        hashed_[at] = {index_[i].id, static_cast<std::uint32_t>(i)};
    }
}

std::size_t P21File::FindHashed(std::int64_t id) const {
    if (hashed_.empty() || id < 0 || id > INT32_MAX) return std::string_view::npos;
    const std::size_t mask = hashed_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull >> hashShift_);
         hashed_[at].first >= 0; at = (at + 1) & mask)
        if (hashed_[at].first == id) return hashed_[at].second;
    return std::string_view::npos;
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
            const std::size_t at = Find(ref);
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
            if (skip != nullptr && skip(context, ref)) continue;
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
