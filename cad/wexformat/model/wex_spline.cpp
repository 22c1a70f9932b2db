/*
 * Derives a chain of curve points from a polyline's vertices, as a cubic spline, a Bezier curve, a
 * B-spline or a clothoid, and does hit tests, region crossing, clipping and division on that
 * chain. The vertices and the curve's parameters are the definition: a transformation changes them
 * first and then calls Refresh, which rebuilds the chain. Recompute leaves a clothoid alone, since
 * its parameters are set only after construction; ComputeClothoid serves that kind. The stream
 * record holds the definition without the chain, so reading a figure computes its curve again.
 */
#include "cad/wexformat/model/wex_spline.h"

#include <algorithm>
#include <cmath>

#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

namespace {

// Second derivatives / 6 of the cubic spline through (T[i], Y[i]): natural (0 at both
// ends) or periodic (Y.back() == Y.front()).
std::vector<double> SplineTerms(const std::vector<double>& T, const std::vector<double>& Y, bool Periodic) {
    // The caller has made sure of at least two points. With a single interval the terms stay 0 and
    // SplineValue gives the straight line between the ends.
    const std::size_t n = T.size() - 1;  // intervals
    std::vector<double> z(n + 1, 0.0);
    if (n < 2) return z;
    std::vector<double> h(n);
    for (std::size_t i = 0; i < n; ++i) h[i] = T[i + 1] - T[i];
    const auto rhs = [&](std::size_t i, std::size_t prev) {
        return (Y[i + 1] - Y[i]) / h[i] - (Y[i] - Y[prev]) / h[prev];
    };
    if (!Periodic) {
        // Rows 1 .. n-1: h[i-1] M[i-1] + 2 (h[i-1] + h[i]) M[i] + h[i] M[i+1] = 6 r[i].
        std::vector<double> diag(n), upper(n), r(n);
        // With T = 0, 1, 2 and Y = 0, 1, 0 there is one row: diag is 4, r is 6 * (-1 - 1) = -12,
        // so M[1] is -3 and the returned term -0.5.
        for (std::size_t i = 1; i < n; ++i) {
            diag[i] = 2 * (h[i - 1] + h[i]);
            upper[i] = h[i];
            r[i] = 6 * rhs(i, i - 1);
        }
        // Forward elimination clears the entry below the diagonal. It works upward from row 1, as
        // each row needs the already reduced row before it; the back substitution then runs from
        // n-1 down, starting from M[n] = 0.
        for (std::size_t i = 2; i < n; ++i) {
            const double m = h[i - 1] / diag[i - 1];
            diag[i] -= m * upper[i - 1];
            r[i] -= m * r[i - 1];
        }
        std::vector<double> M(n + 1, 0.0);
        for (std::size_t i = n - 1; i >= 1; --i) {
            M[i] = (r[i] - upper[i] * M[i + 1]) / diag[i];
            if (i == 1) break;
        }
        for (std::size_t i = 0; i <= n; ++i) z[i] = M[i] / 6;
        return z;
    }
    // Periodic: unknowns M[0] .. M[n-1] (M[n] = M[0]), row i couples i-1, i, i+1 round the
    // ring. Solved as a cyclic tridiagonal system by the Sherman-Morrison correction.
    std::vector<double> a(n), b(n), c(n), r(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before the subtraction keeps the unsigned index from going below 0: for i = 0
        // the previous interval is n-1.
        const std::size_t prev = (i + n - 1) % n;
        a[i] = h[prev];
        b[i] = 2 * (h[prev] + h[i]);
        c[i] = h[i];
        r[i] = 6 * ((Y[i + 1] - Y[i]) / h[i] - (Y[i] - Y[i == 0 ? n - 1 : i - 1]) / h[prev]);
    }
    std::vector<double> M(n);
    // With two intervals the corner entries of the ring fall on the ordinary off-diagonals, so
    // they are added together and the system solved directly. The cyclic method below needs them
    // to be separate, that is at least three unknowns.
    if (n == 2) {
        // Both neighbours are the other point: a 2 x 2 system.
        const double a11 = b[0], a12 = a[0] + c[0], a21 = a[1] + c[1], a22 = b[1];
        const double det = a11 * a22 - a12 * a21;
        M[0] = (r[0] * a22 - a12 * r[1]) / det;
        M[1] = (a11 * r[1] - a21 * r[0]) / det;
    } else {
        // Solves the system without its corner entries a[0] and c[n-1], which it does not use. The
        // diagonal and right side are taken by value because the elimination overwrites them, and
        // it runs twice on the same bb.
        const auto thomas = [&](std::vector<double> bb, std::vector<double> d) {
            std::vector<double> cc(c);
            for (std::size_t i = 1; i < n; ++i) {
                const double m = a[i] / bb[i - 1];
                bb[i] -= m * cc[i - 1];
                d[i] -= m * d[i - 1];
            }
            std::vector<double> x(n);
            x[n - 1] = d[n - 1] / bb[n - 1];
            for (std::size_t i = n - 1; i-- > 0;) x[i] = (d[i] - cc[i] * x[i + 1]) / bb[i];
            return x;
        };
        // The corners are split off as a rank-one term: u holds gamma and c[n-1], its partner 1
        // and a[0] / gamma. The two diagonal changes make up for what that product adds there.
        // With gamma = -b[0] the first diagonal entry becomes 2 * b[0], so no cancellation occurs.
        const double gamma = -b[0];
        std::vector<double> bb(b);
        bb[0] -= gamma;
        bb[n - 1] -= a[0] * c[n - 1] / gamma;
        std::vector<double> u(n, 0.0);
        u[0] = gamma;
        u[n - 1] = c[n - 1];
        const std::vector<double> x = thomas(bb, r);
        const std::vector<double> q = thomas(bb, u);
        // Combines the solution for the right side with the one for u, so that the corners left
        // out of both solves are accounted for.
        const double fact = (x[0] + a[0] * x[n - 1] / gamma) / (1 + q[0] + a[0] * q[n - 1] / gamma);
        for (std::size_t i = 0; i < n; ++i) M[i] = x[i] - fact * q[i];
    }
    for (std::size_t i = 0; i < n; ++i) z[i] = M[i] / 6;
    // The ring's last point is its first one, so it shares the same term; SplineValue needs it for
    // the last interval.
    z[n] = z[0];
    return z;
}

double SplineValue(const std::vector<double>& T, const std::vector<double>& Y, const std::vector<double>& Z,
                   double t) {
    // The interval by bisection.
    std::size_t lo = 0, hi = T.size() - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (T[mid] > t)
            hi = mid;
        else
            lo = mid;
    }
    const double d = T[hi] - T[lo];
    const double u = (t - T[lo]) / d;
    // This term is 0 at v = 0 and v = 1, so the curve passes through the given points. For T = 0,
    // 1, 2, Y = 0, 1, 0 and terms 0, -0.5, 0, t = 0.5 gives 0.375 * 0.5 + 0.5 = 0.6875.
    const auto f = [](double v) { return v * v * v - v; };
    return (f(u) * Z[hi] + f(1 - u) * Z[lo]) * d * d + u * Y[hi] + (1 - u) * Y[lo];
}

}  // namespace

TWexSpline::TWexSpline(const TDataProps& Props, std::uint8_t PolyKind, std::span<const TCood> Points, double Pitch,
                       std::uint8_t SplineKind)
    : TWexPolyline(Props, PolyKind, Points), Pitch(Pitch), SplineKind(SplineKind) {
    Kind = ftSpline;
    Recompute();
}

// Leaves the curve points empty, so that the factories can set the remaining fields before
// anything is computed from them.
TWexSpline::TWexSpline(Empty, const TDataProps& Props, std::uint8_t PolyKind, std::span<const TCood> Points,
                       double Pitch, std::uint8_t SplineKind)
    : TWexPolyline(Props, PolyKind, Points), Pitch(Pitch), SplineKind(SplineKind) {
    Kind = ftSpline;
}

std::unique_ptr<TWexSpline> TWexSpline::CreateClothoid(const TDataProps& Props, const TCood& P1, const TCood& P2,
                                                       double A, double R1, double R2, double Pitch,
                                                       std::uint8_t Direction) {
    TCood p1 = P1, p2 = P2;
    // The curve is stored the other way round: ends and radii change places, and A changes sign
    // because a left turn walked backwards is a right turn. Direction stays 0 so that
    // DivideAtPitch can walk from the end given first.
    if (Direction == 0) {
        std::swap(p1, p2);
        A = -A;
        std::swap(R1, R2);
    }
    const TCood pts[] = {p1, p2};
    auto spline = std::unique_ptr<TWexSpline>(new TWexSpline(Empty{}, Props, kPolyOpen, pts, Pitch, skClothoid));
    spline->Direction = Direction;
    spline->A = A;
    spline->R1 = R1;
    spline->R2 = R2;
    spline->ComputeClothoid();
    return spline;
}

// Without Points no curve is computed, which lets Clone fill in the fields itself. With Points the
// ring of a closed figure is oriented before the curve is computed from it.
std::unique_ptr<TWexSpline> TWexSpline::CreateEmpty(const TDataProps& Props, std::uint8_t SplineKind, double Pitch,
                                                    const std::vector<TCood>* Points, std::uint8_t PolyKind) {
    // Taken as they are, as the polyline's list constructor takes them.
    auto spline = std::unique_ptr<TWexSpline>(new TWexSpline(Empty{}, Props, PolyKind, {}, Pitch, SplineKind));
    spline->LineType = Props.LineType;
    spline->LineWidth = Props.LineWidth;
    if (Points) {
        for (const TCood& p : *Points) spline->AddPoint(p, -1);
        if (PolyKind == kPolyClosed) OrientPolyline(spline->Vertices);
        spline->Recompute();
    }
    return spline;
}

TCood TWexSpline::GetCurvePoint(int Index) const {
    const int n = GetCurvePointCount();
    // An index wraps round once only. With 5 points index 7 gives point 2, while 10 is still out
    // of range after the subtraction and gives the zero point, as a negative index does.
    if (Index >= n) Index -= n;
    if (Index < 0 || Index >= n) return TCood{};
    return CurvePoints[static_cast<std::size_t>(Index)];
}

void TWexSpline::AddCurvePoint(const TCood& P) {
    // Compares with the last point only, so pieces may each emit their shared joint, while a curve
    // may still return to an earlier point.
    if (!CurvePoints.empty() && IsZero(CoodDistance(P, CurvePoints.back()))) return;
    CurvePoints.push_back(P);
}

void TWexSpline::Recompute() {
    if (SplineKind == skClothoid) return;
    CurvePoints.clear();
    if (SplineKind == skCubic)
        ComputeCubicSpline();
    else
        ComputeBSpline();
}

void TWexSpline::Refresh() {
    if (SplineKind == skClothoid)
        ComputeClothoid();
    else
        Recompute();
}

void TWexSpline::ComputeCubicSpline() {
    const bool closed = PolyKind == kPolyClosed;
    std::vector<TCood> seq;
    // A closed curve is given its last vertex in front, so the sequence starts and ends on the
    // same point, as the periodic case of SplineTerms requires. The curve therefore begins at the
    // last vertex, not the first.
    if (closed && !Vertices.empty()) seq.push_back(Vertices.back());
    seq.insert(seq.end(), Vertices.begin(), Vertices.end());
    std::vector<double> t(seq.size(), 0.0);
    for (std::size_t i = 1; i < seq.size(); ++i) t[i] = t[i - 1] + CoodDistance(seq[i - 1], seq[i]);
    const double total = seq.empty() ? 0 : t.back();
    // Fewer than two distinct points: nothing to interpolate, and no length to divide by.
    if (seq.size() < 2 || !(total > 0) || !std::isfinite(total)) {
        for (const TCood& p : Vertices) AddCurvePoint(p);
        return;
    }
    // The parameter is the chord length walked, brought to 0 .. 1. X and Y are then interpolated
    // separately over the same parameter.
    for (double& v : t) v /= total;
    std::vector<double> xs, ys;
    for (const TCood& p : seq) {
        xs.push_back(p.X);
        ys.push_back(p.Y);
    }
    const std::vector<double> zx = SplineTerms(t, xs, closed), zy = SplineTerms(t, ys, closed);
    // Pitch is a length here, and the step at most a tenth of the whole. With a total of 50 and a
    // pitch of 1 the step is 0.02; with a total of 5 it would be 0.2 and is held to 0.1.
    double step = std::min(Pitch / total, 0.1);
    // A pitch from a file that is not positive, or so small that the curve would not fit,
    // is widened to the largest or the smallest step allowed.
    if (!(step > 0)) step = 0.1;
    step = std::max(step, 1.0 / static_cast<double>(kMaxCurvePoints));
    for (double u = 0;; u += step) {
        // The last step is cut to exactly 1, which both ends the loop and puts the curve's end on
        // the last vertex. Should the sum stop a rounding error short of 1, AddCurvePoint drops
        // the near duplicate.
        if (u > 1) u = 1;
        AddCurvePoint(MakeCood(SplineValue(t, xs, zx, u), SplineValue(t, ys, zy, u), 0));
        if (u == 1) break;
    }
}

void TWexSpline::ComputeBSpline() {
    const bool closed = PolyKind == kPolyClosed;
    // The closing vertex is added to the stored vertices themselves, so the comparison is needed
    // to keep a later Refresh from adding it again.
    if (SplineKind == skBezier && closed && !Vertices.empty() && !SameCood(Vertices.back(), Vertices.front()))
        Vertices.push_back(Vertices.front());
    const std::size_t n = Vertices.size();
    if (n == 0) return;
    const std::size_t pieces = SplineKind == skBezier ? std::max<std::size_t>(n / 3, 1) : n;
    // Unlike in the cubic spline, Pitch is a share of each piece here: 1 gives a step of 0.1,
    // eleven parameters from 0 to 1. The lower limit on the step is spread over the pieces so that
    // the whole curve stays near kMaxCurvePoints.
    double step = Pitch * 0.1;
    if (!(step > 0) || !std::isfinite(step)) step = 0.1;
    step = std::max(step, static_cast<double>(pieces) / static_cast<double>(kMaxCurvePoints));
    // The K-th parameter of a piece, -1 past its end. Counted, not summed, so that a step
    // that divides 1 reaches 1 itself rather than stopping a rounding error short.
    const auto Param = [step](std::size_t k) {
        const double t = static_cast<double>(k) * step;
        if (t > 1 + 1e-9) return -1.0;
        return std::min(t, 1.0);
    };
    const auto lerp = [](const TCood& p, const TCood& q, double w) {
        return MakeCood(p.X + (q.X - p.X) * w, p.Y + (q.Y - p.Y) * w, 0);
    };
    if (SplineKind == skBezier) {
        // Neighbouring pieces share a vertex: 7 vertices give the pieces 0 .. 3 and 3 .. 6.
        // Vertices left over at the end form no piece.
        for (std::size_t i = 0; i + 3 < n; i += 3) {
            const TCood &p0 = Vertices[i], &p1 = Vertices[i + 1], &p2 = Vertices[i + 2], &p3 = Vertices[i + 3];
            for (std::size_t k = 0;; ++k) {
                const double t = Param(k);
                if (t < 0) break;
                const double s = 1 - t;
                const double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
                AddCurvePoint(MakeCood(w0 * p0.X + w1 * p1.X + w2 * p2.X + w3 * p3.X,
                                       w0 * p0.Y + w1 * p1.Y + w2 * p2.Y + w3 * p3.Y, 0));
            }
        }
        // Reaches the end when the step does not divide 1 or when vertices are left over; if the
        // curve ends there already, the point is dropped as a duplicate.
        AddCurvePoint(Vertices.back());
        return;
    }
    // One quadratic piece from the middle of one side to the middle of the next, pulled towards
    // the vertex between them. For (0, 0), (2, 0), (2, 2) it runs from (1, 0) to (2, 1) and passes
    // (1.75, 0.25) at t = 0.5.
    const auto piece = [&](const TCood& prev, const TCood& p, const TCood& next) {
        const TCood m0 = lerp(prev, p, 0.5), m1 = lerp(p, next, 0.5);
        for (std::size_t k = 0;; ++k) {
            const double t = Param(k);
            if (t < 0) break;
            const double s = 1 - t;
            AddCurvePoint(MakeCood(s * s * m0.X + 2 * t * s * p.X + t * t * m1.X,
                                   s * s * m0.Y + 2 * t * s * p.Y + t * t * m1.Y, 0));
        }
    };
    if (!closed) {
        // The pieces reach only from the middle of the first side to the middle of the last.
        // Adding both end vertices extends the curve to them with straight parts; two vertices
        // give just a line.
        AddCurvePoint(Vertices.front());
        for (std::size_t i = 1; i + 1 < n; ++i) piece(Vertices[i - 1], Vertices[i], Vertices[i + 1]);
        AddCurvePoint(Vertices.back());
        return;
    }
    for (std::size_t i = 0; i < n; ++i) piece(Vertices[(i + n - 1) % n], Vertices[i], Vertices[(i + 1) % n]);
    if (!CurvePoints.empty()) {
        // The ring closes on its first point, which the duplicate test would refuse only
        // when it is the last point already.
        const TCood first = CurvePoints.front();
        AddCurvePoint(first);
    }
}

bool TWexSpline::ClothoidSetup(ClothoidFrame& F) const {
    if (Vertices.size() < 2) return false;
    F.Sign = A > 0 ? 1 : -1;
    F.A2 = A * A;
    // A radius of 0 is an infinite one: the clothoid's origin, at length 0. The first
    // radius is then the walk's working radius A^2, whose value a point at length 0
    // does not use.
    F.L1 = R1 == 0 ? 0 : F.A2 / R1;
    F.R = R1 == 0 ? F.A2 : R1;
    F.L2 = R2 == 0 ? 0 : F.A2 / R2;
    // The walk needs a usable parameter, pitch and two radii that are not negative, and
    // some length between its ends; anything else from a file leaves the curve at its
    // two defining points.
    if (!(R1 >= 0) || !(R2 >= 0) || !(F.A2 > 0) || !std::isfinite(F.A2) || !(Pitch > 0) || !std::isfinite(Pitch) ||
        !std::isfinite(F.L1) || !std::isfinite(F.L2) || !std::isfinite(F.R) || F.L1 == F.L2)
        return false;
    // C1 and C2 are the ends in the clothoid's own frame, whose origin is at length 0. The
    // rotation turns the chord between them onto the direction from the first vertex to the
    // second.
    ClothoidPoint(F.C1, F.L1, F.Sign * F.R);
    ClothoidPoint(F.C2, F.L2, F.Sign * (R2 == 0 ? F.A2 : R2));
    F.Rotation = CoodAngle(Vertices[0], Vertices[1]) - CoodAngle(F.C1, F.C2);
    if (IsZero(F.Rotation)) F.Rotation = 0;
    return true;
}

void TWexSpline::ComputeClothoid() {
    CurvePoints.clear();
    ClothoidFrame f;
    if (!ClothoidSetup(f)) {
        for (const TCood& p : Vertices) AddCurvePoint(p);
        return;
    }
    const TCood base = Vertices[0];
    // Takes a length along the clothoid to the drawing: shifted so that C1 falls on the first
    // vertex, then turned about it.
    const auto place = [&](double L) {
        TCood c, q;
        ClothoidPoint(c, L, f.Sign * (L > 0 ? f.A2 / L : f.A2));
        RotateCood(MakeCood(c.X - f.C1.X, c.Y - f.C1.Y, 0), q, f.Rotation);
        return MakeCood(base.X + q.X, base.Y + q.Y, 0);
    };
    // The radius shrinks along the clothoid. One given from its end (its first radius the
    // smaller, or its end radius infinite) is walked back towards the origin, so the curve
    // runs from the first defining point to the second either way.
    const double span = std::fabs(f.L2 - f.L1);
    const double step = std::max(Pitch, span / static_cast<double>(kMaxCurvePoints));
    const double towards = f.L2 > f.L1 ? 1 : -1;
    // From length 0 to 2 at a pitch of 0.5 this gives 0, 0.5, 1 and 1.5; the end is added after
    // the loop so that it is exact whatever the pitch. The step was widened above so that a long
    // curve still reaches its end within the limit.
    for (std::size_t k = 0; k < kMaxCurvePoints; ++k) {
        const double walked = static_cast<double>(k) * step;
        if (walked >= span) break;
        AddCurvePoint(place(f.L1 + towards * walked));
    }
    const TCood end = place(f.L2);
    AddCurvePoint(end);
    // The second vertex only gave the direction, as the length follows from A and the radii. It is
    // moved onto the computed end along the same chord, so a later Refresh finds the same
    // rotation.
    Vertices[1] = end;
    ExtendBox(end, Bounds, false);
}

bool TWexSpline::GetClothoidParams(double Scale, TClothoidParams& Params) const {
    Params.Parameter = std::fabs(Scale * A);
    // Scaling both A and the radius by s scales A^2 / R by s, so the factor is applied once to a
    // length.
    Params.StartLength = R1 == 0 ? 0 : Scale * A * A / R1;
    Params.EndLength = R2 == 0 ? 0 : Scale * A * A / R2;
    ClothoidFrame f;
    if (ClothoidSetup(f)) {
        TCood q;
        // The first vertex is where C1 lies, so going back by the turned C1 gives the clothoid's
        // origin in the drawing. Scale is not applied to it.
        RotateCood(f.C1, q, f.Rotation);
        Params.Origin = MakeCood(Vertices[0].X - q.X, Vertices[0].Y - q.Y, 0);
        // Brought to 0 .. 360 degrees: a rotation of -90 degrees is reported as 270.
        double angle = std::fmod(f.Rotation, k2Pi);
        if (angle < 0) angle += k2Pi;
        Params.Angle = angle * 180 / kPi;
    } else if (!Vertices.empty()) {
        Params.Origin = Vertices[0];
        Params.Angle = 0;
    }
    // True for a clothoid with A negative or 0, as Parameter itself has lost the sign.
    return !(A > 0);
}

// Copies the curve points along with the vertices instead of computing them again, so the copy has
// the same chain point for point.
void TWexSpline::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    auto copy = CreateEmpty(props, SplineKind, Pitch, nullptr, PolyKind);
    copy->Vertices = Vertices;
    copy->CurvePoints = CurvePoints;
    copy->Bounds = Bounds;
    copy->Direction = Direction;
    copy->A = A;
    copy->R1 = R1;
    copy->R2 = R2;
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexSpline::HitTest(const TCood& Point, double Tolerance) const {
    if (Deleted() || CurvePoints.empty()) return false;
    const std::size_t n = CurvePoints.size();
    // An open curve with a single point has no segments and is not hit. A closed one also tests
    // the segment from its last point back to the first, by way of the modulus.
    const std::size_t segments = PolyKind == kPolyClosed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i)
        if (IsNearSegment(Point, CurvePoints[i], CurvePoints[(i + 1) % n], Tolerance)) return true;
    return false;
}

// The result is kept in Flags as well as returned. A deleted figure returns before that and keeps
// its earlier Flags.
bool TWexSpline::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    if (Deleted()) return false;
    Flags = ChainCrossing(CurvePoints, PolyKind == kPolyClosed, Points, Count);
    return Flags != 0;
}

void TWexSpline::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexPolyline::RotateMove(Centre, DX, DY, Angle);
    Refresh();
}

void TWexSpline::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    TWexPolyline::Mirror(P1, P2, LineAngle);
    // A reflection turns left bends into right ones. The sign of A carries that sense, so it has
    // to change before Refresh computes the curve.
    if (SplineKind == skClothoid) A = -A;
    Refresh();
}

void TWexSpline::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    TWexPolyline::Scale(XFactor, YFactor);
    if (SplineKind == skClothoid) {
        // The parameter and both radii take the same factor, so the lengths A^2 / R grow by it
        // too: A = 10 and R = 50 give 2, and doubled, 400 / 100 = 4.
        A *= XFactor;
        R1 *= XFactor;
        R2 *= XFactor;
    }
    Refresh();
}

void TWexSpline::ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    ClipChainInside(CurvePoints, false, Points, Count, Pieces);
}

void TWexSpline::ClipOutside(std::span<const TCood>, int, TWexDataList&) const {}

void TWexSpline::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    TWexPolyline::MapPoints(Fn, RadiusFactor, Angle);
    Refresh();
}

void TWexSpline::Assign(const TWexData& Source) {
    TWexPolyline::Assign(Source);
    Pitch = static_cast<const TWexSpline&>(Source).Pitch;
    Refresh();
}

bool TWexSpline::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    // The count is checked before the first byte is written.
    CheckPolylinePointCount(Vertices.size());
    if (!TWexData::WriteToStream(Stream, 0)) return false;
    WritePolylinePoints(Stream, PolyKind, Vertices);
    WriteByte(Stream, SplineKind);
    WriteDouble(Stream, Pitch);
    // Only a clothoid has these four fields. ReadSplineRecord relies on the same condition and the
    // same order.
    if (SplineKind == skClothoid) {
        WriteByte(Stream, Direction);
        WriteDouble(Stream, A);
        WriteDouble(Stream, R1);
        WriteDouble(Stream, R2);
    }
    return true;
}

void TWexSpline::Exchange(TWexData& Other) {
    TWexPolyline::Exchange(Other);
    auto& s = static_cast<TWexSpline&>(Other);
    std::swap(CurvePoints, s.CurvePoints);
    std::swap(Pitch, s.Pitch);
    std::swap(SplineKind, s.SplineKind);
    std::swap(Direction, s.Direction);
    std::swap(A, s.A);
    std::swap(R1, s.R1);
    std::swap(R2, s.R2);
}

double TWexSpline::DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints, double FirstPitch,
                                 double Pitch, std::vector<TCood>* RightPoints, double Offset) {
    // Along the curve points; a clothoid given from its end is walked from there.
    if (SplineKind == skClothoid && Direction == 0) {
        const std::vector<TCood> reversed(CurvePoints.rbegin(), CurvePoints.rend());
        return DivideChainAtPitch(reversed, Points, LeftPoints, FirstPitch, Pitch, RightPoints, Offset);
    }
    return DivideChainAtPitch(CurvePoints, Points, LeftPoints, FirstPitch, Pitch, RightPoints, Offset);
}

std::unique_ptr<TWexSpline> ReadSplineRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    std::uint8_t polyKind = 0;
    std::vector<TCood> points;
    ReadPolylinePoints(Stream, polyKind, points);
    const std::uint8_t kind = ReadByte(Stream);
    const double pitch = ReadDouble(Stream);
    if (kind != skClothoid) return std::make_unique<TWexSpline>(Props, polyKind, points, pitch, kind);
    const std::uint8_t direction = ReadByte(Stream);
    const double a = ReadDouble(Stream);
    const double r1 = ReadDouble(Stream);
    const double r2 = ReadDouble(Stream);
    // Checked only after the whole record has been read, so the stream stands at its end even when
    // no figure results.
    if (points.size() < 2) return nullptr;
    // The record holds ends, radii and A as already exchanged. Passing the stored direction 0
    // would exchange them a second time, so the curve is made with 1 and the direction put back
    // afterwards.
    auto spline = TWexSpline::CreateClothoid(Props, points[0], points[1], a, r1, r2, pitch, 1);
    spline->Direction = direction;
    return spline;
}

}  // namespace tallis
