#include "cad/kernel/geom/bezier.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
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

// Whether one coordinate's difference from a to b alone reaches the error distance: then
// the distance, and a sum with it, do too (the root is at least either difference, and
// rounds to no less), and ZERO of them is 0 without the root.
bool Apart(const DPoint& a, const DPoint& b) noexcept {
    const double e = qoCalErrDistGet();
    return std::fabs(b.x - a.x) >= e || std::fabs(b.y - a.y) >= e;
}

// ZERO(Distance(a, b)).
bool Coincide(const DPoint& a, const DPoint& b) noexcept {
    return !Apart(a, b) && ZERO(Distance(a, b));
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

// The search's steps go inline into each form of the search (see SearchSegment), which
// the compiler would otherwise call, in the plain form, at one of their two places.
#if defined(__GNUC__)
#define VT_BEZIER_INLINE __attribute__((always_inline)) inline
#else
#define VT_BEZIER_INLINE inline
#endif

// A tolerance with its square, set up once for the chords of a curve.
struct ChordTolerance {
    explicit ChordTolerance(double t) noexcept
        : tol(t), tol2(t * t), below(tol2 * (1 - 1e-12)), above(tol2 * (1 + 1e-12)), normal(tol2 >= kNormal),
          finite(!normal ? -1 : above <= 1 ? DBL_MAX : DBL_MAX / above / 2) {}
    // Squares below this have lost their precision.
    static constexpr double kNormal = 1e-290;
    double tol;
    double tol2;
    // The square with the margin of ChordClass on either side.
    double below;
    double above;
    bool normal;
    // A normal square whose upper limit above * s is finite for every s up to this (-1:
    // none): the one comparison stands for ChordClass's two tests on most chords.
    double finite;
};

// How ChordError(a, m, b) compares with tol, from the chord's three measures: the dot
// product of m's arms to a and b, the chord's squared length s and the cross product of
// the chord and m's arm from a. Without the square root and the division where the squared
// comparison cannot come out otherwise: -1 when the curve folds back, 0 within tol, 1
// beyond it (or not a number). The flattening loop makes this test some hundred times a
// segment, and the root and the quotient were most of its time.
inline int ChordClass(double dot, double s, double cross, const ChordTolerance& tol) noexcept {
    if (dot > 0.000001) return -1;
    if (s <= 1e-8) return s <= tol.tol ? 0 : 1;
    // Rounding moves either side by a few units in the last place: a margin of 1e-12 keeps
    // the answer that of the quotient. With a normal square of the tolerance and s above
    // 1e-8 both limits are normal; a finite upper limit keeps them from overflow. A cross
    // square that underflows lies below the lower limit anyway, one that overflows above
    // the upper; not a number passes neither test, and the quotient decides.
    const double above = tol.above * s;
    if (s <= tol.finite || (tol.normal & (above <= DBL_MAX))) {
        // Squared only here: a cross product too large for its square raises no overflow.
        const double cross2 = cross * cross;
        if (cross2 < tol.below * s) return 0;
        if (cross2 > above) return 1;
    }
    return std::fabs(cross) / std::sqrt(s) <= tol.tol ? 0 : 1;
}

// Where a chord's class is certainly 0 without its points. On the curve itself the point
// half way, m = (a + b) / 2, lies (b - a)^2 / 8 |B''(m)| from the chord's own mid point
// (B'' is linear in t), so no farther from the chord, and the dot product of its arms is
// at most that squared. The evaluated points stray from the curve by some units in the last
// place of the coordinates' magnitude: with that margin the bound within the tolerance and
// its square within the fold-back limit, and a tolerance no less than the short chord's
// limit (so that a short chord is within it), ChordClass comes to 0 for them too. Most
// chords of a drawing's curves lie well within the tolerance: the first from each start.
class CertainChords {
public:
    CertainChords(const CBezierCurve3& seg, const ChordTolerance& tol) noexcept {
        double mx = 0, my = 0;
        for (int i = 0; i < 4; ++i) {
            mx = std::max(mx, std::fabs(seg.X[i]));
            my = std::max(my, std::fabs(seg.Y[i]));
        }
        // Within these magnitudes nothing below overflows, so no floating-point exception
        // is raised that the measure itself would not raise.
        if (!(tol.tol >= 1e-8 && tol.tol <= 1e100 && mx <= 1e100 && my <= 1e100)) return;
        double span = 0;
        for (int i = 1; i < 4; ++i)
            span = std::max(span, std::fabs(seg.X[i] - seg.X[i - 1]) + std::fabs(seg.Y[i] - seg.Y[i - 1]));
        const double mag = mx + my;
        // The relative rounding of an operation in any rounding mode the thread is in.
        const double u = DBL_EPSILON;
        // B''(t) = r0 + t r1, as evaluated off by less than `off`, and |B''(t)|^2 as the
        // quadratic m_q0 + t (m_q1 + t m_q2), whose rounding is less than 16 u (|r0| + |r1|)^2.
        const double r0x = 6 * (seg.X[0] - 2 * seg.X[1] + seg.X[2]);
        const double r0y = 6 * (seg.Y[0] - 2 * seg.Y[1] + seg.Y[2]);
        const double r1x = 6 * (seg.X[3] - seg.X[0] + 3 * (seg.X[1] - seg.X[2]));
        const double r1y = 6 * (seg.Y[3] - seg.Y[0] + 3 * (seg.Y[1] - seg.Y[2]));
        const double off = 1024 * u * mag;
        const double r = std::fabs(r0x) + std::fabs(r0y) + std::fabs(r1x) + std::fabs(r1y);
        // (|B''| + off)^2 <= |B''|^2 (1 + 1e-9) + off^2 (1 + 1e9); the first factor lies
        // within the limit's margin below.
        m_q0 = r0x * r0x + r0y * r0y + 2e9 * off * off + 16 * u * r * r;
        m_q1 = 2 * (r0x * r1x + r0y * r1y);
        m_q2 = r1x * r1x + r1y * r1y;
        // The farthest bound that keeps the evaluated chord within the tolerance, and the
        // evaluated dot product, whose rounding grows with the arms (each at most half a
        // chord, 1.5 span, and the bound), within 0.000001.
        const double within = tol.tol * (1 - 1e-10) - 128 * u * mag;
        const double arms = 2 * span + 1 + 64 * u * mag;
        const double room = 0.000001 - 8 * u * arms * arms;
        if (!(room > 0)) return;
        const double notFolded = std::sqrt(room) - 64 * u * mag;
        // A bound so small that its square could lose its precision is not used.
        if (within >= 1e-9 && notFolded >= 1e-9) {
            const double most = std::min(within, notFolded);
            m_limit = 64 * most * most * (1 - 1e-8);
        }
    }

    // Whether the chord from a to b, b - a = w and m their mid point as the loop takes it,
    // is certainly within the tolerance: w^4 |B''(m)|^2 at most 64 times the bound squared.
    VT_BEZIER_INLINE bool Within(double m, double w) const noexcept {
        const double w2 = w * w;
        return w2 * w2 * (m_q0 + m * (m_q1 + m * m_q2)) <= m_limit;
    }

private:
    double m_q0 = 0;
    double m_q1 = 0;
    double m_q2 = 0;
    // None (-1) where the test cannot be made.
    double m_limit = -1;
};

// The chords of one segment, all from the point at a (Start) to the point at b through the
// point half way. Every point and measure is the very double that PointAt and the scalar
// dot product, squared length and cross product of ChordClass give: the two lanes of an
// SSE2 register make the same products, sums and differences in the same order, with the
// control points set up once for the segment.
//
// The search moves its start to the end of the last chord but one, a step back from the
// end of the last, and measures its next chord to that end again: where the parameters
// come out as the same doubles, the end points of the last two chords serve again, which
// spares two of the five curve points a flattened point took.
class SegmentChords {
public:
    SegmentChords(const CBezierCurve3& seg, const ChordTolerance& tol) noexcept
        : m_seg(seg), m_tol(tol), m_certain(seg, tol) {
        for (int i = 0; i < 4; ++i) {
            m_x[i] = _mm_set1_pd(seg.X[i]);
            m_y[i] = _mm_set1_pd(seg.Y[i]);
            m_xy[i] = _mm_set_pd(seg.Y[i], seg.X[i]);
        }
    }

    // The chords start at a from now on; the point at a.
    VT_BEZIER_INLINE DPoint Start(double a) noexcept {
        m_a = a;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
        m_atA = bits == m_endBits[1] ? m_end[1] : bits == m_endBits[0] ? m_end[0] : PointXY(a);
        DPoint p;
        _mm_storeu_pd(&p.x, m_atA);
        return p;
    }

    // ChordClass of the chord from the start to the point at b.
    VT_BEZIER_INLINE int Class(double b) noexcept {
        const double a = m_a;
        if (m_certain.Within((a + b) / 2, b - a)) return 0;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(b);
        __m128d pm;
        __m128d pb;
        if (bits == m_endBits[0] || bits == m_endBits[1]) {
            pb = bits == m_endBits[0] ? m_end[0] : m_end[1];
            pm = PointXY((a + b) / 2);
        } else {
            const __m128d t = _mm_set_pd(b, (a + b) / 2);
            const __m128d s = _mm_sub_pd(_mm_set1_pd(1), t);
            const __m128d t3 = _mm_mul_pd(_mm_set1_pd(3), t);
            const __m128d w0 = _mm_mul_pd(_mm_mul_pd(s, s), s);
            const __m128d w1 = _mm_mul_pd(_mm_mul_pd(t3, s), s);
            const __m128d w2 = _mm_mul_pd(_mm_mul_pd(t3, t), s);
            const __m128d w3 = _mm_mul_pd(_mm_mul_pd(t, t), t);
            auto sum = [&](const __m128d* c) {
                const __m128d v = _mm_add_pd(_mm_mul_pd(w0, c[0]), _mm_mul_pd(w1, c[1]));
                return _mm_add_pd(_mm_add_pd(v, _mm_mul_pd(w2, c[2])), _mm_mul_pd(w3, c[3]));
            };
            const __m128d xs = sum(m_x);
            const __m128d ys = sum(m_y);
            // The points as (x, y) pairs.
            pm = _mm_unpacklo_pd(xs, ys);
            pb = _mm_unpackhi_pd(xs, ys);
            m_endBits[1] = m_endBits[0];
            m_end[1] = m_end[0];
            m_endBits[0] = bits;
            m_end[0] = pb;
        }
        // Each measure is its x part and then its y part, as the scalar ChordClass sums them.
        const __m128d pa = m_atA;
        const __m128d dots = _mm_mul_pd(_mm_sub_pd(pb, pm), _mm_sub_pd(pa, pm));
        const double dot = _mm_cvtsd_f64(_mm_add_sd(dots, _mm_unpackhi_pd(dots, dots)));
        if (dot > 0.000001) return -1;
        const __m128d ba = _mm_sub_pd(pb, pa);
        const __m128d squares = _mm_mul_pd(ba, ba);
        const double len2 = _mm_cvtsd_f64(_mm_add_sd(squares, _mm_unpackhi_pd(squares, squares)));
        // (b.x - a.x) * (m.y - a.y) and (b.y - a.y) * (m.x - a.x).
        const __m128d ma = _mm_sub_pd(pm, pa);
        const __m128d crosses = _mm_mul_pd(ba, _mm_shuffle_pd(ma, ma, 1));
        const double cross = _mm_cvtsd_f64(_mm_sub_sd(crosses, _mm_unpackhi_pd(crosses, crosses)));
        return ChordClass(dot, len2, cross, m_tol);
    }

private:
    // PointAt(t) as an (x, y) pair: the weights of one parameter serve both lanes.
    VT_BEZIER_INLINE __m128d PointXY(double t) const noexcept {
        const double s = 1 - t;
        const double w0 = s * s * s;
        const double w1 = 3 * t * s * s;
        const double w2 = 3 * t * t * s;
        const double w3 = t * t * t;
        const __m128d v = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(w0), m_xy[0]), _mm_mul_pd(_mm_set1_pd(w1), m_xy[1]));
        return _mm_add_pd(_mm_add_pd(v, _mm_mul_pd(_mm_set1_pd(w2), m_xy[2])), _mm_mul_pd(_mm_set1_pd(w3), m_xy[3]));
    }

    const CBezierCurve3& m_seg;
    const ChordTolerance& m_tol;
    const CertainChords m_certain;
    double m_a = 0;
    __m128d m_x[4];
    __m128d m_y[4];
    __m128d m_xy[4];
    __m128d m_atA;
    // The end points of the last two chords measured, the last first, with the bits of
    // their parameters (all ones: none; no parameter is a not-a-number).
    std::uint64_t m_endBits[2] = {~std::uint64_t{0}, ~std::uint64_t{0}};
    __m128d m_end[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
};

// The flattened points, gathered on the stack while they fit and then in the output array,
// whose room doubles as it fills. A curve of a drawing takes some hundred points: the
// array is sized once for them at the end, where growing it from a first room zeroed the
// room, and moved and zeroed it again at each doubling.
class PointSink {
public:
    explicit PointSink(CDPointArray& out) noexcept : m_out(out) {}
    void Add(const DPoint& p) {
        if (m_count == m_room) Grow();
        m_points[m_count++] = p;
    }
    // The array ends at the last point added.
    void Finish() {
        m_out.SetSize(m_count);
        if (m_points == m_local && m_count > 0)
            std::memcpy(static_cast<DPoint*>(m_out), m_local, sizeof(DPoint) * static_cast<std::size_t>(m_count));
    }

private:
    void Grow() {
        m_room = 2 * m_count;
        m_out.SetSize(m_room);
        DPoint* points = m_out;
        if (m_points == m_local) std::memcpy(points, m_local, sizeof(DPoint) * static_cast<std::size_t>(m_count));
        m_points = points;
    }

    static constexpr int kLocalRoom = 512;
    CDPointArray& m_out;
    DPoint m_local[kLocalRoom];
    DPoint* m_points = m_local;  // the local room, or the array's buffer, which only a growth moves
    int m_count = 0;
    int m_room = kLocalRoom;
};

// GenerateBezier3's output as an array: the flattening loop's points go through a
// PointSink.
class ArrayOut {
public:
    using Sink = PointSink;
    explicit ArrayOut(CDPointArray& a) noexcept : points(a) {}
    void Clear() { points.RemoveAll(); }
    void Append(const DPoint* p, int n) { points.Append(p, n); }
    void Add(const DPoint& p) { points.Add(p); }
    int Count() const { return points.GetCount(); }
    const DPoint& Last() const { return points[points.GetCount() - 1]; }
    CDPointArray& points;
};

// The output as a vector that the caller keeps for many curves: its room is kept, and it
// takes the points as they come, with no room zeroed or copied.
class VectorOut {
public:
    class Sink {
    public:
        explicit Sink(std::vector<DPoint>& v) noexcept : m_v(v) {}
        void Add(const DPoint& p) { m_v.push_back(p); }
        void Finish() noexcept {}

    private:
        std::vector<DPoint>& m_v;
    };
    explicit VectorOut(std::vector<DPoint>& v) noexcept : points(v) {}
    void Clear() noexcept { points.clear(); }
    void Append(const DPoint* p, int n) { points.insert(points.end(), p, p + n); }
    void Add(const DPoint& p) { points.push_back(p); }
    int Count() const noexcept { return static_cast<int>(points.size()); }
    const DPoint& Last() const noexcept { return points.back(); }
    std::vector<DPoint>& points;
};

// The step search of one segment from its start (whose point the caller has added): the
// points where the chords start, each after the first, into points; at most `most` chords.
// Returns the chords measured. Where the processor has them, the search runs on the
// three-operand forms of the same SSE2 operations, which spare it the register copies: the
// same operations in the same order, so the same doubles. (Not under the thread sanitizer,
// whose run-time is not yet set up when the loader calls the resolver that picks the form.)
template <class Sink>
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
__attribute__((target_clones("avx", "default")))
#endif
#endif
long SearchSegment(const CBezierCurve3& seg, const ChordTolerance& tol, long most, Sink& points) {
    double a = 0, h = 0.01, b = 0.01;
    SegmentChords measure(seg, tol);
    // The chords all start at a: its point is taken once for each a.
    measure.Start(a);
    long chords = 0;
    while (b < 1 && chords < most) {
        ++chords;
        int e = measure.Class(b);
        int k = 0;
        bool finished = false;
        while (e == 0 && chords < most) {
            if (b + h >= 1) {
                finished = true;
                break;
            }
            b += h;
            ++chords;
            e = measure.Class(b);
            ++k;
        }
        if (finished) break;
        if (e < 0) b = a + h * (k / 2 + 2);
        if (b >= 1) break;
        if (k > 0) {
            a = b - h;
            points.Add(measure.Start(a));
            b = a + h;
        } else {
            if (h / 2 < kSmallestStep) break;
            h /= 2;
            b = a + h;
        }
    }
    return chords;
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

namespace {

template <class Out>
int Flatten(const DPoint* src, int n, Out& out, unsigned long flags, double tol) {
    out.Clear();
    if (n < 1) return -1;
    if (n <= 2) {
        out.Append(src, n);
        return n;
    }
    // Fewer than three distinct points at the start make no curve.
    int distinct = 1;
    for (int i = 1; i < n && distinct < 4; ++i)
        if (!Coincide(src[i - 1], src[i])) ++distinct;
    if (distinct < 3) {
        out.Add(src[0]);
        for (int i = 1; i < n && out.Count() < distinct; ++i)
            if (!Coincide(src[i - 1], src[i])) out.Add(src[i]);
        return out.Count();
    }
    const bool closed = (flags & kClosed) != 0;
    if (tol < 0 || ZERO(tol)) {
        double length = 0;
        for (int i = 1; i < n; ++i) length += Distance(src[i - 1], src[i]);
        if (closed) length += Distance(src[n - 1], src[0]);
        tol = 0.0001 * length;
    }

    // Completion is always on: a caller's own 0x1000 must not be added a second time.
    // The control polygon of a single curve (a path's segment) stays on the stack, unzeroed:
    // AddControlPoints reads only the points it was given or has written.
    constexpr int kLocal = 64;
    DPoint local[kLocal];
    std::vector<DPoint> heap;
    DPoint* scratch = local;
    if (2 * n + 16 > kLocal) {
        heap.resize(static_cast<std::size_t>(2 * n + 16));
        scratch = heap.data();
    }
    std::copy(src, src + n, scratch);
    const int count = CBezierCurve3::AddControlPoints(n, scratch, flags | kComplete);
    const int segments = (count - 1) / 3;
    typename Out::Sink points(out.points);

    long chordsInAll = 0;
    const ChordTolerance chordTol(tol);
    for (int j = 0; j < segments; ++j) {
        const DPoint* p = &scratch[3 * j];
        const CBezierCurve3 seg(p);
        points.Add(p[0]);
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
            !measurable ||
            (!Apart(p[0], p[1]) && !Apart(p[1], p[2]) && ZERO(Distance(p[1], p[0]) + Distance(p[2], p[1]))) ||
            (seg.straight && ZERO(Distance(p[0], p[1])) && ZERO(Distance(p[2], p[3])));
        if (!flat) chordsInAll += SearchSegment(seg, chordTol, std::min(kMostChords, kMostChordsInAll - chordsInAll), points);
        if (seg.straight || (!closed && j == segments - 1)) points.Add(p[3]);
    }
    points.Finish();

    // One trailing point after the last whole segment: a straight piece to it. A closed
    // figure's trailing point is its first point, which the closed polyline reaches anyway.
    if (count - 3 * segments == 2 && !(flags & kNoClosingPiece)) {
        const DPoint& joint = scratch[3 * segments];
        const DPoint& tail = scratch[3 * segments + 1];
        if (out.Count() == 0 || !ZERO(Distance(out.Last(), joint))) out.Add(joint);
        if (!ZERO(Distance(tail, src[0]))) out.Add(tail);
    }
    return out.Count();
}

}  // namespace

double CBezierCurve3::StepOrDefault(const DPoint* p, int n, double step, bool bezier) noexcept {
    if (!(step <= 1e-9)) return step;  // a NaN step stays as given
    DRect box;
    CDPointArray::MinMaxArray(p, n, &box);
    step = (box.Max.x - box.Min.x + box.Max.y - box.Min.y) * 0.005;
    return bezier ? step * 0.005 : step;
}

int CBezierCurve3::GenerateBezier3(const CDPointArray& in, CDPointArray& out, unsigned long flags,
                                   double tol) {
    // Emptied first: an input that is the output itself flattens to nothing.
    out.RemoveAll();
    ArrayOut to(out);
    return Flatten(static_cast<const DPoint*>(in), in.GetCount(), to, flags, tol);
}

int CBezierCurve3::GenerateBezier3(const DPoint* in, int n, std::vector<DPoint>& out, unsigned long flags,
                                   double tol) {
    VectorOut to(out);
    return Flatten(in, n, to, flags, tol);
}
