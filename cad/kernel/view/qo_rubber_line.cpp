// The straight-line kinds of the feedback: single and double lines with end caps,
// rectangles with rounded or chamfered corners, balloons, polylines and two-leg lines.
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/view/qo_rubber.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

DPoint Along(const DPoint& p, double angle, double dist) {
    return {p.x + dist * cosd(angle), p.y + dist * sind(angle)};
}

DPoint Plus(const DPoint& a, const DPoint& v, double k = 1.0) {
    return {a.x + k * v.x, a.y + k * v.y};
}

double Dir(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

// Works on a copy, so the caller's line stays put. Side -1 moves it to the left of its direction
// and 1 to the right.
CDtLine Moved(const DtLine& line, double dist, int side) {
    CDtLine l;
    l.SetDt(&line);
    if (!ZERO(dist)) l.Offset(dist, side);
    return l;
}

// The foot of p on the line through base at angle.
DPoint Foot(const DPoint& p, const DPoint& base, double angle) {
    const double c = cosd(angle), s = sind(angle);
    const double t = (p.x - base.x) * c + (p.y - base.y) * s;
    return {base.x + t * c, base.y + t * s};
}

// Behind p in the direction angle.
bool Behind(const DPoint& cursor, const DPoint& p, double angle) {
    // The sign of the dot product decides; a cursor exactly abreast of p does not count as behind.
    return (cursor.x - p.x) * cosd(angle) + (cursor.y - p.y) * sind(angle) < 0;
}

DtArc Circle(const DPoint& centre, double radius, double start, double end,
             std::uint16_t condition) {
    return DtArc{centre, radius, start, end, condition};
}

// One end's cap: the half circle, the straight line across or the full circle that the
// cap bits ask for. halfFrom is where the half circle starts.
void PutCap(DtElement* elem, unsigned long flags, unsigned long half, const DPoint& centre,
            double radius, double halfFrom, const DtLine& across) {
    // The three cap bits lie next to each other and the lowest one set wins: 0x2000, 0x4000 and
    // 0x8000 at the start, 0x0200, 0x0400 and 0x0800 at the end. With none set the element is left
    // untouched.
    if ((flags & half) != 0) {
        *elem = {kDtElemArc, {}};
        elem->Elem.Arc = Circle(centre, radius, halfFrom, halfFrom + 180, 0);
    } else if ((flags & (half << 1)) != 0) {
        *elem = {kDtElemLine, {}};
        elem->Elem.Line = across;
    } else if ((flags & (half << 2)) != 0) {
        *elem = {kDtElemArc, {}};
        elem->Elem.Arc = Circle(centre, radius, 0, 360, 2);
    }
}

}  // namespace

// The result is an index into m_aElem: 0 for the left line, 1 for the middle and 2 for the right.
// A line with two widths gives 1 whatever its base.
int CQoRubber::ReferenceLine() const {
    if ((m_P.flags & 0x10000) != 0) return 1;
    const unsigned base = m_P.flags & 0xFF;
    return base == 0 ? 0 : (base == 2 ? 2 : 1);
}

// Slots 0, 1 and 2 hold the left, middle and right lines, and the caps go into 3 and 4. Lines that
// are not wanted are simply not put, so a slot's Kind must be checked before its line is read.
void CQoRubber::BuildLine(int changed, const DPoint& cursor) {
    const unsigned flags = m_P.flags;
    const int mode = static_cast<int>(m_P.mode);
    if (changed != 0 && (mode == 6 || (m_uFix & kFixLength) != 0) && !ZERO(m_dSchDist))
        m_nColor |= 0x40000;
    // Counts the slots, not the lines: a line without width fills only slot 1.
    m_nDispCount = 3;
    DtLine line{m_P.point, cursor};
    if ((flags & 0x20000) != 0)
        line.Start = {m_P.point.x - m_P.end.x + cursor.x, m_P.point.y - m_P.end.y + cursor.y};
    // With this flag w1 is the gap from the left line to the middle one and w2 the gap from the
    // middle to the right. Without it w1 is the whole width and w2 is not used.
    const bool two = (flags & 0x10000) != 0;
    const double w1 = m_P.width1, w2 = m_P.width2;
    CQoViewCtrl* ctrl = DrawCtrl();
    if (ZERO(w1) && (!two || ZERO(w2))) {
        m_aElem[1].Kind = kDtElemLine;
        m_aElem[1].Elem.Line = line;
        if (ctrl != nullptr) DrawElem(ctrl, 1, m_nColor);
        return;
    }
    const unsigned base = flags & 0xFF;
    const bool centre = (flags & 0x100) != 0;
    auto put = [&](int i, const DtLine& l) {
        m_aElem[i].Kind = kDtElemLine;
        m_aElem[i].Elem.Line = l;
    };
    CDtLine centreLine;
    if (!two) {
        // f is the share of the width lying left of the cursor's line. For a width of 4, base 0
        // puts the lines at 0 and 4 to the right, base 2 at 4 to the left and 0, and other bases
        // at 2 on either side.
        const double f = base == 0 ? 0.0 : (base == 2 ? 1.0 : 0.5);
        const CDtLine left = Moved(line, f * w1, -1);
        const CDtLine right = Moved(left, w1, 1);
        // Computed even when it is not shown, because the caps below take their centres and
        // direction from it.
        centreLine = Moved(right, w1 / 2, -1);
        put(0, left);
        put(2, right);
        if (centre || (mode & 0x8000) != 0) put(1, centreLine);
    } else if (base == 0) {
        // With a zero gap the outer line would fall on the middle one, so it is left out when the
        // middle line is shown. The other base cases test their own gap in the same way.
        if (!(ZERO(w1) && centre)) put(0, line);
        if (centre) put(1, Moved(line, w1, 1));
        if (!(ZERO(w1) && ZERO(w2))) put(2, Moved(line, w1 + w2, 1));
    } else if (base == 2) {
        if (!(ZERO(w2) && centre)) put(2, line);
        if (centre) put(1, Moved(line, w2, -1));
        if (!(ZERO(w1) && ZERO(w2))) put(0, Moved(line, w1 + w2, -1));
    } else {
        if (!(ZERO(w1) && centre)) put(0, Moved(line, w1, -1));
        if (centre) put(1, line);
        if (!ZERO(w2)) put(2, Moved(line, w2, 1));
    }
    const int ref = ReferenceLine();
    if ((flags & 0xEE00) == 0) {
        if (ctrl != nullptr)
            for (int i = 0; i < 3; ++i) DrawElem(ctrl, i, ElemColor(i));
    } else {
        if (!two) {
            const double a = Dir(centreLine.Start, centreLine.End);
            const StLine s{centreLine.Start, a}, e{centreLine.End, a};
            // The caps need both outer lines. If one was left out above, none are made and the
            // count stays at 3.
            SetDispDataTip(flags, w1, &s, &e);
        } else if (m_aElem[0].Kind == kDtElemLine && m_aElem[2].Kind == kDtElemLine) {
            const DtLine left = m_aElem[0].Elem.Line, right = m_aElem[2].Elem.Line;
            SetDispDataTip(flags, &left, &right);
        }
        if (ctrl != nullptr) {
            // The reference line is drawn by itself in the full colour value, then hidden while
            // the rest is drawn without bit 0x40000. Its Kind must be put back, since later
            // readers such as DrawRulers look at it.
            if ((mode & 0x8000) != 0) {
                DrawElem(ctrl, ref, m_nColor);
                const int kind = m_aElem[ref].Kind;
                m_aElem[ref].Kind = kDtElemEmpty;
                DrawAll(ctrl, m_nColor & ~0x40000);
                m_aElem[ref].Kind = kind;
            } else {
                DrawAll(ctrl, m_nColor);
            }
        }
    }
}

// Slots 0 and 2 must already hold the side lines or arcs, because a straight cap joins their ends.
// The half circle starts at +90 degrees at the start and at -90 at the end, so each one bulges
// away from the line.
void CQoRubber::SetDispDataTip(unsigned long flags, double width, const StLine* start,
                               const StLine* end) {
    const double r = width / 2;
    auto sideEnd = [&](int i, bool atStart) {
        const DtElement& e = m_aElem[i];
        if (e.Kind == kDtElemArc) {
            const DtArc a = e.Elem.Arc;
            return Along(a.Center, atStart ? a.As : a.Ae, a.R);
        }
        return atStart ? e.Elem.Line.Start : e.Elem.Line.End;
    };
    PutCap(&m_aElem[3], flags, 0x2000, start->Pos, r, start->Angle + 90,
           DtLine{sideEnd(0, true), sideEnd(2, true)});
    PutCap(&m_aElem[4], flags, 0x0200, end->Pos, r, end->Angle - 90,
           DtLine{sideEnd(0, false), sideEnd(2, false)});
    // Both cap slots are counted even if only one end has a cap.
    if ((flags & 0xEE00) != 0) m_nDispCount += 2;
}

// Used for two widths: centre and radius come from the gap between the outer lines, not from a
// given width. Gaps of 2 and 4 lie 6 apart and give a radius of 3.
void CQoRubber::SetDispDataTip(unsigned long flags, const DtLine* left, const DtLine* right) {
    const double angle = Dir(left->Start, left->End);
    auto mid = [](const DPoint& a, const DPoint& b) {
        return DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
    };
    const double rs =
        std::hypot(right->Start.x - left->Start.x, right->Start.y - left->Start.y) / 2;
    const double re = std::hypot(right->End.x - left->End.x, right->End.y - left->End.y) / 2;
    PutCap(&m_aElem[3], flags, 0x2000, mid(left->Start, right->Start), rs, angle + 90,
           DtLine{left->Start, right->Start});
    PutCap(&m_aElem[4], flags, 0x0200, mid(left->End, right->End), re, angle - 90,
           DtLine{left->End, right->End});
    if ((flags & 0xEE00) != 0) m_nDispCount += 2;
}

// Returns false when the cursor is on the base and the size is not fully given, since there is no
// rectangle to show. The corners follow one another around the outline, but the direction depends
// on the cursor's quadrant or the signs of the sizes.
bool CQoRubber::RectCorners(const DPoint& cursor, DPoint c[4]) const {
    const int mode = static_cast<int>(m_P.mode);
    const DPoint b = m_P.point;
    const double a = m_P.angle, w = m_P.width1, h = m_P.width2;
    if ((mode & 0x100) != 0 && w != 0.0 && h != 0.0) {
        // With both sizes fixed the base is ignored and the rectangle travels with the cursor.
        // Centred both ways at angle 0, a 10 by 4 rectangle with the cursor at (0,0) has its first
        // corner at (-5,-2).
        DPoint q = cursor;
        if ((mode & 0xF0000) == 0x20000) q = Along(q, a, -w / 2);
        if ((mode & 0xF0000) == 0x40000) q = Along(q, a, -w);
        if ((mode & 0xF00000) == 0x200000) q = Along(q, a - 90, h / 2);
        if ((mode & 0xF00000) == 0x400000) q = Along(q, a - 90, h);
        c[0] = q;
        c[1] = Along(c[0], a, w);
        c[2] = Along(c[1], a + 90, h);
        c[3] = Along(c[2], a + 180, w);
        return true;
    }
    if (ZERO(cursor.x - b.x) && ZERO(cursor.y - b.y)) return false;
    const double dx = cursor.x - b.x, dy = cursor.y - b.y;
    // The cursor's offset in the rectangle's own frame, u along the width and v along the height.
    const double u = dx * cosd(a) + dy * sind(a), v = -dx * sind(a) + dy * cosd(a);
    int centring = mode & 0xFF0000;
    if ((mode & 0xFF) == 1) centring |= 0x220000;
    c[0] = b;
    // Centring mirrors the first corner to the far side of the base. With base (0,0), cursor
    // (3,2), angle 0 and byte 1, the corners are (-3,-2), (3,-2), (3,2) and (-3,2).
    if ((centring & 0xF0000) == 0x20000 && !ZERO(u)) c[0] = Along(c[0], a, -u);
    if ((centring & 0xF00000) == 0x200000 && !ZERO(v)) c[0] = Along(c[0], a + 90, -v);
    c[1] = Foot(cursor, c[0], a);
    c[2] = cursor;
    c[3] = Foot(c[0], cursor, a);
    return true;
}

void CQoRubber::BuildRect(const DPoint& cursor) {
    // Set before the test, so a rectangle that cannot be formed leaves no elements counted.
    m_nDispCount = 0;
    DPoint c[4];
    if (!RectCorners(cursor, c)) return;
    for (int i = 0; i < 4; ++i) AddLineElem(c[i], c[(i + 1) % 4]);
    if (CQoViewCtrl* ctrl = DrawCtrl()) DrawAll(ctrl, m_nColor);
}

void CQoRubber::BuildRectArc(const DPoint& cursor) {
    const double R = m_P.radius;
    DPoint c[4];
    m_nDispCount = 0;
    if (!RectCorners(cursor, c)) return;
    const double side1 = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    const double side2 = std::hypot(c[2].x - c[1].x, c[2].y - c[1].y);
    // Each side must have room for the radius at both ends, so a radius of 3 needs sides of at
    // least 6. Bit 0x1000 lifts that demand. Otherwise plain corners are drawn.
    if (ZERO(R) ||
        ((m_P.mode & 0x1000) == 0 && (side1 < 2 * std::fabs(R) || side2 < 2 * std::fabs(R)))) {
        BuildRect(cursor);
        return;
    }
    const double a1 = Dir(c[0], c[1]), a2 = Dir(c[1], c[2]);
    // A negative radius turns both vectors round: the sides then run past the corners and the arc
    // centres lie outside them. The extra 180 degrees in start keeps the arcs joined to the sides.
    const DPoint d{R * cosd(a1), R * sind(a1)}, e{R * cosd(a2), R * sind(a2)};
    // A right turn from the first side to the second: the corners turn clockwise.
    const bool cw = a2 - a1 > 180 || (a2 - a1 < 0 && a2 - a1 > -180);
    const double sweep = cw ? -90.0 : 90.0;
    // For a counter-clockwise outline with the first side at 0 degrees, the first arc runs from
    // -90 to 0.
    double start = a1 + (cw ? 90.0 : -90.0) + (R < 0 ? 180.0 : 0.0);
    const bool chamfer = (m_P.mode & 0x2000) != 0;
    auto corner = [&](const DPoint& centre, const DPoint& from, const DPoint& to) {
        DtElem el{};
        if (chamfer) {
            el.Line = DtLine{from, to};
            AddElem(kDtElemLine, el);
        } else {
            const double end = start + sweep;
            el.Arc = Circle(centre, std::fabs(R), start, end, cw ? 1 : 0);
            AddElem(kDtElemArc, el);
        }
        // Each call moves the angle on for the next corner, so the calls below must go round in
        // outline order: c[1], c[2], c[3], c[0].
        start += sweep;
    };
    AddLineElem(Plus(c[0], d), Plus(c[1], d, -1));
    corner(Plus(Plus(c[1], d, -1), e), Plus(c[1], d, -1), Plus(c[1], e));
    AddLineElem(Plus(c[1], e), Plus(c[2], e, -1));
    corner(Plus(Plus(c[2], e, -1), d, -1), Plus(c[2], e, -1), Plus(c[2], d, -1));
    AddLineElem(Plus(c[2], d, -1), Plus(c[3], d));
    corner(Plus(Plus(c[3], d), e, -1), Plus(c[3], d), Plus(c[3], e, -1));
    AddLineElem(Plus(c[3], e, -1), Plus(c[0], e));
    corner(Plus(Plus(c[0], e), d), Plus(c[0], e), Plus(c[0], d));
    if (CQoViewCtrl* ctrl = DrawCtrl()) DrawAll(ctrl, m_nColor);
}

void CQoRubber::BuildBalloon(int changed, const DPoint& cursor) {
    if (changed != 0 && m_P.mode == 6 && !ZERO(m_dSchDist)) m_nColor |= 0x40000;
    m_aElem[0] = {kDtElemLine, {}};
    // The line ends at the circle's centre, which is the cursor, not at its rim.
    m_aElem[0].Elem.Line = DtLine{m_P.point, cursor};
    m_aElem[1] = {kDtElemArc, {}};
    m_aElem[1].Elem.Arc = Circle(cursor, m_P.radius, 0, 360, 2);
    m_nDispCount = 2;
    if (CQoViewCtrl* ctrl = DrawCtrl()) DrawAll(ctrl, m_nColor);
}

void CQoRubber::BuildPolyline(const DPoint& cursor) {
    const unsigned flags = m_P.mode;
    const int n = m_aPass.GetCount();
    m_Poly.SetDt(static_cast<const DPoint*>(m_aPass), n, (flags & 0x1) != 0 ? 1 : 0);
    m_aElem[0].Kind = kDtElemPolyLine;
    m_aElem[0].Elem.PolyLine = *m_Poly.GetDtPolyLine();
    // The count grows along with the elements, so an early return leaves only the finished ones
    // counted.
    m_nDispCount = 1;
    CQoViewCtrl* ctrl = DrawCtrl();
    if (ctrl == nullptr) return;
    // Bit 0x2 suppresses the drawing of the part already entered; its element is still filled in.
    if ((flags & 0x2) == 0) DrawElem(ctrl, 0, 0x30003);
    // Without points there is no last point to run a segment from: the polyline is empty
    // and nothing follows the cursor.
    if (n == 0) return;
    m_aElem[1] = {kDtElemLine, {}};
    m_aElem[1].Elem.Line = DtLine{m_aPass[n - 1], cursor};
    m_nDispCount = 2;
    DrawElem(ctrl, 1, m_nColor);
    // With a single point the closing segment would lie on the one just drawn, so at least two are
    // needed.
    if ((flags & 0x1) != 0 && n > 1) {
        m_aElem[2] = {kDtElemLine, {}};
        m_aElem[2].Elem.Line = DtLine{cursor, m_aPass[0]};
        m_nDispCount = 3;
        DrawElem(ctrl, 2, m_nColor);
    }
}

// p is the start, k the bend and end the free end. A given length fixes its leg and only the
// cursor's side decides its direction; a leg without one adapts to the cursor.
void CQoRubber::BuildLineL(const DPoint& cursor) {
    const DPoint p = m_P.point;
    const double a1 = m_P.angle, a2 = m_P.angle2, l1 = m_P.length, l2 = m_P.length2;
    DPoint k;
    if (!ZERO(l1)) {
        k = Along(p, Behind(cursor, p, a1) ? a1 - 180 : a1, l1);
    } else {
        // The crossing of the line through p at a1 with the line through the cursor at a2.
        const double c1 = cosd(a1), s1 = sind(a1), c2 = cosd(a2), s2 = sind(a2);
        // This is the sine of the angle between the legs. Near zero they are parallel and have no
        // single crossing, so nothing is built. With p (0,0), angles 0 and 90 and cursor (4,3), t
        // is 4 and the bend lies at (4,0).
        const double den = c1 * s2 - s1 * c2;
        if (std::fabs(den) < 1e-12) return;
        const double t = ((cursor.x - p.x) * s2 - (cursor.y - p.y) * c2) / den;
        k = {p.x + t * c1, p.y + t * s1};
    }
    m_nDispCount = 2;
    if ((m_P.flags & 0x40000) == 0) {
        m_aElem[0] = {kDtElemLine, {}};
        m_aElem[0].Elem.Line = DtLine{p, k};
    }
    DPoint end;
    if (!ZERO(l2))
        end = Along(k, Behind(cursor, k, a2) ? a2 - 180 : a2, l2);
    else if (!ZERO(l1))
        end = Foot(cursor, k, a2);
    else
        end = cursor;
    m_aElem[1] = {kDtElemLine, {}};
    m_aElem[1].Elem.Line = DtLine{k, end};
    if (CQoViewCtrl* ctrl = DrawCtrl()) DrawAll(ctrl, m_nColor);
}

void CQoRubber::BuildStLine(int changed, const DPoint& cursor) {
    // The angle and distance that Fix recorded are withdrawn here, so GetCurInfo does not report
    // them as valid for this kind.
    m_uFix &= ~(kFixCurAngle | kFixCurDist);
    if (changed != 0 && m_P.mode == 6 && !ZERO(m_dSchDist)) m_nColor |= 0x40000;
    CQoFig* fig = GetFig();
    CQoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
    CQoView* view = views != nullptr ? views->GetView(m_nViewNo) : nullptr;
    if (view == nullptr) return;
    DRect area{};
    view->GetArea(nullptr, &area, nullptr, 0);
    const DPoint scale = LayerScale();
    // Clipping is done in the layer's units, the ones the line itself uses.
    area = {{area.Min.x / scale.x, area.Min.y / scale.y},
            {area.Max.x / scale.x, area.Max.y / scale.y}};
    const CDtRect clip(area);
    const int mode = static_cast<int>(m_P.mode & 0xF);
    StLine line{m_P.point, m_P.angle2};
    StLine cross{m_P.point, m_P.angle2 + 90};
    if (mode == 4) {
        line.Pos = cross.Pos = Plus(m_P.point, cursor);
    } else if (mode == 2) {
        line.Pos = cursor;
    } else if (mode == 1) {
        // In mode 1 the cursor moves only the crossing line, and in mode 2 only the main one.
        // Otherwise the main line turns to face the cursor, and keeps its stored angle while the
        // cursor sits on the point.
        cross.Pos = cursor;
    } else if (!(ZERO(cursor.x - m_P.point.x) && ZERO(cursor.y - m_P.point.y))) {
        line.Angle = Dir(m_P.point, cursor);
        cross.Angle = line.Angle + 90;
    }
    DtLine shown[2];
    if (clip.Clip(&line, &shown[1]) == 0) return;
    const bool withCross = (m_P.flags & 0x80000) != 0;
    if (withCross && clip.Clip(&cross, &shown[0]) == 0) return;
    // The order matches shown: index 0 is the crossing line and 1 the main one.
    const StLine* own[2] = {&cross, &line};
    for (int i = withCross ? 0 : 1; i < 2; ++i) {
        // A half line keeps what lies ahead of its point (the chord runs along its angle).
        if ((m_P.flags & 0x40000) == 0 && clip.Check(&own[i]->Pos) != 0)
            shown[i].Start = own[i]->Pos;
        m_aElem[i].Kind = kDtElemLine;
        m_aElem[i].Elem.Line = shown[i];
    }
    m_nDispCount = 3;
    if (CQoViewCtrl* ctrl = DrawCtrl())
        for (int i = 0; i < 2; ++i) DrawElem(ctrl, i, m_nColor);
}

// Draws what BuildMultiLine last stored in disp; index must be within m_aMulti, as it is not
// checked.
void CQoRubber::DrawMultiLine(CQoViewCtrl* ctrl, int index) {
    const DtbRecLine rec{m_Attr, m_aMulti[static_cast<std::size_t>(index)].disp};
    ctrl->Draw(&rec, m_nColor, -1, 1, nullptr);
}

// Takes its size from m_P.radius, so BuildMultiLine has to store the new radius before calling it.
void CQoRubber::DrawBaseCircle(CQoViewCtrl* ctrl) {
    if (m_P.mode == 0 || ZERO(m_P.radius)) return;
    DtbRecArc rec{m_Attr, Circle(m_P.point, m_P.radius, 0, 360, 2)};
    rec.Attr.Style = 6;
    ctrl->Draw(&rec, m_nColor, -1, 1, nullptr);
}

// Without a base point each line is fixed by its own mode and length. With one, the lines end on
// the circle through the cursor around that point, unless a length of their own overrides the
// distance.
void CQoRubber::BuildMultiLine(const DPoint& cursor) {
    const bool hasBase = m_P.mode != 0;
    const DPoint base = m_P.point;
    const double radius = hasBase ? std::hypot(cursor.x - base.x, cursor.y - base.y) : 0.0;
    m_P.radius = radius;
    CQoViewCtrl* ctrl = DrawCtrl();
    if (hasBase && ctrl != nullptr) DrawBaseCircle(ctrl);
    const DtArc circle = Circle(base, radius, 0, 360, 2);
    // Which of the two crossings each line takes: the far one when the base point lies on
    // the first line ahead of its start.
    int selector = 0;
    if (hasBase && m_P.flags != 0 && !m_aMulti.empty()) {
        const MultiLine& first = m_aMulti.front();
        CDtLine ray;
        // The 100 only gives the segment a direction; it is not a length that gets drawn.
        const DtLine seg{first.start, Along(first.start, first.angle, 100)};
        ray.SetDt(&seg);
        selector = ray.IsOnLine(&base, 0) != 0 &&
                           !(ZERO(first.start.x - base.x) && ZERO(first.start.y - base.y))
                       ? 1
                       : 0;
    }
    for (std::size_t i = 0; i < m_aMulti.size(); ++i) {
        MultiLine& e = m_aMulti[i];
        DPoint end = cursor;
        bool draw = true;
        if (!hasBase) {
            int mode = static_cast<int>(e.mode);
            // In mode 5 the later lines take over the end of the first, which this same loop has
            // already computed because it comes first. Mode 0 then lets only a fixed length change
            // that end.
            if (i > 0 && mode == 5) {
                end = m_aMulti.front().disp.End;
                mode = 0;
            }
            FixLinePoint(&end, mode, &e.start, 0, e.angle, e.length, m_dSchDist);
        } else {
            DPoint target = base;
            if (!ZERO(radius)) {
                if (m_P.flags == 0) {
                    target = Along(base, e.angle, radius);
                } else {
                    CDtLine ray;
                    const DtLine seg{e.start, Along(e.start, e.angle, 100)};
                    ray.SetDt(&seg);
                    DPoint pts[2];
                    int onBoth[2] = {0, 0};
                    const int n = ray.GetCrossPoint(&circle, pts, onBoth);
                    // The line misses the circle altogether, so there is no end to show.
                    if (n <= 0) {
                        draw = false;
                    } else {
                        CDtLine toFirst;
                        const DtLine part{e.start, pts[0]};
                        toFirst.SetDt(&part);
                        target = n > 1 && toFirst.IsOnLine(&base, 1) == selector ? pts[1] : pts[0];
                    }
                }
            }
            const bool same = ZERO(target.x - e.start.x) && ZERO(target.y - e.start.y);
            end = target;
            // A target on the start point gives no direction, so the line's own angle stands in
            // for it. A fixed length changes only how far the line runs.
            if (draw && !ZERO(e.length))
                end = Along(e.start, same ? e.angle : Dir(e.start, target), e.length);
            else if (draw && same)
                draw = ZERO(radius);
        }
        // Stored even for a hidden line, so disp alone does not tell whether it was drawn; shown
        // does.
        e.disp = DtLine{e.start, end};
        e.shown = draw ? 1 : 0;
        if (draw && ctrl != nullptr) DrawMultiLine(ctrl, static_cast<int>(i));
    }
}
