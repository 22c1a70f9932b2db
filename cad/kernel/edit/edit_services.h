// What the edit processes answer the floors below them: the zoom and turn of a figure's
// records and the write-back of a placed part (qo_fig_father_place.h) for the figure, the
// copy a drag draws for the views, and the node resolution for the converters. The
// kernel's services (cad/kernel/services) hand them down.
#pragma once

#include "cad/kernel/convert/qo_conv_resolve.h"
#include "cad/kernel/view/drag_copy.h"

namespace cad::edit {

// The records of one database zoomed or turned in place through the process controller,
// each record by its own transform (a node by its entity process).
void ZoomDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double factor);
void TurnDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double angle);

// The drag's copy through the bulk edits.
class BulkDragCopy final : public DragCopy {
public:
    constexpr BulkDragCopy() = default;
    int CopyInto(const DragSource& source, CQoFig& work, const DPoint& first, double factor) const override;
};

// The resolution of composite nodes by the process controller, and the packing of the
// arrange database.
class ProcNodeResolution final : public NodeResolution {
public:
    constexpr ProcNodeResolution() = default;
    int ResolveNodes(const ArrangeParam* param, CQoFig* fig, CQoDtb* dtb) const override;
    int PackArrange(CQoFig* fig) const override;
};

}  // namespace cad::edit
