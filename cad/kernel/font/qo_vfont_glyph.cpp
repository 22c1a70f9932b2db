// The glyph half of CQoVFont for the stroke font: each run's characters decoded from the
// built-in font and placed in their cells, with underline and strike-out lines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/text/text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Reduce(double deg) {
    double d = std::fmod(deg, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

// Places the strokes of one glyph through the font's transform.
class PlacingSink : public VfdStrokeSink {
public:
    PlacingSink(const CQoVFont& font, double shift, double radiusScale, void (*place)(const CQoVFont&, DPoint*))
        : m_font(font), m_shift(shift), m_radiusScale(radiusScale), m_place(place) {}

    DPoint Placed(const DPoint& p) const {
        DPoint q{p.x + m_shift, p.y - kVfdCell};
        m_place(m_font, &q);
        return q;
    }
    void Polyline(const DPoint&, const DPoint* points, int count) override;
    void Arc(const DPoint& from, double radius, int a, int b, const DPoint& end, bool clockwise) override;
    void Circle(const DPoint& from, double radius, int a, bool clockwise) override;

    // The placed pieces in order: a line or arc item, or a polyline's points.
    struct Piece {
        int kind;
        DtElem item;
        std::vector<DPoint> points;
    };
    std::vector<Piece> out;

private:
    const CQoVFont& m_font;
    double m_shift;
    double m_radiusScale;
    void (*m_place)(const CQoVFont&, DPoint*);
};

void PlacingSink::Polyline(const DPoint&, const DPoint* points, int count) {
    if (count < 2) return;
    Piece piece{kDtElemPolyLineFirst, DtElem{}, {}};
    for (int k = 0; k < count; ++k) piece.points.push_back(Placed(points[k]));
    if (count == 2) {
        piece.kind = kDtElemLine;
        piece.item.Line = {piece.points[0], piece.points[1]};
        piece.points.clear();
    }
    out.push_back(std::move(piece));
}

void PlacingSink::Arc(const DPoint& from, double radius, int a, int b, const DPoint& end, bool clockwise) {
    (void)end;
    const double ta = a / 10.0 * kPi / 180.0;
    const DPoint centre{from.x - radius * std::cos(ta), from.y - radius * std::sin(ta)};
    // The counter-clockwise sweep: from b to a for a clockwise stroke.
    double s = Reduce(clockwise ? b / 10.0 : a / 10.0);
    double t = Reduce(clockwise ? a / 10.0 : b / 10.0);
    if (t <= s) t += 360.0;
    DPoint p[5];
    for (int k = 0; k < 5; ++k) {
        const double angle = (s + (t - s) * k / 4.0) * kPi / 180.0;
        p[k] = Placed({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    for (int half = 0; half < 2; ++half) {
        const DPoint* q = p + 2 * half;
        DtElem e{};
        if (qoCalArc3p(&q[0], &q[1], &q[2], &e.Arc)) {
            out.push_back({kDtElemArc, e, {}});
        } else {
            e.Line = {q[0], q[2]};
            out.push_back({kDtElemLine, e, {}});
        }
    }
}

void PlacingSink::Circle(const DPoint& from, double radius, int a, bool clockwise) {
    const double ta = a / 10.0 * kPi / 180.0;
    DtElem e{};
    e.Arc.Center = Placed({from.x - radius * std::cos(ta), from.y - radius * std::sin(ta)});
    e.Arc.R = radius * m_radiusScale;
    e.Arc.As = e.Arc.Ae = a / 10.0;
    e.Arc.Condition = static_cast<std::uint16_t>(kDtFull | (clockwise ? kDtClockwise : 0));
    out.push_back({kDtElemArc, e, {}});
}

}  // namespace

void CQoVFont::Translate(DPoint* p) const {
    const VfParam& prm = *m_pParam;
    if (prm.Slant != 0.0) p->x += (p->y + kVfdCell) / m_dSlant * (m_dRunY / m_dRunX);
    p->x *= m_dRunX * m_dCellX;
    p->y *= m_dRunY * m_dCellY;
    p->x += m_ptOrigin.x;
    p->y += m_ptOrigin.y;
    Turn(p);
}

void CQoVFont::AddVfDataLine(const DPoint& a, const DPoint& b) {
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = {a, b};
    m_elems.push_back(e);
}

void CQoVFont::AddVfDataArc(const DtArc& arc) {
    DtElement e{};
    e.Kind = kDtElemArc;
    e.Elem.Arc = arc;
    m_elems.push_back(e);
}

void CQoVFont::AddVfDataPolyLine(const DPoint* points, int count, std::uint16_t condition, int kind) {
    if (count <= 0) return;
    DtElement head{};
    head.Kind = kind;
    head.Elem.PolyLineFirst.Count = count;
    head.Elem.PolyLineFirst.Items = static_cast<std::uint32_t>((count + 1 + 3) / 4);
    head.Elem.PolyLineFirst.Condition = condition;
    const int first = std::min(count, 3);
    for (int k = 0; k < first; ++k) head.Elem.PolyLineFirst.Points[k] = points[k];
    m_elems.push_back(head);
    for (int k = first; k < count; k += 4) {
        DtElement next{};
        next.Kind = kDtElemPolyLineNext;
        for (int j = 0; j < 4 && k + j < count; ++j) next.Elem.Points[j] = points[k + j];
        m_elems.push_back(next);
    }
}

int CQoVFont::GetVfDataPolyLine(const DtElement* elements, int* index, CDtPolyLine* out) {
    if (!elements || !index || !out) return 0;
    const DtElement& head = elements[*index];
    if (head.Kind != kDtElemPolyLineFirst && head.Kind != 8) return 0;
    const int count = head.Elem.PolyLineFirst.Count;
    if (count <= 0) return 0;
    std::vector<DPoint> points;
    points.reserve(count);
    const int first = std::min(count, 3);
    for (int k = 0; k < first; ++k) points.push_back(head.Elem.PolyLineFirst.Points[k]);
    int i = *index + 1;
    while (static_cast<int>(points.size()) < count) {
        if (elements[i].Kind != kDtElemPolyLineNext) break;
        for (int j = 0; j < 4 && static_cast<int>(points.size()) < count; ++j) points.push_back(elements[i].Elem.Points[j]);
        ++i;
    }
    out->SetDt(points.data(), static_cast<int>(points.size()), head.Elem.PolyLineFirst.Condition & kDtPolyClosed);
    *index = i;
    return 1;
}

int CQoVFont::CharToVfData(unsigned short code, const VlData& run) {
    (void)run;
    const VfdSections* font = RefBuiltIn();
    VFDINDEX e;
    std::size_t at;
    int words;
    const int entry = qoVfdEntryOfCode(code);
    if (!font || entry < 0 || !font->Entry(entry, &e) || !font->Record(e, &at, &words)) return 0;
    const double inked = 10.0 * e.Width;
    const double shift = inked < kVfdCell ? (kVfdCell - inked) / 2.0 : 0.0;
    PlacingSink sink(*this, shift, m_dRunX * m_dCellX, [](const CQoVFont& f, DPoint* p) { f.Translate(p); });
    if (!qoVfdWalkStrokes(font->SectionOf(e) + at + kVfdRecordHead, words, sink)) return 0;
    for (const PlacingSink::Piece& piece : sink.out) {
        if (piece.kind == kDtElemLine) AddVfDataLine(piece.item.Line.Start, piece.item.Line.End);
        else if (piece.kind == kDtElemArc) AddVfDataArc(piece.item.Arc);
        else AddVfDataPolyLine(piece.points.data(), static_cast<int>(piece.points.size()), 0, kDtElemPolyLineFirst);
    }
    return sink.out.empty() ? 0 : 1;
}

int CQoVFont::MakeGlyphs(int outlines) {
    const VfParam& p = *m_pParam;
    const bool face = p.FaceName && *p.FaceName;
    const bool singleTrueType = m_runs.size() == 1 && m_runs[0].hFont;
    if (face || singleTrueType) {
        // Without outlines the view draws TrueType runs with their fonts.
        if (!outlines) return 1;
        if (!MakeTrueTypeGlyphs()) return 0;
        SetElemPointers();
        return 1;
    }
    for (VlData& run : m_runs) {
        const std::size_t before = m_elems.size();
        m_ptOrigin = run.Pos;
        m_dRunX = p.Width > 0.0 ? run.Width / p.Width : 1.0;
        m_dRunY = p.Height > 0.0 ? run.Height / p.Height : 1.0;
        const unsigned cls = run.Flags & kRunClass;
        const double step = (p.Flags & kVertical) ? 0.0 : run.Width + run.Space;
        auto place = [&](unsigned short code) {
            if (code != 0) CharToVfData(code, run);
            m_ptOrigin.x += step;
        };
        const auto* t = reinterpret_cast<const unsigned char*>(run.pText);
        if (run.Flags & kRunWide) {
            for (int k = 0; k < run.nUnits; ++k) {
                const char16_t unit = static_cast<char16_t>(t[2 * k] | (t[2 * k + 1] << 8));
                const platform::text::EncodeResult sjis =
                    platform::text::FromUtf16(std::u16string_view(&unit, 1), platform::text::EncodeMode::Strict);
                if (sjis.usedDefault || sjis.text.empty()) {
                    m_ptOrigin.x += step;
                    continue;
                }
                const auto* b = reinterpret_cast<const unsigned char*>(sjis.text.data());
                place(sjis.text.size() == 1 ? b[0] : static_cast<unsigned short>(b[0] | (b[1] << 8)));
            }
        } else if (cls == 1) {
            for (int k = 0; k < run.nUnits; ++k) place(t[k]);
        } else if (cls == 2) {
            for (int k = 0; k + 1 < run.nUnits; k += 2) place(static_cast<unsigned short>(t[k] | (t[k + 1] << 8)));
        }
        // Underline and strike-out across the run.
        const double y0 = run.Pos.y - run.Height;
        if (p.Style & (kUnderline | kStrikeOut)) {
            for (const double y : {y0, run.Pos.y - run.Height / 2.0}) {
                const bool wanted = y == y0 ? (p.Style & kUnderline) != 0 : (p.Style & kStrikeOut) != 0;
                if (!wanted) continue;
                DPoint a{run.Pos.x, y}, b{run.Pos.x + run.dAdvance, y};
                Turn(&a);
                Turn(&b);
                AddVfDataLine(a, b);
            }
        }
        run.nElem = static_cast<int>(m_elems.size() - before);
    }
    SetElemPointers();
    return 1;
}

void CQoVFont::SetElemPointers() {
    DtElement* base = m_elems.empty() ? nullptr : m_elems.data();
    int sum = 0;
    for (VlData& run : m_runs) {
        run.pElem = base ? base + sum : nullptr;
        sum += run.nElem;
    }
}
