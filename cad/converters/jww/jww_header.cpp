// The file head and the two object lists of CJwwData.
#include <cstring>

#include "cad/converters/jww/jww_archive_version.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

const std::uint32_t kJwwStandardColors[16] = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080};

namespace {

constexpr char kJwwSignature[] = "JwwData.";
constexpr char kJwsSignature[] = "JwsData";
constexpr unsigned kJwsSkipBeforeVersion = 192;
constexpr unsigned kJwsSkipAfterVersion = 248;

bool VersionAccepted(std::uint32_t version) { return version >= 220 && version <= 700; }

void SkipBytes(CArchive& ar, unsigned count) {
    std::uint8_t buffer[256];
    while (count > 0) {
        const unsigned n = count < sizeof buffer ? count : static_cast<unsigned>(sizeof buffer);
        ar.EnsureRead(buffer, n);
        count -= n;
    }
}

// One pass over the head rows, reading or writing, so that both directions keep the
// same order and the same presence conditions (on the version read, or on the
// document's version when writing).
class HeadPass {
public:
    explicit HeadPass(CArchive& ar) : m_ar(ar), m_store(ar.IsStoring()) {}

    void U32(std::uint32_t& v) {
        if (m_store)
            m_ar << v;
        else
            m_ar >> v;
    }
    void F64(double& v) {
        if (m_store)
            m_ar << v;
        else
            m_ar >> v;
    }
    void Str(CString& v) {
        if (m_store)
            m_ar << v;
        else
            m_ar >> v;
    }
    template <std::size_t N>
    void U32s(std::uint32_t (&v)[N]) {
        for (std::uint32_t& x : v) U32(x);
    }
    template <std::size_t N>
    void F64s(double (&v)[N]) {
        for (double& x : v) F64(x);
    }
    // Words the head reserves: skipped when read, zero when written.
    void Zeros(int count) {
        for (int i = 0; i < count; ++i) {
            std::uint32_t v = 0;
            U32(v);
        }
    }
    bool Storing() const { return m_store; }

private:
    CArchive& m_ar;
    bool m_store;
};

// Rows 4 to 36 of the head.
void PassRows(HeadPass& io, JwwHead& h) {
    const std::uint32_t version = h.Version;
    io.U32(h.WriteGroup);
    for (JwwHead::Group& g : h.Groups) {
        io.U32(g.State);
        io.U32(g.WriteLayer);
        io.F64(g.Scale);
        io.U32(g.Protect);
        for (int k = 0; k < 16; ++k) {
            io.U32(g.LayerState[k]);
            io.U32(g.LayerProtect[k]);
        }
    }
    // Rows 6 to 8: 14 reserved words, the 5 dimension words (kept, written as 0), 2 more.
    io.Zeros(14);
    if (io.Storing())
        io.Zeros(5);
    else
        io.U32s(h.DimensionWords);
    io.Zeros(2);
    io.F64s(h.ValuesA);
    io.U32s(h.WordsA);
    io.F64s(h.ValuesB);
    for (CString& name : h.LayerNames) io.Str(name);
    for (CString& name : h.GroupNames) io.Str(name);
    io.F64(h.BlockC1);
    io.F64(h.BlockC2);
    io.U32(h.BlockCWord);
    io.F64(h.BlockC3);
    if (version >= 300) io.F64s(h.ValuesD);
    io.U32(h.WordE);
    io.F64s(h.ValuesF);
    const int jumps = version < 300 ? 4 : 10;
    for (int i = 0; i < jumps; ++i) {
        io.F64s(h.Jumps[i].Values);
        if (version >= 300) io.U32(h.Jumps[i].Word);
    }
    io.F64s(h.ValuesG);
    for (JwwHead::ScreenPen& p : h.ScreenPens) {
        io.U32(p.Color);
        io.U32(p.Width);
    }
    for (JwwHead::PrinterPen& p : h.PrinterPens) {
        io.U32(p.Color);
        io.U32(p.Width);
        io.F64(p.Radius);
    }
    for (auto& t : h.LineTypes2) io.U32s(t);
    for (auto& t : h.LineTypes11) io.U32s(t);
    for (auto& t : h.LineTypes16) io.U32s(t);
    io.U32s(h.Switches);
    if (version >= 230) {
        io.U32(h.WordH);
        io.U32(h.WordI);
        // The angles are stored as hundredths; a written head carries 0 and clears them.
        for (double& a : h.Angles) {
            std::uint32_t word = 0;
            if (io.Storing()) {
                a = 0.0;
                io.U32(word);
            } else {
                io.U32(word);
                a = word * 0.01;
            }
        }
        io.F64s(h.ValuesJ);
        io.U32s(h.SolidColors);
    }
    if (version >= 420) {
        for (JwwHead::ScreenPen& p : h.ExtPens) {
            io.U32(p.Color);
            io.U32(p.Width);
        }
        for (JwwHead::ExtPrinterPen& p : h.ExtPrinterPens) {
            io.Str(p.Name);
            io.U32(p.Color);
            io.U32(p.Width);
            io.F64(p.Radius);
        }
        for (auto& t : h.ExtLineTypes) io.U32s(t);
        for (JwwHead::ExtLineType& t : h.ExtLineDefs) {
            io.Str(t.Name);
            io.U32(t.Segments);
            io.F64s(t.Pitch);
        }
    }
    for (JwwHead::TextKind& k : h.TextKinds) {
        io.F64s(k.Values);
        io.U32(k.Word);
    }
    io.F64s(h.TextBlock1);
    io.U32s(h.TextBlock2);
    io.F64s(h.TextBlock3);
    io.U32(h.TextBlock4);
    io.F64s(h.TextBlock5);
    io.F64s(h.TextBlock6);
}

}  // namespace

CJwwData::CJwwData() {
    // Extended pen 100 holds 0 and pens 101..116 the standard colours until a head of
    // version 420 or more brings its own.
    for (int i = 0; i < 16; ++i) m_head.ExtPens[1 + i].Color = kJwwStandardColors[i];
}

CJwwData::~CJwwData() = default;

int CJwwData::ReadHeader() {
    CArchive& ar = *m_pArchive;
    m_ImageNames.clear();
    m_nJws = 0;
    m_head.Version = 0;
    char signature[8];
    ar.EnsureRead(signature, sizeof signature);
    if (std::memcmp(signature, kJwsSignature, 7) == 0) {
        m_nJws = 1;
        SkipBytes(ar, kJwsSkipBeforeVersion);
        ar >> m_head.Version;
        if (!VersionAccepted(m_head.Version)) return kJwwBadVersion;
        SkipBytes(ar, kJwsSkipAfterVersion);
        m_head.PaperSize = 4;
        for (JwwHead::Group& g : m_head.Groups) {
            g.Scale = 1.0;
            for (std::uint32_t& s : g.LayerState) s = 2;
        }
        return 0;
    }
    // The eighth byte is not compared.
    if (std::memcmp(signature, kJwwSignature, 7) != 0) return kJwwBadVersion;
    ar >> m_head.Version >> m_head.Memo >> m_head.PaperSize;
    if (!VersionAccepted(m_head.Version)) return kJwwBadVersion;
    HeadPass io(ar);
    PassRows(io, m_head);
    return 0;
}

int CJwwData::WriteHeader() {
    CArchive& ar = *m_pArchive;
    m_nJws = 0;
    m_nImageCount = 0;
    if (m_head.Version == 0) m_head.Version = 300;
    ar.Write(kJwwSignature, 8);
    ar << m_head.Version << m_head.Memo << m_head.PaperSize;
    HeadPass io(ar);
    PassRows(io, m_head);
    return 0;
}

int CJwwData::ReadLists() {
    CArchive& ar = *m_pArchive;
    if (!jww::ReadObjectList(ar, m_Elements, false, m_pSync)) return -1;
    if (!jww::ReadObjectList(ar, m_Blocks, true, m_pSync)) return -1;
    return m_Elements.IsEmpty() ? -1 : 0;
}

int CJwwData::WriteLists() {
    jww::WriteObjectList(*m_pArchive, m_Elements);
    jww::WriteObjectList(*m_pArchive, m_Blocks);
    return 0;
}

int CJwwData::LinkBlocks() {
    for (POSITION pos = m_Elements.GetHeadPosition(); pos != nullptr;) {
        CObject* object = m_Elements.GetNext(pos);
        if (object->GetRuntimeClass() != VT_RUNTIME_CLASS(CDataBlock)) continue;
        auto* insert = static_cast<CDataBlock*>(object);
        insert->m_pList = nullptr;
        for (POSITION b = m_Blocks.GetHeadPosition(); b != nullptr;) {
            auto* list = static_cast<CDataList*>(m_Blocks.GetNext(b));
            if (list->m_nNumber == insert->m_nNumber) {
                insert->m_pList = list;
                break;
            }
        }
    }
    return 0;
}

int CJwwData::WriteImageCount() {
    if (JwwGetArchiveVersion() >= 700) *m_pArchive << static_cast<std::uint32_t>(0);
    return 0;
}
