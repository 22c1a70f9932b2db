#include "cad/kernel/calc/checks.h"

#include <cmath>
#include <utility>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"

namespace {

// Squared lengths compared with the error distance e without their roots where the answer
// is plain: outside a factor of 4 in the squares the result of sqrt(d) < e (or of
// |c| / sqrt(m) < e) cannot change by rounding. Near the boundary, and for an e so small
// or large that its powers leave the normal range, the roots are taken as before.
struct RootFreeTest {
    explicit RootFreeTest(double e) : e(e), usable(e > 1e-70 && e < 1e70), ee(e * e) {}

    // sqrt(d) < e
    bool RootBelow(double d) const {
        if (usable) {
            if (d > 4.0 * ee) return false;
            if (d < 0.25 * ee) return true;
        }
        return std::sqrt(d) < e;
    }
    // |c / sqrt(m)| < e for m at least e squared: ZERO of the distance c / len.
    bool QuotientBelow(double c, double m) const {
        if (usable) {
            const double cc = c * c;
            const double eem = ee * m;
            if (cc > 4.0 * eem) return false;
            if (cc < 0.25 * eem) return true;
        }
        return ZERO(c / std::sqrt(m)) != 0;
    }

    double e;
    bool usable;
    double ee;
};

}  // namespace

int qoCalPointOnSegment(const DPoint* p1, const DPoint* p2, const DPoint* q) noexcept {
    const RootFreeTest test(qoCalErrDistGet());
    const double q1x = q->x - p1->x;
    const double q1y = q->y - p1->y;
    const double q2x = q->x - p2->x;
    const double q2y = q->y - p2->y;
    if (test.RootBelow(q1x * q1x + q1y * q1y) || test.RootBelow(q2x * q2x + q2y * q2y)) return 0;
    const double dx = p2->x - p1->x;
    const double dy = p2->y - p1->y;
    const double m = dx * dx + dy * dy;
    if (test.RootBelow(m)) return -1;
    if (!test.QuotientBelow(q1x * dy - q1y * dx, m)) return 1;
    if (q1x * dx + q1y * dy < 0.0 || q2x * -dx + q2y * -dy < 0.0) return 1;
    return 0;
}

int qoCalAngleOutOfRange(double start, double end, double angle, double r) noexcept {
    return qoCalAngleOutOfRangeWithin(start, end, angle, EPD(r));
}

int qoCalAngleOutOfRangeWithin(double start, double end, double angle, double t) noexcept {
    if (std::fabs(end - start) > 360.0 - t) return 0;
    qoCalArcAngle360(&start, &end);
    const double lo = start - t;
    const double hi = end + t;
    if (angle < lo) {
        while (angle < lo) angle += 360.0;
        if (angle > hi) return 1;
    }
    if (angle > hi) {
        while (angle > hi) angle -= 360.0;
        if (angle < lo) return 1;
    }
    return 0;
}

extern "C" {

int qoCalChkdegr(double start, double end, double angle, double r) noexcept {
    return qoCalAngleOutOfRange(start, end, angle, r) ? 0 : 1;
}

int qoCalChkAngle(const DtArc* c, double angle) noexcept {
    double s;
    double e;
    // One arcsine for both steps.
    const double t = EPD(c->R);
    qoCalArcAngleCCWWithin(c, t, &s, &e);
    return qoCalAngleOutOfRangeWithin(s, e, angle, t) ? 0 : 1;
}

int qoCalRectOutSide(const DRect* a, const DRect* b) noexcept {
    if (a->Max.x < a->Min.x || b->Max.x < b->Min.x) return 0;
    DRect ra = *a;
    DRect rb = *b;
    if (ra.Max.y < ra.Min.y) std::swap(ra.Max.y, ra.Min.y);
    if (rb.Max.y < rb.Min.y) std::swap(rb.Max.y, rb.Min.y);
    return (ra.Min.x > rb.Max.x || ra.Min.y > rb.Max.y || rb.Min.x > ra.Max.x ||
            rb.Min.y > ra.Max.y)
               ? 1
               : 0;
}

}  // extern "C"
