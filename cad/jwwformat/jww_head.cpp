#include "cad/jwwformat/jww_head.h"

const std::uint32_t kJwwStandardColors[16] = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080};

namespace {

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
// A pen's colour and width, and a printer pen's radius after them.
template <class Pen>
void PassPen(HeadPass& io, Pen& p) {
    io.U32(p.Color);
    io.U32(p.Width);
    if constexpr (requires { p.Radius; }) io.F64(p.Radius);
}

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
    io.Zeros(1);
    // Written as it stands, never read into: a head read and written again keeps 0.
    if (io.Storing())
        io.U32(h.SettingWord);
    else
        io.Zeros(1);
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
    for (JwwHead::ScreenPen& p : h.ScreenPens) PassPen(io, p);
    for (JwwHead::PrinterPen& p : h.PrinterPens) PassPen(io, p);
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
        for (JwwHead::ScreenPen& p : h.ExtPens) PassPen(io, p);
        for (JwwHead::ExtPrinterPen& p : h.ExtPrinterPens) {
            io.Str(p.Name);
            PassPen(io, p);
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

namespace jww {

void PassHeadRows(CArchive& ar, JwwHead& head) {
    HeadPass io(ar);
    PassRows(io, head);
}

}  // namespace jww
