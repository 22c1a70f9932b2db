// Polylines that stand for curves (arcs and ellipses by chords, interpolating cubic
// splines, cubic Bezier and NURBS curves sampled into points), stored polylines whose
// curve is generated on reading, and the cutting of a polygon into triangles.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/bezier.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/nurbs.h"

using cad::calc::Distance;
using cad::calc::SamePoint;

namespace {

constexpr unsigned long kCurveClosed = 0x1;
constexpr unsigned long kCurveSmooth = 0x2;
constexpr unsigned long kCurveArea = 0x8000;

// One coordinate of an interpolating cubic spline over the knots t (increasing, t[0] = 0):
// the second derivatives at the knots, natural (0 at both ends) or periodic (the last value
// repeats the first and both derivatives continue across it).
class SplineCoordinate {
public:
    SplineCoordinate(const std::vector<double>& t, std::vector<double> v, bool periodic)
        : m_t(t), m_v(std::move(v)), m_m(m_t.size(), 0.0) {
        const std::size_t n = m_t.size() - 1;  // intervals
        if (periodic) {
            SolvePeriodic(n);
        } else if (n >= 2) {
            SolveNatural(n);
        }
    }

    // The value at u in [t[0], t[n]], in the interval found by bisection.
    double At(double u) const {
        std::size_t lo = 0;
        std::size_t hi = m_t.size() - 1;
        while (hi - lo > 1) {
            const std::size_t mid = (lo + hi) / 2;
            if (m_t[mid] <= u) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        const double h = m_t[hi] - m_t[lo];
        const double a = m_t[hi] - u;
        const double b = u - m_t[lo];
        return (m_m[lo] * a * a * a + m_m[hi] * b * b * b) / (6.0 * h) +
               (m_v[lo] / h - m_m[lo] * h / 6.0) * a + (m_v[hi] / h - m_m[hi] * h / 6.0) * b;
    }

private:
    double H(std::size_t j) const { return m_t[j + 1] - m_t[j]; }
    double Slope(std::size_t j) const { return (m_v[j + 1] - m_v[j]) / H(j); }

    void SolveNatural(std::size_t n) {
        // Rows 1 .. n-1: h(j-1) M(j-1) + 2 (h(j-1) + h(j)) M(j) + h(j) M(j+1) = 6 (s(j) - s(j-1)).
        std::vector<double> c(n, 0.0);
        std::vector<double> d(n, 0.0);
        for (std::size_t j = 1; j < n; ++j) {
            const double a = H(j - 1);
            const double b = 2.0 * (H(j - 1) + H(j));
            const double r = 6.0 * (Slope(j) - Slope(j - 1));
            const double denom = b - a * c[j - 1];
            c[j] = H(j) / denom;
            d[j] = (r - a * d[j - 1]) / denom;
        }
        for (std::size_t j = n - 1; j >= 1; --j) m_m[j] = d[j] - c[j] * m_m[j + 1];
    }

    void SolvePeriodic(std::size_t n) {
        // Unknowns M(0) .. M(n-1), M(n) = M(0); row j couples M(j-1), M(j), M(j+1) cyclically.
        auto hp = [&](std::size_t j) { return H(j == 0 ? n - 1 : j - 1); };
        auto sp = [&](std::size_t j) { return Slope(j == 0 ? n - 1 : j - 1); };
        std::vector<double> a(n);
        std::vector<double> b(n);
        std::vector<double> c(n);
        std::vector<double> r(n);
        for (std::size_t j = 0; j < n; ++j) {
            a[j] = hp(j);
            b[j] = 2.0 * (hp(j) + H(j));
            c[j] = H(j);
            r[j] = 6.0 * (Slope(j) - sp(j));
        }
        std::vector<double> x(n);
        if (n == 2) {
            // Both neighbours of each row are the other unknown.
            const double o0 = a[0] + c[0];
            const double o1 = a[1] + c[1];
            const double det = b[0] * b[1] - o0 * o1;
            x[0] = (r[0] * b[1] - o0 * r[1]) / det;
            x[1] = (b[0] * r[1] - o1 * r[0]) / det;
        } else {
            // The cyclic system as a tridiagonal one plus a correction of rank one.
            const double alpha = c[n - 1];  // row n-1, column 0
            const double beta = a[0];       // row 0, column n-1
            const double gamma = -b[0];
            std::vector<double> bb(b);
            bb[0] -= gamma;
            bb[n - 1] -= alpha * beta / gamma;
            Tridiagonal(a, bb, c, r, &x);
            std::vector<double> u(n, 0.0);
            u[0] = gamma;
            u[n - 1] = alpha;
            std::vector<double> z(n);
            Tridiagonal(a, bb, c, u, &z);
            const double fact =
                (x[0] + beta * x[n - 1] / gamma) / (1.0 + z[0] + beta * z[n - 1] / gamma);
            for (std::size_t j = 0; j < n; ++j) x[j] -= fact * z[j];
        }
        for (std::size_t j = 0; j < n; ++j) m_m[j] = x[j];
        m_m[n] = m_m[0];
    }

    static void Tridiagonal(const std::vector<double>& a, const std::vector<double>& b,
                            const std::vector<double>& c, const std::vector<double>& r,
                            std::vector<double>* x) {
        const std::size_t n = b.size();
        std::vector<double> cp(n);
        double denom = b[0];
        (*x)[0] = r[0] / denom;
        for (std::size_t j = 1; j < n; ++j) {
            cp[j - 1] = c[j - 1] / denom;
            denom = b[j] - a[j] * cp[j - 1];
            (*x)[j] = (r[j] - a[j] * (*x)[j - 1]) / denom;
        }
        for (std::size_t j = n - 1; j-- > 0;) (*x)[j] -= cp[j] * (*x)[j + 1];
    }

    const std::vector<double>& m_t;
    std::vector<double> m_v;
    std::vector<double> m_m;
};

}  // namespace

template <class PointAt>
void CDtPolyLine::SetChords(int n, int ccw, double s, double e, std::uint16_t condition, double as,
                            PointAt at) {
    // A whole turn walks the way of the clockwise bit.
    const int dir = ccw != 0 ? ccw : ((condition & kDtClockwise) ? -1 : 1);
    int count = n + 1;
    double step = (e - s) / n;
    // Open chords, also in a polyline that was closed before.
    m_head.Condition &= static_cast<std::uint16_t>(~kDtPolyClosed);
    if (condition & kDtFull) {
        count = n;
        step = 360.0 / n;
        m_head.Condition = kDtPolyClosed;
    }
    m_points.SetSize(count);
    for (int k = 0; k < count; ++k) m_points[k] = at(as + k * step * dir);
    m_head.Points = nullptr;
    Sync();
    m_head.Condition |= kDtPolyApprox;
}

void CDtPolyLine::SetDt(const DtArc* a, int n) {
    if (n < 1) return;
    const DtArc arc = *a;
    double s;
    double e;
    const int ccw = qoCalArcAngleCCW(&arc, &s, &e);
    SetChords(n, ccw, s, e, arc.Condition, arc.As,
              [&arc](double t) { return cad::calc::PointAtAngle(arc.Center, arc.R, t); });
}

void CDtPolyLine::SetDt(const DtEllipse* el, int n) {
    if (n < 1) return;
    DtEllipse ls;
    qoEllipseConvLS(el, &ls);
    double s;
    double e;
    const int ccw = qoCalElpArcAngleCCW(&ls, &s, &e);
    SetChords(n, ccw, s, e, ls.Condition, ls.As, [&ls](double t) {
        DPoint p;
        qoCalElpCdEx(&ls, t, &p);
        return p;
    });
}

int CDtPolyLine::ConvertAdd(const DtArc* a, int n, int mode) {
    const CDtArc arc(*a);
    if (ZERO(arc.R) || n <= 0) return 0;
    const double open = arc.GetOpenAngle();
    const double half = open / n / 2.0;
    const double r = mode > 0 ? arc.R / cosd(half) : arc.R;
    const DPoint centre = arc.Center;
    DPoint v = cad::calc::PointAtAngle(centre, r, arc.As);
    if (m_head.Count == 0 || !SamePoint(m_points[m_head.Count - 1], v)) m_points.Add(v);
    const double step = arc.IsCW() ? -open / n : open / n;
    for (int k = 0; k < n; ++k) {
        DPoint next;
        qoCalRvpnt(&centre, &v, &next, step);
        m_points.Add(next);
        v = next;
    }
    Sync();
    return 1;
}

int CDtPolyLine::ConvertAdd(const DtArc* a, double dev, int mode) {
    if (ZERO(dev)) return -1;
    const CDtArc arc(*a);
    const double r = arc.R;
    // The half angle of a chord whose height is dev (a height beyond the diameter is the
    // diameter's).
    const double theta = atan2d(std::sqrt(std::max(0.0, r * r - (r - dev) * (r - dev))), r - dev);
    const double open = arc.GetOpenAngle();
    const double pieces = open / theta + 1.0;
    if (!(pieces < static_cast<double>(INT_MAX))) return -1;
    const int n = static_cast<int>(pieces);
    if (mode != 0) return ConvertAdd(a, n, mode) ? n : -1;
    // Vertices on the circle of radius R + dev / 2: the chords run half inside, half outside.
    CDtArc grown(arc);
    grown.R = r + dev / 2.0;
    const DPoint first = cad::calc::PointAtAngle(grown.Center, grown.R, grown.As);
    if (m_head.Count == 0 || !SamePoint(m_points[m_head.Count - 1], first)) {
        m_points.Add(first);
        Sync();
    }
    const double step = open / n;
    grown.As = grown.IsCW() ? grown.As - step : grown.As + step;
    return ConvertAdd(&grown, n - 1, -1) ? n - 1 : -1;
}

int CDtPolyLine::GenerateSpline(const CDPointArray& p, unsigned long flags, double step) {
    SetCount(0);
    if (ZERO(step)) return 0;
    const bool closed = (flags & kCurveClosed) != 0;
    const int count = p.GetCount();
    std::vector<DPoint> taken;
    taken.reserve(static_cast<std::size_t>(count) + 1);
    auto take = [&](const DPoint& q) {
        if (taken.empty() || !ZERO(Distance(taken.back(), q))) taken.push_back(q);
    };
    for (int i = 0; i < count; ++i) take(p[i]);
    if (closed && count > 0) take(p[0]);
    const std::size_t k = taken.size();
    if (k < (closed ? 3u : 2u)) return 0;
    // The ring closes exactly on its first point.
    if (closed) taken.back() = taken.front();
    std::vector<double> t(k, 0.0);
    for (std::size_t j = 1; j < k; ++j) t[j] = t[j - 1] + Distance(taken[j - 1], taken[j]);
    const double length = t[k - 1];
    for (std::size_t j = 1; j < k; ++j) t[j] /= length;
    t[k - 1] = 1.0;
    const double steps = length / step;
    // A file's step and points can ask for any number of samples: more than 65536 for each
    // defining point, or than 2^24 in all (a quarter of a gigabyte of points), are not
    // made (five points asked for 767,000 samples, which cost seconds in a fuzzing run).
    const double most = std::min(65536.0 * static_cast<double>(k), static_cast<double>(1 << 24));
    if (!(steps > 1.0 && steps <= most)) return 0;
    const int m = static_cast<int>(steps);
    if (m <= 1) return 0;
    std::vector<double> xs(k);
    std::vector<double> ys(k);
    for (std::size_t j = 0; j < k; ++j) {
        xs[j] = taken[j].x;
        ys[j] = taken[j].y;
    }
    const SplineCoordinate sx(t, std::move(xs), closed);
    const SplineCoordinate sy(t, std::move(ys), closed);
    std::size_t next = 0;
    DPoint knot{};
    // Room for all samples at once: the array's own growth step of at most 1024 points
    // copied the points made so far over and over (550,000 samples took seconds).
    m_points.SetSize(m_points.GetCount(), m + static_cast<int>(k));
    for (int i = 0; i < m; ++i) {
        const double u = i == m - 1 ? 1.0 : i * step / length;
        while (next < k && t[next] <= u) {
            knot = taken[next++];
            m_points.Add(knot);
        }
        const DPoint sample{sx.At(u), sy.At(u)};
        if (!ZERO(Distance(sample, knot))) m_points.Add(sample);
    }
    if (closed) m_points.RemoveAt(m_points.GetCount() - 1);
    m_points.SetSize(m_points.GetCount(), 0);  // the usual growth again
    Sync();
    SetClose(closed ? 1 : 0);
    SetApprox(1);
    SetArea((flags & kCurveArea) ? 1 : 0);
    return 1;
}

int CDtPolyLine::GenerateSpline(const CDPointArray& p, unsigned long flags, double step, int kind) {
    SetCount(0);
    const int n = p.GetCount();
    if (n < 2) return 0;
    if (n == 2) {
        TakePoints(p);
        return 1;
    }
    step = CBezierCurve3::StepOrDefault(p, n, step, kind != 0);
    return kind != 0 ? GenerateBezier3(p, flags, step) : GenerateSpline(p, flags, step);
}

int CDtPolyLine::GenerateBezier3(const CDPointArray& p, unsigned long flags, double step) {
    SetCount(0);
    // The points are flattened into the polyline itself: copying them from a scratch array
    // cost a twentieth of the flattening. (p as the polyline's own points is empty by now,
    // and flattens to nothing.)
    if (CBezierCurve3::GenerateBezier3(p, m_points, flags, step) <= 0 || m_points.GetCount() == 0) {
        SetCount(0);
        return 0;
    }
    m_head.Points = nullptr;
    Sync();
    m_head.Condition = static_cast<std::uint16_t>((flags & kCurveClosed) | kDtPolyApprox |
                                                  ((flags & kCurveArea) ? kDtPolyArea : 0));
    return 1;
}

int CDtPolyLine::MakeApproximatePolyline(int n, const DPoint* p, unsigned long flags, double step,
                                         int kind, unsigned long nurbsFlags, int order,
                                         int knotCount, const double* weights, const double* knots,
                                         const DPoint* startTangent, const DPoint* endTangent) {
    SetCount(0);
    const CDPointArray points(p, n);
    if (kind == 0 || kind == 1) return GenerateSpline(points, flags, step, kind);
    if (kind != 2) return 0;
    constexpr unsigned long kPassPoints = 0x10;
    constexpr unsigned long kTangents = 0x20;
    constexpr unsigned long kWeights = 0x40;
    CQo2DNurbs nurbs;
    nurbs.SetOrder(order);
    CDPointArray pts(points);
    if (n > 2 && (flags & kCurveClosed) && knotCount < 1 && weights == nullptr &&
        !ZERO(Distance(p[0], p[n - 1]))) {
        pts.Add(p[0]);
    }
    const bool pass = (nurbsFlags & kPassPoints) != 0;
    if (!pass) {
        nurbs.SetControlPoints(pts.GetCount(), pts, (nurbsFlags & kWeights) ? weights : nullptr);
    } else {
        DPoint s{0.0, 0.0};
        DPoint e{0.0, 0.0};
        if (nurbsFlags & kTangents) {
            if (startTangent != nullptr) s = *startTangent;
            if (endTangent != nullptr) e = *endTangent;
        }
        nurbs.SetPassPoints(pts.GetCount(), pts, &s, &e);
    }
    bool ok = nurbs.SetKnots(knotCount, knots) != 0;
    if (pass) ok = nurbs.PassPointsToControlPoints() >= 0;
    if (!ok || !nurbs.IsValidNurbs()) return 0;
    // Takes the curve sampled with the number k; false when it gave no points.
    auto sample = [&](int k) {
        DPoint* buf = nullptr;
        const int m = nurbs.MakePolyline(k, &buf);
        const bool got = m > 0 && buf != nullptr;
        if (got) {
            SetDt(buf, m, static_cast<int>(flags & kCurveClosed));
            SetApprox(1);
            SetArea((flags & kCurveArea) ? 1 : 0);
            Bind(0);
        }
        std::free(buf);
        return got;
    };
    const int samples = n <= 2 ? 1 : (pass ? 8 : 10);
    const int least = pass ? 2 : 10;
    if (!sample(samples)) return 0;
    if (m_head.Count > 2) {
        double shortest = 1.7e308;
        double total = 0.0;
        DtLine s;
        for (int i = 0; GetDtLine(i, &s) != 0; ++i) {
            const double len = Distance(s.Start, s.End);
            if (!ZERO(len)) shortest = std::min(shortest, len);
            total += len;
        }
        const double target =
            !ZEROUNDER(step) ? step : total / m_head.Count * 0.1 * (pass ? 1.0 : 0.25);
        const double v = samples * shortest / target + 0.5;
        int k = !(v < 1023.0) ? 1024 : static_cast<int>(v) + 1;
        if (k < least) k = least;
        if (k != samples) sample(k);
    }
    return 1;
}

namespace {

// Reads n points from a run of element records: up to 3 from the head record, up to 4 from
// each continuation record, for the records the head counts.
void GatherElementPoints(const DtElement* e, int n, std::uint32_t items, CDPointArray* out) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(e);
    const std::uint32_t records = items == 0 ? 1 : items;
    for (std::uint32_t r = 0; r < records && out->GetCount() < n; ++r) {
        const unsigned char* rec =
            bytes + r * sizeof(DtElement) + offsetof(DtElement, Elem) + (r == 0 ? 16 : 0);
        const int here = r == 0 ? 3 : 4;
        for (int i = 0; i < here && out->GetCount() < n; ++i) {
            DPoint p;
            std::memcpy(&p, rec + i * sizeof(DPoint), sizeof(DPoint));
            out->Add(p);
        }
    }
}

}  // namespace

CDtPolyLine::CDtPolyLine(const DtElement* e, int generate) : m_head{0, nullptr, 0} {
    SetDt(e, generate);
}

CDtPolyLine::CDtPolyLine(const DtPolyLine_First* h, int generate) : m_head{0, nullptr, 0} {
    SetDt(h, generate);
}

void CDtPolyLine::SetDt(const DtElement* e, int generate) {
    if (e == nullptr) return;
    std::int32_t kind;
    std::memcpy(&kind, e, sizeof kind);
    if (kind != kDtElemPolyLineFirst) return;
    DtPolyLine_First head;
    std::memcpy(&head, reinterpret_cast<const unsigned char*>(e) + offsetof(DtElement, Elem),
                sizeof head);
    // The head's counts must describe the run that follows: as many items as its points
    // need, each continuation record marked as one. A run that does not fit is refused, so
    // that a damaged head never makes the reader run past its records.
    if (head.Count < 0 || head.Items != static_cast<std::uint32_t>((head.Count + 1 + 3) / 4)) return;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(e);
    for (std::uint32_t r = 1; r < head.Items; ++r) {
        std::memcpy(&kind, bytes + r * sizeof(DtElement), sizeof kind);
        if (kind != kDtElemPolyLineNext) return;
    }
    CDPointArray pts;
    GatherElementPoints(e, head.Count, head.Items, &pts);
    Load(pts, pts.GetCount(), head.Condition, head.Curve, generate);
}

void CDtPolyLine::SetDt(const DtPolyLine_First* h, int generate) {
    if (h == nullptr) return;
    DtPolyLine_First head;
    std::memcpy(&head, h, offsetof(DtPolyLine_First, Points));
    const int n = std::max(head.Count, 0);
    CDPointArray pts;
    pts.SetSize(n);
    if (n > 0) {
        std::memcpy(static_cast<DPoint*>(pts),
                    reinterpret_cast<const unsigned char*>(h) + offsetof(DtPolyLine_First, Points),
                    sizeof(DPoint) * static_cast<std::size_t>(n));
    }
    Load(pts, n, head.Condition, head.Curve, generate);
}

void CDtPolyLine::Load(const DPoint* pts, int n, std::uint16_t condition, float curve,
                       int generate) {
    if (generate != 0 && (condition & kDtPolyCurveKinds)) {
        unsigned long flags = condition & kDtPolyClosed;
        if (condition & kDtPolyCurveSmooth) flags |= kCurveSmooth;
        if (condition & kDtPolyArea) flags |= kCurveArea;
        const CDPointArray defining(pts, n);
        m_head.Condition = 0;
        GenerateSpline(defining, flags, curve, (condition & kDtPolyCurveSpline) ? 0 : 1);
        return;
    }
    CopyPoints(pts, n);
    m_head.Condition = condition;
}

namespace {

// Twice the signed area with both coordinates scaled by 0.1, halved: one hundredth of the
// true area, as the ear test measures it.
double ScaledArea(const DPoint& a, const DPoint& b, const DPoint& c) {
    const DPoint r[3] = {a, b, c};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const DPoint& prev = r[(i + 2) % 3];
        const DPoint& next = r[(i + 1) % 3];
        sum += (next.y - prev.y) * 0.1 * r[i].x * 0.1;
    }
    return sum / 2.0;
}

double Cross(const DPoint& a, const DPoint& b, const DPoint& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

int CDtPolyLine::ToTriangle(int* count, int** triangles) const {
    *count = 0;
    *triangles = nullptr;
    const int n = m_points.GetCount();
    if (n < 3) return -1;
    std::vector<DPoint> pts(static_cast<const DPoint*>(m_points),
                            static_cast<const DPoint*>(m_points) + n);
    double area = 0.0;
    for (int i = 0; i < n; ++i) {
        area += (pts[(i + 1) % n].y - pts[(i + n - 1) % n].y) * 0.1 * pts[i].x * 0.1;
    }
    const bool reversed = area / 2.0 < 0.0;
    if (reversed) std::reverse(pts.begin(), pts.end());
    std::vector<char> present(static_cast<std::size_t>(n), 1);
    std::vector<int> found;
    found.reserve(static_cast<std::size_t>(3 * (n - 2)));
    auto nextPresent = [&](int from) {
        int i = from % n;
        while (!present[i]) i = (i + 1) % n;
        return i;
    };
    int remaining = n;
    int start = 0;
    int mark = -1;
    while (remaining > 2) {
        const int a = nextPresent(start);
        const int b = nextPresent(a + 1);
        const int c = nextPresent(b + 1);
        const DPoint& pa = pts[a];
        const DPoint& pb = pts[b];
        const DPoint& pc = pts[c];
        bool ear = ScaledArea(pa, pb, pc) > 1e-6;
        for (int i = 0; ear && i < n; ++i) {
            if (!present[i] || i == a || i == b || i == c) continue;
            const DPoint& q = pts[i];
            if (Cross(pa, pb, q) > 0.0 && Cross(pb, pc, q) > 0.0 && Cross(pc, pa, q) > 0.0) {
                ear = false;
            }
        }
        if (ear) {
            found.push_back(a);
            found.push_back(b);
            found.push_back(c);
            present[b] = 0;
            --remaining;
            mark = -1;
            continue;
        }
        if (remaining == 3 || mark == start) break;
        if (mark < 0) mark = start;
        start = (start + 1) % n;
    }
    const int made = static_cast<int>(found.size() / 3);
    if (made > 0) {
        int* buf = static_cast<int*>(std::malloc(found.size() * sizeof(int)));
        if (buf == nullptr) return -1;
        for (std::size_t i = 0; i < found.size(); ++i) {
            buf[i] = reversed ? n - 1 - found[i] : found[i];
        }
        *triangles = buf;
    }
    *count = made;
    return made;
}
