// Closed-form roots of quadratics, cubics and quartics, as complex numbers. A polynomial
// is its coefficients, leading first; a root is stored as (real, imaginary), a real root
// with an imaginary part of exactly 0. No root is polished: callers check what they
// derive from the roots and apply their own limit on the imaginary part.
#pragma once

// roots holds 2 * degree doubles. 0, or -1 when the solver for that degree fails (a zero
// leading coefficient, a degree outside 1..4, no usable resolvent root).
int qoPolySolve(const double* a, int degree, double* roots) noexcept;
// The number of real roots (4, 2 or 0); -1 for a[0] = 0; -2 without a usable root of
// the resolvent cubic.
int qoPolyQuartic(const double a[5], double roots[8]) noexcept;
// 3 real roots, or 1 real root and a conjugate pair; -1 for a[0] = 0.
int qoPolyCubic(const double a[4], double roots[6]) noexcept;
// 2 real roots (equal ones included) or 0 (a conjugate pair); -1 for a[0] = 0.
int qoPolyQuadratic(const double a[3], double roots[4]) noexcept;
// The principal square root (real part >= 0) of re + i im.
void qoComplexSqrt(double re, double im, double out[2]) noexcept;
// Bairstow's method: quadratic factors x^2 + r x + t split off from r = t = 1 by Newton
// steps until the remainder, relative to the largest coefficient, is within tolerance.
// Roots into re[degree] and im[degree]: the last quadratic's first, then the factors in
// the reverse order of their finding. 0, 2 when a factor takes more than 100 steps, 999
// for a[0] = 0, degree <= 1 or tolerance <= 0 (a untouched); a is overwritten otherwise.
int qoPolyBairstow(int degree, double a[], double tolerance, double re[], double im[]) noexcept;
