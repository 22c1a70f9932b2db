// The layout helpers that the AutoCAD members use, kept apart from the figure-converter
// headers, whose drawing-scale type has the same name as the one the layout helpers use.
#pragma once

#include "cad/kernel/calc/records.h"

// The whole-number sheet scale of a viewport's scale factor: 1/n below 1, n above, each
// rounded to the nearest whole n; 1 when the factor is no fraction.
double ViewportSheetScale(double factor);
// A point of the paper in a sheet's scale space and back, for a sheet of that scale,
// base point and angle.
DPoint PaperToSheetPoint(DPoint p, DPoint scale, DPoint base, double angle);
DPoint SheetToPaperPoint(DPoint p, DPoint scale, DPoint base, double angle);
// r joins the union; the first rectangle joined becomes it.
void UniteRect(DRect& all, const DRect& r, bool& joined);
