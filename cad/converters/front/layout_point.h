// A point of a sheet placed by its arrangement, on the layout paper. Kept apart from the
// figure-converter headers, whose drawing-scale type has the same name as the one the
// layout helpers use.
#pragma once

#include "cad/kernel/calc/records.h"

struct ArrangeParam;

DPoint SheetPointOnLayout(DPoint point, const ArrangeParam* sheet);
// A point of the layout paper in the space of the sheet that the arrangement places.
DPoint LayoutPointOnSheet(DPoint point, const ArrangeParam* sheet);
