// Whether a change to a database goes to the undo log: the figure's undo controller is
// bound and enabled, and the database does not refuse undo (condition 0x2). Inline, as the
// update of every converted record asks it.
#pragma once

#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"

namespace dtb_undo {

inline bool Records(const CQoFigBase& part, const CQoDtb* dtb) {
    if (dtb == nullptr || (dtb->GetCondition() & kDtbNoUndo) != 0) return false;
    const CQoUndoCtrl* undo = part.GetUndoCtrl();
    return undo != nullptr && undo->IsEnable() != 0;
}

}  // namespace dtb_undo
