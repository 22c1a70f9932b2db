/*
 * Steps along a parametric curve and hands out points spaced by how much it bends. SetParam sets
 * the coefficients and the start point and must come first; each NextPoint then lets DesideNextT
 * advance m_t and stores the point reached in m_now. The stepping and the distance search rely on
 * position, derivative and end-test methods, which the Bezier class supplies from cubic
 * polynomials.
 */
#include "cad/convkernel/model/zucv_curve_pos.h"

#include <cmath>

#include "cad/convkernel/base/slope_math.h"
#include "cad/kernel/calc/tolerance.h"

namespace {

constexpr double kTiny = 1e-300;

// The derivative of c0 + c1·t + c2·t² + c3·t³.
double PolyDiff(double t, const double* c) {
    const double d[3] = {c[1], 2.0 * c[2], 3.0 * c[3]};
    return ExMt_Poly(t, d, 3);
}

}  // namespace

int CZuCvCurvePosDbl::NextPoint() {
    // The end point is still answered with 1, and the call after it gives 0. The last step may
    // overshoot, so m_t is set to m_tEnd and the walk finishes exactly on the end of the curve.
    if (m_end != 0) return 0;
    DesideNextT();
    if (ParamTisEnd() != 0) {
        m_end = 1;
        m_t = m_tEnd;
    }
    m_now = CalcPosDbl(m_t);
    return 1;
}

void CZuCvCurvePosDbl::DesideNextT() {
    const double dt = (m_tEnd - m_tStart) / m_maxTimes;
    const DPoint s = CalcPosDbl(m_t);
    DPoint d;
    if (m_useDiff != 0) {
        d = {CalcDiffX(m_t), CalcDiffY(m_t)};
    } else {
        const DPoint n = CalcPosDbl(m_t + dt);
        d = {n.x - s.x, n.y - s.y};
    }
    const double dLen = std::hypot(d.x, d.y);
    for (;;) {
        m_t += dt;
        // Looks one step ahead: m_t stops where the chord to the following sample would turn too
        // far from the starting direction or grow longer than m_limitDis. At least one dt is taken
        // per call. A vanishing direction or chord counts as cosine 0, which is below the Bezier
        // limit and ends the step at once.
        const DPoint e = CalcPosDbl(m_t + dt);
        const DPoint c{e.x - s.x, e.y - s.y};
        const double cLen = std::hypot(c.x, c.y);
        const double cosine = (dLen > kTiny && cLen > kTiny) ? (c.x * d.x + c.y * d.y) / (dLen * cLen) : 0.0;
        if (cosine < m_limitCos || cLen > m_limitDis || ParamTisEnd() != 0) return;
    }
}

double CZuCvCurvePosDbl::Distance(DPoint p, double sx, double sv) {
    // The end test reads m_t, so the search borrows it as its loop variable and puts it back,
    // leaving a walk in progress undisturbed. The end is measured separately because the steps may
    // miss it.
    const double kept = m_t;
    const double dt = (m_tEnd - m_tStart) / m_maxTimes;
    double best = 0.0;
    bool first = true;
    const auto take = [&](double t) {
        const double v = std::hypot(sx * (p.x - CalcPosX(t)), sv * (p.y - CalcPosY(t)));
        if (first || v <= best) best = v;
        first = false;
    };
    for (m_t = m_tStart; ParamTisEnd() == 0; m_t += dt) take(m_t);
    take(m_tEnd);
    m_t = kept;
    return best;
}

CZuCvBezierPosDbl::CZuCvBezierPosDbl() {
    m_tStart = 0.0;
    m_tEnd = 1.0;
    m_limitDis = 40;
    // The direction limit is one degree, held as its cosine of about 0.99985; a smaller cosine
    // means a larger turn.
    m_limitCos = std::cos(cad::calc::detail::kPi / 180.0);
    m_useDiff = 1;
}

void CZuCvBezierPosDbl::SetParam(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                 double y3) {
    const auto coefficients = [](double* c, double p0, double p1, double p2, double p3) {
        c[0] = p0;
        c[1] = 3.0 * p1 - 3.0 * p0;
        c[2] = 3.0 * p2 + (3.0 * p0 - 6.0 * p1);
        c[3] = 3.0 * p1 - p0 - 3.0 * p2 + p3;
    };
    coefficients(m_cx, x0, x1, x2, x3);
    coefficients(m_cy, y0, y1, y2, y3);
    const double length =
        ExMt_Hypot(x1 - x0, y1 - y0) + ExMt_Hypot(x2 - x1, y2 - y1) + 2.0 * ExMt_Hypot(x3 - x2, y3 - y2);
    // Truncated; a length beyond the int range (or not a number) is clamped rather than
    // left to an undefined conversion.
    SetMaxTimes(length < 2147483647.0 ? static_cast<int>(length) : 2147483647);
    m_now = {x0, y0};
    m_end = 0;
    // Evenly spaced control values such as 0, 1, 2, 3 make c[2] and c[3] zero; the walk then
    // starts at the end parameter and yields the end point alone. Values 0, 0, 3, 3 give c[2] = 9
    // and are walked like a curve.
    const bool straight = ZERO(m_cx[2]) && ZERO(m_cx[3]) && ZERO(m_cy[2]) && ZERO(m_cy[3]);
    m_t = straight ? m_tEnd : m_tStart;
}

double CZuCvBezierPosDbl::CalcPosX(double t) const { return ExMt_Poly(t, m_cx, 4); }
double CZuCvBezierPosDbl::CalcPosY(double t) const { return ExMt_Poly(t, m_cy, 4); }
double CZuCvBezierPosDbl::CalcDiffX(double t) const { return PolyDiff(t, m_cx); }
double CZuCvBezierPosDbl::CalcDiffY(double t) const { return PolyDiff(t, m_cy); }

int CZuCvBezierPosDbl::ParamTisEnd() const {
    return (std::fabs(m_t - m_tEnd) < kTiny || m_t > m_tEnd) ? 1 : 0;
}
