// Line-end tips: the outline of a tip as mark data, drawing it on a view, and where an
// element enters the outline (so that callers can shorten the element to the tip).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"

namespace {

constexpr int kSlots = 8;
constexpr int kItemLine = 1, kItemArc = 2, kItemRect = 3, kItemEllipse = 4, kItemPoly = 6, kItemPolyNext = 7;

void AddLine(MarkData* m, DPoint a, DPoint b) {
    if (m->count >= kSlots) return;
    m->items[m->count].Line = DtLine{a, b};
    m->kinds[m->count++] = kItemLine;
}

void AddArc(MarkData* m, DPoint centre, double r, double as, double ae, std::uint16_t condition) {
    if (m->count >= kSlots) return;
    m->items[m->count].Arc = DtArc{centre, r, as, ae, condition};
    m->kinds[m->count++] = kItemArc;
}

// A slot holds four points and the head takes the room of one, so n points need n + 1 places
// rounded up to whole slots: 3 points fill one slot, 4 points need (4 + 1 + 3) / 4 = 2. A polyline
// that does not fit whole is left out without a report.
void AddPoly(MarkData* m, const DPoint* points, int n, int closed) {
    const int slots = (n + 1 + 3) / 4;
    if (m->count + slots > kSlots) return;
    DtPolyLine_First& head = m->items[m->count].PolyLineFirst;
    std::memset(&m->items[m->count], 0, sizeof(DtElem) * slots);
    head.Count = n;
    head.Items = static_cast<std::uint32_t>(slots);
    head.Condition = closed != 0 ? kDtPolyClosed : 0;
    // The points run on from byte 16 of the head into the slots that follow.
    std::memcpy(reinterpret_cast<unsigned char*>(&m->items[m->count]) + 16, points, sizeof(DPoint) * n);
    m->kinds[m->count] = kItemPoly;
    // Continuation slots carry a kind of their own, so that a reader does not take raw points for
    // an item.
    for (int i = 1; i < slots; ++i) m->kinds[m->count + i] = kItemPolyNext;
    m->count += slots;
}

// The polyline's points stand in the packed mark data at a 4-byte offset: copied out, so
// that they are read as aligned values.
std::vector<DPoint> PolyPoints(const DtElem& head, int count) {
    std::vector<DPoint> points(static_cast<std::size_t>(count > 0 ? count : 0));
    if (!points.empty())
        std::memcpy(points.data(), reinterpret_cast<const unsigned char*>(&head) + 16,
                    points.size() * sizeof(DPoint));
    return points;
}

}  // namespace

// Builds the outline about (x, y). The result tells DrawTip how to render it: 0 means the sizes do
// not allow the shape, 1 outline only, 2 stroke and fill, 3 stroke as a path. With forDisplay
// zero, shapes 6, 8 and 15 add a half-size copy and return 1 where they would return 2. An unknown
// shape returns 1 with no items.
int CQoView::GetTipData(int kind, int direction, double x, double y, double angle, int forDisplay,
                        const DSize* size, double radius, MarkData* out) {
    // Cleared before the size checks, so a caller that gets 0 also has an empty mark.
    std::memset(out, 0, sizeof *out);
    // 0x40 and 0x80 are flags beside the shape: 0x40 flips the direction here, 0x80 asks for the
    // fixed size that DrawTip works out.
    const int shape = kind & ~0xC0;
    bool reverse = direction != 0;
    if ((kind & 0x40) != 0) reverse = !reverse;
    const double cx = size != nullptr ? size->cx : 0.0, cy = size != nullptr ? size->cy : 0.0;
    const double c = cosd(angle), s = sind(angle);
    double L = cx, H = cy / 2;
    const bool triangle = shape == 1 || shape == 7 || shape == 8 || shape == 12;
    if (reverse) {
        L = -L;
        // With both signs turned the triangle makes half a turn; shapes 2 and 3 turn only L, so
        // each stays on its own side of the element.
        if (triangle) H = -H;
    }
    // These shapes collapse without a length and a width; the check also keeps cy above zero for
    // the division in shape 8.
    if ((triangle || shape == 2 || shape == 3) && !(cx > 0 && cy / 2 > 0)) return 0;
    if (shape == 10 && !(cx > 0)) return 0;
    if ((shape == 9 || shape == 11 || shape == 13 || shape == 14 || shape == 15) && !(radius > 0)) return 0;
    const DPoint tip{x, y};
    // The base corners lie L along the angle from the tip and H to either side: size 10 by 4 at
    // the origin with angle 90 gives (-2, 10), (0, 0) and (2, 10).
    const DPoint tri[3] = {{x + c * L - s * H, y + s * L + c * H}, tip, {x + c * L + s * H, y + s * L - c * H}};
    auto square = [&](double r) {
        const double C = c * r, S = s * r;
        const DPoint q[4] = {
            {x + C - S, y + S + C}, {x - C - S, y - S + C}, {x - C + S, y - S - C}, {x + C + S, y + S - C}};
        AddPoly(out, q, 4, 1);
    };
    switch (shape) {
    case 1: AddPoly(out, tri, 3, 0); return 1;
    case 2: AddLine(out, tri[0], tip); return 1;
    case 3: AddLine(out, tip, tri[2]); return 1;
    case 4: AddArc(out, tip, radius, 0, 360, kDtFull); return 1;
    case 5: AddArc(out, tip, radius, 0, 360, kDtFull); return 3;
    case 6:
        AddArc(out, tip, radius, 0, 360, kDtFull);
        if (forDisplay == 0) AddArc(out, tip, radius / 2, 0, 360, kDtFull);
        return forDisplay != 0 ? 2 : 1;
    case 7: AddPoly(out, tri, 3, 1); return 1;
    case 8: {
        AddPoly(out, tri, 3, 1);
        if (forDisplay != 0) return 2;
        // d is how far from the tip the point lies that the copy shrinks about; for tips longer
        // than wide it grows with cx / cy up to the whole length. Size 20 by 4 gives m = min(2,
        // 2.5) = 2 and d = 20, so the copy's corners are (20, 1), (10, 0) and (20, -1).
        const double m = cx <= cy ? 1.0 : std::min(2.0, cx / cy / 2);
        const double d = cx * 0.5 * m * (reverse ? -1.0 : 1.0);
        const DPoint q{x + c * d, y + s * d};
        DPoint half[3];
        for (int i = 0; i < 3; ++i) half[i] = DPoint{q.x + 0.5 * (tri[i].x - q.x), q.y + 0.5 * (tri[i].y - q.y)};
        AddPoly(out, half, 3, 1);
        return 1;
    }
    case 9: {
        // The stroke runs through the tip at 45 degrees to the angle and 2 * radius to each side:
        // radius 1 gives M = 1.414, and the end (1.414, 1.414) is 2 away. Reversing only swaps the
        // ends.
        const double M = radius * 1.414213562 * (reverse ? -1.0 : 1.0);
        AddLine(out, DPoint{x + c * M - s * M, y + s * M + c * M}, DPoint{x - c * M + s * M, y - s * M - c * M});
        return 1;
    }
    case 10: {
        const double W = cy;
        double ox = -s * W, oy = c * W;
        // Puts both lines on the side of larger y: at angle 180 the offset (0, -W) becomes (0, W).
        if (c <= 0) {
            ox = -ox;
            oy = -oy;
        }
        AddLine(out, DPoint{x + ox, y + oy}, DPoint{x + c * L + ox, y + s * L + oy});
        AddLine(out, DPoint{x + ox / 2, y + oy / 2}, DPoint{x + c * L + ox / 2, y + s * L + oy / 2});
        return 1;
    }
    case 11: {
        // S places the centres so that two quarter arcs meet at the tip: radius 1 at angle 0 gives
        // S = 1.414, one arc from (1.414, 1.414) to (0, 0), the other from (-1.414, -1.414) to (0,
        // 0).
        const double S = 2 * radius / 1.414213562;
        DtArc a{{x + c * S, y + s * S}, S, angle + 90, angle + 180, 0};
        qoCalArcAngle(0, &a);
        AddArc(out, a.Center, a.R, a.As, a.Ae, 0);
        DtArc b{{x - c * S, y - s * S}, S, angle + 270, angle + 360, 0};
        qoCalArcAngle(0, &b);
        AddArc(out, b.Center, b.R, b.As, b.Ae, 0);
        return 1;
    }
    case 12: AddPoly(out, tri, 3, 1); return 3;
    case 13: square(radius); return 1;
    case 14: square(radius); return 3;
    case 15:
        square(radius);
        if (forDisplay != 0) return 2;
        square(radius / 2);
        return 1;
    default: return 1;
    }
}

// The result is 0 only when a continuation slot turns up without its head; the items before it
// have been drawn by then.
int CQoView::DrawTipData(const MarkData* data) {
    for (int i = 0; i < data->count && i < kSlots; ++i) {
        const DtElem& item = data->items[i];
        switch (data->kinds[i]) {
        case kItemLine: {
            const auto v = item.Line;
            Draw(&v, -1, -1, -1);
            break;
        }
        case kItemArc: {
            const DtArc arc = item.Arc;
            Draw(&arc, -1, -1, -1);
            break;
        }
        case kItemRect: {
            const auto v = item.Rect;
            Draw(&v, -1, -1, -1);
            break;
        }
        case kItemEllipse: {
            const DtEllipse ellipse = item.Ellipse;
            Draw(&ellipse, -1, -1, -1);
            break;
        }
        case kItemPoly: {
            // Limits the count to the points that fit between slot i and the end of the mark: a
            // head in slot 6 can have (8 - 6) * 4 - 1 = 7.
            const int n = std::min<int>(item.PolyLineFirst.Count, (kSlots - i) * 4 - 1);
            DrawPoly(PolyPoints(item, n).data(), n, (item.PolyLineFirst.Condition & kDtPolyClosed) != 0 ? 1 : 0, -1, -1, -1);
            i += static_cast<int>(std::max<std::uint32_t>(item.PolyLineFirst.Items, 1)) - 1;
            break;
        }
        case kItemPolyNext: return 0;
        default: break;
        }
    }
    return 1;
}

int CQoView::DrawTip(int kind, int direction, double x, double y, double angle, const DSize* size, double radius,
                     int fill) {
    // A tip drawn while a path is recorded would add to that path, and the filling below opens one
    // itself, so the tip is passed over and counts as done.
    if (IsPathMode(1)) return 1;
    HDC dc = GetDC();
    bool metafile = false;
    if (dc != nullptr) {
        const DWORD type = GetObjectType(dc);
        metafile = GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE || type == OBJ_METADC || type == OBJ_ENHMETADC;
    }
    DSize sz = size != nullptr ? *size : DSize{0, 0};
    // The pixel size grows with pens of width 2 and more, is turned into world units and becomes
    // the diagonal of the box. Width 5 at factor 4 gives (16 + 4) / 4 = 5, so a size of 6 by 8
    // becomes 3 by 4 and the radius 2.5. A zero size stays zero, and shapes that need one then
    // draw nothing.
    if ((kind & 0x80) != 0) {
        int colour = 0, style = 0, width = 0;
        m_pGdi->GetModal(&colour, &style, &width);
        const int pixels = m_iFiexedTipSize + (width >= 2 ? width - 1 : 0);
        const double lw = pixels / m_dFactor;
        const double diag = std::hypot(sz.cx, sz.cy);
        if (diag > 0) {
            sz.cx *= lw / diag;
            sz.cy *= lw / diag;
        }
        radius = lw / 2;
        kind &= ~0x80;
    }
    MarkData data;
    const int result = GetTipData(kind, direction, x, y, angle, 1, &sz, radius, &data);
    if (result == 0) return 0;
    // A metafile gets the plain outline even when a fill is asked for.
    if (fill == 0 || metafile || result == 1) {
        DrawTipData(&data);
        return 1;
    }
    BeginPath(1);
    DrawTipData(&data);
    const int handle = EndPath(1);
    if (handle >= 0) {
        if (result == 2)
            StrokeAndFillPath(-1, -1, -1, -1, handle);
        else
            StrokePath(-1, -1, handle);
    }
    return 1;
}

// ---- CQoMarkData ----

namespace {

// The outline of the mark as segments, circles and elliptic arcs.
struct Outline {
    std::vector<DtLine> lines;
    std::vector<DtArc> arcs;
    std::vector<DtEllipse> ellipses;
};

void AddPolyOutline(Outline* o, const DPoint* p, int n, bool closed) {
    for (int i = 1; i < n; ++i) o->lines.push_back(DtLine{p[i - 1], p[i]});
    if (closed && n > 2) o->lines.push_back(DtLine{p[n - 1], p[0]});
}

// The outline of one item (the polyline's continuation slots are read with it); returns
// the slots it used.
int ItemOutline(const MarkData& m, int i, Outline* o) {
    const DtElem& item = m.items[i];
    switch (m.kinds[i]) {
    case kItemLine: o->lines.push_back(item.Line); return 1;
    case kItemArc: o->arcs.push_back(item.Arc); return 1;
    case kItemEllipse: o->ellipses.push_back(item.Ellipse); return 1;
    case kItemRect: {
        const DRect& r = item.Rect;
        const DPoint q[4] = {{r.Min.x, r.Min.y}, {r.Max.x, r.Min.y}, {r.Max.x, r.Max.y}, {r.Min.x, r.Max.y}};
        AddPolyOutline(o, q, 4, true);
        return 1;
    }
    case kItemPoly: {
        const int n = std::min<int>(item.PolyLineFirst.Count, (kSlots - i) * 4 - 1);
        AddPolyOutline(o, PolyPoints(item, n).data(), n, (item.PolyLineFirst.Condition & kDtPolyClosed) != 0);
        // At least 1, or the loops that step by this result would stay on the same slot for ever.
        return static_cast<int>(std::max<std::uint32_t>(item.PolyLineFirst.Items, 1));
    }
    default: return 1;
    }
}

std::vector<DPoint> CrossSegment(const Outline& o, const DtLine& seg) {
    std::vector<DPoint> out;
    for (const DtLine& l : o.lines) {
        DPoint p{};
        if (qoCalIns2l(&seg, &l, &p) == 0) out.push_back(p);
    }
    for (const DtArc& a : o.arcs) {
        DPoint p[2]{};
        int n = 0;
        qoCalInslc(&seg, &a, p, &n);
        for (int k = 0; k < n; ++k) out.push_back(p[k]);
    }
    for (const DtEllipse& e : o.ellipses) {
        DPoint p[2]{};
        int n = 0;
        qoCalInsle(&seg, &e, p, &n);
        for (int k = 0; k < n; ++k) out.push_back(p[k]);
    }
    return out;
}

std::vector<DPoint> CrossArc(const Outline& o, const DtArc& arc) {
    std::vector<DPoint> out;
    for (const DtLine& l : o.lines) {
        DPoint p[2]{};
        int n = 0;
        qoCalInslc(&l, &arc, p, &n);
        for (int k = 0; k < n; ++k) out.push_back(p[k]);
    }
    for (const DtArc& a : o.arcs) {
        DPoint p[2]{};
        int n = 0;
        qoCalIns2c(&a, &arc, p, &n);
        for (int k = 0; k < n; ++k) out.push_back(p[k]);
    }
    return out;
}

Outline WholeOutline(const MarkData& m) {
    Outline o;
    for (int i = 0; i < m.count && i < kSlots;) i += ItemOutline(m, i, &o);
    return o;
}

// The arc's length from its start (As, in its own direction) to the direction of p.
double ArcLengthTo(const DtArc& a, const DPoint& p) {
    const double t = atan2d(p.y - a.Center.y, p.x - a.Center.x);
    double d = (a.Condition & kDtClockwise) != 0 ? a.As - t : t - a.As;
    // The remainder is brought into the range from 0 to 360: a start at 350 and a point at 10 give
    // -340 and so 20 degrees. A point just behind the start comes out near a full turn.
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    return d * a.R * cad::calc::detail::kPi / 180.0;
}

// Finds the crossing farthest along the arc from the end that carries the tip. For a tip at the
// end the copied arc is turned round, 0 to 90 becoming 90 to 0 clockwise, so that ArcLengthTo
// measures from the tip either way. A crossing at length zero does not count, and without another
// one out is left untouched.
int ArcCross(const MarkData& m, int atEnd, DtArc arc, DPoint* out) {
    arc.Condition = static_cast<std::uint16_t>(arc.Condition & ~kDtFull);
    if (atEnd != 0) {
        const double as = arc.As;
        arc.As = arc.Ae;
        arc.Ae = as;
        arc.Condition ^= kDtClockwise;
    }
    double best = 0.0;
    for (const DPoint& p : CrossArc(WholeOutline(m), arc)) {
        const double len = ArcLengthTo(arc, p);
        if (len > best) {
            best = len;
            *out = p;
        }
    }
    return best > 0.0 ? 1 : 0;
}

}  // namespace

CQoMarkData::CQoMarkData() { std::memset(&m_data, 0, sizeof m_data); }

CQoMarkData::CQoMarkData(const MarkData* data) : CQoMarkData() {
    if (data != nullptr) m_data = *data;
}

CQoMarkData& CQoMarkData::operator=(const MarkData* data) {
    if (data != nullptr)
        m_data = *data;
    else
        std::memset(&m_data, 0, sizeof m_data);
    return *this;
}

// Takes the crossing farthest from the tip, where the line meets the back of the outline. A line
// from (0, 0) to (30, 0) with a closed 10 by 4 triangle at its end has hits at x = 30 and x = 20,
// and (20, 0) wins. A hit on the tip itself has distance 0 and does not count.
int CQoMarkData::GetCrossPoint(int atEnd, const DtLine* line, DPoint* out) const {
    if (line == nullptr || out == nullptr) return 0;
    const DPoint tip = atEnd != 0 ? line->End : line->Start;
    double best = 0.0;
    for (const DPoint& p : CrossSegment(WholeOutline(m_data), *line)) {
        const double d = std::hypot(p.x - tip.x, p.y - tip.y);
        if (d > best) {
            best = d;
            *out = p;
        }
    }
    return best > 0.0 ? 1 : 0;
}

int CQoMarkData::GetCrossPoint(int atEnd, const DtArc* arc, DPoint* out) const {
    if (arc == nullptr || out == nullptr) return 0;
    return ArcCross(m_data, atEnd, *arc, out);
}

int CQoMarkData::GetCrossPoint(int atEnd, const DtEllipse* e, DPoint* out) const {
    if (e == nullptr || out == nullptr) return 0;
    // A circular arc of the major radius whose ends point at the ellipse's end points.
    const DPoint centre = e->Center;
    // As and Ae are parameters of the ellipse, so each is turned into its point and then into the
    // angle seen from the centre.
    auto endAngle = [&](double t) {
        DPoint p{};
        qoCalElpCdEx(e, t, &p);
        return atan2d(p.y - centre.y, p.x - centre.x);
    };
    const DtArc arc{centre, e->Rl, endAngle(e->As), endAngle(e->Ae), e->Condition};
    return ArcCross(m_data, atEnd, arc, out);
}

int CQoMarkData::GetCrossPoint(int atEnd, const DtPolyLine* poly, DPoint* out) const {
    if (poly == nullptr || out == nullptr || poly->Points == nullptr || poly->Count < 2) return 0;
    std::vector<DPoint> pts(poly->Points, poly->Points + poly->Count);
    if ((poly->Condition & kDtPolyClosed) != 0) pts.push_back(pts.front());
    // The walk has to come from the far end toward the tip, so for a tip at the start the points
    // are turned round. The closing point is added before that, to be part of the walk.
    if (atEnd == 0) std::reverse(pts.begin(), pts.end());
    for (int i = 0; i < m_data.count && i < kSlots;) {
        Outline item;
        // Items are tried one at a time in slot order, so the outer outline is asked before a
        // half-size copy that follows it.
        i += ItemOutline(m_data, i, &item);
        for (std::size_t k = 1; k < pts.size(); ++k) {
            const auto hits = CrossSegment(item, DtLine{pts[k - 1], pts[k]});
            if (!hits.empty()) {
                *out = hits.front();
                return 1;
            }
        }
    }
    return 0;
}
