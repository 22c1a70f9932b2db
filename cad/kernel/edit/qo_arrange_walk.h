// The walk over placements shared by the arrange controller's sources: every live node
// record of one database (or of all when no is negative), all levels.
#pragma once

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

// visit(dtbNo, record) for the nodes that wanted(dtbNo, recordNo) keeps; false when a
// record could not be read (the walk goes on).
template <class Wanted, class Visit>
bool qoArrangeEachNode(CQoDtbCtrl* ctrl, int only, Wanted wanted, Visit visit) {
    bool whole = true;
    for (int no = only < 0 ? 0 : only; no < ctrl->GetDtbCount() && (only < 0 || no == only); ++no) {
        CQoDtb* dtb = ctrl->GetPtr(no);
        if (dtb == nullptr) continue;
        for (std::uint32_t n = 1; n <= dtb->GetRecordCount(); ++n) {
            const CellRecord* cell = dtb->GetCPtr(n);
            if (cell == nullptr || (cell->Head.Status & (kCellNext | kCellDeleted)) != 0) continue;
            if ((cell->First.Rec.Etype & kEtypeNode) == 0 || !wanted(no, n)) continue;
            CQoDtbRecord rec;
            if (ctrl->Read(no, n, &rec) < 0) {
                whole = false;
                continue;
            }
            visit(no, rec);
        }
    }
    return whole;
}

template <class Visit>
bool qoArrangeEachNode(CQoDtbCtrl* ctrl, int only, Visit visit) {
    return qoArrangeEachNode(ctrl, only, [](int, std::uint32_t) { return true; }, visit);
}
