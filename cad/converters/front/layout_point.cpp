#include "cad/converters/front/layout_point.h"

#include "cad/convkernel/base/scale_layout.h"

DPoint SheetPointOnLayout(DPoint point, const ArrangeParam* sheet) { return TranslateArrangeLayoutPoint(point, sheet); }
