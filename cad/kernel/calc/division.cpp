/*
 * Divides a line, arc or ellipse at a cut point and builds the piece that starts there and runs
 * towards a pick. The line is decided by signs of dot products. The arc and ellipse work on
 * angles: the element is reduced to a counter-clockwise range, cut and pick become angles fitted
 * to that range, and TowardsEnd chooses the end to run to. Results are built in a local and
 * written out last, so a failed call leaves the output alone.
 */
#include "cad/kernel/calc/division.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"

using cad::calc::Distance;
using cad::calc::SamePoint;

namespace {

// Only the sign matters to the callers: negative means a and b lie on opposite sides of origin,
// zero means square across or a point at origin.
double Dot(const DPoint& a, const DPoint& b, const DPoint& origin) {
    return (a.x - origin.x) * (b.x - origin.x) + (a.y - origin.y) * (b.y - origin.y);
}

std::uint16_t WithClockwise(std::uint16_t condition, bool clockwise) {
    return static_cast<std::uint16_t>(clockwise ? condition | kDtClockwise
                                                : condition & ~kDtClockwise);
}

// The direction from the cut towards the pick once the cut is neither an end nor the whole
// turn: along the range to its end e when the cut lies before the pick on it, else back to
// its start s; a cut off the range goes to e when the pick lies nearer to s. True for e.
bool TowardsEnd(double s, double e, double cut, double pick, double r) {
    // Plain numbers are compared, so both angles must have gone through qoCalAngleCorrect first.
    // On 0 to 90 with the cut at 30, a pick at 60 gives e and one at 10 gives s.
    if (qoCalChkdegr(s, e, cut, r)) return cut < pick;
    return std::fabs(qoCaAngleSub(pick, e)) > std::fabs(qoCaAngleSub(pick, s));
}

// A full circle or ellipse is divided as the turn from 0 to 360.
template <class Element>
void OpenFullTurn(Element& o) {
    // Must run before the counter-clockwise range is taken, since s and e are derived from these
    // angles.
    if (o.Condition & kDtFull) {
        o.As = 0.0;
        o.Ae = 360.0;
    }
}

}  // namespace

extern "C" {

int qoDfdrLine(const DtLine* l, DtLine* out, const DPoint* cut, const DPoint* pick) noexcept {
    // Copies are taken because out may be l, and cut or pick may point into it.
    const DtLine a = *l;
    const DPoint d = *cut;
    const DPoint p = *pick;
    auto farther = [&](bool startOnTie) {
        const double ds = Distance(d, a.Start);
        const double de = Distance(d, a.End);
        if (ds == de) return startOnTie ? a.Start : a.End;
        return ds > de ? a.Start : a.End;
    };
    if (SamePoint(d, a.Start)) {
        *out = a;
    } else if (SamePoint(d, a.End)) {
        *out = DtLine{a.End, a.Start};
    } else if (Dot(a.Start, a.End, d) > 0.0) {
        *out = DtLine{d, farther(false)};
    } else if (SamePoint(p, d)) {
        *out = DtLine{d, farther(true)};
    } else {
        // For a line from 0 to 10 cut at 4, a pick at x = 8 gives 4 * 6 = 24 and runs to End; x =
        // 1 gives -18 and runs to Start.
        const double h = Dot(p, a.End, d);
        if (h == 0.0) return 0;
        *out = DtLine{d, h > 0.0 ? a.End : a.Start};
    }
    return 1;
}

int qoDfdrArc(const DtArc* c, DtArc* out, const DPoint* cut, const DPoint* pick) noexcept {
    const DtArc a = *c;
    if (ZERO(a.R)) return 0;
    DtArc o = a;
    OpenFullTurn(o);
    double s;
    double e;
    // s and e run counter-clockwise whichever way the arc was stored, so the branches below set
    // the direction bit themselves.
    qoCalArcAngleCCW(&o, &s, &e);
    const DPoint centre = a.Center;
    double ap = atan2d(pick->y - centre.y, pick->x - centre.x);
    double ad = atan2d(cut->y - centre.y, cut->x - centre.x);
    qoCalAngleCorrect(s, e, a.R, &ap);
    qoCalAngleCorrect(s, e, a.R, &ad);
    o.As = ad;
    if (qoCalArcIsCircle(&a)) {
        // The sign of the turn from cut to pick picks the sense: cut 45 with pick 100 goes
        // counter-clockwise, with pick 10 clockwise.
        o.Condition = WithClockwise(o.Condition, qoCaAngleSub(ad, ap) < 0.0);
        o.Ae = ad + 360.0;
    } else if (SamePoint(*cut, cad::calc::ArcStartPoint(a)) || ZEROANGLE(a.As - ad, a.R)) {
        // The whole arc, from the cut.
    } else if (SamePoint(*cut, cad::calc::ArcEndPoint(a)) || ZEROANGLE(a.Ae - ad, a.R)) {
        // Swapping the ends has to flip the direction too, or the result would cover the
        // complementary arc: 0 to 90 cut at 90 becomes 90 to 0 clockwise.
        o.Condition = static_cast<std::uint16_t>(o.Condition ^ kDtClockwise);
        o.As = a.Ae;
        o.Ae = a.As;
    } else {
        const bool toEnd = TowardsEnd(s, e, ad, ap, a.R);
        o.Ae = toEnd ? e : s;
        o.Condition = WithClockwise(o.Condition, !toEnd);
    }
    // Left set, the mark would make a later division reopen the result at 0 and lose its start at
    // the cut.
    o.Condition = static_cast<std::uint16_t>(o.Condition & ~kDtFull);
    qoCalArcAngle(0, &o);
    *out = o;
    return 1;
}

int qoDfdrEllipse(const DtEllipse* e, DtEllipse* out, const DPoint* cut,
                  const DPoint* pick) noexcept {
    const DtEllipse given = *e;
    if (ZERO(given.Rl) || ZERO(given.Rs)) return 0;
    DtEllipse o;
    // From here on angles are those of the normal form, which may differ from the stored ones: a 2
    // by 4 ellipse at angle 0 becomes 4 by 2 at 90.
    qoEllipseConvLS(&given, &o);
    OpenFullTurn(o);
    double s;
    double t;
    qoCalElpArcAngleCCW(&o, &s, &t);
    double ap = 0.0;
    double ad = 0.0;
    if (!qoCalElpDeg(&o, pick, &ap) || !qoCalElpDeg(&o, cut, &ad)) return 0;
    qoCalAngleCorrect(s, t, o.Rl, &ap);
    qoCalAngleCorrect(s, t, o.Rl, &ad);
    // Kept because o.As is overwritten next, while a cut at either end still needs the original
    // pair.
    const double formAs = o.As;
    const double formAe = o.Ae;
    o.As = ad;
    DPoint ends[2];
    qoCalElpCd(&given, ends);
    const bool givenClockwise = (given.Condition & kDtClockwise) != 0;
    auto at = [cut](const DPoint& q) { return ZERO(std::hypot(cut->x - q.x, cut->y - q.y)); };
    if (qoCalElpIsFull(&given)) {
        const bool clockwise = qoCaAngleSub(ad, ap) < 0.0;
        o.Condition = WithClockwise(o.Condition, clockwise);
        if (clockwise) {
            o.As = ad - 360.0;
            o.Ae = ad;
        } else {
            o.Ae = ad + 360.0;
        }
    } else if (at(ends[0])) {
        o.As = formAs;
        o.Ae = formAe;
        o.Condition = WithClockwise(o.Condition, givenClockwise);
    } else if (at(ends[1])) {
        o.As = formAe;
        o.Ae = formAs;
        o.Condition = WithClockwise(o.Condition, !givenClockwise);
    } else {
        const bool toEnd = TowardsEnd(s, t, ad, ap, given.Rs);
        o.Ae = toEnd ? t : s;
        o.Condition = WithClockwise(o.Condition, !toEnd);
    }
    o.Condition = static_cast<std::uint16_t>(o.Condition & ~kDtFull);
    double as = o.As;
    double ae = o.Ae;
    // Only the two angles are passed, so the direction survives in the condition bit alone: a
    // clockwise piece from 60 to 0 is stored as -300 to 0.
    qoCalArcAngle360(&as, &ae);
    o.As = as;
    o.Ae = ae;
    *out = o;
    return 1;
}

}  // extern "C"
