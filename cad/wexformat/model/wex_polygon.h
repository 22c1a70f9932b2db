// Closed shapes: containment, area, centroid and orientation of polygons (arrays of
// points) and regions (lists of region elements), and the merge of two regions along a
// shared edge.
//
// A polygon's last point may or may not repeat its first; Count says how many of its
// points are used (at most the array's size). The normal orientation of closed shapes is
// clockwise (interior on the right, Y up). Orientation codes: 0 counter-clockwise, 2
// clockwise, as the arc directions.
#pragma once

#include <span>
#include <vector>

#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_region.h"

namespace tallis {

// The probe of the orientation tests, drawing units.
inline constexpr double kOrientationProbe = 9999;

// Whether the winding sum over the edges (Points[i], Points[i+1]), i < Count - 1, is not
// 0: each edge over or under P whose half-open X range holds P.X counts.
bool PolygonWinding(const TCood& P, std::span<const TCood> Points, int Count);
// 0 outside, 1 on an edge (ends included), 2 inside; an open polygon is closed first.
int PointInPolygon(const TCood& P, std::span<const TCood> Points, int Count);
bool IsInOrOnPolygon(const TCood& P, std::span<const TCood> Points, int Count);
// PointInPolygon over all the points is 2.
bool IsInsidePolygon(const TCood& P, std::span<const TCood> Points);
// False when an edge crosses the arc; otherwise whether TestPoint is in or on the polygon.
bool ArcInsidePolygon(const TCood& Centre, const TCood& TestPoint, std::span<const TCood> Points,
                      int Count, double Start, double End, double Radius);
// Arcs are followed through 199 points; a circle region decides by its radius alone.
// Strict: inside the closed boundary; otherwise the winding of the boundary, a point on
// an edge counting as outside.
bool PointInRegion(const TCood& P, const TWexRegionList& Elements, bool Strict);

// The shoelace area over the points, divided by Scale squared; Exact adds the terms with
// three and six decimals as the survey areas do.
double PolygonArea(std::span<const TCood> Points, bool Exact, double Scale);
// The area of the survey coordinates' polygon; 0 for fewer than 3 points.
double SurveyPolygonArea(std::span<const TCood> SurveyPoints, double Scale);
// The absolute area and the centroid (the origin when the area is 0).
double PolygonCentroid(std::span<const TCood> Points, int Count, TCood& Centroid);
// Arcs are followed through 13 points; a circle gives pi * r^2 and its centre.
double RegionAreaCentroid(const TWexRegionList& Elements, TCood& Centroid);
// The middle of the X and Y ranges.
void ArraysBoxCentre(std::span<const double> Xs, std::span<const double> Ys, TCood& Centre);

// Makes the region clockwise: a counter-clockwise one gets its elements between the first
// and the last reversed, arcs among them turned round. Nothing for a circle.
void OrientRegion(TWexRegionList& Elements);
// Makes the closed point list clockwise; the first point stays first.
void OrientPolyline(std::vector<TCood>& Points);
// 0 counter-clockwise, 2 clockwise (also for an empty list).
int SurveyPolygonOrientation(std::span<const TCood> SurveyPoints);

// Inserts Source's boundary into Target where they share a point (arcs) or an edge;
// 1 when something was inserted.
int MergeRegionAtEdge(TWexRegionList& Target, const TWexRegionList& Source);
// Appends P unless the last point lies within 1e-6 of it.
void AddPointUnique(const TCood& P, std::vector<TCood>& Points);

}  // namespace tallis
