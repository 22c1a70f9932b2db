// The reader's object index: one pass over the mapped file finds every object header and
// cross-reference section; objects of object streams join the index once their streams
// are inflated. Later steps find objects by number and read values from their text.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

#include "cad/converters/pdf/pdf_number.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/util/zlib_binding.h"

#include <zlib.h>

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The six bytes that PDF counts as white space, the zero byte included. It is constexpr so that
// kWhite can be filled from it at compile time.
constexpr bool IsWhiteByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }
// Looked up: every number of a content stream passes the test.
constexpr std::array<bool, 256> kWhite = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = IsWhiteByte(static_cast<char>(c));
    return t;
}();
// The cast matters where char is signed: a byte above 127 would otherwise index before the table.
bool IsWhite(char c) { return kWhite[static_cast<unsigned char>(c)]; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// FindKey uses this to tell whether a key goes on after the searched text; a blank, a slash or a
// bracket ends it.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c);
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && IsBlank(*p)) ++p;
    return p;
}
const char* SkipWhite(const char* p, const char* end) {
    while (p < end && IsWhite(*p)) ++p;
    return p;
}

// A whole number of at most 31 bits at p; false when no digit stands there. Larger
// values saturate so that a hostile number never wraps to a valid one.
bool ReadWhole(const char*& p, const char* end, std::int64_t* value) {
    if (p >= end || !IsDigit(*p)) return false;
    // Digits are consumed to the last one even after the value stops growing, so p never halts
    // inside a number. For "99999999999" v stops at 9999999999, which is past the limit, and the
    // result is 2147483647. The 64-bit v cannot overflow, as it grows at most once beyond the
    // 31-bit range.
    std::int64_t v = 0;
    while (p < end && IsDigit(*p)) {
        if (v <= std::numeric_limits<std::int32_t>::max()) v = v * 10 + (*p - '0');
        ++p;
    }
    *value = std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max());
    return true;
}

// The bytes that can begin a number that ReadReal reads: a sign, a digit, a point and the
// first letters of "inf" and "nan". Looked up at once, as the operator after the operands
// ends them.
constexpr std::array<bool, 256> kNumberStart = [] {
    std::array<bool, 256> t{};
    for (const char c : std::string_view("+-.0123456789iInN")) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

// Reads one real number and moves p past it. On false both p and the operand list of the caller
// stay as they were, which lets ParseNumbers stop in front of whatever is not a number.
bool ReadReal(const char*& p, const char* end, double* value) {
    if (p >= end || !kNumberStart[static_cast<unsigned char>(*p)]) return false;
    const char* q = p;
    // from_chars takes a minus sign but no plus sign, so the plus is passed by hand.
    if (q < end && *q == '+') ++q;
    if (wendle::ReadShortDecimal(q, end, value)) {
        p = q;
        return true;
    }
    // Only a digit, a point or the start of "inf" or "nan" can begin a number: the
    // operator after the operands ends them at once.
    const char* first = q < end && *q == '-' ? q + 1 : q;
    if (first >= end || !(IsDigit(*first) || *first == '.' || *first == 'i' || *first == 'I' || *first == 'n' ||
                          *first == 'N'))
        return false;
    double v = 0;
    // The general route for numbers that ReadShortDecimal does not take. A value out of the range
    // of double is an error here and ends the number list.
    const auto result = std::from_chars(q, end, v);
    if (result.ec != std::errc() || result.ptr == q) return false;
    p = result.ptr;
    *value = v;
    return true;
}

bool StartsWith(const char* p, const char* end, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

// The first "/Key" that is a whole name (not "/Length1" for "/Length").
const char* FindKey(const char* p, const char* end, const char* key) {
    const std::size_t n = std::strlen(key);
    while ((p = CQoWendle::SearchText(p, key, end)) != nullptr) {
        if (p + n >= end || !IsNameChar(p[n])) return p + n;
        p += n;
    }
    return nullptr;
}

// The first index from i on (below n) that holds "x", a blank or term: the bytes that can
// start a finding of the object scan. Streams, most of a file, hold few of them, and are
// passed over sixteen bytes at a time where the processor can.
std::size_t NextMark(const char* d, std::size_t i, std::size_t n, char term) {
    const __m128i x = _mm_set1_epi8('x');
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i t = _mm_set1_epi8(term);
    // The subtraction is unsigned, so i must not be above n on entry. The load takes any address,
    // so i needs no alignment.
    for (; n - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, x), _mm_cmpeq_epi8(v, blank)), _mm_cmpeq_epi8(v, t));
        const int mask = _mm_movemask_epi8(hit);
        // The mask has one bit per byte, the lowest for the first byte, so the count of trailing
        // zeros is the distance to the first hit: mask 0x0028 means a hit at i + 3.
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    while (i < n && d[i] != 'x' && d[i] != ' ' && d[i] != term) ++i;
    return i;
}

// The largest stream inflated outside the decode buffer, against inflation bombs.
constexpr std::size_t kOverflowLimit = std::size_t{1} << 30;

// inflate until it stops, as uncompress drives it; its own results, a missing dictionary
// as a data error and a stop with room left (the data ends short) as one too.
int InflateAll(z_stream& z) {
    int err = Z_OK;
    do err = inflate(&z, Z_NO_FLUSH);
    while (err == Z_OK);
    if (err == Z_NEED_DICT || (err == Z_BUF_ERROR && z.avail_out > 0)) return Z_DATA_ERROR;
    return err;
}

// The zlib stream src inflated into room as uncompress would, or, where it holds more, on
// into a block of its own of at most kOverflowLimit bytes, grown as it fills: one pass over
// the data, where the one-shot call started again into ever larger blocks (a 20 MB page
// was inflated three times). The result is uncompress's: 0, Z_BUF_ERROR when the data
// exceed the limit, or zlib's error. On 0 the `length` bytes stand in the block when one
// is made, else in room.
int InflateStream(const unsigned char* src, std::size_t srcLen, char* room, std::size_t roomLen,
                  std::size_t first, std::size_t* length, std::unique_ptr<char[], CQoWendle::FreeBytes>* block) {
    z_stream z{};
    // From here on each way out has to pass inflateEnd, also the two that throw, or zlib's own
    // state leaks.
    int err = inflateInit(&z);
    if (err != Z_OK) return err;
    z.next_in = const_cast<unsigned char*>(src);
    z.avail_in = static_cast<uInt>(srcLen);
    // Preset as "room is full", so that a room of no bytes goes straight to the block.
    err = Z_BUF_ERROR;
    if (roomLen > 0) {
        z.next_out = reinterpret_cast<unsigned char*>(room);
        z.avail_out = static_cast<uInt>(roomLen);
        err = InflateAll(z);
    }
    if (err == Z_BUF_ERROR) {
        // Room is full and the data go on: they move to the block and inflate on there.
        std::size_t size = std::max(first, std::min(2 * roomLen, kOverflowLimit));
        std::unique_ptr<char[], CQoWendle::FreeBytes> grown(static_cast<char*>(std::malloc(size)));
        if (grown == nullptr) {
            inflateEnd(&z);
            throw std::bad_alloc();
        }
        // The output has to be contiguous, so what already stands in room is copied in front. The
        // inflate state keeps its own window and goes on in the new place without reading the
        // input again.
        std::copy(room, room + z.total_out, grown.get());
        for (;;) {
            // Set anew in each round, since realloc may have moved the block; total_out is the
            // offset at which the output continues.
            z.next_out = reinterpret_cast<unsigned char*>(grown.get() + z.total_out);
            z.avail_out = static_cast<uInt>(size - z.total_out);
            err = InflateAll(z);
            // Leaves on the end of the data, on an error, or with Z_BUF_ERROR once the block has
            // reached the limit and is full.
            if (err != Z_BUF_ERROR || size >= kOverflowLimit) break;
            size = std::min(2 * size, kOverflowLimit);
            char* moved = static_cast<char*>(std::realloc(grown.get(), size));
            if (moved == nullptr) {
                inflateEnd(&z);
                throw std::bad_alloc();
            }
            // realloc has already disposed of the old block, so the pointer is let go before the
            // new one is set; reset alone would free the old block a second time.
            static_cast<void>(grown.release());
            grown.reset(moved);
        }
        // Handed over only when the stream is complete. On an error the block is freed here and
        // the caller sees null.
        if (err == Z_STREAM_END) *block = std::move(grown);
    }
    *length = z.total_out;
    inflateEnd(&z);
    return err == Z_STREAM_END ? Z_OK : err;
}

}  // namespace

// Drops the previous file, maps the new one and sets up an empty decode buffer. Returns 1 when
// there is a view to scan, else 0; the objects are found only by ScanPDFObjects afterwards.
int CQoWendle::MapPDFFile(const char* path) {
    ReleasePDFFile();
    auto mapped = std::make_unique<platform::files::MappedFile>();
    if (path != nullptr && mapped->Open(path, false)) {
        const auto size = mapped->FileSize();
        // The view members are set only after every step has worked, so a non-null m_pView means a
        // complete mapping of at least one byte. An empty file counts as a failure.
        if (size && *size > 0 && mapped->Reserve(*size) && mapped->Map(*size) != nullptr) {
            m_pView = reinterpret_cast<const char*>(mapped->Data());
            m_nViewSize = static_cast<std::size_t>(*size);
            // The mapping must live as long as the index, because the Text of the file's objects
            // points into it.
            m_pMapped = std::move(mapped);
        }
    }
    if (m_DecodeBuffer == nullptr) m_DecodeBuffer = std::make_unique_for_overwrite<char[]>(kDecodeCapacity);
    m_nDecodeBufferSize = kDecodeCapacity;
    m_nDecodeCapacity = m_nDecodeBufferSize;
    m_nDecodePos = 0;
    m_nDecodeLen = 0;
    m_ExpandStack.clear();
    return m_pView != nullptr && m_nDecodeCapacity > 0 ? 1 : 0;
}

void CQoWendle::ScanPDFObjects() {
    if (m_pView != nullptr) IndexPDFData(m_pView, m_nViewSize);
}

// Builds the index over n bytes at d without copying them, so d must outlive the objects. Objects
// are closed in file order, then lengths are resolved and object streams unpacked.
void CQoWendle::IndexPDFData(const char* d, std::size_t n) {
    m_nIndexedSize = n;
    m_FormWork = platform::pdf::FormWork(n);
    // ExpandObjectStreams inflates into this buffer, so it has to exist even when the data did not
    // come through MapPDFFile.
    if (m_DecodeBuffer == nullptr) {
        m_DecodeBuffer = std::make_unique_for_overwrite<char[]>(kDecodeCapacity);
        m_nDecodeBufferSize = kDecodeCapacity;
        m_nDecodeCapacity = m_nDecodeBufferSize;
    }
    // The object whose end mark is still awaited. There is just one: a new header or xref found
    // before the end mark replaces it, and the unfinished one is not indexed.
    struct Open {
        std::int64_t no = 0;
        const char* text = nullptr;
        const char* term = nullptr;
    } open;
    auto append = [&](std::unique_ptr<_tPDFObj> obj) {
        ClassifyPDFObj(obj.get());
        m_PDFObjs.push_back(std::move(obj));
    };
    // Starts at 1 because the tests below look at p[-1].
    for (std::size_t i = 1; i < n;) {
        // Only "xref", " obj" and the open object's end mark start a finding.
        i = NextMark(d, i, n, open.text != nullptr ? *open.term : 'x');
        if (i >= n) break;
        const char* p = d + i;
        const std::size_t left = n - i;
        // The byte in front must be a break or a blank, which keeps the tail of "startxref" from
        // opening a section. The section runs up to "startxref" and thus takes the trailer with
        // it.
        if (left >= 4 && std::memcmp(p, "xref", 4) == 0 &&
            (IsLineBreak(p[-1]) || p[-1] == ' ')) {
            open = {kXrefObjNo, p, "startxref"};
            i += 4;
            continue;
        }
        // p stands on the blank before "obj", so p[-1] is the generation, and only generation 0
        // opens an object. The length tests cover p[-2] and p[4].
        if (i >= 2 && left >= 5 && std::memcmp(p, " obj", 4) == 0 && p[-2] == ' ' &&
            p[-1] == '0' && (IsLineBreak(p[4]) || p[4] == '<' || p[4] == '[' || p[4] == ' ')) {
            const char* line = p;
            while (line > d && !IsLineBreak(line[-1])) --line;
            const char* q = line;
            std::int64_t no = 0;
            // The header line must start with the number and hold only "N 0 obj".
            if (ReadWhole(q, p, &no)) {
                q = SkipBlanks(q, p);
                // For "12 0 obj" the number ends before the blank, and q then stands on the 0 at p
                // - 1. For "1 0 0 obj" q stops at the first 0 instead, and the line is no header.
                // The text begins at the line, so the header is part of it.
                if (q == p - 1) open = {no, line, "endobj"};
            }
            i += 6;
            continue;
        }
        // The number test leaves object 0 unindexed, and the end mark counts only at the start of
        // a line.
        if (open.text != nullptr && open.no >= 1 && IsLineBreak(p[-1]) &&
            StartsWith(p, d + n, open.term)) {
            const char* e = p + std::strlen(open.term);
            const char* limit = d + n;
            // The mark must also end its line or the data. Up to two break bytes are taken along,
            // which covers CR LF.
            if (e == limit || IsLineBreak(*e)) {
                if (e < limit) ++e;
                if (e < limit && IsLineBreak(*e)) ++e;
                auto obj = std::make_unique<_tPDFObj>();
                obj->ObjNo = static_cast<std::int32_t>(open.no);
                obj->Text = open.text;
                obj->TextLen = static_cast<std::int32_t>(
                    std::min<std::ptrdiff_t>(e - open.text, std::numeric_limits<std::int32_t>::max()));
                // The offset in the data decides between two objects with the same number:
                // ResolveIndirectLengths keeps the later one.
                obj->FileOrder = open.text - d;
                append(std::move(obj));
                open = {};
                i = static_cast<std::size_t>(e - d);
                continue;
            }
        }
        ++i;
    }
    // This comes first because an object stream may itself have an indirect /Length, which must be
    // known before it is inflated.
    ResolveIndirectLengths();
    ExpandObjectStreams();
}

// Fills kind, subtype, filter and stream range from the object's text alone, with no look at other
// objects. An indirect /Length is therefore only marked here and followed later.
void CQoWendle::ClassifyPDFObj(_tPDFObj* obj) const {
    const char* t = obj->Text;
    const char* e = t + std::max(obj->TextLen, 0);
    obj->Kind = obj->SubType = obj->Filter = 0;
    obj->StreamOffset = 0;
    obj->StreamLength = 0;
    if (const char* s = SearchText(t, "stream", e)) {
        const char* data = s + 6;
        for (int k = 0; k < 2 && data < e && IsLineBreak(*data); ++k) ++data;
        // Offset 0 stands for "no stream", which no real stream can have, as the keyword comes
        // before its data.
        obj->StreamOffset = data < e ? static_cast<std::int32_t>(data - t) : 0;
    }
    if (obj->StreamOffset > 0) {
        // Filter names are searched only up to the data, so bytes of the stream cannot pass for
        // one. Flate together with DCT gets its own value, because inflating it leaves a JPEG and
        // not plain content.
        const char* dictEnd = t + obj->StreamOffset;
        auto has = [&](const char* name) { return SearchText(t, name, dictEnd) != nullptr; };
        if (has("/FlateDecode"))
            obj->Filter = has("/DCTDecode") ? kFilterFlateDCT : kFilterFlate;
        else if (has("/DCTDecode"))
            obj->Filter = kFilterDCT;
        else if (has("/CCITTFaxDecode"))
            obj->Filter = kFilterCCITT;
        else if (has("/ASCII85Decode"))
            obj->Filter = kFilterASCII85;
        else if (has("/LZWDecode"))
            obj->Filter = kFilterLZW;
    }
    if (const char* p = FindKey(t, e, "/Subtype")) {
        p = SkipWhite(p, e);
        static const struct { const char* name; int value; } kSubTypes[] = {
            {"/Image", kSubImage}, {"/Form", kSubForm}, {"/Number", kSubNumber},
            {"/TrueType", kSubTrueType}, {"/Type0", kSubType0}};
        for (const auto& s : kSubTypes)
            if (StartsWith(p, e, s.name)) {
                obj->SubType = s.value;
                break;
            }
    }
    if (const char* p = FindKey(t, e, "/Length")) {
        p = SkipWhite(p, e);
        std::int64_t v = 0;
        if (ReadWhole(p, e, &v) && v > 0) {
            obj->StreamLength = static_cast<std::uint32_t>(v);
            const char* q = SkipWhite(p, e);
            // The byte after "0 R" must end the word. For "/Length 12 0 R" the field becomes
            // 0x8000000C: the top bit marks a reference and the lower 31 bits hold the object
            // number. ReadWhole never exceeds 31 bits, so a direct length leaves that bit clear.
            if (StartsWith(q, e, "0 R") && (q + 3 == e || q[3] < '0' || q[3] == '>'))
                obj->StreamLength |= 0x80000000u;
        }
    }
    // A "/Type" inside "/Type0" or a value that is no name does not decide the kind.
    for (const char* p = t; (p = SearchText(p, "/Type", e)) != nullptr;) {
        p = SkipWhite(p + 5, e);
        if (p >= e || *p != '/') continue;
        ++p;
        // Names are compared as prefixes and the first match wins, so "Pages" must stand before
        // "Page" and "FontDescriptor" before "Font".
        static const struct { const char* name; int value; } kKinds[] = {
            {"Pages", kKindPages}, {"Page", kKindPage}, {"Catalog", kKindCatalog},
            {"Metadata", kKindMetadata}, {"ExtGState", kKindExtGState}, {"SMask", kKindSMask},
            {"XObject", kKindXObject}, {"FontDescriptor", kKindFontDescriptor},
            {"Font", kKindFont}, {"ObjStm", kKindObjStm}, {"XRef", kKindXRef}};
        for (const auto& k : kKinds)
            if (StartsWith(p, e, k.name)) {
                obj->Kind = k.value;
                break;
            }
        // The first "/Type" whose value is a name ends the search, even if the name is not in the
        // table and the kind stays 0.
        break;
    }
    // A cross-reference table has no "/Type" of its own, so its reserved number decides.
    if (obj->ObjNo == kXrefObjNo) obj->Kind = kKindXRef;
}

// Rebuilds the map from number to object, then replaces marked lengths by their values. It can run
// again after objects were added: lengths already resolved have lost the mark and are passed over.
void CQoWendle::ResolveIndirectLengths() {
    m_PDFObjByNo.clear();
    for (auto& obj : m_PDFObjs) {
        _tPDFObj*& slot = m_PDFObjByNo[obj->ObjNo];
        // For a number defined more than once the highest FileOrder wins, as an update appended to
        // a PDF supersedes what is before it. On a tie, as within one object stream, the later
        // entry wins.
        if (slot == nullptr || obj->FileOrder >= slot->FileOrder) slot = obj.get();
    }
    for (auto& obj : m_PDFObjs) {
        if ((obj->StreamLength & 0x80000000u) == 0) continue;
        const auto it = m_PDFObjByNo.find(static_cast<std::int32_t>(obj->StreamLength & 0x7FFFFFFFu));
        // A length that cannot be followed keeps its mark, so the next run tries it again with the
        // objects indexed by then.
        if (it == m_PDFObjByNo.end()) continue;
        _tPDFObj* length = it->second;
        const char* e = length->Text + length->TextLen;
        const char* p = SearchText(length->Text, "0 obj", e);
        if (p == nullptr) continue;
        // In "12 0 obj 3456 endobj" the value is the first number behind the header, here 3456.
        p = SkipWhite(p + 5, e);
        std::int64_t v = 0;
        if (ReadWhole(p, e, &v) && v > 0) {
            obj->StreamLength = static_cast<std::uint32_t>(v);
            // Marks the target as a bare number, which its own text does not tell.
            length->SubType = kSubNumber;
        }
    }
}

void CQoWendle::ExpandObjectStreams() {
    // Entries appended here are never expanded again: object streams do not nest.
    const std::size_t fileObjects = m_PDFObjs.size();
    for (std::size_t k = 0; k < fileObjects; ++k) {
        // The pointer survives the push_back calls below, since the vector moves only its
        // unique_ptrs and not the objects.
        _tPDFObj* stm = m_PDFObjs[k].get();
        if (stm->Kind != kKindObjStm || stm->Container != -1) continue;
        const char* t = stm->Text;
        const char* dictEnd = t + (stm->StreamOffset > 0 ? stm->StreamOffset : stm->TextLen);
        std::int64_t count = 0;
        // The blank belongs to the search text, so that a longer key such as "/Names" does not
        // match.
        if (const char* p = SearchText(t, "/N ", dictEnd)) {
            p += 3;
            if (!ReadWhole(p, dictEnd, &count)) count = 0;
        }
        // -1 tells a missing /First from a valid 0.
        std::int64_t first = -1;
        if (const char* p = FindKey(t, dictEnd, "/First")) {
            p = SkipWhite(p, dictEnd);
            if (!ReadWhole(p, dictEnd, &first)) first = -1;
        }
        const char* start = nullptr;
        const char* end = nullptr;
        int status = 0;
        if (!GetPDFObj(stm, &start, &end, 1, &status) || status != 0 || count <= 0 ||
            start == nullptr || end <= start)
            continue;
        // The decoded bytes stand in a buffer that the next decode overwrites, while the new
        // objects point into them for good. They are therefore copied, and m_ObjStmData keeps the
        // copy until the file is released.
        auto block = std::make_unique<std::vector<char>>(start, end);
        const char* b = block->data();
        const char* be = b + block->size();
        std::vector<std::pair<std::int64_t, std::int64_t>> pairs;  // number, offset
        const char* p = b;
        // The stream opens with pairs of number and offset. The loop ends at the first one that
        // does not parse, so a count larger than the real one does no harm.
        for (std::int64_t j = 0; j < count; ++j) {
            std::int64_t no = 0, offset = 0;
            p = SkipWhite(p, be);
            if (!ReadWhole(p, be, &no)) break;
            p = SkipWhite(p, be);
            if (!ReadWhole(p, be, &offset)) break;
            if (no > 0) pairs.emplace_back(no, offset);
        }
        // The objects start at /First; without a usable one, at the first dictionary.
        const char* data = nullptr;
        if (first >= 0 && first < be - b)
            data = b + first;
        else
            data = SearchText(b, "<<", be);
        if (data == nullptr) continue;
        // The end of an object is the start of the next, which needs the pairs in order of offset.
        // With "11 0 12 45 " and /First 11, object 11 takes bytes 0 to 45 of the data and object
        // 12 the rest.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& x, const auto& y) { return x.second < y.second; });
        for (std::size_t j = 0; j < pairs.size(); ++j) {
            // Offsets are clamped to the inflated data.
            const std::int64_t room = be - data;
            const std::int64_t from = std::min(pairs[j].second, room);
            const std::int64_t to = j + 1 < pairs.size() ? std::min(pairs[j + 1].second, room) : room;
            auto obj = std::make_unique<_tPDFObj>();
            obj->ObjNo = static_cast<std::int32_t>(pairs[j].first);
            // Keeps the number of the stream that the object came from; the test at the top of the
            // loop goes by this field.
            obj->Container = stm->ObjNo;
            obj->Text = data + from;
            obj->TextLen = static_cast<std::int32_t>(std::max<std::int64_t>(to - from, 0));
            // The object ranks with its stream, so one from a later stream supersedes an earlier
            // definition of the same number.
            obj->FileOrder = stm->FileOrder;
            ClassifyPDFObj(obj.get());
            m_PDFObjs.push_back(std::move(obj));
        }
        m_ObjStmData.push_back(std::move(block));
    }
    // Run again so that the unpacked objects can be found by number.
    ResolveIndirectLengths();
}

// Walks the objects of one kind in index order. With objNo below 1 it returns the first; with the
// number of an object of that kind it returns the next one behind it. With pages 3 and 7, the
// calls 0, 3 and 7 give 3, 7 and null.
_tPDFObj* CQoWendle::FindPDFObjByType(int kind, int objNo) const {
    std::size_t i = 0;
    if (objNo >= 1) {
        while (i < m_PDFObjs.size() && !(m_PDFObjs[i]->ObjNo == objNo && m_PDFObjs[i]->Kind == kind)) ++i;
        if (i == m_PDFObjs.size()) return nullptr;
        ++i;
    }
    for (; i < m_PDFObjs.size(); ++i)
        if (m_PDFObjs[i]->Kind == kind) return m_PDFObjs[i].get();
    return nullptr;
}

// An unknown number gives status 0 like a success, so callers must go by the returned pointer.
_tPDFObj* CQoWendle::GetPDFObj(int objNo, const char** start, const char** end, int decode,
                               int* status) {
    const auto it = m_PDFObjByNo.find(objNo);
    _tPDFObj* obj = it != m_PDFObjByNo.end() ? it->second : nullptr;
    if (obj == nullptr) {
        if (start) *start = nullptr;
        if (end) *end = nullptr;
        if (status) *status = 0;
        return nullptr;
    }
    return GetPDFObj(obj, start, end, decode, status);
}

// Gives the range of the object's text or, with decode set, of its stream. Status is 0 on success,
// -1 for a filter not decoded here and otherwise zlib's error; on failure the range is the raw
// text of the whole object. Decoded bytes last until the next decode at the same depth, unless
// PushExpandBuff is called first.
_tPDFObj* CQoWendle::GetPDFObj(_tPDFObj* obj, const char** start, const char** end, int decode,
                               int* status) {
    const char* s = obj->Text;
    const char* e = obj->Text + obj->TextLen;
    int result = 0;
    if (decode && obj->Filter != 0) {
        result = -1;
        // The stream never runs past its object, whatever /Length says.
        const std::int64_t room = obj->StreamOffset > 0 ? obj->TextLen - obj->StreamOffset : 0;
        // With a text of 500 bytes, data at 80 and a /Length of 1000, only the 420 bytes up to the
        // object's end are read.
        const std::int64_t length =
            std::min<std::int64_t>(obj->StreamLength & 0x7FFFFFFFu, std::max<std::int64_t>(room, 0));
        if ((obj->Filter == kFilterFlate || obj->Filter == kFilterFlateDCT) && length > 2 &&
            zLib_canuse()) {
            const auto* src = reinterpret_cast<const unsigned char*>(obj->Text + obj->StreamOffset);
            const std::size_t depth = m_ExpandStack.size();
            // A new stream at this depth replaces the previous one's overflow.
            while (!m_OverflowDepth.empty() && m_OverflowDepth.back() >= depth) {
                m_DecodeOverflow.pop_back();
                m_OverflowDepth.pop_back();
            }
            std::size_t outLen = 0;
            std::unique_ptr<char[], FreeBytes> block;
            result = InflateStream(src, static_cast<std::size_t>(length), m_DecodeBuffer.get() + m_nDecodePos,
                                   m_nDecodeCapacity, kDecodeCapacity * 2, &outLen, &block);
            if (result == 0 && outLen > 0) {
                if (block == nullptr) {
                    s = m_DecodeBuffer.get() + m_nDecodePos;
                    // Records how many bytes PushExpandBuff has to protect.
                    m_nDecodeLen = outLen;
                } else {
                    s = block.get();
                    m_DecodeOverflow.push_back(std::move(block));
                    m_OverflowDepth.push_back(depth);
                }
                e = s + outLen;
            }
        }
    } else if (decode && obj->StreamOffset > 0) {
        // A stream without a known filter is handed out as it stands, up to the end of the
        // object's text, so the closing keywords are still in the range.
        s = obj->Text + obj->StreamOffset;
    }
    if (start) *start = s;
    if (end) *end = e;
    if (status) *status = result;
    return obj;
}

// Protects the stream decoded last, so that another can be decoded while it is still being read,
// as for a form inside a page. Returns the new depth; each call is matched by one PopExpandBuff.
int CQoWendle::PushExpandBuff() {
    _tPDFEXPANDBUFF saved;
    saved.Position = static_cast<std::int32_t>(m_nDecodePos);
    saved.Length = static_cast<std::int32_t>(m_nDecodeLen);
    saved.Capacity = static_cast<std::int32_t>(m_nDecodeCapacity);
    m_ExpandStack.push_back(saved);
    // Rounded up to 16 bytes: 100 bytes used move the position on by 112. If the rounded size
    // exceeds the capacity, the capacity becomes 0 and the next stream goes to a block of its own.
    const std::size_t used = (m_nDecodeLen + 15) / 16 * 16;
    m_nDecodePos += std::min(used, m_nDecodeCapacity);
    m_nDecodeCapacity = used <= m_nDecodeCapacity ? m_nDecodeCapacity - used : 0;
    m_nDecodeLen = 0;
    return static_cast<int>(m_ExpandStack.size());
}

int CQoWendle::PopExpandBuff() {
    // With nothing pushed, the call resets the whole buffer and drops all overflow blocks, and -1
    // tells this from a normal return to depth 0.
    if (m_ExpandStack.empty()) {
        m_nDecodePos = 0;
        m_nDecodeLen = 0;
        m_nDecodeCapacity = m_nDecodeBufferSize;
        m_DecodeOverflow.clear();
        m_OverflowDepth.clear();
        return -1;
    }
    const _tPDFEXPANDBUFF saved = m_ExpandStack.back();
    m_ExpandStack.pop_back();
    m_nDecodePos = static_cast<std::size_t>(saved.Position);
    m_nDecodeLen = static_cast<std::size_t>(saved.Length);
    m_nDecodeCapacity = static_cast<std::size_t>(saved.Capacity);
    // Blocks deeper than the restored level are freed. The one at that level stays, since the
    // outer reader goes on with it.
    while (!m_OverflowDepth.empty() && m_OverflowDepth.back() > m_ExpandStack.size()) {
        m_DecodeOverflow.pop_back();
        m_OverflowDepth.pop_back();
    }
    return static_cast<int>(m_ExpandStack.size());
}

// Reads "/Kids [3 0 R 5 0 R]" as 3 and 5, and "/Contents 12 0 R" as 12. p must stand on the key or
// on the white space behind it, because the first word is skipped as the key.
int CQoWendle::ParseObjNoArray(const char* p, const char* end, std::vector<std::int32_t>& list) const {
    list.clear();
    if (p == nullptr) return 0;
    while (p < end && *p != '[' && static_cast<unsigned char>(*p) > ' ') ++p;
    p = SkipWhite(p, end);
    std::int64_t no = 0;
    if (p < end && *p == '[') {
        ++p;
        for (;;) {
            p = SkipWhite(p, end);
            if (!ReadWhole(p, end, &no)) break;
            if (no > 0) list.push_back(static_cast<std::int32_t>(no));
            p = SkipBlanks(p, end);
            // Only generation 0 continues the list. Any other byte ends it, with the numbers read
            // so far kept.
            if (p >= end || *p != '0') break;
            p = SkipBlanks(p + 1, end);
            if (p < end) ++p;  // the "R"
        }
    } else if (ReadWhole(p, end, &no) && no > 0) {
        list.push_back(static_cast<std::int32_t>(no));
    }
    return static_cast<int>(list.size());
}

// Adds the entries of a resource dictionary to the list, which is not cleared, and returns the
// list's total size. For "<</F1 5 0 R /F2 6 0 R>>" it adds "/F1" with 5 and "/F2" with 6, the
// slash included.
int CQoWendle::ParseLabelDict(const char* p, const char* end, std::vector<_PDFLABELTOOBJNO>& list) {
    if (p == nullptr) return static_cast<int>(list.size());
    while (p < end && *p != '<' && static_cast<unsigned char>(*p) >= '!') ++p;
    p = SkipWhite(p, end);
    std::int64_t no = 0;
    const char* q = p;
    // A number in place of "<<" is a reference: the reading moves to the text of that object,
    // whose header is then skipped by the search for "<<".
    if (ReadWhole(q, end, &no)) {
        const char* s = nullptr;
        const char* e = nullptr;
        if (GetPDFObj(static_cast<int>(no), &s, &e, 0, nullptr) == nullptr) return static_cast<int>(list.size());
        p = s;
        end = e;
    }
    p = SearchText(p, "<<", end);
    if (p == nullptr) return static_cast<int>(list.size());
    p += 2;
    for (;;) {
        while (p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
        if (p >= end || *p != '/') break;
        const char* entryEnd = p + 1;
        while (entryEnd < end && !IsLineBreak(*entryEnd) && *entryEnd != '>' && *entryEnd != '/') ++entryEnd;
        const char* nameEnd = p;
        while (nameEnd < entryEnd && static_cast<unsigned char>(*nameEnd) > ' ') ++nameEnd;
        const char* v = nameEnd < entryEnd ? nameEnd + 1 : entryEnd;
        std::int64_t value = 0;
        // A value that does not start with a number, such as a nested dictionary, ends the
        // reading; the entries before it stay in the list.
        if (!ReadWhole(v, entryEnd, &value)) break;
        if (nameEnd > p && value > 0) {
            const std::size_t n = static_cast<std::size_t>(nameEnd - p);
            // Each name is a new[] block of its own, closed by a zero, so it does not depend on
            // the text it came from.
            char* name = new char[n + 1];
            std::memcpy(name, p, n);
            name[n] = 0;
            list.push_back({name, static_cast<std::uint32_t>(value)});
        }
        p = entryEnd;
    }
    return static_cast<int>(list.size());
}

int CQoWendle::ParseNumbers(const char* p, const char* end, std::vector<double>& list) {
    list.clear();
    if (p == nullptr) return 0;
    double v = 0;
    for (;;) {
        p = SkipWhite(p, end);
        if (!ReadReal(p, end, &v)) break;
        list.push_back(v);
        p = SkipBlanks(p, end);
        if (p < end && *p == ',') p = SkipBlanks(p + 1, end);
    }
    return static_cast<int>(list.size());
}

// Returns the reader to its state without a file; it may be called with none open. All objects,
// blocks and pointers handed out before are invalid afterwards.
void CQoWendle::ReleasePDFFile() {
    m_PDFObjs.clear();
    m_PDFObjByNo.clear();
    m_ObjStmData.clear();
    m_DecodeOverflow.clear();
    m_OverflowDepth.clear();
    m_ExpandStack.clear();
    m_FormWork = platform::pdf::FormWork();
    m_nIndexedSize = 0;
    m_PageLeftOut = {};
    // The view goes after the index, whose objects point into it.
    m_pMapped.reset();
    m_pView = nullptr;
    m_nViewSize = 0;
    // The buffer goes as well, which is why MapPDFFile and IndexPDFData both check for it.
    m_DecodeBuffer.reset();
    m_nDecodeBufferSize = 0;
    m_nDecodePos = m_nDecodeLen = m_nDecodeCapacity = 0;
    ClearLabelList(m_PageLayerNames);
    ClearLabelList(m_PageXObjects);
}
