// Geometry on plain coordinates shared by the shapes, their drawing and the conversion
// passes: segment direction, points on segments, line intersection, points in polygons,
// points on an ellipse's radial and elliptic arcs as cubic Bezier curves.
#pragma once

#include "cad/pdfimport/common/wbvalues.h"

// Direction of the segment in radians (0 for a point).
double GetLineAngle(double x1, double y1, double x2, double y2);
// 1 when (px, py) lies on the segment: within the tolerance of an end, not beyond the
// segment's extent by more than the tolerance, and in its direction within 0.01 radians.
int IsPointOnSegment(double x1, double y1, double x2, double y2, double px, double py, double tolerance);
// 0 on neither segment, 1 on the first only, 2 on the second only, 3 on both.
int SegmentsHoldPoint(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double px, double py, double tolerance);
// The intersection of the lines through the two segments into (x, y): -1 for parallel
// lines, else the SegmentsHoldPoint answer for it.
int IntersectLines(double* x, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double tolerance, double* y);
// 2 on the boundary, 1 inside, 0 outside; the polygon closes back to its first point.
int PointInPolygon(double px, double py, const Cwbposlist& points);
int PointInFlagPolygon(double px, double py, const Cwbflagposlist& points);
// The point on the ray from the centre at the angle (whole degrees, y down: angles
// between 0 and 180 go up); negative angles count clockwise from 0.
void GetEllipseRadialPoint(double cx, double cy, double rx, double ry, int angle, Cwbpos* out);

// An arc split into at most 5 pieces, none larger than a quadrant: kind 1 a whole
// quadrant, 2 part of one; quadrant 1 for 0 to 90 degrees and so on; start and end.
inline constexpr int kArcMaxPieces = 5;
int SplitArcByQuadrant(int kinds[kArcMaxPieces], int quadrants[kArcMaxPieces], double start, double end,
                       double angles[2 * kArcMaxPieces]);
// The four control points of a whole quadrant as radius factors and angles at 4 * piece.
void SetQuadrantBezier(int quadrant, int piece, double factors[4 * kArcMaxPieces], double angles[4 * kArcMaxPieces]);
double GetArcHandleFactor(double sweep);
// A piece's start and sweep as parametric angles of an ellipse of the axis ratio.
void GetEllipseParamAngles(double* start, const double angles[2 * kArcMaxPieces], int piece, double* sweep,
                           double ratio);
// The arc from start to end (degrees; equal angles make a full turn) of the ellipse,
// turned by rotation, as n cubic Bezier segments of 4 points each (start, two control
// points, end) into points (room for 20); n, at most 5. 0 and no points for a zero x
// radius or zero radii.
inline constexpr int kArcMaxPoints = 4 * kArcMaxPieces;
int ArcToBezier(double cx, double cy, double rx, double ry, double start, double end, double rotation,
                Cwbpos points[kArcMaxPoints]);
