// Moving points between a sheet's scale space (model units) and the paper layout, from one
// placed part to another, the standard scale nearest to a needed reduction, and the swap
// between the drawing's coordinates and the surveying convention (X north, Y east).
//
// A layout transform is a scale (x and y factors in a DPoint), an origin and an angle in
// degrees: scale to layout scales each coordinate, rotates about the origin of
// coordinates by the angle and adds the origin; layout to scale is its exact inverse. A
// placement (ArrangeParam) contributes its position Pos, its Angle and its Zoom factors
// and nothing else; the identity placement is position 0, angle 0, factors 1.
#pragma once

#include "cad/convkernel/base/scale.h"
#include "cad/kernel/calc/records.h"

class CDPointArray;
class CDtLine;
class CDtPolyLine;
class CDtRect;
class CQoDtbRecord;
struct ArrangeParam;

DPoint GetScaleToLayoutPoint(DPoint p, DPoint scale, DPoint origin, double angle);
void GetScaleToLayoutPoints(CDPointArray* points, DPoint scale, DPoint origin, double angle);
void GetScaleToLayoutPoints(DPoint* points, int count, DPoint scale, DPoint origin, double angle);
double GetScaleToLayoutDistance(DPoint p, DPoint q, DPoint scale, DPoint origin, double angle);
double GetScaleToLayoutLength(const CDtLine* line, DPoint scale, DPoint origin, double angle);
DPoint GetLayoutToScalePoint(DPoint p, DPoint scale, DPoint origin, double angle);
void GetLayoutToScalePoints(CDPointArray* points, DPoint scale, DPoint origin, double angle);
void GetLayoutToScalePoints(DPoint* points, int count, DPoint scale, DPoint origin, double angle);

// Scales and rotates the record about the base point: moved by -base, rotated by -angle,
// zoomed by 1/scale.x and 1/scale.y about the origin (texts' sizes too), moved by +base.
// 0, the record unchanged, when its condition forbids a parallel move, rotation or
// zoom. The record changes in memory only.
int GetLayoutToScaleRec(CQoDtbRecord* record, DPoint scale, DPoint base, double angle);

// With flag 0 the survey convention: x and y exchanged; other flags leave the point.
void GetCoordinatePoint(DPoint* p, int flag);
DPoint GetCoordinatePoint(DPoint p, int flag);
// With flag 0: 90 - angle, folded into 0 to 360.
void GetCoordinateAngle(double* angle, int flag);
double GetCoordinateAngle(double angle, int flag);
// With flag 0: 360 - angle, folded into 0 to 360.
void GetCoordinateAngle2(double* angle, int flag);
double GetCoordinateAngle2(double angle, int flag);

// A point of the part placed by `from` into the space of the part placed by `to` (or,
// for the Layout forms, into the layout itself).
DPoint TranslateArrangePoint(DPoint p, const ArrangeParam* from, const ArrangeParam* to);
DPoint TranslateArrangeLayoutPoint(DPoint p, const ArrangeParam* from);
// Both stored points translated; a rectangle's corners are not reordered.
void TranslateArrangeLine(DtLine* line, const ArrangeParam* from, const ArrangeParam* to);
void TranslateArrangeRect(DRect* rect, const ArrangeParam* from, const ArrangeParam* to);
void TranslateArrangeLayoutLine(DtLine* line, const ArrangeParam* from);
void TranslateArrangeLayoutRect(DRect* rect, const ArrangeParam* from);
void TranslateArrangePoly(CDtPolyLine* poly, const ArrangeParam* from, const ArrangeParam* to);
void TranslateArrangeLayoutPoly(CDtPolyLine* poly, const ArrangeParam* from);

// The placement that carries the survey points b1, b2 (x north, y east, in metres) onto
// the drawing points a1, a2 (millimetres): angle, equal zoom factors and position. 0 when
// either pair has no length (the angle is stored even then).
int CalcConst2Point(DPoint a1, DPoint a2, DPoint b1, DPoint b2, ArrangeParam* placement);

// 1 when either member is 0; a null scale gives 0 and a debug assertion.
int IsZeroScale(const Scale* scale);

// The standard scale for a needed ratio r (the size needed over the size available): a
// reduction is raised to the next standard denominator of 1, 5, 10, 15, ... 1000 (1 :
// 137 gives 1 : 150) and beyond 1000 to the next multiple of 1000; an enlargement is
// lowered to the next standard factor (7 gives 5 : 1) and beyond 2000 to a multiple of
// 1000. The comparisons use the tolerance 0.1, and the kernel's tolerance is put back
// afterwards. The scale is written in every case, {-1, -1} when none was found (r of 0 or
// less, or beyond 1 : 100000000): 0 and a debug assertion.
int GetNearScale(double ratio, Scale& scale);
// This member's denominators, in the order in which they are tried.
inline constexpr int kNearScaleDenominators[27] = {1,   5,   10,  15,  20,  25,  30,  40,  50,
                                                    60,  70,  80,  90,  100, 150, 200, 250, 300,
                                                    350, 400, 450, 500, 600, 700, 800, 900, 1000};

// The scale at which the extent fits the paper: {1, 1} unless both rectangles are
// non-empty, the paper has width and height, and GetNearScale finds one for the larger
// of the two ratios.
Scale GetFitScale(const CDtRect& paper, const CDtRect& extent);
