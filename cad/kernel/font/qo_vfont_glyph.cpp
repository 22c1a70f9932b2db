// The glyph half of CQoVFont for the stroke font: each run's characters decoded from the
// built-in font and placed in their cells, with underline and strike-out lines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/text/text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// fmod keeps the sign of its argument, hence the added turn: -90 becomes 270, and 450 becomes 90.
double Reduce(double deg) {
    double d = std::fmod(deg, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

// One glyph's strokes decoded from the font, in font units before any placement: texts
// repeat few characters, so each is decoded once and only placed per use.
struct GlyphStrokes {
    enum Kind { kPolyline, kArc, kCircle };
    struct Stroke {
        Kind kind;
        // An index and not a pointer, because points may reallocate while later strokes are added.
        std::uint32_t first;  // into points
        std::uint32_t count;
        double radius = 0;  // a circle's
        int angle = 0;      // a circle's start, tenths of a degree
        // Stays false for arcs, whose points are already stored in counter-clockwise order.
        bool clockwise = false;
    };
    bool valid = false;  // false when the record's strokes could not be read
    double shift = 0;    // centres a glyph narrower than its cell
    std::vector<Stroke> strokes;
    std::vector<DPoint> points;  // polylines' points, an arc's five, a circle's centre
};

// Appends what qoVfdWalkStrokes reports to a GlyphStrokes held by reference, which must outlive
// the sink.
class RecordingSink : public VfdStrokeSink {
public:
    explicit RecordingSink(GlyphStrokes& glyph) : m_glyph(glyph) {}
    void Polyline(const DPoint&, const DPoint* points, int count) override {
        // A single point draws nothing, so it is dropped; the walker still moves its current point
        // there.
        if (count < 2) return;
        Add(GlyphStrokes::kPolyline, points, count);
    }
    void Arc(const DPoint& from, double radius, int a, int b, const DPoint& end, bool clockwise) override {
        (void)end;
        const double ta = a / 10.0 * kPi / 180.0;
        // The centre lies one radius back from the start point along the start angle: from (200,
        // 100) with radius 50 and angle 0 it is (150, 100). The end point is likewise derived from
        // angle b, not from the stored end.
        const DPoint centre{from.x - radius * std::cos(ta), from.y - radius * std::sin(ta)};
        // The counter-clockwise sweep: from b to a for a clockwise stroke.
        double s = Reduce(clockwise ? b / 10.0 : a / 10.0);
        double t = Reduce(clockwise ? a / 10.0 : b / 10.0);
        // Keeps the sweep positive: from 270 to 90 it becomes 270 to 450, with points at 270, 315,
        // 360, 405 and 450. Equal angles give a full turn.
        if (t <= s) t += 360.0;
        DPoint p[5];
        // Points are kept in place of angles because slant and unequal scaling can change the
        // arc's shape; CharToVfData fits new arcs through them once they are placed.
        for (int k = 0; k < 5; ++k) {
            const double angle = (s + (t - s) * k / 4.0) * kPi / 180.0;
            p[k] = {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
        }
        Add(GlyphStrokes::kArc, p, 5);
    }
    void Circle(const DPoint& from, double radius, int a, bool clockwise) override {
        const double ta = a / 10.0 * kPi / 180.0;
        const DPoint centre{from.x - radius * std::cos(ta), from.y - radius * std::sin(ta)};
        GlyphStrokes::Stroke& s = Add(GlyphStrokes::kCircle, &centre, 1);
        s.radius = radius;
        s.angle = a;
        s.clockwise = clockwise;
    }

private:
    GlyphStrokes::Stroke& Add(GlyphStrokes::Kind kind, const DPoint* points, int count) {
        // The size of points must be read before the insert below, as it is the index of this
        // stroke's first point.
        m_glyph.strokes.push_back({kind, static_cast<std::uint32_t>(m_glyph.points.size()),
                                   static_cast<std::uint32_t>(count)});
        m_glyph.points.insert(m_glyph.points.end(), points, points + count);
        return m_glyph.strokes.back();
    }
    GlyphStrokes& m_glyph;
};

// The decoded glyphs of the built-in font as mapped now; emptied when another mapping
// takes its place. User-interface thread only, as the mapping is.
struct GlyphCache {
    unsigned mapping = 0;
    std::unordered_map<unsigned short, GlyphStrokes> glyphs;
};

GlyphCache& Glyphs() {
    static GlyphCache cache;
    return cache;
}

// The glyph of a code, decoded on first use; null when the font has no glyph for it.
const GlyphStrokes* FindGlyph(const VfdSections& font, unsigned mapping, unsigned short code) {
    GlyphCache& cache = Glyphs();
    // This must come before the lookup, or glyphs of the previous mapping would be returned.
    // Clearing also ends the life of pointers handed out earlier; adding glyphs does not, as
    // unordered_map keeps its elements in place.
    if (cache.mapping != mapping) {
        cache.glyphs.clear();
        cache.mapping = mapping;
    }
    if (auto it = cache.glyphs.find(code); it != cache.glyphs.end()) return &it->second;
    VFDINDEX e;
    std::size_t at;
    int words;
    const int entry = qoVfdEntryOfCode(code);
    // A code without a glyph is not cached and is looked up again next time. A glyph with
    // unreadable strokes is cached with valid false, so it is not decoded twice.
    if (entry < 0 || !font.Entry(entry, &e) || !font.Record(e, &at, &words)) return nullptr;
    GlyphStrokes& glyph = cache.glyphs[code];
    const double inked = 10.0 * e.Width;
    // Width 20 means 200 inked units, so the shift is (350 - 200) / 2 = 75; from width 35 upwards
    // it is 0.
    glyph.shift = inked < kVfdCell ? (kVfdCell - inked) / 2.0 : 0.0;
    RecordingSink sink(glyph);
    // A failed walk may leave the strokes before the bad one in the glyph, so callers must test
    // valid before using them.
    glyph.valid = qoVfdWalkStrokes(font.SectionOf(e) + at + kVfdRecordHead, words, sink);
    return &glyph;
}

}  // namespace

void CQoVFont::Translate(DPoint* p) const {
    const VfParam& prm = *m_pParam;
    // The height is measured from the cell's bottom, at y = -350, so the foot of the glyph stays
    // put while its top leans. Dividing by m_dRunX cancels the scaling below, so the lean follows
    // the run's height factor and not its width factor.
    if (prm.Slant != 0.0) p->x += (p->y + kVfdCell) / m_dSlant * (m_dRunY / m_dRunX);
    // With a text width of 35, m_dCellX is 0.1; a full-width run of width 70 has m_dRunX 2, so the
    // 350-unit cell becomes 70 wide.
    p->x *= m_dRunX * m_dCellX;
    p->y *= m_dRunY * m_dCellY;
    p->x += m_ptOrigin.x;
    p->y += m_ptOrigin.y;
    // The turn comes last because m_ptOrigin is a position in the unturned layout.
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
    // The head counts as one slot beside its three points, and each further element holds four: 3
    // points need 1 element, 4 need 2 and 8 need 3.
    head.Elem.PolyLineFirst.Items = static_cast<std::uint32_t>((count + 1 + 3) / 4);
    head.Elem.PolyLineFirst.Condition = condition;
    const int first = std::min(count, 3);
    for (int k = 0; k < first; ++k) head.Elem.PolyLineFirst.Points[k] = points[k];
    m_elems.push_back(head);
    for (int k = first; k < count; k += 4) {
        DtElement next{};
        next.Kind = kDtElemPolyLineNext;
        // Slots beyond the last point stay zero; readers must go by Count.
        for (int j = 0; j < 4 && k + j < count; ++j) next.Elem.Points[j] = points[k + j];
        m_elems.push_back(next);
    }
}

// Reads back a chain written by AddVfDataPolyLine. On success *index moves to the element after
// the chain; on 0 it is unchanged. The array's length is not passed, so the chain must be complete
// or be followed by an element of another kind.
int CQoVFont::GetVfDataPolyLine(const DtElement* elements, int* index, CDtPolyLine* out) {
    if (!elements || !index || !out) return 0;
    const DtElement& head = elements[*index];
    if (head.Kind != kDtElemPolyLineFirst && head.Kind != kBezierHead) return 0;
    const int count = head.Elem.PolyLineFirst.Count;
    if (count <= 0) return 0;
    std::vector<DPoint> points;
    points.reserve(count);
    const int first = std::min(count, 3);
    for (int k = 0; k < first; ++k) points.push_back(head.Elem.PolyLineFirst.Points[k]);
    int i = *index + 1;
    while (static_cast<int>(points.size()) < count) {
        if (elements[i].Kind != kDtElemPolyLineNext) break;
        // With a count of 5 the head gives three points and the next element two; its two unused
        // slots are not read.
        for (int j = 0; j < 4 && static_cast<int>(points.size()) < count; ++j) points.push_back(elements[i].Elem.Points[j]);
        ++i;
    }
    out->SetDt(points.data(), static_cast<int>(points.size()), head.Elem.PolyLineFirst.Condition & kDtPolyClosed);
    *index = i;
    return 1;
}

// Returns 0 when nothing was added: no font, no glyph, invalid strokes or an empty glyph.
// MakeGlyphs ignores the result and moves on to the next cell either way.
int CQoVFont::CharToVfData(unsigned short code, const VlData& run) {
    (void)run;
    const VfdSections* font = RefBuiltIn();
    if (!font) return 0;
    const GlyphStrokes* glyph = FindGlyph(*font, BuiltInMapping(), code);
    if (!glyph || !glyph->valid) return 0;
    auto placed = [&](const DPoint& p) {
        // m_ptOrigin is the top left of the cell while font units count up from its bottom, so y
        // drops by one cell height.
        DPoint q{p.x + glyph->shift, p.y - kVfdCell};
        Translate(&q);
        return q;
    };
    // Static so that its capacity is reused from one call to the next; it is cleared for each
    // polyline.
    static std::vector<DPoint> scratch;
    for (const GlyphStrokes::Stroke& s : glyph->strokes) {
        const DPoint* p = glyph->points.data() + s.first;
        switch (s.kind) {
            case GlyphStrokes::kPolyline:
                if (s.count == 2) {
                    AddVfDataLine(placed(p[0]), placed(p[1]));
                    break;
                }
                scratch.clear();
                for (std::uint32_t k = 0; k < s.count; ++k) scratch.push_back(placed(p[k]));
                AddVfDataPolyLine(scratch.data(), static_cast<int>(scratch.size()), 0, kDtElemPolyLineFirst);
                break;
            case GlyphStrokes::kArc: {
                DPoint q[5];
                for (int k = 0; k < 5; ++k) q[k] = placed(p[k]);
                // The halves use points 0 to 2 and 2 to 4, so they meet in the middle point. If no
                // arc can be computed for a half, its chord keeps the stroke joined.
                for (int half = 0; half < 2; ++half) {
                    const DPoint* h = q + 2 * half;
                    DtElem e{};
                    if (qoCalArc3p(&h[0], &h[1], &h[2], &e.Arc))
                        AddVfDataArc(e.Arc);
                    else
                        AddVfDataLine(h[0], h[2]);
                }
                break;
            }
            case GlyphStrokes::kCircle: {
                DtElem e{};
                e.Arc.Center = placed(p[0]);
                e.Arc.R = s.radius * (m_dRunX * m_dCellX);
                // Start and end are equal, so it is kDtFull that makes this a whole circle. Tenths
                // become degrees: 900 gives 90.
                e.Arc.As = e.Arc.Ae = s.angle / 10.0;
                e.Arc.Condition = static_cast<std::uint16_t>(kDtFull | (s.clockwise ? kDtClockwise : 0));
                AddVfDataArc(e.Arc);
                break;
            }
        }
    }
    return glyph->strokes.empty() ? 0 : 1;
}

// Needs the runs in their final positions, as MakeData leaves them. A stroke character that cannot
// be drawn does not make the result 0; a failure of MakeTrueTypeGlyphs does.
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
    const int codePage = TextCodePage(p);
    for (VlData& run : m_runs) {
        const std::size_t before = m_elems.size();
        m_ptOrigin = run.Pos;
        // Run size relative to the text size: a run of width 20 in a text of width 10 gives 2. A
        // text size of zero falls back to 1 and avoids the division.
        m_dRunX = p.Width > 0.0 ? run.Width / p.Width : 1.0;
        m_dRunY = p.Height > 0.0 ? run.Height / p.Height : 1.0;
        const unsigned cls = run.Flags & kRunClass;
        // Analyze gives each character of a vertical text its own run, so there is no second cell
        // to step to.
        const double step = (p.Flags & kVertical) ? 0.0 : run.Width + run.Space;
        auto place = [&](unsigned short code) {
            if (code != 0) CharToVfData(code, run);
            m_ptOrigin.x += step;
        };
        const auto* t = reinterpret_cast<const unsigned char*>(run.pText);
        // The font's codes are Shift-JIS: a text in another code page goes by its characters.
        if ((run.Flags & kRunWide) || (codePage != 932 && (cls == 1 || cls == 2))) {
            for (const char16_t unit : RunChars(run, codePage)) {
                const platform::text::EncodeResult sjis =
                    platform::text::FromUtf16(std::u16string_view(&unit, 1), platform::text::EncodeMode::Strict);
                // A character without a Shift-JIS form draws nothing but keeps its cell, so those
                // after it stay in place.
                if (sjis.usedDefault || sjis.text.empty()) {
                    m_ptOrigin.x += step;
                    continue;
                }
                const auto* b = reinterpret_cast<const unsigned char*>(sjis.text.data());
                // The lead byte goes into the low byte, as qoVfdEntryOfCode expects: bytes 0x88
                // 0x9F become 0x9F88.
                place(sjis.text.size() == 1 ? b[0] : static_cast<unsigned short>(b[0] | (b[1] << 8)));
            }
        } else if (cls == 1) {
            for (int k = 0; k < run.nUnits; ++k) place(t[k]);
        } else if (cls == 2) {
            // The bound k + 1 leaves out a final byte that has no partner.
            for (int k = 0; k + 1 < run.nUnits; k += 2) place(static_cast<unsigned short>(t[k] | (t[k + 1] << 8)));
        }
        // Underline and strike-out across the run.
        const double y0 = run.Pos.y - run.Height;
        if (p.Style & (kUnderline | kStrikeOut)) {
            for (const double y : {y0, run.Pos.y - run.Height / 2.0}) {
                // The exact comparison works because y0 is copied into the list unchanged.
                const bool wanted = y == y0 ? (p.Style & kUnderline) != 0 : (p.Style & kStrikeOut) != 0;
                if (!wanted) continue;
                // In horizontal text dAdvance includes the spacing after the run, so the lines of
                // neighbouring runs join. The ends are already in layout units and only need
                // turning.
                DPoint a{run.Pos.x, y}, b{run.Pos.x + run.dAdvance, y};
                Turn(&a);
                Turn(&b);
                AddVfDataLine(a, b);
            }
        }
        // The count includes the underline and strike-out, since SetElemPointers adds up these
        // counts to find where each run starts.
        run.nElem = static_cast<int>(m_elems.size() - before);
    }
    // Pointers are set only now, because each element added may have moved the array.
    SetElemPointers();
    return 1;
}

// Relies on elements being stored in run order without gaps: runs with 3, 0 and 2 elements start
// at 0, 3 and 3. A run without elements can still get a non-null pointer, so readers must check
// nElem.
void CQoVFont::SetElemPointers() {
    DtElement* base = m_elems.empty() ? nullptr : m_elems.data();
    int sum = 0;
    for (VlData& run : m_runs) {
        run.pElem = base ? base + sum : nullptr;
        sum += run.nElem;
    }
}
