// The point-on-segment test itself, inline for the callers in the inner loops.
#pragma once

#include <cmath>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/tolerance.h"

namespace cad::calc {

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

// qoCalPointOnSegment, inline for the crossings.
inline int PointOnSegment(const DPoint& p1, const DPoint& p2, const DPoint& q) noexcept {
    const RootFreeTest test(qoCalErrDistGet());
    const double q1x = q.x - p1.x;
    const double q1y = q.y - p1.y;
    const double q2x = q.x - p2.x;
    const double q2y = q.y - p2.y;
    if (test.RootBelow(q1x * q1x + q1y * q1y) || test.RootBelow(q2x * q2x + q2y * q2y)) return 0;
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double m = dx * dx + dy * dy;
    if (test.RootBelow(m)) return -1;
    if (!test.QuotientBelow(q1x * dy - q1y * dx, m)) return 1;
    if (q1x * dx + q1y * dy < 0.0 || q2x * -dx + q2y * -dy < 0.0) return 1;
    return 0;
}

}  // namespace cad::calc
