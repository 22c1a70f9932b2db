/*
 * Converts between forms of slope and angle and solves small geometry problems on points and
 * lines, keeping no state of its own. Comparisons with zero mostly go through the kernel's
 * tolerance macros, so results near a limit depend on that tolerance. The angle functions first
 * fold their input into 0 to 360 and then treat the horizontal and vertical directions separately,
 * because tangents or their reciprocals fail there. Functions that can fail return 0 and otherwise
 * 1, with the result in an output argument.
 */
#include "cad/convkernel/base/slope_math.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/numbers.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/util/num_string.h"

namespace {

constexpr double kPi = 3.141592653589793;

double Rounded(double v, int places) {
    return CQoNumString::DoubleRounds(v, places);
}

// An integer part that fits in 32 bits (angles beyond that are no angles).
int TruncToInt(double v) {
    // The negated test also catches NaN, which then fails both comparisons and gives 0. Casting a
    // double outside the int range is undefined, so such values are clamped first.
    if (!(v > INT_MIN && v < INT_MAX)) return v > 0 ? INT_MAX : (v < 0 ? INT_MIN : 0);
    return static_cast<int>(v);
}

}  // namespace

double ExMt_GetCrossFromHorizon_UpDown(double h, double v) {
    return ZERO(h) ? 0.0 : v / h * 100.0;
}
double ExMt_GetGradientFromHorizon_UpDown(double h, double v) {
    return ZERO(v) ? 0.0 : h / v;
}
double ExMt_GetUpDownFromHorizon_Gradient(double h, double n) {
    return ZERO(n) ? 0.0 : h / n;
}
// Needs a cross slope other than 0, as a level line has no distance for a given rise.
double ExMt_GetHorizonFromUpDown_Cross(double v, double c) {
    return v / c * 100.0;
}
double ExMt_GetHorizonFromUpDown_Gradient(double v, double n) {
    return v * n;
}
double ExMt_GetUpDownFromHorizon_Cross(double h, double c) {
    return h * c / 100.0;
}
double ExMt_GetAngleFromHorizon_UpDown(double h, double v) {
    return std::sqrt(h * h + v * v);
}
// A cross slope c is a triangle with legs 100 and c, so the slope length is shared out over the
// hypotenuse sqrt(c² + 10000). For s = 5 and c = 75 that is 125, giving 5 * 100 / 125 = 4.
double ExMt_GetHorizonFromAngle_Cross(double s, double c) {
    return s * 100.0 * std::sqrt(1.0 / (c * c + 10000.0));
}
double ExMt_GetUpDownFromAngle_Cross(double s, double c) {
    return c * s * std::sqrt(1.0 / (c * c + 10000.0));
}
// The same triangle with legs n and 1; the absolute value keeps the distance positive for a
// falling gradient.
double ExMt_GetHorizonFromAngle_Gradient(double s, double n) {
    return std::fabs(n * s * std::sqrt(1.0 / (n * n + 1.0)));
}
double ExMt_GetUpDownFromAngle_Gradient(double s, double n) {
    // Squaring loses the sign of n, so it is put back in the return. For s = 5 and n = 0.75 the
    // root is 1.25 and the rise 4.
    const double v = s * std::sqrt(1.0 / (n * n + 1.0));
    return ZEROSM(n) ? -v : v;
}
// Needs |v| <= |s|; otherwise the root of a negative number gives NaN. The next function has the
// same condition on h.
double ExMt_GetHorizonFromAngle_UpDown(double s, double v) {
    return std::sqrt(s * s - v * v);
}
double ExMt_GetUpDownFromHorizon_Angle(double h, double s) {
    return std::sqrt(s * s - h * h);
}

void ExMt_Rot(double radians, DPoint* p) {
    if (radians == 0.0) return;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Both coordinates are copied first, because the new y still needs the old x.
    const double x = p->x;
    const double y = p->y;
    p->x = c * x - s * y;
    p->y = s * x + c * y;
}

double ExMt_fnd45(double x, int k) {
    // The bias slightly above one half lifts values that fall just short of it: 1.2344999997 at 3
    // decimals gives 1234.4999997 + 0.5000004, truncated to 1235, whereas 1.2344995 stays at 1234.
    const double m = std::exp(std::log(10.0) * k);
    // The original truncated through a 32-bit integer, which overflowed beyond 2^31.
    return (x >= 0 ? std::trunc(x * m + 0.5000004) : std::trunc(x * m - 0.5000004)) / m;
}

double ExMt_Hypot(double a, double b) {
    return std::sqrt(a * a + b * b);
}

double ExMt_Poly(double x, const double* c, int n) {
    if (c == nullptr || n < 1) return 0.0;
    double sum = c[n - 1];
    for (int i = n - 2; i >= 0; --i) sum = sum * x + c[i];
    return sum;
}

int ExMt_Reduction(int a, int b, int& reducedA, int& reducedB) {
    if (a == 0 || b == 0) return 0;
    // Widened before taking the absolute value, since that of INT_MIN does not fit in an int.
    const unsigned g = gcd(static_cast<unsigned>(std::abs(static_cast<long long>(a))),
                           static_cast<unsigned>(std::abs(static_cast<long long>(b))));
    // Two arguments of INT_MIN have the divisor 2^31, which the casts below could not hold. The
    // divisor is positive, so each part keeps its sign.
    if (g == 0 || g > INT_MAX) return 0;
    reducedA = a / static_cast<int>(g);
    reducedB = b / static_cast<int>(g);
    return 1;
}

int ExMt_Reduction(Scale s, Scale& reduced) {
    int a = 0;
    int b = 0;
    if (!ExMt_Reduction(s.first, s.second, a, b)) return 0;
    reduced.first = a;
    reduced.second = b;
    return 1;
}

int ExMt_Arc(const DPoint* p1, const DPoint* p2, const DPoint* p3, DPoint* centre, double* radius,
             int* direction) {
    // A frame with p1 at the origin and p2 on the positive x axis.
    const double t = std::atan2(p2->y - p1->y, p2->x - p1->x);
    DPoint q2{p2->x - p1->x, p2->y - p1->y};
    DPoint q3{p3->x - p1->x, p3->y - p1->y};
    ExMt_Rot(-t, &q2);
    ExMt_Rot(-t, &q3);
    const double e = q2.x, d = q2.y, g = q3.x, h = q3.y;
    // In this frame h is the distance of p3 from the line p1-p2, and its sign tells the side. The
    // second test protects the division by h - d.
    if (ZERO(h) || ZERO(d - h)) return 0;
    if (std::fabs(e) <= 1e-300 && std::fabs(d) <= 1e-300) return 0;
    DPoint c;
    if (ZERO(g)) {
        c = {(e + g) / 2.0, (d + h) / 2.0};  // right angle at p1
    } else if (ZERO(e - g)) {
        c = {g / 2.0, h / 2.0};  // right angle at p2
    } else {
        // The crossing of the perpendicular bisectors of p1-p3 and p2-p3.
        const double l = -g / h;
        // l and r are the slopes of the two bisectors. For p1 (0, 0), p2 (2, 0) and p3 (1, 1) they
        // are -1 and 1, m is -0.5 and o is 0.5, which puts the centre at (1, 0).
        const double r = -(g - e) / (h - d);
        const double m = l * g / 2.0;
        const double o = h / 2.0;
        c.x = (m - o - r * (e + g) / 2.0 + (d + h) / 2.0) / (l - r);
        c.y = l * c.x - m + o;
    }
    // The centre is turned back but still relative to p1, so its distance from the origin is the
    // radius; p1 is added afterwards.
    ExMt_Rot(t, &c);
    *radius = std::sqrt(c.x * c.x + c.y * c.y);
    *centre = DPoint{p1->x + c.x, p1->y + c.y};
    *direction = h < 0 ? 1 : 0;
    return 1;
}

double ZuAngleFold360(double v) {
    return cad::calc::ReduceTurns(v);
}

void DecodeAngle60(double x, int& degrees, int& minutes, double& seconds) {
    const double whole = std::trunc(x);
    degrees = TruncToInt(whole);
    const double sixty = std::fabs(x - whole) * 60.0;
    minutes = static_cast<int>(sixty);
    seconds = (sixty - minutes) * 60.0;
    // Rounding hides the noise of the subtraction: 10.9999999999999 leaves 59 minutes and almost
    // 60 seconds, which carry through to 11 degrees exactly.
    if (ZERO(Rounded(seconds, 8) - 60.0)) {
        ++minutes;
        seconds = 0.0;
        if (minutes == 60) {
            minutes = 0;
            // The sign comes from x because the degrees may be 0: -0.9999999999999 has to carry to
            // -1.
            degrees += ZEROOVER(x) ? 1 : -1;
        }
    }
}

void EncodeAngle60(int degrees, int minutes, double seconds, double& angle) {
    // The original added the minutes and seconds to negative degrees (-30°15' gave
    // -29.75): they take the sign of the degrees.
    const double rest = minutes / 60.0 + seconds / 3600.0;
    angle = degrees < 0 ? degrees - rest : degrees + rest;
}

int DecodeAngleSlope(double angle, double& n) {
    const double a = ZuAngleFold360(angle);
    // Folding turns -360 into 360, not 0, so both ends of the range are tested.
    if (ZERO(a) || ZERO(a - 180.0) || ZERO(a - 360.0)) return 0;
    if (ZERO(a - 90.0) || ZERO(a - 270.0)) {
        n = 0.0;
        return 1;
    }
    const double t = std::tan(angle * kPi / 180.0);
    // Near the horizontal the tangent is about 57 times smaller than the angle in degrees, so it
    // can be within the tolerance when the angle was not.
    if (ZERO(t)) return 0;
    n = 1.0 / t;
    return 1;
}

// The result lies above -90 and up to 90, so a decoded direction is not restored: 225 decodes to
// 1, which encodes to 45.
double EncodeAngleSlope(double n) {
    return ZERO(n) ? 90.0 : std::atan(1.0 / n) * 180.0 / kPi;
}

int DecodeAnglePerSlope(double angle, double& percent) {
    const double a = ZuAngleFold360(angle);
    // Only vertical angles are refused; a horizontal one is a valid 0 percent.
    if (ZERO(a - 90.0) || ZERO(a - 270.0)) return 0;
    percent = std::tan(angle * kPi / 180.0) * 100.0;
    return 1;
}

double EncodeAnglePerSlope(double percent) {
    return std::atan(percent / 100.0) * 180.0 / kPi;
}

double ZuAnglePlusMinus360(double a) {
    if (a >= 0) return a - std::trunc(a / 360.0) * 360.0;
    const double m = std::fabs(a);
    return -(m - std::trunc(m / 360.0) * 360.0);
}

double GetEdgeAngle(double a1, double a2) {
    auto direction = [](double a) {
        // Rounding can reach 360 from below, as for -0.0000001, and that must count as direction
        // 0.
        const double r = Rounded(ZuAngleFold360(a), 5);
        return ZERO(r - 360.0) ? 0.0 : r;
    };
    const double r1 = direction(a1);
    const double r2 = direction(a2);
    // Half the signed shorter turn is added to the first direction: 350 and 10 differ by 20,
    // giving 360, folded to 0.
    return ZuAngleFold360(r1 + qoCaAngleSub(r1, r2) / 2.0);
}

double GetEdgeAngle(const DPoint* p1, const DPoint* p2, const DPoint* q) {
    // GetAngle on a point with q as argument yields the direction from q towards that point.
    return GetEdgeAngle(CDtPoint(*p1).GetAngle(q), CDtPoint(*p2).GetAngle(q));
}

int IsOpeningLine(const DtLine* l1, const DtLine* l2, const DPoint* p) {
    const CDtLine first(*l1);
    const CDtLine second(*l2);
    // With l2 on the line of l1 there is no single crossing, and every point counts as inside.
    if (first.IsOnLine(&l2->Start, 1) && first.IsOnLine(&l2->End, 1)) return 1;
    DPoint c{};
    int onBoth = 0;
    if (!first.GetCrossPoint(l2, &c, &onBoth)) return 0;  // parallel: no crossing
    if (CDtPoint::Compare(&c, p)) return 1;
    // This is the direction from p to the crossing, not the reverse.
    double a = Rounded(CDtPoint(c).GetAngle(p), 8);
    const double a1 = Rounded(first.GetAngle(), 8);
    double a2 = Rounded(second.GetAngle(), 8);
    // Both angles are lifted to at least a1, so the opening runs counter-clockwise from l1 to l2
    // even across 0: 350 and 10 become 350 and 370. Swapping the lines therefore selects the other
    // sector.
    if (ZEROGR(a1 - a2)) a2 += 360.0;
    if (ZEROGR(a1 - a)) a += 360.0;
    // An opening wider than 180 degrees excludes its two edges; a narrower one includes them.
    if (ZEROGR(a2 - a1 - 180.0)) return ZEROGR(a - a1) && ZEROGR(a2 - a) ? 1 : 0;
    return ZEROOVER(a - a1) && ZEROOVER(a2 - a) ? 1 : 0;
}

double GetQNaN() {
    const std::uint64_t bits = 0xFFF8000000000001ull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void GetQNaN(double& value) {
    value = GetQNaN();
}

int IsQNaN(const double& value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const auto high = static_cast<std::uint32_t>(bits >> 32);
    const auto low = static_cast<std::uint32_t>(bits);
    // The mask 0x0007FFFF leaves out the quiet bit. Infinity and the default NaN have nothing else
    // set below the exponent and give 0.
    return (high & 0x7FF00000u) == 0x7FF00000u && (low != 0 || (high & 0x0007FFFFu) != 0) ? 1 : 0;
}

int BitCount(std::uint32_t v) {
    // Neighbouring fields are added in parallel: counts per 2 bits, then 4, 8, 16 and finally the
    // whole word.
    v = (v & 0x55555555u) + ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    v = (v & 0x0F0F0F0Fu) + ((v >> 4) & 0x0F0F0F0Fu);
    v = (v & 0x00FF00FFu) + ((v >> 8) & 0x00FF00FFu);
    return static_cast<int>((v & 0x0000FFFFu) + (v >> 16));
}

int MajorVersion(int version) {
    return version / 1000;
}

