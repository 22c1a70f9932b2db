#include "desktop/common/graphics/curve_pos.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "desktop/common/graphics/ext_math.h"

namespace {

// Rounds to nearest with ties to even, as the device-point rounding of the original.
int RoundToInt(double v) {
    return static_cast<int>(std::lrint(v));
}

double Distance(platform::win::POINT a, platform::win::POINT b) {
    return DblHypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// The probe steps of a curve of that many device units: a curve of a file can be as long
// as it likes and each step costs the same, so the steps stop at 2^16 (enough for chords
// of MaxStep on curves of a million device units); beyond, a chord may span more.
constexpr double kMostDivisions = 1 << 16;

int DivisionsFor(double units) {
    return RoundToInt(std::clamp(units, 0.0, kMostDivisions));
}

}  // namespace

double Dot2D(double ax, double ay, double bx, double by) {
    return ax * bx + ay * by;
}

void TCurvePos::SetDivisions(int n) {
    Divisions = n <= 0 ? 1 : n;
}

bool TCurvePos::ParameterAtEnd() const {
    return std::fabs(T - EndT) < 1e-300 || T > EndT;
}

void TCurvePos::StorePosAtT() {
    Pos = {RoundToInt(X(T)), RoundToInt(Y(T))};
}

bool TCurvePos::Next() {
    if (Finished) return false;
    Advance();
    if (IsEnd()) {
        T = EndT;
        Finished = true;
    }
    StorePosAtT();
    return true;
}

// Moves T by at least one probe step, and on while the chord from the start point to
// the next probe stays within MaxStep and within MinCos of the start direction.
void TCurvePos::Advance() {
    const double dt = (EndT - StartT) / Divisions;
    const double t0 = T;
    const double x0 = X(t0);
    const double y0 = Y(t0);
    double vx;
    double vy;
    if (HasDerivative) {
        vx = DX(t0);
        vy = DY(t0);
    } else {
        vx = X(t0 + dt) - x0;
        vy = Y(t0 + dt) - y0;
    }
    const double vLen = DblHypot(vx, vy);
    for (;;) {
        T += dt;
        const double ex = X(T + dt) - x0;
        const double ey = Y(T + dt) - y0;
        const double eLen = DblHypot(ex, ey);
        const double c =
            (vLen <= 1e-300 || eLen <= 1e-300) ? 0 : Dot2D(vx, vy, ex, ey) / vLen / eLen;
        if (c < MinCos || eLen > MaxStep || IsEnd()) break;
    }
}

TBezierPos::TBezierPos() {
    StartT = 0;
    EndT = 1;
    HasDerivative = true;
}

void TBezierPos::Init(platform::win::POINT p0, platform::win::POINT p1, platform::win::POINT p2,
                      platform::win::POINT p3) {
    auto coefficients = [](std::int64_t c0, std::int64_t c1, std::int64_t c2, std::int64_t c3,
                           std::int64_t* a) {
        a[0] = c0;
        a[1] = 3 * (c1 - c0);
        a[2] = 3 * c0 - 6 * c1 + 3 * c2;
        a[3] = -c0 + 3 * c1 - 3 * c2 + c3;
    };
    coefficients(p0.x, p1.x, p2.x, p3.x, ax);
    coefficients(p0.y, p1.y, p2.y, p3.y, ay);
    // The last leg of the control polygon counts twice.
    const double length = Distance(p0, p1) + Distance(p1, p2) + 2 * Distance(p2, p3);
    SetDivisions(DivisionsFor(length));
    Pos = p0;
    Finished = false;
    // Control points evenly spaced on a line: the first Next() delivers the end point.
    const bool straight = ax[2] == 0 && ax[3] == 0 && ay[2] == 0 && ay[3] == 0;
    T = straight ? EndT : StartT;
}

double TBezierPos::X(double t) const {
    return ax[0] + ax[1] * t + ax[2] * t * t + ax[3] * t * t * t;
}
double TBezierPos::Y(double t) const {
    return ay[0] + ay[1] * t + ay[2] * t * t + ay[3] * t * t * t;
}
double TBezierPos::DX(double t) const {
    return ax[1] + 2 * ax[2] * t + 3 * ax[3] * t * t;
}
double TBezierPos::DY(double t) const {
    return ay[1] + 2 * ay[2] * t + 3 * ay[3] * t * t;
}

TEllipseRdPos::TEllipseRdPos() {
    StartT = 0;
    EndT = 2 * std::numbers::pi;
    HasDerivative = true;
}

void TEllipseRdPos::Init(platform::win::POINT centre, int rx, int ry, double startAngle,
                         double endAngle, double rotation) {
    Centre = centre;
    RX = rx;
    RY = ry;
    SinRotation = std::sin(rotation);
    CosRotation = std::cos(rotation);
    StartT = startAngle;
    EndT = endAngle;
    // The whole circumference's count, whatever part of it the arc covers.
    SetDivisions(DivisionsFor(2.0 * std::max(rx, ry) * std::numbers::pi * 1.5));
    Finished = false;
    T = StartT;
    StorePosAtT();
}

double TEllipseRdPos::X(double a) const {
    return Centre.x + RX * std::cos(a) * CosRotation - RY * std::sin(a) * SinRotation;
}
double TEllipseRdPos::Y(double a) const {
    return Centre.y + RX * std::cos(a) * SinRotation + RY * std::sin(a) * CosRotation;
}
double TEllipseRdPos::DX(double a) const {
    return -(RX * std::sin(a)) * CosRotation - RY * std::cos(a) * SinRotation;
}
double TEllipseRdPos::DY(double a) const {
    return -(RX * std::sin(a)) * SinRotation + RY * std::cos(a) * CosRotation;
}

TSplinePos::TSplinePos() {
    StartT = 0;
    EndT = 1;
    HasDerivative = false;
}

void TSplinePos::Init(std::span<const platform::win::POINT> points) {
    std::vector<TDblPoint> knots;
    knots.reserve(points.size());
    double length = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        knots.push_back({static_cast<double>(points[i].x), static_cast<double>(points[i].y)});
        if (i > 0) length += Distance(points[i - 1], points[i]);
    }
    Spline.SetPoints(knots, static_cast<int>(knots.size()));
    SetDivisions(DivisionsFor(1.5 * length));
    Finished = false;
    T = StartT;
    StorePosAtT();
}
