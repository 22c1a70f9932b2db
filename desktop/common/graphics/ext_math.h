// ExtMath: stateless floating-point helpers of the desktop programs: decimal rounding and
// comparison of measured values, and small plane-geometry helpers. Angles are radians.
//
// Intermediate values are long double (the x87 80-bit format on x86-64), as the
// original's extended precision; results are doubles. The powers of ten that the rounding
// helpers form stay long double too, so 10^23 (CleanDbl's scale at 1e-10 and below) is
// exact; CompareDbl's tolerance is DblPower's double. Results can still differ from the
// original in the last bit where a transcendental function is involved: log10 in CleanDbl
// (at an exact power of ten its digit count depends on log10 giving the integer exactly,
// which glibc does), exp and log in FloorToDigits and for non-integral powers, sin and
// cos in RotatePoint.
#pragma once

#include <cstdint>

struct TDblPoint {
    double X;
    double Y;
};

// x rounded to a fixed count of significant digits (14 for a magnitude of 1 or more, 13
// below 1, 23 decimal places at 1e-10 or less), ties to even; removes representation
// noise before comparisons (CleanDbl(0.1 + 0.2) == 0.3). Infinities and NaN pass.
double CleanDbl(double x);
// Nearest integer, halves away from zero, where a value up to 4e-7 below a half counts
// as the half (2.4999997 gives 3). The low 32 bits of the 64-bit result; 0 when x does
// not fit 64 bits.
std::int32_t RoundHalfAway(double x);
// x rounded half away from zero to `digits` decimal places (a negative count rounds to
// tens, hundreds, ...).
double RoundHalfToDigits(int digits, double x);
// x truncated toward zero to `digits` decimal places.
double RoundToDigits(int digits, double x);
// x rounded down to `digits` decimal places; a positive value within 4e-7 units below
// the next step counts as that step.
double FloorToDigits(int digits, double x);
// -1, 0 or 1: a compared with b, equal when they differ by less than 10^-(digits+1)
// as the double DblPower gives; a negative count counts as 0.
int CompareDbl(int digits, double a, double b);
// 0.0 for zero, else +1.0 or -1.0.
double DblSign(double x);
// Square root of a^2 + b^2.
double DblHypot(double a, double b);
// The smaller value; a on a tie.
double DblMin(double a, double b);
// Rotates (x, y) about the origin, counter-clockwise in a y-up system; an angle of
// exactly 0 leaves both bit-identical.
void RotatePoint(double& x, double& y, double angle);
// base raised to exponent. First resets the calling thread's floating-point environment
// to its default (round to nearest, every exception masked, flags cleared), which stays
// for later work on the thread. An integral exponent is computed by repeated
// multiplication (a reciprocal for a negative one), so 10^n is exact for the decimal
// counts used here; other exponents as e^(exponent * ln base).
double DblPower(double base, double exponent);
