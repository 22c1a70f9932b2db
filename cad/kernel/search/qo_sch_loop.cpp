#include "cad/kernel/search/qo_sch_loop.h"

#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/search/qo_sch.h"

VT_IMPLEMENT_DYNCREATE(CQoSchLoop, CQoFigObject)

CQoSchLoop::CQoSchLoop() : m_FixedLoopDtb(5, kFixedLoopColor, kLoopDtbCondition) {
    m_CurLoopDtb.SetOrder(5);
    m_CurLoopDtb.SetColorNo(kCurLoopColor);
    m_CurLoopDtb.CQoWorkDtb::SetCondition(kLoopDtbCondition);
    m_SchArea.SetLoopDtb(&m_CurLoopDtb);
}

CQoSchLoop::~CQoSchLoop() {
    m_FixedLoopDtb.Close();
    m_CurLoopDtb.Close();
}

void CQoSchLoop::SetFig(CQoFig* fig) {
    if (fig == GetFig()) return;
    m_FixedLoopDtb.Close();
    m_CurLoopDtb.Close();
    m_SchArea.SetFig(fig);
    CQoFigObject::SetFig(fig);
    if (fig == nullptr) return;
    m_FixedLoopDtb.Open(fig);
    m_CurLoopDtb.Open(fig);
    m_CurLoopDtb.Reset();
}

int CQoSchLoop::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    Reset();
    m_FixedLoopDtb.FigClose(fig);
    m_CurLoopDtb.FigClose(fig);
    m_SchArea.FigClose(fig);
    CQoFigObject::FigClose(fig);
    return 1;
}

int CQoSchLoop::Reset() {
    m_FixedLoopDtb.Close();
    m_CurLoopDtb.Reset();
    // The figure is forgotten without the closing and reopening of SetFig: the fixed
    // loops went with the database and the current loop was emptied above.
    CQoFigObject::SetFig(nullptr);
    m_pSch = nullptr;
    return 1;
}

int CQoSchLoop::Sleep(int) {
    m_FixedLoopDtb.Sleep();
    m_CurLoopDtb.Sleep();
    return 1;
}

int CQoSchLoop::Resume(int) {
    m_CurLoopDtb.Resume();
    m_FixedLoopDtb.Resume();
    return 1;
}

int CQoSchLoop::SchElemEntryCheckFunc(CQoSch*, CQoDtb*, std::uint32_t, const DtbRecord*) { return 1; }

int CQoSchLoop::SetSch(CQoSch* sch) {
    if (sch == nullptr) return 0;
    if (m_pSch != nullptr && sch->GetFig() != GetFig()) Reset();
    SetFig(sch->GetFig());
    m_pSch = sch;
    sch->SetSchElemEntryCheckFunc(SchElemEntryCheckFunc);
    return 1;
}

int CQoSchLoop::Init(CQoSch* sch, std::uint32_t condition, double errDist) {
    if (SetSch(sch) == 0) return 0;
    SetCondition(condition);
    if (errDist > 0) SetErrDist(errDist);
    m_SchArea.SetSch(sch);
    return 1;
}

int CQoSchLoop::GetDtbNoCurLoop() const { return m_CurLoopDtb.GetDtbNo(); }

int CQoSchLoop::GetDtbNoFixedLoop() const { return m_FixedLoopDtb.GetDtbNo(); }

int CQoSchLoop::GetNodeInfoEx(const CQoDtbRecord* rec, int* dir, std::uint32_t* flags, DRect* rect,
                              double* length, double* area) {
    if (rec == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = rec->GetExAttr(kNodeInfoName, &size);
    // A damaged or foreign attribute shorter than the block is no loop node at all.
    if (data == nullptr || size < sizeof(SchLoopNodeInfo)) return 0;
    SchLoopNodeInfo info;
    std::memcpy(&info, data, sizeof info);
    if (dir != nullptr) *dir = info.Dir;
    if (flags != nullptr) *flags = info.Flags;
    if (rect != nullptr) *rect = info.Rect;
    if (length != nullptr) *length = info.Length;
    if (area != nullptr) *area = info.Area;
    return 1;
}

int CQoSchLoop::GetNodeInfo(const CQoDtbRecord* rec, int* dir, int* closed, DRect* rect, double* length) {
    std::uint32_t flags = 0;
    if (GetNodeInfoEx(rec, dir, &flags, rect, length, nullptr) == 0) return 0;
    if (closed != nullptr) *closed = (flags & kNodeClosed) != 0 ? 1 : 0;
    return 1;
}
