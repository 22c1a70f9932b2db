/*
 * Brings the start and end angles of arcs and ellipses, in degrees, into a common form and answers
 * questions about them. qoCalArcAngle360 does the basic folding; the CCW functions add direction
 * and full circles on top of it, and the ellipse versions go through a temporary DtArc. Most
 * comparisons use a tolerance that depends on the radius. qoCalArcAngleFold stands apart, with its
 * own folding, tolerance and return values.
 */
#include "cad/kernel/calc/angles.h"

namespace {

// Taking the addresses forces callable copies of these inline functions into the object file; the
// attribute keeps the table itself, which nothing refers to.
[[gnu::used]] const void* const kExportedInlines[] = {
    reinterpret_cast<const void*>(&qoCaAngleSub),        reinterpret_cast<const void*>(&ZEROANGLE),
    reinterpret_cast<const void*>(&qoCalArcAngleIsSame), reinterpret_cast<const void*>(&SAMEANGLE),
    reinterpret_cast<const void*>(&PARALLELANGLE),
};

// An ellipse's angle data seen as an arc: Center, Rs as the radius, As, Ae, Condition.
DtArc EllipseAsArc(const DtEllipse* e) {
    DtArc a;
    a.Center = e->Center;
    a.R = e->Rs;
    a.As = e->As;
    a.Ae = e->Ae;
    a.Condition = e->Condition;
    return a;
}

// x - 360 k with k = trunc(x / 360), one less when x < 0: [0, 360), and a negative whole
// multiple of 360 becomes 360.
double FoldTurnsDown(double x) {
    double k = std::trunc(x / 360.0);
    if (x < 0.0) k -= 1.0;
    return x - k * 360.0;
}

}  // namespace

extern "C" {

// A difference of 0 gives 180 and one of -120 gives 60. Results within tolerance of 0 are returned
// as exactly 0.
double INTERIORANGLE(double a, double b) noexcept {
    const double d = qoCaAngleSub(a, b);
    if (ZEROANGLE(d, 0.0)) return 180.0;
    const double v = 180.0 - std::fabs(d);
    return ZEROANGLE(v, 0.0) ? 0.0 : v;
}

int qoCalArcAngle360(double* start, double* end) noexcept {
    const double a = qoCalErrDistGet();  // taken as degrees
    double s = *start;
    double e = *end;
    bool changed = false;
    // Whole turns are taken off below by products that lose the angle's place when it lies
    // far out (3e297 turns of 1e300 degrees leave 1e284 of rounding): such an angle is
    // brought near exactly first, with its span kept when that is within two turns.
    if (std::fabs(s) > 1e6 * 360.0 || std::fabs(e) > 1e6 * 360.0) {
        const double span = e - s;
        s = cad::calc::NearTurn(s);
        e = std::fabs(span) <= 720.0 ? s + span : cad::calc::NearTurn(e);
        changed = true;
    }
    // Lowers the start below the end: 350 to 10 becomes -10 to 10. A start one whole turn above
    // the end makes a full turn, so 370 to 10 becomes -350 to 10.
    if (s > e) {
        s -= (1.0 + std::trunc((s - e + a) / 360.0)) * 360.0;
        changed = true;
    }
    // Cuts a span of several turns: 10 to 800 becomes 10 to 80.
    if (s + 360.0 + a < e) {
        e -= std::trunc((e - s + a) / 360.0) * 360.0;
        changed = true;
    }
    if (e > 360.0 + a) {
        const double k = std::trunc(e / 360.0);
        // Both ends move by the same number of turns here and below, which keeps the span: 400 to
        // 430 becomes 40 to 70.
        s -= 360.0 * k;
        e -= 360.0 * k;
        changed = true;
    }
    if (s < -360.0 - a) {
        const double k = std::trunc(s / 360.0);
        s -= 360.0 * k;
        e -= 360.0 * k;
        changed = true;
    }
    // Lifts a range that ends below zero: -50 to -20 becomes 310 to 340.
    if (e < 0.0) {
        s += 360.0;
        e += 360.0;
        changed = true;
    }
    *start = s;
    *end = e;
    return changed ? 1 : 0;
}

int qoCalArcIsCircle(const DtArc* arc) noexcept {
    // The flag settles it, whatever the angles say.
    if (arc->Condition & kDtFull) return 1;
    return std::fabs(arc->Ae - arc->As) > 360.0 - EPD(arc->R) ? 1 : 0;
}

int qoCalArcAngleCCW(const DtArc* arc, double* start, double* end) noexcept {
    return qoCalArcAngleCCWWithin(arc, EPD(arc->R), start, end);
}

int qoCalArcAngleCCWWithin(const DtArc* arc, double epd, double* start, double* end) noexcept {
    const bool clockwise = (arc->Condition & kDtClockwise) != 0;
    // A clockwise arc is read from its end to its start, so 90 down to 0 comes out as 0 to 90 with
    // result -1.
    double s = clockwise ? arc->Ae : arc->As;
    double e = clockwise ? arc->As : arc->Ae;
    qoCalArcAngle360(&s, &e);
    if (!(arc->Condition & kDtFull) && std::fabs(e - s) <= 360.0 - epd) {
        *start = s;
        *end = e;
        return clockwise ? -1 : 1;
    }
    // A full circle is anchored at the arc's own start angle in both directions: with As at 90 the
    // result is -270 to 90.
    if (clockwise) {
        if (e < 0.0) e += 360.0;
        s = e - 360.0;
    } else {
        if (s > 0.0) s -= 360.0;
        e = s + 360.0;
    }
    *start = s;
    *end = e;
    return 0;
}

int qoCalArcAngle(int fullCircleAs0To360, DtArc* arc) noexcept {
    double s;
    double e;
    const int result = qoCalArcAngleCCW(arc, &s, &e);
    if (result == 0 && fullCircleAs0To360 != 0) {
        arc->As = 0.0;
        arc->Ae = 360.0;
    } else if (arc->Condition & kDtClockwise) {
        // Swapped back, so a clockwise arc keeps its direction when the angles are stored.
        arc->Ae = s;
        arc->As = e;
    } else {
        arc->As = s;
        arc->Ae = e;
    }
    return result;
}

int qoCalElpIsFull(const DtEllipse* ellipse) noexcept {
    const DtArc a = EllipseAsArc(ellipse);
    return qoCalArcIsCircle(&a);
}

int qoCalElpArcAngleCCW(const DtEllipse* ellipse, double* start, double* end) noexcept {
    const DtArc a = EllipseAsArc(ellipse);
    return qoCalArcAngleCCW(&a, start, end);
}

int qoCalElpArcAngle(int fullCircleAs0To360, DtEllipse* ellipse) noexcept {
    DtArc a = EllipseAsArc(ellipse);
    const int result = qoCalArcAngle(fullCircleAs0To360, &a);
    // The arc was a copy, so the new angles have to be written back; the other fields are
    // unchanged.
    ellipse->As = a.As;
    ellipse->Ae = a.Ae;
    return result;
}

int qoCalAngleCorrect(double lo, double hi, double r, double* angle) noexcept {
    if (lo <= *angle && *angle <= hi) return 1;
    const double e = EPD(r);
    // Far from the range the angle is first brought within a turn of it by fmod (the
    // loops below would step a turn at a time for ever); near it they work as always.
    double t = *angle;
    if (cad::calc::NearTurn(t - lo) != t - lo) t = lo + cad::calc::NearTurn(t - lo);
    while (t < lo - e) t += 360.0;
    while (t > hi + e) t -= 360.0;
    // An angle within tolerance of a limit is set exactly onto it, so a stored result never lies
    // outside lo to hi. For 10 to 50, 380 becomes 20.
    if (std::fabs(t - lo) < e) t = lo;
    if (std::fabs(t - hi) < e) t = hi;
    // On failure the caller's angle is left as it was.
    if (t < lo || t > hi) return 0;
    *angle = t;
    return 1;
}

int RANGEANGLE(double as, double t, double ae, double r, int reverse, int inclusive) noexcept {
    const double e = EPD(r);
    if (reverse != 0) {
        const double x = as;
        as = ae;
        ae = x;
    }
    if (t >= 0.0) {
        t -= std::trunc(t / 360.0) * 360.0;
    } else {
        t += (std::trunc(-t / 360.0) + 1.0) * 360.0;
    }
    qoCalArcAngle360(&as, &ae);
    // Inclusive widens the range by the tolerance and exclusive narrows it, so the strict
    // comparison at the end serves both.
    const double lo = inclusive != 0 ? as - e : as + e;
    const double hi = inclusive != 0 ? ae + e : ae - e;
    while (t < lo) t += 360.0;
    while (t > hi) t -= 360.0;
    // For the range 350 to 10, folded to -10 to 10, an angle of 355 has become -5 and lies inside.
    return (lo < t && t < hi) ? 1 : 0;
}

// The result lies in the range only if some whole-turn shift of the angle does: with 0 to 90, 100
// becomes -260.
double qoNormalizeAngleRange(double low, double high, double a) noexcept {
    while (a < low) a += 360.0;
    while (a > high) a -= 360.0;
    return a;
}

int qoCalAnglePairCCW(int flag, double* s, double* e, double len) noexcept {
    return qoCalArcAngleFold(flag, s, e, len);
}

}  // extern "C"

int qoCalArcAngleFold(int fullCircleAs0To360, double* start, double* end, double r) noexcept {
    // The angle, in degrees, that a length of 0.0001 spans at radius r, about 0.0057 for r = 1.
    // Smaller radii get a fixed value, as asin takes nothing above 1.
    const double a = r <= 0.0001 ? 0.0001 : std::asin(0.0001 / r) * 180.0 / cad::calc::detail::kPi;
    double s = FoldTurnsDown(*start);
    double e = FoldTurnsDown(*end);
    // Ends that coincide within tolerance are taken as a full turn, not as an empty arc.
    if (e < s || std::fabs(s - e) <= a) e += 360.0;
    if (e > 360.0) {
        s -= 360.0;
        e -= 360.0;
    }
    int result = 0;
    if (std::fabs(e - s) < 0.000001 || std::fabs(e - s - 360.0) <= a) {
        if (fullCircleAs0To360 != 0) {
            s = 0.0;
            e = 360.0;
        } else {
            // Keeps the start's direction: 90 and 90 become -270 to 90.
            e = s + 360.0;
            if (e > 360.0) {
                s -= 360.0;
                e -= 360.0;
            }
        }
        // Here -1 marks a full circle, whereas qoCalArcAngleCCW returns 0 for one and -1 for
        // clockwise.
        result = -1;
    }
    *start = s;
    *end = e;
    return result;
}
