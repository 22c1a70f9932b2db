/*
 * Turns a SPLINE record into a polyline and then into fitted lines and arcs. The record's flat
 * data table is unpacked into arrays, any knots or control points it lacks are worked out and
 * stored back, the curve is sampled per knot span, the samples become cubic Bezier pieces, and
 * those are flattened to points within a tolerance. Exploding then fits pieces to these points and
 * hands them to the output callback. The steps share the record, which they change, and one
 * file-wide fit tolerance, so fitting must directly follow the conversion it belongs to. The curve
 * work uses x and y; z is merely carried along or set to 0.
 */
#include "cad/dxfdwg/qoad_spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "platform/win/system/global_memory.h"

using platform::win::GHND;
using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalHandle;
using platform::win::GlobalLock;
using platform::win::GlobalUnlock;
using platform::win::GPTR;

namespace {

// Holds a fifth of the tolerance used by the latest qoadSplineToPGroup call that got as far as
// flattening; the next such call overwrites it.
double g_fitTolerance = 0.001;

// The spline's data as plain arrays, and back.
struct SplineArrays {
    // One weight per knot, not per control point, because the data table stores them that way;
    // evaluation uses the first n for the n control points.
    std::vector<double> knots, weights;
    std::vector<double> cx, cy, cz;  // control points
    std::vector<double> fx, fy, fz;  // fit points
};

// Appends to the arrays, so they must be empty on entry. The table holds k knots, k weights, then
// x, y, z for each control point and for each fit point. With k = 8 and c = 4, the y of control
// point 1 is item 16 + 3 + 1 = 20.
bool ReadArrays(const QoadRecord& r, SplineArrays& a) {
    const QoadSplineData* data = qoad::SplineDataOf(&r);
    const QoadSplineItem* items = qoad::SplineItems(data);
    if (items == nullptr) return false;
    const std::int64_t k = r.spline.knots, c = r.spline.controls, f = r.spline.fits;
    // The counts come from the record and the length from the table; a table too short for its
    // counts is refused before anything is indexed.
    if (data->count < 2 * k + 3 * (c + f)) return false;
    for (std::int64_t i = 0; i < k; ++i) {
        a.knots.push_back(items[i].value);
        a.weights.push_back(items[k + i].value);
    }
    for (std::int64_t i = 0; i < c; ++i) {
        a.cx.push_back(items[2 * k + 3 * i].value);
        a.cy.push_back(items[2 * k + 3 * i + 1].value);
        a.cz.push_back(items[2 * k + 3 * i + 2].value);
    }
    for (std::int64_t i = 0; i < f; ++i) {
        a.fx.push_back(items[2 * k + 3 * c + 3 * i].value);
        a.fy.push_back(items[2 * k + 3 * c + 3 * i + 1].value);
        a.fz.push_back(items[2 * k + 3 * c + 3 * i + 2].value);
    }
    return true;
}

// Writes the arrays as the spline's data, in a new block; the record's counts follow.
bool WriteArrays(QoadRecord& r, const SplineArrays& a) {
    QoadSplineData* data = qoad::SplineDataOf(&r);
    if (data == nullptr) return false;
    const std::size_t k = a.knots.size(), c = a.cx.size(), f = a.fx.size();
    const std::size_t count = 2 * k + 3 * (c + f);
    // The new block is filled before the old one is released, so running out of memory leaves the
    // record as it was. At least one item is requested so that empty arrays still get a block that
    // can be locked.
    auto* block = GlobalAlloc(GHND, std::max<std::size_t>(count, 1) * sizeof(QoadSplineItem));
    auto* items = block ? static_cast<QoadSplineItem*>(GlobalLock(block)) : nullptr;
    if (items == nullptr) {
        if (block) GlobalFree(block);
        qoad::SetError(kQoadNoMemory, "qoadSplineToPGroup");
        return false;
    }
    auto put = [&](std::size_t at, std::uint32_t code, double v) {
        items[at].code = code;
        items[at].value = v;
    };
    for (std::size_t i = 0; i < k; ++i) {
        put(i, 40, a.knots[i]);
        // A missing weight becomes 1, which keeps the weight section as long as the knot section,
        // as ReadArrays expects.
        put(k + i, 41, i < a.weights.size() ? a.weights[i] : 1.0);
    }
    for (std::size_t i = 0; i < c; ++i) {
        put(2 * k + 3 * i, 10, a.cx[i]);
        put(2 * k + 3 * i + 1, 20, a.cy[i]);
        put(2 * k + 3 * i + 2, 30, a.cz[i]);
    }
    for (std::size_t i = 0; i < f; ++i) {
        put(2 * k + 3 * c + 3 * i, 11, a.fx[i]);
        put(2 * k + 3 * c + 3 * i + 1, 21, a.fy[i]);
        put(2 * k + 3 * c + 3 * i + 2, 31, a.fz[i]);
    }
    // The old block is found again from its item pointer, since the table keeps no handle. The new
    // block stays locked, because its pointer is what the table stores.
    if (QoadSplineItem* old = qoad::SplineItems(data)) {
        auto* oldBlock = GlobalHandle(old);
        GlobalUnlock(oldBlock);
        GlobalFree(oldBlock);
    }
    data->items = qoad::Forget(data->items);
    data->items = qoad::Slot(items);
    data->count = data->count2 = static_cast<std::int32_t>(count);
    r.spline.knots = static_cast<std::uint16_t>(k);
    r.spline.controls = static_cast<std::uint16_t>(c);
    r.spline.fits = static_cast<std::uint16_t>(f);
    return true;
}

// The p + 1 non-zero basis functions of degree p at u in span i; a term over a knot
// difference of 0 adds nothing.
void BasisFunctions(std::size_t i, double u, std::size_t p, const std::vector<double>& U, std::vector<double>& N) {
    N.assign(p + 1, 0.0);
    std::vector<double> left(p + 1), right(p + 1);
    N[0] = 1.0;
    for (std::size_t j = 1; j <= p; ++j) {
        left[j] = u - U[i + 1 - j];
        right[j] = U[i + j] - u;
        double saved = 0.0;
        for (std::size_t r = 0; r < j; ++r) {
            const double den = right[r + 1] + left[j - r];
            const double temp = den == 0.0 ? 0.0 : N[r] / den;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

double ChainLength(const std::vector<double>& x, const std::vector<double>& y) {
    double sum = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i) sum += std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
    return sum;
}

}  // namespace

namespace qoad {

double SplineFitTolerance() {
    return g_fitTolerance;
}

double Bezier::X(double t) const {
    double b[4];
    qoadCubicBernstein(t, b);
    return b[0] * x[0] + b[1] * x[1] + b[2] * x[2] + b[3] * x[3];
}

double Bezier::Y(double t) const {
    double b[4];
    qoadCubicBernstein(t, b);
    return b[0] * y[0] + b[1] * y[1] + b[2] * y[2] + b[3] * y[3];
}

// Distance of the curve point at tm from the straight line through the points at t0 and t1, as
// cross product over chord length. When the two ends coincide there is no line to measure from, so
// the distance to the start point is used.
double qoadBezierMidDeviation(const Bezier& s, double t0, double tm, double t1) {
    const double ax = s.X(t0), ay = s.Y(t0), bx = s.X(t1), by = s.Y(t1), px = s.X(tm), py = s.Y(tm);
    const double dx = bx - ax, dy = by - ay;
    const double length = std::hypot(dx, dy);
    if (length < 1e-12) return std::hypot(px - ax, py - ay);
    return std::fabs((px - ax) * dy - (py - ay) * dx) / length;
}

// Flattens a chain of cubics in which neighbours share an end point, so the number of points must
// be 4, 7, 10 and so on; otherwise the group comes back empty. The caller owns the points of a
// filled group and releases them with qoadDeletePGroup.
PGroup qoadBezierToPGroup(const std::vector<double>& xs, const std::vector<double>& ys, double tolerance) {
    PGroup group{};
    const std::size_t c = xs.size();
    if (c < 4 || (c - 1) % 3 != 0) return group;
    std::vector<double> out;
    out.reserve(200);
    auto add = [&](const Bezier& s, double t) {
        out.push_back(s.X(t));
        out.push_back(s.Y(t));
    };
    constexpr double kSmallestStep = 1e-9;
    Bezier s{};
    for (std::size_t k = 0; k + 3 < c; k += 3) {
        for (int i = 0; i < 4; ++i) s.x[i] = xs[k + i], s.y[i] = ys[k + i];
        double step = 0.01, t0 = 0.0, t1 = 0.01;
        // Each piece adds its start but not its end, because the next piece starts there; the end
        // of the last piece is added after the loop.
        add(s, t0);
        while (t1 < 1.0) {
            // The step is halved until the chord is close enough, and stays at that size for the
            // rest of the piece. The lower limit on the step ends the halving where the tolerance
            // can't be met.
            if (qoadBezierMidDeviation(s, t0, (t0 + t1) / 2, t1) >= tolerance && step > kSmallestStep) {
                step /= 2;
                t1 = t0 + step;
                continue;
            }
            while (t1 < 1.0 && qoadBezierMidDeviation(s, t0, (t0 + t1) / 2, t1) < tolerance) t1 += step;
            if (t1 >= 1.0) break;
            // The growing loop stops one step too far, so go back to the last end that fitted: if
            // 0.07 passes and 0.08 fails, 0.07 is taken. If not even the first step fitted, t1 is
            // kept so that the loop still advances.
            if (t1 - step > t0) t1 -= step;
            add(s, t1);
            t0 = t1;
            t1 = t0 + step;
        }
    }
    add(s, 1.0);
    auto* points = static_cast<double*>(GlobalAlloc(GPTR, out.size() * sizeof(double)));
    if (points == nullptr) return group;
    std::memcpy(points, out.data(), out.size() * sizeof(double));
    group.count = group.capacity = static_cast<std::int32_t>(out.size() / 2);
    group.points = points;
    return group;
}

// Spaces knots by the chord lengths between points, over the fit points in mode 0 and the control
// points otherwise, and sets all weights to 1. Fit points (0,0), (3,4), (3,10) lie at lengths 0,
// 5, 11 and give 0 0 0 0 5 11 11 11 11.
bool MakeKnotVector(QoadRecord* spline, int mode) {
    SplineArrays a;
    if (!ReadArrays(*spline, a)) return false;
    const std::vector<double>& px = mode == 0 ? a.fx : a.cx;
    const std::vector<double>& py = mode == 0 ? a.fy : a.cy;
    const std::size_t p = mode == 0 ? 3 : spline->spline.degree;
    const std::size_t n = px.size();
    const std::size_t count = mode == 0 ? n + 6 : p + n + 1;
    std::vector<double> knots(count, 0.0);
    double total = 0.0;
    std::vector<double> cumulative(n, 0.0);
    for (std::size_t j = 1; j < n; ++j) cumulative[j] = cumulative[j - 1] + std::hypot(px[j] - px[j - 1], py[j] - py[j - 1]);
    total = n ? cumulative[n - 1] : 0.0;
    if (mode == 0) {
        for (std::size_t j = 1; j < n; ++j) knots[3 + j] = cumulative[j];
        for (std::size_t i = n + 3; i < count; ++i) knots[i] = total;
    } else {
        // Only the first n - p - 1 lengths become inner knots, and the last p + 1 knots all take
        // the total. Five control points one unit apart with degree 3 give 0 0 0 0 1 4 4 4 4.
        for (std::size_t j = 1; j + p + 1 <= n; ++j) knots[p + j] = cumulative[j];
        for (std::size_t i = n; i < count; ++i) knots[i] = total;
    }
    a.knots = knots;
    a.weights.assign(count, 1.0);
    return WriteArrays(*spline, a);
}

// Finds the m + 2 control points of a cubic that passes through the m fit points, with fit point k
// at knot k + 3. Existing knots are kept if their number matches m + 6, else they are rebuilt.
// Fails for fewer than two fit points, a zero end tangent or a zero pivot.
bool MakeCtrlPoint(QoadRecord* spline) {
    spline->spline.degree = 3;
    if (spline->spline.knots != spline->spline.fits + 6 && !MakeKnotVector(spline, 0)) return false;
    SplineArrays a;
    if (!ReadArrays(*spline, a)) return false;
    const std::size_t m = a.fx.size();
    if (m < 2) return false;
    const std::vector<double>& U = a.knots;
    const std::vector<double>& fx = a.fx;
    const std::vector<double>& fy = a.fy;
    // End tangents: given, or estimated from the first and last three fit points.
    double t0[2] = {spline->spline.startTangent[0], spline->spline.startTangent[1]};
    double t1[2] = {spline->spline.endTangent[0], spline->spline.endTangent[1]};
    // Leaves a tangent that is already set alone. Otherwise it shifts the middle point back along
    // the chord by half the distance to its foot and aims from the end point at the result: for
    // (0,0), (1,1), (2,0) with foot (1,0) it aims at (0.5,1). The sign turns the end tangent
    // round, as that one is worked out backwards from the last point.
    auto estimate = [&](std::size_t i0, std::size_t i1, std::size_t i2, double out[2], double sign) {
        if (out[0] != 0.0 || out[1] != 0.0 || m < 3) return;
        const double a0[2] = {fx[i0], fy[i0]}, a2[2] = {fx[i2], fy[i2]}, p1[2] = {fx[i1], fy[i1]};
        double foot[2] = {a0[0], a0[1]};
        if (qoadProjectPoint(a0, a2, p1, foot, nullptr) < 0) return;
        const double t = std::hypot(foot[0] - a0[0], foot[1] - a0[1]);
        const double chord = std::hypot(a2[0] - a0[0], a2[1] - a0[1]);
        const double tx = p1[0] - (a2[0] - a0[0]) * t * 0.5 / chord, ty = p1[1] - (a2[1] - a0[1]) * t * 0.5 / chord;
        const double length = std::hypot(tx - a0[0], ty - a0[1]);
        if (length > 1e-6) {
            out[0] = sign * (tx - a0[0]) / length;
            out[1] = sign * (ty - a0[1]) / length;
        }
    };
    estimate(0, 1, 2, t0, 1.0);
    estimate(m - 1, m - 2, m - 3, t1, -1.0);
    // Covers two fit points, or an estimate that gave nothing: the direction of the first or last
    // chord is used.
    if (t0[0] == 0.0 && t0[1] == 0.0) t0[0] = fx[1] - fx[0], t0[1] = fy[1] - fy[0];
    if (t1[0] == 0.0 && t1[1] == 0.0) t1[0] = fx[m - 1] - fx[m - 2], t1[1] = fy[m - 1] - fy[m - 2];
    for (double* t : {t0, t1}) {
        const double length = std::hypot(t[0], t[1]);
        if (length < 1e-12) return false;
        t[0] /= length, t[1] /= length;
    }
    // The unit tangents are stored in the record, so a later run finds them set and does not
    // estimate again.
    spline->spline.startTangent[0] = t0[0], spline->spline.startTangent[1] = t0[1];
    spline->spline.endTangent[0] = t1[0], spline->spline.endTangent[1] = t1[1];
    // Control points D0 .. Dm+1 of the cubic through the fit points at knots 3 .. m+2.
    const std::size_t nc = m + 2;
    std::vector<double> dx(nc, 0.0), dy(nc, 0.0);
    dx[0] = fx[0], dy[0] = fy[0];
    // A cubic's end slope is 3 (D1 - D0) over the first knot span, so a unit tangent puts D1 a
    // third of that span away. With knots 0 0 0 0 5 that is 5/3 along the tangent.
    dx[1] = fx[0] + t0[0] * (U[4] - U[0]) / 3, dy[1] = fy[0] + t0[1] * (U[4] - U[0]) / 3;
    dx[m] = fx[m - 1] - t1[0] * (U[m + 5] - U[m + 1]) / 3, dy[m] = fy[m - 1] - t1[1] * (U[m + 5] - U[m + 1]) / 3;
    dx[m + 1] = fx[m - 1], dy[m + 1] = fy[m - 1];
    // The interior points solve a tridiagonal system: at fit point k (1 .. m-2) the basis
    // values of D(k), D(k+1), D(k+2); Thomas' elimination, then back substitution.
    if (m >= 3) {
        const std::size_t unknowns = m - 2;  // D2 .. Dm-1
        std::vector<double> a_(unknowns), b_(unknowns), c_(unknowns), rx(unknowns), ry(unknowns);
        std::vector<double> N;
        for (std::size_t k = 1; k + 1 < m; ++k) {
            const double u = U[k + 3];
            // Moves past repeated knots, which coinciding fit points produce, to a span of
            // non-zero length; m + 1 is the last span of the curve.
            std::size_t span = k + 3;
            while (span + 1 < U.size() && U[span + 1] <= u && span < m + 1) ++span;
            BasisFunctions(span, u, 3, U, N);
            // N[0..3] are the values of D(span-3) .. D(span).
            double coef[4] = {0, 0, 0, 0};
            for (int t = 0; t < 4; ++t) {
                const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(span) - 3 + t - static_cast<std::ptrdiff_t>(k);
                if (index >= 0 && index < 4) coef[index] = N[t];
            }
            const std::size_t row = k - 1;
            a_[row] = coef[0], b_[row] = coef[1], c_[row] = coef[2];
            rx[row] = fx[k], ry[row] = fy[k];
            // D1 and Dm are already fixed by the tangents, so their terms move to the right-hand
            // side. With three fit points both lines apply to the single row.
            if (k == 1) rx[row] -= a_[row] * dx[1], ry[row] -= a_[row] * dy[1], a_[row] = 0;
            if (k + 2 == m) rx[row] -= c_[row] * dx[m], ry[row] -= c_[row] * dy[m], c_[row] = 0;
        }
        for (std::size_t i = 1; i < unknowns; ++i) {
            if (b_[i - 1] == 0.0) return false;
            const double w = a_[i] / b_[i - 1];
            b_[i] -= w * c_[i - 1];
            rx[i] -= w * rx[i - 1];
            ry[i] -= w * ry[i - 1];
        }
        // Runs from the last unknown down, since row i needs its right-hand neighbour; unknown i
        // is control point i + 2.
        for (std::size_t i = unknowns; i-- > 0;) {
            if (b_[i] == 0.0) return false;
            const double nx = i + 1 < unknowns ? dx[i + 3] : 0.0, ny = i + 1 < unknowns ? dy[i + 3] : 0.0;
            dx[i + 2] = (rx[i] - (i + 1 < unknowns ? c_[i] * nx : 0.0)) / b_[i];
            dy[i + 2] = (ry[i] - (i + 1 < unknowns ? c_[i] * ny : 0.0)) / b_[i];
        }
    }
    a.cx = dx;
    a.cy = dy;
    a.cz.assign(nc, 0.0);
    return WriteArrays(*spline, a);
}

}  // namespace qoad

extern "C" {

void qoadCubicBernstein(double t, double out[4]) {
    const double s = 1.0 - t;
    out[0] = s * s * s;
    out[1] = 3.0 * t * s * s;
    out[2] = 3.0 * t * t * s;
    out[3] = t * t * t;
}

void qoadDeletePGroup(PGroup* group) {
    qoadClearPointTable(group);
}

// Returns 1 with points the caller must release, or 0. The record is completed on the way: knots,
// control points, tangents and zero weights may be written back to it.
std::int32_t qoadSplineToPGroup(QoadRecord* spline, PGroup* out, double tolerance) {
    if (spline == nullptr || out == nullptr || spline->head.type != kDxfSpline || !qoad::SplineDataOf(spline)) {
        qoad::SetError(kQoadBadArgument, "qoadSplineToPGroup");
        return 0;
    }
    *out = PGroup{};
    // A reference, so the counts that WriteArrays changes are seen by the tests below; dropping
    // the control points here is what sends the spline on to be rebuilt from its fit points.
    QoadSpline& s = spline->spline;
    if (s.controls >= 1 && s.controls <= 3 && (s.degree < 1 || s.controls <= s.degree)) {
        // Too few for a curve of its degree: the control points go (and the knots made for
        // them). A quadratic needs only three, as drawings of quadratic pieces store them.
        SplineArrays a;
        if (!ReadArrays(*spline, a)) return 0;
        a.cx.clear(), a.cy.clear(), a.cz.clear();
        a.knots.clear(), a.weights.clear();
        if (!WriteArrays(*spline, a)) return 0;
    }
    if (s.knots == 0) {
        if (s.controls > 0) {
            s.degree = 3;
            if (!qoad::MakeKnotVector(spline, 1)) return 0;
        } else if (s.fits > 0) {
            s.degree = 3;
            if (!qoad::MakeKnotVector(spline, 0)) return 0;
        } else {
            return 0;
        }
    }
    if (s.controls == 0) {
        if (s.fits == 0 || !qoad::MakeCtrlPoint(spline)) return 0;
    }
    SplineArrays a;
    if (!ReadArrays(*spline, a)) return 0;
    const std::size_t p = s.degree, n = a.cx.size();
    if (p < 1 || n <= p || a.knots.size() < n + p + 1) return 0;
    // Samples per knot span, a multiple of 3 for every degree because each Bezier piece takes
    // three steps: 3 up to degree 3, 6 for degree 4, 9 for degree 5. Six control points of degree
    // 3 give 3 spans, 10 samples and 3 pieces.
    const std::size_t per = p > 3 ? 3 * p - 6 : 3;
    const std::size_t count = (n - p) * per + 1;
    if (count < 3) return 0;
    // Weights of exactly 0 count as 1, in the data too.
    bool changed = false;
    for (std::size_t i = 0; i < n && i < a.weights.size(); ++i)
        if (a.weights[i] == 0.0) a.weights[i] = 1.0, changed = true;
    if (changed && !WriteArrays(*spline, a)) return 0;
    // Starts every sample at the last control point. The final sample is not evaluated and keeps
    // it, as do samples for which no span is found or whose weights sum to 0.
    std::vector<double> qx(count, a.cx[n - 1]), qy(count, a.cy[n - 1]);
    std::vector<double> N;
    const std::vector<double>& U = a.knots;
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const std::size_t base = p + k / per;
        const double u = U[base] + (U[base + 1] - U[base]) * static_cast<double>(k % per) / static_cast<double>(per);
        // The span is searched for rather than taken from base, because base may be an empty span
        // between equal knots; the half-open test skips those.
        std::size_t span = p;
        while (span < n && !(U[span] <= u && u < U[span + 1])) ++span;
        if (span >= n) break;
        BasisFunctions(span, u, p, U, N);
        double wx = 0, wy = 0, w = 0;
        for (std::size_t j = 0; j <= p; ++j) {
            const std::size_t c = span - p + j;
            const double weight = c < a.weights.size() ? a.weights[c] : 1.0;
            wx += N[j] * weight * a.cx[c];
            wy += N[j] * weight * a.cy[c];
            w += N[j] * weight;
        }
        if (w != 0.0) qx[k] = wx / w, qy[k] = wy / w;
    }
    // The samples as cubic Bezier segments through every third one.
    std::vector<double> cx, cy;
    for (std::size_t i = 0; i + 3 < count; i += 3) {
        cx.push_back(qx[i]);
        cy.push_back(qy[i]);
        // The inner control points make the cubic pass through the two middle samples at t = 1/3
        // and 2/3. Evenly spaced samples 0, 1, 2, 3 give (18 - 18 + 6) / 6 = 1 and (-9 + 36 - 15)
        // / 6 = 2.
        cx.push_back((-5 * qx[i] + 18 * qx[i + 1] - 9 * qx[i + 2] + 2 * qx[i + 3]) / 6);
        cy.push_back((-5 * qy[i] + 18 * qy[i + 1] - 9 * qy[i + 2] + 2 * qy[i + 3]) / 6);
        cx.push_back((2 * qx[i] - 9 * qx[i + 1] + 18 * qx[i + 2] - 5 * qx[i + 3]) / 6);
        cy.push_back((2 * qy[i] - 9 * qy[i + 1] + 18 * qy[i + 2] - 5 * qy[i + 3]) / 6);
    }
    cx.push_back(qx[count - 1]);
    cy.push_back(qy[count - 1]);
    // A tolerance of 0 asks for one scaled to the drawing: a thousandth of the control chain's
    // length per point, but at least 0.0001. A chain 100 long with 10 points gives 0.01, and so a
    // fit tolerance of 0.002.
    if (tolerance == 0.0)
        tolerance = std::max(ChainLength(cx, cy) / static_cast<double>(cx.size()) / 1000.0, 0.0001);
    g_fitTolerance = tolerance / 5.0;
    *out = qoad::qoadBezierToPGroup(cx, cy, tolerance);
    return out->points ? 1 : 0;
}

// Passes the spline on as lines and arcs between a begin and an end code and returns the result of
// that output. The point group and the piece table are released on each path that created them.
std::int32_t qoadExpSpline(QoadCtrl* control, std::int32_t resolve, QoadRecord* spline, QoadOutput output,
                           void* user) {
    if (control == nullptr || spline == nullptr || output == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadExpSpline");
        return 0;
    }
    PGroup points{};
    if (!qoadSplineToPGroup(spline, &points, 0.0)) {
        qoad::SetError(kQoadRefused, "qoadExpSpline");
        return 0;
    }
    QoadPieceTable* pieces = qoadCreatePieceTable();
    if (pieces == nullptr) {
        qoadDeletePGroup(&points);
        qoad::SetError(kQoadNoMemory, "qoadExpSpline");
        return 0;
    }
    if (!qoadFitLinesArcs(static_cast<std::int32_t>(control->options & 1), g_fitTolerance, &points, pieces)) {
        qoad::SetError(kQoadOther, "qoadExpSpline");
        qoadFreePieceTable(pieces);
        qoadDeletePGroup(&points);
        return 0;
    }
    // Copied after the conversion, so the copy carries the completed record; attributes are
    // resolved into the copy and the caller's own stay as they were.
    QoadRecord model = *spline;
    if (resolve) qoadResolveEntityAttr(control, &spline->head.attr, &model.head.attr);
    const std::int32_t r =
        qoad::OutputPieces(control, model, kQoadSplineBegin, kQoadSplineEnd, pieces, output, user, "qoadExpSpline",
                           true);
    qoadFreePieceTable(pieces);
    qoadDeletePGroup(&points);
    return r;
}

}  // extern "C"
