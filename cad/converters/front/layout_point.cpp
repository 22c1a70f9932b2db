/*
 * Moves points between a placed sheet and the layout paper, for which a default-constructed
 * arrangement stands on the way back.
 */
#include "cad/converters/front/layout_point.h"

#include "cad/convkernel/base/scale_layout.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

DPoint SheetPointOnLayout(DPoint point, const ArrangeParam* sheet) { return TranslateArrangeLayoutPoint(point, sheet); }

DPoint LayoutPointOnSheet(DPoint point, const ArrangeParam* sheet) {
    const CQoArrangeParam layout;
    return TranslateArrangePoint(point, &layout, sheet);
}
