/*
 * Passes a client's source, transform and target to the kernel process controller and starts the
 * copy or move. A client first gives a source with SetData or SetDataDbNo, then sets a transform,
 * then calls Copy or Move, which check source and target through Target. The controller only
 * points at its source, so KeepSource holds the object that supplied it and remembers its figure.
 * Failures come back as false from the setters and as -1 from Copy and Move.
 */
#include "cad/kernel/automation/aut_proc_ctrl.h"

#include "cad/kernel/automation/aut_args.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_sch.h"
#include "cad/kernel/automation/aut_work_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/util/automation_value.h"
#include "platform/mfc/array.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;
using platform::com::VARIANT;

namespace {
using P = CAutQoProcCtrl;
}  // namespace

// The last entry makes the type name the default value, the one a client gets when it reads the
// object without naming a member.
const DispatchMember autMembers_CAutQoProcCtrl[] = {
    DispReadOnly<&P::GetObjTypeName>("ObjTypeName"),
    DispProperty<&P::GetLayerMode, &P::SetLayerMode>("LayerMode"),
    DispMethod<&P::SetData>("SetData", "qoWorkDtb,bBaseLink"),
    DispMethod<&P::SetPrll>("SetPrll", "pSrc,pDir"),
    DispMethod<&P::SetZoom>("SetZoom", "pBase,pFact,dwChar"),
    DispMethod<&P::SetMirr>("SetMirr", "pLine"),
    DispMethod<&P::SetRote>("SetRote", "pPoint,Angle"),
    DispMethod<&P::Copy>("Copy", "qoFig,iDbNo,Count"),
    DispMethod<&P::Move>("Move", "qoFig,iDbNo"),
    DispMethod<&P::SetDataDbNo>("SetDataDbNo", "qoFig,nDbNo,ElemTbl"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoProcCtrl, CAutQoObject, "AutQoProcCtrl")

CAutQoProcCtrl::CAutQoProcCtrl() : m_pCtrl(new CQoProcCtrl), m_bOwn(true) {}

// The controller goes first because it still points into data of the source object; releasing that
// object may destroy the data.
CAutQoProcCtrl::~CAutQoProcCtrl() {
    if (m_bOwn) delete m_pCtrl;
    if (m_pSourceGiver) m_pSourceGiver->Release();
}

// The mode is only stored here. Copy and Move turn it into a target layer when they run.
void CAutQoProcCtrl::SetLayerMode(std::int32_t mode) {
    if (m_pCtrl) m_nLayerMode = mode;
}

// The new giver is referenced before the old one is released, so giving the same object twice
// cannot destroy it in between. A null giver drops the old one and leaves just the figure to
// watch.
void CAutQoProcCtrl::KeepSource(platform::com::DispatchObject* giver, CQoFig* fig) {
    if (giver) giver->AddRef();
    if (m_pSourceGiver) m_pSourceGiver->Release();
    m_pSourceGiver = giver;
    m_SourceFig.Set(fig);
}

// Takes a work database or a search and refuses other objects. bBaseLink matters for a work
// database only.
bool CAutQoProcCtrl::SetData(IDispatch* source, std::int32_t bBaseLink) {
    if (!m_pCtrl) return false;
    if (auto* work = FindArg<CAutQoWorkDtb>(source)) {
        CQoWorkDtb* w = work->pGetData();
        if (!w) return false;
        const int set = m_pCtrl->SetData(*w, bBaseLink);
        // Comes after the controller has switched to the new source, because this may release the
        // last reference on the old one.
        KeepSource(work, w->GetFig());
        return set != 0;
    }
    if (auto* search = FindArg<CAutQoSch>(source)) {
        CQoSch* s = search->pGetData();
        if (!s) return false;
        const int set = m_pCtrl->SetData(s);
        KeepSource(search, s->GetFig());
        return set != 0;
    }
    return false;
}

// An omitted point counts as the origin, so leaving out both gives the zero vector and copies stay
// in place.
bool CAutQoProcCtrl::SetPrll(const VARIANT& pSrc, const VARIANT& pDir) {
    DPoint from{}, to{};
    if (!m_pCtrl || !AutQoPointArg(pSrc, {0, 0}, &from) || !AutQoPointArg(pDir, {0, 0}, &to))
        return false;
    return m_pCtrl->SetPrll(from, to) != 0;
}

// An omitted base is the origin and an omitted factor is 1 in both directions, which keeps the
// size.
bool CAutQoProcCtrl::SetZoom(const VARIANT& pBase, const VARIANT& pFact, std::int32_t dwChar) {
    DPoint base{}, factors{};
    if (!m_pCtrl || !AutQoPointArg(pBase, {0, 0}, &base) || !AutQoPointArg(pFact, {1, 1}, &factors))
        return false;
    return m_pCtrl->SetZoom(base, &factors, static_cast<std::uint32_t>(dwChar)) != 0;
}

bool CAutQoProcCtrl::SetMirr(IDispatch* pLine) {
    auto* line = FindArg<CAutQoDtLine>(pLine);
    if (!m_pCtrl || !line) return false;
    return m_pCtrl->SetMirr(line->GetData(), 0) != 0;
}

// The angle is in degrees: turning (4, 9) by 90 about (0, 9) gives (0, 13).
bool CAutQoProcCtrl::SetRote(const VARIANT& pPoint, double angle) {
    DPoint centre{};
    if (!m_pCtrl || !AutQoPointArg(pPoint, {0, 0}, &centre)) return false;
    return m_pCtrl->SetRote(centre, angle) != 0;
}

// On false the outputs must not be used: the figure may already be filled in although its database
// was not found.
bool CAutQoProcCtrl::Target(IDispatch* qoFig, std::int32_t iDbNo, CQoFig** fig, CQoDtb** dtb) {
    if (!m_pCtrl) return false;
    // A source over a figure that has gone must not be read.
    if (m_SourceFig.IsSet() && !m_SourceFig.Get()) return false;
    // The argument can be any automation object that leads to a figure, not just a figure object.
    auto* object = FindArg<CAutQoObject>(qoFig);
    *fig = object ? object->GetAutFig() : nullptr;
    CQoDtbCtrl* ctrl = *fig ? (*fig)->GetDtbCtrl() : nullptr;
    if (!ctrl) return false;
    *dtb = ctrl->GetPtr(iDbNo < 0 ? ctrl->GetActiveDtbNo() : iDbNo);
    return *dtb != nullptr;
}

std::int32_t CAutQoProcCtrl::Copy(IDispatch* qoFig, std::int32_t iDbNo, std::int32_t count) {
    CQoFig* fig = nullptr;
    CQoDtb* dtb = nullptr;
    if (!Target(qoFig, iDbNo, &fig, &dtb)) return -1;
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    // Worked out at each call, so a layer made active after the source was set still counts. With
    // mode 0, or without layers, -1 is passed in place of a layer number.
    m_pCtrl->SetEchgLayer(m_nLayerMode != 0 && layers ? layers->GetActive() : -1, 0xFFFF);
    return m_pCtrl->Copy(fig, dtb, count);
}

std::int32_t CAutQoProcCtrl::Move(IDispatch* qoFig, std::int32_t iDbNo) {
    CQoFig* fig = nullptr;
    CQoDtb* dtb = nullptr;
    if (!Target(qoFig, iDbNo, &fig, &dtb)) return -1;
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    // Set again here because an earlier Copy may have left another layer in the controller.
    m_pCtrl->SetEchgLayer(m_nLayerMode != 0 && layers ? layers->GetActive() : -1, 0xFFFF);
    return m_pCtrl->Move(fig, dtb);
}

// Makes a figure's database the source, limited to the element numbers in ElemTbl when that is an
// array. A negative database number means the active one.
bool CAutQoProcCtrl::SetDataDbNo(IDispatch* qoFig, std::int32_t nDbNo, const VARIANT& ElemTbl) {
    using namespace platform::com;
    if (!m_pCtrl) return false;
    auto* object = FindArg<CAutQoObject>(qoFig);
    CQoFig* fig = object ? object->GetAutFig() : nullptr;
    CQoDtbCtrl* ctrl = fig ? fig->GetDtbCtrl() : nullptr;
    CQoDtb* dtb = ctrl ? ctrl->GetPtr(nDbNo < 0 ? ctrl->GetActiveDtbNo() : nDbNo) : nullptr;
    if (!dtb) return false;
    // Script hosts often pass a variable as a reference to a variant, so the array may sit one
    // level down.
    const VARIANT& table =
        ElemTbl.vt == (VT_BYREF | VT_VARIANT) && ElemTbl.pvarVal ? *ElemTbl.pvarVal : ElemTbl;
    CArray<int, int> numbers;
    const bool list = (table.vt & VT_ARRAY) != 0 && vtGetArrayValue(table, 102, &numbers) >= 0;
    // The kernel keeps its own copy of the list.
    const int set =
        list ? m_pCtrl->SetData(fig, dtb, numbers.GetData(), static_cast<int>(numbers.GetSize()), 0)
             : m_pCtrl->SetData(fig, dtb, nullptr, 0, 0);
    // The figure came in directly, so no object is kept alive for it. Its remembered identity is
    // what lets Target refuse a source whose figure was deleted.
    KeepSource(nullptr, fig);
    return set != 0;
}
