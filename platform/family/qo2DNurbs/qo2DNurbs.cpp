/*
 * Implements planar rational B-spline curves as C functions over a plain struct, listed in a class
 * table at the end. The struct holds either control points or pass points, which
 * PassPointsToControlPoints turns into control points; new arrays go in through Store, so a failed
 * allocation leaves the old curve whole. Polylines, Bezier pieces and order raising check the
 * fields with IsValid, build a Curve from them and compute in homogeneous form. Create must run
 * first, and since it leaves the order at 0, SetOrder must follow before a curve can be
 * interpolated or evaluated.
 */
#include "platform/family/qo2DNurbs/qo2DNurbs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/family/qo2DNurbs/basis.h"

namespace {

// A control point in homogeneous form (w x, w y, w): de Boor's algorithm and the Bezier
// blossoms combine these linearly, so rational curves need no special case.
struct Homogeneous {
    double x;
    double y;
    double w;
};

// Values of the type field; 0 marks fields without points.
constexpr int kControlPoints = 1;
constexpr int kPassPoints = 2;

// Copies n values into a new malloc buffer; null when n is 0 or memory runs out.
template <class T>
T* MallocCopy(const T* src, std::size_t n) {
    // The caller owns the buffer and releases it with free. With a null src the memory stays
    // uninitialised and the caller must fill it.
    if (n == 0) return nullptr;
    T* p = static_cast<T*>(std::malloc(n * sizeof(T)));
    if (p && src) std::memcpy(p, src, n * sizeof(T));
    return p;
}

double* WeightsOf(const Qo2DNurbsFields* f) {
    return f->second;
}
double* KnotsOf(const Qo2DNurbsFields* f) {
    // Weights and knots share one block, weights first: 4 points with 8 knots take 12 doubles, and
    // the knots start at index 4. pointCount must therefore match the block whenever this is
    // called.
    return f->second ? f->second + f->pointCount : nullptr;
}

void ReleaseArrays(Qo2DNurbsFields* f) {
    std::free(f->points);
    std::free(f->second);
    // The pointers and counts are reset together, so a second release frees only nulls. Type,
    // order and tangents stay for the caller to handle.
    f->points = nullptr;
    f->second = nullptr;
    f->pointCount = 0;
    f->secondCount = 0;
}

// Replaces the points, weights (null: all 1) and knots of the fields at once; false with
// the fields unchanged when memory runs out.
bool Store(Qo2DNurbsFields* f, int type, int n, const Qo2DNurbsPoint* pts, const double* w,
           int knotCount, const double* knots) {
    // Both new blocks are complete before the old ones are freed, so pts, w and knots may point
    // into the arrays of these same fields.
    Qo2DNurbsPoint* points = MallocCopy(pts, static_cast<std::size_t>(n));
    const std::size_t secondSize = static_cast<std::size_t>(n) + knotCount;
    double* second = MallocCopy<double>(nullptr, secondSize);
    if ((n > 0 && !points) || (secondSize > 0 && !second)) {
        std::free(points);
        std::free(second);
        return false;
    }
    for (int i = 0; i < n; ++i) second[i] = w ? w[i] : 1.0;
    if (knotCount > 0) std::memcpy(second + n, knots, knotCount * sizeof(double));
    ReleaseArrays(f);
    // Order and tangents are left alone here; a caller that changes the kind of curve sets them
    // itself after success.
    f->type = n > 0 ? type : 0;
    f->pointCount = n;
    f->secondCount = knotCount;
    f->points = points;
    f->second = second;
    return true;
}

// The knots in use: those held, or the clamped uniform knots on [0, 1] when none are.
// Empty when the held knots do not fit the control points and the order.
std::vector<double> KnotsInUse(const Qo2DNurbsFields* f) {
    const int n = f->pointCount;
    const int k = f->order;
    if (f->secondCount > 0) {
        if (f->secondCount != n + k) return {};
        const double* held = KnotsOf(f);
        return std::vector<double>(held, held + f->secondCount);
    }
    std::vector<double> knots(static_cast<std::size_t>(n + k));
    const int inner = n - k;
    // For 5 points of order 3 this gives 0, 0, 0, 1/3, 2/3, 1, 1, 1: each end is repeated k times,
    // so the curve starts and ends at its outer control points.
    for (int i = 0; i < n + k; ++i) {
        if (i < k)
            knots[i] = 0.0;
        else if (i >= n)
            knots[i] = 1.0;
        else
            knots[i] = static_cast<double>(i - k + 1) / (inner + 1);
    }
    return knots;
}

// The precondition for building a Curve. Pass points fail it until they have been converted to
// control points.
bool IsValid(const Qo2DNurbsFields* f) {
    const int n = f->pointCount;
    const int k = f->order;
    if (f->type != kControlPoints || !f->points || k < 2 || n < k) return false;
    if (f->secondCount != 0 && f->secondCount != n + k) return false;
    // Weights must be positive because points are later divided by a mix of them, which then stays
    // above zero inside the parameter range. The negated test turns down NaN as well.
    const double* w = WeightsOf(f);
    for (int i = 0; i < n; ++i)
        if (!(w[i] > 0.0) || !std::isfinite(w[i])) return false;
    if (f->secondCount > 0) {
        const double* u = KnotsOf(f);
        for (int i = 0; i < n + k; ++i) {
            if (!std::isfinite(u[i])) return false;
            if (i > 0 && u[i] < u[i - 1]) return false;
        }
        // The parameter range [u(k-1), u(n)] must not be empty.
        if (!(u[n] > u[k - 1])) return false;
    }
    return true;
}

// A valid curve ready for evaluation.
struct Curve {
    // The constructor reads points, weights and knots unchecked, so the fields must have passed
    // IsValid. It copies what it needs, and the curve stays usable after the fields change.
    int degree = 0;
    int count = 0;
    std::vector<double> knots;
    std::vector<Homogeneous> control;

    explicit Curve(const Qo2DNurbsFields* f)
        : degree(f->order - 1), count(f->pointCount), knots(KnotsInUse(f)) {
        const double* w = WeightsOf(f);
        control.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            control[i] = {f->points[i].x * w[i], f->points[i].y * w[i], w[i]};
    }

    // The point of the piece over span s (knots[s] <= u < knots[s + 1]) at parameter u, by
    // de Boor's algorithm; `work` holds degree + 1 values. The piece is a polynomial, so u
    // may be the span's end.
    Homogeneous At(int s, double u, Homogeneous* work) const {
        // Evaluation is the blossom with u in every argument.
        return Blossom(s, work, [u](int) { return u; });
    }

    // The blossom of the piece over span s at the arguments arg(1) .. arg(degree); with all
    // arguments equal it is the curve point.
    template <class Argument>
    Homogeneous Blossom(int s, Homogeneous* d, Argument arg) const {
        const int p = degree;
        // Only the control points s - p to s influence span s; for degree 2 and s = 4 these are 2,
        // 3 and 4.
        for (int j = 0; j <= p; ++j) d[j] = control[j + s - p];
        for (int r = 1; r <= p; ++r) {
            const double t = arg(r);
            // Runs downwards because d[j] needs d[j - 1] from the previous round; going up would
            // read values already overwritten.
            for (int j = p; j >= r; --j) {
                // For degree 2 and s = 2, round 1 blends over knots 1 to 3 and 2 to 4, and round 2
                // over 2 to 3. These intervals contain the span itself, so the zero case arises
                // only when the span is empty.
                const double lo = knots[j + s - p];
                const double span = knots[j + 1 + s - r] - lo;
                const double a = span > 0.0 ? (t - lo) / span : 0.0;
                d[j] = {(1.0 - a) * d[j - 1].x + a * d[j].x, (1.0 - a) * d[j - 1].y + a * d[j].y,
                        (1.0 - a) * d[j - 1].w + a * d[j].w};
            }
        }
        return d[p];
    }

    // The spans of non-zero length inside the parameter range.
    std::vector<int> Spans() const {
        // The range check in IsValid guarantees at least one entry, on which callers that take
        // front() or back() rely.
        std::vector<int> spans;
        for (int s = degree; s < count; ++s)
            if (knots[s + 1] > knots[s]) spans.push_back(s);
        return spans;
    }

    // The rational Bezier pieces in homogeneous form, pieces * degree + 1 points: point i
    // of the piece over [a, b] is the blossom at a (degree - i times) and b (i times).
    std::vector<Homogeneous> BezierPieces() const {
        const std::vector<int> spans = Spans();
        const int p = degree;
        std::vector<Homogeneous> out;
        // Three cubic pieces need 3 * 3 + 1 = 10 points, since joints are stored once.
        out.reserve(spans.size() * p + 1);
        std::vector<Homogeneous> work(static_cast<std::size_t>(p + 1));
        for (std::size_t piece = 0; piece < spans.size(); ++piece) {
            // For degree 2 the points of a piece are the blossoms (a, a), (b, a) and (b, b). A
            // blossom does not depend on the order of its arguments, so it does not matter that b
            // comes first.
            const int s = spans[piece];
            const double a = knots[s];
            const double b = knots[s + 1];
            // Neighbouring pieces share their joint: the later piece starts at point 1.
            for (int i = piece == 0 ? 0 : 1; i <= p; ++i)
                out.push_back(Blossom(s, work.data(), [=](int r) { return r <= i ? b : a; }));
        }
        return out;
    }
};

Qo2DNurbsPoint Cartesian(const Homogeneous& h) {
    // The weight must not be 0, which the positive weights demanded by IsValid ensure for points
    // within the curve's range.
    return {h.x / h.w, h.y / h.w};
}

double Length(double x, double y) {
    return std::hypot(x, y);
}

Qo2DNurbsPoint Unit(Qo2DNurbsPoint v) {
    const double len = Length(v.x, v.y);
    // A zero vector means that there is no direction. It also covers NaN and infinite lengths, and
    // callers recognise it with IsZero.
    if (!(len > 0.0) || !std::isfinite(len)) return {0.0, 0.0};
    return {v.x / len, v.y / len};
}

bool IsZero(const Qo2DNurbsPoint& v) {
    return v.x == 0.0 && v.y == 0.0;
}

// The end tangent that the parabola through three points at chord-length parameters has
// at its first point (atEnd false) or at its last; the leg at that end for two points.
Qo2DNurbsPoint DerivedTangent(const std::vector<Qo2DNurbsPoint>& f, bool atEnd) {
    // Needs at least two points, and neighbours must differ because d1 and d2 are divisors;
    // Interpolate removes repeats first.
    const std::size_t m = f.size();
    const Qo2DNurbsPoint leg =
        atEnd ? Qo2DNurbsPoint{f[m - 1].x - f[m - 2].x, f[m - 1].y - f[m - 2].y}
              : Qo2DNurbsPoint{f[1].x - f[0].x, f[1].y - f[0].y};
    if (m < 3) return Unit(leg);
    const Qo2DNurbsPoint& a = atEnd ? f[m - 3] : f[0];
    const Qo2DNurbsPoint& b = atEnd ? f[m - 2] : f[1];
    const Qo2DNurbsPoint& c = atEnd ? f[m - 1] : f[2];
    const double d1 = Length(b.x - a.x, b.y - a.y);
    const double d2 = Length(c.x - b.x, c.y - b.y);
    const Qo2DNurbsPoint q1{(b.x - a.x) / d1, (b.y - a.y) / d1};
    const Qo2DNurbsPoint q2{(c.x - b.x) / d2, (c.y - b.y) / d2};
    Qo2DNurbsPoint d;
    if (atEnd) {
        const double r = d2 / (d1 + d2);
        d = {(1.0 + r) * q2.x - r * q1.x, (1.0 + r) * q2.y - r * q1.y};
    } else {
        // For (0,0), (1,0), (1,1) both legs have length 1, so r is 0.5 and d is 1.5 * (1,0) - 0.5
        // * (0,1) = (1.5, -0.5): the curve sets out away from the coming bend.
        const double r = d1 / (d1 + d2);
        d = {(1.0 + r) * q1.x - r * q2.x, (1.0 + r) * q1.y - r * q2.y};
    }
    const Qo2DNurbsPoint unit = Unit(d);
    return IsZero(unit) ? Unit(leg) : unit;
}

// Global interpolation with end derivatives: m pass points at chord-length parameters,
// m + 2 control points, knots averaged from the parameters. The first two and the last
// two control points follow from the ends and their derivatives; the others solve a
// banded collocation system, totally positive, so elimination needs no pivoting.
bool Interpolate(Qo2DNurbsFields* f) {
    // Works on local arrays and changes the fields only through Store, so a failure leaves the
    // pass points as they were. Success changes the type to control points, so a second call fails
    // until new pass points are set.
    const int k = f->order;
    const int p = k - 1;
    if (f->type != kPassPoints || !f->points || p < 1) return false;
    // Coincident neighbours share a parameter and would make the system singular; the
    // curve passes through such a point once.
    std::vector<Qo2DNurbsPoint> pts;
    // Only exact repeats next to each other go: A, A, B, A becomes A, B, A, and a closed outline
    // keeps its return to the start.
    pts.reserve(static_cast<std::size_t>(f->pointCount));
    for (int i = 0; i < f->pointCount; ++i)
        if (pts.empty() || f->points[i].x != pts.back().x || f->points[i].y != pts.back().y)
            pts.push_back(f->points[i]);
    const int m = static_cast<int>(pts.size());
    if (m < 2) return false;

    // Each parameter is the distance travelled along the chords, scaled to 0..1: (0,0), (3,0),
    // (3,1) give 0, 3, 4 and then 0, 0.75, 1.
    std::vector<double> param(static_cast<std::size_t>(m), 0.0);
    for (int i = 1; i < m; ++i)
        param[i] = param[i - 1] + Length(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    const double total = param[m - 1];
    if (!(total > 0.0) || !std::isfinite(total)) return false;
    for (int i = 1; i < m - 1; ++i) param[i] /= total;
    param[m - 1] = 1.0;

    // For degree 1 the pass points are the control points themselves, with the parameters as knots
    // and the ends doubled: 0, 0, 0.75, 1, 1 for the parameters 0, 0.75, 1. Tangents have no
    // effect on the shape.
    if (p == 1) {
        std::vector<double> knots(static_cast<std::size_t>(m + 2));
        knots[0] = knots[1] = 0.0;
        for (int i = 1; i < m - 1; ++i) knots[i + 1] = param[i];
        knots[m] = knots[m + 1] = 1.0;
        const Qo2DNurbsPoint s = f->startTangent;
        const Qo2DNurbsPoint e = f->endTangent;
        if (!Store(f, kControlPoints, m, pts.data(), nullptr, m + 2, knots.data())) return false;
        f->startTangent = s;
        f->endTangent = e;
        return true;
    }

    // The two end derivatives are two more conditions than the pass points give, hence two more
    // control points. Order 4 therefore works from 2 pass points on.
    const int count = m + 2;
    if (k > count) return false;
    std::vector<double> knots(static_cast<std::size_t>(count + k));
    for (int i = 0; i <= p; ++i) {
        knots[i] = 0.0;
        knots[count + i] = 1.0;
    }
    // Each inner knot is the mean of p successive parameters. A cubic through parameters 0, 0.75,
    // 1 gets one, at 1.75 / 3 = 0.583. With p = m + 1 the loop does not run and the curve is a
    // single Bezier piece.
    for (int j = 0; j <= m - p; ++j) {
        double sum = 0.0;
        for (int i = j; i < j + p; ++i) sum += param[i];
        knots[p + 1 + j] = sum / p;
    }

    // A zero tangent means none was given, so one is derived from the points nearest that end.
    const Qo2DNurbsPoint t0 =
        IsZero(f->startTangent) ? DerivedTangent(pts, false) : f->startTangent;
    const Qo2DNurbsPoint t1 = IsZero(f->endTangent) ? DerivedTangent(pts, true) : f->endTangent;
    std::vector<Qo2DNurbsPoint> ctrl(static_cast<std::size_t>(count));
    ctrl[0] = pts[0];
    // The first derivative of a clamped curve at its start is p / knots[p + 1] times the first
    // control leg. Asking for total times the tangent gives this leg length; with the knot 0.583,
    // degree 3 and total 4 it is 0.778. The far end mirrors it.
    const double a0 = knots[p + 1] / p * total;
    ctrl[1] = {pts[0].x + a0 * t0.x, pts[0].y + a0 * t0.y};
    const double a1 = (1.0 - knots[count - 1]) / p * total;
    ctrl[count - 2] = {pts[m - 1].x - a1 * t1.x, pts[m - 1].y - a1 * t1.y};
    ctrl[count - 1] = pts[m - 1];

    // Unknowns ctrl[2] .. ctrl[m - 1]; row r is the pass point r + 1. Band storage: row r
    // keeps the columns r - p .. r + p.
    const int unknowns = m - 2;
    // An entry sits at col - row + p within its row, so for degree 3 a row has 7 places and the
    // diagonal is at index 3.
    const int width = 2 * p + 1;
    std::vector<double> band(static_cast<std::size_t>(unknowns) * width, 0.0);
    std::vector<Qo2DNurbsPoint> rhs(static_cast<std::size_t>(unknowns));
    std::vector<double> nb(p + 1), left(p + 1), right(p + 1);
    // The span is carried from row to row because the parameters increase. A parameter equal to a
    // knot belongs to the span on its right, as BasisValues requires.
    int s = p;
    for (int r = 0; r < unknowns; ++r) {
        const double t = param[r + 1];
        while (s < count - 1 && knots[s + 1] <= t) ++s;
        qo2DNurbs::BasisValues(knots.data(), s, t, p, nb.data(), left.data(), right.data());
        Qo2DNurbsPoint b = pts[r + 1];
        for (int i = 0; i <= p; ++i) {
            // BasisValues answers the functions s - p to s, so entry i belongs to control point s
            // - p + i.
            const int col = s - p + i;
            // The two control points at each end are already known; their share moves to the
            // right-hand side and the rest become unknowns.
            if (col < 2 || col > count - 3) {
                b.x -= nb[i] * ctrl[col].x;
                b.y -= nb[i] * ctrl[col].y;
                continue;
            }
            const int q = col - 2;
            // Such an entry has no place in the band and would overwrite part of another row.
            if (q - r < -p || q - r > p) return false;
            band[static_cast<std::size_t>(r) * width + (q - r + p)] = nb[i];
        }
        rhs[r] = b;
    }
    auto at = [&](int row, int col) -> double& {
        return band[static_cast<std::size_t>(row) * width + (col - row + p)];
    };
    // Forward elimination. A column reaches at most p rows below the diagonal and a row at most p
    // columns beyond it, so with no rows exchanged the band never grows.
    for (int c = 0; c < unknowns; ++c) {
        const double pivot = at(c, c);
        if (pivot == 0.0 || !std::isfinite(pivot)) return false;
        for (int r = c + 1; r < std::min(unknowns, c + p + 1); ++r) {
            const double factor = at(r, c) / pivot;
            if (factor == 0.0) continue;
            for (int col = c; col < std::min(unknowns, c + p + 1); ++col)
                at(r, col) -= factor * at(c, col);
            rhs[r].x -= factor * rhs[c].x;
            rhs[r].y -= factor * rhs[c].y;
        }
    }
    // Back substitution from the last row up. Unknown q is ctrl[q + 2], so the values that a row
    // needs are already final in ctrl.
    for (int r = unknowns - 1; r >= 0; --r) {
        Qo2DNurbsPoint v = rhs[r];
        for (int col = r + 1; col < std::min(unknowns, r + p + 1); ++col) {
            v.x -= at(r, col) * ctrl[col + 2].x;
            v.y -= at(r, col) * ctrl[col + 2].y;
        }
        ctrl[r + 2] = {v.x / at(r, r), v.y / at(r, r)};
    }

    if (!Store(f, kControlPoints, count, ctrl.data(), nullptr, count + k, knots.data()))
        return false;
    // Keeps the tangents used, derived ones included, so that GetTangentVector reports them
    // afterwards.
    f->startTangent = t0;
    f->endTangent = t1;
    return true;
}

// The pieces of degree p raised to degree p + t: point i is the mix of the points
// j = max(0, i - t) .. min(p, i) with weights C(p, j) C(t, i - j) / C(p + t, i).
std::vector<Homogeneous> ElevatePieces(const std::vector<Homogeneous>& pieces, int p, int t) {
    // Multiplies and divides in turn so that each intermediate value is itself a binomial: C(5, 2)
    // goes 4, then 4 * 5 / 2 = 10.
    auto binomial = [](int n, int r) {
        double c = 1.0;
        for (int i = 1; i <= r; ++i) c = c * (n - r + i) / i;
        return c;
    };
    const int q = p + t;
    // Inverts the size of a joined run: 7 points of degree 3 are (7 - 1) / 3 = 2 pieces, the
    // second starting at index 3.
    const std::size_t count = (pieces.size() - 1) / p;
    std::vector<Homogeneous> out;
    out.reserve(count * q + 1);
    for (std::size_t piece = 0; piece < count; ++piece) {
        const Homogeneous* b = &pieces[piece * p];
        for (int i = piece == 0 ? 0 : 1; i <= q; ++i) {
            Homogeneous sum{0.0, 0.0, 0.0};
            const double whole = binomial(q, i);
            // The limits keep both binomials within range. Raising degree 2 by 1, point 1 mixes j
            // = 0 and 1 with weights 1/3 and 2/3, and the weights of a point add up to 1.
            for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) {
                const double c = binomial(p, j) * binomial(t, i - j) / whole;
                sum.x += c * b[j].x;
                sum.y += c * b[j].y;
                sum.w += c * b[j].w;
            }
            out.push_back(sum);
        }
    }
    return out;
}

// Only its address is used, as the instance handle.
int kInstanceMarker = 0;

}  // namespace

extern "C" {

void qo2DNurbs_Create(Qo2DNurbsFields* f) {
    // Frees nothing, so it belongs on raw memory: on fields in use the arrays would be lost.
    std::memset(f, 0, sizeof(*f));
}

void qo2DNurbs_Destroy(Qo2DNurbsFields* f) {
    ReleaseArrays(f);
}

int qo2DNurbs_DeleteContents(Qo2DNurbsFields* f) {
    ReleaseArrays(f);
    // The order survives, unlike the points, weights, knots and tangents.
    f->type = 0;
    f->startTangent = {0.0, 0.0};
    f->endTangent = {0.0, 0.0};
    return 0;
}

int qo2DNurbs_GetOrder(const Qo2DNurbsFields* f) {
    return f->order;
}

int qo2DNurbs_IsCreateLine(int n, const Qo2DNurbsPoint* pts) {
    if (n < 2 || !pts) return 0;
    // The point farthest from the first gives the direction, so a close neighbour with rounding
    // noise cannot tilt the line.
    int far = 0;
    double farthest = 0.0;
    for (int i = 1; i < n; ++i) {
        const double d = Length(pts[i].x - pts[0].x, pts[i].y - pts[0].y);
        if (d > farthest) {
            farthest = d;
            far = i;
        }
    }
    // Points that all coincide define no line and answer 0.
    if (!(farthest > 0.0)) return 0;
    const double dx = (pts[far].x - pts[0].x) / farthest;
    const double dy = (pts[far].y - pts[0].y) / farthest;
    // The cross product with a unit direction is the distance from the line, compared with a fixed
    // 1e-6 in the units of the points. For (0,0), (10,0), (5,0.1) it is 0.1, so the answer is 0.
    // The negated test also fails on NaN.
    for (int i = 1; i < n; ++i)
        if (!(std::fabs(dx * (pts[i].y - pts[0].y) - dy * (pts[i].x - pts[0].x)) <= 1e-6)) return 0;
    return 1;
}

int qo2DNurbs_IsSingleWeight(const Qo2DNurbsFields* f) {
    const double* w = WeightsOf(f);
    // Starts at 1, so fields with no points or one point answer 1 without reading the weights.
    for (int i = 1; i < f->pointCount; ++i)
        if (w[i] != w[0]) return 0;
    return 1;
}

int qo2DNurbs_IsEnable() {
    return 1;
}

int qo2DNurbs_IsValidNurbs(const Qo2DNurbsFields* f) {
    return IsValid(f) ? 1 : 0;
}

int qo2DNurbs_MakePolyline(Qo2DNurbsFields* f, int n, Qo2DNurbsPoint** out) {
    if (!out) return 0;
    *out = nullptr;
    if (!IsValid(f)) return 0;
    // n is the number of segments per non-empty span: 2 spans with n = 4 give 9 points. Values
    // below 1 count as 1.
    if (n < 1) n = 1;
    // The vectors inside may throw when memory runs out, and callers of this C interface should
    // see a result, not an exception.
    try {
        const Curve curve(f);
        const std::vector<int> spans = curve.Spans();
        // Makes sure that spans * n + 1 fits an int before it is computed.
        if (spans.empty() || spans.size() > static_cast<std::size_t>((INT_MAX - 1) / n)) return 0;
        const int total = static_cast<int>(spans.size()) * n + 1;
        Qo2DNurbsPoint* pts = static_cast<Qo2DNurbsPoint*>(std::malloc(total * sizeof(*pts)));
        if (!pts) return 0;
        std::vector<Homogeneous> work(static_cast<std::size_t>(curve.degree + 1));
        int i = 0;
        // The very first point is placed alone; each span then adds its points from j = 1, so a
        // shared joint appears once.
        pts[i++] = Cartesian(curve.At(spans[0], curve.knots[spans[0]], work.data()));
        for (int s : spans) {
            const double a = curve.knots[s];
            const double b = curve.knots[s + 1];
            for (int j = 1; j <= n; ++j) {
                // The last step takes b itself, so rounding cannot miss the knot.
                const double u = j == n ? b : a + (b - a) * j / n;
                pts[i++] = Cartesian(curve.At(s, u, work.data()));
            }
        }
        *out = pts;
        return total;
    } catch (...) {
        return 0;
    }
}

int qo2DNurbs_MakeBezeir(const Qo2DNurbsFields* f, Qo2DNurbsPoint** pts, double** w) {
    // The outputs are cleared first, so they are null after a failure. On success the caller owns
    // both arrays and releases them with free.
    if (pts) *pts = nullptr;
    if (w) *w = nullptr;
    if (!pts || !IsValid(f)) return -1;
    try {
        const std::vector<Homogeneous> pieces = Curve(f).BezierPieces();
        const std::size_t n = pieces.size();
        Qo2DNurbsPoint* p = static_cast<Qo2DNurbsPoint*>(std::malloc(n * sizeof(*p)));
        double* weights = w ? static_cast<double*>(std::malloc(n * sizeof(double))) : nullptr;
        // Either both arrays are handed out or neither; the weights are optional and a null w
        // skips them.
        if (!p || (w && !weights)) {
            std::free(p);
            std::free(weights);
            return -1;
        }
        for (std::size_t i = 0; i < n; ++i) {
            p[i] = Cartesian(pieces[i]);
            if (weights) weights[i] = pieces[i].w;
        }
        *pts = p;
        if (w) *w = weights;
        return static_cast<int>(n);
    } catch (...) {
        return -1;
    }
}

int qo2DNurbs_PassPointsToControlPoints(Qo2DNurbsFields* f) {
    try {
        // The count can differ from the number of pass points: repeats are dropped, and from
        // degree 2 up two control points are added.
        return Interpolate(f) ? f->pointCount : -1;
    } catch (...) {
        return -1;
    }
}

int qo2DNurbs_SetControlPoints(Qo2DNurbsFields* f, int n, const Qo2DNurbsPoint* pts,
                               const double* w) {
    if (n <= 0 || !pts) return 0;
    // The knots held stay with the new points.
    std::vector<double> knots;
    try {
        // Copies the held knots unchecked against the new count. Going from 4 to 5 points at order
        // 4 with 8 knots leaves a curve that IsValid refuses until 9 knots are set.
        if (f->secondCount > 0) knots.assign(KnotsOf(f), KnotsOf(f) + f->secondCount);
    } catch (...) {
        return 0;
    }
    if (!Store(f, kControlPoints, n, pts, w, static_cast<int>(knots.size()), knots.data()))
        return 0;
    f->startTangent = {0.0, 0.0};
    f->endTangent = {0.0, 0.0};
    return 1;
}

int qo2DNurbs_SetKnots(Qo2DNurbsFields* f, int n, const double* k) {
    // A count of 0 or less drops the knots, and the uniform ones take over. Held knots must be
    // finite and must not decrease; whether their number fits the points and order is left to
    // IsValid.
    if (n > 0) {
        if (!k) return 0;
        for (int i = 0; i < n; ++i) {
            if (!std::isfinite(k[i])) return 0;
            if (i > 0 && k[i] < k[i - 1]) return 0;
        }
    } else {
        n = 0;
    }
    try {
        // Points may still be absent: the block then holds knots alone, and SetControlPoints
        // carries them over.
        const std::vector<Qo2DNurbsPoint> pts(f->points, f->points + f->pointCount);
        const std::vector<double> w(WeightsOf(f), WeightsOf(f) + f->pointCount);
        const Qo2DNurbsPoint s = f->startTangent;
        const Qo2DNurbsPoint e = f->endTangent;
        if (!Store(f, f->type, f->pointCount, pts.data(), w.data(), n, k)) return 0;
        f->startTangent = s;
        f->endTangent = e;
        return 1;
    } catch (...) {
        return 0;
    }
}

int qo2DNurbs_SetOrder(Qo2DNurbsFields* f, int order) {
    const int previous = f->order;
    // Takes any value; IsValid and Interpolate turn down an order below 2 when the curve is used.
    f->order = order;
    return previous;
}

int qo2DNurbs_SetPassPoints(Qo2DNurbsFields* f, int n, const Qo2DNurbsPoint* pts,
                            const Qo2DNurbsPoint* s, const Qo2DNurbsPoint* e) {
    if (n <= 0 || !pts) return 0;
    // Held knots are dropped, because interpolation makes its own from the distances between the
    // points.
    if (!Store(f, kPassPoints, n, pts, nullptr, 0, nullptr)) return 0;
    // A missing tangent is stored as zero, which tells Interpolate to derive one.
    f->startTangent = s ? Unit(*s) : Qo2DNurbsPoint{0.0, 0.0};
    f->endTangent = e ? Unit(*e) : Qo2DNurbsPoint{0.0, 0.0};
    return 1;
}

void* qo2DNurbs_GetInstance() {
    return &kInstanceMarker;
}

int qo2DNurbs_InitInstance() {
    return 1;
}

int qo2DNurbs_UpNurbsOrder(Qo2DNurbsFields* f, int n) {
    if (n <= 0 || !IsValid(f)) return 0;
    try {
        const Curve curve(f);
        const int p = curve.degree;
        const int q = p + n;
        // Raises each Bezier piece separately, which keeps the shape and the parameter range.
        const std::vector<Homogeneous> elevated = ElevatePieces(curve.BezierPieces(), p, n);
        const std::vector<int> spans = curve.Spans();
        // Clamped at both ends of the parameter range; every joint of full multiplicity q.
        std::vector<double> knots;
        // A cubic of 2 spans raised by 1 has q = 4: 2 * 4 + 1 = 9 points and 5 + 4 + 5 = 14 knots,
        // which is the 9 points plus the new order 5 that IsValid expects.
        knots.reserve(elevated.size() + q + 1);
        knots.insert(knots.end(), q + 1, curve.knots[spans.front()]);
        for (std::size_t i = 1; i < spans.size(); ++i)
            knots.insert(knots.end(), q, curve.knots[spans[i]]);
        knots.insert(knots.end(), q + 1, curve.knots[spans.back() + 1]);
        std::vector<Qo2DNurbsPoint> pts(elevated.size());
        std::vector<double> w(elevated.size());
        for (std::size_t i = 0; i < elevated.size(); ++i) {
            pts[i] = Cartesian(elevated[i]);
            w[i] = elevated[i].w;
        }
        const int count = static_cast<int>(pts.size());
        if (!Store(f, kControlPoints, count, pts.data(), w.data(), static_cast<int>(knots.size()),
                   knots.data()))
            return 0;
        // Set only after Store succeeds; earlier, a failure would leave the old points with an
        // order that does not fit them.
        f->order = q + 1;
        return f->order;
    } catch (...) {
        return 0;
    }
}

int qo2DNurbs_GetControlPoints(const Qo2DNurbsFields* f, Qo2DNurbsPoint** pts) {
    if (!pts || f->type != kControlPoints || f->pointCount <= 0) return -1;
    // The caller gets its own copy, to be released with free. On failure *pts is left untouched.
    Qo2DNurbsPoint* copy = MallocCopy(f->points, static_cast<std::size_t>(f->pointCount));
    if (!copy) return -1;
    *pts = copy;
    return f->pointCount;
}

int qo2DNurbs_GetKnots(const Qo2DNurbsFields* f, double** k) {
    if (!k || f->type != kControlPoints || f->pointCount <= 0) return 0;
    try {
        // Answers the uniform knots when none are held. Held knots that do not fit give an empty
        // list, for which MallocCopy answers null and the result is 0.
        const std::vector<double> knots = KnotsInUse(f);
        double* copy = MallocCopy(knots.data(), knots.size());
        if (!copy) return 0;
        *k = copy;
        return static_cast<int>(knots.size());
    } catch (...) {
        return 0;
    }
}

int qo2DNurbs_GetTangentVector(const Qo2DNurbsFields* f, Qo2DNurbsPoint* s, Qo2DNurbsPoint* e) {
    if (s) *s = f->startTangent;
    if (e) *e = f->endTangent;
    // Answers 1 as soon as one end has a tangent, so the other output may still be zero.
    return IsZero(f->startTangent) && IsZero(f->endTangent) ? 0 : 1;
}

int qo2DNurbs_GetType(const Qo2DNurbsFields* f) {
    return f->type;
}

int qo2DNurbs_GetWeights(const Qo2DNurbsFields* f, double** w) {
    if (!w || f->type != kControlPoints || f->pointCount <= 0) return -1;
    // Store fills in 1 where no weights were given, so there is a weight for every point to copy.
    double* copy = MallocCopy(WeightsOf(f), static_cast<std::size_t>(f->pointCount));
    if (!copy) return -1;
    *w = copy;
    return f->pointCount;
}

// Gives the size of the fields and then the functions by position. The entries are untyped
// pointers, so the compiler does not notice two that change places; the null third slot holds its
// position as well.
const Qo2DNurbsClassTable qo2DNurbs_ClassTable = {
    static_cast<std::int32_t>(sizeof(Qo2DNurbsFields)),
    {
        reinterpret_cast<void*>(&qo2DNurbs_Create),
        reinterpret_cast<void*>(&qo2DNurbs_Destroy),
        nullptr,
        reinterpret_cast<void*>(&qo2DNurbs_DeleteContents),
        reinterpret_cast<void*>(&qo2DNurbs_GetOrder),
        reinterpret_cast<void*>(&qo2DNurbs_IsCreateLine),
        reinterpret_cast<void*>(&qo2DNurbs_IsSingleWeight),
        reinterpret_cast<void*>(&qo2DNurbs_IsEnable),
        reinterpret_cast<void*>(&qo2DNurbs_IsValidNurbs),
        reinterpret_cast<void*>(&qo2DNurbs_MakePolyline),
        reinterpret_cast<void*>(&qo2DNurbs_MakeBezeir),
        reinterpret_cast<void*>(&qo2DNurbs_PassPointsToControlPoints),
        reinterpret_cast<void*>(&qo2DNurbs_SetControlPoints),
        reinterpret_cast<void*>(&qo2DNurbs_SetKnots),
        reinterpret_cast<void*>(&qo2DNurbs_SetOrder),
        reinterpret_cast<void*>(&qo2DNurbs_SetPassPoints),
        reinterpret_cast<void*>(&qo2DNurbs_GetInstance),
        reinterpret_cast<void*>(&qo2DNurbs_InitInstance),
        reinterpret_cast<void*>(&qo2DNurbs_UpNurbsOrder),
        reinterpret_cast<void*>(&qo2DNurbs_GetControlPoints),
        reinterpret_cast<void*>(&qo2DNurbs_GetKnots),
        reinterpret_cast<void*>(&qo2DNurbs_GetTangentVector),
        reinterpret_cast<void*>(&qo2DNurbs_GetType),
        reinterpret_cast<void*>(&qo2DNurbs_GetWeights),
    },
};

}  // extern "C"
