// Whether a change to a database goes to the undo log: the figure's undo controller is
// bound and enabled, and the database does not refuse undo (condition 0x2). Inline, as the
// update of every converted record asks it.
#pragma once

#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"

namespace dtb_undo {

// The controller a change goes to, or null when it is not recorded: a writer that logs
// the change it asked about takes the controller from here, not once more.
inline CQoUndoCtrl* Recorder(const CQoFigBase& part, const CQoDtb* dtb) {
    if (dtb == nullptr || (dtb->GetCondition() & kDtbNoUndo) != 0) return nullptr;
    CQoUndoCtrl* undo = part.GetUndoCtrl();
    return undo != nullptr && undo->IsEnable() != 0 ? undo : nullptr;
}

inline bool Records(const CQoFigBase& part, const CQoDtb* dtb) {
    return Recorder(part, dtb) != nullptr;
}

}  // namespace dtb_undo
