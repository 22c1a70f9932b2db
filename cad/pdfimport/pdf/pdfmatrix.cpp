/*
 * Concatenates matrices and splits them into scales, a rotation angle and a skew flag. GetTransVal
 * reads the angle from b and d, while GetTransValBase follows the image of an axis through
 * GetDirectionAngle and judges skew more leniently. GetTransValEx picks between the base form and
 * one that first turns the matrix by 90 degrees and takes the turn off the angle again. The
 * decompositions leave the matrix unchanged and accept null for results that are not wanted.
 */
#include "cad/pdfimport/pdf/pdfmatrix.h"

#include <cmath>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

constexpr double kPi = 3.141592653589793;

double Degrees(double radians) { return radians * 180.0 / kPi; }

// Mirror of an angle across an axis: r = angle mod 90; up by 2 (90 - r) inside the open
// ranges given, else down by 2 r. A multiple of 90 is its own mirror.
double Mirror(double angle, double lowA, double highA, double lowB, double highB) {
    // With the ranges used for a cosine, 120 has r = 30 and becomes 240, which has the same
    // cosine; 30 lies in neither range and becomes -30.
    const double r = std::fmod(angle, 90.0);
    if ((angle > lowA && angle < highA) || (angle > lowB && angle < highB)) return angle + 2 * (90 - r);
    return angle - 2 * r;
}

// Snaps an angle within one degree of a multiple of 90 onto it.
double Snap(double angle) {
    // 0.7 becomes 0, and 359.5 becomes 360, not 0. A negative angle would come out as 0, so
    // callers bring it into 0..360 first. The guard ends the loop for an infinite angle.
    double l = angle;
    for (int guard = 0; l >= 90 && guard < 16; ++guard) l -= 90;
    if (l > 89) return angle + (90 - l);
    if (l < 1) return angle - l;
    return angle;
}

// The result is in degrees, not a tangent: how far the columns (a, c) and (b, d) are from
// perpendicular. [1 0 0.0524 1] gives t = 0.0524 and about 3 degrees; a pure rotation gives 0.
double SkewTangent(const Cpdfmatrix& m, double sy) {
    const double t = (m.a * m.b + m.c * m.d) / (sy * sy);
    const double s = Degrees(std::atan(t));
    Cwlog* log = GetTraceLog();
    if (log->IsEnabled() && log->GetStream() != nullptr) log->Print("gettransval:tan angle1 = %f %f \r\n", t, s);
    return s;
}

}  // namespace

void Cpdfmatrix::SetIdentity() {
    a = d = 1;
    b = c = e = f = 0;
}

void Cpdfmatrix::Set(const double* v) {
    a = v[0];
    b = v[1];
    c = v[2];
    d = v[3];
    e = v[4];
    f = v[5];
}

void Cpdfmatrix::CopyTo(Cpdfmatrix* other) const {
    if (other == nullptr) return;
    other->a = a;
    other->b = b;
    other->c = c;
    other->d = d;
    other->e = e;
    other->f = f;
}

void Cpdfmatrix::TransformPoint(double* x, double* y) const {
    if (x != nullptr && y != nullptr) MapPoint(*x, *y);
}

void Cpdfmatrix::PreMultiplyValues(const double* o) {
    // The old values are still read while a to f are being overwritten, hence the copy.
    const Cpdfmatrix t = *this;
    a = o[0] * t.a + o[1] * t.c;
    b = o[0] * t.b + o[1] * t.d;
    c = o[2] * t.a + o[3] * t.c;
    d = o[2] * t.b + o[3] * t.d;
    e = o[4] * t.a + o[5] * t.c + t.e;
    f = o[4] * t.b + o[5] * t.d + t.f;
}

void Cpdfmatrix::PreMultiply(const Cpdfmatrix* other) {
    if (other == nullptr) return;
    const double o[6] = {other->a, other->b, other->c, other->d, other->e, other->f};
    PreMultiplyValues(o);
}

// An arc cosine or arc sine fits two directions, so both and their mirrors are tried, and the
// signs of u and v choose the quadrant. For 315 degrees the cosine offers 45, outside 270..360,
// and the sine offers 315, which is taken.
double GetDirectionAngle(double u, double v) {
    const double alpha = NormalizeDegrees(Degrees(std::acos(u)));
    const double beta = NormalizeDegrees(Degrees(std::asin(v)));
    const double candidates[4] = {alpha, beta, Mirror(alpha, 90, 180, 270, 360), Mirror(beta, 0, 90, 180, 270)};
    double low, high;
    if (u > 0 && v >= 0) low = 0, high = 90;
    else if (u <= 0 && v >= 0) low = 90, high = 180;
    else if (u <= 0) low = 180, high = 270;
    else low = 270, high = 360;
    for (double candidate : candidates) {
        double x = NormalizeDegrees(candidate);
        // A direction at the very end of the last quadrant can arrive as 0 and would miss the
        // range 270..360.
        if (low == 270 && std::fabs(x) < 0.0001) x = 360;
        // Comparing whole degrees lets a rounding error just above the upper bound, such as
        // 90.0001, still fit.
        const double whole = std::trunc(x);
        if (whole >= low && whole <= high) return x;
    }
    com_debughook();
    return alpha;
}

// sx times sy is the determinant, so a mirrored matrix shows as a negative sx. With b = d = 0, sy
// is 0 and both sx and the angle are NaN.
void Cpdfmatrix::GetTransVal(double* sxOut, double* syOut, double* angleOut, int* skew) const {
    const double sy = std::sqrt(b * b + d * d);
    const double sx = (a * d - b * c) / sy;
    double angle = Degrees(std::acos(d / sy));
    // acos covers 0..180, and a negative b means the other half: for a turn of 270, d = 0 gives 90
    // and b = -1 makes it 270.
    if (b / sy < 0) angle = 360 - angle;
    if (angle < 0 || angle > 360) angle = NormalizeDegrees(angle);
    if (angle < 0) angle += 360;
    else if (angle >= 360) angle -= 360;
    angle = Snap(angle);
    if (sxOut != nullptr) *sxOut = sx;
    if (syOut != nullptr) *syOut = sy;
    if (angleOut != nullptr) *angleOut = angle;
    if (skew != nullptr) {
        const double s = SkewTangent(*this, sy);
        *skew = std::fabs(s) >= 0.0001 ? 1 : 0;
    }
}

void Cpdfmatrix::GetTransValEx(double* sx, double* sy, double* angle, int* skew, int yAxis) const {
    if (yAxis == 0) GetTransValBase(sx, sy, angle, skew, 0);
    else GetTransValTurned90(sx, sy, angle, skew);
}

void Cpdfmatrix::GetTransValBase(double* sxOut, double* syOut, double* angleOut, int* skewOut, int yAxis) const {
    const double sy = std::sqrt(b * b + d * d);
    const double sx = (a * d - b * c) / sy;
    Cpdfmatrix linear = *this;
    linear.e = linear.f = 0;
    double x = yAxis ? 0 : 1, y = yAxis ? 1 : 0;
    linear.TransformPoint(&x, &y);
    double length = std::sqrt(x * x + y * y);
    double angle = GetDirectionAngle(x / length, y / length);
    if (yAxis) angle -= 90;
    double x2 = 1, y2 = 1;
    linear.TransformPoint(&x2, &y2);
    length = std::sqrt(x2 * x2 + y2 * y2);
    const double angle2 = GetDirectionAngle(x2 / length, y2 / length);
    // Under a plain rotation (1, 1) lands 45 degrees past the axis and l is 0. [1 0 0 -1] sends it
    // to 315, so l = 0 - 270 normalizes to 90 and the angle goes from 0 to 180, paired with sx =
    // -1.
    const double l = NormalizeDegrees(angle - (angle2 - 45));
    if (std::fabs(l - 90) < 0.0001) angle = NormalizeDegrees(angle + 180);
    // Needed before Snap, as the y axis case can be as low as -90 here.
    if (angle < 0) angle += 360;
    else if (angle >= 360) angle -= 360;
    angle = Snap(angle);
    const double s = SkewTangent(*this, sy);
    double rest = angle;
    for (int guard = 0; rest >= 90 && guard < 16; ++guard) rest -= 90;
    const bool rightAngle = std::fabs(rest) < 0.0001;
    int skew = 0;
    // From 1 degree on, skew of either sign counts when the snapped turn is a multiple of 90; at
    // other turns it must lie between 5 and 70 and be positive.
    if (std::fabs(s) >= 0.0001 && ((s > 5 && s < 70) || (std::fabs(s) >= 1 && rightAngle))) skew = 1;
    if (sxOut != nullptr) *sxOut = sx;
    if (syOut != nullptr) *syOut = sy;
    if (angleOut != nullptr) *angleOut = angle;
    if (skewOut != nullptr) *skewOut = skew;
}

// The matrix applies first, then the turn. At 90 degrees the scales change places: [2 0 0 3]
// becomes [0 2 -3 0] with sx 3 and sy 2, and its angle 90 less the turn is 0.
void Cpdfmatrix::GetTransValTurned(double* sx, double* sy, double* angle, int* skew, double turn) const {
    const double t = turn * kPi / 180.0;
    const double r[6] = {std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0};
    Cpdfmatrix n;
    n.PreMultiplyValues(r);
    n.PreMultiply(this);
    double a2 = 0;
    n.GetTransValBase(sx, sy, &a2, skew, 1);
    // The difference is not normalized again: a base angle of 0 gives -90 for a turn of 90.
    if (angle != nullptr) *angle = a2 - turn;
}

void Cpdfmatrix::GetTransValTurned90(double* sx, double* sy, double* angle, int* skew) const {
    GetTransValTurned(sx, sy, angle, skew, 90);
}
