// Recognition of the files the reader takes (PDF, a bare content stream, PostScript and
// EPS) and the document-wide values read before the pages: encryption, producer and the
// page tree's default page size.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

// The offset is checked before the subtraction, so size - offset cannot wrap; an offset past the
// end is a plain mismatch. IsReadableHeader relies on this when it asks for byte 32 of a shorter
// head.
bool At(const char* data, std::size_t size, std::size_t offset, const char* text) {
    const std::size_t n = std::strlen(text);
    return offset <= size && size - offset >= n && std::memcmp(data + offset, text, n) == 0;
}

// The text from p up to the first control byte, within the end.
std::string LineFrom(const char* p, const char* end) {
    // Bytes are compared as unsigned, since with a signed char those from 0x80 up, as in UTF-8 or
    // Shift-JIS text, would count as control bytes. A tab ends the line too.
    const char* q = p;
    while (q < end && static_cast<unsigned char>(*q) >= 0x20) ++q;
    return std::string(p, q);
}

// The value after a DSC comment such as "%%Creator:" within the first 1024 bytes.
std::string DscValue(const char* data, std::size_t size, const char* key) {
    // One end bounds both the search and the value: a key beyond byte 1024 is not found, and a
    // value that crosses it is cut there.
    const char* end = data + std::min<std::size_t>(size, 1024);
    const char* p = CQoWendle::SearchText(data, key, end);
    if (p == nullptr) return {};
    p += std::strlen(key);
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    return LineFrom(p, end);
}

// Low byte first: 1E 00 00 00 gives 30. The top byte is widened to unsigned before its shift,
// because 0x80 or more would otherwise move into the sign bit of an int.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Returns 0 for "no such header", which cannot be a real offset because the header itself fills
// the first 30 bytes. The length is optional and is written on success alone.
std::size_t CQoWendle::EpsPostScriptOffset(const unsigned char* data, std::size_t size,
                                           std::size_t* length) {
    // The binary header: C5 D0 D3 C6, then the PostScript's offset and length.
    if (size < 30 || data[0] != 0xC5 || data[1] != 0xD0 || data[2] != 0xD3 || data[3] != 0xC6) return 0;
    const std::size_t offset = Le32(data + 4);
    std::size_t n = Le32(data + 8);
    if (offset < 30 || offset >= size) return 0;
    // A length of zero or one that runs past the data becomes the rest of the data: size 600,
    // offset 30 and length 1000 give 570. Comparing with size - offset avoids a sum that could
    // overflow.
    if (n == 0 || n > size - offset) n = size - offset;
    if (length != nullptr) *length = n;
    return offset;
}

// Judges a file by its first bytes without touching any reader state. The head has to be long
// enough to hold the signature at its place.
int CQoWendle::IsReadableHeader(const unsigned char* head, std::size_t size) {
    const char* h = reinterpret_cast<const char*>(head);
    if (At(h, size, 0, "%PDF-1.") || At(h, size, 0, "%PDF-2.")) return 1;
    if (At(h, size, 0, "%!PS-Adobe-3") || At(h, size, 0, "%PDFContents")) return 1;
    if (At(h, size, 32, "%!PS-Adobe-3")) return 1;
    // The size given is that of the head, so a PostScript offset beyond the head counts as
    // unreadable here, even if the whole file reaches further.
    const std::size_t ps = EpsPostScriptOffset(head, size, nullptr);
    return ps != 0 && At(h, size, ps, "%!PS-Adobe-3") ? 1 : 0;
}

// Every result is reset first, so a rejected file leaves nothing of the one before. m_pDocData and
// m_pContentStart point into the caller's buffer, which must outlive their use.
void CQoWendle::RecognizeDocument(const char* data, std::size_t size) {
    m_nDocKind = kDocUnknown;
    m_strHeaderLine.clear();
    m_strDocCreator.clear();
    m_strDocDate.clear();
    m_pContentStart = nullptr;
    m_pDocData = data;
    m_nDocSize = size;
    // The minimum size also covers the fixed reads further down, such as data[31] and the
    // signature at byte 32.
    if (data == nullptr || size <= 512) return;
    const char* end = data + size;
    // The match at byte 3 admits three leading bytes, such as a UTF-8 byte-order mark, before
    // version 1.x. What those bytes are is not checked.
    if (At(data, size, 0, "%PDF-1.") || At(data, size, 0, "%PDF-2.") || At(data, size, 3, "%PDF-1.")) {
        m_nDocKind = kDocPDF;
        const char* percent = data[0] == '%' ? data : data + 3;
        m_strHeaderLine = LineFrom(percent + 1, end);
        return;
    }
    // This test comes before the PostScript one, so a PostScript file with the marker in its first
    // 1024 bytes is taken as content. The content starts right after the marker's 12 characters.
    if (const char* marker = SearchText(data, "%PDFContents", data + std::min<std::size_t>(size, 1024))) {
        m_nDocKind = kDocContent;
        m_pContentStart = marker + 12;
    } else if (At(data, size, 0, "%!PS-Adobe-3")) {
        // Set before the search for the end of the setup, so the header line stays filled even
        // when that search fails and the kind remains unknown.
        m_strHeaderLine = LineFrom(data + 1, end);
        if (const char* setup = SearchText(data, "%%EndSetup", end)) {
            m_nDocKind = kDocPostScript;
            m_pContentStart = setup + 10;
        }
    } else {
        // An EPS file with a binary preview: the PostScript lies where its header says
        // (most writers put it at 30 or 32); a zero byte at 31 is the older sign of it.
        std::size_t psSize = 0;
        std::size_t ps = EpsPostScriptOffset(reinterpret_cast<const unsigned char*>(data), size, &psSize);
        if (ps == 0 && data[31] == 0 && At(data, size, 32, "%!PS-Adobe")) {
            ps = 32;
            psSize = size - 32;
        }
        if (ps != 0 && At(data, size, ps, "%!PS-Adobe")) {
            // From here on the document is the PostScript part alone, without the binary header
            // and preview. m_pDocData then differs from the pointer passed in.
            m_pDocData = data + ps;
            m_nDocSize = psSize;
            const char* psEnd = m_pDocData + psSize;
            // Both "%!" characters are dropped, giving "PS-Adobe-3.0 EPSF-3.0", while plain
            // PostScript above keeps its "!".
            m_strHeaderLine = LineFrom(m_pDocData + 2, psEnd);
            const char* marker = SearchText(m_pDocData, "%%EndPageSetup", psEnd);
            if (marker == nullptr) marker = SearchText(m_pDocData, "%%EndSetup", psEnd);
            if (SearchText(data, "EPSF-3", data + std::min<std::size_t>(size, 1024)) != nullptr &&
                marker != nullptr) {
                m_nDocKind = kDocEPS;
                // The content starts at the marker itself, not behind it as in the plain
                // PostScript case.
                m_pContentStart = marker;
            }
        }
    }
    if (m_nDocKind == kDocPostScript || m_nDocKind == kDocEPS)
        m_strDocDate = DscValue(m_pDocData, m_nDocSize, "%%CreationDate:");
    m_strDocCreator = DscValue(m_pDocData, m_nDocSize, "%%Creator:");
}

// Gives the object number behind "/Encrypt" in the trailer's text: "/Encrypt 7 0 R" gives 7. -1
// means that no number follows or that the key or the trailer is missing.
int CQoWendle::FindEncryptRef() const {
    const _tPDFObj* xref = FindPDFObjByType(kKindXRef, -1);
    if (xref == nullptr) return -1;
    const char* end = xref->Text + xref->TextLen;
    const char* p = SearchText(xref->Text, "/Encrypt", end);
    if (p == nullptr) return -1;
    p += 8;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    long long no = 0;
    bool any = false;
    while (p < end && *p >= '0' && *p <= '9' && no < 0x7FFFFFFF) {
        no = no * 10 + (*p++ - '0');
        any = true;
    }
    return any ? static_cast<int>(no) : -1;
}

// Another producer's name in the same string outweighs the match: "Adobe PDF Library; GPL
// Ghostscript 9.5" gives 0. The comparison is case-sensitive.
int CQoWendle::IsGhostscriptProducer(const char* producer) {
    if (producer == nullptr || std::strstr(producer, "GPL Ghostscript") == nullptr) return 0;
    for (const char* other : {"Haru", "Adobe", "Acrobat", "Microsoft"})
        if (std::strstr(producer, other) != nullptr) return 0;
    return 1;
}

// Succeeds when the page tree has its box written in place as four numbers; otherwise the
// rectangle stays zero and the result is 0.
int CQoWendle::ReadDefaultPageRect() {
    m_DefaultPageRect = DRect{};
    const _tPDFObj* pages = FindPDFObjByType(kKindPages, -1);
    if (pages == nullptr) return 0;
    const char* end = pages->Text + pages->TextLen;
    const char* p = SearchText(pages->Text, "/MediaBox", end);
    if (p == nullptr) return 0;
    p += 9;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    if (p >= end || *p != '[') return 0;
    std::vector<double> box;
    if (ParseNumbers(p + 1, end, box) != 4) return 0;
    // Two scale factors of the base matrix are applied, without rotation or shift: 100 points
    // become 35.2778 mm. The corners keep the file's order and are not sorted.
    m_DefaultPageRect = DRect{{box[0] * m_BaseMatrix[0], box[1] * m_BaseMatrix[3]},
                              {box[2] * m_BaseMatrix[0], box[3] * m_BaseMatrix[3]}};
    return 1;
}

namespace {

// The text string after the key in the object's text: a literal or hexadecimal string,
// decoded without a font; empty when the key is missing.
std::string StringAfter(const CQoWendle& w, const char* text, const char* end, const char* key) {
    const char* p = CQoWendle::SearchText(text, key, end);
    if (p == nullptr) return {};
    p += std::strlen(key);
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    // A value that is not a string, such as a reference "12 0 R", gives an empty result.
    if (p >= end || (*p != '(' && *p != '<')) return {};
    return w.DecodePDFString(p, end, nullptr);
}

}  // namespace

// Works on the kind RecognizeDocument found and on the indexed objects, so both must come first.
// For other kinds it returns early and leaves the creator and date read from the DSC comments.
void CQoWendle::ReadDocumentInfo() {
    m_strDocTitle.clear();
    m_strDocProducer.clear();
    m_strDocAuthor.clear();
    if (m_nDocKind != kDocPDF) return;
    _tPDFObj* xref = FindPDFObjByType(kKindXRef, 0);
    if (xref == nullptr) return;
    std::vector<std::int32_t> info;
    if (const char* i = SearchText(xref->Text, "/Info", xref->Text + xref->TextLen))
        ParseObjNoArray(i + 5, xref->Text + xref->TextLen, info);
    const char* t = nullptr;
    const char* e = nullptr;
    if (info.empty() || GetPDFObj(info[0], &t, &e, 0, nullptr) == nullptr || t == nullptr) return;
    m_strDocTitle = StringAfter(*this, t, e, "/Title");
    m_strDocCreator = StringAfter(*this, t, e, "/Creator");
    m_strDocProducer = StringAfter(*this, t, e, "/Producer");
    m_strDocAuthor = StringAfter(*this, t, e, "/Author");
    m_strDocDate = StringAfter(*this, t, e, "/ModDate");
    if (m_strDocDate.empty()) m_strDocDate = StringAfter(*this, t, e, "/CreationDate");
    // Set on a match alone; otherwise the kind keeps its value. DecodePDFString reads it for
    // strings that have a font, so this has to run before the page text is decoded.
    if (IsGhostscriptProducer(m_strDocProducer.c_str())) m_nProducerKind = 1999;
}

// Fills m_GroupLayers, from a group's object number to a layer number. The result counts mapped
// groups, so two groups that share one layer count as two.
int CQoWendle::ReadDocumentLayers(CQoLayerCtrl* layers) {
    m_GroupLayers.clear();
    if (!ReadLayer || m_nDocKind != kDocPDF || layers == nullptr) return 0;
    _tPDFObj* catalog = FindPDFObjByType(kKindCatalog, 0);
    const char* t = nullptr;
    const char* e = nullptr;
    if (catalog == nullptr || GetPDFObj(catalog, &t, &e, 0, nullptr) == nullptr || t == nullptr) return 0;
    // The optional-content properties may stand in an object of their own.
    if (const char* oc = SearchText(t, "/OCProperties", e)) {
        const char* p = oc + 13;
        while (p < e && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
        std::vector<std::int32_t> ref;
        const char* ot = nullptr;
        const char* oe = nullptr;
        // A digit after the key means a reference. t and e then move to that object, and the
        // searches below run there; for a dictionary written in place they stay on the catalog.
        if (p < e && *p >= '0' && *p <= '9' && ParseObjNoArray(oc + 13, e, ref) > 0 &&
            GetPDFObj(ref[0], &ot, &oe, 0, nullptr) != nullptr && ot != nullptr) {
            t = ot;
            e = oe;
        }
    }
    std::vector<std::int32_t> groups;
    // The groups are taken in the sequence of /Order, and /OCGs serves when /Order yields no
    // numbers.
    if (const char* o = SearchText(t, "/Order", e)) ParseObjNoArray(o + 6, e, groups);
    if (groups.empty())
        if (const char* o = SearchText(t, "/OCGs", e)) ParseObjNoArray(o + 5, e, groups);
    if (groups.empty()) return 0;
    std::vector<std::int32_t> off;
    if (const char* o = SearchText(t, "/OFF", e)) ParseObjNoArray(o + 4, e, off);
    int made = 0;
    for (std::int32_t no : groups) {
        const char* gt = nullptr;
        const char* ge = nullptr;
        // A group listed twice is mapped once, and one whose object cannot be read is passed over.
        if (m_GroupLayers.count(no) != 0 || GetPDFObj(no, &gt, &ge, 0, nullptr) == nullptr || gt == nullptr) continue;
        const std::string name = StringAfter(*this, gt, ge, "/Name");
        if (name.empty()) continue;
        CQoLayer layer;
        layer.SetName(name.c_str());
        layer.SetCondition(std::find(off.begin(), off.end(), no) != off.end() ? 0 : 2);
        layer.SetPrint(1);
        int index = layers->Add(layer, -1);
        // Two groups of one name share the layer.
        if (index < 0) index = layers->GetIndex(name.c_str());
        if (CQoLayer* added = index >= 0 ? layers->GetAt(index) : nullptr) {
            m_GroupLayers[no] = added->GetNo();
            ++made;
        }
    }
    return made;
}
