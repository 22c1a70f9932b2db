// Points and straight lines of the geometry library: comparisons, distances and
// directions, point construction, boxes, segment intersections and the affine fit.
//
// Points are TCood; unless a routine says otherwise it works in the XY plane and gives
// the points it constructs Z = 0. Angles are radians, directions 0 .. 2*pi. A box is a
// pair of points: top-left (minimum X, maximum Y), then bottom-right. Results go to
// out-parameters the caller owns; an input may be the same variable as the output.
#pragma once

#include <vector>

#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_records.h"
#include "cad/wexformat/model/wex_types.h"

namespace tallis {

bool SameCood(const TCood& P, const TCood& Q);
bool SameCood3D(const TCood& P, const TCood& Q);
// 1 when A1 = B1 and A2 = B2, 2 when A1 = B2 and A2 = B1, else 0.
int SameSegment(const TCood& A1, const TCood& A2, const TCood& B1, const TCood& B2);
// Whether P lies on the segment AB; the ends count only WithEnds.
bool PointOnSegment(const TCood& P, const TCood& A, const TCood& B, bool WithEnds);
// 0 P equals A or B or lies between them, 2 beyond B, 1 behind A, -1 off the line.
int CollinearPosition(const TCood& P, const TCood& A, const TCood& B);
// 2 when P lies on the right of the direction A to B (or behind A on the line), else 0.
int SideOfLine(const TCood& P, const TCood& A, const TCood& B);
bool IsNearSegment(const TCood& P, const TCood& A, const TCood& B, double Tolerance);

double CoodDistance(const TCood& P, const TCood& Q);
// The direction from P to Q, 0 .. 2*pi; differences within 1e-6 count as 0.
double CoodAngle(const TCood& P, const TCood& Q);
// The counter-clockwise turn at V from the direction to A to the direction to B.
double AngleBetween(const TCood& V, const TCood& A, const TCood& B);
double ProjectedLength(const TCood& P1, const TCood& P2, double Angle);
// Heron's formula.
double TriangleArea(double A, double B, double C);
// The height of the apex over the base (Base: its length; SideToFirstEnd and
// SideToSecondEnd: the apex's distances to its ends); true when the perpendicular foot
// falls within the base.
bool TriangleHeight(double& Height, double Base, double SideToFirstEnd, double SideToSecondEnd);

void MidCood(const TCood& A, const TCood& B, TCood& Q);
void OffsetCood(const TCood& Source, TCood& Target, double DX, double DY);
void MoveCood(TCood& P, double DX, double DY);
void MoveQuad(TCoodQuad& Quad, double DX, double DY);
// X times SX; Y and Z times SY.
void ScaleCood(TCood& P, double SX, double SY);
void RotateCood(const TCood& P, TCood& Q, double Angle);
void RotateCoodAbout(const TCood& Centre, const TCood& P, TCood& Q, double Angle);
// Q = B - K*A in X and Y; Z = 0.
void SubtractScaledCood(const TCood& A, const TCood& B, double K, TCood& Q);
// Axis-parallel offsets built from the library's angle constants are exact.
void PolarToCood(TCood& Q, double Length, double Angle);
void PolarOffset(const TCood& Base, TCood& Q, double Length, double Angle);
void PolarFromDirection(const TCood& P, const TCood& Q, TCood& R, double Length, double DeltaAngle);
// Along in direction Angle, then Across to its left.
void LocalOffsetPoint(const TCood& Base, TCood& Q, double Along, double Across, double Angle);
// The segment moved Distance to the left of its direction.
void OffsetSegment(const TCood& P1, const TCood& P2, TCood& Q1, TCood& Q2, double Distance);
// B moved to the point Length from A in the direction A to B (negative: behind A).
void PointAlong(const TCood& A, TCood& B, double Length);
double InterpolateZ(const TCood& A, const TCood& B, double Length);
void ProjectOntoDirection(const TCood& Base, TCood& P, double Angle);
// The foot of the perpendicular from P on the line AB; Z interpolated along AB.
void PerpendicularFoot(const TCood& P, const TCood& A, const TCood& B, TCood& F);
// Q reflected across the line AB.
void MirrorCood(const TCood& A, const TCood& B, TCood& Q);
void TriangleCentroid(const TCood& A, const TCood& B, const TCood& C, TCood& G);
// Q = P1 + WA*(P2 - P1)/(WA + WB) in X and Y; Q.Z untouched.
void WeightedPoint(const TCood& P1, const TCood& P2, TCood& Q, double WA, double WB);

void ExtendBox(const TCood& P, TBoundsRect& Box, bool Init);
void UniteBox(const TBoundsRect& Source, TBoundsRect& Box, bool Init);

// 0 Q lies on both segments, 1 on neither, 2 on the first only, 3 on the second only,
// 4 parallel (Q untouched).
int SegmentIntersection(TCood& Q, const TCood& A1, const TCood& A2, const TCood& B1, const TCood& B2);
// The segment (U1, V1)-(U2, V2) against the line U = W: V at the crossing, and 0 within
// Low .. High, 2 the segment does not reach the line, 3 outside the range, 1 both, 4
// parallel.
int CrossAxisLine(double& V, double U1, double V1, double U2, double V2, double W, double Low,
                  double High);
// The same with the coordinates exchanged: the line V = W, the result U.
int CrossAxisLineSwapped(double& U, double U1, double V1, double U2, double V2, double W,
                         double Low, double High);

// X' = A*x + B*y + E, Y' = D*y - C*x + F.
struct TAffineCoefficients {
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
};
// The least-squares fit of Sources[i] to Targets[i]; unchanged when the sources are
// collinear. Targets must hold at least as many points as Sources.
void FitAffine(const std::vector<TCood>& Sources, const std::vector<TCood>& Targets,
               TAffineCoefficients& Coefficients);

}  // namespace tallis
