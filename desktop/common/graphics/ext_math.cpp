#include "desktop/common/graphics/ext_math.h"

#include <cfenv>
#include <cmath>

namespace {

// Beyond this many factors an integral power is handed to powl: every caller passes
// decimal counts far below it, and a loop that long would only stall the thread.
constexpr long double kMaxMultiplications = 65536;

// The 64-bit truncation of the run-time library, as its low 32 bits; a value outside
// the 64-bit range (or NaN) gives the x87 "integer indefinite", whose low half is 0.
std::int32_t Low32OfTrunc(long double v) {
    const long double t = std::trunc(v);
    if (!(t >= -0x1p63L && t < 0x1p63L)) return 0;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(t))));
}

// DblPower in full precision: the decimal helpers keep 10^n as an intermediate value,
// where 10^23 is exact only in the extended format.
long double Power(double base, double exponent) {
    std::fesetenv(FE_DFL_ENV);
    if (exponent == 0) return 1;
    const long double e = exponent;
    if (std::isfinite(e) && std::trunc(e) == e) {
        const long double count = std::fabs(e);
        if (count > kMaxMultiplications) return std::pow(static_cast<long double>(base), e);
        long double result = 1;
        for (long i = 0; i < static_cast<long>(count); ++i) result *= base;
        return e < 0 ? 1 / result : result;
    }
    return std::exp(e * std::log(static_cast<long double>(base)));
}

}  // namespace

double DblPower(double base, double exponent) {
    return static_cast<double>(Power(base, exponent));
}

double CleanDbl(double x) {
    if (!std::isfinite(x)) return x;
    int decimals = 13;
    if (x != 0) {
        const long double magnitude = std::log10(std::fabs(static_cast<long double>(x)));
        decimals = magnitude <= -10 ? 23 : 13 - static_cast<int>(std::trunc(magnitude));
    }
    const long double p = Power(10, decimals);
    // llrint rounds in the current mode, which Power has just set to nearest-even.
    const long long units = std::llrint(static_cast<long double>(x) * p);
    return static_cast<double>(static_cast<long double>(units) / p);
}

std::int32_t RoundHalfAway(double x) {
    const long double v = x;
    return Low32OfTrunc(x >= 0 ? v + 0.5000004L : v - 0.5000004L);
}

double RoundHalfToDigits(int digits, double x) {
    const long double p = Power(10, digits);
    const double y = CleanDbl(x);
    const long double shifted = y >= 0 ? y * p + 0.5L : y * p - 0.5L;
    const long double units =
        std::trunc(static_cast<long double>(CleanDbl(static_cast<double>(shifted))));
    return CleanDbl(static_cast<double>(units / p));
}

double RoundToDigits(int digits, double x) {
    const long double p = Power(10, digits);
    const double y = CleanDbl(x);
    const long double units =
        std::trunc(static_cast<long double>(CleanDbl(static_cast<double>(y * p))));
    return CleanDbl(static_cast<double>(units / p));
}

double FloorToDigits(int digits, double x) {
    const double p = static_cast<double>(std::exp(digits * std::log(10.0L)));
    const long double scaled = static_cast<long double>(x) * p;
    long double units;
    if (x >= 0) {
        units = std::trunc(scaled + 4e-7L);
    } else {
        units = std::trunc(scaled - 4e-7L);
        if (scaled < units) units -= 1;
    }
    return static_cast<double>(units / p);
}

int CompareDbl(int digits, double a, double b) {
    const double d = digits < 0 ? 0 : digits;
    // The tolerance is DblPower's double: 10^-(d+1) rounded to a double lies a little
    // above the exact power, and a difference just below it still compares equal.
    const double tolerance = DblPower(10, -(d + 1));
    if (std::fabs(static_cast<long double>(a) - b) < tolerance) return 0;
    return a > b ? 1 : -1;
}

double DblSign(double x) {
    return x == 0 ? 0.0 : x / std::fabs(x);
}

double DblHypot(double a, double b) {
    const long double la = a;
    const long double lb = b;
    return static_cast<double>(std::sqrt(lb * lb + la * la));
}

double DblMin(double a, double b) {
    return b >= a ? a : b;
}

void RotatePoint(double& x, double& y, double angle) {
    if (angle == 0) return;
    const long double s = std::sin(static_cast<long double>(angle));
    const long double c = std::cos(static_cast<long double>(angle));
    const long double oldX = x;
    const long double oldY = y;
    x = static_cast<double>(c * oldX - s * oldY);
    y = static_cast<double>(s * oldX + c * oldY);
}
