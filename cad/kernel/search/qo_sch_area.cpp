#include "cad/kernel/search/qo_sch_area.h"

#include <cmath>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"

VT_IMPLEMENT_DYNCREATE(CQoSchArea, CQoFigObject)

CQoSchArea::CQoSchArea()
    : m_pSchDtb(std::make_unique<CQoWorkDtb>(kSchDtbOrder, kSchDtbColor, kSchDtbCondition)) {}

CQoSchArea::~CQoSchArea() {
    if (m_pSchDtb != nullptr) m_pSchDtb->Close();
}

void CQoSchArea::SetSchDtbAttr(CQoWorkDtb* dtb) {
    if (dtb == nullptr) return;
    dtb->SetOrder(kSchDtbOrder);
    dtb->SetColorNo(kSchDtbColor);
    dtb->SetCondition(kSchDtbCondition);
}

void CQoSchArea::SetFig(CQoFig* fig) {
    if (fig == GetFig()) return;
    m_pSchDtb->Close();
    CQoFigObject::SetFig(fig);
    if (fig != nullptr) m_pSchDtb->Open(fig);
}

int CQoSchArea::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    m_pSchDtb->FigClose(fig);
    if (m_pLoopDtb != nullptr) m_pLoopDtb->FigClose(fig);
    CQoFigObject::FigClose(fig);
    return 1;
}

int CQoSchArea::SetSch(CQoSch* sch) {
    if (sch == nullptr) return 0;
    if (m_pSch != nullptr && sch->GetFig() != GetFig()) Reset();
    SetFig(sch->GetFig());
    m_pSch = sch;
    return 1;
}

int CQoSchArea::Reset() {
    m_pSchDtb->Close();
    if (GetFig() != nullptr) m_pSchDtb->Open(GetFig());
    if (m_pLoopDtb != nullptr) m_pLoopDtb->Reset();
    return 1;
}

int CQoSchArea::Sleep() {
    m_pSchDtb->Sleep();
    if (m_pLoopDtb != nullptr) m_pLoopDtb->Sleep();
    return 1;
}

int CQoSchArea::Resume() {
    m_pSchDtb->Resume();
    if (m_pLoopDtb != nullptr) m_pLoopDtb->Resume();
    return 1;
}

double CQoSchArea::GetErrDist() const { return m_pLoopDtb != nullptr ? m_pLoopDtb->GetErrDist() : 0.0; }

void CQoSchArea::SetErrDist(double d) {
    if (m_pLoopDtb != nullptr) m_pLoopDtb->SetErrDist(d);
}

int CQoSchArea::IsZERO(double x) const { return std::fabs(x) < GetErrDist() ? 1 : 0; }

std::unique_ptr<CQoWorkDtb> CQoSchArea::ExchangeSchDtb(std::unique_ptr<CQoWorkDtb> dtb) {
    if (dtb == nullptr) return nullptr;
    std::swap(m_pSchDtb, dtb);
    return dtb;
}

int CQoSchArea::SetTarget(CQoFig* fig, int) {
    if (fig == GetFig()) {
        m_pSchDtb->Erase(-1);
    } else {
        m_pSchDtb->Close();
    }
    if (fig == nullptr) return 0;
    SetFig(fig);
    if (GetFig() != nullptr && m_pSchDtb->GetDtb() == nullptr) m_pSchDtb->Open(GetFig());
    if (m_pLoopDtb != nullptr) m_pLoopDtb->Reset();
    return 1;
}
