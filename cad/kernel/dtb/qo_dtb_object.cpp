/*
 * Binds an object to one database of one figure and answers queries through it. SetFig, FigClose
 * and DtbClose release the database through the virtual SetDtb, so an override sees each release.
 * A number is looked up through the bound figure's controller.
 */
#include "cad/kernel/dtb/qo_dtb_object.h"

#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CQoDtbObject, CQoFigObject)

void CQoDtbObject::SetFig(FigHost* fig) {
    if (fig == GetFigHost()) return;
    // The database goes first, while the old figure is still bound.
    SetDtb(nullptr);
    CQoFigObject::SetFig(fig);
}

int CQoDtbObject::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    SetDtb(nullptr);
    return CQoFigObject::FigClose(fig);
}

int CQoDtbObject::DtbClose(CQoDtb* dtb) {
    if (dtb == nullptr || dtb != m_pDtb) return 0;
    SetDtb(nullptr);
    return 1;
}

void CQoDtbObject::SetDtbCtrl(CQoDtbCtrl* ctrl) {
    if (ctrl != nullptr) SetFig(ctrl->GetFigHost());
}

void CQoDtbObject::SetDtbNo(int no) {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (GetFig() == nullptr || ctrl == nullptr) return;
    SetDtb(ctrl->GetPtr(no));
}

void CQoDtbObject::SetDtbNo(CQoDtbCtrl* ctrl, int no) {
    SetDtbCtrl(ctrl);
    SetDtbNo(no);
}

int CQoDtbObject::GetDtbNo() const {
    return m_pDtb != nullptr ? m_pDtb->GetDtbNo() : -1;
}

std::uint32_t CQoDtbObject::GetRecordCount() const {
    return m_pDtb != nullptr ? m_pDtb->GetRecordCount() : 0;
}
