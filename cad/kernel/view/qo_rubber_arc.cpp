// The curved kinds of the feedback: editing an arc, arcs from a point, through three
// points and tangent to a direction, arc bands of a width, ellipses from a point,
// splines through pass points and multi-arcs.
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/st_line.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_rubber.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// Angles in this code are in degrees. The direction of two equal points has no meaning, so
// SetDispDataArc and EditEllipseAngle test with Same before they use it.
double Dir(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

// Equality within the ZERO tolerance on each axis separately, used for closed pass points and for
// a cursor on a centre.
bool Same(const DPoint& a, const DPoint& b) {
    return ZERO(a.x - b.x) && ZERO(a.y - b.y);
}

// The segment from a to b crosses the ray from its point in its direction.
bool CrossesRay(const StLine& ray, const DPoint& a, const DPoint& b) {
    // Solves ray point + t * d = a + u * e with cross products. For a ray from (0,0) at 0 degrees
    // and a segment from (2,-1) to (2,1), den is 2, t is 2 and u is 0.5, so it crosses.
    const double dx = cosd(ray.Angle), dy = sind(ray.Angle);
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double den = dx * ey - dy * ex;
    // Parallel lines, and a cursor that has not moved, give a zero determinant and count as no
    // crossing.
    if (std::fabs(den) < 1e-12) return false;
    const double qx = a.x - ray.Pos.x, qy = a.y - ray.Pos.y;
    const double t = (qx * ey - qy * ex) / den;  // along the ray
    const double u = (qx * dy - qy * dx) / den;  // along the segment
    return t >= 0 && u >= 0 && u <= 1;
}

// Limits the sweep to an arc length, at most a full turn, in the arc's direction.
void LimitSweep(DtArc* arc, double length) {
    // Written as negated comparisons so that a NaN also returns. A length of 0 means the arc keeps
    // its own end.
    if (!(length > 0) || !(arc->R > 0)) return;
    // Arc length to degrees: with R 10, a length of 31.416 gives 180 degrees. The end angle is
    // then recomputed from the start, so it replaces the old end even when that arc was shorter.
    const double sweep = std::min(length * 360.0 / (2 * cad::calc::detail::kPi * arc->R), 360.0);
    arc->Ae = (arc->Condition & 1) != 0 ? arc->As - sweep : arc->As + sweep;
    if (sweep >= 360.0) arc->Condition |= 2;
}

}  // namespace

// The low 12 bits of mode choose what follows the cursor: 0 radius, 1 start angle, 2 end angle, 3
// centre; other values change nothing and return 0. Bit 0x8000 turns on radius graduations, bit
// 0x1000 lets the cursor choose the direction. The arc is edited in place, and the current values
// are cleared first so that only the edited quantity is reported.
int CQoRubber::SetDispDataArc(int mode, DtArc* arc, const DPoint& cursor) {
    m_dCur[0] = m_dCur[1] = m_dCur[2] = kUnset;
    const int sub = mode & 0xFFF;
    if (sub == 0) {
        double r = std::hypot(cursor.x - arc->Center.x, cursor.y - arc->Center.y);
        if ((mode & 0x8000) != 0) {
            // FixDistance rounds r itself, so the arc takes the rounded radius whenever
            // graduations are on. The distance test below only decides whether a snap is reported:
            // with step 5 and a cursor at 12.3, R becomes 10, but kFixLength is set only if
            // m_dSchDist exceeds 2.3.
            const double step = FixDistance(&r);
            if (step > 0) {
                m_dCurAngle = Dir(arc->Center, cursor);
                const DPoint rounded{arc->Center.x + r * cosd(m_dCurAngle),
                                     arc->Center.y + r * sind(m_dCurAngle)};
                if (std::hypot(cursor.x - rounded.x, cursor.y - rounded.y) < m_dSchDist) {
                    m_uFix |= kFixLength;
                    m_dCurDist = m_dSnapLength = r;
                }
                const DtLine ruler{arc->Center, rounded};
                m_dRulerStep = step;
                DispLineGraduate(GetFig(), m_nViewNo, m_nLayNo, m_nColor & ~0x40000, &ruler, step,
                                 m_dSchDist, -1, 0, 1);
                // Tells BuildArc that a ruler is on screen and that it has to add the radius line.
                m_uFix |= kFixRuler;
            }
        }
        arc->R = r;
        m_dCur[0] = r;
        return 1;
    }
    if (sub == 1 || sub == 2) {
        const bool start = sub == 1;
        // Crossing the fixed end's ray tells which way round the arc runs.
        const StLine ray{arc->Center, start ? arc->Ae : arc->As};
        const CStLine line(&ray);
        // The first cursor has no predecessor, so no crossing can be tested. The side is kept in
        // m_nCrossSide until the next crossing, which holds the direction steady while the cursor
        // moves elsewhere.
        if (m_LastCursor.x != kUnset && CrossesRay(ray, m_LastCursor, cursor)) {
            const int side = line.Position(&cursor);
            // Passing the fixed ray to the same side means opposite directions for a moving start
            // and a moving end, hence the sign change.
            if (side != 0) m_nCrossSide = start ? -side : side;
        }
        if ((mode & 0x1000) != 0) {
            // Condition bit 1 means that the angles fall from start to end. An undecided side of 0
            // gives rising angles.
            if (m_nCrossSide >= 1)
                arc->Condition |= 1;
            else
                arc->Condition &= static_cast<std::uint16_t>(~1u);
        }
        // Must come after the crossing test, which needs the previous position.
        m_LastCursor = cursor;
        // A cursor on the centre has no direction, so the angle stays as it was.
        if (!Same(cursor, arc->Center)) (start ? arc->As : arc->Ae) = Dir(arc->Center, cursor);
        CDtArc a(*arc);
        // The length is measured without the full-turn bit, so that it depends on the two angles
        // alone. Equal angles give zero length and are turned into a full circle instead of an arc
        // that vanishes.
        a.Condition &= static_cast<std::uint16_t>(~2u);
        if (!ZERO(a.GetLength())) {
            arc->Condition &= static_cast<std::uint16_t>(~2u);
        } else {
            a.Condition |= 2;
            a.Normalize();
            *arc = a;
        }
        m_dCur[start ? 1 : 2] = start ? arc->As : arc->Ae;
        return 1;
    }
    if (sub == 3) {
        arc->Center = cursor;
        return 1;
    }
    return 0;
}

// Slot 0 gets the left edge seen along the arc, slot 2 the right edge and slot 1 the centre arc if
// bit 0x100 is set. The low byte of base places the given arc on the left edge (0), the right edge
// (2) or the middle (other values).
void CQoRubber::DispArcDual(const DtArc& arc, double width, unsigned base) {
    m_nDispCount = 3;
    const unsigned edge = base & 0xFF;
    const double f = edge == 0 ? 0.0 : (edge == 2 ? 1.0 : 0.5);
    const double m = (arc.Condition & 1) != 0 ? -1.0 : 1.0;
    CQoViewCtrl* ctrl = DrawCtrl();
    auto put = [&](int index, double r) {
        // A band wider than the radius allows has no inner edge. Its slot is left untouched, while
        // the count stays 3.
        if (!(r > 0)) return;
        DtArc a = arc;
        a.R = r;
        m_aElem[index] = {kDtElemArc, {}};
        m_aElem[index].Elem.Arc = a;
        if (ctrl != nullptr) DrawElem(ctrl, index, ElemColor(index));
    };
    // With R 100, width 10 and rising angles the edges are 100 and 110 for edge 0, 95 and 105 for
    // 1, 90 and 100 for 2. With falling angles the sign m swaps inside and outside, so edge 0
    // gives 100 and 90.
    const double r1 = arc.R - m * f * width;
    put(0, r1);
    const double r2 = r1 + m * width;
    put(2, r2);
    if ((base & 0x100) != 0) put(1, r2 - m * width / 2);
}

// Slots are fixed by meaning: 0 to 2 for the band, 3 and 4 for the caps, and 1 for a plain arc,
// which is the default index of GetDispData.
void CQoRubber::ShowArc(const DtArc& arc, double width, unsigned mode, bool caps) {
    if (!ZERO(width)) {
        DispArcDual(arc, width, mode);
        if (caps && (mode & 0xEE00) != 0) {
            // The caps close the band about its centre arc, shown or not.
            const unsigned edge = mode & 0xFF;
            const double f = edge == 0 ? 0.0 : (edge == 2 ? 1.0 : 0.5);
            const double m = (arc.Condition & 1) != 0 ? -1.0 : 1.0;
            CDtArc centre(arc);
            // Must use the same offsets as DispArcDual, or the caps would not meet the edges. For
            // R 100, width 10 and edge 0 with rising angles this is 105.
            centre.R = arc.R - m * f * width + m * width / 2;
            StLine s{}, e{};
            centre.GetTipTangentLine(&s, &e);
            SetDispDataTip(mode, width, &s, &e);
            if (CQoViewCtrl* ctrl = DrawCtrl()) {
                DrawElem(ctrl, 3, m_nColor);
                DrawElem(ctrl, 4, m_nColor);
            }
        }
        return;
    }
    m_aElem[1] = {kDtElemArc, {}};
    m_aElem[1].Elem.Arc = arc;
    m_nDispCount = 3;
    if (CQoViewCtrl* ctrl = DrawCtrl()) DrawElem(ctrl, 1, m_nColor);
}

void CQoRubber::BuildArc(const DPoint& cursor) {
    DtArc arc = m_P.arc;
    SetDispDataArc(static_cast<int>(m_P.flags), &arc, cursor);
    // The edited arc is stored back, so the next cursor move continues from this direction and
    // these angles rather than from the arc given to SetArc.
    m_P.arc = arc;
    ShowArc(arc, m_P.width1, m_P.mode, (m_P.mode & 0x10000) == 0);
    if ((m_uFix & kFixRuler) != 0) {
        // The radius line; its own slot when a start cap holds element 3.
        m_nRadiusLine = m_aElem[3].Kind == kDtElemEmpty ? 3 : 5;
        // The line runs from the centre toward the cursor but ends on the arc's radius, which may
        // have been rounded.
        const double a = Dir(arc.Center, cursor);
        m_aElem[m_nRadiusLine] = {kDtElemLine, {}};
        m_aElem[m_nRadiusLine].Elem.Line =
            DtLine{arc.Center, {arc.Center.x + arc.R * cosd(a), arc.Center.y + arc.R * sind(a)}};
        if (CQoViewCtrl* ctrl = DrawCtrl()) DrawElem(ctrl, m_nRadiusLine, m_nColor & ~0x40000);
    }
}

// The circle passes through the fixed point. A given radius puts the centre that far toward the
// cursor; without one, point and cursor are the ends of a diameter, so (0,0) and (6,8) give centre
// (3,4) and R 5.
void CQoRubber::BuildArc2p(const DPoint& cursor) {
    const DPoint p = m_P.point;
    DtArc arc{};
    if (!ZERO(m_P.radius)) {
        const double a = Dir(p, cursor);
        arc.Center = {p.x + m_P.radius * cosd(a), p.y + m_P.radius * sind(a)};
        arc.R = m_P.radius;
    } else {
        arc.Center = {(p.x + cursor.x) / 2, (p.y + cursor.y) / 2};
        arc.R = std::hypot(cursor.x - p.x, cursor.y - p.y) / 2;
    }
    // Equal angles stand for a full circle. Otherwise their order sets the direction: 90 to 0
    // falls and gets Condition 1.
    if (!ZERO(m_P.angle - m_P.angle2)) {
        arc.As = m_P.angle;
        arc.Ae = m_P.angle2;
        arc.Condition = m_P.angle > m_P.angle2 ? 1 : 0;
    } else {
        arc.As = 0;
        arc.Ae = 360;
        arc.Condition = 2;
    }
    ShowArc(arc, m_P.width1, m_P.mode, false);
}

void CQoRubber::BuildArc3p(const DPoint& cursor) {
    DtArc arc{};
    // No arc through the three points means nothing is stored or drawn for this cursor.
    if (qoCalArc3p(&m_P.point, &m_P.point2, &cursor, &arc) == 0) return;
    LimitSweep(&arc, m_P.length);
    ShowArc(arc, m_P.width1, m_P.mode, false);
    // Current values are reported for a plain arc only; a band leaves them as they were.
    if (ZERO(m_P.width1)) {
        m_dCur[0] = arc.R;
        m_dCur[1] = arc.As;
        m_dCur[2] = arc.Ae;
    }
}

void CQoRubber::BuildArcTan(const DPoint& cursor) {
    DtArc arc{};
    if (qoCalArcVec(&m_P.point, m_P.angle, &cursor, &arc) == 0) return;
    LimitSweep(&arc, m_P.length);
    // Unlike the other arcs from points, this kind can have caps, but only for the 0x0E00 bits.
    ShowArc(arc, m_P.width1, m_P.mode, (m_P.mode & 0x0E00) != 0);
    if (ZERO(m_P.width1)) {
        m_dCur[0] = arc.R;
        m_dCur[1] = arc.As;
        m_dCur[2] = arc.Ae;
    }
}

// The fixed point is one end of the long axis. The cursor sets the long radius (0), the angle (1)
// or both (2), and the centre then lies one long radius from the point.
void CQoRubber::BuildEllipse2p(const DPoint& cursor) {
    DtEllipse el = m_P.ellipse;
    const DPoint p = m_P.point;
    const int sub = static_cast<int>(m_P.mode & 0xFF);
    if (sub == 0 || sub == 2) el.Rl = std::hypot(cursor.x - p.x, cursor.y - p.y) / 2;
    if (sub == 1 || sub == 2) el.Angle = Dir(p, cursor);
    el.Center = {p.x + el.Rl * cosd(el.Angle), p.y + el.Rl * sind(el.Angle)};
    // Here the short radius is stored as a ratio, so 0.5 with a long radius of 10 gives 5. It is
    // applied to the copy, since the stored ratio is needed again at the next move.
    if ((m_P.mode & 0x100) != 0) el.Rs *= el.Rl;
    m_aElem[0] = {kDtElemEllipse, {}};
    m_aElem[0].Elem.Ellipse = el;
    m_nDispCount = 1;
    if (CQoViewCtrl* ctrl = DrawCtrl()) DrawElem(ctrl, 0, m_nColor);
}

void CQoRubber::BuildMultiArc(const DPoint& cursor) {
    CQoViewCtrl* ctrl = DrawCtrl();
    for (MultiArc& e : m_aMultiArc) {
        // Each move starts from the stored arc and puts the result in disp, so entries do not
        // accumulate edits as BuildArc does.
        DtArc arc = e.arc;
        SetDispDataArc(static_cast<int>(e.mode), &arc, cursor);
        e.disp = arc;
        e.shown = 1;
        if (ctrl != nullptr) DrawArcRec(ctrl, arc);
    }
}

void CQoRubber::DrawArcRec(CQoViewCtrl* ctrl, const DtArc& arc) {
    const DtbRecArc rec{m_Attr, arc};
    ctrl->Draw(&rec, m_nColor, -1, 1, nullptr);
}

void CQoRubber::BuildSpline(const DPoint& cursor) {
    const int count = m_aPass.GetCount();
    const unsigned long attr = m_P.splineAttr;
    const int move = m_P.moveIndex;
    const bool hideCursor = move >= 1 && (move & 0x40000000) != 0;
    // The low 30 bits are a one-based index of the pass point being moved. Outside 1 to count, the
    // cursor is appended instead.
    const int n = move & 0x3FFFFFFF;
    // The cursor stands in for a pass point (and its closing partner) or follows the last.
    const CDPointArray saved(m_aPass);
    if (!hideCursor) {
        if (n >= 1 && n <= count) {
            const bool closedEnds =
                (attr & 0x1) != 0 && count > 1 && Same(m_aPass[0], m_aPass[count - 1]);
            m_aPass[n - 1] = cursor;
            // Both ends of a closed curve must move together, or it would open while one is
            // dragged.
            if (closedEnds && n == 1) m_aPass[count - 1] = cursor;
            if (closedEnds && n == count) m_aPass[0] = cursor;
        } else {
            m_aPass.Add(cursor);
        }
    }
    double pitch = m_dPitch;
    // Without a set pitch, a division length is converted to the scale of the view, and made ten
    // times finer for the types other than 0.
    if (ZERO(pitch)) {
        CQoViewCtrl* views = GetFig() != nullptr ? GetFig()->GetViewCtrl() : nullptr;
        pitch = views != nullptr ? views->Translate(m_nViewNo, CQoGdi::GetDivLength(), 0) : 1.0;
        if (m_P.splineType != 0) pitch /= 10;
    }
    if (m_P.splineType == 1) {
        m_Poly.GenerateSpline(m_aPass, attr | 0x2000, pitch, 1);
    } else if (m_P.splineType == 2) {
        unsigned long curve = attr & ~0x2ul;
        DPoint t0 = m_P.tangent[0], t1 = m_P.tangent[1];
        const bool weights = !m_aWeight.empty(), knots = !m_aKnot.empty();
        const int k = m_aPass.GetCount();
        if ((attr & 0x1) != 0 && k >= 3) {
            // Closes the point list if needed. With weights or knots no point is added, because
            // those arrays were supplied for the existing points.
            if (!Same(m_aPass[0], m_aPass[k - 1]) && !weights && !knots) m_aPass.Add(m_aPass[0]);
            // A closed curve without a start tangent takes the unit direction of its first chord.
            // The end gets the same one if it has none, so that both ends meet in one direction.
            if (t0.x == 0 && t0.y == 0) {
                const double len =
                    std::hypot(m_aPass[1].x - m_aPass[0].x, m_aPass[1].y - m_aPass[0].y);
                const bool endZero = t1.x == 0 && t1.y == 0;
                if (len > 0)
                    t0 = {(m_aPass[1].x - m_aPass[0].x) / len, (m_aPass[1].y - m_aPass[0].y) / len};
                if (endZero) t1 = t0;
            }
        } else {
            // Open curves and those with fewer than three points lose the closing bits.
            curve &= ~0x3ul;
        }
        unsigned long flags = curve | (weights ? 0x40ul : 0ul);
        if (t0.x != 0 || t0.y != 0 || t1.x != 0 || t1.y != 0) flags |= 0x20;
        m_Poly.MakeApproximatePolyline(m_aPass.GetCount(), m_aPass, curve, pitch, 2, flags,
                                       m_P.nurbsOrder, static_cast<int>(m_aKnot.size()),
                                       weights ? m_aWeight.data() : nullptr,
                                       knots ? m_aKnot.data() : nullptr, &t0, &t1);
    } else {
        m_Poly.GenerateSpline(m_aPass, attr, pitch, m_P.splineType);
    }
    // The pass points were changed only to generate the curve. Any new exit above this line must
    // restore them too, or the cursor would stay in the list.
    m_aPass = saved;
    m_aElem[0].Kind = kDtElemPolyLine;
    m_aElem[0].Elem.PolyLine = *m_Poly.GetDtPolyLine();
    m_nDispCount = 1;
    if (CQoViewCtrl* ctrl = DrawCtrl()) DrawElem(ctrl, 0, m_nColor);
}

// Works like the angle cases of SetDispDataArc, but the ray goes through the point that the fixed
// angle gives on the ellipse, and the cursor direction is converted back by intersecting it with
// the ellipse.
bool CQoRubber::EditEllipseAngle(DtEllipse* el, bool start, const DPoint& cursor) {
    const double fixed = start ? el->Ae : el->As;
    DPoint atFixed{};
    qoCalElpCdEx(el, fixed, &atFixed);
    const StLine ray{el->Center, Dir(el->Center, atFixed)};
    const CStLine line(&ray);
    if (m_LastCursor.x != kUnset && CrossesRay(ray, m_LastCursor, cursor)) {
        const int side = line.Position(&cursor);
        if (side != 0) m_nCrossSide = start ? -side : side;
    }
    if ((m_P.mode & 0x1000) != 0) {
        if (m_nCrossSide >= 1)
            el->Condition |= 1;
        else
            el->Condition &= static_cast<std::uint16_t>(~1u);
    }
    m_LastCursor = cursor;
    const bool cw = (el->Condition & 1) != 0;
    double angle = fixed;
    bool coincide = Same(cursor, el->Center);
    if (!coincide) {
        const DtLine toCursor{el->Center, cursor};
        DPoint cross[2];
        int n = 0;
        if (qoCalInsleExt(&toCursor, el, cross, &n) == 0) return false;
        int found = -1;
        // The line through the centre can hit the ellipse on both sides; the positive dot product
        // picks the hit on the cursor's side.
        for (int i = 0; i < n && found < 0; ++i)
            if ((cross[i].x - el->Center.x) * (cursor.x - el->Center.x) +
                    (cross[i].y - el->Center.y) * (cursor.y - el->Center.y) >
                0)
                found = i;
        if (found < 0) return false;
        const DPoint centre = el->Center;
        if (qoCalElpPointAngle(&cross[found], &centre, el->Rl, el->Rs, el->Angle, &angle) != 0)
            return false;
        double diff = std::fmod(std::fabs(angle - fixed), 360.0);
        // The difference is taken modulo 360, so values just above 0 and just below 360 both count
        // as the fixed angle.
        coincide = diff < 1e-6 || diff > 359.999999;
    }
    if (coincide) {
        // A whole turn away from the fixed angle: the full ellipse.
        angle = fixed + ((start != cw) ? -360.0 : 360.0);
        el->Condition |= 2;
    }
    double as = start ? angle : el->As, ae = start ? el->Ae : angle;
    // The pair is swapped for falling angles, so the helper is handed both directions in rising
    // order.
    if (cw)
        qoCalArcAngle360(&ae, &as);
    else
        qoCalArcAngle360(&as, &ae);
    el->As = as;
    el->Ae = ae;
    m_dCur[start ? 2 : 3] = start ? el->As : el->Ae;
    return true;
}

// The low byte of mode chooses the quantity: 0 long radius, 1 short radius, 2 rotation, 3 start, 4
// end, 5 centre; 6 and 7 set a radius and turn its axis to the cursor. All edits go to a copy of
// the stored ellipse.
void CQoRubber::BuildEllipse(const DPoint& cursor) {
    for (double& v : m_dCur) v = kUnset;
    DtEllipse el = m_P.ellipse;
    const int sub = static_cast<int>(m_P.mode & 0xFF);
    const DPoint c = el.Center;
    const double toCursor = Dir(c, cursor);
    // Distance of the cursor along (across) the long axis.
    auto along = [&](double axis) {
        return std::fabs((cursor.x - c.x) * cosd(axis) + (cursor.y - c.y) * sind(axis));
    };
    // The turn must precede the measuring below: with the axis on the cursor, the projection is
    // the full distance.
    if (sub == 6) el.Angle = toCursor;
    if (sub == 7) {
        el.Angle = toCursor + 90;
        double a = el.Angle;
        qoCalAngleCorrect(-180, 180, el.Rl, &a);
        el.Angle = a;
    }
    switch (sub) {
        case 0:
        case 6:
            el.Rl = along(el.Angle);
            break;
        case 1:
        case 7:
            el.Rs = along(el.Angle + 90);
            break;
        case 2:
            el.Angle = toCursor;
            // If the second radius is the larger one, the extra 90 degrees makes that larger axis
            // point to the cursor.
            if (el.Rl < el.Rs) {
                el.Angle += 90;
                qoCalElpArcAngle(0, &el);
            }
            break;
        case 3:
        case 4:
            if (!EditEllipseAngle(&el, sub == 3, cursor)) return;
            break;
        case 5:
            el.Center = cursor;
            break;
        default:
            break;
    }
    const bool longRadius = sub == 0 || sub == 6, shortRadius = sub == 1 || sub == 7;
    if ((m_P.mode & 0x8000) != 0 && (longRadius || shortRadius)) {
        double r = longRadius ? el.Rl : el.Rs;
        const double step = FixDistance(&r);
        (longRadius ? el.Rl : el.Rs) = r;
        if (step > 0) {
            double dir = el.Angle;
            if (shortRadius) {
                // The signed distance across the long axis puts the ruler on the cursor's side.
                const double across =
                    -(cursor.x - c.x) * sind(el.Angle) + (cursor.y - c.y) * cosd(el.Angle);
                dir = el.Angle + (across < 0 ? -90 : 90);
            }
            m_dCurAngle = dir;
            const DPoint end{el.Center.x + r * cosd(dir), el.Center.y + r * sind(dir)};
            m_aElem[3] = {kDtElemLine, {}};
            m_aElem[3].Elem.Line = DtLine{el.Center, end};
            m_nRadiusLine = 3;
            const double t =
                (cursor.x - el.Center.x) * cosd(dir) + (cursor.y - el.Center.y) * sind(dir);
            // Closeness is measured along the axis only, so a cursor far to the side can still
            // snap.
            if (std::fabs(t - r) < m_dSchDist) {
                m_uFix |= kFixLength;
                m_dCurDist = m_dSnapLength = r;
            }
            const DtLine ruler{el.Center, end};
            m_dRulerStep = step;
            // The ruler call draws the line itself here, so slot 3 is stored but not drawn
            // separately.
            DispLineGraduate(GetFig(), m_nViewNo, m_nLayNo, m_nColor & ~0x40000, &ruler, step,
                             m_dSchDist, -1, 1, 1);
            m_uFix |= kFixRuler;
        }
    }
    if (longRadius) m_dCur[0] = el.Rl;
    if (shortRadius) m_dCur[1] = el.Rs;
    // A ratio is turned into a radius, except when the cursor has just set the short radius as a
    // distance.
    if (!shortRadius && (m_P.mode & 0x100) != 0) el.Rs *= el.Rl;
    // A flat ellipse or one with equal radii is not shown. The current values above are already
    // set by then.
    if (ZERO(el.Rl) || ZERO(el.Rs) || ZERO(el.Rl - el.Rs)) return;
    m_aElem[0] = {kDtElemEllipse, {}};
    m_aElem[0].Elem.Ellipse = el;
    m_nDispCount = 1;
    if (CQoViewCtrl* ctrl = DrawCtrl()) DrawElem(ctrl, 0, m_nColor);
}
