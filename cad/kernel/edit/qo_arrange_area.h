// What the drawing, extents and resolving of placed parts share about a placement's clip
// outline.
#pragma once

#include "cad/kernel/dtb/qo_arrange_param.h"

class CQoDtbRecord;
class CQoElemArray;

namespace cad::edit::detail {

// Moves elements given in the coordinates of the node's parent (the clip outline) to
// where the outer placement r puts them: zoom and rotation about the origin, then r's
// translation, in the paper units of a placement that forces its layer.
void MapAreaToOuter(CQoDtbRecord* node, const _ArrangeExAttr& attr, const ArrangeParam& r, CQoElemArray* elems);

}  // namespace cad::edit::detail
