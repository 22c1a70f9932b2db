// Circles, arcs, ellipses and clothoids of the geometry library: points on curves, arc
// ranges, segments clipped to curves, circle intersections, boxes and the clothoid
// series.
//
// An arc runs counter-clockwise from its start to its end angle; start above end passes
// angle 0, start equal to end is a full turn. An ellipse has a centre, a radius (the
// major semi-axis), a flatness (minor / major) and a rotation (the major axis' direction).
// Elliptic arcs give their ends as direction angles measured from the major axis.
//
// Clip codes, the same for every curve: 0 the segment and the curve do not meet (ends
// unchanged), 1 P1 was moved onto the curve, 2 P2 was moved, 3 both were moved, 4 the
// line touches the curve and P1 was set to the touching point, 5 both ends lie inside
// (nothing moved). A computation that cannot be carried out (a negative square root, an
// arcsine beyond its range) answers 0.
#pragma once

#include <cstdint>

#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_region.h"

namespace tallis {

// The point halfway along the arc.
void ArcMidPoint(const TCood& Centre, TCood& Q, double Radius, double Start, double End);
// The point in direction K*pi/4 + Rotation on a circle or an ellipse.
void OctantPoint(const TCood& Centre, int K, TCood& Q, double Rotation, double Flatness, double Radius);
double ArcLength(double Radius, double Sweep);
double ArcLengthToAngle(double Radius, double Length);
// Where the circles of Radius about P1 and P2 meet in two points, Ref becomes the one
// nearer to it (the first on a tie) and the answer is true.
bool ArcCentreFromEnds(const TCood& P1, const TCood& P2, TCood& Ref, double Radius);
// -1 no common point, 0 the circles touch from outside (Q1) or one lies inside the other
// (no point), 2 two points (Q1 to the left of the direction from the larger circle's
// centre to the smaller one's), 3 concentric.
int CircleCircleIntersection(TCood& Q1, TCood& Q2, const TCood& C1, const TCood& C2, double R1, double R2);
bool InArcRange(const TCood& P, const TCood& Centre, double Start, double End);
bool InArcRangeStrict(const TCood& P, const TCood& Centre, double Start, double End);
int ClipSegmentToCircle(TCood& P1, TCood& P2, const TCood& Centre, double Radius);
// As ClipSegmentToCircle, but a segment inside is stretched onto the circle (5), and a
// segment outside whose line crosses the circle beyond it gets its nearer end moved onto
// the circle (31 for P1, 32 for P2).
int ExtendSegmentToCircle(TCood& P1, TCood& P2, const TCood& Centre, double Radius);
// The points where the segment's line meets the circle: 2 (P1, P2), 1 (P1) or 0.
int LineCircleIntersection(TCood& P1, TCood& P2, const TCood& Centre, double Radius);
int ClipSegmentToArc(TCood& P1, TCood& P2, const TCood& Centre, double Start, double End, double Radius);
// The points where the segment's line meets the arc: 2 (P1, P2), 1 (P1) or 0.
int LineArcIntersection(TCood& P1, TCood& P2, const TCood& Centre, double Start, double End, double Radius);
// How many times the segment crosses the arc strictly inside its range.
int SegmentArcCrossings(const TCood& P1, const TCood& P2, const TCood& Centre, double Start,
                        double End, double Radius);
void CircleBox(const TCood& Centre, TBoundsRect& Box, double Radius);
void ArcBox(const TCood& Centre, TBoundsRect& Box, double Start, double End, double Radius);

// The point at parameter angle T.
void EllipsePoint(const TCood& Centre, TCood& Q, double T, double Radius, double Rotation, double Flatness);
void EllipsePoint(const TCood& Centre, TCood& Q, double T, double Radius, double CosRotation,
                  double SinRotation, double Flatness);
// The point in direction A of the axis-parallel ellipse about the origin.
void EllipsePolarPoint(TCood& Q, double Flatness, double Radius, double A);
void EllipsePointAtAngle(const TCood& Centre, TCood& Q, double Flatness, double Rotation, double Radius, double A);
double EllipseRadiusAtAngle(const TCood& Centre, double Flatness, double Rotation, double Radius, double A);
double EllipseParamToAngle(double Flatness, double Radius, double T);
double EllipseAngleToParam(double A, double Radius, double Flatness);
// The boundary counts as inside.
bool PointInEllipse(const TCood& P, const TCood& Centre, double Rotation, double Flatness, double Radius);
int ClipSegmentToEllipse(TCood& P1, TCood& P2, const TCood& Centre, double Rotation, double Flatness, double Radius);
bool InEllipseArcRange(const TCood& P, const TCood& Centre, double Rotation, double Start, double End);
int ClipSegmentToEllipseArc(TCood& P1, TCood& P2, const TCood& Centre, double Start, double End,
                            double Rotation, double Flatness, double Radius);
// Appends 99 vertices (100 with AddFirst) along the elliptic arc, in its own direction
// (0 counter-clockwise, 2 clockwise). False for an arc without length or radius.
bool AddEllipseArcPoints(TWexRegionList& List, const TCood& Centre, std::uint8_t Direction, bool AddFirst,
                         double Rotation, double Flatness, double Start, double End, double Radius);
// The box of eight sampled points, not the exact extent.
void EllipseBox(const TCood& Centre, TBoundsRect& Box, double Rotation, double Flatness, double Radius);

// The point at arc length L on a clothoid whose radius of curvature there is R: along
// the start tangent (X) and to its left (Y).
double ClothoidX(double L, double R);
double ClothoidY(double L, double R);
void ClothoidPoint(TCood& Q, double L, double R);

}  // namespace tallis
