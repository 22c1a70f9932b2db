// Collecting a figure as JW elements: every record of the figure's "STANDARD DTB" becomes
// zero or more elements of the document's element list, with the coordinates of its
// layer's scale, the JW pen colours and line types, and texts with the JW caret runs.
// Block inserts, dimensions, pictures and nodes are not produced; the kinds of node
// records passed over are reported through the progress interface's log.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_util.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/polyline_array.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

// Collection starts in CollectFigure, which reads the records through the CollectRecord callback;
// that hands each record to RecordToElements and moves the elements made to the end of the
// document's list. RecordToElements settles the layer scale, line attributes and fill colour
// first, because its lambdas capture them, and then branches on the record type. A type without a
// branch goes to NoteDropped, whose counters CollectFigure clears before the reading and
// ReportDropped turns into log lines after it. Angles are folded in degrees and stored in radians,
// except for texts, whose angle stays in degrees.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
constexpr char kEsc = 0x1B;

using jww::CharLength;
using jww::Normalize360;

// The kernel's text escapes as JW carets: ESC @ and ESC ^ become the two symbols they
// stand for, raised and lowered runs put "^u" or "^d" before each of their characters,
// other escape pairs are dropped.
std::string EscapesToCarets(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 8);
    // The run state outlives a single character: it holds from the opening escape to ESC ], so
    // "m", ESC [, "23", ESC ], "x" gives "m^u2^u3x".
    enum { None, Raised, Lowered } run = None;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == kEsc) {
            // An ESC that ends the text has no partner and reads as 0, which matches no branch.
            // The step of 2 then passes the end and the loop stops.
            const char d = i + 1 < s.size() ? s[i + 1] : 0;
            i += 2;
            if (d == '@') {
                out += "\x83\xD3";
            } else if (d == '^') {
                out += "\x81\x7D";
            } else if (d == '[') {
                // ESC [ alone opens a raised run; only an ESC _ directly after it makes the run
                // lowered. The position already stands behind ESC [, so the second pair is looked
                // for at i and skipped here as well.
                if (i + 1 < s.size() && s[i] == kEsc && s[i + 1] == '_') {
                    run = Lowered;
                    i += 2;
                } else {
                    run = Raised;
                }
            } else if (d == ']') {
                run = None;
            }
            continue;
        }
        // Stepping by whole characters puts one caret before a two-byte character and keeps its
        // trail byte from being read as a character of its own.
        const std::size_t n = CharLength(s, i);
        if (run == Raised) out += "^u";
        if (run == Lowered) out += "^d";
        out.append(s, i, n);
        i += n;
    }
    return out;
}

// Counts characters, not bytes, and the carets count too: "m^d2" has 4. RecordToElements takes the
// gaps between characters from this number.
int CharCount(const std::string& s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) i += CharLength(s, i);
    return n;
}

// Start, sweep (radians) and full-circle flag of an arc or ellipse: counter-clockwise from
// the start, negative for a clockwise one; a sweep of nothing is a whole turn. snapStart
// takes a start within 1e-8 of 360 as 0.
void SetArcAngles(CDataEnko* e, double as, double ae, std::uint16_t condition, bool snapStart) {
    if ((condition & kDtFull) != 0) {
        e->m_dStart = 0.0;
        e->m_dArc = 2.0 * kPi;
        e->m_nFull = 1;
        return;
    }
    const bool cw = (condition & kDtClockwise) != 0;
    // Both directions are worked out counter-clockwise, so a clockwise arc swaps its ends here.
    // The snap below therefore touches the end angle of a clockwise arc and the start angle of any
    // other.
    double from = Normalize360(cw ? ae : as);
    if (snapStart && std::fabs(from - 360.0) <= 1e-8) from = 0.0;
    double to = Normalize360(cw ? as : ae);
    // Moves the end past the start when the arc crosses 0: 350 to 10 becomes 350 to 370, a sweep
    // of 20. Equal angles such as 30 and 30 become 30 and 390, which is the whole turn.
    if (from >= to) to += 360.0;
    const double d = to - from;
    // A clockwise arc begins at its upper angle and runs back: 90 to 0 has from 0 and to 90, and
    // is stored as start 90 with sweep -90.
    e->m_dStart = (cw ? to : from) * kRad;
    e->m_dArc = std::fabs(d) <= 1e-6 ? 2.0 * kPi : d * kRad;
    if (cw) e->m_dArc = -e->m_dArc;
    // The flag follows the record's full condition alone; an arc whose equal angles gave a whole
    // turn still has 0 here.
    e->m_nFull = 0;
}

// The sweep (degrees) of a circular solid from its counter-clockwise angles, and its shape
// value: a full one from 0 round the whole turn (100), else a sector (5) whose sweep is
// brought into one turn; with emptyIsTurn a sweep below 1e-6 is a whole turn.
double SolidSweep(std::uint16_t condition, bool emptyIsTurn, double* start, double end, double* shape) {
    if ((condition & kDtFull) != 0) {
        *start = 0.0;
        *shape = 100.0;
        return 360.0;
    }
    *shape = 5.0;
    // Folding the difference handles a sector across 0: from 350 to 10 the difference is -340,
    // which becomes 20.
    const double sweep = Normalize360(end - *start);
    return emptyIsTurn && sweep < 1e-6 ? 360.0 : sweep;
}

// An arc or an ellipse as JWW's one circular element (and its fill's solid) takes it:
// the radius and centre before the layer scale, the tilt in degrees, the stored angles
// and the counter-clockwise ones. An ellipse keeps a start near 360 as it is.
struct CircularCurve {
    DPoint centre;
    double radius, flatness, tilt;
    double start, end, ccwStart, ccwEnd;
    std::uint16_t condition;
    bool elliptic;
};

// Keeps two pairs of angles: SetArcAngles needs the stored ones to tell the direction, while the
// solid's sweep is measured counter-clockwise only. A circle has flatness 1 and no tilt.
CircularCurve CircularOf(const DtArc& arc) {
    CircularCurve c{arc.Center, arc.R, 1.0, 0.0, arc.As, arc.Ae, 0.0, 0.0, arc.Condition, false};
    qoCalArcAngleCCW(&arc, &c.ccwStart, &c.ccwEnd);
    return c;
}

// The flatness is the ratio of Rs to Rl, so 6 and 3 give 0.5. A zero Rl gives 1 and avoids the
// division.
CircularCurve CircularOf(const DtEllipse& el) {
    CircularCurve c{el.Center, el.Rl, el.Rl != 0.0 ? el.Rs / el.Rl : 1.0, el.Angle, el.As, el.Ae, 0.0, 0.0,
                    el.Condition, true};
    qoCalElpArcAngleCCW(&el, &c.ccwStart, &c.ccwEnd);
    return c;
}

// Makes an element with the fields that the kinds here share. The layer number splits into a group
// of 16 and a place in it: 37 is group 2, layer 5. The caller holds a bare pointer until it adds
// the element to its list, so nothing should return in between.
template <class T>
T* NewElement(int layer) {
    auto* e = new T;
    e->m_nLayer = static_cast<std::uint16_t>(layer % 16);
    e->m_nGLayer = static_cast<std::uint16_t>(layer / 16);
    e->m_nPenWidth = 1;
    e->m_lGroup = 0;
    e->m_sFlg = 0;
    return e;
}

}  // namespace

// Below version 420, or without a colour number, the pen alone decides, in the range 1 to 8: pen
// 10 gives 3. Otherwise the colour is looked up in the palette and matched to a pen.
int CJwwData::ToPenColor(int colorNo, int pen) {
    if (JwwGetArchiveVersion() < 420 || colorNo < 1) return (pen % 8) + 1;
    // Colour numbers count from 1 and palette positions from 0; the mask keeps the index within 0
    // to 255, so 257 reads position 0 again.
    const std::uint32_t colour = m_ColorInfo.Palette[(colorNo - 1) & 0xFF];
    // An exact match with a screen pen wins over the standard colours. Pens are counted from 1, so
    // entry 0 is not looked at.
    for (int i = 1; i <= 8; ++i) {
        if (m_head.ScreenPens[i].Color == colour) return i;
    }
    int pos = 0;
    // A failed search falls back to the first standard colour, so the result stays at 101 or
    // above.
    if (qoFindPaletteIndex2(kJwwStandardColors, 16, colour, &pos) < 0 || pos < 0) pos = 0;
    return 101 + pos;
}

// Goes from the style number to its base number and from there through the table. A missing
// figure, style control or style leaves base 0, which gives 1; bases 7 to 15 share the value 3.
int CJwwData::ToPenStyle(int style) {
    static constexpr int kByBase[16] = {1, 4, 2, 5, 7, 8, 9, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    int base = 0;
    if (CQoLineStyleCtrl* styles = m_pFig != nullptr ? m_pFig->GetLineStyleCtrl() : nullptr; styles != nullptr) {
        if (const CQoLineStyle* s = styles->GetStyle(static_cast<std::uint16_t>(style)); s != nullptr)
            base = s->GetBaseNo() % 16;
    }
    return kByBase[base];
}

// Takes the figure's "Name" entry as the memo. Without a figure or a name the memo becomes empty,
// so an earlier one does not stay behind.
int CJwwData::TakeMemo() {
    const char* name = m_pFig != nullptr && m_pFig->GetFigInt() != nullptr ? m_pFig->GetFigInt()->GetFigInfoString("Name") : nullptr;
    m_head.Memo = name != nullptr ? name : "";
    return 0;
}

// Records that are not nodes are left uncounted. The first matching test decides the counter, and
// the indices must keep the order of kKinds in ReportDropped.
void CJwwData::NoteDropped(const CQoDtbRecord* rec) {
    if (rec->GetEtype() != kEtypeNode) return;
    if (rec->IsNodeTypePic())
        ++m_nDropped[0];
    else if (rec->IsNodeTypeDim())
        ++m_nDropped[1];
    else if (rec->IsNodeTypeGrp() || rec->IsNodeTypeSym() || rec->IsNodeTypeFig())
        ++m_nDropped[2];
    else
        ++m_nDropped[3];
}

void CJwwData::ReportDropped() {
    static const char* const kKinds[4] = {"画像", "寸法", "ブロック", "その他のノード"};
    for (int k = 0; k < 4; ++k) {
        // Kinds that did not occur give no line, and without a progress interface nothing is
        // logged.
        if (m_nDropped[k] == 0 || m_pSync == nullptr) continue;
        CString line;
        line.Format("%s %ld 個は JWW の要素にできないため省きました。", kKinds[k], m_nDropped[k]);
        m_pSync->OutputLog(1, line);
    }
}

// The callback has no object of its own, so the document travels in the data argument and must be
// the CJwwData that CollectFigure passed. The elements gather in a local list first and move over
// together. Returning 0 lets the reading go on to the next record.
int CJwwData::CollectRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* doc = reinterpret_cast<CJwwData*>(data);
    CQoSyncCObList made;
    if (doc->RecordToElements(rec, made) > 0) doc->m_Elements.TakeAll(made);
    return 0;
}

// Answers 0 without a figure or database control, 1 for a database with no records, and otherwise
// what LoopRead returns. New elements are added to those already in m_Elements, so a caller who
// wants a fresh list must empty it first.
int CJwwData::CollectFigure() {
    CQoDtbCtrl* ctrl = m_pFig != nullptr ? m_pFig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    // Cleared before the early return as well, so the counts of an earlier collection do not
    // linger.
    for (long& n : m_nDropped) n = 0;
    if (ctrl->GetRecordCount(m_nDtbNo) <= 0) return 1;
    const int result = ctrl->LoopRead(m_nDtbNo, 1, &CJwwData::CollectRecord, reinterpret_cast<long>(this));
    ReportDropped();
    return result;
}

// The figure must be set, since m_pFig is used unchecked; CollectFigure makes sure of it. The
// result is the length of out, which equals the number of elements made only when the list came in
// empty.
int CJwwData::RecordToElements(CQoDtbRecord* rec, CQoSyncCObList& out) {
    const int etype = rec->GetEtype();
    const int layer = static_cast<int>(rec->GetLayNo());
    QoLayerScale scale;
    if (CQoLayerCtrl* layers = m_pFig->GetLayerCtrl(); layers != nullptr) scale = layers->GetScale(layer);
    const double sx = scale.x;
    const double sy = scale.y;
    CQoFigInt* fi = m_pFig->GetFigInt();
    // Scales a point from figure to layer coordinates: on a 1:100 layer x 1000 becomes 10. A point
    // must pass through this exactly once.
    const auto at = [&](const DPoint& p) { return DPoint{p.x * sx, p.y * sy}; };

    LinAttr attr{};
    const bool hasLine = rec->GetLineAttr(&attr) != 0;
    bool filled = false;
    if (etype == kEtypeArc) filled = (rec->GetDtArc()->Condition & kDtArea) != 0;
    if (etype == kEtypeEllipse) filled = (rec->GetDtEllipse()->Condition & kDtArea) != 0;
    if (etype == kEtypePolyLine)
        filled = (rec->GetDtPolyLine()->Condition & kDtPolyArea) != 0 && rec->GetPolyLineCount() > 2;
    // The fill colour is searched for in three steps: the record's fill number, its line colour
    // number, then the colour of its pen. The numbers count from 1, so subtracting 1 gives the
    // palette position and turns a number of 0 into -1, which leads to the next step.
    int fillPos = -1;
    std::uint32_t fillRgb = 0;
    bool outline = true;
    if (filled && hasLine) {
        fillPos = rec->GetFillColorNo() - 1;
        if (fillPos < 0) fillPos = attr.ColorNo - 1;
        if (fillPos < 0) fillPos = fi->GetPenColor(attr.Pen);
        fillRgb = fi->GetColorPalette(fillPos);
        outline = attr.ColorNo != rec->GetFillColorNo() && fi->GetPenColor(attr.Pen) != fillPos;
    }
    const auto lineElement = [&](auto* e) {
        e->m_nPenColor = static_cast<std::uint16_t>(ToPenColor(attr.ColorNo, attr.Pen));
        e->m_nPenStyle = static_cast<std::uint8_t>(ToPenStyle(attr.Style));
        out.AddTail(e);
    };
    // Here the four points of a solid hold parameters instead of corners: the centre, then radius
    // and flatness, tilt and start, sweep and shape. Only the centre is scaled inside, so the
    // radius must arrive scaled; the angles arrive in degrees.
    const auto circularSolid = [&](const DPoint& centre, double radius, double flatness, double tilt,
                                   double start, double sweep, double shape) {
        auto* s = NewElement<CDataSolid>(layer);
        s->m_nPenStyle = 101;
        s->m_nPenColor = kJwwRgbPen;
        s->m_nColor = fillRgb;
        s->m_points[0] = at(centre);
        s->m_points[1] = {radius, flatness};
        s->m_points[2] = {tilt * kRad, start * kRad};
        s->m_points[3] = {sweep * kRad, shape};
        out.AddTail(s);
    };
    const auto circularElement = [&](const CircularCurve& c) {
        auto* e = NewElement<CDataEnko>(layer);
        e->m_center = at(c.centre);
        // The radius takes the x factor alone, as the fill's radius does, so that outline and
        // solid have the same size. The flatness is a ratio and needs no scale.
        e->m_dRadius = c.radius * sx;
        e->m_dFlatness = c.flatness;
        e->m_dTilt = c.tilt * kRad;
        SetArcAngles(e, c.start, c.end, c.condition, !c.elliptic);
        lineElement(e);
    };
    // Makes one line element per segment, until GetDtLine answers 0 for an index with no segment.
    const auto segments = [&](const CDtPolyLine& pl) {
        for (int i = 0;; ++i) {
            DtLine l{};
            if (pl.GetDtLine(i, &l) == 0) break;
            auto* e = NewElement<CDataSen>(layer);
            e->m_start = at(l.Start);
            e->m_end = at(l.End);
            lineElement(e);
        }
    };

    // The type of kind selects the branch at compile time. A return inside a branch leaves only
    // this lambda, so the count at the end of the method is still returned.
    DispatchEtype(rec->GetEtype(), [&](auto kind) {
        using K = decltype(kind);
        if constexpr (IsEtype<K, kEtypeArc, kEtypeEllipse>) {
            CircularCurve c;
            if constexpr (IsEtype<K, kEtypeArc>)
                c = CircularOf(*rec->GetDtArc());
            else
                c = CircularOf(*rec->GetDtEllipse());
            if (filled) {
                // A copy, because SolidSweep sets the start of a full curve to 0.
                double s = c.ccwStart;
                double shape = 0.0;
                const double sweep = SolidSweep(c.condition, c.elliptic, &s, c.ccwEnd, &shape);
                circularSolid(c.centre, c.radius * sx, c.flatness, c.tilt, s, sweep, shape);
            }
            // Comes after the solid, so the fill stands before its outline in the list.
            if (!filled || outline) circularElement(c);
        } else if constexpr (IsEtype<K, kEtypePolyLine>) {
            CDtPolyLine pl;
            rec->GetDtPolyLine(&pl);
            if (!filled) {
                segments(pl);
                return;
            }
            // The fill as triangles (a square or a triangle as one solid).
            CDtPolyLine ring(pl);
            // A ring that stores its first point again at the end loses the repeat: a square held
            // as 5 points becomes 4 and takes the single-solid path below. The work is done on a
            // copy, since the outline is drawn from the untouched polyline.
            DPoint first{};
            DPoint last{};
            if (ring.GetCount() > 3 && ring.GetPoint(0, &first) != 0 && ring.GetPoint(ring.GetCount() - 1, &last) != 0 &&
                first.x == last.x && first.y == last.y)
                ring.DelPoint(ring.GetCount() - 1);
            ring.SetClose(1);
            const int style = ToPenStyle(attr.Style);
            const auto solid = [&](const DPoint& p1, const DPoint& p2, const DPoint& p3, const DPoint& p4) {
                auto* s = NewElement<CDataSolid>(layer);
                s->m_nPenStyle = static_cast<std::uint8_t>(style);
                s->m_nPenColor = kJwwRgbPen;
                s->m_nColor = fillRgb;
                s->m_points[0] = at(p1);
                s->m_points[1] = at(p2);
                s->m_points[2] = at(p3);
                s->m_points[3] = at(p4);
                out.AddTail(s);
            };
            const auto triangulate = [&](const CDtPolyLine& loop) {
                // A loop repeats its first point at its end; the triangles take its
                // distinct points.
                CDtPolyLine distinct(loop);
                DPoint a{};
                DPoint b{};
                if (distinct.GetCount() > 3 && distinct.GetPoint(0, &a) != 0 &&
                    distinct.GetPoint(distinct.GetCount() - 1, &b) != 0 && a.x == b.x && a.y == b.y)
                    distinct.DelPoint(distinct.GetCount() - 1);
                int count = 0;
                int* triangles = nullptr;
                // The triangles come back as index triples in memory that this code must free, on
                // the failing path too. A loop that cannot be split gives no solid, but the other
                // loops and the outline still follow.
                if (distinct.ToTriangle(&count, &triangles) <= 0 || triangles == nullptr) {
                    std::free(triangles);
                    return;
                }
                DPoint fourth{};
                const bool four = loop.GetCount() == 4 && loop.GetPoint(3, &fourth) != 0;
                for (int t = 0; t < count; ++t) {
                    DPoint p[3];
                    // The indices count in distinct, so the corners must be read from there and
                    // not from loop.
                    for (int k = 0; k < 3; ++k) distinct.GetPoint(triangles[3 * t + k], &p[k]);
                    solid(p[0], p[1], p[2], four ? fourth : p[2]);
                }
                std::free(triangles);
            };
            const int n = ring.GetCount();
            // Three or four points need no splitting. A solid has four corners, so a triangle
            // repeats its third point as the fourth.
            if (n == 3 || n == 4) {
                DPoint p[4];
                for (int k = 0; k < n; ++k) ring.GetPoint(k, &p[k]);
                solid(p[0], p[1], p[2], n == 4 ? p[3] : p[2]);
            } else if (n >= 5) {
                const CDtPolyLine crossed = InsertSelfCrossings(ring);
                // More points than before mean that the outline crosses itself. It is then cut
                // into loops, and each is split into triangles on its own.
                if (crossed.GetCount() > ring.GetCount()) {
                    CDtPolyLineArray loops;
                    SplitLoops(crossed, &loops);
                    for (int k = 0; k < loops.GetCount(); ++k) triangulate(*loops.GetPolyLine(k));
                } else {
                    triangulate(ring);
                }
            }
            if (outline) segments(pl);
        } else if constexpr (IsEtype<K, kEtypePoint>) {
            PntAttr pa{};
            rec->GetPointAttr(&pa);
            DPoint p{};
            rec->GetDtPoint(&p);
            auto* e = NewElement<CDataTen>(layer);
            e->m_point = at(p);
            e->m_nFlag = 0;
            e->m_nPenColor = static_cast<std::uint16_t>(ToPenColor(pa.ColorNo, pa.Pen));
            e->m_nPenStyle = static_cast<std::uint8_t>(ToPenStyle(pa.Style));
            out.AddTail(e);
        } else if constexpr (IsEtype<K, kEtypeLine>) {
            DtLine l{};
            rec->GetDtLine(&l);
            auto* e = NewElement<CDataSen>(layer);
            e->m_start = at(l.Start);
            e->m_end = at(l.End);
            lineElement(e);
        } else if constexpr (IsEtype<K, kEtypeChar>) {
            DPoint base{};
            ChrInfo info{};
            int styleNo = 0;
            rec->GetDtChar(&base, &info, &styleNo);
            std::uint32_t length = 0;
            const char* raw = rec->GetDtCharString(&length);
            // The text is taken by its length; a missing string gives an empty text element.
            std::string text = raw != nullptr ? std::string(raw, length) : std::string();
            if (text.find(kEsc) != std::string::npos) text = EscapesToCarets(text);
            auto* m = NewElement<CDataMoji>(layer);
            // Start and end are provisional and still unscaled: the base point, and one character
            // width further along the slope. They stay if the layout below fails.
            m->m_start = base;
            m->m_end = {base.x + info.Width * cosd(info.Slope), base.y + info.Width * sind(info.Slope)};
            m->m_dWidth = 2.0 * info.Width;
            m->m_dHeight = info.Height;
            m->m_dAngle = info.Slope;
            m->m_dSpacing = info.Space;
            m->m_nPenColor = static_cast<std::uint16_t>(ToPenColor(info.Attr.ColorNo, info.Attr.Pen));
            m->m_nPenStyle = 1;
            m->m_nKind = 0;
            m->m_strText = text;
            CQoFontStyleCtrl* fonts = m_pFig->GetFontStyleCtrl();
            const CQoFontStyle* font = fonts != nullptr ? fonts->GetStyle(static_cast<std::uint16_t>(info.Attr.FontNo)) : nullptr;
            if (font != nullptr && font->GetFaceName() != nullptr) m->m_strFont = font->GetFaceName();
            // A text scale of zero or less counts as 1, which also keeps the divisions below
            // valid.
            const double t = m_dTextScale > 0.0 ? m_dTextScale : 1.0;
            // Vertical texts skip the layout: the start stays at the base point and the end lies
            // one width away, a quarter turn clockwise from the slope.
            if ((info.Attr.Option & 1) != 0) {
                m->m_sFlg = kJwwFlagVertical;
                m->m_dAngle = info.Slope - 90.0;
                m->m_end = {base.x + info.Width * cosd(m->m_dAngle), base.y + info.Width * sind(m->m_dAngle)};
            } else {
                // One layout object for the whole collection: making one per text costs more
                // than laying most texts out.
                if (m_pLayout == nullptr) m_pLayout = std::make_unique<CQoRecVFont>(fonts);
                CQoRecVFont& layout = *m_pLayout;
                DtbRecChar data{};
                data.Base = base;
                data.Info = info;
                data.StyleNo = static_cast<std::uint16_t>(styleNo);
                DRect area{};
                // The layout gets the raw text with its escapes, not the caret form, because it
                // measures the kernel's own text.
                if (layout.MakeData(&data, raw != nullptr ? raw : "", 0.0, 1, 0) != 0 && layout.GetArea(&area, nullptr) != 0) {
                    const double w = area.Max.x - area.Min.x;
                    const double h = area.Max.y - area.Min.y;
                    const double c = cosd(info.Slope);
                    const double s = sind(info.Slope);
                    // The distance from the text's corner to its base point, in halves of the
                    // measured size. With w 12, Hbase 1, text scale 2 and layer scale 1 it is 0.5
                    // * 12 / 2 = 3. The layer scale is divided out here because the start is
                    // multiplied by it later.
                    const double dx = info.Attr.Hbase * 0.5 * w / (t * sx);
                    const double dy = info.Attr.Vbase * 0.5 * h / (t * sy);
                    // The offset is turned by the slope before it is taken off, so the anchor also
                    // holds for tilted texts.
                    m->m_start = {base.x - (dx * c - dy * s), base.y - (dy * c + dx * s)};
                    m->m_end = {m->m_start.x + w * c, m->m_start.y + w * s};
                    if (font == nullptr || font->IsTwice() == 0) {
                        int marks = 0;
                        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
                            if (text[i] == '^' && (text[i + 1] == 'u' || text[i + 1] == 'd')) ++marks;
                        }
                        const double M = 2.0 * static_cast<double>(text.size()) - marks;
                        const int n = CharCount(text);
                        // Spreads the width left over by the characters across the gaps. For "ABC"
                        // with width 2, M is 6 and the characters take 6; a measured 10 leaves 4
                        // for two gaps, so 2 each. A single character has no gap and keeps the
                        // record's spacing; a negative rest becomes 0.
                        if (n > 1) m->m_dSpacing = std::max(0.0, (w - M * info.Width * 0.5) / (n - 1));
                        m->m_dWidth = 2.0 * info.Width;
                    }
                }
            }
            // Both ways of placing the text end here in unscaled coordinates, so the layer scale
            // is applied once for all. The sizes below take the text scale instead.
            m->m_start = at(m->m_start);
            m->m_end = at(m->m_end);
            m->m_dWidth /= t;
            m->m_dHeight /= t;
            m->m_dSpacing /= t;
            out.AddTail(m);
        } else {
            // Reached by each type without a branch above; nothing is added to the list.
            NoteDropped(rec);
        }
    });
    return static_cast<int>(out.GetCount());
}
