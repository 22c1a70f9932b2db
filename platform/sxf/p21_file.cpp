#include "platform/sxf/p21_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sxf/p21_text.h"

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

// The end of the run of letters, digits and "_" from `k`, eight bytes at a time as above.
std::size_t WordEnd(const char* data, std::size_t k, std::size_t size) {
#if defined(__SSE2__)
    // Keywords are mostly longer than eight bytes: sixteen are looked at a time.
    for (; k + 16 <= size; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + k));
        // A byte lies in a range when its distance from the range's start, unsigned, is
        // no more than the range's width.
        const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const __m128i letter = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i word =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit),
                                      _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter)),
                         _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
        if (const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFF; other != 0)
            return k + static_cast<unsigned>(std::countr_zero(other));
    }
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

std::size_t P21File::PackBody(std::size_t pos, Entry& entry) {
    constexpr std::size_t npos = std::string_view::npos;
    // Far beyond any drawing's texts and lists.
    constexpr std::size_t kMaxExtent = UINT32_MAX, kMaxDepth = 127, kMaxLength = (1u << 20) - 1,
                          kMaxCount = (1u << 30) - 1;
    const char* data = bytes_.data();
    const std::size_t size = bytes_.size();
    // Tokens are written on past the counts, which only a packed instance moves on.
    const std::size_t first = paramsUsed_, firstRef = refsUsed_;
    PackedParam* out = params_.data() + first;
    PackedParam* outEnd = params_.data() + params_.size();
    std::uint32_t* refOut = refs_.data() + firstRef;
    std::uint32_t* refEnd = refs_.data() + refs_.size();
    auto refuse = [] { return npos; };
    auto skip = [&] {
        while (pos < size && Is(data[pos], kSpace)) ++pos;
    };
    // The end of the keyword at `at`: a hyphen belongs to it when a letter or digit follows.
    auto keywordEnd = [&](std::size_t k) {
        for (;;) {
            k = WordEnd(data, k, size);
            if (k + 1 >= size || data[k] != '-' || !Is(data[k + 1], kWord)) return k;
            ++k;
        }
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
        const std::size_t end = keywordEnd(pos + 1);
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
                if (next == start + 1) return refuse();
                kind = TokenKind::EntityName;
                length = next - start;
                if (refOut == refEnd) [[unlikely]] {
                    const std::size_t used = static_cast<std::size_t>(refOut - refs_.data());
                    refOut = Grow(refs_, used);
                    refEnd = refs_.data() + refs_.size();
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
                next = k + 1;
                break;
            }
            case '.': {
                std::size_t k = start + 1;
                while (k < size && Is(data[k], kWord)) ++k;
                if (k == start + 1 || k >= size || data[k] != '.') return refuse();
                kind = TokenKind::Enumeration;
                length = k - start - 1;
                next = k + 1;
                break;
            }
            default:
                if (Is(c, kDigit) || ((c == '+' || c == '-') && start + 1 < size && Is(data[start + 1], kDigit))) {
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
                    next = k;
                } else if (Is(c, kLetter)) {
                    next = keywordEnd(start + 1);
                    kind = TokenKind::Keyword;
                    length = next - start;
                    if (!named) name(start, length);
                } else {
                    return refuse();  // comments, binaries, "!" and "@" names, faults
                }
        }
        if (depth == 0) break;
        if (length > kMaxLength) return refuse();
        if (out == outEnd) [[unlikely]] {
            const std::size_t used = static_cast<std::size_t>(out - params_.data());
            out = Grow(params_, used);
            outEnd = params_.data() + params_.size();
        }
        *out++ = {static_cast<std::uint32_t>(start - entry.offset),
                  static_cast<std::uint32_t>(length) << 12 | at << 5 | static_cast<std::uint32_t>(kind)};
        // A value is mostly followed by its comma: passed here rather than by the switch.
        pos = next < size && data[next] == ',' ? next + 1 : next;
    }
    ++pos;  // the closing ")"
    skip();
    const std::size_t params = static_cast<std::size_t>(out - params_.data()),
                      refs = static_cast<std::size_t>(refOut - refs_.data());
    if (pos >= size || data[pos] != ';' || pos - entry.offset > kMaxExtent || farName ||
        params - first > kMaxCount || params > UINT32_MAX || refs > UINT32_MAX)
        return refuse();
    entry.firstParam = static_cast<std::uint32_t>(first);
    entry.firstRef = static_cast<std::uint32_t>(firstRef);
    entry.refCount = static_cast<std::uint32_t>(refs - firstRef);
    entry.paramCount = static_cast<std::uint32_t>(params - first);
    entry.packed = true;
    paramsUsed_ = params;
    refsUsed_ = refs;
    return pos + 1;
}

std::size_t P21File::PackInstance(std::size_t pos) {
    constexpr std::size_t npos = std::string_view::npos;
    const char* data = bytes_.data();
    const std::size_t size = bytes_.size();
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
    Entry& entry = index_.emplace_back();
    entry.offset = pos;
    entry.id = static_cast<std::int32_t>(id);
    const std::size_t end = PackBody(k + 1, entry);
    if (end == npos) index_.pop_back();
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
constexpr std::size_t kSpareLimit = std::size_t{64} << 20;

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

bool P21File::Open(std::string_view bytes, std::string& error, std::size_t& errorOffset) {
    bytes_ = bytes;
    if (!walk_) walk_ = std::make_unique<WalkState>();
    TakeSpare();
    index_.clear();
    params_.clear();
    refs_.clear();
    walk_->marks.clear();
    walk_->walk = 0;
    // Drawings hold about one parameter token per ten bytes and one instance per forty to
    // sixty: room for more, so that the arrays seldom move (a move holds both copies at
    // once, and untouched room costs no memory). Arrays kept from an earlier file are
    // taken as they stand when they hold a usual drawing of this size: their pages are
    // in memory already.
    if (params_.capacity() < bytes.size() / 8) params_.reserve(bytes.size() / 6);
    if (index_.capacity() < bytes.size() / 40) index_.reserve(bytes.size() / 24);
    if (refs_.capacity() < bytes.size() / 64) refs_.reserve(bytes.size() / 40);
    // The token arrays are filled ahead, over the room a usual drawing of this size
    // takes, and cut to what they hold at the end, whichever way the open ends.
    params_.resize(std::min(params_.capacity(), bytes.size() / 6 + 64));
    refs_.resize(std::min(refs_.capacity(), bytes.size() / 40 + 64));
    paramsUsed_ = refsUsed_ = 0;
    struct Cut {
        P21File& file;
        ~Cut() {
            file.params_.resize(file.paramsUsed_);
            file.refs_.resize(file.refsUsed_);
        }
    } cut{*this};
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
    // One pass: each instance's number, keyword and tokens; an instance that does not read
    // as an entity is only measured here, and lexed again when asked for.
    for (;;) {
        if (const std::size_t end = PackInstance(lexer.Position()); end != std::string_view::npos) {
            lexer.Seek(end);
            continue;
        }
        t = lexer.Next();
        if (t.kind == TokenKind::Keyword && t.text == "ENDSEC") break;
        if (t.kind != TokenKind::EntityName) {
            error = t.kind == TokenKind::Error ? std::string(t.text)
                    : t.kind == TokenKind::End ? std::string("DATA が ENDSEC で終わっていません")
                                               : std::string("インスタンス名がありません");
            errorOffset = t.offset;
            return false;
        }
        Entry entry;
        entry.offset = t.offset;
        std::int64_t id = 0;
        for (char c : t.text.substr(1)) {
            id = id * 10 + (c - '0');
            if (id > INT32_MAX) {
                error = "インスタンス番号が大きすぎます";
                errorOffset = t.offset;
                return false;
            }
        }
        entry.id = static_cast<std::int32_t>(id);
        if (lexer.Next().kind != TokenKind::Equals) {
            error = "\"=\" がありません";
            errorOffset = t.offset;
            return false;
        }
        if (const std::size_t end = PackBody(lexer.Position(), entry); end != std::string_view::npos) {
            index_.push_back(entry);
            lexer.Seek(end);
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
                error = p.kind == TokenKind::Error ? std::string(p.text)
                                                   : std::string("エンティティが閉じていません");
                errorOffset = p.kind == TokenKind::Error ? p.offset : entry.offset;
                return false;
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
                error = "エンティティが閉じていません";
                errorOffset = entry.offset;
                return false;
            }
        }
        index_.push_back(entry);
    }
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
    // Writers may put instances in any order. Most write them ascending: then one pass
    // finds that, that no number stands twice, and whether they step evenly.
    step_ = index_.size() > 1 ? index_[1].id - index_[0].id : 0;
    bool ascending = true;
    for (std::size_t i = 1; i < index_.size() && ascending; ++i) {
        const std::int64_t gap = index_[i].id - index_[i - 1].id;
        ascending = gap > 0;
        if (gap != step_) step_ = 0;
    }
    if (!ascending) {
        std::stable_sort(index_.begin(), index_.end(),
                         [](const Entry& a, const Entry& b) { return a.id < b.id; });
        for (std::size_t i = 1; i < index_.size(); ++i) {
            if (index_[i].id == index_[i - 1].id) {
                error = "インスタンス #" + std::to_string(index_[i].id) + " が二つあります";
                errorOffset = index_[i].offset;
                return false;
            }
        }
        step_ = index_.size() > 1 ? index_[1].id - index_[0].id : 0;
        for (std::size_t i = 1; i < index_.size() && step_ != 0; ++i)
            if (index_[i].id - index_[i - 1].id != step_) step_ = 0;
    }
    firstId_ = index_.empty() ? 0 : index_.front().id;
    if (step_ != 0) {
        // Ids below 2^31 at a step of at least one: fewer than 2^32 positions, so that a
        // quotient below Size() times the odd part cannot wrap.
        stepShift_ = std::countr_zero(static_cast<std::uint64_t>(step_));
        const std::uint64_t odd = static_cast<std::uint64_t>(step_) >> stepShift_;
        stepInverse_ = odd;  // right in 3 bits; each step doubles that
        for (int i = 0; i < 5; ++i) stepInverse_ *= 2 - odd * stepInverse_;
    }
    return true;
}

std::string_view P21File::EntityNameAt(std::size_t at) const {
    const Entry& e = index_[at];
    if (e.packed) return e.complex ? std::string_view() : bytes_.substr(e.offset + e.nameOffset, e.nameLength);
    // Only the lexer knows whether an instance it took is complex.
    P21Entity entity;
    std::string error;
    return ParseAt(at, entity, error) ? entity.name : std::string_view();
}

std::size_t P21File::Find(std::int64_t id) const {
    if (step_ != 0) {
        if (id < firstId_) return std::string_view::npos;
        // A multiple of the step gives its quotient; any other number one beyond the
        // positions, since quotient times the odd part would then be the number itself.
        const auto span = static_cast<std::uint64_t>(id - firstId_);
        if ((span & ((std::uint64_t{1} << stepShift_) - 1)) != 0) return std::string_view::npos;
        const std::uint64_t at = (span >> stepShift_) * stepInverse_;
        return at < index_.size() ? static_cast<std::size_t>(at) : std::string_view::npos;
    }
    const auto at = std::lower_bound(index_.begin(), index_.end(), id,
                                     [](const Entry& e, std::int64_t v) { return e.id < v; });
    return at != index_.end() && at->id == id ? static_cast<std::size_t>(at - index_.begin())
                                              : std::string_view::npos;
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
        const char* const data = bytes_.data();
        constexpr std::uint32_t kQuoted = 1u << static_cast<int>(TokenKind::String) |
                                          1u << static_cast<int>(TokenKind::Binary) |
                                          1u << static_cast<int>(TokenKind::Enumeration);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t shape = packed[i].shape;
            const std::uint32_t kind = shape & 31;
            const std::size_t offset = base + packed[i].offset;
            const std::size_t quoted = kQuoted >> kind & 1;
            out[i] = {Token{static_cast<TokenKind>(kind), std::string_view(data + offset + quoted, shape >> 12), offset},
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
