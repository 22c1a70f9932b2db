/*
 * Works out, trims and stores the arc that rounds the corner between two elements. Each element is
 * reduced to a Curve, an infinite line or a full circle, so crossings beyond its drawn ends count
 * too; the fillet centre is where the parallels of both curves at the radius cross.
 * UpdateCheckCornerElem has to run first, because it leaves the old arc's tips, the attached ends
 * and the corner in members that the later steps read. WriteCornerArc then sets m_bNoOffset, lets
 * GetCornerArc build the arc and trim the records in memory, and stores the outcome.
 */
#include "cad/kernel/edit/qo_carc_proc.h"

#include <cmath>
#include <limits>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/mfc/archive.h"

VT_IMPLEMENT_SERIAL(CQoCArcProc, CObject, 0)

namespace {

// The part of an element that meets the corner: a line or an arc (a polyline gives its
// segment at the corner).
struct Curve {
    // Tells which of line and arc holds the curve. The other one is not cleared, so it must not be
    // read.
    bool isArc = false;
    CDtLine line;
    CDtArc arc;
};

double Distance(const DPoint& a, const DPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Compare answers nonzero for points that coincide, the reverse of the strcmp convention.
bool Same(const DPoint& a, const DPoint& b) {
    return CDtPoint::Compare(&a, &b) != 0;
}

// A record that yields no tips counts as empty, just like a null pointer.
bool IsEmptyElement(const CQoDtbRecord* rec) {
    return rec == nullptr || rec->GetTipPoint(nullptr, nullptr) == 0;
}

// The segment of a polyline at one of its ends: the first (tip 0) or the last.
bool EndSegment(const CQoDtbRecord& rec, int tip, CDtLine* out) {
    // Both cases keep the order of the vertices, so the segment's angle is the polyline's own
    // travel. With tip 1 the end vertex is therefore line.End and with tip 0 it is line.Start,
    // which ExtendedCorner relies on.
    const DtPolyLine* pl = rec.GetDtPolyLine();
    if (pl == nullptr || pl->Points == nullptr || pl->Count < 2) return false;
    const DPoint* p = pl->Points;
    const int n = pl->Count;
    *out = tip == 0 ? CDtLine(&p[0], &p[1]) : CDtLine(&p[n - 2], &p[n - 1]);
    return true;
}

// The element as a curve, a polyline by its segment at the given end.
bool CurveAtTip(const CQoDtbRecord& rec, int tip, Curve* out) {
    // Any other element type gives false, and the public methods turn that into result 0.
    return DispatchEtype(rec.GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            out->isArc = false;
            out->line = CDtLine(static_cast<DtLine>(*rec.GetDtLine()));
            return true;
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            out->isArc = true;
            rec.GetDtArc(&out->arc);
            return true;
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            out->isArc = false;
            return EndSegment(rec, tip, &out->line);
        } else {
            return false;
        }
    });
}

// A polyline by its last segment when its end vertex is the corner, else its first.
bool CurveAtCorner(const CQoDtbRecord& rec, const DPoint& corner, Curve* out) {
    // When both end vertices lie on the corner the last segment wins, because only the end is
    // compared.
    int tip = 0;
    DPoint start{};
    DPoint end{};
    if (rec.GetEtype() == kEtypePolyLine && rec.GetTipPoint(&start, &end) != 0 && Same(end, corner))
        tip = 1;
    return CurveAtTip(rec, tip, out);
}

// Every crossing of the infinite lines and full circles.
int CrossAll(const Curve& a, const Curve& b, DPoint pts[4]) {
    // The flags, like onBoth below, are received but not looked at: a crossing outside the drawn
    // part is wanted as well, since the elements are going to be extended or trimmed to it.
    // Callers pass room for four points and treat a count of zero or less as no crossing, as with
    // parallel lines.
    int flags[4] = {0, 0, 0, 0};
    if (!a.isArc && !b.isArc) {
        int onBoth = 0;
        return a.line.GetCrossPoint(&b.line, &pts[0], &onBoth);
    }
    if (!a.isArc) return a.line.GetCrossPoint(&b.arc, pts, flags);
    if (!b.isArc) return a.arc.GetCrossPoint(&b.line, pts, flags);
    return a.arc.GetCrossPoint(&b.arc, pts, flags);
}

// The foot of the perpendicular from p on the infinite line or the full circle.
bool Foot(const Curve& c, const DPoint& p, DPoint* foot) {
    if (!c.isArc) return CDtPoint(p).Perln(&c.line, foot, nullptr) >= 0;
    const double d = Distance(p, c.arc.Center);
    // The centre of a circle has no single nearest point on it, and the division below would be by
    // zero. Otherwise p is moved along its radius: centre (0, 0), R 5 and p (6, 8) give d = 10 and
    // the foot (3, 4).
    if (ZERO(d)) return false;
    *foot = DPoint{c.arc.Center.x + c.arc.R * (p.x - c.arc.Center.x) / d,
                   c.arc.Center.y + c.arc.R * (p.y - c.arc.Center.y) / d};
    return true;
}

// The direction of travel at a point of the curve.
double TravelAt(const Curve& c, const DPoint& at) {
    if (!c.isArc) return c.line.GetAngle();
    // The tangent is square to the radius, ahead of it for a counter-clockwise arc and behind it
    // for a clockwise one. At the rightmost point the radius is at 0 degrees, so travel is at 90
    // (up) or -90 (down).
    const double radial = atan2d(at.y - c.arc.Center.y, at.x - c.arc.Center.x);
    return radial + (c.arc.IsCW() ? -90.0 : 90.0);
}

// -1 left of the direction through the point, +1 right, 0 on it.
int SideOf(const DPoint& through, double angle, const DPoint& p) {
    // The cross product of the unit direction with the vector to p. Through (0, 0) at angle 0, the
    // point (0, 5) gives cross = 5 and so -1, left. The same sign is handed to Offset as the side.
    const double cross = cosd(angle) * (p.y - through.y) - sind(angle) * (p.x - through.x);
    if (ZERO(cross)) return 0;
    return cross > 0.0 ? -1 : 1;
}

// Replaces the curve by its parallel at distance r. Centres of circles of radius r that touch the
// curve on that side lie on this parallel.
bool OffsetCurve(Curve* c, double r, int side) {
    if (!c->isArc) return c->line.Offset(r, side) != 0;
    return c->arc.Offset(r, side) != 0;
}

// Reads pts[0] unconditionally, so n must be at least 1. On equal distances the earlier point
// stays.
DPoint Nearest(const DPoint* pts, int n, const DPoint& to) {
    DPoint best = pts[0];
    for (int i = 1; i < n; ++i) {
        if (Distance(pts[i], to) < Distance(best, to)) best = pts[i];
    }
    return best;
}

// The attached end of an element: the tip nearer to either tip of the fillet arc.
int AttachedTip(const CQoDtbRecord& rec, const DPoint& arcStart, const DPoint& arcEnd) {
    DPoint s{};
    DPoint e{};
    rec.GetTipPoint(&s, &e);
    auto near = [&](const DPoint& p) { return std::min(Distance(p, arcStart), Distance(p, arcEnd)); };
    // On a tie the start tip (0) is taken.
    return near(e) < near(s) ? 1 : 0;
}

// A polyline's end vertex is moved as it is: its tip setter only trims, and would drop
// every vertex when the end is extended.
void MoveTip(CQoDtbRecord* rec, int tip, const DPoint& to) {
    if (rec->GetEtype() == kEtypePolyLine) {
        const int n = rec->GetPolyLineCount();
        if (n >= 2) rec->SetPoint(tip == 0 ? 0 : n - 1, &to);
        return;
    }
    // Only the tip that moves is passed; the null pointer stands for the one that keeps its place.
    rec->Extend(tip == 0 ? &to : nullptr, tip == 1 ? &to : nullptr);
}

// Where the first element reaches the corner when it is extended at its attached end:
// the crossing nearest ahead of that end along its travel.
bool ExtendedCorner(const Curve& c, int tip, const DPoint* pts, int n, DPoint* corner) {
    double best = std::numeric_limits<double>::max();
    bool found = false;
    if (!c.isArc) {
        const DPoint from = tip == 1 ? c.line.End : c.line.Start;
        // Extending beyond the start means going against the line's own direction, hence the half
        // turn.
        const double angle = c.line.GetAngle() + (tip == 1 ? 0.0 : 180.0);
        const double dx = cosd(angle);
        const double dy = sind(angle);
        for (int i = 0; i < n; ++i) {
            // The signed distance of the crossing ahead of the tip. For a line ending at (-5, 0)
            // and travelling at angle 0, a crossing at (0, 0) gives t = 5; one behind the tip is
            // negative and skipped. If all lie behind, the function returns false.
            const double t = (pts[i].x - from.x) * dx + (pts[i].y - from.y) * dy;
            if (!ZEROOVER(t) || t >= best) continue;
            best = t;
            *corner = pts[i];
            found = true;
        }
        return found;
    }
    // Along the arc's travel beyond its end, or back beyond its start.
    const double from = tip == 1 ? c.arc.Ae : c.arc.As;
    // Turns angle differences so that they grow in the direction of extension: the arc's own sense
    // at its end, the opposite at its start.
    const double sense = (c.arc.IsCW() ? -1.0 : 1.0) * (tip == 1 ? 1.0 : -1.0);
    for (int i = 0; i < n; ++i) {
        const double a = atan2d(pts[i].y - c.arc.Center.y, pts[i].x - c.arc.Center.x);
        // On a circle no crossing is behind the tip, it is only further round. For an end at 90
        // degrees and a crossing at 120, a counter-clockwise arc has 30 degrees to go, a clockwise
        // one 330.
        double d = cad::calc::ReduceTurns(sense * (a - from));
        // A crossing at the tip itself can come out just short of a full turn through rounding.
        // Without this it would count as the farthest one instead of the nearest.
        if (d >= 360.0 - EPD(c.arc.R)) d = 0.0;
        if (d >= best) continue;
        best = d;
        *corner = pts[i];
        found = true;
    }
    return found;
}

}  // namespace

int CQoCArcProc::GetCornerVector(const DPoint* p, const CDtLine& line, CDtLine* out) {
    if (p == nullptr || out == nullptr) return 0;
    // When p is not the line's end it is taken as the start without a check, so the caller must
    // pass one of the tips.
    const DPoint other = Same(*p, line.End) ? line.Start : line.End;
    *out = CDtLine(p, &other);
    return 1;
}

int CQoCArcProc::GetCornerVector(const DPoint* p, const CDtArc& arc, CDtLine* out) {
    if (p == nullptr || out == nullptr) return 0;
    CDtArc a(arc);
    DPoint start{};
    DPoint end{};
    if (a.GetTipPoint(&start, &end) == 0) {
        // A circle has no tips: it starts at the point.
        a.Condition &= static_cast<std::uint16_t>(~kDtFull);
        a.As = atan2d(p->y - a.Center.y, p->x - a.Center.x);
        a.Ae = a.As + 360.0;
        // Makes the first test below succeed, so a circle is left along its own travel direction
        // at p.
        start = *p;
        end = DPoint{std::numeric_limits<double>::max(), 0.0};
    }
    // At the start the arc is left along its travel, at the end against it. For a
    // counter-clockwise quarter from 0 to 90 degrees that is 0 + 90 = 90 (up) at the start and 90
    // - 90 = 0 (right) at the end. A point that is neither tip gets the forward travel there.
    const double turn = a.IsCW() ? -90.0 : 90.0;
    double angle = 0.0;
    if (Same(*p, start)) {
        angle = a.As + turn;
    } else if (Same(*p, end)) {
        angle = a.Ae - turn;
    } else {
        angle = atan2d(p->y - a.Center.y, p->x - a.Center.x) + turn;
    }
    out->Start = *p;
    // The length of 100 has no meaning; only the direction of the line counts.
    out->End = DPoint{p->x + 100.0 * cosd(angle), p->y + 100.0 * sind(angle)};
    return 1;
}

int CQoCArcProc::GetCornerVector(const DPoint* p, const CQoDtbRecord& rec, CDtLine* out) {
    if (p == nullptr) return 0;
    return DispatchEtype(rec.GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            return GetCornerVector(p, CDtLine(static_cast<DtLine>(*rec.GetDtLine())), out);
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            CDtArc arc;
            rec.GetDtArc(&arc);
            return GetCornerVector(p, arc, out);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            const DtPolyLine* pl = rec.GetDtPolyLine();
            if (pl == nullptr || pl->Points == nullptr || pl->Count < 2 ||
                (pl->Condition & kDtPolyClosed) != 0)
                return 0;
            const DPoint* pts = pl->Points;
            const int n = pl->Count;
            // If the first and last vertex coincide without the closed flag, the first segment is
            // used.
            if (Same(*p, pts[0])) return GetCornerVector(p, CDtLine(&pts[0], &pts[1]), out);
            if (Same(*p, pts[n - 1]))
                return GetCornerVector(p, CDtLine(&pts[n - 1], &pts[n - 2]), out);
            return 0;
        } else {
            return 0;
        }
    });
}

namespace {

// The fillet circle between two curves with the arc tips of the old fillet.
int FilletCircle(const CQoCArcProc& proc, Curve c1, Curve c2, double r, CDtArc* circle) {
    // The curves come by value because they are offset below; the caller still needs the originals
    // to find the tangent points.
    DPoint foot1{};
    DPoint foot2{};
    // Each curve is measured against the old arc's tip at the other element, given that the arc
    // ran from first to second. With lines on the x and y axes meeting at (0, 0) and old tips (-5,
    // 0) and (0, 5), both tips lie left of the other line's travel. For radius 10 the parallels y
    // = 10 and x = -10 then cross at the centre (-10, 10).
    if (!Foot(c1, proc.m_ArcEnd, &foot1) || !Foot(c2, proc.m_ArcStart, &foot2)) return 0;
    const double t1 = TravelAt(c1, foot1);
    const double t2 = TravelAt(c2, foot2);
    int side1 = SideOf(foot1, t1, proc.m_ArcEnd);
    int side2 = SideOf(foot2, t2, proc.m_ArcStart);
    // A tip on the tangent: the turn from one tangent to the other tells the side.
    if (side1 == 0) {
        // This happens, for one, when the old arc ran from the second element to the first, so
        // that m_ArcEnd lies on the first curve itself.
        side1 = qoCaAngleSub(t1, t2) > 0.0 ? -1 : 1;
        // An element attached at its end travels into the corner, not away from it, so its angle
        // points the opposite way and the side is reversed.
        if (proc.m_iSecondTip == 1) side1 = -side1;
    }
    if (side2 == 0) {
        side2 = qoCaAngleSub(t2, t1) > 0.0 ? -1 : 1;
        if (proc.m_iFirstTip == 1) side2 = -side2;
    }
    const double radius = std::fabs(r);
    // Without an offset the curves cross at the corner itself, and that crossing serves as the
    // centre.
    if (proc.m_bNoOffset == 0) {
        if (!OffsetCurve(&c1, radius, side1) || !OffsetCurve(&c2, radius, side2)) return 0;
    }
    DPoint pts[4];
    const int n = CrossAll(c1, c2, pts);
    if (n <= 0) return 0;
    // Two lines have a single crossing, but with an arc there can be more. The one nearest the old
    // fillet's tip keeps the new arc at the same corner.
    const DPoint centre = Nearest(pts, n, c2.isArc ? proc.m_ArcEnd : proc.m_ArcStart);
    *circle = CDtArc(&centre, radius, 0.0, 360.0, 1, 0);
    return 1;
}

// The point where the fillet circle touches the curve.
bool TouchPoint(const Curve& c, const CDtArc& circle, DPoint* out) {
    Curve round;
    round.isArc = true;
    round.arc = circle;
    DPoint pts[4];
    const int n = CrossAll(c, round, pts);
    if (n > 0) {
        *out = pts[0];
        return true;
    }
    // Rounding can leave a tangent circle just clear of the curve.
    DPoint foot{};
    if (!Foot(c, circle.Center, &foot)) return false;
    // The tolerance grows with the radius: 1e-5 for R = 10, and 1e-6 for any R up to 1.
    if (std::fabs(Distance(foot, circle.Center) - circle.R) > 1e-6 * std::max(1.0, circle.R))
        return false;
    *out = foot;
    return true;
}

}  // namespace

int CQoCArcProc::GenerateCircle(const CQoDtbRecord& first, const CQoDtbRecord& second, double r,
                                CDtArc* circle) {
    // Reads m_Corner, the old arc's tips, the attached tips and m_bNoOffset without setting them,
    // so these must be in place before the call.
    if (circle == nullptr) return 0;
    Curve c1;
    Curve c2;
    if (!CurveAtCorner(first, m_Corner, &c1) || !CurveAtCorner(second, m_Corner, &c2)) return 0;
    return FilletCircle(*this, c1, c2, r, circle);
}

int CQoCArcProc::UpdateCheckCornerElem(CQoDtbRecord* arcRec, CQoDtbRecord* first,
                                       CQoDtbRecord* second) {
    // A null element is a failure here, whereas a record without tips is accepted below.
    if (arcRec == nullptr || first == nullptr || second == nullptr) return 0;
    CDtArc arc;
    if (arcRec->GetEtype() != kEtypeArc || arcRec->GetDtArc(&arc) == 0) return 0;
    // A circle or a fillet with a single element has no corner to restore: the writer
    // then only changes the radius.
    if (arc.GetTipPoint(&m_ArcStart, &m_ArcEnd) == 0 || IsEmptyElement(first) ||
        IsEmptyElement(second))
        return 1;
    // Both attached ends are settled before either record is moved, while they still lie at the
    // old arc's tips.
    m_iFirstTip = AttachedTip(*first, m_ArcStart, m_ArcEnd);
    m_iSecondTip = AttachedTip(*second, m_ArcStart, m_ArcEnd);
    Curve c1;
    Curve c2;
    if (!CurveAtTip(*first, m_iFirstTip, &c1) || !CurveAtTip(*second, m_iSecondTip, &c2)) return 0;
    DPoint pts[4];
    const int n = CrossAll(c1, c2, pts);
    if (n <= 0) return 0;
    DPoint corner{};
    // Up to here neither record has been changed, so a failure leaves both elements as they were.
    if (!ExtendedCorner(c1, m_iFirstTip, pts, n, &corner)) return 0;
    m_Corner = corner;
    if (c1.isArc && first->GetEtype() == kEtypeArc) {
        DPoint s{};
        DPoint e{};
        c1.arc.GetTipPoint(&s, &e);
        // The tip compared is the one that does not move. Moving the attached tip onto it would
        // give an arc that starts and ends at one point, with nothing to tell a full turn from
        // none; the flag says it is a full turn.
        if (Same(corner, m_iFirstTip == 1 ? s : e)) {
            // Extended all the way round to its own other tip.
            DtArc* full = first->RefDtArc();
            full->Condition = static_cast<std::uint16_t>(full->Condition | kDtFull);
        } else {
            MoveTip(first, m_iFirstTip, corner);
        }
    } else {
        MoveTip(first, m_iFirstTip, corner);
    }
    // The corner was chosen along the first element's travel alone; the second is simply brought
    // to the same point so that the two really meet.
    MoveTip(second, m_iSecondTip, corner);
    return 1;
}

int CQoCArcProc::GetCornerArc(int mode, CQoDtbRecord* first, CQoDtbRecord* second, double r,
                              CQoDtbRecord* arcRec, int kind) {
    if (first == nullptr || second == nullptr || arcRec == nullptr) return 0;
    Curve c1;
    Curve c2;
    // The curves are taken from the extended records, so a polyline's right segment is recognised
    // by its end vertex lying on m_Corner.
    if (!CurveAtCorner(*first, m_Corner, &c1) || !CurveAtCorner(*second, m_Corner, &c2)) return 0;
    CDtArc circle;
    if (FilletCircle(*this, c1, c2, r, &circle) == 0) return 0;
    const bool zero = ZERO(r) != 0;
    DPoint t1{};
    DPoint t2{};
    if (zero) {
        DPoint pts[4];
        const int n = CrossAll(c1, c2, pts);
        if (n <= 0) return 0;
        // A sharp corner has one common point in place of two tangent points, and the arc record
        // is left untouched.
        t1 = t2 = Nearest(pts, n, m_Corner);
    } else {
        // A nonzero mode is accepted only together with a zero radius.
        if (mode != 0) return 0;
        if (!TouchPoint(c1, circle, &t1) || !TouchPoint(c2, circle, &t2) || Same(t1, t2)) return 0;
        const DPoint c = circle.Center;
        const double a1 = atan2d(t1.y - c.y, t1.x - c.x);
        const double a2 = atan2d(t2.y - c.y, t2.x - c.x);
        // For centre (-10, 10) and tangent points (-10, 0) and (0, 10), a1 is -90 and a2 is 0, so
        // span is 90 and the arc runs from a1 to a2. With the elements exchanged span would be
        // 270, and the arc from a2 to a1 again covers 90 degrees. Either way it is the shorter
        // one, counter-clockwise.
        const double span = cad::calc::ReduceTurns(a2 - a1);
        // Counter-clockwise from the first tangent point to the second, or the rest.
        bool forward = span < 180.0;
        if (ZEROANGLE(span - 180.0, circle.R) != 0) {
            // Half circles: the one that leaves the first element in its own direction.
            const double own = TravelAt(c1, t1);
            // A counter-clockwise arc from a1 sets off at a1 + 90. If that is also the first
            // element's travel at the tangent point, the half circle continues it smoothly.
            forward = std::fabs(qoCaAngleSub(own, a1 + 90.0)) < 0.00001;
        }
        const CDtArc fillet = forward ? CDtArc(&c, circle.R, a1, a2, 0, 0)
                                      : CDtArc(&c, circle.R, a2, a1, 0, 0);
        // A record that is not yet an arc takes the first element's line attributes; an existing
        // fillet keeps its own.
        if (arcRec->GetEtype() != kEtypeArc) {
            const LinAttr attr = first->GetLineAttr() != nullptr ? *first->GetLineAttr() : LinAttr{};
            arcRec->SetEtype(kEtypeArc);
            arcRec->SetLineAttr(&attr);
        }
        arcRec->SetDtArc(&fillet);
    }

    if (kind != 1) {
        // With a zero radius nothing was put into the arc record, so it may hold no arc to read.
        const CDtArc fillet = zero ? circle : CDtArc(*arcRec->GetDtArc());
        auto trim = [&](CQoDtbRecord* rec, const Curve& curve, int tip, const DPoint& touch) {
            if (m_bNoOffset != 0) {
                MoveTip(rec, tip, touch);
                return true;
            }
            DPoint foot{};
            if (!Foot(curve, fillet.Center, &foot)) return false;
            // The foot of the centre is the tangent point only if it lies one radius away.
            // Otherwise the element is left unmoved, and the callers below carry on regardless of
            // the result.
            if (std::fabs(Distance(foot, fillet.Center) - fillet.R) >
                1e-6 * std::max(1.0, fillet.R))
                return false;
            if (kind == 2 && !curve.isArc) {
                // The part that stays must still reach the other tip.
                DPoint s{};
                DPoint e{};
                rec->GetTipPoint(&s, &e);
                const DPoint other = tip == 0 ? e : s;
                const DPoint attached = tip == 0 ? s : e;
                // The product is positive while the foot lies on the attached side of the other
                // tip. For a line from (-20, 0) to (-5, 0), radius 10 puts the foot at (-10, 0):
                // 10 * 15 = 150, trimmed. Radius 30 puts it at (-30, 0): -10 * 15 = -150, refused,
                // since the line would be turned round.
                if ((foot.x - other.x) * (attached.x - other.x) +
                        (foot.y - other.y) * (attached.y - other.y) <= 0.0)
                    return false;
            }
            MoveTip(rec, tip, foot);
            return true;
        };
        if (kind == 2) {
            // The elements as stored, their corner found again among their crossings.
            CQoDtbRecord stored[2];
            CQoDtbRecord* live[2] = {first, second};
            bool read[2] = {false, false};
            for (int k = 0; k < 2; ++k) {
                CQoDtbCtrl* dtbs = live[k]->GetDtbCtrl();
                // Element number 0 has no stored record to read. If either read fails, n below
                // becomes 0 and both records in memory stay as they are.
                read[k] = dtbs != nullptr && live[k]->GetElemNo() != 0 &&
                          dtbs->Read(live[k]->GetDtbNo(), live[k]->GetElemNo(), &stored[k]) >= 0 &&
                          stored[k].GetTipPoint(nullptr, nullptr) != 0;
            }
            Curve s1;
            Curve s2;
            DPoint pts[4];
            const int n = read[0] && read[1] && CurveAtCorner(stored[0], m_Corner, &s1) &&
                                  CurveAtCorner(stored[1], m_Corner, &s2)
                              ? CrossAll(s1, s2, pts)
                              : 0;
            if (n > 0) {
                const DPoint near = s2.isArc || s1.isArc ? m_ArcEnd : m_Corner;
                DPoint corner = Nearest(pts, n, m_Corner);
                // The second search makes a difference only when an arc is involved; for two lines
                // near is m_Corner again and gives the same point.
                if (!Same(corner, m_Corner)) corner = Nearest(pts, n, near);
                const Curve* curves[2] = {&s1, &s2};
                const DPoint touches[2] = {t1, t2};
                for (int k = 0; k < 2; ++k) {
                    DPoint s{};
                    DPoint e{};
                    stored[k].GetTipPoint(&s, &e);
                    const int tip = Distance(e, corner) < Distance(s, corner) ? 1 : 0;
                    // The record is copied back even when trim refuses, which undoes the extension
                    // to the corner: in the radius 30 case above the line ends at (-5, 0) again,
                    // not at (0, 0).
                    trim(&stored[k], *curves[k], tip, touches[k]);
                    *live[k] = stored[k];
                }
            }
        } else {
            trim(first, c1, m_iFirstTip, t1);
            trim(second, c2, m_iSecondTip, t2);
        }
    }

    int result = 1;
    // The second element runs into the corner and the first leaves it, so the chain is second,
    // arc, first, and the arc should start at the second's end.
    if (m_iFirstTip == 0 && m_iSecondTip == 1) {
        result = 2;
        if (!zero) {
            DtArc* a = arcRec->RefDtArc();
            CDtArc now(*a);
            DPoint start{};
            DPoint secondEnd{};
            now.GetTipPoint(&start, nullptr);
            second->GetTipPoint(nullptr, &secondEnd);
            if (!Same(start, secondEnd)) {
                // Flipping the direction bit and exchanging the angles keeps the same points but
                // travels them backwards: counter-clockwise 270 to 360 becomes clockwise 360 to
                // 270.
                now.Condition = static_cast<std::uint16_t>(now.Condition ^ kDtClockwise);
                const double as = now.As;
                now.As = now.Ae;
                now.Ae = as;
                arcRec->SetDtArc(&now);
            }
        }
    }
    return result;
}

int CQoCArcProc::WriteCornerArc(int mode, CQoDtbRecord* arcRec, CQoDtbRecord* first,
                                CQoDtbRecord* second, double r, int dtbNo, int kind, int) {
    if (arcRec == nullptr) return 0;
    // The first of the three records that knows its controller decides where everything is stored.
    CQoDtbCtrl* ctrl = arcRec->GetDtbCtrl();
    if (ctrl == nullptr && first != nullptr) ctrl = first->GetDtbCtrl();
    if (ctrl == nullptr && second != nullptr) ctrl = second->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    if (dtbNo < 0) dtbNo = ctrl->GetActiveDtbNo();
    if (dtbNo < 0) return 0;
    // Must be set before GetCornerArc, which reads it when finding the circle and when trimming.
    m_bNoOffset = ZEROUNDER(r);

    CDtArc arc;
    const bool hasArc = arcRec->GetEtype() == kEtypeArc && arcRec->GetDtArc(&arc) != 0;
    const bool firstEmpty = IsEmptyElement(first);
    const bool secondEmpty = IsEmptyElement(second);
    if (hasArc && (arc.IsCircle(0) != 0 || firstEmpty || secondEmpty)) {
        // An unchanged radius is a success without any write. This test comes before the refusal
        // of a zero radius, which would leave a circle or a one-sided arc with nothing to show.
        if (ZERO(arc.R - r)) return 1;
        if (m_bNoOffset != 0) return 0;
        DPoint start{};
        DPoint end{};
        const bool tips = arc.GetTipPoint(&start, &end) != 0;
        arc.R = r;
        if (tips && firstEmpty != secondEmpty) {
            // The tip at the one element stays where it was.
            const DPoint kept = firstEmpty ? end : start;
            DPoint moved{};
            arc.GetTipPoint(firstEmpty ? nullptr : &moved, firstEmpty ? &moved : nullptr);
            // Changing R about a fixed centre shifts the tip, so the centre is moved back by the
            // same amount. Centre (-5, 5) with R 5 has its start at (-5, 0); R 8 moves that to
            // (-5, -3), and the centre becomes (-5, 8). With both elements empty the centre stays.
            arc.Center.x += kept.x - moved.x;
            arc.Center.y += kept.y - moved.y;
        }
        arcRec->SetDtArc(&arc);
        return ctrl->Update(dtbNo, arcRec->GetElemNo(), *arcRec) != 0 ? 1 : 0;
    }
    if (first == nullptr || second == nullptr) return 0;

    // Yields 0 for an element whose father is not a group, so 0 can stand for no group below.
    auto groupOf = [](const CQoDtbRecord* rec) -> std::uint32_t {
        return rec->IsFatherTypeGrp() != 0 ? rec->GetLinkFather() : 0;
    };
    const std::uint32_t group1 = groupOf(first);
    const std::uint32_t group2 = groupOf(second);
    const int got = GetCornerArc(mode, first, second, r, arcRec, kind);
    if (got <= 0) return 0;
    if (kind != 1) {
        ctrl->Update(dtbNo, first->GetElemNo(), *first);
        ctrl->Update(dtbNo, second->GetElemNo(), *second);
    }
    // A nonzero number means the fillet is already stored: it is updated in place, or deleted when
    // the corner becomes sharp.
    if (arcRec->GetElemNo() != 0) {
        if (m_bNoOffset != 0) return ctrl->Delete(dtbNo, arcRec->GetElemNo()) != 0 ? 1 : 0;
        arcRec->SetLayNo(static_cast<int>(first->GetLayNo()));
        return ctrl->Update(dtbNo, arcRec->GetElemNo(), *arcRec) != 0 ? 1 : 0;
    }
    // A sharp corner that never had a stored arc needs only the element updates above.
    if (m_bNoOffset != 0) return 1;
    arcRec->SetLayNo(static_cast<int>(first->GetLayNo()));
    const long n = ctrl->Write(dtbNo, *arcRec);
    if (n < 1) return 0;
    // The new arc joins a group only if both elements belong to the same one.
    if (group1 != 0 && group1 == group2) {
        // The arc is linked at the element that precedes it in the chain, which is the second one
        // when GetCornerArc answered 2.
        const CQoDtbRecord* after = got == 2 ? second : first;
        ctrl->InsertLink(dtbNo, group1, static_cast<long>(after->GetElemNo()),
                         static_cast<std::uint32_t>(n));
    }
    return 1;
}
