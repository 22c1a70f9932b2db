/*
 * Answers whether a point lies on a segment, an angle on an arc's span, and two rectangles apart.
 * The angle tests all end in qoCalAngleOutOfRangeWithin, which takes its tolerance in degrees; its
 * callers derive that from the radius.
 */
#include "cad/kernel/calc/checks.h"

#include <cmath>
#include <utility>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/segment_check.h"
#include "cad/kernel/calc/tolerance.h"

int qoCalPointOnSegment(const DPoint* p1, const DPoint* p2, const DPoint* q) noexcept {
    return cad::calc::PointOnSegment(*p1, *p2, *q);
}

int qoCalAngleOutOfRange(double start, double end, double angle, double r) noexcept {
    return qoCalAngleOutOfRangeWithin(start, end, angle, EPD(r));
}

int qoCalAngleOutOfRangeWithin(double start, double end, double angle, double t) noexcept {
    // Nearly a whole turn holds every angle, so 0 to 359.99999 at radius 1 is answered before any
    // folding.
    if (std::fabs(end - start) > 360.0 - t) return 0;
    qoCalArcAngle360(&start, &end);
    // A file's angle can lie any number of turns out, and far enough a turn no longer
    // changes it: the loops below fold it from near.
    angle = cad::calc::NearTurn(angle);
    const double lo = start - t;
    const double hi = end + t;
    if (angle < lo) {
        while (angle < lo) angle += 360.0;
        if (angle > hi) return 1;
    }
    // With a span of 0..90, 100 is folded down to -260, which is below lo, so no turn of it lies
    // on the span.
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
    // A clockwise arc from 90 to 0 is read as 0 to 90 here, so 45 is on it and 135 is not.
    qoCalArcAngleCCWWithin(c, t, &s, &e);
    return qoCalAngleOutOfRangeWithin(s, e, angle, t) ? 0 : 1;
}

int qoCalRectOutSide(const DRect* a, const DRect* b) noexcept {
    // Only x marks a rectangle as empty; reversed y values are put in order below.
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
