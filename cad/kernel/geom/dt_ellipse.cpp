/*
 * Implements an elliptical arc held as a centre, two half-axes, a tilt, start and end angles in
 * degrees, and a Condition word with the full and clockwise bits. The methods mostly adapt the
 * record for the flat qo functions and the span helpers, and turn their results into 1 or 0. Span
 * questions go through a counter-clockwise angle pair, so travel direction matters only where a
 * tip or a tangent is wanted. Formulas that expect the longer half-axis first run on a converted
 * copy. Setters change the record in place, and some leave it changed when they return 0.
 */
#include "cad/kernel/geom/dt_ellipse.h"

#include <cmath>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/geom/arc_span.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/st_line.h"

using cad::calc::detail::kPi;
using cad::geom::FixedAngularTolerance;
using cad::geom::span::Whole;

namespace {

// When the half-axes are exchanged, a parameter angle of the original no longer names the same
// point on the copy. A caller that carries such an angle over must ask for the exchanged flag and
// shift the angle by 90 degrees.
DtEllipse LongAxisFirst(const DtEllipse* e, bool* exchanged = nullptr) {
    DtEllipse n;
    const int x = qoEllipseConvLS(e, &n);
    if (exchanged != nullptr) *exchanged = x != 0;
    return n;
}

}  // namespace

void CDtEllipse::SetDt(const DPoint* c, double rl, double rs, double angle, double as, double ae,
                       int full, int cw) noexcept {
    Center = *c;
    Rl = rl;
    Rs = rs;
    Angle = angle;
    As = as;
    Ae = ae;
    // The whole word is rebuilt, so other bits that Condition held before are lost.
    Condition = static_cast<std::uint16_t>((full ? kDtFull : 0) | (cw ? kDtClockwise : 0));
}

void CDtEllipse::GetDt(DPoint* c, double* rl, double* rs, double* angle, double* as, double* ae,
                       int* full, int* cw) const noexcept {
    *c = Center;
    *rl = Rl;
    *rs = Rs;
    *angle = Angle;
    *as = As;
    *ae = Ae;
    if (full != nullptr) *full = (Condition & kDtFull) ? 1 : 0;
    if (cw != nullptr) *cw = IsCW();
}

// With f = 0 only the flag counts. Otherwise an unflagged arc whose span comes within the angular
// tolerance of 360 degrees is full as well.
int CDtEllipse::IsFull(int f) const noexcept {
    if (Condition & kDtFull) return 1;
    if (f == 0) return 0;
    return GetOpenAngle() > 360.0 - FixedAngularTolerance(Rs) ? 1 : 0;
}

CDtEllipse& CDtEllipse::operator+=(const DPoint& d) noexcept {
    cad::geom::span::MoveCentre(*this, d.x, d.y);
    return *this;
}

CDtEllipse& CDtEllipse::operator-=(const DPoint& d) noexcept {
    cad::geom::span::MoveCentre(*this, -d.x, -d.y);
    return *this;
}

CDtEllipse& CDtEllipse::operator*=(double k) noexcept {
    Center = DPoint{Center.x * k, Center.y * k};
    Rl *= k;
    Rs *= k;
    return *this;
}

CDtEllipse& CDtEllipse::operator/=(double k) noexcept {
    Center = DPoint{Center.x / k, Center.y / k};
    Rl /= k;
    Rs /= k;
    return *this;
}

CDtEllipse& CDtEllipse::operator/=(DPoint f) noexcept {
    Center = DPoint{Center.x / f.x, Center.y / f.y};
    // Both half-axes are divided by the smaller factor, so their ratio stays while the centre
    // moves per axis: f = (2, 4) takes a centre (8, 8) to (4, 2) and Rl = 10 to 5.
    const double k = f.x < f.y ? f.x : f.y;
    Rl /= k;
    Rs /= k;
    return *this;
}

CDtEllipse& CDtEllipse::operator*=(DPoint f) noexcept {
    Scale(this, f);
    return *this;
}

// Condition must match exactly, so the same curve run the other way, or flagged full on one side
// only, compares as different.
int CDtEllipse::operator==(const CDtEllipse& e) const noexcept {
    const double t = FixedAngularTolerance(Rl);
    return (ZERO(Center.x - e.Center.x) && ZERO(Center.y - e.Center.y) && ZERO(Rl - e.Rl) &&
            ZERO(Rs - e.Rs) && std::fabs(qoCaAngleSub(Angle, e.Angle)) <= t &&
            std::fabs(qoCaAngleSub(As, e.As)) <= t && std::fabs(qoCaAngleSub(Ae, e.Ae)) <= t &&
            Condition == e.Condition)
               ? 1
               : 0;
}

void CDtEllipse::GetAngleCCW(double* s, double* e) const noexcept {
    cad::geom::span::CounterClockwise(*this, s, e);
}

double CDtEllipse::GetOpenAngle() const noexcept {
    double s;
    double e;
    GetAngleCCW(&s, &e);
    return e - s;
}

int CDtEllipse::SetOpenAngle(double a, int f) noexcept {
    return cad::geom::span::SetOpenAngle(*this, a, f, Rl);
}

double CDtEllipse::GetAngle(const DPoint* p) const noexcept {
    double t = 0.0;
    // -360 marks failure. It cannot be mistaken for a result, because the loop lifts negative
    // angles to 0 or more, such as -30 to 330.
    if (!qoCalElpDeg(this, p, &t)) return -360.0;
    while (t < 0.0) t += 360.0;
    return t;
}

void CDtEllipse::GetPoint(double t, DPoint* out) const noexcept {
    qoCalElpCdEx(this, t, out);
}

// This is the point halfway in parameter angle, which on a true ellipse is generally not halfway
// along the length.
DPoint CDtEllipse::GetMiddlePoint() const noexcept {
    double s;
    double e;
    GetAngleCCW(&s, &e);
    DPoint p;
    GetPoint((s + e) / 2.0, &p);
    return p;
}

// A flagged full ellipse has no tips: the result is 0 and neither output is written.
int CDtEllipse::GetTipPoint(DPoint* start, DPoint* end) const noexcept {
    if (Condition & kDtFull) return 0;
    DPoint tips[2];
    qoCalElpCd(this, tips);
    if (start != nullptr) *start = tips[0];
    if (end != nullptr) *end = tips[1];
    return 1;
}

double CDtEllipse::GetLength() const noexcept {
    double s;
    double e;
    qoCalElpArcAngleCCW(this, &s, &e);
    double len = 0.0;
    // The length has no closed form, so it is integrated numerically. A failed integration also
    // reports 0.
    if (!Simpson(SimpsonLength, Rl, Rs, s, e, &len)) return 0.0;
    return len;
}

int CDtEllipse::IsZero() const noexcept {
    // Both half-axes must vanish here; with only one of them zero the span decides.
    if (ZERO(Rl) && ZERO(Rs)) return 1;
    if (Condition & kDtFull) return 0;
    double s;
    double e;
    qoCalElpArcAngleCCW(this, &s, &e);
    return ZEROANGLE(e - s, Rl);
}

int CDtEllipse::IsOnLine(const DPoint* p, int f) const noexcept {
    // f = 0 respects the arc's span, while any other value tests against the whole ellipse.
    if (f == 0) return qoCalOnelp(this, p);
    const DtEllipse whole = Whole(*this);
    return qoCalOnelp(&whole, p);
}

int CDtEllipse::IsBetweenAngle(double a) const noexcept {
    double s;
    double e;
    GetAngleCCW(&s, &e);
    return qoCalChkdegr(s, e, a, Rl);
}

void CDtEllipse::Normalize() noexcept {
    qoCalElpArcAngle(0, this);
}

int CDtEllipse::NormalizeArc(DtArc* out) const noexcept {
    // Only equal, nonzero half-axes describe a circular arc; otherwise out is left as it was.
    if (!ZERO(Rl - Rs) || ZERO(Rl) || ZERO(Rs)) return 0;
    *out = cad::calc::CircularEllipseArc(*this);
    return 1;
}

int CDtEllipse::Bind(const DtEllipse* b, int f) noexcept {
    // The flat function reports success as 0, which is inverted here. This record is both its
    // first input and its output.
    return qoBindEllipse(f, this, b, qoCalErrDistGet(), this) == 0 ? 1 : 0;
}

void CDtEllipse::Turn() noexcept {
    cad::geom::span::Turn(*this);
}

void CDtEllipse::Prll(const DPoint* v) noexcept {
    cad::geom::span::MoveCentre(*this, v->x, v->y);
}

void CDtEllipse::Move(double a, double d) noexcept {
    cad::geom::span::MoveAlong(*this, a, d);
}

void CDtEllipse::Rote(const DPoint* c, double a) noexcept {
    cad::geom::span::Rotate(*this, c, a);
}

void CDtEllipse::Zoom(const DPoint* f, const DPoint* base) noexcept {
    cad::geom::span::Zoom(*this, f, base);
}

void CDtEllipse::Mirr(const DtLine* m) noexcept {
    cad::geom::span::Mirror(*this, m);
}

void CDtEllipse::Mirr(const StLine* m) noexcept {
    cad::geom::span::Mirror(*this, m);
}

int CDtEllipse::Scale(DtEllipse* e, const DPoint& f) noexcept {
    qoZoomDtEllipse(nullptr, &f, e);
    // The scaling has been applied whichever value is returned; 0 only tells that the half-axes
    // came out equal, a circle.
    return ZERO(e->Rl - e->Rs) ? 0 : 1;
}

int CDtEllipse::GetFocusPoint(DPoint* f1, DPoint* f2) const noexcept {
    const DPoint c = Center;
    // For a circle both foci are set to the centre, although the result is 0.
    if (ZERO(Rl - Rs)) {
        *f1 = *f2 = c;
        return 0;
    }
    // The foci lie on the longer axis: half-axes 3 and 5 put them 4 from the centre along the axis
    // of 5.
    const DtEllipse n = LongAxisFirst(this);
    qoCalElpFocusPoints(&c, n.Rl, n.Rs, n.Angle, f1, f2);
    return 1;
}

int CDtEllipse::GetMaxRect(DRect* r) const noexcept {
    DPoint lo;
    DPoint hi;
    if (!qoCalElpMinMaxEx(this, &lo, &hi, nullptr)) return 0;
    // The rectangle is extended by the two extreme corners rather than overwritten, so it must be
    // initialised beforehand and can gather several elements.
    qoComPmnx(r, &lo);
    qoComPmnx(r, &hi);
    return 1;
}

double CDtEllipse::GetDistance(const DPoint* p, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistEP(this, p, &d, join);
    return d;
}

double CDtEllipse::GetDistance(const DtLine* l, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistEL(this, l, &d, join);
    return d;
}

double CDtEllipse::GetDistance(const DtArc* a, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistEC(this, a, &d, join);
    return d;
}

double CDtEllipse::GetDistance(const DtEllipse* b, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistEE(b, this, &d, join);
    return d;
}

int CDtEllipse::GetTangentVector(double t, DPoint* p, double* dir) const noexcept {
    if (ZERO(Rl) || ZERO(Rs)) return 0;
    bool exchanged = false;
    const DtEllipse n = LongAxisFirst(this, &exchanged);
    // With Rl = 2, Rs = 4 and no tilt, the point (0, 4) is at t = 90 here but at t = 0 on the
    // copy. The shift must come before both the point and the direction are computed from the
    // copy.
    if (exchanged) t -= 90.0;
    if (p != nullptr) qoCalElpCdEx(&n, t, p);
    // The direction of growing t in the ellipse's frame.
    const double v = atan2d(n.Rs / n.Rl * cosd(t), -sind(t));
    if (dir != nullptr) {
        // Adding 360 keeps the sum positive for the usual tilts. At t = 90 on an untilted
        // counter-clockwise ellipse v is 180, so d becomes 540 and then 180, pointing along
        // negative x.
        double d = n.Angle + v + 360.0;
        // The parameter grows counter-clockwise, so a clockwise arc travels the opposite way.
        if (IsCW()) d += 180.0;
        if (d > 360.0) d -= 360.0;
        *dir = d;
    }
    return 1;
}

int CDtEllipse::GetTangentLine(double t, StLine* out) const noexcept {
    return GetTangentVector(t, &out->Pos, &out->Angle);
}

int CDtEllipse::GetTipTangentVector(StLine* s, StLine* e) const noexcept {
    // s may already be filled when the end tip fails.
    if (s != nullptr && !GetTangentLine(As, s)) return 0;
    if (e != nullptr && !GetTangentLine(Ae, e)) return 0;
    return 1;
}

int CDtEllipse::GetTangentLine(const DPoint* p, DPoint out[2]) const noexcept {
    const DtEllipse n = LongAxisFirst(this);
    // The flat function takes full axis lengths, hence the doubling. Fewer than two touching
    // points, as for a point inside, give 0.
    return qoCalElpTangentFromPoint(p, &n, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle, &out[0], &out[1]) == 2
               ? 1
               : 0;
}

int CDtEllipse::GetTangentPoint(double dir, DPoint out[2]) const noexcept {
    const DtEllipse n = LongAxisFirst(this);
    const DPoint c = n.Center;
    return qoCalElpTangentPointDir(&c, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle, dir, out);
}

int CDtEllipse::GetCrossPoint(const DtLine* l, DPoint* pts, int* flags) const noexcept {
    return CDtLine::GetCrossPointLE(l, this, pts, flags);
}

int CDtEllipse::GetCrossPoint(const DtArc* a, DPoint* pts, int* flags) const noexcept {
    int count = 0;
    const CDtArc arc(*a);
    if (flags == nullptr) {
        qoCalInsce(a, this, pts, &count);
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            if (arc.IsOnLine(&pts[i], 1)) pts[kept++] = pts[i];
        }
        return kept;
    }
    // With flags, the whole curves are intersected and every crossing is returned, marked 1 only
    // if it lies on both spans. The count therefore includes unmarked points, and both arrays need
    // room for up to four.
    const DtArc circle = Whole(*a);
    const DtEllipse whole = Whole(*this);
    qoCalInsce(&circle, &whole, pts, &count);
    for (int i = 0; i < count; ++i) {
        flags[i] = (IsOnLine(&pts[i], 0) && arc.IsOnLine(&pts[i], 0)) ? 1 : 0;
    }
    return count;
}

int CDtEllipse::GetCrossPoint(const DtEllipse* b, DPoint* pts, int* flags) const noexcept {
    int count = 0;
    if (flags == nullptr) {
        qoCalIns2e(b, this, pts, &count);
        return count;
    }
    const DtEllipse w1 = Whole(*b);
    const DtEllipse w2 = Whole(*this);
    qoCalIns2e(&w1, &w2, pts, &count);
    const CDtEllipse other(*b);
    for (int i = 0; i < count; ++i) {
        flags[i] = (IsOnLine(&pts[i], 0) && other.IsOnLine(&pts[i], 0)) ? 1 : 0;
    }
    return count;
}

int CDtEllipse::GetCrossPointEx(const DtLine* l, DPoint* pts) const noexcept {
    const DtEllipse whole = Whole(*this);
    int count = 0;
    return qoCalInsleExt(l, &whole, pts, &count) ? count : 0;
}

int CDtEllipse::GetCrossPointEx(const DtArc* a, DPoint* pts) const noexcept {
    const DtArc circle = Whole(*a);
    const DtEllipse whole = Whole(*this);
    int count = 0;
    qoCalInsce(&circle, &whole, pts, &count);
    return count;
}

int CDtEllipse::GetCrossPointEx(const DtEllipse* b, DPoint* pts) const noexcept {
    const DtEllipse w1 = Whole(*b);
    const DtEllipse w2 = Whole(*this);
    int count = 0;
    qoCalIns2e(&w1, &w2, pts, &count);
    return count;
}

int CDtEllipse::SetTipPoint(const DPoint* s, const DPoint* e) noexcept {
    const bool full = (Condition & kDtFull) != 0;
    // The arc now has tips of its own, so the full flag has to go before the angles are
    // normalised.
    auto finish = [this] {
        Condition = static_cast<std::uint16_t>(Condition & ~kDtFull);
        Normalize();
        return 1;
    };
    if (s != nullptr) {
        double t = 0.0;
        if (!qoCalElpDeg(this, s, &t)) return 0;
        As = t;
        // A full ellipse given one tip stays a whole turn, but as an open arc: a start at 30 gives
        // 30 to 390, and an end at 30 gives -330 to 30.
        if (full && e == nullptr) {
            Ae = As + 360.0;
            return finish();
        }
    }
    if (e == nullptr) return finish();
    double t = 0.0;
    // As may already hold the new start here, so after a 0 the record should not be taken as
    // unchanged. Divide calls this on copies.
    if (!qoCalElpDeg(this, e, &t)) return 0;
    Ae = t;
    if (full && s == nullptr) As = Ae - 360.0;
    return finish();
}

int CDtEllipse::SetLength(double len, int f) noexcept {
    double l = GetLength();
    if (ZERO(l - len)) return 1;
    // A target longer than the arc first opens it to a whole turn; a second pass finds it full and
    // gives up. The arc then stays opened.
    while (len > l) {
        if (IsFull(1)) return 0;
        SetOpenAngle(360.0, f);
        l = GetLength();
        if (ZERO(l - len)) return 1;
    }
    // Length grows with the open angle, so the angle is found by bisection. A quarter of a unit
    // circle asked for length pi/4 tries 45 degrees and matches at once; asked for pi, it is
    // opened to 360 first and then tries 180.
    double hi = GetOpenAngle();
    if (ZEROANGLE(hi, Rl)) return 0;
    double lo = 0.0;
    for (;;) {
        const double m = (lo + hi) / 2.0;
        SetOpenAngle(m, f);
        l = GetLength();
        if (ZERO(l - len)) return 1;
        if (len > l) {
            lo = m;
        } else {
            hi = m;
        }
        // The bracket has shrunk below the angular tolerance without a match. The arc keeps the
        // last angle tried.
        if (ZEROANGLE(hi - lo, Rl)) return 0;
    }
}

int CDtEllipse::Divide(DtEllipse* p1, DtEllipse* p2) const noexcept {
    return cad::geom::span::Halves(*this, p1, p2);
}

int CDtEllipse::Divide(const DPoint* p, DtEllipse* p1, DtEllipse* p2) const noexcept {
    if (Condition & kDtFull) return 0;
    double t = GetAngle(p);
    double s;
    double e;
    GetAngleCCW(&s, &e);
    if (!qoCalAngleCorrect(s, e, Rl, &t)) return 0;
    // One copy keeps the start and ends at p, the other starts at p and keeps the end, so both
    // pieces travel like the original. The outputs are written only once both copies succeed.
    CDtEllipse before(*this);
    CDtEllipse after(*this);
    if (!before.SetTipPoint(nullptr, p) || !after.SetTipPoint(p, nullptr)) return 0;
    *p1 = before;
    *p2 = after;
    return 1;
}

int CDtEllipse::Divide(const DtEllipse* b, DtEllipse* p1, DtEllipse* p2) const noexcept {
    return cad::geom::span::RemovePiece(*this, b, p1, p2, true);
}

int CDtEllipse::Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept {
    DPoint feet[2];
    double unused = 0.0;
    const int n = qoEllpsPer(p, this, feet, dist != nullptr ? dist : &unused);
    if (n == 1) {
        if (foot != nullptr) *foot = feet[0];
        // 0 means that the foot lies on the arc, 1 that it falls off the span; a single foot is
        // handed out in both cases.
        return IsOnLine(&feet[0], 0) ? 0 : 1;
    }
    if (n == 2) {
        // Of two feet the first one on the arc wins. If neither is, foot stays unwritten and the
        // result is 1.
        for (const DPoint& f : feet) {
            if (IsOnLine(&f, 0)) {
                if (foot != nullptr) *foot = f;
                return 0;
            }
        }
        return 1;
    }
    if (!ZERO(Rl - Rs)) return 0;
    // For a circle the centre has no unique perpendicular; CDtArc settles it by taking the foot in
    // direction 0.
    return CDtArc(cad::calc::CircularEllipseArc(*this)).Perln(p, foot, dist);
}

int CDtEllipse::IsInSide(const DPoint* p) const noexcept {
    if (IsOnLine(p, 0)) return 1;
    DtEllipse whole = *this;
    whole.Condition = kDtFull;
    // The segment from an inner point to the centre never meets the outline. With half-axes 2 and
    // 1 about the origin, (1, 0) gives no crossing and counts as inside, while (3, 0) crosses at
    // (2, 0).
    const DtLine toCentre{*p, Center};
    DPoint cross[2];
    int count = 0;
    qoCalInsle(&toCentre, &whole, cross, &count);
    return count == 0 ? 1 : 0;
}

int CDtEllipse::IsInSideArea(const DPoint* p, int f) const noexcept {
    if (IsFull(1)) return IsInSide(p);
    if (!IsInSide(p)) return 0;
    const DPoint c = Center;
    // A nonzero f asks for the sector between the arc and the centre, 0 for the segment between
    // the arc and its chord. For a quarter of radius 2, (0.5, 0.5) is in the sector but on the
    // centre's side of the chord.
    if (f != 0) {
        // The centre has no direction to compare with the span, yet belongs to the sector.
        if (CDtPoint::Compare(p, &c)) return 1;
        // The polar direction of p compared with the parameter span as it stands, on the
        // counter-clockwise pair so that clockwise and unnormalised arcs test alike.
        const DtEllipse n = LongAxisFirst(this);
        double span[2];
        qoCalElpArcAngleCCW(&n, &span[0], &span[1]);
        return qoCalElpChkAngleOut(&c, n.Angle, span, p) == 0 ? 1 : 0;
    }
    return cad::geom::span::InSegment(*this, p);
}

int CDtEllipse::Simpson(int (*fn)(double a, double b, double t, double* v), double a, double b,
                        double s, double e, double* out) noexcept {
    *out = 0.0;
    // A span of more than two turns (or not a number) comes only from damaged angles:
    // it has no length to sum, and summing it took up to 2^30 steps.
    if (!(s <= e && e - s <= 720.0)) return 0;
    // Starts with about one interval per degree, at least 4. Simpson's rule needs an even number,
    // so a span of 91.5 gives 91 and then 92.
    long long n = static_cast<long long>(e - s);
    if (n % 2 != 0) ++n;
    if (n < 4) n = 4;
    double f0 = 0.0;
    double fe = 0.0;
    if (!fn(a, b, s, &f0) || !fn(a, b, e, &fe)) return 0;
    double previous = 0.0;
    bool estimated = false;
    for (;;) {
        // Doubling stops once an interval is below 0.001 degrees, and the last estimate is
        // accepted. A span of 360 starts at h = 1 and gets there after ten doublings.
        const double h = (e - s) / static_cast<double>(n);
        // A span below 0.004 degrees still gets one estimate over 4 intervals.
        if (h < 0.001 && estimated) {
            *out = previous;
            return 1;
        }
        double sum = 0.0;
        for (long long i = 1; i < n; ++i) {
            double v = 0.0;
            if (!fn(a, b, s + static_cast<double>(i) * h, &v)) return 0;
            sum += (i % 2 != 0 ? 4.0 : 2.0) * v;
        }
        // Simpson's factor h / 3 with h turned into radians gives pi / 540. For a quarter of a
        // unit circle h is 1 and the weighted sum 270, which yields pi / 2.
        const double estimate = (f0 + fe + sum) * h * kPi / 540.0;
        // The first estimate is compared with 0, so one that is itself within 1e-6 of 0 is
        // returned at once.
        if (std::fabs(estimate - previous) <= 1e-6) {
            *out = estimate;
            return 1;
        }
        if (n >= (1LL << 30)) return 0;
        previous = estimate;
        estimated = true;
        n *= 2;
    }
}

// The integrand is the speed of the point (a cos t, b sin t), so t is the parameter angle, as in
// As and Ae.
int CDtEllipse::SimpsonLength(double a, double b, double t, double* v) noexcept {
    const double s = sind(t);
    const double c = cosd(t);
    *v = std::sqrt(a * a * s * s + b * b * c * c);
    return 1;
}

// The integrand is half the squared distance from the centre to the outline, so here t is the
// polar direction, not the parameter angle. With a = b = 2 it is 2 throughout, and a whole turn
// sums to 4 pi.
int CDtEllipse::SimpsonArea(double a, double b, double t, double* v) noexcept {
    const double s = sind(t);
    const double c = cosd(t);
    *v = a * a * b * b / 2.0 / (b * b * c * c + a * a * s * s);
    return 1;
}
