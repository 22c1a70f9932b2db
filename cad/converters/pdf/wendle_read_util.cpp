// Small routines of the PDF reader: text search and token splitting on the raw file,
// the pen-width order, CID ranges and font-style variants.
#include <hpdf_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "platform/text/text.h"

namespace {

// The walk over the text steps over a double-byte character whole.
bool StepsTwo(const char* p, const char* end) {
    // The byte after the lead byte must exist and not be zero, so a lone lead byte at the end
    // counts as a single byte.
    return platform::text::IsLeadByte(*p) && p + 1 < end && p[1] != 0;
}

}  // namespace

// Returns the first match that starts on a character boundary, or null. With an end given, zero
// bytes do not stop the search, so binary streams can be crossed; without one the text must be
// zero-terminated.
const char* CQoWendle::SearchText(const char* start, const char* pattern, const char* end) {
    if (start == nullptr || pattern == nullptr) return nullptr;
    const bool bounded = end != nullptr;
    if (!bounded) end = start + std::strlen(start);
    const std::size_t n = std::strlen(pattern);
    if (static_cast<std::size_t>(end - start) < n) return nullptr;
    if (n == 0) return start;
    const char* last = end - n;
    // Only a place that holds the pattern's first byte or a "(" can be a finding: those
    // are looked up with memchr, and the walk is then set on at the next one. Objects are
    // searched through their streams, megabytes of them.
    const char first = *pattern;
    auto next = [last](const char* from, char c) -> const char* {
        if (from > last) return nullptr;
        return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(last - from) + 1));
    };
    const char* nextFirst = next(start, first);
    const char* nextOpen = first == '(' ? nextFirst : next(start, '(');
    for (const char* p = start; p <= last;) {
        // Each lookup is repeated only once the walk has passed its last result, so no stretch is
        // scanned again for the same byte.
        if (nextFirst != nullptr && nextFirst < p) nextFirst = next(p, first);
        if (nextOpen != nullptr && nextOpen < p) nextOpen = first == '(' ? nextFirst : next(p, '(');
        const char* c = nextFirst == nullptr ? nextOpen : nextOpen == nullptr ? nextFirst : std::min(nextFirst, nextOpen);
        if (c == nullptr) return nullptr;
        if (c > p) {
            // The walk stands on the byte after the last single step before c, then steps
            // over double-byte characters: it reaches c after an even number of bytes.
            const char* y = c - 1;
            while (y >= p && StepsTwo(y, end)) --y;
            // An odd distance means c is the second half of a double-byte character: with one lead
            // byte right before it c is swallowed, with two they pair up and c stands alone.
            if ((c - (y + 1)) % 2 != 0) {
                p = c + 1;
                continue;
            }
            p = c;
        }
        const char* q = p;
        // Behind "(" and the byte order mark FE FF the text is taken in two-byte units, and only
        // the first byte of a unit can end it.
        if (p + 2 < end && p[0] == '(' && static_cast<unsigned char>(p[1]) == 0xFE &&
            static_cast<unsigned char>(p[2]) == 0xFF) {
            q = p + 3;
            while (q < end && *q != ')' && *q != 0) q += 2;
        }
        // The steps of two can leave q one past end, so q <= end has to be tested before the
        // difference is cast to unsigned.
        if (q <= end && static_cast<std::size_t>(end - q) >= n && *q == first && std::memcmp(q, pattern, n) == 0)
            return p;
        p += StepsTwo(p, end) ? 2 : 1;
    }
    return nullptr;
}

// The tokens point into m_TokenBuffer, so the next call overwrites them. Returns the number found,
// 0 for unusable arguments and -1 without a buffer.
int CQoWendle::SplitTokens(const char* source, int count, int max, char** tokens,
                           const char* delimiters) {
    if (m_TokenBuffer.empty()) return -1;
    if (source == nullptr || count < 0 || max <= 0 || tokens == nullptr) return 0;
    char* buf = m_TokenBuffer.data();
    const int limit = static_cast<int>(m_TokenBuffer.size()) - 2;
    // The copy never ends inside a double-byte character.
    int n = 0;
    while (n < count && n < limit && source[n] != 0) {
        if (platform::text::IsLeadByte(source[n]) && n + 1 < count && source[n + 1] != 0) {
            if (n + 2 > limit) break;
            buf[n] = source[n];
            buf[n + 1] = source[n + 1];
            n += 2;
        } else {
            buf[n] = source[n];
            ++n;
        }
    }
    buf[n] = 0;
    const char* delims = delimiters != nullptr ? delimiters : " >/]\r\n";
    auto isDelim = [&](char c) { return c != 0 && std::strchr(delims, c) != nullptr; };
    int found = 0;
    int i = 0;
    while (found < max) {
        while (i < n && isDelim(buf[i])) ++i;
        if (i >= n) break;
        int start = i;
        while (i < n && !isDelim(buf[i])) i += platform::text::IsLeadByte(buf[i]) && i + 1 < n ? 2 : 1;
        if (i > n) i = n;
        // A later name keeps its slash if that is still in the buffer: "/A /B" gives "A" and "/B",
        // but "/A/B" gives "A" and "B", because the terminator of "A" has replaced the second
        // slash.
        if (found > 0 && start > 0 && buf[start - 1] == '/') --start;
        tokens[found++] = buf + start;
        if (i < n) buf[i++] = 0;
    }
    return found;
}

// Orders by rising width, then by pen number; widths within 1e-6 count as equal. The result is
// never 0: two equal pens give 1.
int CQoWendle::ComparePenWidths(const _PDFPENINFO& a, const _PDFPENINFO& b) {
    if (std::fabs(a.Width - b.Width) > 1e-6) return b.Width > a.Width ? -1 : 1;
    return a.PenNo < b.PenNo ? -1 : 1;
}

HPDF_UINT16 CQoWendle::MapCodeByRanges(HPDF_Encoder encoder, HPDF_UINT16 id) {
    // Only a double-byte encoder has attributes of the type cast to below.
    if (encoder == nullptr || encoder->type != HPDF_ENCODER_TYPE_DOUBLE_BYTE ||
        encoder->attr == nullptr)
        return 0;
    auto* attr = static_cast<HPDF_CMapEncoderAttr>(encoder->attr);
    HPDF_List ranges = attr->cmap_range;
    if (ranges == nullptr) return 0;
    for (HPDF_UINT i = 0; i < ranges->count; ++i) {
        const auto* r = static_cast<const HPDF_CidRange_Rec*>(HPDF_List_ItemAt(ranges, i));
        // An id below the range's first CID must be left out here, since its negative difference
        // would pass the length test that follows.
        if (r == nullptr || r->cid > id || r->to < r->from) continue;
        // For a range from 0x20 to 0x7E starting at CID 1, id 34 lies 33 places in and gives 0x41.
        // The first range that fits wins.
        if (id - r->cid <= r->to - r->from) return static_cast<HPDF_UINT16>(r->from + (id - r->cid));
    }
    return 0;
}

// Returns a style number, not a table index, or -1. The base style must be neither bold nor italic
// and must have a face name.
int CQoWendle::FindStyleVariant(int style, int bold, int italic, int create) {
    CQoFontStyleCtrl* table = m_pReadFig != nullptr ? m_pReadFig->GetFontStyleCtrl() : nullptr;
    if (table == nullptr || style < 0 || style > 0xFFFF) return -1;
    CQoFontStyle* base = table->GetStyle(static_cast<std::uint16_t>(style));
    if (base == nullptr || base->IsBold() || base->IsItalic() || base->GetFaceName() == nullptr ||
        base->GetFaceName()[0] == 0)
        return -1;
    const int wantBold = bold ? 1 : 0;
    const int wantItalic = italic ? 1 : 0;
    for (int i = 0; i < table->GetCount(); ++i) {
        CQoFontStyle* s = table->GetAt(i);
        // The base is passed over, so a call with neither flag set finds or adds another plain
        // style.
        if (s == nullptr || s == base) continue;
        if (std::strcmp(s->GetFaceName(), base->GetFaceName()) == 0 && s->IsBold() == wantBold &&
            s->IsItalic() == wantItalic)
            return s->GetStyleNo();
    }
    if (!create) return -1;
    CQoFontStyle variant(*base);
    variant.SetBold(wantBold);
    variant.SetItalic(wantItalic);
    const int index = table->Add(variant, 256);
    CQoFontStyle* added = index >= 0 ? table->GetAt(index) : nullptr;
    return added != nullptr ? added->GetStyleNo() : -1;
}

// The list owns its names as arrays, so they are freed before the entries go.
int CQoWendle::ClearLabelList(std::vector<_PDFLABELTOOBJNO>& list) {
    for (_PDFLABELTOOBJNO& e : list) delete[] e.Name;
    list.clear();
    return 0;
}
