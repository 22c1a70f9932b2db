/*
 * Gives a circular arc its operations: construction, measuring, containment, crossings, distances,
 * editing, joining and splitting. They work on a centre, a radius, two angles in degrees and
 * Condition bits for full circle and clockwise travel. Length, open angle and middle point come
 * from a counterclockwise span, whereas tips and tangents use As and Ae directly. SetTipPoint
 * measures angles from Center, so a method that moves the centre must do so before calling it. The
 * numerical solving is left to the qoCal and qoMes routines.
 */
#include "cad/kernel/geom/dt_arc.h"

#include <cmath>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/geom/arc_span.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/segment_distance.h"
#include "cad/kernel/geom/st_line.h"

using cad::calc::Distance;
using cad::calc::SamePoint;
using cad::calc::detail::kPi;
using cad::geom::FixedAngularTolerance;
using cad::geom::span::Whole;

namespace {

// Arc a lies on the circle of b within tol: both tips and the crossing of a with the ray
// from b's centre towards a's centre.
bool FitsCircle(const CDtArc& a, const CDtArc& b, double tol) {
    const DPoint ac = a.Center;
    const DPoint bc = b.Center;
    if (std::fabs(ac.x - bc.x) < tol && std::fabs(ac.y - bc.y) < tol &&
        std::fabs(a.R - b.R) < tol) {
        return true;
    }
    DPoint tips[2];
    // A full circle has no tips, so the ray test below judges it alone.
    if (a.GetTipPoint(&tips[0], &tips[1])) {
        for (const DPoint& t : tips) {
            if (std::fabs(Distance(t, bc) - b.R) > tol) return false;
        }
    }
    // Two circles of different radius can share both tips, so the tips prove little by themselves;
    // the ray checks the bulge between them. If it does not meet a, n is 0 and the tips have
    // decided.
    const CStLine ray(&bc, atan2d(ac.y - bc.y, ac.x - bc.x));
    DPoint cross[2];
    const int n = ray.GetCrossPoint(&a, cross, 1);
    for (int i = 0; i < n; ++i) {
        if (std::fabs(Distance(cross[i], bc) - b.R) > tol) return false;
    }
    return true;
}

}  // namespace

// The angle, in degrees, that spans 1e-6 at radius r, so angular checks mean the same distance on
// each arc: about 5.73e-5 at r = 1 and 5.73e-7 at r = 100.
double cad::geom::FixedAngularTolerance(double r) noexcept {
    // Below 1e-6 the sine would exceed 1.
    if (ZERO(r) || r <= 1e-6) return 1e-6;
    return std::asin(1e-6 / r) * 180.0 / kPi;
}

// Condition is replaced whole, so no earlier bit survives. The angles are stored as given, without
// normalising.
void CDtArc::SetDt(const DPoint* c, double r, double as, double ae, int full, int cw) noexcept {
    Center = *c;
    R = r;
    As = as;
    Ae = ae;
    Condition = static_cast<std::uint16_t>((full ? kDtFull : 0) | (cw ? kDtClockwise : 0));
}

void CDtArc::GetDt(DPoint* c, double* r, double* as, double* ae, int* full,
                   int* cw) const noexcept {
    *c = Center;
    *r = R;
    *as = As;
    *ae = Ae;
    // Only these two outputs may be null; the four before them are written unconditionally.
    if (full != nullptr) *full = (Condition & kDtFull) ? 1 : 0;
    if (cw != nullptr) *cw = IsCW();
}

int CDtArc::SetDt(const DPoint* p1, const DPoint* p2, const DPoint* p3, int full) noexcept {
    if (!qoCalArc3p(p1, p2, p3, this)) return 0;
    // The bit is added to the Condition already there, which keeps the direction of travel.
    if (full) Condition = static_cast<std::uint16_t>(Condition | kDtFull);
    return 1;
}

int CDtArc::SetDt(const DPoint* p1, double dir, const DPoint* p2, int full) noexcept {
    if (!qoCalArcVec(p1, dir, p2, this)) return 0;
    if (full) Condition = static_cast<std::uint16_t>(Condition | kDtFull);
    return 1;
}

int CDtArc::IsCircle(int f) const noexcept {
    // With f == 0 the flag alone decides. Otherwise an arc that closes to within tolerance counts
    // too: at R = 1, an open angle above about 359.99994.
    if (Condition & kDtFull) return 1;
    if (f == 0) return 0;
    return GetOpenAngle() > 360.0 - FixedAngularTolerance(R) ? 1 : 0;
}

CDtArc& CDtArc::operator+=(const DPoint& d) noexcept {
    cad::geom::span::MoveCentre(*this, d.x, d.y);
    return *this;
}

CDtArc& CDtArc::operator-=(const DPoint& d) noexcept {
    cad::geom::span::MoveCentre(*this, -d.x, -d.y);
    return *this;
}

CDtArc& CDtArc::operator*=(double k) noexcept {
    Center = DPoint{Center.x * k, Center.y * k};
    R *= k;
    return *this;
}

CDtArc& CDtArc::operator/=(double k) noexcept {
    Center = DPoint{Center.x / k, Center.y / k};
    R /= k;
    return *this;
}

// The result stays a circle, so the radius takes the smaller factor: (2, 3) turns centre (1, 1)
// and R 5 into (2, 3) and 10. The angles are kept.
CDtArc& CDtArc::operator*=(DPoint f) noexcept {
    Center = DPoint{Center.x * f.x, Center.y * f.y};
    R *= f.x < f.y ? f.x : f.y;
    return *this;
}

CDtArc& CDtArc::operator/=(DPoint f) noexcept {
    Center = DPoint{Center.x / f.x, Center.y / f.y};
    // The same smaller factor as in operator*=, so dividing by f undoes multiplying by f, apart
    // from rounding.
    R /= f.x < f.y ? f.x : f.y;
    return *this;
}

// Angles are compared with the tolerance for this arc's radius. Condition must match in all its
// bits, so a flagged full circle differs from an unflagged arc with the same angles.
int CDtArc::operator==(const CDtArc& a) const noexcept {
    const double t = FixedAngularTolerance(R);
    return (ZERO(Center.x - a.Center.x) && ZERO(Center.y - a.Center.y) && ZERO(R - a.R) &&
            std::fabs(qoCaAngleSub(As, a.As)) <= t && std::fabs(qoCaAngleSub(Ae, a.Ae)) <= t &&
            Condition == a.Condition)
               ? 1
               : 0;
}

void CDtArc::GetAngleCCW(double* s, double* e) const noexcept {
    cad::geom::span::CounterClockwise(*this, s, e);
}

double CDtArc::GetOpenAngle() const noexcept {
    double s;
    double e;
    GetAngleCCW(&s, &e);
    return e - s;
}

DPoint CDtArc::GetPoint(double a) const noexcept {
    return cad::calc::PointAtAngle(Center, R, a);
}

DPoint CDtArc::GetMiddlePoint() const noexcept {
    double s;
    double e;
    GetAngleCCW(&s, &e);
    // Halving the counterclockwise span avoids the trap of averaging across 0: a span from 350 to
    // 370 gives 360, not the opposite side.
    return GetPoint(s + (e - s) / 2.0);
}

// Returns 0 for a full circle and leaves both outputs untouched, so callers must check the result
// or rule out a full circle first.
int CDtArc::GetTipPoint(DPoint* start, DPoint* end) const noexcept {
    if (Condition & kDtFull) return 0;
    if (start != nullptr) *start = GetPoint(As);
    if (end != nullptr) *end = GetPoint(Ae);
    return 1;
}

double CDtArc::GetLength() const noexcept {
    double s;
    double e;
    qoCalArcAngleCCW(this, &s, &e);
    return std::fabs(e - s) * 2.0 * kPi * R / 360.0;
}

int CDtArc::IsZero() const noexcept {
    if (ZERO(R)) return 1;
    // Tested before the angles, so a full circle with a real radius is never zero, whatever As and
    // Ae hold.
    if (Condition & kDtFull) return 0;
    double s;
    double e;
    qoCalArcAngleCCW(this, &s, &e);
    return ZEROANGLE(e - s, R);
}

int CDtArc::IsOnLine(const DPoint* p, int f) const noexcept {
    // A non-zero f asks about the whole circle, 0 about the arc itself.
    return f != 0 ? qoCalOnCircle(this, p) : qoCalOnArc(this, p);
}

int CDtArc::IsBetweenAngle(double a) const noexcept {
    return qoCalChkAngle(this, a);
}

int CDtArc::Position(const DPoint* p) const noexcept {
    return CDtPoint(*p).Position(this);
}

int CDtArc::IsInSide(const DPoint* p) const noexcept {
    return Distance(Center, *p) <= R ? 1 : 0;
}

int CDtArc::IsInSide(const DtLine* l) const noexcept {
    // A disc is convex, so both ends inside means the whole segment is inside.
    return (IsInSide(&l->Start) && IsInSide(&l->End)) ? 1 : 0;
}

int CDtArc::IsInSide(const DtArc* a) const noexcept {
    const CDtArc other(*a);
    const double d = Distance(Center, other.Center);
    // The other arc's whole disc fits: with R 5, other radius 2 and centres 3 apart, 5 + e > 5.
    // Centres 8 apart exceed 7, and the next test rejects them.
    if (qoCalErrDistGet() + R > other.R + d) return 1;
    if (d > R + other.R) return 0;
    // A full circle that did not fit above has some part outside, so only partial arcs go on.
    if (other.Condition & kDtFull) return 0;
    // This arc is widened to its circle, because being inside concerns the disc and not the piece
    // actually drawn.
    const CDtArc circle(Whole(*this));
    DPoint cross[2];
    const int n = circle.GetCrossPoint(a, cross);
    if (n > 0) {
        DPoint ts;
        DPoint te;
        other.GetTipPoint(&ts, &te);
        // Only a closed arc touching the circle at its own (coinciding) tips stays inside.
        for (int i = 0; i < n; ++i) {
            if (!SamePoint(cross[i], ts) || !SamePoint(cross[i], te)) return 0;
        }
    }
    // With no real crossing left, the other arc lies wholly on one side of the circle, so one
    // point of it settles the answer.
    const DPoint m = other.GetMiddlePoint();
    return IsInSide(&m);
}

int CDtArc::IsInSideArea(const DPoint* p, int f) const noexcept {
    // A closed or nearly closed arc bounds the whole disc, so f makes no difference.
    if ((Condition & kDtFull) || GetOpenAngle() > 360.0 - FixedAngularTolerance(R)) {
        return IsInSide(p);
    }
    if (!IsInSide(p)) return 0;
    const DPoint c = Center;
    if (f != 0) {
        // The centre has no direction to test against the span, yet it belongs to the sector, so
        // it is accepted first. With f == 0 the area is instead the segment cut off by the chord.
        if (CDtPoint::Compare(p, &c)) return 1;
        return IsBetweenAngle(atan2d(p->y - c.y, p->x - c.x));
    }
    return cad::geom::span::InSegment(*this, p);
}

int CDtArc::Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept {
    const DPoint c = Center;
    // From the centre, every point of the circle is equally near; direction 0 is the fixed choice.
    const double dir = (p->x == c.x && p->y == c.y) ? 0.0 : atan2d(p->y - c.y, p->x - c.x);
    const DPoint q = GetPoint(dir);
    if (foot != nullptr) *foot = q;
    if (dist != nullptr) *dist = Distance(*p, q);
    // The foot lies on the full circle, and foot and dist are filled in either way. The result is
    // 0 when it falls on the arc and 1 when it does not.
    return IsOnLine(&q, 0) ? 0 : 1;
}

void CDtArc::GetTangentLine(double a, StLine* out) const noexcept {
    out->Pos = GetPoint(a);
    // The tangent points along the travel: at angle 0 it is 90 for a counterclockwise arc and -90
    // for a clockwise one. The angle is not brought into 0 to 360.
    out->Angle = IsCW() ? a - 90.0 : a + 90.0;
}

void CDtArc::GetTipTangentLine(StLine* s, StLine* e) const noexcept {
    if (s != nullptr) GetTangentLine(As, s);
    if (e != nullptr) GetTangentLine(Ae, e);
}

int CDtArc::GetTangentPoint(const DPoint* p, DPoint out[2]) const noexcept {
    return qoCalTangentLinePA(p, this, out);
}

int CDtArc::GetMaxRect(DRect* r) const noexcept {
    qoComAmnx(r, this);
    return 1;
}

int CDtArc::GetCrossPoint(const DtLine* l, DPoint* pts, int* flags) const noexcept {
    return CDtLine(*l).GetCrossPoint(static_cast<const DtArc*>(this), pts, flags);
}

int CDtArc::GetCrossPointEx(const DtLine* l, DPoint* pts) const noexcept {
    return qoCalCrossLC(l, this, pts);
}

// Without flags the arcs go to the solver as they are. With flags both are widened to full
// circles, so pts also receives crossings off the arcs, and flags[i] is 1 for those lying on both.
// The arrays need room for every crossing the solver may report.
int CDtArc::GetCrossPoint(const DtArc* a, DPoint* pts, int* flags) const noexcept {
    int count = 0;
    if (flags == nullptr) {
        qoCalIns2c(this, a, pts, &count);
        return count;
    }
    const DtArc c1 = Whole(*this);
    const DtArc c2 = Whole(*a);
    qoCalIns2c(&c1, &c2, pts, &count);
    const CDtArc other(*a);
    for (int i = 0; i < count; ++i) {
        flags[i] = (IsOnLine(&pts[i], 0) && other.IsOnLine(&pts[i], 0)) ? 1 : 0;
    }
    return count;
}

int CDtArc::GetCrossPointEx(const DtArc* a, DPoint* pts) const noexcept {
    return qoCalCross2Circle(this, a, pts);
}

int CDtArc::GetCrossPoint(const DtEllipse* e, DPoint* pts, int* flags) const noexcept {
    int count = 0;
    if (flags == nullptr) {
        qoCalInsce(this, e, pts, &count);
        return count;
    }
    const DtArc c = Whole(*this);
    const DtEllipse f = Whole(*e);
    qoCalInsce(&c, &f, pts, &count);
    for (int i = 0; i < count; ++i) {
        flags[i] = (IsOnLine(&pts[i], 0) && qoCalOnelp(e, &pts[i])) ? 1 : 0;
    }
    return count;
}

// Crosses the full circle with the full ellipse, as the flagged overload does, but without saying
// which points lie on the drawn pieces.
int CDtArc::GetCrossPointEx(const DtEllipse* e, DPoint* pts) const noexcept {
    const DtArc c = Whole(*this);
    const DtEllipse f = Whole(*e);
    int count = 0;
    qoCalInsce(&c, &f, pts, &count);
    return count;
}

double CDtArc::GetDistance(const DPoint* p, DtLine* seg) const noexcept {
    double d = 0.0;
    qoMesDistPC(p, this, &d, seg);
    return d;
}

double CDtArc::GetDistance(const DtLine* l, DtLine* seg) const noexcept {
    double d = 0.0;
    qoMesDistLC(l, this, &d, seg);
    return d;
}

double CDtArc::GetDistance(const CDtPolyLine& pl, DtLine* seg) const {
    // Each measurement goes through the line overload, so polyline distances follow the same rules
    // as single segments.
    return cad::geom::LeastSegmentDistance(
        pl, -1.0, seg, [this](const DtLine& s, DtLine* j) { return GetDistance(&s, j); });
}

double CDtArc::GetDistance(const DtArc* a, DtLine* seg) const noexcept {
    double d = 0.0;
    qoMesDistCC(this, a, &d, seg);
    return d;
}

double CDtArc::GetDistance(const DtEllipse* e, DtLine* seg) const noexcept {
    double d = 0.0;
    qoMesDistEC(e, this, &d, seg);
    return d;
}

void CDtArc::Normalize() noexcept {
    qoCalArcAngle(0, this);
}

void CDtArc::Turn() noexcept {
    cad::geom::span::Turn(*this);
}

int CDtArc::SetOpenAngle(double a, int f) noexcept {
    return cad::geom::span::SetOpenAngle(*this, a, f, R);
}

int CDtArc::SetLength(double len, int f) noexcept {
    const double c = 2.0 * kPi * R;
    // A length within e of the circumference is taken as the full turn, before the next test could
    // reject it for being a hair too long.
    if (ZERO(c - len)) {
        SetOpenAngle(360.0, f);
        return 1;
    }
    if (c < len) return 0;
    // Arc length is proportional to angle: a quarter of the circumference gives 90 degrees.
    return SetOpenAngle(len * 360.0 / c, f);
}

// Either tip may be null and then stays where it was. The points need not lie on the circle: only
// their direction from Center counts, and R is unchanged.
int CDtArc::SetTipPoint(const DPoint* s, const DPoint* e) noexcept {
    const double t = FixedAngularTolerance(R);
    const bool full = (Condition & kDtFull) != 0;
    const DPoint c = Center;
    if (s != nullptr) {
        As = atan2d(s->y - c.y, s->x - c.x);
        // A full circle given one tip becomes an arc of a whole turn from there: a start at 90
        // gives 90 to 450.
        if (full && e == nullptr) Ae = As + 360.0;
    }
    if (e != nullptr) {
        Ae = atan2d(e->y - c.y, e->x - c.x);
        if (full && s == nullptr) As = Ae - 360.0;
    }
    // The flag must go, or the new tips would be ignored. The loop then drops surplus turns left
    // by a kept end angle: an arc from 300 to 400 whose start moves to 10 gets its end at 40.
    Condition = static_cast<std::uint16_t>(Condition & ~kDtFull);
    while (As + 360.0 + t < Ae) Ae -= 360.0;
    Normalize();
    return 1;
}

int CDtArc::Offset(double d, int side) noexcept {
    // The side is mirrored for clockwise travel. A negative result shrinks the radius, and
    // anything else grows it.
    const int s = IsCW() ? -side : side;
    double r = s < 0 ? R - d : R + d;
    if (ZERO(r)) r = 0.0;
    if (r >= 0.0) {
        R = r;
        return 1;
    }
    // The offset passed through the centre, so each point comes out on the opposite side: R 2
    // shrunk by 5 becomes R 3 with both angles turned by 180. The 0 tells the caller that this
    // happened.
    R = std::fabs(r);
    As = As + 180.0;
    Ae = Ae + 180.0;
    Normalize();
    return 0;
}

int CDtArc::Bind(const DtArc* a, int f) noexcept {
    // This arc is both input and destination. The routine reports success as 0, which is turned
    // into 1 here.
    return qoBindArc(f, this, a, qoCalErrDistGet(), this) == 0 ? 1 : 0;
}

// Joins a to the end of this arc if both run the same way and this end meets a's start. Every
// return of 0 comes before the first write to this arc, so a failed join leaves it unchanged.
int CDtArc::Bind2(const DtArc* a, double tol) noexcept {
    if (tol <= 0.0) tol = qoCalErrDistGet();
    const CDtArc other(*a);
    if (std::fabs(R - other.R) > tol || IsCW() != other.IsCW()) return 0;
    const DPoint ts = GetPoint(As);
    const DPoint te = GetPoint(Ae);
    const DPoint os = other.GetPoint(other.As);
    const DPoint oe = other.GetPoint(other.Ae);
    if (!CDtPoint::Compare(&te, &os)) return 0;
    if (SamePoint(Center, other.Center)) {
        if (CDtPoint::Compare(&ts, &oe)) {
            // End meets start as well, so the two pieces close into a whole turn.
            Ae = As + 360.0;
        } else if (IsOnLine(&oe, 0)) {
            return 0;  // they overlap
        } else if (GetOpenAngle() / other.GetOpenAngle() < 0.3) {
            *this = other;
            // This piece is under 0.3 of the other, so the other's circle is kept and its start
            // pulled back to ts.
            SetTipPoint(&ts, nullptr);
        } else {
            SetTipPoint(nullptr, &oe);
        }
        qoCalArcAngle(0, this);
        return 1;
    }
    const double l1 = GetLength();
    const double l2 = other.GetLength();
    const bool otherShorter = l2 < l1;
    // The longer arc supplies the reference circle, because a short piece determines its own
    // centre poorly.
    if (!(otherShorter ? FitsCircle(other, *this, tol) : FitsCircle(*this, other, tol))) return 0;
    const double rho = otherShorter ? l2 / l1 : l1 / l2;
    CDtArc n;
    if (rho < 0.01) {
        // The shorter piece is lost in the longer one's tolerance: stretch the longer.
        n = otherShorter ? *this : other;
        if (otherShorter) {
            n.SetTipPoint(nullptr, &oe);
        } else {
            n.SetTipPoint(&ts, nullptr);
        }
    } else {
        const DPoint m1 = GetMiddlePoint();
        const DPoint m2 = other.GetMiddlePoint();
        if (rho < 0.3) {
            // The joint lies close to one tip here and would make a poor third point, so the
            // middle of the longer arc is used.
            if (!n.SetDt(&ts, otherShorter ? &m1 : &m2, &oe, 0)) return 0;
        } else if (CDtPoint::Compare(&ts, &oe)) {
            // The outer tips coincide and cannot both define a circle. The joint and the other
            // arc's middle stand in, and the span is then set to a full turn.
            if (!n.SetDt(&ts, &te, &m2, 0)) return 0;
            n.Ae = n.As + 360.0;
            qoCalArcAngle(0, &n);
        } else if (!n.SetDt(&ts, &te, &oe, 0)) {
            return 0;
        }
        // The refitted circle must still agree with both originals. In each pair the arc of
        // smaller radius is tested against the circle of the larger.
        if (!(R < n.R ? FitsCircle(*this, n, tol) : FitsCircle(n, *this, tol))) return 0;
        if (!(other.R < n.R ? FitsCircle(other, n, tol) : FitsCircle(n, other, tol))) return 0;
    }
    // A circle through three points may come out running the other way, while the join has to keep
    // this arc's direction.
    if (n.IsCW() != IsCW()) n.Turn();
    *this = n;
    return 1;
}

// Moves one or both tips, null keeping the old one, and finds a centre to suit. A full circle or
// an arc with coinciding tips is refused, since it has no chord to tell sides by.
int CDtArc::GapTipPoint(const DPoint* s, const DPoint* e) noexcept {
    DPoint ts;
    DPoint te;
    if (!GetTipPoint(&ts, &te) || SamePoint(ts, te)) return 0;
    const DPoint c = Center;
    const CDtLine oldChord(&ts, &te);
    const int side0 = oldChord.Position(&c);
    const DPoint ns = s != nullptr ? *s : ts;
    const DPoint ne = e != nullptr ? *e : te;
    if (SamePoint(ns, ne)) return 0;
    const double l = Distance(ns, ne);
    // Keeping R works only while the new chord fits the diameter: R 5 can span a chord of 6, but a
    // chord of 12 needs the half circle below, with R 6.
    if (l <= 2.0 * R && side0 != 0) {
        DtArc circles[2];
        const int n = qoCalArcRPP(R, &ns, &ne, circles);
        if (n != 1 && n != 2) return 0;
        const DPoint first = circles[0].Center;
        // Two circles of radius R pass through both tips; the one whose centre stays on the old
        // side of the old chord is chosen.
        Center = (n == 1 || oldChord.Position(&first) == side0) ? first : circles[1].Center;
    } else {
        // The old centre on the old chord, or a chord longer than the diameter: the half
        // circle over the new chord.
        Center = DPoint{(ns.x + ne.x) / 2.0, (ns.y + ne.y) / 2.0};
        R = l / 2.0;
    }
    // Must come last, as the angles are measured from the new Center.
    return SetTipPoint(&ns, &ne);
}

void CDtArc::Prll(const DPoint* v) noexcept {
    cad::geom::span::MoveCentre(*this, v->x, v->y);
}

void CDtArc::Move(double a, double d) noexcept {
    cad::geom::span::MoveAlong(*this, a, d);
}

void CDtArc::Rote(const DPoint* c, double a) noexcept {
    cad::geom::span::Rotate(*this, c, a);
}

void CDtArc::Zoom(const DPoint* f, const DPoint* base) noexcept {
    cad::geom::span::Zoom(*this, f, base);
}

void CDtArc::Mirr(const DtLine* m) noexcept {
    cad::geom::span::Mirror(*this, m);
}

void CDtArc::Mirr(const StLine* m) noexcept {
    cad::geom::span::Mirror(*this, m);
}

// Cuts at angle a and returns the pieces in travel order. A 0 can come after p1, or both pieces,
// have been written, so go by the result. p1 must not point at this arc, which is read again for
// the second piece.
int CDtArc::Divide(double a, DtArc* p1, DtArc* p2) const noexcept {
    if (Condition & kDtFull) return 0;
    double s;
    double e;
    GetAngleCCW(&s, &e);
    if (!qoCalAngleCorrect(s, e, R, &a)) return 0;
    const bool cw = IsCW();
    CDtArc first(*this);
    // A clockwise arc starts at the upper end of its counterclockwise span: for 0 to 90 cut at 30,
    // the pieces are 90 to 30 and 30 to 0.
    first.As = cw ? e : s;
    first.Ae = a;
    *p1 = first;
    if (ZEROANGLE(qoCaAngleSub(As, a), R)) return 0;
    qoCalArcAngle(0, p1);
    CDtArc second(*this);
    second.As = a;
    second.Ae = cw ? s : e;
    *p2 = second;
    if (ZEROANGLE(qoCaAngleSub(a, Ae), R)) return 0;
    qoCalArcAngle(0, p2);
    return 1;
}

int CDtArc::Divide(DtArc* p1, DtArc* p2) const noexcept {
    return cad::geom::span::Halves(*this, p1, p2);
}

int CDtArc::Divide(const DPoint* p, DtArc* p1, DtArc* p2) const noexcept {
    if (Condition & kDtFull) return 0;
    // Checks against the whole circle only; whether the point falls within the arc's span is left
    // to the angle overload.
    if (!IsOnLine(p, 1)) return 0;
    DPoint ts;
    DPoint te;
    GetTipPoint(&ts, &te);
    // A cut at a tip would leave an empty piece, so it is refused before anything is written.
    if (CDtPoint::Compare(p, &ts) || CDtPoint::Compare(p, &te)) return 0;
    const DPoint c = Center;
    return Divide(atan2d(p->y - c.y, p->x - c.x), p1, p2);
}

int CDtArc::Divide(const DtArc* a, DtArc* p1, DtArc* p2) const noexcept {
    return cad::geom::span::RemovePiece(*this, a, p1, p2, false);
}
