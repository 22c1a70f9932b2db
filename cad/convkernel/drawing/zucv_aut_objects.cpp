/*
 * Lets automation clients reach a drawing's sheets and layers through thin wrappers over the
 * kernel objects. A client attaches the figure object with SetQoFig, asks it for a sheet or layer
 * control, and asks that for single sheets or layers. MakeChild builds these wrappers and ties
 * them to their parent's watch on the figure, so that their kernel pointers are cleared when the
 * figure goes; this is why the methods test their pointer on each call. The class names are
 * entered once while the library loads and can be removed and entered again.
 */
#include "cad/convkernel/drawing/zucv_aut_objects.h"

#include <iterator>
#include <new>

#include "cad/convkernel/base/unload_steps.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/automation/aut_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"

using namespace platform::com;

namespace {

// The exception code that IsScaleXY raises when its wrapper has no sheet.
constexpr WORD kNoSheetError = 1001;

// A child object over the kernel object, handed out with its single reference and
// entered into the collection; null when there is nothing to wrap. An object that cannot
// be made raises exception 503.
template <class Aut, class Wrapped>
IDispatch* MakeChild(Wrapped* wrapped, const CAutQoObject& parent) {
    if (wrapped == nullptr) return nullptr;
    // The non-throwing new turns a failed allocation into null, which HandOut receives in place of
    // a C++ exception passing through the automation call.
    Aut* made = new (std::nothrow) Aut(wrapped);
    // Must come before the object is handed out: from here on the child follows the same figure as
    // its parent and drops its kernel pointer when that figure goes.
    if (made != nullptr) made->WatchAs(parent);
    return CAutQoObject::HandOut(made);
}

}  // namespace

// ---- the figure ----

using ZF = CAutZuCvFig;
// Ties the names that clients call to the member functions. Parameter names follow the method's
// name, several of them in one string separated by commas.
const DispatchMember autMembers_CAutZuCvFig[] = {
    DispReadOnly<&ZF::GetObjTypeName>("ObjTypeName"),
    DispMethod<&ZF::SetQoFig>("SetQoFig", "pQoFig"),
    DispReadOnly<&ZF::GetZuCvSheetCtrl>("ZuCvSheetCtrl"),
    DispReadOnly<&ZF::GetZuCvLayerCtrl>("ZuCvLayerCtrl"),
    DispMethod<&ZF::SetGrayDisp>("SetGrayDisp", "bGray"),
};
VT_IMPLEMENT_AUTOMATION_TABLE(CAutZuCvFig, CAutQoObject, "AutZuCvFig",
                            []() -> const IID* {
                                // Static, so the returned address stays valid after the lambda has
                                // ended.
                                static constexpr IID iid = MakeGuid("6C2B15EB-704B-4776-AAC9-AA1EFD0994B2");
                                return &iid;
                            }())

bool ZF::SetQoFig(IDispatch* fig) {
    // An argument that is no kernel figure object is refused here, before anything changes, and
    // the earlier attachment stays.
    CAutQoFig* kernel = FindArg<CAutQoFig>(fig);
    if (kernel == nullptr) return false;
    CQoFig* figure = kernel->GetAutFig();
    // Set even when the kernel object has no figure: the call then answers false, but this object
    // has let go of its former figure.
    m_Fig.Set(figure);
    WatchFigure(figure);
    if (figure == nullptr) return false;
    // Attaching has an effect beyond this object, as the figure also becomes the manager's active
    // one.
    qoGetFigManager().SetActive(figure);
    return true;
}

IDispatch* ZF::GetZuCvSheetCtrl() {
    CQoFig* figure = m_Fig.Get();
    if (figure == nullptr || figure->GetDtbCtrl() == nullptr) return nullptr;
    // Each call makes a new wrapper; two calls give two objects over the same sheet control.
    return MakeChild<CAutZuCvSheetCtrl>(ZuCvSheetCtrl(figure), *this);
}

IDispatch* ZF::GetZuCvLayerCtrl() {
    CQoFig* figure = m_Fig.Get();
    if (figure == nullptr) return nullptr;
    return MakeChild<CAutZuCvLayerCtrl>(ZuCvCast<CZuCvFig>(figure)->GetZuCvLayerCtrl(), *this);
}

void ZF::SetGrayDisp(bool gray) {
    // Without an attached figure the call does nothing and reports nothing, as it has no return
    // value.
    if (CQoFig* figure = m_Fig.Get()) ZuCvCast<CZuCvFig>(figure)->SetGrayDisp(gray ? 1 : 0);
}

// ---- the sheet control ----

using SC = CAutZuCvSheetCtrl;
const DispatchMember autMembers_CAutZuCvSheetCtrl[] = {
    DispReadOnly<&SC::GetObjTypeName>("ObjTypeName"),
    DispMethod<&SC::GetSheetCount>("GetSheetCount"),
    DispMethod<&SC::GetActiveIndex>("GetActiveIndex"),
    DispMethod<&SC::SetActiveIndex>("SetActiveIndex", "nIndex"),
    DispMethod<&SC::GetAt>("GetAt", "nIndex"),
    DispMethod<&SC::GetActiveSheet>("GetActiveSheet"),
    DispMethod<&SC::GetDispConditionIndex>("GetDispConditionIndex", "nIndex"),
    DispMethod<&SC::SetDispConditionIndex>("SetDispConditionIndex", "nIndex,nCondition"),
    DispMethod<&SC::GetGrayConditionIndex>("GetGrayConditionIndex", "nIndex"),
    DispMethod<&SC::SetGrayConditionIndex>("SetGrayConditionIndex", "nIndex,bGray"),
};
VT_IMPLEMENT_AUTOMATION_TABLE(CAutZuCvSheetCtrl, CAutQoObject, "AutZuCvSheetCtrl",
                            []() -> const IID* {
                                static constexpr IID iid = MakeGuid("463723EF-311A-4F3C-993C-FA7286215129");
                                return &iid;
                            }())

std::int32_t SC::GetSheetCount() { return m_pCtrl != nullptr ? m_pCtrl->GetSheetCount(1) : -1; }
// Clients address sheets by index while the control keeps its active sheet by number. The methods
// here convert in both directions, and mixing the two up would reach another sheet.
std::int32_t SC::GetActiveIndex() {
    return m_pCtrl != nullptr ? m_pCtrl->SheetNoToIndex(m_pCtrl->GetActiveNo()) : -1;
}
bool SC::SetActiveIndex(std::int32_t index) {
    return m_pCtrl != nullptr && m_pCtrl->SetActiveNo(m_pCtrl->IndexToSheetNo(index)) != 0;
}
IDispatch* SC::GetAt(std::int32_t index) {
    if (m_pCtrl == nullptr) return nullptr;
    // With no active sheet the index may still be negative; the control's GetAt gets it as it is,
    // and a null sheet becomes a null answer in MakeChild.
    if (index < 0) index = GetActiveIndex();
    return MakeChild<CAutZuCvSheet>(m_pCtrl->GetAt(index), *this);
}
// 0 is also the answer without a control, so it does not by itself show that a sheet was found.
std::int32_t SC::GetDispConditionIndex(std::int32_t index) {
    return m_pCtrl != nullptr ? static_cast<std::int32_t>(m_pCtrl->GetDispCondition(m_pCtrl->IndexToSheetNo(index)))
                              : 0;
}
bool SC::SetDispConditionIndex(std::int32_t index, std::int32_t condition) {
    // Automation passes signed numbers and the control takes unsigned ones, so -1 arrives as
    // 0xFFFFFFFF.
    return m_pCtrl != nullptr &&
           m_pCtrl->SetDispCondition(m_pCtrl->IndexToSheetNo(index), static_cast<unsigned>(condition)) != 0;
}
bool SC::GetGrayConditionIndex(std::int32_t index) {
    return m_pCtrl != nullptr && m_pCtrl->GetGrayCondition(m_pCtrl->IndexToSheetNo(index)) != 0;
}
bool SC::SetGrayConditionIndex(std::int32_t index, bool gray) {
    return m_pCtrl != nullptr && m_pCtrl->SetGrayCondition(m_pCtrl->IndexToSheetNo(index), gray ? 1 : 0, 1) != 0;
}

// ---- a sheet ----

using S = CAutZuCvSheet;
const DispatchMember autMembers_CAutZuCvSheet[] = {
    DispReadOnly<&S::GetObjTypeName>("ObjTypeName"),
    DispMethod<&S::GetName>("GetName"),
    DispMethod<&S::GetDispCondition>("GetDispCondition"),
    DispMethod<&S::SetDispCondition>("SetDispCondition", "nCondition"),
    DispMethod<&S::GetGrayCondition>("GetGrayCondition"),
    DispMethod<&S::SetGrayCondition>("SetGrayCondition", "bGray"),
    DispMethod<&S::GetDtbNo>("GetDtbNo"),
    DispMethod<&S::IsCoordinateMath>("IsCoordinateMath"),
    DispMethod<&S::GetScaleNumeratorX>("GetScaleNumeratorX"),
    DispMethod<&S::GetScaleDenominatorX>("GetScaleDenominatorX"),
    DispMethod<&S::GetScaleNumeratorY>("GetScaleNumeratorY"),
    DispMethod<&S::GetScaleDenominatorY>("GetScaleDenominatorY"),
    DispMethod<&S::IsScaleXY>("IsScaleXY"),
};
VT_IMPLEMENT_AUTOMATION_TABLE(CAutZuCvSheet, CAutQoObject, "AutZuCvSheet",
                            []() -> const IID* {
                                static constexpr IID iid = MakeGuid("959BD6F1-FB2B-438B-87F4-B30FD4CEF961");
                                return &iid;
                            }())

std::string S::GetName() { return m_pSheet != nullptr ? m_pSheet->GetName().str() : std::string(); }
std::int32_t S::GetDispCondition() {
    return m_pSheet != nullptr ? static_cast<std::int32_t>(m_pSheet->GetDispCondition()) : 0;
}
bool S::SetDispCondition(std::int32_t condition) {
    return m_pSheet != nullptr && m_pSheet->SetDispCondition(static_cast<unsigned>(condition)) != 0;
}
bool S::GetGrayCondition() { return m_pSheet != nullptr && m_pSheet->GetGrayCondition() != 0; }
bool S::SetGrayCondition(bool gray) { return m_pSheet != nullptr && m_pSheet->SetGrayCondition(gray ? 1 : 0) != 0; }
std::int32_t S::GetDtbNo() { return m_pSheet != nullptr ? m_pSheet->GetDtbNo() : -1; }
// Unlike the other queries of this class, this one answers true without a sheet, the same as for
// coordinate value 1. Every other value is false.
bool S::IsCoordinateMath() { return m_pSheet == nullptr || m_pSheet->GetCoordinate() == 1; }

// Fetches all four parts of the scale and returns the one asked for. A sheet at 1/100 across and
// 1/50 up fills the array with 1, 100, 1, 50, so part 1 is 100. The index is not checked and must
// be 0 to 3; the four getters below pass constants.
std::int32_t S::ScalePart(int part) {
    if (m_pSheet == nullptr) return 0;
    int parts[4] = {0, 0, 0, 0};
    m_pSheet->GetScale(&parts[0], &parts[1], &parts[2], &parts[3]);
    return parts[part];
}
std::int32_t S::GetScaleNumeratorX() { return ScalePart(0); }
std::int32_t S::GetScaleDenominatorX() { return ScalePart(1); }
std::int32_t S::GetScaleNumeratorY() { return ScalePart(2); }
std::int32_t S::GetScaleDenominatorY() { return ScalePart(3); }

bool S::IsScaleXY() {
    // False is a genuine answer to this question, so a missing sheet is raised as an exception and
    // cannot be mistaken for one.
    if (m_pSheet == nullptr) throw DispatchException{kNoSheetError, "SheetがNULL!!"};
    return m_pSheet->IsScaleXY() != 0;
}

// ---- the layer control ----

using LC = CAutZuCvLayerCtrl;
const DispatchMember autMembers_CAutZuCvLayerCtrl[] = {
    DispReadOnly<&LC::GetObjTypeName>("ObjTypeName"),
    DispMethod<&LC::GetLayerCount>("GetLayerCount"),
    DispMethod<&LC::GetActiveIndex>("GetActiveIndex"),
    DispMethod<&LC::SetActiveIndex>("SetActiveIndex", "nIndex"),
    DispMethod<&LC::GetActiveNo>("GetActiveNo"),
    DispMethod<&LC::SetActiveNo>("SetActiveNo", "nNo"),
    DispMethod<&LC::GetAt>("GetAt", "nIndex"),
    DispMethod<&LC::GetActiveLayer>("GetActiveLayer"),
    DispMethod<&LC::GetConditionIndex>("GetConditionIndex", "nIndex"),
    DispMethod<&LC::SetConditionIndex>("SetConditionIndex", "nIndex,nCondition"),
};
VT_IMPLEMENT_AUTOMATION_TABLE(CAutZuCvLayerCtrl, CAutQoObject, "AutZuCvLayerCtrl",
                            []() -> const IID* {
                                static constexpr IID iid = MakeGuid("92B8C2DE-2F9C-46EE-81AF-7A58D83792EA");
                                return &iid;
                            }())

std::int32_t LC::GetLayerCount() { return m_pCtrl != nullptr ? m_pCtrl->GetCount() : -1; }
// The layer control works with indexes itself, so no conversion is needed as it is for the sheets.
std::int32_t LC::GetActiveIndex() { return m_pCtrl != nullptr ? m_pCtrl->GetActiveIndex() : -1; }
bool LC::SetActiveIndex(std::int32_t index) { return m_pCtrl != nullptr && m_pCtrl->SetActiveIndex(index) != 0; }
// The number is the layer's own and need not equal its index. What GetActiveNo and a layer's GetNo
// return belongs in SetActiveNo, not in SetActiveIndex.
std::int32_t LC::GetActiveNo() { return m_pCtrl != nullptr ? m_pCtrl->GetActive() : -1; }
bool LC::SetActiveNo(std::int32_t number) { return m_pCtrl != nullptr && m_pCtrl->SetActive(number) != 0; }
IDispatch* LC::GetAt(std::int32_t index) {
    if (m_pCtrl == nullptr) return nullptr;
    if (index < 0) index = m_pCtrl->GetActiveIndex();
    // Checked after the active index has been put in, so a control without an active layer ends
    // here with null as well. With five layers, 0 to 4 pass and 5 gives null.
    if (index < 0 || index >= m_pCtrl->GetCount()) return nullptr;
    return MakeChild<CAutZuCvLayer>(m_pCtrl->GetZuCvAt(index), *this);
}
std::int32_t LC::GetConditionIndex(std::int32_t index) {
    // The index goes to the control as it comes; a negative one is not replaced by the active
    // layer's here, as it is in GetAt.
    return m_pCtrl != nullptr ? m_pCtrl->GetConditionIndex(index) : 0;
}
bool LC::SetConditionIndex(std::int32_t index, std::int32_t condition) {
    return m_pCtrl != nullptr && m_pCtrl->SetConditionIndex(index, condition) != 0;
}

// ---- a layer ----

using L = CAutZuCvLayer;
const DispatchMember autMembers_CAutZuCvLayer[] = {
    DispReadOnly<&L::GetObjTypeName>("ObjTypeName"),
    DispMethod<&L::GetCondition>("GetCondition"),
    DispMethod<&L::SetCondition>("SetCondition", "nCondition"),
    DispMethod<&L::GetNo>("GetNo"),
};
VT_IMPLEMENT_AUTOMATION_TABLE(CAutZuCvLayer, CAutQoObject, "AutZuCvLayer",
                            []() -> const IID* {
                                static constexpr IID iid = MakeGuid("17066EE6-9667-4022-BA0E-DDA9FE3C9FBA");
                                return &iid;
                            }())

std::int32_t L::GetCondition() { return m_pLayer != nullptr ? m_pLayer->GetCondition() : 0; }
bool L::SetCondition(std::int32_t condition) { return m_pLayer != nullptr && m_pLayer->SetCondition(condition) != 0; }
// -1 means that the wrapper has no layer, either because it was created empty or because its
// figure has gone.
std::int32_t L::GetNo() { return m_pLayer != nullptr ? m_pLayer->GetNo() : -1; }

// ---- the names clients create by ----

namespace {

// One row of the table: a class and the name under which clients create it.
struct AutName {
    const CRuntimeClass* runtime;
    const char* name;
};

// The table is a local static, built on the first call, so it is ready when the initialiser below
// uses it during loading. Entering and removing both read it, which keeps the two in step: a class
// added here is covered by both.
const AutName* AutNames(std::size_t* count) {
    static const AutName names[] = {
        {VT_RUNTIME_CLASS(CAutZuCvFig), "AutZuCvFig"},
        {VT_RUNTIME_CLASS(CAutZuCvLayer), "AutZuCvLayer"},
        {VT_RUNTIME_CLASS(CAutZuCvLayerCtrl), "AutZuCvLayerCtrl"},
        {VT_RUNTIME_CLASS(CAutZuCvSheet), "AutZuCvSheet"},
        {VT_RUNTIME_CLASS(CAutZuCvSheetCtrl), "AutZuCvSheetCtrl"},
    };
    *count = std::size(names);
    return names;
}

// Entered while the library loads, in the table's order.
[[maybe_unused]] const bool autNamesEntered = (ZuCvReloadAutomationNames(), true);

}  // namespace

// Runs once by itself while the library loads, through the initialiser of autNamesEntered, and can
// be called again to put the names back after ZuCvUnloadAutomationNames.
void ZuCvReloadAutomationNames() {
    std::size_t count = 0;
    const AutName* names = AutNames(&count);
    for (std::size_t i = 0; i < count; ++i) CAutQoCollection::AddAutRuntime(names[i].runtime, names[i].name);
}

// Passes the same class and name pairs that were entered, so names entered by others are not asked
// for.
void ZuCvUnloadAutomationNames() {
    std::size_t count = 0;
    const AutName* names = AutNames(&count);
    for (std::size_t i = 0; i < count; ++i) CAutQoCollection::RemoveAutRuntime(names[i].runtime, names[i].name);
}
