/*
 * Finds where a trace along one element would leave it for a candidate element, and cuts the
 * candidate to start there. The record overload of LoopElemCornerInfo unpacks both records and
 * calls the element overload, which sends line pairs to LineAfterLine and otherwise gathers
 * crossings sorted along the current element. Each point goes through CutCandidate to the routine
 * for the candidate's kind. CornerInfo carries data both ways: Radius and Side present before a
 * cut are read by it, so the info must be cleared before each corner. The first corner on the
 * traced side ends the search; corners on the other side compete by smallest Pos.
 */
#include "cad/kernel/search/qo_sch_corner.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/elem/dt_elem_set.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Tests each axis separately, so the tolerance region is a box around the point, not a circle.
bool Same(const DPoint& a, const DPoint& b) {
    return ZERO(a.x - b.x) != 0 && ZERO(a.y - b.y) != 0;
}

double AngleOf(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

// fmod keeps the sign of its first argument, so -90 stays -90 and needs the added turn to become
// 270. A tiny negative input can round to exactly 360.
double Norm360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

bool IsTurnZero(double turn, double r) {
    return ZEROANGLE(turn, r) != 0;
}

// fabs lets -180 and 180 both count as a full reversal; which of the two signs applies is settled
// later from the side of the centre.
bool IsTurnBack(double turn, double r) {
    return ZEROANGLE(std::fabs(turn) - 180.0, r) != 0;
}

// ---- directions and lengths along an element ----------------------------------------------

bool ArcFull(const DtArc& a) {
    return qoCalArcIsCircle(&a) != 0;
}

bool EllipseFull(const DtEllipse& e) {
    return CDtEllipse(e).IsFull(0) != 0;
}

// The tangent direction of an arc at the point, in the arc's own direction.
double ArcDir(const DtArc& a, const DPoint& p) {
    // The tangent is the radius direction plus or minus a quarter turn: at the 0 degree point it
    // is 90 counter-clockwise and -90 clockwise. The result is not normalised; a radius at 170
    // gives 260.
    const double r = AngleOf(a.Center, p);
    return (a.Condition & kDtClockwise) != 0 ? r - 90.0 : r + 90.0;
}

// The eccentric angle of a point of the ellipse.
double Eccentric(const DtEllipse& e, const DPoint& p) {
    // Turns the point back by the ellipse's tilt and divides by the half axes, which maps the
    // ellipse to a unit circle. With Rl 4, Rs 2 and no tilt, the point (0, 2) above the centre
    // becomes (0, 1), so 90 degrees. A zero axis contributes 0 instead of a division by zero.
    const double t = -e.Angle * kPi / 180.0;
    const double dx = p.x - e.Center.x, dy = p.y - e.Center.y;
    const double lx = dx * std::cos(t) - dy * std::sin(t), ly = dx * std::sin(t) + dy * std::cos(t);
    return atan2d(e.Rs != 0 ? ly / e.Rs : 0, e.Rl != 0 ? lx / e.Rl : 0);
}

DPoint EllipsePoint(const DtEllipse& e, double ecc) {
    // Inverse of Eccentric for points on the curve: scale by the half axes, then rotate by the
    // tilt.
    const double t = ecc * kPi / 180.0, f = e.Angle * kPi / 180.0;
    const double lx = e.Rl * std::cos(t), ly = e.Rs * std::sin(t);
    return {e.Center.x + lx * std::cos(f) - ly * std::sin(f), e.Center.y + lx * std::sin(f) + ly * std::cos(f)};
}

double EllipseDirAt(const DtEllipse& e, double ecc) {
    // Differentiates EllipsePoint by the eccentric angle, which gives the counter-clockwise
    // tangent; a clockwise ellipse takes the opposite. Untilted at 0 this is 90, or 270 when
    // clockwise.
    const double t = ecc * kPi / 180.0, f = e.Angle * kPi / 180.0;
    const double lx = -e.Rl * std::sin(t), ly = e.Rs * std::cos(t);
    double d = atan2d(lx * std::sin(f) + ly * std::cos(f), lx * std::cos(f) - ly * std::sin(f));
    if ((e.Condition & kDtClockwise) != 0) d += 180.0;
    return d;
}

double EllipseDir(const DtEllipse& e, const DPoint& p) {
    return EllipseDirAt(e, Eccentric(e, p));
}

// The sweep from the start angle to the angle in the curve's direction, 0..360.
double Sweep(double from, double to, bool clockwise) {
    // From 350 to 10 gives 20 counter-clockwise and 340 clockwise. Equal angles give 0, not 360,
    // so LengthTo has to correct the start point of a closed curve itself.
    return Norm360(clockwise ? from - to : to - from);
}

// The elliptic arc length over a sweep of eccentric angle from its start.
double EllipseLength(const DtEllipse& e, double from, double sweep, bool clockwise) {
    // Simpson's rule over the speed of the point, with weights 1, 4, 2, ..., 4, 1; kSteps must
    // stay even for these weights to hold. The tilt does not affect length and is left out. With
    // Rl equal to Rs the sum reduces to radius times sweep in radians.
    constexpr int kSteps = 128;
    const double h = sweep / kSteps * kPi / 180.0;
    double sum = 0;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = (from + (clockwise ? -1 : 1) * sweep * i / kSteps) * kPi / 180.0;
        const double v = std::hypot(e.Rl * std::sin(t), e.Rs * std::cos(t));
        sum += v * (i == 0 || i == kSteps ? 1 : (i % 2 != 0 ? 4 : 2));
    }
    return sum * h / 3.0;
}

// The polyline segment that ends at p (the first segment for its start).
int SegmentEndingAt(const CDtPolyLine& pl, const DPoint& p) {
    DtLine seg{};
    for (int i = 0; pl.GetDtLine(i, &seg) != 0; ++i) {
        // A vertex shared by two segments is skipped as the start of the later one, so it belongs
        // to the segment that arrives there.
        if (Same(p, seg.Start)) continue;
        if (CDtLine(seg).IsOnLine(&p, 0) != 0) return i;
    }
    return 0;
}

// The direction of the segment that leaves p.
double LeavingDir(const CDtPolyLine& pl, const DPoint& p) {
    // Mirror of SegmentEndingAt: a segment that ends at p is skipped, so at a vertex the later
    // segment gives the direction. Without a match the direction is 0.
    DtLine seg{};
    for (int i = 0; pl.GetDtLine(i, &seg) != 0; ++i)
        if (!Same(p, seg.End) && CDtLine(seg).IsOnLine(&p, 0) != 0) return AngleOf(seg.Start, seg.End);
    return 0;
}

// The current element's direction at a corner point.
double DirAt(const CQoElem& e, const DPoint& p) {
    // A line has one direction wherever p lies. At a polyline vertex the arriving segment counts,
    // because the turn is measured from the direction in which the trace reaches the corner.
    if (const DtLine* l = e) return AngleOf(l->Start, l->End);
    if (const DtArc* a = e) return ArcDir(*a, p);
    if (const DtEllipse* el = e) return EllipseDir(*el, p);
    DtLine seg{};
    e.m_PolyLine.GetDtLine(SegmentEndingAt(e.m_PolyLine, p), &seg);
    return AngleOf(seg.Start, seg.End);
}

// The distance along the current element from its start to p; a closed element's start
// counts as its end.
double LengthTo(const CQoElem& e, const DPoint& p, bool closed) {
    if (const DtLine* l = e) return std::hypot(p.x - l->Start.x, p.y - l->Start.y);
    if (const DtArc* a = e) {
        double s = Sweep(a->As, AngleOf(a->Center, p), (a->Condition & kDtClockwise) != 0);
        // At the start of a closed curve the sweep is 0, but the trace gets there after a whole
        // turn, so the length must be the full circumference.
        if (closed && ZEROANGLE(s, a->R) != 0) s = 360.0;
        return a->R * s * kPi / 180.0;
    }
    if (const DtEllipse* el = e) {
        const bool cw = (el->Condition & kDtClockwise) != 0;
        double s = Sweep(el->As, Eccentric(*el, p), cw);
        if (closed && ZEROANGLE(s, el->Rl) != 0) s = 360.0;
        return EllipseLength(*el, el->As, s, cw);
    }
    double d = 0;
    DtLine seg{};
    for (int i = 0; e.m_PolyLine.GetDtLine(i, &seg) != 0; ++i) {
        // Skipping a segment that starts at p makes a vertex count the full length of the segments
        // before it. A polyline whose ends meet thus yields its whole length at the start point,
        // without using the closed flag.
        if (!Same(p, seg.Start) && CDtLine(seg).IsOnLine(&p, 0) != 0)
            return d + std::hypot(p.x - seg.Start.x, p.y - seg.Start.y);
        d += std::hypot(seg.End.x - seg.Start.x, seg.End.y - seg.Start.y);
    }
    return d;
}

bool IsClosed(const CQoElem& e) {
    if (const DtArc* a = e) return ArcFull(*a);
    if (const DtEllipse* el = e) return EllipseFull(*el);
    if (const DtPolyLine* pl = e) {
        if ((pl->Condition & kDtPolyClosed) != 0) return true;
    }
    // Catches a polyline without the closed flag whose two ends coincide. Such an element is
    // closed here, yet LoopElemCornerInfo does not treat it as closedPoly, which looks at the flag
    // alone.
    DPoint s{}, t{};
    return e.GetTipPoint(&s, &t) != 0 && Same(s, t);
}

// Narrower than IsClosed: a closed polyline is false here, since it still has vertices and
// segments to leave from.
bool IsFullCurve(const CQoElem& e) {
    if (const DtArc* a = e) return ArcFull(*a);
    if (const DtEllipse* el = e) return EllipseFull(*el);
    return false;
}

double CurveRadius(const CQoElem& e) {
    if (const DtArc* a = e) return a->R;
    if (const DtEllipse* el = e) return el->Rl;
    return 0;
}

bool HasCentre(const CQoElem& e, DPoint* c) {
    if (const DtArc* a = e) {
        *c = a->Center;
        return true;
    }
    if (const DtEllipse* el = e) {
        *c = el->Center;
        return true;
    }
    return false;
}

// ---- cutting the candidate ------------------------------------------------------------------

int CutCandidate(int a, const CStLine& corner, CQoElem* cand, CornerInfo* info) {
    // The candidate is read, cut as a copy, and set back from the copy.
    return VisitDtElem(
        std::as_const(*cand),
        DtElemCases{
            [&](const CDtLine& line) {
                // The visitor holds a const view of the candidate, so the cut runs on a copy. The
                // copy is set back even when the cut returns 0; callers therefore pass a scratch
                // element, never the one they must preserve on failure.
                CDtLine l(line);
                const int r = CQoSchAreaCorner::LoopElemCornerInfoLine(a, corner, &l, info);
                cand->SetDt(static_cast<const DtLine*>(&l));
                return r;
            },
            [&](const CDtArc& curve) {
                CDtArc arc(curve);
                const int r = CQoSchAreaCorner::LoopElemCornerInfoArc(a, corner, &arc, info);
                cand->SetDt(static_cast<const DtArc*>(&arc));
                return r;
            },
            [&](const CDtEllipse& ellipse) {
                CDtEllipse e(ellipse);
                const int r = CQoSchAreaCorner::LoopElemCornerInfoEllipse(a, corner, &e, info);
                cand->SetDt(static_cast<const DtEllipse*>(&e));
                return r;
            },
            [&](const CDtPolyLine& polyline) {
                CDtPolyLine pl(polyline);
                const int r = CQoSchAreaCorner::LoopElemCornerInfoPolyLine(a, corner, &pl, info);
                cand->SetDt(pl);
                return r;
            },
            [](const auto&) { return 0; }});
}

// A full circle or ellipse cut to start at the corner runs counter-clockwise when its
// counter-clockwise tangent there, t, leads to the traced side.
bool OpensCounterClockwise(int a, const CStLine& corner, double t, double r, const DPoint& centre) {
    // With a = -1, a corner direction of 0 and t = 90, the centre lies left (s = -1) and u is -90;
    // the product is positive, -a is 1 and the curve opens counter-clockwise, to the left. With t
    // = -90 the product is negative and it opens clockwise, which again leaves at 90. A tangent
    // parallel to the corner line has no such side, so a alone decides.
    if (PARALLELANGLE(t, corner.Angle, r) != 0) return a >= 0;
    const int s = CStLine(&corner.Pos, t).Position(&centre);
    const double u = qoCaAngleSub(t, corner.Angle);
    return (u * s > 0 ? -a : a) >= 0;
}

// The full curve opened at the angle, running the whole way round in the chosen direction.
template <class Curve>
void OpenAt(Curve* c, double start, bool ccw) {
    // The end angle is kept a whole turn away from the start: from 30 it is 390 counter-clockwise
    // or -330 clockwise. The full flag is dropped because the curve now has a definite start and
    // end at the corner.
    c->As = start;
    c->Ae = ccw ? start + 360.0 : start - 360.0;
    c->Condition = static_cast<std::uint16_t>((c->Condition & ~(kDtFull | kDtClockwise)) | (ccw ? 0 : kDtClockwise));
}

// Line after line: the end shared as a tip, else the crossing of the two infinite lines.
int LineAfterLine(int a, const DtLine& cur, CQoElem* cand, CornerInfo* info) {
    const DtLine c = cand->m_Line;
    const double length = std::hypot(cur.End.x - cur.Start.x, cur.End.y - cur.Start.y);
    const double dir = AngleOf(cur.Start, cur.End);
    DPoint x{};
    bool atEnd = Same(cur.End, c.Start) || Same(cur.End, c.End);
    // Remembers whether the candidate itself passes through the current end; this admits parallel
    // lines below and later limits Pos to the current length.
    const bool through = CDtLine(c).IsOnLine(&cur.End, 0) != 0;
    if (atEnd) {
        x = cur.End;
    } else if (qoCalIns2lext(&cur, &c, &x) == 0) {
        // Parallel: only a candidate through the current end continues it.
        if (!through) return 0;
        x = cur.End;
        atEnd = true;
    }
    // A crossing at the current start would leave none of the current line to trace, so it is no
    // corner.
    if (!atEnd && Same(x, cur.Start)) return 0;
    // Both the info and the candidate are changed on copies, so the returns of 0 below leave the
    // caller's values as they were.
    CornerInfo corner = *info;
    CQoElem cut(*cand);
    if (CutCandidate(a, CStLine(&x, dir), &cut, &corner) == 0) return 0;
    // Straight on with its far end on the current line: it runs back over the current element.
    if (IsTurnZero(corner.Turn, 0)) {
        const DtLine k = cut.m_Line;
        if (CDtLine(cur).IsOnLine(&k.End, 0) != 0) return 0;
    }
    // On a line of length 10, a crossing at 4 that turns to the traced side gets Pos 4; turning
    // away it gets 16, behind traced-side corners within the line. Among away-turning crossings
    // inside the line, the one nearest the end gets the smallest Pos.
    const double d = std::hypot(x.x - cur.Start.x, x.y - cur.Start.y);
    if (corner.Side != 0 && corner.Side != a && !through && !atEnd)
        corner.Pos = 2 * length - d;
    else if (corner.Side != 0 && corner.Side != a)
        corner.Pos = length;
    else
        corner.Pos = d;
    *info = corner;
    *cand = cut;
    return 1;
}

// Two arcs of one circle without crossings: the candidate continues the current arc
// beyond its end.
bool ContinuesOnCircle(const DtArc& cur, const DtArc& cand, DPoint* corner) {
    // Expects arcs that the caller has found to share centre and radius. A full current circle has
    // no end to go on from; a full candidate continues from whatever end the current arc has.
    if (ArcFull(cur)) return false;
    DPoint s{}, e{};
    CDtArc(cur).GetTipPoint(&s, &e);
    if (ArcFull(cand)) {
        *corner = e;
        return true;
    }
    if (CDtArc(cand).IsOnLine(&e, 0) == 0) return false;
    // A point a little beyond the current end, in its direction, on the candidate.
    const double step = std::max(EPD(cur.R) * 4, 1e-3);
    // Containing the end point is not enough, since a candidate may only arrive there. For a
    // counter-clockwise current arc from 0 to 90, a candidate from 90 to 180 holds the probe just
    // past 90, while one from 45 to 90 does not and is refused.
    const double beyond = AngleOf(cur.Center, e) + ((cur.Condition & kDtClockwise) != 0 ? -step : step);
    const DPoint q = CDtArc(cur).GetPoint(beyond);
    double cs = 0, ce = 0;
    // The candidate's angles are taken as a counter-clockwise range, so its own direction does not
    // influence the test.
    qoCalArcAngleCCW(&cand, &cs, &ce);
    double ang = AngleOf(cand.Center, q);
    if (qoCalAngleCorrect(cs, ce, cur.R, &ang) == 0) return false;
    *corner = e;
    return true;
}

}  // namespace

// ---- the per-kind cutting operations ----------------------------------------------------------

int CQoSchAreaCorner::LoopElemCornerInfoLine(int a, const CStLine& corner, CDtLine* cand, CornerInfo* info) {
    const DPoint x = corner.Pos;
    const double dirA = corner.Angle;
    const double len = cand->GetLength();
    const double angle = cand->GetAngle();
    // Projects the offset from the corner onto the corner direction; only a result above the
    // tolerance counts as ahead, so the corner point itself does not.
    auto ahead = [&](const DPoint& p) {
        const double t = (p.x - x.x) * std::cos(dirA * kPi / 180) + (p.y - x.y) * std::sin(dirA * kPi / 180);
        return ZEROGR(t) != 0;
    };
    if (PARALLELANGLE(angle, dirA, len) != 0 && CStLine(corner).IsOnLine(&cand->Start) != 0) {
        if (Same(cand->Start, x) && ahead(cand->End)) {
        } else if (Same(cand->End, x) && ahead(cand->Start)) {
            cand->Turn();
        } else {
            // The candidate is redrawn from the corner to its farthest end ahead. With the corner
            // at 0 heading along positive x, a line from 3 to 8 becomes 0 to 8, closing the gap,
            // and one from -2 to 5 becomes 0 to 5. With nothing ahead there is no continuation.
            const bool sa = ahead(cand->Start), ea = ahead(cand->End);
            if (!sa && !ea) return 0;
            const double ds = std::hypot(cand->Start.x - x.x, cand->Start.y - x.y);
            const double de = std::hypot(cand->End.x - x.x, cand->End.y - x.y);
            const DPoint far = sa && (!ea || ds > de) ? cand->Start : cand->End;
            *cand = CDtLine(&x, &far);
            if (ZERO(cand->GetLength()) != 0) return 0;
        }
        // Side is left untouched here, so a straight continuation stays undecided when it came in
        // as 0.
        info->Point = x;
        info->Turn = 0;
        info->Radius = 0;
        return 1;
    }
    if (Same(cand->Start, x)) {
    } else if (Same(cand->End, x)) {
        cand->Turn();
    } else if (cand->IsOnLine(&x, 0) != 0) {
        // The corner splits the line into two halves on opposite sides of the current direction;
        // the one whose far end is on side a is kept. The ends are copied first because the
        // candidate is overwritten.
        const DPoint s = cand->Start, e = cand->End;
        const CDtLine toStart(&x, &s), toEnd(&x, &e);
        *cand = corner.Position(&s) == a ? toStart : toEnd;
    } else {
        // The candidate extended to the corner, from its farther end.
        const double ds = std::hypot(cand->Start.x - x.x, cand->Start.y - x.y);
        const double de = std::hypot(cand->End.x - x.x, cand->End.y - x.y);
        const DPoint far = ds > de ? cand->Start : cand->End;
        *cand = CDtLine(&x, &far);
    }
    info->Point = x;
    // A direction of 0 followed by a candidate at 90 gives a turn of 90 and side -1, left. A Side
    // already set by the caller is kept.
    info->Turn = qoCaAngleSub(dirA, cand->GetAngle());
    info->Radius = 0;
    if (info->Side == 0) info->Side = info->Turn > 0 ? -1 : 1;
    return 1;
}

int CQoSchAreaCorner::LoopElemCornerInfoArc(int a, const CStLine& corner, CDtArc* cand, CornerInfo* info) {
    const DPoint x = corner.Pos;
    const double dirA = corner.Angle;
    const double R = cand->R;
    const double ax = AngleOf(cand->Center, x);
    auto startDir = [](const DtArc& arc) {
        return (arc.Condition & kDtClockwise) != 0 ? arc.As - 90.0 : arc.As + 90.0;
    };
    const DPoint centre = cand->Center;
    auto centreSide = [&](const CStLine& line) { return line.Position(&centre); };
    if (ArcFull(*cand)) {
        // ax + 90 is the circle's counter-clockwise tangent at the corner. The opening direction
        // is picked to lead to the traced side, so Side can be set to a directly.
        OpenAt(cand, ax, OpensCounterClockwise(a, corner, ax + 90.0, R, centre));
        info->Side = a;
    } else {
        DPoint s{}, e{};
        cand->GetTipPoint(&s, &e);
        const bool tip = Same(s, x) || Same(e, x);
        if (Same(s, x)) {
        } else if (Same(e, x)) {
            cand->Turn();
        } else {
            DtArc p1{}, p2{};
            // The first part runs into the corner, so it is reversed; after that both parts leave
            // the corner, in opposite directions.
            if (cand->Divide(&x, &p1, &p2) == 0) return 0;
            CDtArc first(p1), second(p2);
            first.Turn();
            const double t1 = qoCaAngleSub(dirA, startDir(first));
            // At a tangential contact one half goes straight on and the other turns back, and both
            // bend towards the centre. With the centre on the traced side the half turning back is
            // taken, being the sharpest turn that way; otherwise the one going straight on.
            if (IsTurnZero(t1, R) || IsTurnBack(t1, R)) {
                const int c = centreSide(corner);
                info->Side = c;
                if (IsTurnZero(t1, R))
                    *cand = a == c ? second : first;
                else
                    *cand = a == c ? first : second;
            } else {
                if (a < 0)
                    *cand = t1 > 0 ? first : second;
                else
                    *cand = t1 >= 0 ? first : second;
                if (info->Side == 0) info->Side = a;
            }
        }
        // At a tip there was no half to choose, so the side follows from the turn itself. A
        // tangential start stays 0 for the caller to settle from the centre.
        if (tip && info->Side == 0) {
            const double t = qoCaAngleSub(dirA, startDir(*cand));
            info->Side = IsTurnZero(t, R) ? 0 : (t > 0 ? -1 : 1);
        }
    }
    info->Point = x;
    double turn = qoCaAngleSub(dirA, startDir(*cand));
    // Snaps to exactly 0, because later steps compare the turn with 0 without a tolerance.
    if (IsTurnZero(turn, R)) turn = 0;
    if (IsTurnBack(turn, R)) {
        const int c = centreSide(corner);
        // Must be read before Radius is overwritten at the end. A positive value is the current
        // arc's radius and means an arc follows an arc.
        const double r0 = info->Radius;
        if (r0 > 0) {
            const int s = info->Side;
            if (c != s) {
                info->Side = -s;
                turn = 180.0 * s;
            } else if (ZERO(R - r0) != 0) {
                // Turning back with the same radius on the side already recorded counts as neither
                // side, with no turn.
                info->Side = 0;
                // The sign of a reversal depends on which circle is tighter. With the candidate's
                // centre to the left and a current radius of 10, a candidate of radius 5 turns
                // left by 180, and one of radius 20 turns right by -180. A centre on the right
                // swaps the comparison.
                turn = 0;
            } else if (c <= 0 ? R < r0 : R > r0) {
                info->Side = -1;
                turn = 180.0;
            } else {
                info->Side = 1;
                turn = -180.0;
            }
        } else {
            // After an element that is not an arc, the reversal goes towards the centre: a centre
            // on the left, c = -1, gives 180.
            info->Side = c;
            turn = -180.0 * c;
        }
    }
    if (turn != 0 && info->Side == 0) info->Side = CStLine(&x, dirA + turn).Position(&centre);
    info->Turn = turn;
    info->Radius = (cand->Condition & kDtClockwise) != 0 ? -R : R;
    return 1;
}

int CQoSchAreaCorner::LoopElemCornerInfoEllipse(int a, const CStLine& corner, CDtEllipse* cand, CornerInfo* info) {
    const DPoint x = corner.Pos;
    const double dirA = corner.Angle;
    const double R = cand->Rl;
    const double ex = Eccentric(*cand, x);
    auto startDir = [](const DtEllipse& e) { return EllipseDirAt(e, e.As); };
    const DPoint centre = cand->Center;
    const int c = corner.Position(&centre);
    if (EllipseFull(*cand)) {
        // OpensCounterClockwise expects the counter-clockwise tangent, while EllipseDirAt follows
        // the clockwise flag, so the flag is cleared on a copy first.
        DtEllipse ccwCopy = *cand;
        ccwCopy.Condition &= ~kDtClockwise;
        OpenAt(cand, ex, OpensCounterClockwise(a, corner, EllipseDirAt(ccwCopy, ex), R, centre));
        info->Side = a;
    } else {
        DPoint s{}, e{};
        cand->GetTipPoint(&s, &e);
        if (Same(s, x)) {
        } else if (Same(e, x)) {
            cand->Turn();
        } else {
            DtEllipse p1{}, p2{};
            if (cand->Divide(&x, &p1, &p2) == 0) return 0;
            CDtEllipse first(p1), second(p2);
            first.Turn();
            const double t1 = qoCaAngleSub(dirA, startDir(first));
            // Chooses between the halves as for arcs, but leaves Side alone; it is set below from
            // the turn of the piece that was kept.
            if (IsTurnZero(t1, R))
                *cand = a == c ? second : first;
            else if (IsTurnBack(t1, R))
                *cand = a == c ? first : second;
            else if (a < 0)
                *cand = t1 > 0 ? first : second;
            else
                *cand = t1 >= 0 ? first : second;
        }
    }
    info->Point = x;
    double turn = qoCaAngleSub(dirA, startDir(*cand));
    // A tangential start leaves Side as it came in, normally 0 for an ellipse that was divided;
    // LoopElemCornerInfo then takes the side of the centre.
    if (IsTurnZero(turn, R)) turn = 0;
    if (IsTurnBack(turn, R)) {
        info->Side = c;
        turn = -180.0 * c;
    } else if (turn != 0) {
        info->Side = a;
    }
    info->Turn = turn;
    info->Radius = R;
    return 1;
}

int CQoSchAreaCorner::LoopElemCornerInfoPolyLine(int a, const CStLine& corner, CDtPolyLine* cand, CornerInfo* info) {
    const DPoint x = corner.Pos;
    auto firstDir = [](const CDtPolyLine& pl) {
        DtLine seg{};
        pl.GetDtLine(0, &seg);
        return AngleOf(seg.Start, seg.End);
    };
    auto firstEndSide = [&](const CDtPolyLine& pl) {
        DtLine seg{};
        pl.GetDtLine(0, &seg);
        return corner.Position(&seg.End);
    };
    DPoint s{}, e{};
    const bool tips = cand->GetTipPoint(&s, &e) != 0;
    if (tips && Same(s, x)) {
    } else if (tips && Same(e, x)) {
        cand->Turn();
    } else {
        CDtPolyLine before, after;
        // Both parts need at least two points, or one of them has no segment to give a direction.
        // A failed division goes on to the closed case.
        if (cand->Divide(&x, &before, &after) != 0 && before.GetCount() >= 2 && after.GetCount() >= 2) {
            before.Turn();
            *cand = firstEndSide(before) == a ? before : after;
        } else {
            // A closed polyline opened at the vertex X.
            if (cand->IsClose() == 0) return 0;
            const int n = cand->GetCount();
            int k = -1;
            DPoint v{};
            for (int i = 0; i < n && k < 0; ++i)
                if (cand->GetPoint(i, &v) != 0 && Same(v, x)) k = i;
            if (k < 0) return 0;
            CDtPolyLine open;
            // Runs to n inclusive and wraps round, so the opening vertex appears at both ends.
            // With four points and k = 2 the order is 2, 3, 0, 1, 2.
            for (int i = 0; i <= n; ++i) {
                cand->GetPoint((k + i) % n, &v);
                open.AddPoint(&v);
            }
            // The opened loop can be walked either way; it is reversed unless its first segment
            // ends on the traced side.
            if (firstEndSide(open) != a) open.Turn();
            *cand = open;
        }
    }
    if (cand->GetCount() < 2) return 0;
    info->Point = x;
    info->Turn = qoCaAngleSub(corner.Angle, firstDir(*cand));
    info->Radius = 0;
    if (info->Side == 0) info->Side = info->Turn > 0 ? -1 : 1;
    return 1;
}

// ---- the corner between two elements ------------------------------------------------------------

int CQoSchAreaCorner::LoopElemCornerInfo(int a, const CQoElem& current, CQoElem* candidate, CornerInfo* info) {
    // Cleared before the first return, so a rejected pair of kinds reports kNoCorner.
    info->Clear();
    const int ck = current.GetType(), nk = candidate->GetType();
    if (!IsDtElemCurve(ck) || !IsDtElemCurve(nk)) return 0;
    // A polyline candidate whose ends meet is a closed one.
    if (nk == kDtElemPolyLine) {
        CDtPolyLine pl(candidate->m_PolyLine);
        DPoint p0{}, pn{};
        // More than three points are required so that three remain once the repeated end is
        // removed: a triangle stored as four points becomes a closed one of three.
        if (pl.IsClose() == 0 && pl.GetCount() > 3 && pl.GetPoint(0, &p0) != 0 &&
            pl.GetPoint(pl.GetCount() - 1, &pn) != 0 && Same(p0, pn)) {
            pl.DelPoint(pl.GetCount() - 1);
            pl.SetClose(1);
            candidate->SetDt(pl);
        }
    }
    if (ck == kDtElemLine && nk == kDtElemLine) return LineAfterLine(a, current.m_Line, candidate, info);

    const bool closed = IsClosed(current);
    DPoint start{}, end{};
    // A full curve may report no tips; its start angle then serves as both start and end, and a
    // closed polyline uses its first point.
    if (current.GetTipPoint(&start, &end) == 0) {
        if (const DtArc* arc = current) start = end = CDtArc(*arc).GetPoint(arc->As);
        if (const DtEllipse* el = current) start = end = EllipsePoint(*el, el->As);
        if (const DtPolyLine* pl = current; pl != nullptr && pl->Count > 0) start = end = pl->Points[0];
    }
    const double length = current.GetLength();

    // The crossings of the two elements, lying on both.
    CDPointArray found;
    current.GetCrossPoint(*candidate, &found);
    CDPointArray crossings;
    bool startKept = false;
    for (int i = 0; i < found.GetCount(); ++i) {
        const DPoint p = found[i];
        if (current.IsOnLine(&p, 0) == 0 || candidate->IsOnLine(&p, 0) == 0) continue;
        // The start of an open element is no corner, as nothing would be traced before it. For a
        // closed element the same point is also its end, so it is remembered for later.
        if (Same(p, start)) {
            startKept = startKept || closed;
            continue;
        }
        crossings.Add(p);
    }
    crossings.RemoveSameAll(1);
    // The order matters: the loop below stops at the first corner on the traced side. A closed
    // element's start is added only after sorting, so that it is tried last, as the end of the
    // trace.
    current.Sort(crossings);
    if (startKept) crossings.Add(start);

    bool touchOnly = false, touchEllipse = false;
    const DtArc* curArc = current;
    const DtEllipse* curEllipse = current;
    const DtPolyLine* curPoly = current;
    // A closed polyline is opened at the corner: it leaves there along its first segment
    // and the corner lies at its whole length.
    const bool closedPoly = curPoly != nullptr && (curPoly->Condition & kDtPolyClosed) != 0;
    const DtLine* candLine = *candidate;
    if (crossings.GetCount() == 0) {
        if (const DtArc* ca = *candidate; ca != nullptr && curArc != nullptr) {
            DPoint x{};
            // Arcs on one circle overlap instead of crossing, so they yield no crossing points and
            // need their own test for a continuation.
            if (ZERO(ca->Center.x - curArc->Center.x) != 0 && ZERO(ca->Center.y - curArc->Center.y) != 0 &&
                ZERO(ca->R - curArc->R) != 0 && ContinuesOnCircle(*curArc, *ca, &x)) {
                crossings.Add(x);
            } else if (ArcFull(*ca) || ArcFull(*curArc)) {
                return 0;
            }
        } else if (IsFullCurve(*candidate)) {
            return 0;
        }
        if (crossings.GetCount() == 0) {
            // Without a crossing the elements can still join at the current end: a candidate tip
            // lies there, or a polyline passes within tolerance of the end of a line. A negative
            // distance does not count as near.
            const double near = candidate->GetDistance(&end, nullptr);
            DPoint cs{}, ce{};
            const bool tipAtEnd = candidate->GetTipPoint(&cs, &ce) != 0 && (Same(cs, end) || Same(ce, end));
            const bool tolerant = ck == kDtElemLine && nk == kDtElemPolyLine && near >= 0 && ZERO(near) != 0;
            if (!tipAtEnd && !tolerant) return 0;
            crossings.Add(end);
        }
    } else if (curArc != nullptr && candLine != nullptr && crossings.GetCount() == 1) {
        // A line touching the circle in one point.
        DPoint pts[2];
        // At a tangency the line is parallel to the circle's own direction, which cannot tell its
        // halves apart, so the loop measures from the radius instead.
        touchOnly = qoCalCrossLC(candLine, curArc, pts) == 1;
    } else if (curEllipse != nullptr && candLine != nullptr && crossings.GetCount() == 1) {
        DPoint pts[2];
        int count = 0;
        touchEllipse = qoCalInsleExt(candLine, curEllipse, pts, &count) != 0 && count == 1;
    }
    // Two full circles that merely touch give no corner, since the trace could not pass from one
    // to the other by crossing.
    if (curArc != nullptr && crossings.GetCount() == 1 && candidate->IsArc() != 0 && ArcFull(*curArc) &&
        ArcFull(candidate->m_Arc)) {
        DPoint pts[2];
        const DtArc other = candidate->m_Arc;
        if (qoCalCross2Circle(curArc, &other, pts) == 1) return 0;
    }

    const double curR = CurveRadius(current);
    for (int i = 0; i < crossings.GetCount(); ++i) {
        const DPoint x = crossings[i];
        // A new info for each crossing keeps Side and Radius of an earlier one from steering this
        // cut.
        CornerInfo corner;
        corner.Clear();
        double dir = closedPoly ? LeavingDir(current.m_PolyLine, x) : DirAt(current, x);
        if (touchOnly) dir = AngleOf(curArc->Center, x);
        if (touchEllipse) dir = AngleOf(curEllipse->Center, x);
        // Handed in as the current radius that LoopElemCornerInfoArc needs to decide a reversal
        // between two arcs.
        if (curArc != nullptr && candidate->IsArc() != 0) corner.Radius = curArc->R;
        CQoElem cut(*candidate);
        if (CutCandidate(a, CStLine(&x, dir), &cut, &corner) == 0) return 0;
        if (touchOnly) {
            const bool cw = (curArc->Condition & kDtClockwise) != 0;
            // Converts the turn from the radius back to the tangent. On a counter-clockwise circle
            // touched at 0 degrees, a line leaving at 90 turns 90 from the radius and 0 from the
            // tangent. The line lies outside the circle, which is right of a counter-clockwise arc
            // and left of a clockwise one.
            corner.Turn += cw ? 90.0 : -90.0;
            corner.Side = cw ? -1 : 1;
        }
        if (touchEllipse) corner.Side = (curEllipse->Condition & kDtClockwise) != 0 ? -1 : 1;
        DPoint centre{};
        // A curve that goes straight on still bends to one side; its centre tells which.
        if (corner.Side == 0 && (cut.IsArc() != 0 || cut.IsEllipse() != 0) && HasCentre(cut, &centre))
            corner.Side = CStLine(&x, dir).Position(&centre);
        const double d = closedPoly ? length : LengthTo(current, x, closed && Same(x, start));
        // The points come in order along the element, so the first corner that does not turn away
        // is the nearest and replaces whatever was kept before.
        if (corner.Side == a || corner.Side == 0) {
            corner.Pos = d;
            *info = corner;
            *candidate = cut;
            break;
        }
        // On a full circle a turn into its inside is dropped: the inside is on the right of a
        // clockwise circle and on the left of a counter-clockwise one.
        if (curArc != nullptr && ArcFull(*curArc) &&
            ((curArc->Condition & kDtClockwise) != 0 ? corner.Side == 1 : corner.Side == -1))
            continue;
        const double near = cut.GetDistance(&end, nullptr);
        // With length 10 and d = 4 the corner ranks at 16, or at 10 when the cut candidate touches
        // the current end. The smallest Pos is kept, and kNoCorner lets the first one in.
        corner.Pos = near >= 0 && ZERO(near) != 0 ? length : 2 * length - d;
        if (corner.Pos < info->Pos) {
            *info = corner;
            *candidate = cut;
        }
    }
    (void)curR;
    return info->Pos != CornerInfo::kNoCorner ? 1 : 0;
}

int CQoSchAreaCorner::LoopElemCornerInfo(int a, const CQoDtbRecord& current, CQoDtbRecord* candidate,
                                         CornerInfo* info) {
    // Cleared here too, because a record that yields no element returns before the inner call.
    // Work is done on local elements, and the candidate record is written only after a corner was
    // found.
    info->Clear();
    CQoElem cur, cand;
    if (current.GetElem(&cur, nullptr) == 0 || candidate->GetElem(&cand, nullptr) == 0) return 0;
    if (LoopElemCornerInfo(a, cur, &cand, info) == 0) return 0;
    candidate->SetElem(&cand, nullptr);
    return 1;
}
