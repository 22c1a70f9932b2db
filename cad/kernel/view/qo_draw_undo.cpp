/*
 * Undo and redo share one path: both pass DrawWhen the two statuses they react to, and it redraws
 * the element through the figure's view controller when its database is on display. The element
 * number and colour are stored after the base's fields.
 */
#include "cad/kernel/view/qo_draw_undo.h"

#include <cstdint>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/mfc/archive.h"

VT_IMPLEMENT_DYNCREATE(CQoDrawUndo, CQoUndoRec)

namespace {
constexpr int kStatusNew = 2;
constexpr int kStatusModify = 3;
constexpr int kStatusDelete = 5;
}  // namespace

int CQoDrawUndo::DrawWhen(int statusA, int statusB) {
    CQoFig* fig = GetFig();
    CQoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
    if (views == nullptr) return 0;
    const int status = GetStatus();
    CQoDtbCtrl* dtbCtrl = fig->GetDtbCtrl();
    if ((status == statusA || status == statusB) && dtbCtrl != nullptr &&
        dtbCtrl->IsDisplay(GetDtbNo()) != 0) {
        views->Draw(GetDtbNo(), m_iElemNo, m_iDrawColor);
    }
    // Also reached when nothing was drawn, as for a hidden database: 1 says only that a view
    // controller was there.
    return 1;
}

int CQoDrawUndo::DoUndo() {
    return DrawWhen(kStatusDelete, kStatusModify);
}

int CQoDrawUndo::DoRedo() {
    return DrawWhen(kStatusNew, kStatusModify);
}

void CQoDrawUndo::Serialize(CArchive& ar) {
    CQoUndoRec::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_iElemNo) << static_cast<std::int32_t>(m_iDrawColor);
        return;
    }
    std::int32_t elemNo = 0;
    std::int32_t colour = 0;
    ar >> elemNo >> colour;
    m_iElemNo = elemNo;
    m_iDrawColor = colour;
}
