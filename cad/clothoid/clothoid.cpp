/*
 * Computes clothoid geometry in the curve's own frame and carries the results into the drawing.
 * Points come from a power series in the tangent angle; a length is first turned into a signed
 * angle, whose sign tells the side of the origin. The foot and tangent searches bring the given
 * point into the own frame, look for roots over the angle window by window, and take the found
 * points back. CDtClothoid transforms a clothoid by changing its stored fields and keeps no
 * points.
 */
#include "cad/clothoid/clothoid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"

namespace {

constexpr double kPi = 3.141592653589793;

double Radians(double degrees) { return degrees * kPi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / kPi; }

// -1 below minus the tolerance, +1 otherwise.
double Sign(double v) { return ZEROSM(v) ? -1.0 : 1.0; }

// The products 1 * 2 * ... * n for every n whose factorial is finite, made once in the
// order KAI multiplies, so a cached value is the very double a fresh product gives.
const std::array<double, 171>& Factorials() {
    static const std::array<double, 171> table = [] {
        std::array<double, 171> t{};
        for (unsigned n = 0; n < t.size(); ++n) {
            double f = 1.0;
            for (unsigned k = 2; k <= n; ++k) f *= static_cast<double>(k);
            t[n] = f;
        }
        return t;
    }();
    return table;
}

// Local (own-frame) point at the length L, y negated for a mirrored clothoid.
DPoint LocalPoint(const DtZuClothoid& c, double L) {
    DPoint p{};
    GetCloPntLength(&p.x, &p.y, L, c.A, c.Terms);
    if (c.Direction == 1) p.y = -p.y;
    return p;
}

// The own-frame point of a drawing point.
DPoint ToLocal(const DtZuClothoid& c, const DPoint& p) {
    // Undoes ToDrawing in the reverse order: shift, turn back, then mirror. Mirroring before the
    // turn would flip about the drawing's x direction and not about the clothoid's own axis.
    CDtPoint q(p.x - c.Base.x, p.y - c.Base.y);
    const DPoint origin{0.0, 0.0};
    q.Rote(&origin, -c.Angle);
    if (c.Direction == 1) q.y = -q.y;
    return q;
}

DPoint ToDrawing(const DtZuClothoid& c, DPoint p) {
    if (c.Direction == 1) p.y = -p.y;
    CDtPoint q(p);
    const DPoint origin{0.0, 0.0};
    q.Rote(&origin, c.Angle);
    q.x += c.Base.x;
    q.y += c.Base.y;
    return q;
}

// The search context of the root functions: the clothoid in its own frame and the point.
struct Search {
    double A;
    int terms;
    DPoint q;
};

DPoint AngleLocalPoint(const Search& s, double t) {
    DPoint p{};
    GetCloPntAngle(&p.x, &p.y, t, s.A, s.terms);
    return p;
}

// The tangent at a signed angle t runs at |t|: the curve's own angle L^2 / (2 A^2) is the
// same on both sides of the origin, while t carries the sign of the length.
double FootFunction(double t, long user) {
    const auto& s = *reinterpret_cast<const Search*>(user);
    const DPoint p = AngleLocalPoint(s, t);
    const double a = std::fabs(t);
    // The scalar product of the unit tangent and the vector from the point to the curve; it is
    // zero where the two are perpendicular, which makes the curve point a foot.
    return (p.x - s.q.x) * cosd(a) + (p.y - s.q.y) * sind(a);
}

double TangentFunction(double t, long user) {
    const auto& s = *reinterpret_cast<const Search*>(user);
    const DPoint p = AngleLocalPoint(s, t);
    // The sine of the angle between the tangent and the line to the point. It vanishes at 0 and at
    // 180 degrees, so a point ahead of the touching point and one behind it count alike, and it
    // stays continuous where atan2d jumps by a full turn.
    return sind(atan2d(s.q.y - p.y, s.q.x - p.x) - std::fabs(t));
}

// Roots of f over [from, to] in windows of the given width, in order of increasing angle.
void CollectRoots(double from, double to, double window, double tolerance, ZuCvFunction f,
                  const Search& s, std::vector<double>& roots) {
    // Bisection gives at most one root per window, so the width decides how near two roots may lie
    // and both be found. From 0 to 200 with a width of 90 the windows are 0 to 90, 90 to 180 and
    // 180 to 200, the last cut at the end of the range.
    for (double t = from; t < to; t += window) {
        const double end = ZEROGR(to - t - window) ? t + window : to;
        double root = 0.0;
        if (ZuCvBisection(&root, tolerance, t, end, f, reinterpret_cast<long>(&s)) != 0)
            roots.push_back(root);
    }
}

}  // namespace

extern "C" {

void clo_GetCenter(DPoint* point, double A) {
    const double v = A * std::sqrt(kPi) / 2.0;
    point->x = v;
    point->y = v;
}

// The relations rest on T = L / (2 R) = L^2 / (2 A^2) with T in radians, so degrees are converted
// on the way in and out. A = 100 and L = 100 give R = 100 and T = 0.5, which is 28.65 degrees.
double clo_GetR_AT(double A, double T) { return A / std::sqrt(2.0 * std::fabs(Radians(T))); }
double clo_GetR_LT(double L, double T) { return L / (2.0 * std::fabs(Radians(T))); }
double clo_GetL_AR(double A, double R) { return A * A / R; }
double clo_GetR_AL(double A, double L) { return A * A / L; }
double clo_GetL_TR(double T, double R) { return 2.0 * Radians(T) * R; }
double clo_GetL_AT(double A, double T) {
    return Sign(T) * A * std::sqrt(2.0 * std::fabs(Radians(T)));
}
double clo_GetT_LA(double L, double A) { return Degrees(Sign(L) * L * L / (2.0 * A * A)); }
double clo_GetT_AR(double A, double R) { return Degrees(A * A / (2.0 * R * R)); }
double clo_GetT_LR(double L, double R) { return Degrees(Sign(L) * L / (2.0 * R)); }
double clo_GetA_LR(double L, double R) { return L * R; }
double clo_GetA_LT(double L, double T) { return L * L / (2.0 * Radians(T)); }
double clo_GetA_TR(double T, double R) { return 2.0 * Radians(T) * R * R; }

// The sums use tau = |T| in radians and the sign is put on at the end, so the two halves of the
// curve mirror through the origin. For tau = 0.5 and A = 100 the root factors are 1 and 0.5: x =
// 100 * (1 - 0.025 + ...) = 97.53 and y = 50 * (0.3333 - 0.0060 + ...) = 16.37.
void GetCloPntAngle(double* x, double* y, double T, double A, int n) {
    const double tau = std::fabs(T) * kPi / 180.0;
    // Past 85 terms the factorials overflow and every further term adds nothing (or
    // NaN); a stored count beyond that only made a point take forever.
    const int terms = n < 1 ? 1 : std::min(n, kMaxSeriesTerms);
    double sx = 0.0;
    double sy = 0.0;
    for (int k = 0; k < terms; ++k) {
        const double sign = (k % 2) == 0 ? 1.0 : -1.0;
        const double power = std::pow(tau, 2.0 * k);
        sx += sign * power / ((4.0 * k + 1.0) * KAI(static_cast<unsigned>(2 * k)));
        sy += sign * power / ((4.0 * k + 3.0) * KAI(static_cast<unsigned>(2 * k + 1)));
    }
    const double s = Sign(T);
    *x = s * std::sqrt(2.0 * tau) * A * sx;
    *y = s * std::sqrt(2.0 * tau * tau * tau) * A * sy;
}

void GetCloPntLength(double* x, double* y, double L, double A, int n) {
    GetCloPntAngle(x, y, clo_GetT_LA(L, A), A, n);
}

double clo_GetTl(double T, double A, int n) {
    double x = 0.0;
    double y = 0.0;
    GetCloPntAngle(&x, &y, T, A, n);
    const double t = tand(T);
    // A tangent parallel to the x axis has no single crossing, and the division would fail.
    // Otherwise, for A = 100 and T = 28.65, the crossing lies at 97.53 - 16.37 / 0.5463 = 67.56.
    if (ZERO(t)) return 0.0;
    return x - y / t;
}

int clo_GetPerLine(const DtZuClothoid* clothoid, const DPoint* point, DPoint* foot, double* distance) {
    if (foot == nullptr && distance == nullptr) return -1;
    if (clothoid == nullptr || point == nullptr) return -1;
    const DtZuClothoid& c = *clothoid;
    const Search s{c.A, c.Terms, ToLocal(c, *point)};
    const double t1 = clo_GetT_LA(c.StartLength, c.A);
    const double t2 = clo_GetT_LA(c.EndLength, c.A);
    // Either way the clothoid runs, its whole range of angles is searched.
    std::vector<double> roots;
    CollectRoots(std::fmin(t1, t2), std::fmax(t1, t2), 90.0, 1.0 / 3600000.0, FootFunction, s, roots);
    if (roots.empty()) return -1;
    CDPointArray candidates;
    for (double r : roots) candidates.Add(AngleLocalPoint(s, r));
    double d = 0.0;
    // Moving between the frames keeps lengths, so the distance found in the own frame holds in the
    // drawing too.
    const int i = candidates.FindNear(&s.q, 0, &d);
    if (i < 0) return -1;
    if (foot != nullptr) *foot = ToDrawing(c, candidates.GetAt(i));
    if (distance != nullptr) *distance = d;
    return 0;
}

int clo_GetTangentLine(const DtZuClothoid* clothoid, const DPoint* point, DPoint* out, int max) {
    if (point == nullptr || out == nullptr || clothoid == nullptr) return -1;
    const DtZuClothoid& c = *clothoid;
    const Search s{c.A, c.Terms, ToLocal(c, *point)};
    std::vector<double> roots;
    CollectRoots(clo_GetT_LA(c.StartLength, c.A), clo_GetT_LA(c.EndLength, c.A), 10.0, 0.0001,
                 TangentFunction, s, roots);
    int written = 0;
    for (double r : roots) {
        if (written >= max) break;
        out[written++] = ToDrawing(c, AngleLocalPoint(s, r));
    }
    return written;
}

int clo_GetCrossPoint(const DtZuClothoid*, const DtLine*, DPoint*, int*) { return 0; }

int clo_MakePolyline(const DtZuClothoid* clothoid, CDtPolyLine* polyline) {
    const DtZuClothoid& c = *clothoid;
    // With a zero step L would never reach the end and the loops below would not stop.
    if (ZERO(c.Pitch)) {
        polyline->SetCount(0);
        return -1;
    }
    polyline->SetCount(0);
    double L = c.StartLength;
    if (ZEROGR(c.EndLength - c.StartLength)) {
        // The loop stops short of the end and the exact end point is added afterwards, so the last
        // step may be shorter: from 0 to 10 with a pitch of 4 the points lie at 0, 4, 8 and 10.
        // The sign of the pitch does not matter.
        while (ZEROGR(c.EndLength - L)) {
            const DPoint p = LocalPoint(c, L);
            polyline->AddPoint(&p);
            L += std::fabs(c.Pitch);
        }
    } else {
        while (ZEROGR(L - c.EndLength)) {
            const DPoint p = LocalPoint(c, L);
            polyline->AddPoint(&p);
            L -= std::fabs(c.Pitch);
        }
    }
    const DPoint end = LocalPoint(c, c.EndLength);
    polyline->AddPoint(&end);
    polyline->SetApprox(1);
    polyline->SetClose(0);
    polyline->Normalize();
    // A clothoid of no length yields one point, so the end is added again to make two. This must
    // come before the shift and the turn, because the end point is still in the own frame.
    if (polyline->GetCount() == 1) polyline->AddPoint(&end);
    polyline->Prll(&c.Base);
    polyline->Rote(&c.Base, c.Angle);
    return polyline->GetCount();
}

double KAI(unsigned n) {
    const auto& table = Factorials();
    if (n < table.size()) return table[n];
    return HUGE_VAL;  // beyond 170! the product is no finite double
}

int ZuCvBisection(double* root, double tolerance, double a, double b, ZuCvFunction f, long user) {
    if (!(tolerance > 0.0)) return 0;
    if (f(a, user) * f(b, user) > -qoCalErrDistGet()) return 0;
    double x = (a + b) / 2.0;
    *root = x;
    // Halving a finite interval reaches adjacent doubles long before this limit. The half
    // that keeps the root is chosen by the exact signs: with a tolerance on the product, a
    // small value beside the root would send the search into the half without it.
    for (int step = 0; step < 2000; ++step) {
        if (f(a, user) * f(x, user) < 0.0)
            b = x;
        else
            a = x;
        const double next = (a + b) / 2.0;
        // This change is half the width of the interval left: from [0, 8] the middle goes from 4
        // to 2 or 6, so d is 2 and the width left is 4.
        const double d = std::fabs(*root - next);
        *root = next;
        x = next;
        if (d < tolerance) break;
    }
    return 1;
}

int ZuCvNewton(double* root, double tolerance, double x0, ZuCvFunction f, ZuCvFunction df, long user) {
    if (!(tolerance > 0.0)) return 0;
    auto step = [&](double x, double* next) {
        const double d = df(x, user);
        if (d == 0.0 || !std::isfinite(d)) return false;
        *next = x - f(x, user) / d;
        return std::isfinite(*next) != 0;
    };
    double x1 = 0.0;
    if (!step(x0, &x1)) return 0;
    // Settled means that the last step is below the tolerance plus the kernel's distance
    // tolerance. The root is written only after the loop, so a failed search leaves it alone
    // although x1 has changed.
    for (int n = 0; std::fabs(x1 - x0) - tolerance >= qoCalErrDistGet(); ++n) {
        if (n >= 1000) return 0;
        x0 = x1;
        if (!step(x0, &x1)) return 0;
    }
    *root = x1;
    return 1;
}

}  // extern "C"

CDtClothoid::CDtClothoid() noexcept { std::memset(&m_dt, 0, sizeof(m_dt)); }

double CDtClothoid::GetLength() const noexcept { return std::fabs(m_dt.EndLength - m_dt.StartLength); }

void CDtClothoid::Move(double angle, double distance) noexcept {
    m_dt.Base.x += distance * cosd(angle);
    m_dt.Base.y += distance * sind(angle);
}

void CDtClothoid::Offset(double dx, double dy) noexcept {
    m_dt.Base.x += dx;
    m_dt.Base.y += dy;
}

void CDtClothoid::Rote(const DPoint* center, double angle) noexcept {
    CDtPoint p(m_dt.Base);
    p.Rote(center, angle);
    m_dt.Base = p;
    m_dt.Angle += angle;
}

void CDtClothoid::Zoom(const DPoint* factors, const DPoint* base) noexcept {
    // Unequal factors would give a curve that is no clothoid, so nothing changes then. An equal
    // factor scales A and the lengths alike and keeps the angles: A = 100, L = 50 doubled to 200
    // and 100 leaves L^2 / (2 A^2) at 0.125 radians.
    if (ZERO(factors->x) || !ZERO(factors->x - factors->y)) return;
    CDtPoint p(m_dt.Base);
    p.Zoom(factors, base);
    m_dt.Base = p;
    const double f = factors->x;
    m_dt.A *= f;
    m_dt.StartLength *= f;
    m_dt.EndLength *= f;
    m_dt.Pitch *= f;
}

void CDtClothoid::Mirr(const DtLine* axis) noexcept {
    CDtPoint p(m_dt.Base);
    p.Mirr(axis);
    m_dt.Base = p;
    // Reflection swings a direction over the axis: an axis at 90 and an Angle of 30 give 150. The
    // curve then turns to the other side, so Direction must switch with it.
    m_dt.Angle = 2.0 * CDtLine(*axis).GetAngle() - m_dt.Angle;
    m_dt.Direction = m_dt.Direction == 1 ? 0 : 1;
}

void CDtClothoid::Mirr(const StLine* axis) noexcept {
    CDtPoint p(m_dt.Base);
    p.Mirr(axis);
    m_dt.Base = p;
    m_dt.Angle = 2.0 * axis->Angle - m_dt.Angle;
    m_dt.Direction = m_dt.Direction == 1 ? 0 : 1;
}

double CDtClothoid::GetRadiusLen(double L) const noexcept { return m_dt.A * m_dt.A / L; }

double CDtClothoid::GetRadiusT(double T) const noexcept {
    return m_dt.A / std::sqrt(2.0 * std::fabs(Radians(T)));
}

void CDtClothoid::GetCenterPoint(DPoint* out) const noexcept {
    DPoint c{};
    // The limit point the curve winds towards as its length grows, 88.62 on both own axes for A =
    // 100. It is mirrored, turned and shifted in the same order as in ToDrawing.
    clo_GetCenter(&c, m_dt.A);
    if (m_dt.Direction == 1) c.y = -c.y;
    CDtPoint p(c);
    const DPoint origin{0.0, 0.0};
    p.Rote(&origin, m_dt.Angle);
    out->x = p.x + m_dt.Base.x;
    out->y = p.y + m_dt.Base.y;
}

void CDtClothoid::GetLengthPoint(double* x, double* y, double L) const noexcept {
    double px = 0.0;
    double py = 0.0;
    GetCloPntLength(&px, &py, L, m_dt.A, m_dt.Terms);
    if (m_dt.Direction == 1) py = -py;
    // Shifting first and turning about Base gives the same point as turning about the origin and
    // shifting afterwards.
    CDtPoint p(px + m_dt.Base.x, py + m_dt.Base.y);
    p.Rote(&m_dt.Base, m_dt.Angle);
    *x = p.x;
    *y = p.y;
}
