/*
 * Turns a spline given by control points or fit points into a chain of cubic Bezier pieces.
 * CalcBezier drives the work: it makes knots when none are held, solves for control points when
 * there are just fit points, samples the curve at thirds of each knot span and puts one Bezier
 * piece through every four samples. The array setters keep heap copies that these steps read, and
 * generated knots and control points are stored in the same members, so they persist into a later
 * call. Failures are reported as negative codes.
 */
#include "cad/kernel/geom/spline.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/util/time_print.h"
#include "platform/family/qo2DNurbs/basis.h"

namespace {

// A heap copy of n values in *dst (the old one released first); -9 with none held when
// memory runs out, 0 otherwise (n <= 0: none held).
template <class T>
int Replace(T** dst, int* count, int n, const T* src) noexcept {
    // src must not point into the array held in *dst, which is gone before the copy is made.
    std::free(*dst);
    *dst = nullptr;
    if (count) *count = 0;
    if (n <= 0 || !src) return 0;
    T* copy = static_cast<T*>(std::malloc(static_cast<std::size_t>(n) * sizeof(T)));
    if (!copy) return -9;
    // Copied as raw bytes, so T has to be trivially copyable, as DPoint and double are used here.
    std::memcpy(copy, src, static_cast<std::size_t>(n) * sizeof(T));
    *dst = copy;
    if (count) *count = n;
    return 0;
}

double Distance(const DPoint& a, const DPoint& b) noexcept {
    return std::hypot(b.x - a.x, b.y - a.y);
}

DPoint Unit(DPoint v) noexcept {
    const double len = std::hypot(v.x, v.y);
    // The negated test also catches a NaN length. The zero vector stands for "no direction", which
    // IsZero detects in MakeCtrlPoint.
    if (!(len > 0)) return {0, 0};
    return {v.x / len, v.y / len};
}

// The tangent at f0 of the curve through f0, f1, f2: from f1 back along the chord f0 f2
// by half the distance of f1's foot on that chord from f0; (0, 0) when that cannot be
// made.
DPoint ChordTangent(const DPoint& f0, const DPoint& f1, const DPoint& f2) noexcept {
    const DtLine chord{f0, f2};
    DPoint foot{0, 0};
    if (qoCalPerln(&chord, &f1, &foot, nullptr) < 0) return {0, 0};
    const DPoint u = Unit({f2.x - f0.x, f2.y - f0.y});
    const double half = Distance(foot, f0) / 2;
    // For f0 (0,0), f1 (1,1), f2 (2,0) the foot is (1,0) and half is 0.5, so v is (0.5,1) and the
    // tangent about (0.447,0.894).
    const DPoint v{f1.x - half * u.x, f1.y - half * u.y};
    if (!(Distance(v, f0) > 1e-6)) return {0, 0};
    return Unit({v.x - f0.x, v.y - f0.y});
}

bool IsZero(const DPoint& v) noexcept {
    return v.x == 0 && v.y == 0;
}

}  // namespace

VT_IMPLEMENT_DYNAMIC(CCalcSpline, CObject)

CCalcSpline::CCalcSpline() noexcept
    : m_nKnot(0),
      m_nCtrl(0),
      m_nFit(0),
      m_pKnot(nullptr),
      m_pCtrl(nullptr),
      m_pWeight(nullptr),
      m_nWeight(0),
      m_pFit(nullptr),
      m_nDegree(3),
      m_dWeight(1.0),
      m_ptStartTangent{0, 0},
      m_ptEndTangent{0, 0},
      m_nBezier(0),
      m_pBezier(nullptr) {}

CCalcSpline::~CCalcSpline() {
    Clear();
}

// Restores the constructor's state. The pointers are nulled after release, so the destructor can
// follow an explicit call.
void CCalcSpline::Clear() noexcept {
    std::free(m_pKnot);
    std::free(m_pCtrl);
    std::free(m_pWeight);
    std::free(m_pFit);
    std::free(m_pBezier);
    m_pKnot = nullptr;
    m_pCtrl = nullptr;
    m_pWeight = nullptr;
    m_pFit = nullptr;
    m_pBezier = nullptr;
    m_nKnot = m_nCtrl = m_nFit = m_nBezier = m_nWeight = 0;
    m_nDegree = 3;
    m_dWeight = 1.0;
    m_ptStartTangent = {0, 0};
    m_ptEndTangent = {0, 0};
}

int CCalcSpline::SetControlPoints(int n, DPoint* const pts) noexcept {
    return Replace(&m_pCtrl, &m_nCtrl, n, pts);
}

int CCalcSpline::SetFitPoints(int n, DPoint* const pts) noexcept {
    return Replace(&m_pFit, &m_nFit, n, pts);
}

int CCalcSpline::SetWeight(int n, double* const w) noexcept {
    std::free(m_pWeight);
    m_pWeight = nullptr;
    m_nWeight = 0;
    // The control points have to be set first, since n is compared with their count. A rejected
    // call still leaves the old weights released.
    if (n != m_nCtrl) return -1;
    return Replace<double>(&m_pWeight, &m_nWeight, n, w);
}

int CCalcSpline::SetWeight(double w) noexcept {
    // Serves the inner control points that have no weight of their own; GetNurbsFitPoint gives the
    // two end points 1 instead.
    m_dWeight = w;
    return 0;
}

int CCalcSpline::SetKnotVectors(int n, double* const k) noexcept {
    return Replace(&m_pKnot, &m_nKnot, n, k);
}

int CCalcSpline::SetTangentVector(DPoint* s, DPoint* e) noexcept {
    // A null pointer leaves that tangent as it was. A zero vector makes MakeCtrlPoint derive the
    // direction from the fit points.
    if (s) m_ptStartTangent = *s;
    if (e) m_ptEndTangent = *e;
    return 0;
}

// Control points take precedence over fit points, and held knots are used as they stand. Both may
// come from an earlier call, so new fit points take effect only once the old control points are
// gone.
int CCalcSpline::CalcBezier() noexcept {
    // Fewer than four control points make no cubic: they are dropped. Given alone, they
    // leave nothing to make control points from (-4) rather than nothing at all (-1).
    const bool hadControlPoints = m_nCtrl > 0;
    if (m_nCtrl > 0 && m_nCtrl < 4) Replace<DPoint>(&m_pCtrl, &m_nCtrl, 0, nullptr);
    if (!m_pKnot) {
        if (m_nCtrl == 0) {
            if (m_nFit == 0) return hadControlPoints ? -4 : -1;
            // Set before the knots are made, because MakeKnotVector(0) places its inner knots at
            // indexes that assume degree 3.
            m_nDegree = 3;
            if (MakeKnotVector(0) != 0) return -2;
        } else if (MakeKnotVector(1) != 0) {
            return -3;
        }
    }
    m_nDegree = 3;
    if (m_nCtrl == 0) {
        if (m_nFit == 0) return -4;
        if (MakeCtrlPoint() != 0) return -5;
    }
    const int per = m_nDegree > 3 ? 3 * m_nDegree - 6 : 3;
    // Each knot span gives three samples and the curve's end adds one: 6 control points make 3
    // spans, 9 + 1 = 10 samples and 3 Bezier pieces.
    const int g = (m_nCtrl - m_nDegree) * per;
    const int n = g + 1;
    // A single fit point ends here: it yields 3 control points, hence n = 1 and no span to sample.
    if (n < 3) return -10;

    double* xs = static_cast<double*>(std::malloc(static_cast<std::size_t>(n) * sizeof(double)));
    double* ys = static_cast<double*>(std::malloc(static_cast<std::size_t>(n) * sizeof(double)));
    if (!xs || !ys) {
        std::free(xs);
        std::free(ys);
        return -11;
    }
    if (GetNurbsFitPoint(n, xs, ys, per) != 0) {
        std::free(xs);
        std::free(ys);
        return -12;
    }
    // The previous result survives until sampling has succeeded; from here on, a failed allocation
    // leaves no Bezier points.
    std::free(m_pBezier);
    m_pBezier = nullptr;
    m_nBezier = 0;
    DPoint* out = static_cast<DPoint*>(std::malloc(static_cast<std::size_t>(n) * sizeof(DPoint)));
    if (!out) {
        std::free(xs);
        std::free(ys);
        return -13;
    }

    double b0, b1, b2, b3, c0, c1, c2, c3;
    GetBezierCtrlB(1.0 / 3, &b0, &b1, &b2, &b3);
    GetBezierCtrlB(2.0 / 3, &c0, &c1, &c2, &c3);
    // The cubic through the samples at 0, 1/3, 2/3 and 1 of its piece, solved for its two
    // inner control points.
    auto inner = [&](const double* s, double* first, double* second) {
        // The equation at 2/3 is solved for the second point and put into the one at 1/3, leaving
        // the divisor 12/27 - 3/27 = 1/3, which is never zero. Samples 0, 1, 2, 3 give the inner
        // values 1 and 2. With equal weights a span is itself a cubic, so the piece reproduces it;
        // with unequal weights it agrees with the curve at the four samples.
        const double q1 =
            (s[1] - b0 * s[0] - b2 * (s[2] - c0 * s[0] - c3 * s[3]) / c2 - b3 * s[3]) /
            (b1 - c1 * b2 / c2);
        *first = q1;
        *second = (s[1] - b0 * s[0] - b1 * q1 - b3 * s[3]) / b2;
    };
    int k = 0;
    for (int i = 0; i < g / 3; ++i) {
        DPoint p1, p2;
        inner(xs + 3 * i, &p1.x, &p2.x);
        inner(ys + 3 * i, &p1.y, &p2.y);
        // Neighbouring pieces share an end point, so a piece stores its start and inner points and
        // leaves its end to the next piece or to the last sample after the loop.
        out[k++] = {xs[3 * i], ys[3 * i]};
        out[k++] = p1;
        out[k++] = p2;
    }
    out[k++] = {xs[n - 1], ys[n - 1]};
    std::free(xs);
    std::free(ys);
    m_pBezier = out;
    m_nBezier = n;
    return 0;
}

void CCalcSpline::GetBezierCtrlB(double t, double* b0, double* b1, double* b2,
                                 double* b3) noexcept {
    // The four results are the Bernstein weights and add up to 1: at t = 1/3 they are 8/27, 12/27,
    // 6/27 and 1/27.
    const double s = 1 - t;
    *b0 = s * s * s;
    *b1 = 3 * t * s * s;
    *b2 = 3 * t * t * s;
    *b3 = t * t * t;
}

int CCalcSpline::MakeKnotVector(int mode) noexcept {
    if (mode != 0 && mode != 1) return -1;
    // The old knots go first, so a failure below leaves the spline without knots rather than with
    // unsuitable ones.
    Replace<double>(&m_pKnot, &m_nKnot, 0, nullptr);
    const int d = m_nDegree;
    const DPoint* pts = mode == 0 ? m_pFit : m_pCtrl;
    const int m = mode == 0 ? m_nFit : m_nCtrl;
    if (m <= 0 || !pts) return -1;
    // m fit points lead to m + 2 control points, which need m + 2 + d + 1 knots; for degree 3 that
    // equals m + 2 * d.
    const int count = mode == 0 ? m + 2 * d : m + d + 1;
    double* k = static_cast<double*>(std::malloc(static_cast<std::size_t>(count) * sizeof(double)));
    if (!k) return -1;
    for (int i = 0; i <= d; ++i) k[i] = 0;
    // Inner knots: the polygon's length up to each point; the end repeats the whole length.
    double length = 0;
    if (mode == 0) {
        for (int j = 0; j <= m - 2; ++j) {
            length += Distance(pts[j], pts[j + 1]);
            k[4 + j] = length;
        }
        // Fit points (0,0), (3,0), (3,4) give the nine knots 0 0 0 0 3 7 7 7 7. The last leg has
        // already written one 7, so three more complete the fourfold end knot.
        for (int i = count - 3; i < count; ++i) k[i] = length;
    } else {
        for (int j = 1; j <= m - d - 1; ++j) {
            length += Distance(pts[j - 1], pts[j]);
            k[d + j] = length;
        }
        // The remaining legs count towards the end value but get no knot of their own. m must
        // exceed d, or pts[j - 1] would start before the array; CalcBezier ensures this for cubics
        // by dropping fewer than four control points.
        for (int j = m - d; j < m; ++j) length += Distance(pts[j - 1], pts[j]);
        for (int i = count - d - 1; i < count; ++i) k[i] = length;
    }
    m_pKnot = k;
    m_nKnot = count;
    return 0;
}

int CCalcSpline::MakeCtrlPoint() noexcept {
    const int m = m_nFit;
    const DPoint* f = m_pFit;
    const double* u = m_pKnot;
    // The interpolation reads the knots u(0) .. u(m + 5).
    if (m <= 0 || !f || !u || m_nKnot < m + 6) return -1;
    // The three diagonals are indexed by row from 1, so element 0 stays unused.
    double* sub =
        static_cast<double*>(std::malloc(static_cast<std::size_t>(m + 1) * sizeof(double)));
    double* diag =
        static_cast<double*>(std::malloc(static_cast<std::size_t>(m + 1) * sizeof(double)));
    double* sup =
        static_cast<double*>(std::malloc(static_cast<std::size_t>(m + 1) * sizeof(double)));
    auto release = [&] {
        std::free(sub);
        std::free(diag);
        std::free(sup);
    };
    if (!sub || !diag || !sup) {
        release();
        return -1;
    }
    if (m_nCtrl < m + 2) {
        DPoint* grown = static_cast<DPoint*>(
            std::realloc(m_pCtrl, static_cast<std::size_t>(m + 2) * sizeof(DPoint)));
        // A failed realloc leaves the old block alive, and m_pCtrl and m_nCtrl still describe it.
        if (!grown) {
            release();
            return -2;
        }
        m_pCtrl = grown;
    }
    m_nCtrl = m + 2;
    DPoint* p = m_pCtrl;

    DPoint t0 = m_ptStartTangent;
    DPoint t1 = m_ptEndTangent;
    if (m >= 3) {
        if (IsZero(t0)) t0 = ChordTangent(f[0], f[1], f[2]);
        if (IsZero(t1)) {
            // The helper runs from the last point backwards, so its result is negated to point
            // along the curve as t0 does.
            const DPoint back = ChordTangent(f[m - 1], f[m - 2], f[m - 3]);
            t1 = {-back.x, -back.y};
        }
    }
    // With fewer than three fit points the end legs serve (a single point has none).
    if (IsZero(t0) && m >= 2) t0 = {f[1].x - f[0].x, f[1].y - f[0].y};
    // This also steps in when ChordTangent found no direction.
    if (IsZero(t1) && m >= 2) t1 = {f[m - 1].x - f[m - 2].x, f[m - 1].y - f[m - 2].y};
    // Just the direction of a given tangent counts; its length is dropped here.
    t0 = Unit(t0);
    t1 = Unit(t1);

    p[0] = f[0];
    // A cubic's end derivative is three times the first control leg over its knot span, so a unit
    // tangent puts P1 a third of the span from P0: with u(4) - u(0) = 3, one unit along t0.
    p[1] = {f[0].x + t0.x * (u[4] - u[0]) / 3, f[0].y + t0.y * (u[4] - u[0]) / 3};
    p[m] = {f[m - 1].x - t1.x * (u[m + 5] - u[m + 1]) / 3,
            f[m - 1].y - t1.y * (u[m + 5] - u[m + 1]) / 3};
    p[m + 1] = f[m - 1];

    // Row i: alpha P(i) + beta P(i+1) + gamma P(i+2) = F(i), the cubic basis at the knot
    // u(i+3). Forward elimination from the known P1, back substitution from the known P(m).
    for (int i = 1; i <= m - 2; ++i) {
        const double a = u[i + 4] - u[i + 2];
        const double alpha =
            (u[i + 4] - u[i + 3]) * (u[i + 4] - u[i + 3]) / (a * (u[i + 4] - u[i + 1]));
        const double gamma =
            (u[i + 3] - u[i + 2]) * (u[i + 3] - u[i + 2]) / (a * (u[i + 5] - u[i + 2]));
        const double beta =
            (u[i + 3] - u[i + 2]) * (u[i + 5] - u[i + 3]) / (a * (u[i + 5] - u[i + 2])) +
            (u[i + 4] - u[i + 3]) * (u[i + 3] - u[i + 1]) / (a * (u[i + 4] - u[i + 1]));
        // The three factors of a row add up to 1; evenly spaced knots give 1/6, 4/6 and 1/6.
        sub[i] = alpha;
        diag[i] = beta;
        sup[i] = gamma;
    }
    if (m >= 3) {
        // Unknowns P2 .. P(m-1), rows 1 .. m-2; the right sides go into P itself.
        for (int i = 1; i <= m - 2; ++i) p[i + 1] = f[i];
        // P1 and P(m) are known, so their terms move to the right side. With three fit points
        // there is a single row, and both corrections land on P2.
        p[2].x -= sub[1] * p[1].x;
        p[2].y -= sub[1] * p[1].y;
        p[m - 1].x -= sup[m - 2] * p[m].x;
        p[m - 1].y -= sup[m - 2] * p[m].y;
        for (int i = 2; i <= m - 2; ++i) {
            // Row i has its right side in P(i+1), so the elimination must change diag[i] and that
            // point together, in rising order, before any division.
            const double factor = sub[i] / diag[i - 1];
            diag[i] -= factor * sup[i - 1];
            p[i + 1].x -= factor * p[i].x;
            p[i + 1].y -= factor * p[i].y;
        }
        p[m - 1].x /= diag[m - 2];
        p[m - 1].y /= diag[m - 2];
        // Runs downwards because each row needs P(i+2) already solved. With three fit points the
        // division above was the whole solution.
        for (int i = m - 3; i >= 1; --i) {
            p[i + 1].x = (p[i + 1].x - sup[i] * p[i + 2].x) / diag[i];
            p[i + 1].y = (p[i + 1].y - sup[i] * p[i + 2].y) / diag[i];
        }
    }
    release();
    Dump();
    return 0;
}

// n has to be (count - d) * per + 1, as CalcBezier computes it; then the spans run from d to count
// - 1 and stay within the knots.
int CCalcSpline::GetNurbsFitPoint(int n, double* xs, double* ys, int per) noexcept {
    const int d = m_nDegree;
    const int count = m_nCtrl;
    // Sampling reads the knots u(0) .. u(count + d).
    if (count <= d || !m_pCtrl || !m_pKnot || m_nKnot < count + d + 1) return -1;
    const double* u = m_pKnot;
    double* table = static_cast<double*>(
        std::malloc(static_cast<std::size_t>((d + 2) * (d + 1)) * sizeof(double)));
    double* wx =
        static_cast<double*>(std::malloc(static_cast<std::size_t>(count) * sizeof(double)));
    double* wy =
        static_cast<double*>(std::malloc(static_cast<std::size_t>(count) * sizeof(double)));
    double* w = static_cast<double*>(std::malloc(static_cast<std::size_t>(count) * sizeof(double)));
    auto release = [&] {
        std::free(table);
        std::free(wx);
        std::free(wy);
        std::free(w);
    };
    if (!table || !wx || !wy || !w) {
        release();
        return -1;
    }
    // Weights given for another set of control points do not belong to these.
    const double* weights = m_nWeight == count ? m_pWeight : nullptr;
    for (int j = 0; j < count; ++j) {
        // A weight of 0 counts as not given and falls back to the defaults below.
        if (weights && weights[j] != 0)
            w[j] = weights[j];
        else
            w[j] = j == 0 || j == count - 1 ? 1.0 : m_dWeight;
        // Points are scaled by their weights here and the sums are divided by the summed weight
        // later, which gives the rational curve.
        wx[j] = w[j] * m_pCtrl[j].x;
        wy[j] = w[j] * m_pCtrl[j].y;
    }
    // The basis values by the Cox-de Boor recurrence, a term over an empty knot interval
    // left out.
    double* left = table;
    // One block serves as three work rows: left and right take d + 1 values each, and basis has
    // the rest.
    double* right = table + (d + 1);
    double* basis = table + 2 * (d + 1);
    // s moves forward only, which relies on knots that do not decrease. Its limit of count - 1
    // keeps the control indexes s - d to s inside the arrays.
    int s = d;
    for (int k = 0; k < n - 1; ++k) {
        // Each group of `per` samples walks through its own knot span.
        const int span = d + k / per;
        // With per = 3, sample k = 4 lies in span d + 1, a third of the way along it.
        const double uk = u[span] + static_cast<double>(k % per) / per * (u[span + 1] - u[span]);
        while (s < count - 1 && u[s + 1] <= uk) ++s;
        qo2DNurbs::BasisValues(u, s, uk, d, basis, left, right);
        double x = 0, y = 0, sum = 0;
        for (int j = 0; j <= d; ++j) {
            const int c = s - d + j;
            x += basis[j] * wx[c];
            y += basis[j] * wy[c];
            sum += basis[j] * w[c];
        }
        if (sum > 0) {
            x /= sum;
            y /= sum;
        }
        xs[k] = x;
        ys[k] = y;
    }
    // Sample n - 1 would fall in a span past the last, so the end is taken from the last control
    // point. The curve ends there when the end knot is repeated d + 1 times, as MakeKnotVector
    // makes it.
    xs[n - 1] = m_pCtrl[count - 1].x;
    ys[n - 1] = m_pCtrl[count - 1].y;
    release();
    return 0;
}

void CCalcSpline::Dump() const noexcept {
    qoDebugPrint("======= 次数 %d\n", m_nDegree);
    qoDebugPrint("======= フィット点 %d\n", m_nFit);
    for (int i = 0; i < m_nFit; ++i) qoDebugPrint("[%2d] (%.3f,3f)\n", i, m_pFit[i].x, m_pFit[i].y);
    const int knots = m_nCtrl + m_nDegree + 1;
    qoDebugPrint("======= ノット %d\n", knots);
    // The heading shows the number of knots the control points need; the second test stops at
    // those held when there are fewer.
    for (int i = 0; i < knots && i < m_nKnot; ++i) qoDebugPrint("[%2d] %.3f\n", i, m_pKnot[i]);
    qoDebugPrint("======= 重み %d\n", m_nCtrl);
    if (m_pWeight)
        for (int i = 0; i < m_nWeight; ++i) qoDebugPrint("[%2d] %.3f\n", i, m_pWeight[i]);
    qoDebugPrint("======= 制御点 %d\n", m_nCtrl);
    for (int i = 0; i < m_nCtrl; ++i)
        qoDebugPrint("[%2d] (%.3f,%.3f)\n", i, m_pCtrl[i].x, m_pCtrl[i].y);
}
