#include "cad/kernel/automation/aut_hatch_attr.h"

#include <new>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"

using platform::com::DispatchMember;
using platform::com::DispatchObject;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {

// Longest path a file-name field holds, its terminating zero excluded.
constexpr std::size_t kMaxPath = 259;

bool InRange(std::int32_t index, std::int32_t count) { return index >= 0 && index < count; }

}  // namespace

// ---- the shared parts ----
template <class T>
IDispatch* CAutQoHatchRecord<T>::PointAt(std::size_t offset) {
    return this->template HandOutKeeping<CAutQoDtPoint>(this, this, static_cast<int>(offset));
}

template <class T>
IDispatch* CAutQoHatchRecord<T>::AttrAt(std::size_t offset) {
    return this->HandOut(new (std::nothrow) CAutQoHatchAttr(
        [this, offset] { return FieldAt<_HatchAttr>(offset); }, this));
}

// ---- attribute ----
namespace {
using A = CAutQoHatchAttr;
}  // namespace

const DispatchMember autMembers_CAutQoHatchAttr[] = {
    DispReadOnly<&A::GetTypeName>("ObjTypeName"),
    DispProperty<&A::GetPen, &A::SetPen>("Pen"),
    DispProperty<&A::GetColorNo, &A::SetColorNo>("ColorNo"),
    DispProperty<&A::GetStyle, &A::SetStyle>("Style"),
    DispMethod<&A::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoHatchAttr, CAutQoObject, "AutQoHatchAttr")

CAutQoHatchAttr::CAutQoHatchAttr(std::function<_HatchAttr*()> resolve, DispatchObject* owner)
    : m_Resolve(std::move(resolve)) {
    if (_HatchAttr* bound = m_Resolve()) *pGetData() = *bound;
    KeepAlive(owner);
}

_HatchAttr* CAutQoHatchAttr::Attr() {
    _HatchAttr* bound = m_Resolve ? m_Resolve() : nullptr;
    return bound ? bound : pGetData();
}

IDispatch* CAutQoHatchAttr::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoHatchAttr(*Attr()));
}

// ---- fill and SXF area ----
namespace {
using F = CAutQoHatchFill;
using SA = CAutQoHatchSxfArea;
}  // namespace

const DispatchMember autMembers_CAutQoHatchFill[] = {
    DispReadOnly<&F::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&F::GetAttr>("Attr"),
    DispProperty<&F::GetType, &F::SetType>("Type"),
    DispProperty<&F::GetOption, &F::SetOption>("Option"),
    DispMethod<&F::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoHatchFill, CAutQoObject, "AutQoHatchFill")

IDispatch* CAutQoHatchFill::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoHatchFill(Record()));
}

const DispatchMember autMembers_CAutQoHatchSxfArea[] = {
    DispReadOnly<&SA::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&SA::GetAttr>("Attr"),
    DispProperty<&SA::GetType, &SA::SetType>("Type"),
    DispProperty<&SA::GetOption, &SA::SetOption>("Option"),
    DispMethod<&SA::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
// The type library describes no interface for the area object; it answers one of its own.
namespace {
constexpr platform::com::IID kSxfAreaIID = platform::com::MakeGuid("971a9685-8216-436d-9a99-8ba74a3b9712");
}  // namespace
VT_IMPLEMENT_AUTOMATION_IID(CAutQoHatchSxfArea, CAutQoHatchFill, "AutQoHatchSxfArea", &kSxfAreaIID)

IDispatch* CAutQoHatchSxfArea::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoHatchSxfArea(Record()));
}

// ---- line ----
namespace {
using L = CAutQoHatchLine;
}  // namespace

const DispatchMember autMembers_CAutQoHatchLine[] = {
    DispReadOnly<&L::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&L::GetBase>("Base"),
    DispProperty<&L::GetOption, &L::SetOption>("Option"),
    DispReadOnly<&L::GetAttr>("Attr"),
    DispProperty<&L::GetPitchCount, &L::SetPitchCount>("nPitch"),
    DispProperty<&L::GetAngleCount, &L::SetAngleCount>("nAngle"),
    DispMethod<&L::Duplicate>("Duplicate"),
    DispProperty<&L::GetPitch, &L::SetPitch>("Pitch", "nIndex"),
    DispProperty<&L::GetAngle, &L::SetAngle>("Angle", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoHatchLine, CAutQoObject, "AutQoHatchLine")

IDispatch* CAutQoHatchLine::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoHatchLine(Record()));
}
double CAutQoHatchLine::GetPitch(std::int32_t index) {
    return InRange(index, 4) ? pGetData()->Pitch[index] : 0.0;
}
void CAutQoHatchLine::SetPitch(std::int32_t index, double v) {
    if (InRange(index, 4)) pGetData()->Pitch[index] = v;
}
double CAutQoHatchLine::GetAngle(std::int32_t index) {
    return InRange(index, 4) ? pGetData()->Angle[index] : 0.0;
}
void CAutQoHatchLine::SetAngle(std::int32_t index, double v) {
    if (InRange(index, 4)) pGetData()->Angle[index] = v;
}

// ---- pattern ----
namespace {
using P = CAutQoHatchPattern;
}  // namespace

const DispatchMember autMembers_CAutQoHatchPattern[] = {
    DispReadOnly<&P::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&P::GetBase>("Base"),
    DispReadOnly<&P::GetAttr>("Attr"),
    DispProperty<&P::GetAngle, &P::SetAngle>("Angle"),
    DispReadOnly<&P::GetZoom>("Zoom"),
    DispProperty<&P::GetPatternNo, &P::SetPatternNo>("PatternNo"),
    DispProperty<&P::GetPitchDist, &P::SetPitchDist>("PitchDist", "nIndex"),
    DispProperty<&P::GetPitchAngle, &P::SetPitchAngle>("PitchAngle", "nIndex"),
    DispMethod<static_cast<bool (P::*)(IDispatch*, std::int32_t, IDispatch*, std::int32_t)>(
        &P::SetPattern)>("SetPattern", "dspFig,nDtbNo,dspBase,bReplace"),
    DispMethod<&P::SetPatternFile>("SetPatternFile", "strPatternFile,dspBase,bReplace"),
    DispMethod<&P::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoHatchPattern, CAutQoObject, "AutQoHatchPattern")

CAutQoHatchPattern::CAutQoHatchPattern() { pGetData()->Zoom = DPoint{1.0, 1.0}; }

double CAutQoHatchPattern::GetPitchDist(std::int32_t index) {
    return InRange(index, 3) ? pGetData()->Pitch[index].PitchDist : -1.0;
}
void CAutQoHatchPattern::SetPitchDist(std::int32_t index, double v) {
    if (InRange(index, 3)) pGetData()->Pitch[index].PitchDist = v;
}
double CAutQoHatchPattern::GetPitchAngle(std::int32_t index) {
    return InRange(index, 3) ? pGetData()->Pitch[index].PitchAngle : -1.0;
}
void CAutQoHatchPattern::SetPitchAngle(std::int32_t index, double v) {
    if (InRange(index, 3)) pGetData()->Pitch[index].PitchAngle = v;
}

void CAutQoHatchPattern::SetBase(IDispatch* base) {
    m_Source.base = DPoint{0, 0};
    if (auto* point = FindArg<CAutQoDtPoint>(base)) m_Source.base = point->GetData();
}

bool CAutQoHatchPattern::SetPattern(IDispatch* fig, std::int32_t dtbNo, IDispatch* base,
                                    std::int32_t replace) {
    auto* object = FindArg<CAutQoObject>(fig);
    CQoFig* figure = object ? object->GetAutFig() : nullptr;
    SetPattern(figure, dtbNo, base, replace);
    if (figure) {
        // The figure object stays while the source names its figure.
        object->AddRef();
        std::shared_ptr<void> held(static_cast<CAutQoObject*>(object),
                                   [](void* o) { static_cast<CAutQoObject*>(o)->Release(); });
        m_Source.keep = std::shared_ptr<CQoFig>(held, figure);
    }
    return true;
}

bool CAutQoHatchPattern::SetPattern(CQoFig* fig, std::int32_t dtbNo, IDispatch* base,
                                    std::int32_t replace) {
    m_Source.keep.reset();
    m_Source.loaded = false;
    m_Source.fig = fig;
    if (dtbNo < 0 && fig && fig->GetDtbCtrl()) dtbNo = fig->GetDtbCtrl()->GetActiveDtbNo();
    m_Source.dtbNo = dtbNo;
    SetBase(base);
    m_Source.replace = replace;
    return true;
}

bool CAutQoHatchPattern::SetPatternFile(const std::string& path, IDispatch* base,
                                        std::int32_t replace) {
    // A longer path would not fit the file-name fields it is kept in.
    if (path.empty() || path.size() > kMaxPath) return false;
    if (m_Source.loaded) {
        CQoDtbCtrl* dtbs = m_Source.keep->GetDtbCtrl();
        for (int no = dtbs ? dtbs->GetNextDtbNo(-1) : -1; no >= 0; no = dtbs->GetNextDtbNo(no))
            dtbs->RemoveAll(no);
    } else {
        CQoFig* made = new (std::nothrow) CQoFig(-1, DefaultFigServices());
        if (!made) return false;
        m_Source.keep.reset(made);
        m_Source.loaded = true;
    }
    CQoFig* fig = m_Source.keep.get();
    m_Source.fig = fig;
    if (!qoGetFigManager().DoLoad(path.c_str(), fig, nullptr, nullptr)) return false;
    m_Source.dtbNo = fig->GetDtbCtrl() ? fig->GetDtbCtrl()->GetActiveDtbNo() : -1;
    SetBase(base);
    m_Source.replace = replace;
    // The pattern is taken at scale 1: the area grows by the figure's scale factor.
    if (CQoFigInt* settings = fig->GetFigInt()) {
        double factor = settings->GetFigScale(nullptr, nullptr);
        DRect area;
        settings->GetArea(&area);
        area.Min.x *= factor;
        area.Min.y *= factor;
        area.Max.x *= factor;
        area.Max.y *= factor;
        settings->SetArea(&area, 1);
        settings->SetFigScale(1, 1, 1, nullptr);
    }
    return true;
}

IDispatch* CAutQoHatchPattern::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoHatchPattern(Record()));
}

// ---- SXF line ----
namespace {
using SX = CAutQoHatchSxfAttr;
using SL = CAutQoHatchSxfLine;
}  // namespace

const DispatchMember autMembers_CAutQoHatchSxfAttr[] = {
    DispReadOnly<&SX::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&SX::GetAttr>("Attr"),
    DispProperty<&SX::GetPitch, &SX::SetPitch>("Pitch"),
    DispProperty<&SX::GetAngle, &SX::SetAngle>("Angle"),
    DispReadOnly<&SX::GetOffset>("Offset"),
    DispMethod<&SX::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION_UNREGISTERED(CAutQoHatchSxfAttr, CAutQoObject, "AutQoHatchSxfAttr")

IDispatch* CAutQoHatchSxfAttr::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoHatchSxfAttr(Record()));
}

const DispatchMember autMembers_CAutQoHatchSxfLine[] = {
    DispReadOnly<&SL::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&SL::GetBase>("Base"),
    DispProperty<&SL::GetOption, &SL::SetOption>("Option"),
    DispProperty<&SL::GetLineCount, &SL::SetLineCount>("nLine"),
    DispMethod<&SL::Duplicate>("Duplicate"),
    DispReadOnly<&SL::GetLine>("Line", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoHatchSxfLine, CAutQoObject, "AutQoHatchSxfLine")

IDispatch* CAutQoHatchSxfLine::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoHatchSxfLine(Record()));
}

IDispatch* CAutQoHatchSxfLine::GetLine(std::int32_t index) {
    if (!InRange(index, 4)) return nullptr;
    std::size_t offset = offsetof(_HatchSxfLine, Line) + sizeof(_HatchSxfAttr) * static_cast<std::size_t>(index);
    return HandOut(new (std::nothrow) CAutQoHatchSxfAttr(
        [this, offset] { return FieldAt<_HatchSxfAttr>(offset); }, this));
}

template class CAutQoHatchRecord<_HatchFill>;
template class CAutQoHatchRecord<_HatchLine>;
template class CAutQoHatchRecord<_HatchPattern>;
template class CAutQoHatchRecord<_HatchSxfAttr>;
template class CAutQoHatchRecord<_HatchSxfLine>;
