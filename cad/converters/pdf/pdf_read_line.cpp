#include "cad/converters/pdf/pdf_read_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>

#include "cad/converters/pdf/pdf_number.h"

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }
bool EndsLine(char c) { return IsControl(c) && c != '\t'; }
constexpr bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

// The bytes the operator search passes over without a second look: all but line breaks,
// "(" and the letters other than "e". Operands are most of a content stream.
constexpr std::array<bool, 256> kPassedOver = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        t[static_cast<std::size_t>(c)] = !IsLineBreak(ch) && ch != '(' && (!IsLetter(ch) || ch == 'e');
    }
    return t;
}();

// The first byte from p on (before end) that the operator search does not pass over:
// sixteen bytes at a time where the processor can, then byte by byte.
const char* SkipPassedOver(const char* p, const char* end) {
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i a = _mm_set1_epi8('a');
    const __m128i lastLetter = _mm_set1_epi8('z' - 'a');
    const __m128i e = _mm_set1_epi8('e');
    const __m128i open = _mm_set1_epi8('(');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Letters are the bytes whose lower case lies in "a" to "z"; above 0x7F none does.
        const __m128i folded = _mm_sub_epi8(_mm_or_si128(v, caseBit), a);
        const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(folded, lastLetter), folded);
        const __m128i stop = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(v, e), letter),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, open),
                                                       _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        const int mask = _mm_movemask_epi8(stop);
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
    while (p < end && kPassedOver[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The bytes after an operand that settle the scan at once: those that go on with the next
// number, and the letters that start the operator (not "e", which may belong to a number,
// nor the first letters of "inf" and "nan", which the number lists would read).
enum class After : std::uint8_t { kOther, kNumber, kOperator };
constexpr std::array<After, 256> kAfterOperand = [] {
    std::array<After, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.') t[static_cast<std::size_t>(c)] = After::kNumber;
        else if (IsLetter(ch) && ch != 'e' && ch != 'i' && ch != 'I' && ch != 'n' && ch != 'N')
            t[static_cast<std::size_t>(c)] = After::kOperator;
    }
    return t;
}();

// ScanOperands' walk; tabs, zero bytes and form feeds separate numbers only where a
// chunk keeps its control bytes as they are.
template <bool kControlsKept>
const char* ScanNumbersAndOperator(const char* p, const char* end, std::vector<double>& numbers) {
    auto blank = [](char c) { return c == ' ' || (kControlsKept && c == '\t'); };
    auto white = [&](char c) { return blank(c) || (kControlsKept && (c == '\0' || c == '\f')); };
    numbers.clear();
    // p stands before end at every number.
    for (;;) {
        double v = 0;
        const char* q = *p == '+' ? p + 1 : p;
        if (!wendle::ReadShortDecimal(q, end, &v)) return nullptr;
        numbers.push_back(v);
        p = q;
        // One blank is the usual separator; anything else is taken the long way.
        if (p < end && *p == ' ') ++p;
        if (p >= end) return nullptr;
        After after = kAfterOperand[static_cast<unsigned char>(*p)];
        if (after == After::kOther) {
            while (p < end && blank(*p)) ++p;
            if (p < end && *p == ',') ++p;
            while (p < end && white(*p)) ++p;
            if (p >= end) return nullptr;
            after = kAfterOperand[static_cast<unsigned char>(*p)];
            if (after == After::kOther && IsLetter(*p)) return nullptr;
        }
        if (after == After::kOperator) break;
    }
    while (p < end && (IsLetter(*p) || *p == '*')) ++p;
    return p;
}

char* CopyName(const char* name) {
    if (name == nullptr) return nullptr;
    const std::size_t n = std::strlen(name);
    char* copy = new char[n + 1];
    std::memcpy(copy, name, n + 1);
    return copy;
}

}  // namespace

CQoPDFReadLine::CQoPDFReadLine(const char* begin, const char* end, int producer)
    : m_Buffer(kCapacity + 8, 0), m_nProducer(producer) {
    m_Current.begin = begin;
    m_Current.end = end;
    m_Current.position = begin;
}

CQoPDFReadLine::~CQoPDFReadLine() {
    delete[] m_Current.name;
    for (_tAttrib& a : m_Stack) delete[] a.name;
}

const char* CQoPDFReadLine::LineEnd(const char* p) const {
    const char* end = m_Current.end;
    if (m_nProducer != kGhostscriptProducer) {
        while (p < end && !EndsLine(*p)) ++p;
        return p;
    }
    bool inString = false;
    for (; p < end; ++p) {
        if (inString) {
            if (*p == ')') inString = false;
        } else if (*p == '(') {
            inString = true;
        } else if (EndsLine(*p)) {
            break;
        }
    }
    return p;
}

const char* CQoPDFReadLine::NextRawLine() {
    return NextLineStart(true);
}

const char* CQoPDFReadLine::NextLineStart(bool findEnd) {
    const char*& pos = m_Current.position;
    if (pos == nullptr) return nullptr;
    if (pos >= m_Current.end) {
        pos = nullptr;
        return nullptr;
    }
    const char* start = pos;
    while (start < m_Current.end && IsLineBreak(*start)) ++start;
    const char* stop = start;
    if (findEnd) {
        stop = LineEnd(start);
        if (stop < m_Current.end) {
            if (*stop == '\r' && stop + 1 < m_Current.end && stop[1] == '\n') ++stop;
            ++stop;
        }
    }
    pos = stop;
    ++m_Current.lineCount;
    return start;
}

// Step c: the first letter other than "e" (which may belong to a number) on this line
// starts the operator; string literals on the way are skipped whole.
const char* CQoPDFReadLine::FindOperator(const char* p) const {
    const char* end = m_Current.end;
    const bool gs = m_nProducer == kGhostscriptProducer;
    while (p < end && !IsLineBreak(*p)) {
        p = SkipPassedOver(p, end);
        if (p >= end || IsLineBreak(*p)) break;
        if (*p == '(') {
            ++p;
            while (p < end && *p != ')' && (gs || !IsLineBreak(*p))) ++p;
            if (p < end && *p == ')') ++p;
            continue;
        }
        if (IsLetter(*p) && *p != 'e') {
            while (p < end && (IsLetter(*p) || *p == '*')) ++p;
            return p;
        }
        ++p;
    }
    return p;
}

const char* CQoPDFReadLine::ChunkEnd(const char* p) const {
    const char* end = m_Current.end;
    if (p >= end) return p;
    const char open = *p;
    if (open == '<' || open == '[' || open == '(') {
        const char close = open == '<' ? '>' : open == '[' ? ']' : ')';
        // Raw line ends in a Ghostscript string belong to the string.
        const bool gsString = open == '(' && m_nProducer == kGhostscriptProducer;
        ++p;
        while (p < end && *p != close && (gsString || !EndsLine(*p))) ++p;
        if (p < end && *p == close) ++p;
        return FindOperator(p);
    }
    if (open == '/') {
        while (p < end && !IsBlank(*p) && !IsControl(*p)) ++p;
        while (p < end && IsBlank(*p)) ++p;
        if (p < end && *p == '<') {
            const char* q = p;
            while (q < end && *q != '>' && static_cast<unsigned char>(*q) >= 0x20 &&
                   static_cast<unsigned char>(*q) < 0x80)
                ++q;
            if (q < end && *q == '>') {
                // A tag with its marked-content dictionary is a chunk of its own; BDC
                // comes as the next one.
                while (q < end && *q == '>') ++q;
                return q;
            }
            return FindOperator(q);
        }
        if (p < end && IsLetter(*p)) {
            while (p < end && !IsBlank(*p) && !IsControl(*p)) ++p;
            return p;
        }
        while (p < end && !IsBlank(*p) && !IsControl(*p)) ++p;
        return FindOperator(p);
    }
    return FindOperator(p);
}

// A run of plain decimals (the short ones that need no conversion routine), separated
// as the number lists separate them, up to the first letter on the line: the operator's,
// taken with the letters and "*" after it as the operator search takes them. Whatever
// else stands first (an exponent, a long number, a string, a name, a letter that begins
// "inf" or "nan" or may belong to a number, the line's end) is left to the ordinary way,
// and so are bytes that a Ghostscript chunk escapes and chunks beyond the capacity.
const char* CQoPDFReadLine::ScanOperands(const char* p, std::vector<double>& numbers) const {
    const char* stop = m_nProducer == kGhostscriptProducer ? ScanNumbersAndOperator<false>(p, m_Current.end, numbers)
                                                           : ScanNumbersAndOperator<true>(p, m_Current.end, numbers);
    return stop != nullptr && stop - p <= m_nCapacity ? stop : nullptr;
}

std::string_view CQoPDFReadLine::CopyChunk(const char* start, const char* stop) {
    if (m_nProducer == kGhostscriptProducer) return CopyEscaped(start, stop);
    char* out = m_Buffer.data() + 4;
    const int n = static_cast<int>(std::min<std::ptrdiff_t>(stop - start, m_nCapacity));
    std::memcpy(out, start, static_cast<std::size_t>(n));
    return EndChunk(n);
}

std::string_view CQoPDFReadLine::CopyEscaped(const char* start, const char* stop) {
    char* out = m_Buffer.data() + 4;
    int n = 0;
    for (const char* p = start; p < stop; ++p) {
        if (IsControl(*p)) {
            if (n + 4 > m_nCapacity) break;
            std::snprintf(out + n, 5, "\\%03o", static_cast<unsigned char>(*p));
            n += 4;
        } else {
            if (n + 1 > m_nCapacity) break;
            out[n++] = *p;
        }
    }
    return EndChunk(n);
}

std::string_view CQoPDFReadLine::EndChunk(int n) {
    char* out = m_Buffer.data() + 4;
    const auto len = static_cast<std::uint16_t>(n);
    std::memcpy(m_Buffer.data(), &len, 2);
    m_Buffer[2] = m_Buffer[3] = 0;
    out[n] = out[n + 1] = 0;
    return {out, static_cast<std::size_t>(n)};
}

const char* CQoPDFReadLine::ReadLine(int split) {
    return Next(split != 0, nullptr, nullptr).data();
}

std::string_view CQoPDFReadLine::ReadChunk(std::vector<double>& numbers, bool* numbersRead) {
    return Next(true, &numbers, numbersRead);
}

std::string_view CQoPDFReadLine::Next(bool split, std::vector<double>* numbers, bool* numbersRead) {
    if (numbersRead != nullptr) *numbersRead = false;
    for (;;) {
        // A chunk sets the next position itself: the line's end is not looked for.
        const char* line = NextLineStart(!split);
        if (line == nullptr) return {};
        const char* end = m_Current.end;
        const char* start = line;
        while (start < end && IsBlank(*start)) ++start;
        const char* stop;
        if (split) {
            if (numbers != nullptr && start < end && StartsNumber(*start) &&
                (stop = ScanOperands(start, *numbers)) != nullptr) {
                m_Current.position = stop;
                *numbersRead = true;
                return {start, static_cast<std::size_t>(stop - start)};
            }
            stop = ChunkEnd(start);
            m_Current.position = stop;
        } else {
            stop = start;
            while (stop < end && !EndsLine(*stop)) ++stop;
        }
        while (stop > start && IsBlank(stop[-1])) --stop;
        if (stop == start) {
            const char*& pos = m_Current.position;
            if (pos != nullptr && pos < end && IsLineBreak(*pos)) ++pos;
            continue;
        }
        return CopyChunk(start, stop);
    }
}

int CQoPDFReadLine::PushStream(const char* begin, const char* end, const char* name) {
    m_Stack.push_back(m_Current);
    m_Current = _tAttrib{begin, end, begin, CopyName(name), 0};
    return static_cast<int>(m_Stack.size());
}

int CQoPDFReadLine::PopStream() {
    if (m_Stack.empty()) return 0;
    delete[] m_Current.name;
    m_Current = m_Stack.back();
    m_Stack.pop_back();
    return static_cast<int>(m_Stack.size());
}

double CQoPDFReadLine::GetProgress() const {
    const _tAttrib& a = m_Current;
    if (a.begin == nullptr || a.end == nullptr || a.position == nullptr || a.end <= a.begin)
        return 0.0;
    return static_cast<double>(a.position - a.begin) / static_cast<double>(a.end - a.begin);
}
