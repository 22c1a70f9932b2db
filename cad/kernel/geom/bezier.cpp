#include "cad/kernel/geom/bezier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/point_array.h"

namespace {

constexpr unsigned long kClosed = 0x1;
constexpr unsigned long kSmooth = 0x2;
constexpr unsigned long kComplete = 0x1000;
constexpr unsigned long kNoClosingPiece = 0x2000;

// Below this parameter step the chord error is lost in rounding (far from the origin or
// for a non-finite curve) and halving further could go on for ever: the segment ends.
constexpr double kSmallestStep = 1e-7;

// A segment's step search measures at most 65,536 chords, and a curve's at most 2^24 in
// all, as a spline makes at most 65,536 samples a defining point and 2^24 in all: a file's
// points and tolerance asked for millions of chords and points in a segment, which took
// seconds. The curves of drawings measure some hundreds to tens of thousands of chords a
// segment; a segment that spends its chords ends where its search stands, as one whose
// step falls below the smallest does.
constexpr long kMostChords = 65536;
constexpr long kMostChordsInAll = 1L << 24;

int IsStraight(const double* x, const double* y) noexcept {
    const double c1 = (y[1] - y[0]) * (x[2] - x[0]) - (x[1] - x[0]) * (y[2] - y[0]);
    const double c2 = (y[1] - y[0]) * (x[3] - x[0]) - (x[1] - x[0]) * (y[3] - y[0]);
    return std::fabs(c1) <= 0.000001 && std::fabs(c2) <= 0.000001 ? 1 : 0;
}

double Distance(const DPoint& a, const DPoint& b) noexcept {
    return std::hypot(b.x - a.x, b.y - a.y);
}

DPoint Mid(const DPoint& a, const DPoint& b) noexcept {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The curve point at t: the Bernstein weights serve both coordinates, each coordinate
// summed in the order of GetX and GetY, so that the flattening loop (which samples the
// curve some hundred times a segment) inlines it and lands on the same points.
inline DPoint PointAt(const double* x, const double* y, double t) noexcept {
    const double s = 1 - t;
    const double w0 = s * s * s;
    const double w1 = 3 * t * s * s;
    const double w2 = 3 * t * t * s;
    const double w3 = t * t * t;
    return {w0 * x[0] + w1 * x[1] + w2 * x[2] + w3 * x[3], w0 * y[0] + w1 * y[1] + w2 * y[2] + w3 * y[3]};
}

// GetError's measure for the chord a..b and the curve point m between them.
inline double ChordError(const DPoint& a, const DPoint& m, const DPoint& b) noexcept {
    if ((b.x - m.x) * (a.x - m.x) + (b.y - m.y) * (a.y - m.y) > 0.000001) return -9999;
    const double s = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    if (s <= 1e-8) return s;
    return std::fabs((b.x - a.x) * (m.y - a.y) - (b.y - a.y) * (m.x - a.x)) / std::sqrt(s);
}

// How ChordError(a, m, b) compares with tol, without its square root and division where
// the squared comparison cannot come out otherwise: -1 when the curve folds back, 0 within
// tol, 1 beyond it (or not a number). The flattening loop makes this test some hundred
// times a segment, and the root and the quotient were most of its time.
int ChordClass(const DPoint& a, const DPoint& m, const DPoint& b, double tol) noexcept {
    if ((b.x - m.x) * (a.x - m.x) + (b.y - m.y) * (a.y - m.y) > 0.000001) return -1;
    const double s = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    if (s <= 1e-8) return s <= tol ? 0 : 1;
    const double cross = std::fabs((b.x - a.x) * (m.y - a.y) - (b.y - a.y) * (m.x - a.x));
    // Rounding moves either side by a few units in the last place: a margin of 1e-12 keeps
    // the answer that of the quotient, away from overflow and from subnormal squares (whose
    // precision is lost), where the quotient decides.
    const double cross2 = cross * cross;
    const double tol2 = tol * tol;
    const double limit = tol2 * s;
    constexpr double kNormal = 1e-290;
    if (cross2 >= kNormal && tol2 >= kNormal && limit >= kNormal && cross2 <= DBL_MAX && limit <= DBL_MAX) {
        if (cross2 < limit * (1 - 1e-12)) return 0;
        if (cross2 > limit * (1 + 1e-12)) return 1;
    }
    return cross / std::sqrt(s) <= tol ? 0 : 1;
}

// Moves pts[i ..] up by k places (count grows by k).
void OpenGap(DPoint* pts, int& count, int i, int k) noexcept {
    for (int j = count - 1; j >= i; --j) pts[j + k] = pts[j];
    count += k;
}

}  // namespace

CBezierCurve3::CBezierCurve3() noexcept : X{0, 0, 0, 0}, Y{0, 0, 0, 0}, straight(0) {}

CBezierCurve3::CBezierCurve3(double x0, double x1, double x2, double x3, double y0, double y1,
                             double y2, double y3) noexcept
    : X{x0, x1, x2, x3}, Y{y0, y1, y2, y3}, straight(IsStraight(X, Y)) {}

CBezierCurve3::CBezierCurve3(const DPoint* p) noexcept
    : X{p[0].x, p[1].x, p[2].x, p[3].x},
      Y{p[0].y, p[1].y, p[2].y, p[3].y},
      straight(IsStraight(X, Y)) {}

double CBezierCurve3::GetX(double t) const noexcept {
    return PointAt(X, Y, t).x;
}

double CBezierCurve3::GetY(double t) const noexcept {
    return PointAt(X, Y, t).y;
}

double CBezierCurve3::GetError(double t1, double t2, double t3) const noexcept {
    return ChordError(PointAt(X, Y, t1), PointAt(X, Y, t2), PointAt(X, Y, t3));
}

int CBezierCurve3::AddControlPoints(int n, DPoint* pts, unsigned long flags) noexcept {
    if (n <= 2) return n;
    int count = n;
    const bool smooth = (flags & kSmooth) != 0;
    if ((flags & kClosed) && !ZERO(Distance(pts[count - 1], pts[0]))) pts[count++] = pts[0];
    if (smooth) {
        if (flags & kClosed) {
            pts[0] = Mid(pts[0], pts[1]);
            pts[count++] = pts[0];
        }
        // A joint whose neighbours are not in line with it gets a new joint before it, half
        // way from the previous control point; the old joint becomes a control point.
        for (int j = 3; j + 1 < count; j += 3) {
            const DPoint& prev = pts[j - 1];
            const double cross = (pts[j + 1].x - prev.x) * (pts[j].y - prev.y) -
                                 (pts[j + 1].y - prev.y) * (pts[j].x - prev.x);
            if (std::fabs(cross) > 0.001) {
                const DPoint mid = Mid(pts[j - 1], pts[j]);
                OpenGap(pts, count, j, 1);
                pts[j] = mid;
            }
        }
    }
    const int c = (count - 1) / 3;
    const int d = (count - 1) % 3;
    int group = -1;
    if (count == 3)
        group = 0;
    else if (!smooth && d == 2)
        group = 3 * c;
    if (!(flags & kComplete)) return count;
    if (group >= 0) {
        const DPoint p0 = pts[group];
        const DPoint p1 = pts[group + 1];
        const DPoint p2 = pts[group + 2];
        pts[group + 1] = Mid(p0, p1);
        pts[group + 2] = Mid(p1, p2);
        pts[group + 3] = p2;
        ++count;
    }
    // A smooth figure still short of whole segments splits the quadratic before its end.
    while (smooth && (count - 1) % 3 != 0) {
        int i = 3 * ((count - 1) / 3) - 2;
        if (i < 0) i = 0;
        const DPoint q = pts[i + 1];
        const DPoint r = pts[i + 2];
        OpenGap(pts, count, i + 2, 2);
        pts[i + 1] = Mid(pts[i], q);
        pts[i + 3] = Mid(q, r);
        pts[i + 2] = Mid(pts[i + 1], pts[i + 3]);
    }
    return count;
}

int CBezierCurve3::GenerateBezier3(const CDPointArray& in, CDPointArray& out, unsigned long flags,
                                   double tol) {
    out.RemoveAll();
    const int n = in.GetCount();
    if (n < 1) return -1;
    const DPoint* src = in;
    if (n <= 2) {
        out.Append(src, n);
        return n;
    }
    // Fewer than three distinct points at the start make no curve.
    int distinct = 1;
    for (int i = 1; i < n && distinct < 4; ++i)
        if (!ZERO(Distance(src[i - 1], src[i]))) ++distinct;
    if (distinct < 3) {
        out.Add(src[0]);
        for (int i = 1; i < n && out.GetCount() < distinct; ++i)
            if (!ZERO(Distance(src[i - 1], src[i]))) out.Add(src[i]);
        return out.GetCount();
    }
    const bool closed = (flags & kClosed) != 0;
    if (tol < 0 || ZERO(tol)) {
        double length = 0;
        for (int i = 1; i < n; ++i) length += Distance(src[i - 1], src[i]);
        if (closed) length += Distance(src[n - 1], src[0]);
        tol = 0.0001 * length;
    }

    // Completion is always on: a caller's own 0x1000 must not be added a second time.
    std::vector<DPoint> scratch(static_cast<std::size_t>(2 * n + 16));
    std::copy(src, src + n, scratch.begin());
    const int count = AddControlPoints(n, scratch.data(), flags | kComplete);
    const int segments = (count - 1) / 3;
    // The points are gathered here and handed to out at once: growing out a point at a
    // time reallocated it every few points.
    std::vector<DPoint> points;
    points.reserve(static_cast<std::size_t>(count) + 1);

    long chordsInAll = 0;
    for (int j = 0; j < segments; ++j) {
        const DPoint* p = &scratch[3 * j];
        const CBezierCurve3 seg(p);
        points.push_back(p[0]);
        // A segment whose extent cannot be squared (or holds a non-finite point) has no
        // measurable error: it stays its chord. The step search took millions of points
        // on such a segment, each appended to the output.
        double dx = 0, dy = 0;
        for (int i = 1; i < 4; ++i) {
            dx = std::max(dx, std::fabs(p[i].x - p[0].x));
            dy = std::max(dy, std::fabs(p[i].y - p[0].y));
        }
        const bool measurable = std::isfinite(dx * dx + dy * dy);
        const bool flat =
            !measurable || ZERO(Distance(p[1], p[0]) + Distance(p[2], p[1])) ||
            (seg.straight && ZERO(Distance(p[0], p[1])) && ZERO(Distance(p[2], p[3])));
        if (!flat) {
            double a = 0, h = 0.01, b = 0.01;
            // The chords all start at a: its point is taken once for each a.
            DPoint atA = PointAt(seg.X, seg.Y, a);
            long chords = 0;
            const long most = std::min(kMostChords, kMostChordsInAll - chordsInAll);
            auto error = [&](double to) {
                ++chords;
                return ChordClass(atA, PointAt(seg.X, seg.Y, (a + to) / 2), PointAt(seg.X, seg.Y, to), tol);
            };
            while (b < 1 && chords < most) {
                int e = error(b);
                int k = 0;
                bool finished = false;
                while (e == 0 && chords < most) {
                    if (b + h >= 1) {
                        finished = true;
                        break;
                    }
                    b += h;
                    e = error(b);
                    ++k;
                }
                if (finished) break;
                if (e < 0) b = a + h * (k / 2 + 2);
                if (b >= 1) break;
                if (k > 0) {
                    a = b - h;
                    atA = PointAt(seg.X, seg.Y, a);
                    points.push_back(atA);
                    b = a + h;
                } else {
                    if (h / 2 < kSmallestStep) break;
                    h /= 2;
                    b = a + h;
                }
            }
            chordsInAll += chords;
        }
        if (seg.straight || (!closed && j == segments - 1)) points.push_back(p[3]);
    }
    out.Append(points.data(), static_cast<int>(points.size()));

    // One trailing point after the last whole segment: a straight piece to it. A closed
    // figure's trailing point is its first point, which the closed polyline reaches anyway.
    if (count - 3 * segments == 2 && !(flags & kNoClosingPiece)) {
        const DPoint& joint = scratch[3 * segments];
        const DPoint& tail = scratch[3 * segments + 1];
        const int last = out.GetCount() - 1;
        if (last < 0 || !ZERO(Distance(out[last], joint))) out.Add(joint);
        if (!ZERO(Distance(tail, src[0]))) out.Add(tail);
    }
    return out.GetCount();
}
