/*
 * Finds the sheet number behind a database and gives it to a node already written there, which is
 * read, converted through a callback and stored again.
 */
#include "cad/converters/records/zucv_rec_block.h"

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace carrowby {

int SheetNoOfDtb(CQoDtbCtrl* ctrl, int dtbNo) {
    auto* sheet = ctrl != nullptr ? ZuCvCast<CZuCvSheet>(*ctrl, ctrl->GetPtr(dtbNo)) : nullptr;
    return sheet != nullptr ? sheet->GetSheetNo() : -1;
}

void MakeWrittenNodeConverter(CQoDtbCtrl* ctrl, int dtbNo, long recNo, int (*init)(CQoDtbRecord*)) {
    CQoDtbRecord node;
    // Checked left to right, so init only ever sees a record that was read successfully.
    if (ctrl == nullptr || recNo <= 0 || ctrl->Read(dtbNo, static_cast<std::uint32_t>(recNo), &node) < 0 || !init(&node))
        return;
    CZuCvRecord::View(node).SetSheetNo(SheetNoOfDtb(ctrl, dtbNo));
    ctrl->Update(dtbNo, static_cast<std::uint32_t>(recNo), node);
}

}  // namespace carrowby
