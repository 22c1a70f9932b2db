/*
 * Implements the directed segment's arithmetic, with angles in degrees, partly in place and partly
 * by handing the line to the calc layer's qo functions. Moving, turning, scaling and mirroring
 * rewrite Start and End, so length and angle are worked out afresh on each request and cannot go
 * stale. Side tests feed the position queries, and the crossing queries take either the bounded
 * elements or their infinite line and full curve, depending on whether the caller passes a flag
 * array. The current error distance is shared state behind these tests, so changing it can change
 * the answer for an unchanged line.
 */
#include "cad/kernel/geom/dt_line.h"

#include <cmath>

#include "cad/kernel/calc/binding.h"
#include "cad/kernel/calc/calc.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/segment_distance.h"

using cad::calc::Distance;
using cad::calc::SamePoint;

namespace {

// The whole ellipse of el.
DtEllipse FullEllipse(const DtEllipse* el) {
    DtEllipse full = *el;
    // The flag is set along with the angles so that both descriptions of the span agree; the other
    // Condition bits are kept. This is a copy, so the caller's ellipse keeps its own span.
    full.Condition = static_cast<std::uint16_t>(full.Condition | kDtFull);
    full.As = 0.0;
    full.Ae = 360.0;
    return full;
}

// The vector of length len in the direction angle, scaled per axis by s (divided by it
// when inverse is nonzero).
DPoint ScaledVector(double len, double angle, const DPoint& s, int inverse) {
    const double vx = len * cosd(angle);
    const double vy = len * sind(angle);
    return inverse != 0 ? DPoint{vx / s.x, vy / s.y} : DPoint{vx * s.x, vy * s.y};
}

// Turns a point-and-angle line into the two-point form that the mirror function takes. Pos (0,0)
// with Angle 90 gives (0,0) to (0,100); the 100 only sets how far apart the two points are.
DtLine Guide(const StLine* s) {
    return DtLine{s->Pos, {s->Pos.x + 100.0 * cosd(s->Angle), s->Pos.y + 100.0 * sind(s->Angle)}};
}

}  // namespace

// A negative len puts End behind Pos: with Angle 30 and len -5, GetAngle later reports 210 and
// GetLength 5.
CDtLine::CDtLine(const StLine& s, double len) noexcept
    : DtLine{s.Pos, {s.Pos.x + len * cosd(s.Angle), s.Pos.y + len * sind(s.Angle)}} {}

void CDtLine::GetDt(DPoint* start, double* angle, double* len) const noexcept {
    *start = Start;
    *angle = GetAngle();
    *len = GetLength();
}

void CDtLine::SetDt(const DPoint* start, double angle, double len) noexcept {
    // The value is copied before Start changes, so start may point at this line's own End to make
    // the segment run on from there.
    const DPoint s = *start;
    Start = s;
    End = DPoint{s.x + len * cosd(angle), s.y + len * sind(angle)};
}

int CDtLine::GetTipPoint(DPoint* start, DPoint* end) const noexcept {
    if (start != nullptr) *start = Start;
    if (end != nullptr) *end = End;
    return 1;
}

int CDtLine::SetTipPoint(const DPoint* start, const DPoint* end) noexcept {
    if (start != nullptr) Start = *start;
    if (end != nullptr) End = *end;
    return 1;
}

// Direction counts: (0,0)-(1,0) and (1,0)-(0,0) are different lines. Being a tolerance test it is
// not transitive, so it does not suit sorting or hashing.
int CDtLine::operator==(const DtLine& l) const noexcept {
    return (SamePoint(Start, l.Start) && SamePoint(End, l.End)) ? 1 : 0;
}

CDtLine& CDtLine::operator+=(const DPoint& d) noexcept {
    qoPrllDtLine(&d, this);
    return *this;
}

CDtLine& CDtLine::operator-=(const DPoint& d) noexcept {
    const DPoint m{-d.x, -d.y};
    qoPrllDtLine(&m, this);
    return *this;
}

CDtLine& CDtLine::operator*=(double k) noexcept {
    return *this *= DPoint{k, k};
}

CDtLine& CDtLine::operator/=(double k) noexcept {
    Start.x /= k;
    Start.y /= k;
    End.x /= k;
    End.y /= k;
    return *this;
}

CDtLine& CDtLine::operator*=(DPoint f) noexcept {
    qoZoomDtLine(nullptr, &f, this);
    return *this;
}

CDtLine& CDtLine::operator/=(DPoint f) noexcept {
    Start.x /= f.x;
    Start.y /= f.y;
    End.x /= f.x;
    End.y /= f.y;
    return *this;
}

double CDtLine::GetLength() const noexcept {
    return std::hypot(End.x - Start.x, End.y - Start.y);
}

double CDtLine::GetAngle() const noexcept {
    return atan2d(End.y - Start.y, End.x - Start.x);
}

// This compares coordinates, not length: with both differences at 0.9 e the line counts as zero
// although its length is about 1.27 e.
int CDtLine::IsZero() const noexcept {
    return SamePoint(Start, End) ? 1 : 0;
}

void CDtLine::GetVerticalLine(StLine* out) const noexcept {
    out->Pos = GetMiddlePoint();
    out->Angle = GetAngle() + 90.0;
}

void CDtLine::GetTipTangentLine(StLine* atStart, StLine* atEnd) const noexcept {
    const double a = GetAngle();
    if (atStart != nullptr) *atStart = StLine{Start, a};
    if (atEnd != nullptr) *atEnd = StLine{End, a};
}

int CDtLine::GetMaxRect(DRect* r) const noexcept {
    qoComLmnx(r, this);
    return 1;
}

// The direction changes only when the two factors differ. With s = (2,1), 45 degrees becomes
// atan2d(1,2), about 26.57, and the inverse gives about 63.43.
double CDtLine::ScaleAngle(double angle, const DPoint& s, int inverse) noexcept {
    const DPoint v = ScaledVector(100.0, angle, s, inverse);
    return atan2d(v.y, v.x);
}

// To undo a scaling, pass the already scaled angle together with the scaled length, because the
// division acts on that vector's components.
double CDtLine::ScaleLength(double len, double angle, const DPoint& s, int inverse) noexcept {
    const DPoint v = ScaledVector(len, angle, s, inverse);
    return std::hypot(v.x, v.y);
}

int CDtLine::SetLength(double len, int keepEnd) noexcept {
    // The angle is read before either end moves. For (0,0)-(3,4) and len 10, keeping Start gives
    // End (6,8), while keeping End gives Start (-3,-4). Identical ends have angle 0, so such a
    // line grows along +x.
    const double a = GetAngle();
    if (keepEnd == 0) {
        End = DPoint{Start.x + len * cosd(a), Start.y + len * sind(a)};
    } else {
        Start = DPoint{End.x - len * cosd(a), End.y - len * sind(a)};
    }
    return 1;
}

int CDtLine::Offset(double dist, int side) noexcept {
    return qoCalOffsetLine(this, dist, side);
}

void CDtLine::Turn() noexcept {
    qoInvdLine(this);
}

void CDtLine::Prll(const DPoint* d) noexcept {
    qoPrllDtLine(d, this);
}

void CDtLine::Move(double angle, double dist) noexcept {
    const DPoint d{dist * cosd(angle), dist * sind(angle)};
    qoPrllDtLine(&d, this);
}

void CDtLine::Rote(const DPoint* c, double angle) noexcept {
    qoRoteDtLine(c, angle, this);
}

// The argument order differs from qoZoomDtLine, which takes the base first. Both are DPoint
// pointers, so the compiler would not notice a swap.
void CDtLine::Zoom(const DPoint* f, const DPoint* base) noexcept {
    qoZoomDtLine(base, f, this);
}

void CDtLine::Mirr(const DtLine* m) noexcept {
    qoMirrDtLine(m, this);
}

void CDtLine::Mirr(const StLine* m) noexcept {
    const DtLine guide = Guide(m);
    qoMirrDtLine(&guide, this);
}

int CDtLine::IsOnLine(const DPoint* p, int infinite) const noexcept {
    if (infinite == 0) return qoCalOnlin2(this, p);
    int side = 1;
    // A failed call is answered as "not on the line" before side is read.
    if (qoCalPosln(this, p, &side) == 0) return 0;
    return side == 0 ? 1 : 0;
}

int CDtLine::Position(const DPoint* p) const noexcept {
    // The 0 set here is what a line too short to have sides reports, so 0 from this method does
    // not prove that p is on the line; IsOnLine tells the two apart.
    int side = 0;
    qoCalPosln(this, p, &side);
    return side;
}

// One end on the line is enough for 0: sides 1 and 0 do not count as both on the right.
int CDtLine::Position(const DtLine* other) const noexcept {
    const int s = Position(&other->Start);
    const int e = Position(&other->End);
    if (s == 1 && e == 1) return 1;
    if (s == -1 && e == -1) return -1;
    return 0;
}

int CDtLine::Position(const DtArc* a) const noexcept {
    DPoint pts[2];
    int flags[2];
    // Passing flags matters although they are not read: a null pointer would limit the crossings
    // to the segment and the arc's span.
    const int n = GetCrossPoint(a, pts, flags);
    const CDtArc arc(*a);
    for (int i = 0; i < n; ++i) {
        if (arc.IsOnLine(&pts[i], 1)) return 0;
    }
    // With no crossing the whole arc lies on one side, so a single point of it decides.
    const DPoint start = cad::calc::ArcStartPoint(*a);
    return Position(&start);
}

// The product grows with both lengths: directions (1,0) and (1,0.01) give 0.01, but the same
// directions as (100,0) and (100,1) give 100. A zero-length line gives 0 and so passes as parallel
// to everything while the error distance is positive.
int CDtLine::IsParallel(const DtLine* other) const noexcept {
    auto snap = [](double v) { return ZERO(v) ? 0.0 : v; };
    const double d1x = snap(End.x - Start.x);
    const double d1y = snap(End.y - Start.y);
    const double d2x = snap(other->End.x - other->Start.x);
    const double d2y = snap(other->End.y - other->Start.y);
    return std::fabs(d2x * d1y - d1x * d2y) < qoCalErrDistGet() ? 1 : 0;
}

int CDtLine::IsParallel(const StLine* s) const noexcept {
    const double dx = End.x - Start.x;
    const double dy = End.y - Start.y;
    // The StLine direction is a unit vector, so this is how far End strays sideways from a line
    // through Start at that angle. A length of 100 that is 0.1 degrees off gives about 0.17.
    return std::fabs(dy * cosd(s->Angle) - sind(s->Angle) * dx) < qoCalErrDistGet() ? 1 : 0;
}

int CDtLine::Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept {
    return qoCalPerln(this, p, foot, dist);
}

int CDtLine::Divide(const DPoint* p, DtLine* first, DtLine* second) const noexcept {
    // Refusing points that match an end keeps either piece from being empty. An accepted p is used
    // as given, not projected, so the pieces may bend by up to the tolerance.
    if (!IsOnLine(p, 0) || SamePoint(*p, Start) || SamePoint(*p, End)) return 0;
    const DPoint q = *p;
    *first = DtLine{Start, q};
    *second = DtLine{q, End};
    return 1;
}

int CDtLine::Divide(DtLine* first, DtLine* second) const noexcept {
    const DPoint mid = GetMiddlePoint();
    // Both halves are built before anything is written, so first or second may be this line
    // itself.
    const DtLine a{Start, mid};
    const DtLine b{mid, End};
    *first = a;
    *second = b;
    return 1;
}

// For (0,0)-(10,0), cut (3,0)-(6,0) leaves (0,0)-(3,0) and (6,0)-(10,0), and cut (-2,0)-(4,0)
// leaves only (4,0)-(10,0). The cut's own direction does not matter, as its ends are chosen by
// distance. The cut must touch or overlap this line, since only this line's ends are tested
// against it. Outputs beyond the returned count are not written.
int CDtLine::Divide(const DtLine* cut, DtLine* first, DtLine* second) const noexcept {
    const DtLine self = *this;
    const DtLine c = *cut;
    // The end of cut nearer to q; cut's Start on equal distances.
    auto nearer = [&c](const DPoint& q) {
        return Distance(c.End, q) < Distance(c.Start, q) ? c.End : c.Start;
    };
    const bool startOn = qoCalOnlin2(&c, &self.Start) != 0;
    const bool endOn = qoCalOnlin2(&c, &self.End) != 0;
    if (startOn && endOn) return 0;
    if (startOn) {
        *first = DtLine{nearer(self.End), self.End};
        return 1;
    }
    if (endOn) {
        *first = DtLine{self.Start, nearer(self.Start)};
        return 1;
    }
    *first = DtLine{self.Start, nearer(self.Start)};
    *second = DtLine{nearer(self.End), self.End};
    return 2;
}

int CDtLine::Bind(const DtLine* other, int sameDir) noexcept {
    const CDtLine o(*other);
    const bool otherLonger = o.GetLength() >= GetLength();
    const DtLine* longer = otherLonger ? other : this;
    const DtLine* shorter = otherLonger ? static_cast<const DtLine*>(this) : other;
    DtLine joined;
    // qoBindLine reports success as 0, the reverse of this method. The result goes to a local
    // because longer or shorter points at this line, which must stay unchanged on failure.
    if (qoBindLine(sameDir, longer, shorter, qoCalErrDistGet(), &joined) != 0) return 0;
    *this = joined;
    return 1;
}

int CDtLine::GetCrossPoint(const DtLine* other, DPoint* p, int* onBoth) const noexcept {
    if (qoCalIns2lext(this, other, p) == 0) return 0;
    // p is already written here even if the answer is 0. For (0,0)-(1,0) and (5,-1)-(5,1) it holds
    // (5,0); a null onBoth then returns 0, otherwise 1 with *onBoth 0.
    const int on = (qoCalOnlin2(this, p) && qoCalOnlin2(other, p)) ? 1 : 0;
    if (onBoth == nullptr) return on;
    *onBoth = on;
    return 1;
}

int CDtLine::GetCrossPointEx(const DtLine* other, DPoint* p) const noexcept {
    return qoCalIns2lext(this, other, p);
}

int CDtLine::GetCrossPoint(const DtArc* a, DPoint pts[2], int* onBoth) const noexcept {
    if (onBoth == nullptr) {
        int count = 0;
        qoCalInslc(this, a, pts, &count);
        return count;
    }
    double span[2];
    qoCalArcAngleCCW(a, &span[0], &span[1]);
    const DPoint centre = a->Center;
    int flags[2];
    int count = 0;
    qoCalCrossLineArc(&Start, &End, &centre, a->R, span, &pts[0], &pts[1], &count, flags);
    // The calc flags use 0 for a point on both elements, so they are inverted. Entries from count
    // on are left unwritten.
    for (int i = 0; i < count; ++i) onBoth[i] = flags[i] == 0 ? 1 : 0;
    return count;
}

int CDtLine::GetCrossPointEx(const DtArc* a, DPoint pts[2]) const noexcept {
    return qoCalCrossLC(this, a, pts);
}

int CDtLine::GetCrossPointLE(const DtLine* l, const DtEllipse* el, DPoint pts[2],
                             int* onBoth) noexcept {
    int count = 0;
    if (onBoth == nullptr) {
        qoCalInsle(l, el, pts, &count);
        return count;
    }
    const DtEllipse full = FullEllipse(el);
    if (!qoCalInsleExt(l, &full, pts, &count)) return 0;
    for (int i = 0; i < count; ++i) {
        // The test uses the caller's el, not full, because full would accept points outside the
        // arc's span.
        onBoth[i] = (qoCalOnlin2(l, &pts[i]) && qoCalOnelp(el, &pts[i])) ? 1 : 0;
    }
    return count;
}

int CDtLine::GetCrossPointEx(const DtEllipse* el, DPoint pts[2]) const noexcept {
    const DtEllipse full = FullEllipse(el);
    int count = 0;
    return qoCalInsleExt(this, &full, pts, &count) ? count : 0;
}

double CDtLine::GetDistance(const DtEllipse* el, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistEL(el, this, &d, join);
    return d;
}

double CDtLine::GetDistance(const DPoint* p, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistPL(p, this, &d, join);
    return d;
}

double CDtLine::GetDistance(const DtLine* other, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistLL(this, other, &d, join);
    return d;
}

double CDtLine::GetDistance(const DtArc* a, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistLC(this, a, &d, join);
    return d;
}

double CDtLine::GetDistance(const CDtPolyLine& pl, DtLine* join) const {
    // Each segment goes through the line-to-line overload; the -1.0 is the answer for a polyline
    // without segments, so test for a negative result before using join.
    return cad::geom::LeastSegmentDistance(
        pl, -1.0, join, [this](const DtLine& s, DtLine* j) { return GetDistance(&s, j); });
}
