#include "cad/kernel/font/qo_vfont_file.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/font/qo_vfont.h"
#include "platform/files/files.h"
#include "platform/files/mapped_file.h"

VT_IMPLEMENT_DYNCREATE(CQoVFontFile, CQoVirtualMem)

namespace {

constexpr double kPi = 3.14159265358979323846;

// Decodes strokes into elements in font units.
class ElementSink : public VfdStrokeSink {
public:
    explicit ElementSink(CQoElemArray& out) : m_out(out) {}
    void Polyline(const DPoint&, const DPoint* points, int count) override {
        m_out.AddDt(points, static_cast<unsigned long>(count), 0, 0.0f, 0);
    }
    void Arc(const DPoint& from, double radius, int a, int b, const DPoint&, bool clockwise) override {
        DtArc arc = Centred(from, radius, a);
        arc.Ae = b / 10.0;
        arc.Condition = clockwise ? kDtClockwise : 0;
        m_out.AddDt(&arc, 0);
    }
    void Circle(const DPoint& from, double radius, int a, bool clockwise) override {
        DtArc arc = Centred(from, radius, a);
        arc.Ae = arc.As + 360.0;
        arc.Condition = static_cast<std::uint16_t>(kDtFull | (clockwise ? kDtClockwise : 0));
        m_out.AddDt(&arc, 0);
    }

private:
    // The circle on which `from` lies at angle a (tenths of a degree).
    static DtArc Centred(const DPoint& from, double radius, int a) {
        DtArc arc{};
        const double t = a / 10.0 * kPi / 180.0;
        arc.Center = {from.x - radius * std::cos(t), from.y - radius * std::sin(t)};
        arc.R = radius;
        arc.As = a / 10.0;
        return arc;
    }
    CQoElemArray& m_out;
};

// Stroke words of a glyph being written; any value that does not fit its field fails
// the whole glyph.
class StrokeWriter {
public:
    bool ok = true;
    std::vector<std::uint16_t> words;

    void Word(unsigned w) { words.push_back(static_cast<std::uint16_t>(w)); }
    // Half away from zero, within int16.
    bool Value(double v, std::int16_t* out) {
        const double r = std::round(v);
        if (!(r >= -32768.0 && r <= 32767.0)) return ok = false;
        *out = static_cast<std::int16_t>(r);
        return true;
    }
    struct P {
        std::int16_t x = 0, y = 0;
        bool operator==(const P&) const = default;
    };
    P Point(const DPoint& p) {
        P q;
        Value(p.x, &q.x);
        Value(p.y, &q.y);
        return q;
    }
    void Put(const P& p) {
        Word(static_cast<std::uint16_t>(p.x));
        Word(static_cast<std::uint16_t>(p.y));
    }
    void Angle(double degrees) {
        std::int16_t t;
        if (Value(degrees * 10.0, &t)) Word(static_cast<std::uint16_t>(t));
    }
    unsigned Radius(double r) {
        const double q = std::round(r);
        if (!(q >= 0.0 && q <= 0x1FFF)) {
            ok = false;
            return 0;
        }
        return static_cast<unsigned>(q);
    }

    // A drawn polyline; longer than a stroke's 11-bit count, it goes on in further
    // strokes from the last point written.
    void Polyline(const std::vector<P>& points) {
        constexpr std::size_t kMax = 0x7FF;
        std::size_t i = 0;
        while (i < points.size()) {
            const std::size_t from = i == 0 ? 0 : i - 1;
            const std::size_t to = std::min(points.size(), from + kMax);
            Word(static_cast<unsigned>(to - from));
            for (std::size_t k = from; k < to; ++k) Put(points[k]);
            i = to;
        }
        if (!points.empty()) current = points.back();
    }

    void Arc(const DtArc& a) {
        const bool full = (a.Condition & kDtFull) != 0;
        const bool cw = (a.Condition & kDtClockwise) != 0;
        const unsigned r = Radius(a.R);
        auto at = [&](double deg) {
            const double t = deg * kPi / 180.0;
            return Point({a.Center.x + a.R * std::cos(t), a.Center.y + a.R * std::sin(t)});
        };
        const P start = at(a.As);
        if (!(start == current)) {
            Word(0x2001);
            Put(start);
            current = start;
        }
        if (full) {
            Word((cw ? 0x8000u : 0xA000u) | r);
            Angle(a.As);
            return;
        }
        Word((cw ? 0x4000u : 0x6000u) | r);
        Angle(a.As);
        Angle(a.Ae);
        const P end = at(a.Ae);
        Put(end);
        current = end;
    }

    P current;
};

std::uint8_t* IndexSlot(std::uint8_t* base, int entry) {
    return base + sizeof(VFDHEADER) + std::size_t(entry) * sizeof(VFDINDEX);
}

}  // namespace

CQoVFontFile& CQoVFontFile::operator=(const CQoVFontFile& other) {
    if (this == &other) return *this;
    CQoVirtualMem::operator=(other);
    SetSize(other.GetSize());
    m_strFile = other.m_strFile;
    Refresh();
    return *this;
}

void CQoVFontFile::Refresh() {
    m_sections = VfdSections{};
    if (GetSize() == 0) return;
    auto* base = static_cast<const std::uint8_t*>(GetBasePtr());
    if (base && !m_sections.Attach(base, GetSize())) m_sections = VfdSections{};
}

int CQoVFontFile::Load(const char* path) {
    if (!path || !*path) return 0;
    platform::files::MappedFile file;
    if (!file.Open(path, false)) return 0;
    const auto size = file.FileSize();
    if (!size || *size == 0) return 0;
    const std::uint8_t* data = file.Map(*size);
    if (!data) return 0;
    const std::size_t n = static_cast<std::size_t>(*size);
    // The sections named by the header (or the legacy sizes) must lie inside the file.
    VfdSections probe;
    if (!probe.Attach(data, n)) return 0;
    const bool header = qoVfdHasHeader(data, n);
    const std::size_t total = header ? n : n + sizeof(VFDHEADER);
    if (!SetSize(total)) return 0;
    auto* base = static_cast<std::uint8_t*>(GetBasePtr());
    if (!base) return 0;
    if (header) {
        std::memcpy(base, data, n);
    } else {
        const VFDHEADER legacy = qoVfdLegacyHeader();
        std::memcpy(base, &legacy, sizeof legacy);
        std::memcpy(base + sizeof legacy, data, n);
    }
    m_strFile = path;
    Refresh();

    // Entries the built-in font lacks are dropped; where both glyphs lie in section B the
    // built-in offset is taken.
    const VfdSections* builtIn = CQoVFont::RefBuiltIn();
    if (builtIn && builtIn->IndexSize == m_sections.IndexSize) {
        const int entries = static_cast<int>(m_sections.IndexSize / sizeof(VFDINDEX));
        for (int k = 0; k < entries; ++k) {
            VFDINDEX b, own;
            if (!builtIn->Entry(k, &b) || !m_sections.Entry(k, &own)) break;
            std::uint8_t* slot = IndexSlot(base, k);
            if (!qoVfdHasGlyph(b)) {
                const VFDINDEX none{-1, -1};
                std::memcpy(slot, &none, sizeof none);
            } else if ((b.Offset & kVfdSectionB) && (own.Offset & kVfdSectionB)) {
                std::memcpy(slot + offsetof(VFDINDEX, Offset), &b.Offset, 4);
            }
        }
    }
    return 1;
}

int CQoVFontFile::Save(const char* path) {
    const std::string target = path ? std::string(path) : m_strFile;
    if (target.empty() || !m_sections.Index) return 0;
    const auto* base = static_cast<const char*>(GetBasePtr());
    if (!base) return 0;
    return platform::files::WriteFileAtomic(target, std::string_view(base, GetSize())) ==
                   platform::files::FileError::Ok
               ? 1
               : 0;
}

bool CQoVFontFile::Locate(unsigned short code, int* entry, VFDINDEX* e, std::size_t* at, int* words) const {
    if (!m_sections.Index) return false;
    *entry = qoVfdEntryOfCode(code);
    return *entry >= 0 && m_sections.Entry(*entry, e) && m_sections.Record(*e, at, words);
}

int CQoVFontFile::GetData(unsigned short code, CQoElemArray* elements) const {
    int entry, words;
    VFDINDEX e;
    std::size_t at;
    if (!elements || !Locate(code, &entry, &e, &at, &words)) return 0;
    CQoElemArray decoded;
    ElementSink sink(decoded);
    if (!qoVfdWalkStrokes(m_sections.SectionOf(e) + at + kVfdRecordHead, words, sink)) return 0;
    elements->Copy(decoded);
    return 1;
}

int CQoVFontFile::SetData(unsigned short code, const CQoElemArray* elements) {
    int entry, oldWords;
    VFDINDEX e;
    std::size_t at;
    if (!elements || elements->GetCount() == 0 || !Locate(code, &entry, &e, &at, &oldWords)) return 0;

    StrokeWriter w;
    for (int i = 0; i < elements->GetCount() && w.ok; ++i) {
        CQoElem el;
        if (!elements->GetElem(i, &el, nullptr)) continue;
        if (const DtLine* l = el) {
            w.Polyline({w.Point(l->Start), w.Point(l->End)});
        } else if (const DtArc* a = el) {
            w.Arc(*a);
        } else if (const DtPolyLine* p = el) {
            std::vector<StrokeWriter::P> points;
            for (int k = 0; k < p->Count; ++k) points.push_back(w.Point(p->Points[k]));
            if (!points.empty() && (p->Condition & kDtPolyClosed)) points.push_back(points.front());
            w.Polyline(points);
        }
    }
    if (!w.ok || w.words.size() > 0x7FFF) return 0;
    CQoElemArray extent(*elements);
    DRect box;
    if (!extent.GetMaxRect(&box)) return 0;
    const double width = std::trunc(0.1 * box.Max.x);
    if (!(width >= -32768.0 && width <= 32767.0)) return 0;

    const int newWords = static_cast<int>(w.words.size());
    const long long delta = 2ll * (newWords - oldWords);
    const bool inB = (e.Offset & kVfdSectionB) != 0;
    const std::uint64_t sectionSize = m_sections.SizeOf(e);
    if (std::uint64_t(sectionSize + delta) > 0xFFFFFFFFull) return 0;

    auto* base = static_cast<std::uint8_t*>(GetBasePtr());
    const std::size_t sectionStart = static_cast<std::size_t>(m_sections.SectionOf(e) - base);
    const std::size_t record = sectionStart + at;
    const std::size_t oldEnd = record + kVfdRecordHead + 2u * std::size_t(oldWords);
    const std::size_t total = GetSize();
    if (delta > 0) {
        if (!SetSize(total + std::size_t(delta))) return 0;
        base = static_cast<std::uint8_t*>(GetBasePtr());
        std::memmove(base + oldEnd + delta, base + oldEnd, total - oldEnd);
    } else if (delta < 0) {
        std::memmove(base + oldEnd + delta, base + oldEnd, total - oldEnd);
        SetSize(total + delta);
        base = static_cast<std::uint8_t*>(GetBasePtr());
    }
    if (delta != 0) {
        // Records stored behind this one in the same section move with the bytes.
        const std::uint32_t own = std::uint32_t(e.Offset) & ~kVfdSectionB;
        const int entries = static_cast<int>(m_sections.IndexSize / sizeof(VFDINDEX));
        for (int k = 0; k < entries; ++k) {
            std::uint8_t* slot = IndexSlot(base, k);
            VFDINDEX other;
            std::memcpy(&other.Width, slot, 2);
            std::memcpy(&other.Offset, slot + 2, 4);
            if (k == entry || !qoVfdHasGlyph(other) || ((other.Offset & kVfdSectionB) != 0) != inB) continue;
            const std::uint32_t offset = std::uint32_t(other.Offset) & ~kVfdSectionB;
            if (offset <= own) continue;
            const std::uint32_t moved = (std::uint32_t(offset + delta / 2) & ~kVfdSectionB) | (inB ? kVfdSectionB : 0);
            std::memcpy(slot + 2, &moved, 4);
        }
        const std::uint32_t newSize = static_cast<std::uint32_t>(sectionSize + delta);
        std::memcpy(base + (inB ? offsetof(VFDHEADER, SizeB) : offsetof(VFDHEADER, SizeA)), &newSize, 4);
    }
    const std::int16_t widthCode = static_cast<std::int16_t>(width);
    std::memcpy(IndexSlot(base, entry), &widthCode, 2);
    const std::int16_t count = static_cast<std::int16_t>(newWords);
    std::memcpy(base + record, &count, 2);
    for (int k = 0; k < newWords; ++k) {
        const std::uint8_t le[2] = {static_cast<std::uint8_t>(w.words[k] & 0xFF),
                                    static_cast<std::uint8_t>(w.words[k] >> 8)};
        std::memcpy(base + record + kVfdRecordHead + 2 * k, le, 2);
    }
    Refresh();
    return 1;
}
