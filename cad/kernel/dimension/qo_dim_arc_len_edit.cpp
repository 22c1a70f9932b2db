// Editing of arc-length dimensions.
#include <cmath>
#include <memory>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_arc_len_geom.h"
#include "cad/kernel/dimension/qo_dim_arc_shared.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"

namespace {

using dimarclen::CrossOnBoth;
using dimarclen::CrossOnCircle;
using dimarclen::Direction;
using dimarclen::kPi;
using dimarclen::Toward;

// The extension line takes the line and the block of another one, keeping its own head.
void TakeExtLine(CQoDimExtLine* to, const CQoDimExtLine& from) {
    DtLine l{};
    from.GetLine(&l);
    to->SetLine(&l, 0);
    DimExtLineAttr block{};
    from.GetExtLineAttr(&block);
    // The target keeps its own attribute word, so its first or second role survives the copied
    // block.
    block.Head.DimAttr = to->GetDimAttr();
    to->SetExtLineAttr(block);
}

// An extension line that rebuilds from its stored base; null (the part marked to be
// deleted) for one without.
CQoDimExtLine* RebuildableExtLine(CQoDimEntity* part) {
    auto* ext = dynamic_cast<CQoDimExtLine*>(part);
    // The part must not be null; callers skip null parts first. A marked part stays in the list
    // here, and the callers simply go on to the next one.
    if ((part->GetDimAttr() & DIMATTR_MADE) == 0 || ext == nullptr) {
        part->SetDeleteNext(1);
        return nullptr;
    }
    return ext;
}

}  // namespace

// --- the arc-length dimension's edits -----------------------------------------------------

int CQoDimArcLen::SetExtDimLine(unsigned long flags, unsigned long textFlags, double* opening1,
                                double* opening2) {
    return qoDimArcSetExtDimLine(this, CW, flags, textFlags, opening1, opening2);
}

int CQoDimArcLen::CheckPointPosition(const DtElement& e, int* where) {
    if (e.Kind != kDtElemPoint) return 0;
    return qoDimArcCheckPointPosition(this, e, where);
}

int CQoDimArcLen::CheckPointPosition(const DPoint& p, int* where) {
    // Wraps the point as an element, so both overloads run through the same code.
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = p;
    return CheckPointPosition(e, where);
}

int CQoDimArcLen::ModifyDimension(const DPoint& p, double* factor) {
    if (GetEntCount() == 0) return 0;
    CQoDimEntity* line = GetEntHead(DIMATTR_DIM, 3);
    DtArc a{};
    if (line == nullptr || line->GetArc(&a) == 0) return 0;
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    // The parallel type works from the point alone; a given factor is not used.
    if (Type == 1) return ModifyParallel(info, a, p);
    const DPoint c = OrgArc.Center;
    double k = 0;
    if (factor != nullptr) {
        k = *factor;
    } else {
        // Just the distances from the centre count, not the direction of the point: a draw point
        // at 60 and a new one at 90 give a factor of 1.5. A zero distance on either side gives no
        // usable ratio.
        const double pd = CDtPoint::GetDistance(&p, &c), d = CDtPoint::GetDistance(&DrawPoint, &c);
        if (ZERO(pd) || ZERO(d)) return 0;
        k = pd / d;
    }
    // A zero factor would collapse the parts into the centre.
    if (ZERO(k)) return 0;
    return ModifyRadial(info, a, k);
}

// Radial types: every part scaled about the centre; the draw point ends on the bisector
// at the new dimension radius.
int CQoDimArcLen::ModifyRadial(const DimInfo& info, const DtArc& a, double k) {
    const DPoint c = OrgArc.Center;
    const double b = Direction(c, OrgArc.GetMiddlePoint());
    DPoint p1{}, p2{};
    OrgArc.GetTipPoint(&p1, &p2);
    // The scaled copy of the dimension arc is what the extension lines are rebuilt against and
    // where the new radius for the draw point comes from.
    DtArc zoomed = a;
    const DPoint f{k, k};
    qoZoomDtArc(&c, &f, &zoomed);
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || !part->IsValid(3)) continue;
        const unsigned long attr = part->GetDimAttr();
        if ((attr & DIMATTR_EXTLINE) != 0) {
            CQoDimExtLine* ext = RebuildableExtLine(part);
            if (ext == nullptr) continue;
            CQoDimExtLine temp(Fig);
            temp.SetParent(this);
            temp.SetDimAttr(temp.GetDimAttr() | (attr & (DIMATTR_FIRST | DIMATTR_SECOND)));
            // Extension lines are rebuilt, not scaled: their base has to stay at the end of the
            // measured arc, and the offset and overshoot come from the setting.
            const DPoint& base = (attr & DIMATTR_FIRST) != 0 ? p1 : p2;
            if (temp.MakeExtLine(base, zoomed, info.ELOffset, info.ELExtension, &Scale) == 0) return 0;
            TakeExtLine(ext, temp);
        } else if ((attr & DIMATTR_EXTDLINE) != 0) {
            DtArc e{};
            const int isArc = part->GetArc(&e);
            // The length is taken before scaling, because an extended line without the text should
            // keep its length while its radius changes.
            const double length = isArc != 0 ? CDtArc(e).GetLength() : 0.0;
            part->Zoom(c, k, k);
            if (isArc != 0 && !ZERO(length) && (attr & DIMATTR_TEXTLINE) == 0 && part->GetArc(&e) != 0) {
                CDtArc now(e);
                // Turns the old length into an opening at the new radius: length 10 at radius 60
                // gives about 9.55 degrees. A length that reaches the radius, about 57.3 degrees,
                // falls back to 15.
                const double opening = length < now.R && !ZERO(length - now.R)
                                           ? length * 360.0 / (2.0 * kPi * now.R)
                                           : 15.0;
                now.SetOpenAngle(opening, (attr & DIMATTR_FIRST) != 0 ? 1 : 0);
                part->SetArc(&now, 0);
            }
        } else if ((attr & DIMATTR_ARCMARK) != 0) {
            // The mark follows the text below; handling it here as well would move it twice.
            continue;
        } else {
            DPoint before{};
            const int isText = (attr & DIMATTR_TEXT) != 0;
            // The base point is read before and after scaling, so the mark can be shifted by the
            // same amount without changing size.
            if (isText) part->GetText(&before, nullptr, nullptr, nullptr);
            part->Zoom(c, k, k);
            if (isText) {
                DPoint after{};
                part->GetText(&after, nullptr, nullptr, nullptr);
                if (CQoDimEntity* mark = FindArcMark()) mark->Move(after.x - before.x, after.y - before.y);
            }
        }
    }
    DrawPoint = Toward(c, b, zoomed.R);
    return 1;
}

// Parallel type: the dimension arc moves along the bisector or grows, and the extension
// lines are rebuilt parallel to it.
int CQoDimArcLen::ModifyParallel(const DimInfo& info, const DtArc& a, const DPoint& p) {
    const DPoint c = OrgArc.Center;
    const DPoint m = OrgArc.GetMiddlePoint();
    const double b = Direction(c, m);
    DPoint p1{}, p2{};
    OrgArc.GetTipPoint(&p1, &p2);
    DPoint draw{};
    double dist = 0;
    CDtLine(DtLine{c, m}).Perln(&p, &draw, &dist);
    // Tells on which side of the measured arc the draw point lies; a positive t is used as outward
    // below.
    const DtLine tangent{m, Toward(m, b + 90.0, 100.0)};
    int t = 0;
    if (qoCalPosln(&tangent, &draw, &t) == 0) t = 0;
    const double g = CDtPoint::GetDistance(&draw, &m);
    // Starts from the measured arc and not from the present dimension arc, so repeated edits do
    // not add up. With radius 50, a point 10 outside gives radius 60; a point 10 inside keeps 50
    // and moves the centre back by 10.
    DtArc n = OrgArc;
    if (g * t > 0) n.R += g;
    else n.Center = Toward(n.Center, b, t * g);

    // The tips of the present arc serve twice: they give the chord direction and stand in for a
    // crossing that is not found below.
    DPoint a1{}, a2{};
    CDtArc(a).GetTipPoint(&a1, &a2);
    const double chordAngle = Direction(a1, a2);
    // The search runs from the measured ends towards the new arc, outward or back. Twice the
    // radius plus the offset makes the segments long enough to get there.
    const double along = t == 1 ? b : b + 180.0;
    DPoint q1 = a1, q2 = a2;
    DPoint x[2]{};
    const double reach = 2.0 * (n.R + g);
    if (CrossOnBoth(n, DtLine{p1, Toward(p1, along, reach)}, &x[0]) != 0) q1 = x[0];
    if (CrossOnBoth(n, DtLine{p2, Toward(p2, along, reach)}, &x[0]) != 0) q2 = x[0];
    const DtLine chord{q1, q2};

    std::unique_ptr<CQoDimExtLine> temp[2];
    const DPoint bases[2] = {p1, p2};
    // Both lines are made before a part is touched, so a failure here leaves the dimension as it
    // was.
    for (int side = 0; side < 2; ++side) {
        temp[side] = std::make_unique<CQoDimExtLine>(Fig);
        CQoDimExtLine& ext = *temp[side];
        ext.SetParent(this);
        ext.SetDimAttr(ext.GetDimAttr() | (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND));
        ext.SetDimAngle(chordAngle);
        ext.SetExtAngle(90.0);
        if (ext.MakeExtLine(bases[side], chord, info.ELOffset, info.ELExtension, &Scale) == 0) return 0;
        DtLine l{};
        ext.GetLine(&l);
        // The ends of n are still those of the measured arc, so the crossing is looked for on the
        // full circle.
        DtArc circle = n;
        circle.As = 0;
        circle.Ae = 360;
        circle.Condition = static_cast<std::uint16_t>(circle.Condition | kDtFull);
        DPoint cross[2]{};
        int flags[2]{};
        int count = CDtArc(circle).GetCrossPoint(&l, cross, flags);
        if (count <= 0) {
            // With offset 0 the copy just serves to find the crossing; the line kept in temp has
            // the real offset.
            CQoDimExtLine again(ext);
            if (again.MakeExtLine(bases[side], chord, 0.0, info.ELExtension, &Scale) == 0) return 0;
            again.GetLine(&l);
            count = CDtArc(circle).GetCrossPoint(&l, cross, flags);
            if (count <= 0) return 0;
        }
        // Takes the first crossing if it lies on both elements or is the sole one, else the
        // second. The centre stays put, so setting one end does not disturb the other side.
        const DPoint hit = flags[0] != 0 || count == 1 ? cross[0] : cross[1];
        if (side == 0) n.As = Direction(n.Center, hit);
        else n.Ae = Direction(n.Center, hit);
    }

    const CDtArc newArc(n);
    const double newOpen = CQoDimArc::GetInteriorAngle(n);
    // Half of the circle left free by the dimension arc, as a length, so that extended lines on
    // both sides cannot meet. An opening of 60 degrees at radius 60 leaves 150 degrees a side,
    // about 157.1.
    const double limit = std::fabs(180.0 - newOpen / 2.0) * 2.0 * kPi * n.R / 360.0;
    CQoDimEntity* text = nullptr;
    int textOnExtension = 0;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || !part->IsValid(3)) continue;
        const unsigned long attr = part->GetDimAttr();
        if ((attr & DIMATTR_EXTLINE) != 0) {
            if (CQoDimExtLine* ext = RebuildableExtLine(part)) TakeExtLine(ext, *temp[(attr & DIMATTR_FIRST) != 0 ? 0 : 1]);
        } else if ((attr & DIMATTR_DIM) != 0) {
            part->SetArc(&n, 0);
        } else if ((attr & DIMATTR_EXTDLINE) != 0) {
            DtArc e{};
            if (part->GetArc(&e) == 0) continue;
            const double length = CDtArc(e).GetLength();
            CDtArc now(e);
            // The extended line moves to the new circle and stays joined to the dimension arc: the
            // first side ends where the arc starts, the second starts where it ends.
            now.Center = n.Center;
            now.R = n.R;
            const int first = (attr & DIMATTR_FIRST) != 0 ? 1 : 0;
            if (first != 0) now.Ae = n.As;
            else now.As = n.Ae;
            if (!ZERO(length)) {
                // Keeps the old length if it fits under the limit, else opens 15 degrees. If that
                // shortened line carries the text, the text is moved to its middle afterwards.
                double opening = 15.0;
                if (length < limit && !ZERO(length - limit)) opening = length * 360.0 / (2.0 * kPi * n.R);
                else if ((attr & DIMATTR_TEXTLINE) != 0) textOnExtension = 1;
                now.SetOpenAngle(opening, first);
            }
            part->SetArc(&now, 0);
        } else if ((attr & DIMATTR_TEXT) != 0) {
            // The text waits until the loop is done, because its new place may depend on a carrier
            // that has to be updated first.
            text = part;
        }
    }

    DPoint u{0.0, 0.0};
    if (text != nullptr) {
        DPoint base{};
        double t0 = 0;
        text->GetText(&base, nullptr, nullptr, &t0);
        const CDtArc old(a);
        DPoint o{0.0, 0.0};
        DPoint cross[2]{};
        // Finds the point of the old arc in the direction of the text; the shift is measured from
        // there, so the text keeps its distance from the arc.
        CrossOnBoth(a, DtLine{a.Center, Toward(a.Center, Direction(a.Center, base), 2.0 * a.R)}, &o);
        CQoDimEntity* carrier = GetEntHead(DIMATTR_EXTDLINE | DIMATTR_TEXTLINE, 0);
        if (textOnExtension != 0 && carrier != nullptr) {
            DtArc e{};
            carrier->GetArc(&e);
            const DPoint w = CDtArc(e).GetMiddlePoint();
            u = DPoint{w.x - base.x, w.y - base.y};
        } else {
            // The bisector of the old arc moved to pass through o.
            const double dir = Direction(a.Center, old.GetMiddlePoint());
            // The line must reach both ways, as the new arc may lie on either side of o.
            const double reach = 2.0 * (n.R + a.R + g);
            const DtLine bisector{Toward(o, dir, -reach), Toward(o, dir, reach)};
            const int count = newArc.GetCrossPoint(&bisector, cross);
            if (count > 0) {
                DPoint hit = cross[0];
                // Of two crossings the nearer one counts. With o at (0,60) and a concentric new
                // arc of radius 70 about (0,0), the crossing is (0,70) and the shift (0,10).
                if (count > 1 && CDtPoint::GetDistance(&cross[1], &o) < CDtPoint::GetDistance(&hit, &o)) hit = cross[1];
                u = DPoint{hit.x - o.x, hit.y - o.y};
            } else if (carrier != nullptr) {
                DtArc e{};
                carrier->GetArc(&e);
                const DPoint w = CDtArc(e).GetMiddlePoint();
                u = DPoint{w.x - o.x, w.y - o.y};
            }
        }
        const DPoint nb{base.x + u.x, base.y + u.y};
        text->SetTextBasePoint(nb);
        const int mode = (info.Attr & DIMINFO_ANGLEMODE) != 0 ? 1 : 0;
        // The text turns to the tangent at its new place, seen from the new centre.
        const double angle = GetTextAngle(mode, Direction(n.Center, nb) - 90.0, nullptr);
        text->SetText(nb, static_cast<unsigned char>(text->GetTextHBase()),
                      static_cast<unsigned char>(text->GetTextVBase()), angle,
                      text->GetText(nullptr, nullptr, nullptr, nullptr), 0);
        if (CQoDimEntity* mark = FindArcMark()) {
            // The move comes first, because the turn is made about the new base point. The mark
            // turns by the difference to the old text angle: from 0 to 10 degrees it turns by 10.
            mark->Move(u.x, u.y);
            mark->Rotate(nb, angle - t0);
        }
    }
    DrawPoint = DPoint{draw.x + u.x, draw.y + u.y};
    return 1;
}

int CQoDimArcLen::StretchDimension(const DPoint& p, int side) {
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = p;
    return StretchDimension(e, side);
}

int CQoDimArcLen::StretchDimension(const DtElement& e, int side) {
    if (e.Kind != kDtElemPoint) return 0;
    // A scratch dimension is built in full, and the existing parts then take over its geometry. It
    // holds no dimension arc, so its offset comes from the draw point. If the build fails, this
    // dimension is unchanged.
    CQoDimArcLen t(Fig);
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    t.SetDimInfo(&info);
    const double g = Direction(OrgArc.Center, e.Elem.Point);
    DtArc n = OrgArc;
    if (side != 0) n.As = g;
    else n.Ae = g;
    qoCalArcAngle(0, &n);
    const double before = CQoDimArc::GetInteriorAngle(OrgArc);
    // An end dropped onto the other one means a full circle if the arc spanned at least 10 degrees
    // before; a smaller arc keeps its zero opening.
    if (ZERO(CQoDimArc::GetInteriorAngle(n)) && (before > 10.0 || ZERO(before - 10.0))) {
        double keep = side != 0 ? OrgArc.Ae : OrgArc.As;
        // Brings the fixed end into 0 to 360, with 360 itself as 0, and puts the moved end a full
        // turn away in the arc's direction. Counter-clockwise with the end at 400 this gives an
        // end of 40 and a start of -320.
        keep = std::fmod(keep, 360.0);
        if (keep < 0) keep += 360.0;
        if (ZERO(keep) || ZERO(keep - 360.0)) keep = 0.0;
        const int cw = (OrgArc.Condition & kDtClockwise) != 0;
        if (side != 0) {
            n.As = cw ? keep + 360.0 : keep - 360.0;
            n.Ae = keep;
        } else {
            n.As = keep;
            n.Ae = cw ? keep - 360.0 : keep + 360.0;
        }
    }
    if (t.MakeDimension(Type, n, DrawPoint, &Scale) == 0) return 0;

    constexpr unsigned long kRoles = DIMATTR_DIM | DIMATTR_TEXT | DIMATTR_EXTLINE | DIMATTR_ARCMARK;
    // A nonzero side means the start moves, so the first extension line is the one to replace.
    const unsigned long sideBit = side != 0 ? DIMATTR_FIRST : DIMATTR_SECOND;
    CQoDimEntity* tText = t.GetEntHead(DIMATTR_TEXT, 3);
    CQoDimEntity* tLine = t.GetEntHead(DIMATTR_DIM, 3);
    CQoDimEntity* tMark = t.GetEntHead(DIMATTR_ARCMARK, 3);
    auto* tExt = dynamic_cast<CQoDimExtLine*>(t.GetEntHead(DIMATTR_EXTLINE | sideBit, 3));
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || !part->IsValid(3) || (part->GetDimAttr() & kRoles) == 0) continue;
        const unsigned long attr = part->GetDimAttr();
        DtArc arc{};
        // Extended lines are left out here; they follow the moved end after the loop.
        if ((attr & DIMATTR_DIM) != 0 && (attr & DIMATTR_EXTDLINE) == 0) {
            if (tLine != nullptr && tLine->GetArc(&arc) != 0) part->SetArc(&arc, 0);
        } else if ((attr & DIMATTR_ARCMARK) != 0) {
            if (tMark != nullptr && tMark->GetArc(&arc) != 0) part->SetArc(&arc, 0);
        } else if ((attr & DIMATTR_EXTLINE) != 0 && (attr & sideBit) != 0) {
            auto* ext = dynamic_cast<CQoDimExtLine*>(part);
            if (tExt != nullptr && ext != nullptr) TakeExtLine(ext, *tExt);
        } else if ((attr & DIMATTR_TEXT) != 0 && tText != nullptr) {
            // The written prefix and suffix stay; the value follows the moved end.
            qoDimArcTakeText(part, tText);
        }
    }
    OrgArc = t.OrgArc;
    DrawPoint = t.DrawPoint;
    // The rebuild may have changed the type: a parallel one stretched to 200 degrees comes back as
    // 2, and a type 3 that no longer closes becomes 2 as well.
    Type = t.Type;
    CW = t.CW;
    DtArc nt{};
    // Comes after the members are taken over, since it needs the rebuilt direction flag. Index 0
    // is the start side, 1 the end side.
    if (tLine != nullptr && tLine->GetArc(&nt) != 0) qoDimArcFollowExtDimLine(this, side != 0 ? 0 : 1, nt, CW);
    SetModifiedFlag(1, 0);
    return 1;
}
