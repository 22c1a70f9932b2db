// The converter kernel's flat numeric functions: slopes in their three forms (cross slope
// in percent, gradient 1 : n, slope length), angles in degrees-minutes-seconds and as
// slopes, the circle through three points, a rounding rule, polynomials, fraction
// reduction, the marker "no value" double and two small integer helpers.
//
// Angles are in degrees unless a function says radians. "Within the tolerance" means the
// CAD kernel's length tolerance (ZERO, ZEROOVER, ZEROGR, ZEROSM). Slope words: Horizon =
// horizontal distance, UpDown = rise (signed), Cross = cross slope in percent, Gradient =
// the n of 1 : n (horizontal per unit rise), Angle = slope length.
#pragma once

#include <cstdint>

#include "cad/convkernel/base/scale.h"
#include "cad/kernel/calc/records.h"

// ---- Slopes ----
double ExMt_GetCrossFromHorizon_UpDown(double h, double v);     // 0 when h is 0
double ExMt_GetGradientFromHorizon_UpDown(double h, double v);  // 0 when v is 0
double ExMt_GetUpDownFromHorizon_Gradient(double h, double n);  // 0 when n is 0
double ExMt_GetHorizonFromUpDown_Cross(double v, double c);
double ExMt_GetHorizonFromUpDown_Gradient(double v, double n);
double ExMt_GetUpDownFromHorizon_Cross(double h, double c);
double ExMt_GetAngleFromHorizon_UpDown(double h, double v);
double ExMt_GetHorizonFromAngle_Cross(double s, double c);
double ExMt_GetUpDownFromAngle_Cross(double s, double c);
double ExMt_GetHorizonFromAngle_Gradient(double s, double n);
// Negative when n is below minus the tolerance.
double ExMt_GetUpDownFromAngle_Gradient(double s, double n);
double ExMt_GetHorizonFromAngle_UpDown(double s, double v);
double ExMt_GetUpDownFromHorizon_Angle(double h, double s);

// ---- Numbers ----
// Rotates the point about the origin by the angle in radians (an angle of exactly 0
// leaves it untouched).
void ExMt_Rot(double radians, DPoint* p);
// x rounded half away from zero at k decimals with the bias 0.5000004: trunc(x·10^k ±
// 0.5000004) / 10^k, 10^k computed as e^(ln 10 · k). The truncation is made in doubles,
// so values beyond the 32-bit range round as well.
double ExMt_fnd45(double x, int k);
double ExMt_Hypot(double a, double b);
// c[0] + c[1]·x + ... + c[n-1]·x^(n-1) by Horner's rule; 0 for a count below 1.
double ExMt_Poly(double x, const double* c, int n);
// a / g and b / g with g the greatest common divisor of |a| and |b|: 1; 0 (outputs
// untouched) when a or b is 0.
int ExMt_Reduction(int a, int b, int& reducedA, int& reducedB);
int ExMt_Reduction(Scale s, Scale& reduced);
// The circle through p1, p2 and p3: centre, radius and direction (1 when p3 lies right of
// p1→p2, a clockwise arc, else 0). 0 when p3 lies on the line p1-p2 or p1 equals p2.
int ExMt_Arc(const DPoint* p1, const DPoint* p2, const DPoint* p3, DPoint* centre, double* radius,
             int* direction);

// ---- Angles ----
// The angle folded into 0 to 360 by whole turns: v - trunc(v/360)·360 for v >= 0, v +
// (trunc(-v/360) + 1)·360 below 0, so -360 folds to 360 and 720 to 0.
double ZuAngleFold360(double v);
// Degrees (the integer part, sign kept), minutes and seconds; seconds within the
// tolerance of 60 (rounded to 8 decimals) carry into the minutes, and 60 minutes into
// the degrees, away from zero.
void DecodeAngle60(double x, int& degrees, int& minutes, double& seconds);
// degrees + minutes/60 + seconds/3600, the minutes and seconds taking the sign of
// negative degrees (-30°15' is -30.25).
void EncodeAngle60(int degrees, int minutes, double seconds, double& angle);
// The gradient n = 1 / tan(angle): 1, with n = 0 for a vertical angle; 0 for a
// horizontal one.
int DecodeAngleSlope(double angle, double& n);
// 90 for n within the tolerance of 0, else atan(1 / n).
double EncodeAngleSlope(double n);
// tan(angle)·100: 1; 0 for a vertical angle.
int DecodeAnglePerSlope(double angle, double& percent);
double EncodeAnglePerSlope(double percent);
// The angle reduced by whole turns keeping its sign (-370 gives -10).
double ZuAnglePlusMinus360(double a);
// The bisector of the smaller angle between the two directions, in 0 to 360.
double GetEdgeAngle(double a1, double a2);
// The same for the directions from the vertex q to p1 and to p2.
double GetEdgeAngle(const DPoint* p1, const DPoint* p2, const DPoint* q);
// Whether the point p lies in the opening between the lines l1 and l2 as seen from their
// crossing (see the source for the rule). Two parallel lines that are not on one line
// have no crossing: 0.
int IsOpeningLine(const DtLine* l1, const DtLine* l2, const DPoint* p);

// ---- Marker and bits ----
// The marker "no value": high word 0xFFF80000, low word 1.
double GetQNaN();
void GetQNaN(double& value);
// 1 when the exponent bits are all set and the low word or the 19 mantissa bits of the
// high word below the quiet bit are non-zero (so the processor's default NaN is not the
// marker).
int IsQNaN(const double& value);
int BitCount(std::uint32_t value);
// v / 1000, truncated toward zero (6020 gives 6).
int MajorVersion(int version);

