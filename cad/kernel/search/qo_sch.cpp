// Placeholder bodies of the element search.
#include "cad/kernel/search/qo_sch.h"

VT_IMPLEMENT_DYNCREATE(CQoSch, CQoDtbObject)

SchModuleState& qoSchModuleState() {
    static SchModuleState state;
    return state;
}
SchElem SchPointGetElem(const SchPoint&, int) { return {nullptr, 0, kSchNoDist}; }
void SchPointSetElem(SchPoint*, int, const SchElem*) {}

CQoSch::CQoSch() {}
CQoSch::CQoSch(CQoFig* fig, int nDtbNo) {
    SetFig(fig);
    SetDtbNo(nDtbNo);
}
CQoSch::~CQoSch() = default;
void CQoSch::SetLayNo(int n) { m_nLayNo = n; }
void CQoSch::SetDist(const DPoint*) {}
void CQoSch::SetMode(std::uint32_t dwCmdType, std::uint32_t dwMode) {
    m_dwCmdType = dwCmdType;
    m_dwMode = dwMode;
}
void CQoSch::GetMode(std::uint32_t* dwCmdType, std::uint32_t* dwMode) const {
    *dwCmdType = m_dwCmdType;
    *dwMode = m_dwMode;
}
void CQoSch::IncSchElemNum(int n) { m_nSchElemNum += n; }
void CQoSch::SetElemMask(const CQoElemMask&) {}
void CQoSch::SetElemMask(const ElemMask*) {}
void CQoSch::GetElemMask(ElemMask*) const {}
void CQoSch::SetDrawMask(const CQoElemMask&) {}
void CQoSch::SetDrawMask(const ElemMask*) {}
void CQoSch::GetDrawMask(ElemMask*) const {}
void CQoSch::SetPoint(const DPoint*) {}
int CQoSch::GetPoint(DPoint*) const { return 0; }
void CQoSch::SetLine(const DtLine*) {}
int CQoSch::GetLine(DtLine*) const { return 0; }
void CQoSch::SetArc(const DtArc*) {}
int CQoSch::GetArc(DtArc*) const { return 0; }
void CQoSch::SetEllipse(const DtEllipse*) {}
int CQoSch::GetEllipse(DtEllipse*) const { return 0; }
void CQoSch::SetPolyLine(const DtPolyLine*) {}
int CQoSch::GetPolyLine(DtPolyLine*) const { return 0; }
void CQoSch::SetRect(const DRect*) {}
int CQoSch::GetRect(DRect*) const { return 0; }
void CQoSch::SetElemArray(CQoElemArray*) {}
CQoElemArray* CQoSch::GetElemArray() const { return nullptr; }
void CQoSch::SetCustamFunc(DtbLoopProc, long, int) {}
void CQoSch::GetCustamFunc(DtbLoopProc*, long*, int*) const {}
int CQoSch::SchElem(int, const DPoint*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int, const DRect*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int, const DtLine*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int, const StLine*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int, const DtArc*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int, const DtCircle*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int, const DtEllipse*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int, const DtPolyLine*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int, CQoElemArray*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int, const DtbRecord*, double, std::uint32_t) { return 0; }
int CQoSch::SchElem(int) { return 0; }
int CQoSch::SchElem2(int, const DtbRecord*, double, std::uint32_t) { return 0; }
int CQoSch::GetSchElem(int, ::SchElem*) const { return 0; }
int CQoSch::DeleteSchElem(int, int) { return 0; }
void CQoSch::SortSchElemDist() {}
int CQoSch::GetSchPoint(int, SchPoint*) const { return 0; }
int CQoSch::DelSchPoint(int) { return 0; }
int CQoSch::GetSchPointElem(int, ::SchElem*) const { return 0; }
int CQoSch::GetSchPointDtbNo(const SchPoint*) const { return -1; }
int CQoSch::SchElemEntry(const ::SchElem*) { return 0; }
int CQoSch::SchElemLoopRead(std::uint32_t, LoopReadFunc, long) { return 0; }
int CQoSch::SchElemLoopPtr(DtbLoopProc, long) { return 0; }
int CQoSch::IsSchBreak() { return 0; }
int CQoSch::NodeChildCheck(std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord*, CQoSch*, double*, int*) { return 0; }
int CQoSch::ElemCheckCallBack(std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord*, long) { return 0; }
int CQoSch::EasyElemCheckCallBack(std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord*, long) { return 0; }
int CQoSch::DistCheckProcCall(CQoDtbRecord*, CQoEntityProc*, const DPoint*, double*, int*) { return 0; }
int CQoSch::ElemCheck(::SchElem*, const DtbRecord*, CQoEntityProc*, DPoint*, long) { return 0; }
int CQoSch::ElemCheck2(::SchElem*, const DtbRecord*, long) { return 0; }
int CQoSch::CompareSchElem(const ::SchElem&, const ::SchElem&) const { return 0; }
int CQoSch::SchDtb(int, const DPoint*, int, DtbLoopProc, long) { return 0; }
int CQoSch::LoopPtrElem(int, DtbLoopProc, long) { return 0; }
int CQoSch::LoopPtrDtb(CQoDtb*, std::uint32_t, DtbLoopProc, long, int) { return 0; }
int CQoSch::RunSearch(int, double, std::uint32_t, int, DtbLoopProc, long) { return 0; }
void CQoSch::SetWindow(const DRect&) {}
int CQoSch::QuickWindowCheck(const DtbRecord*, const DPoint*) const { return 0; }
int CQoSch::FindElemNoSchElem(int, CQoDtb*, std::uint32_t) const { return -1; }
void CQoSch::TreeCheckSchElem() {}
