/*
 * Gives automation hosts late-bound access to the views, the rubber band and the grid. The member
 * tables map names to wrapper methods, which turn dispatch arguments into kernel values, call the
 * kernel object and wrap results in new value objects passed through HandOut. The view wrapper
 * finds its controller through its figure at call time, the rubber wrapper forwards to m_pRubber,
 * and the grid wrapper works on its own copy or in place on a kernel record. With no view
 * controller or rubber band, calls do nothing or answer null, false, zero or -1.
 */
#include "cad/kernel/automation/aut_view.h"

#include <cstddef>
#include <new>

#include "cad/kernel/automation/aut_args.h"
#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_fig.h"
#include "cad/kernel/automation/aut_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/view/qo_grid.h"
#include "cad/kernel/view/qo_rubber.h"
#include "cad/kernel/view/qo_view_ctrl.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;
using platform::com::VARIANT;

// ---- view controller ----

namespace {
using V = CAutQoViewCtrl;

// A centre coordinate counts only when it is given and converts to a number.
bool Coordinate(const VARIANT& given, double* out) {
    using namespace platform::com;
    // An omitted optional argument arrives as VT_ERROR and an unset variable as VT_EMPTY. VT_EMPTY
    // has to be caught before the conversion, which would turn it into 0.0 and so into a real
    // coordinate.
    if (given.vt == VT_EMPTY || given.vt == VT_ERROR) return false;
    VARIANT to;
    // VariantChangeType clears its destination first, so the variant must be initialised before
    // the call.
    VariantInit(&to);
    // Text that reads as a number is accepted too, while text such as "abc" fails and leaves *out
    // untouched.
    if (FAILED(VariantChangeType(&to, &given, 0, VT_R8))) return false;
    *out = to.dblVal;
    return true;
}
}  // namespace

// The order of the entries fixes the dispatch ids: ObjTypeName is 1, ReDraw 2 and DrawRecord 10.
// New members belong where they do not shift existing ones.
const DispatchMember autMembers_CAutQoViewCtrl[] = {
    DispReadOnly<&V::GetObjTypeName>("ObjTypeName"),
    DispMethod<&V::ReDraw>("ReDraw", "iView,bUpdate"),
    DispMethod<&V::Zoom>("Zoom", "iView,dFactor,Center_x,Center_y"),
    DispMethod<&V::Scroll>("Scroll", "iView,dx,dy"),
    DispMethod<&V::SetWorldSize>("SetWorldSize", "iView,xMin,yMin,xMax,yMax"),
    DispMethod<&V::SetWorldArea>("SetWorldArea", "iView,dspRect"),
    DispMethod<&V::GetWorldArea>("GetWorldArea", "iView,bBeforeW"),
    DispMethod<&V::ResetArea>("ResetArea", "iView"),
    DispMethod<&V::GetFactor>("GetFactor", "iView"),
    DispMethod<&V::DrawRecord>("DrawRecord", "pdspRec,nViewNo,nColor"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoViewCtrl, CAutQoObject, "AutQoViewCtrl")

CAutQoViewCtrl::CAutQoViewCtrl(CQoFig* fig) : m_Fig(fig) {}

// Looked up anew at each call and not stored, because the figure may no longer be there; callers
// must test the result for null.
CQoViewCtrl* CAutQoViewCtrl::pGetData() {
    CQoFig* fig = m_Fig.Get();
    return fig ? fig->GetViewCtrl() : nullptr;
}

// Any negative number means the active view: with view 2 active, -1 becomes 2, while 0 stays 0.
// Numbers from zero up are passed on without a range check, and ctrl must not be null.
int CAutQoViewCtrl::View(CQoViewCtrl* ctrl, std::int32_t iView) {
    return iView < 0 ? ctrl->GetActive() : iView;
}

void CAutQoViewCtrl::ReDraw(std::int32_t iView, std::int32_t bUpdate) {
    CQoViewCtrl* ctrl = pGetData();
    if (!ctrl) return;
    // iView goes to both kernel calls as given, without View(), so a negative number is not
    // replaced by the active view here.
    ctrl->ResetImage(iView);
    ctrl->Redraw(iView, bUpdate, 1);
}

bool CAutQoViewCtrl::Zoom(std::int32_t iView, double dFactor, const VARIANT& Center_x,
                          const VARIANT& Center_y) {
    CQoViewCtrl* ctrl = pGetData();
    if (!ctrl) return false;
    // Resolved once, so that the zoom and the redraw act on the same view.
    const int view = View(ctrl, iView);
    DPoint centre{};
    // The centre counts only when both coordinates are usable. With x = 10 and y omitted, centre.x
    // has been filled in, yet the kernel gets a null centre.
    const bool given = Coordinate(Center_x, &centre.x) && Coordinate(Center_y, &centre.y);
    // A zero result means the kernel did not zoom, so the redraw is skipped and the host gets
    // false.
    if (ctrl->Zoom(view, dFactor, given ? &centre : nullptr) == 0) return false;
    ctrl->Redraw(view, 1, 1);
    return true;
}

bool CAutQoViewCtrl::Scroll(std::int32_t iView, double dx, double dy) {
    CQoViewCtrl* ctrl = pGetData();
    if (!ctrl) return false;
    const int view = View(ctrl, iView);
    if (ctrl->Scroll(view, dx, dy) == 0) return false;
    ctrl->Redraw(view, 1, 1);
    return true;
}

bool CAutQoViewCtrl::SetWorldSize(std::int32_t iView, double xMin, double yMin, double xMax,
                                  double yMax) {
    CQoViewCtrl* ctrl = pGetData();
    if (!ctrl) return false;
    const int view = View(ctrl, iView);
    // The corners go in as given, minimum first; they are neither sorted nor compared here.
    const DRect area{{xMin, yMin}, {xMax, yMax}};
    if (ctrl->SetArea(view, nullptr, &area, nullptr, 0) == 0) return false;
    ctrl->Redraw(view, 1, 1);
    return true;
}

bool CAutQoViewCtrl::SetWorldArea(std::int32_t iView, IDispatch* dspRect) {
    CQoViewCtrl* ctrl = pGetData();
    // FindArg yields null unless the argument is a rectangle object of this class, so a wrong
    // object ends in false just like a missing controller.
    auto* rect = FindArg<CAutQoDRect>(dspRect);
    if (!ctrl || !rect) return false;
    const DRect area = rect->GetData();
    // Unlike SetWorldSize, this asks for no redraw after setting the area.
    return ctrl->SetArea(View(ctrl, iView), nullptr, &area, nullptr, 0) != 0;
}

IDispatch* CAutQoViewCtrl::GetWorldArea(std::int32_t iView, bool bBeforeW) {
    CQoViewCtrl* ctrl = pGetData();
    if (!ctrl) return nullptr;
    DRect area{};
    // When the kernel has no area to give, the host gets no object at all instead of a rectangle
    // of zeros.
    if (ctrl->GetArea(View(ctrl, iView), nullptr, &area, nullptr, bBeforeW ? 1 : 0) == 0)
        return nullptr;
    return HandOut(new (std::nothrow) CAutQoDRect(area));
}

bool CAutQoViewCtrl::ResetArea(std::int32_t iView) {
    CQoViewCtrl* ctrl = pGetData();
    // The view number is passed on untranslated here as well, so a negative one reaches the kernel
    // as it came.
    return ctrl && ctrl->ResetArea(iView, nullptr, 0) != 0;
}

double CAutQoViewCtrl::GetFactor(std::int32_t iView) {
    CQoViewCtrl* ctrl = pGetData();
    // 0.0 is the answer when there is no controller.
    return ctrl ? ctrl->GetFactor(View(ctrl, iView)) : 0.0;
}

bool CAutQoViewCtrl::DrawRecord(IDispatch* pdspRec, std::int32_t nViewNo, std::int32_t nColor) {
    CQoViewCtrl* ctrl = pGetData();
    auto* record = FindArg<CAutQoDtbRecord>(pdspRec);
    CQoDtbRecord* rec = record ? record->GetDtbRecord() : nullptr;
    // All checks come before DrawBegin, so a missing record or one with type 0 never opens a
    // drawing pass.
    if (!ctrl || !rec || rec->GetEtype() == 0) return false;
    // If DrawBegin fails, DrawEnd is not called; the pair belongs together only after a successful
    // start.
    if (ctrl->DrawBegin(nViewNo, nullptr, 0) == 0) return false;
    // The result is held until after DrawEnd, so the pass is closed even when drawing the record
    // fails.
    const int drawn = ctrl->Draw(rec, nColor);
    ctrl->DrawEnd();
    return drawn != 0;
}

// ---- rubber band ----

namespace {
using R = CAutQoRubber;

DPoint PointOf(CAutQoDtPoint* point) {
    // The point must not be null; callers test the result of FindArg first.
    return point->GetData();
}
}  // namespace

// The default-value entry stands in the middle of the table; the members after it are
// numbered on past it.
const DispatchMember autMembers_CAutQoRubber[] = {
    DispReadOnly<&R::GetObjTypeName>("ObjTypeName"),
    DispProperty<&R::GetLayNo, &R::SetLayNo>("LayNo"),
    DispReadOnly<&R::GetViewNo>("ViewNo"),
    DispProperty<&R::GetQoFig, &R::SetQoFig>("qoFig"),
    DispProperty<&R::GetAttr, &R::SetAttr>("Attr"),
    DispMethod<&R::mReset>("Reset", "bErase"),
    DispMethod<&R::mGetDispData>("GetDispData", "idx"),
    DispMethod<&R::mSetLine>("SetLine", "Point,Mode,Angle,Length,Width,Base"),
    DispMethod<&R::mSetRect>("SetRect", "pPoint,Angle,FactX,FactY,BType"),
    DispMethod<&R::mSetArc>("SetArc", "pArc,Mode,Width,Base"),
    DispMethod<&R::mSetArc3p>("SetArc3p", "pPoint1,pPoint2,Length,Width,Base"),
    DispMethod<&R::mSetArcTan>("SetArcTan", "pStart,TanAng,Length,Width,Base"),
    DispMethod<&R::SetEllipse>("SetEllipse", "pEllipse,Mode"),
    DispMethod<&R::mErase>("Erase"),
    DispDefaultValue("ObjTypeName"),
    DispMethod<&R::mSetRectArc>("SetRectArc", "pPoint,Angle,FactX,FactY,dR,BType"),
    DispMethod<&R::mSetArc2p>("SetArc2p", "pPoint,dR,As,Ae,dWidth,Base"),
    DispMethod<&R::mSetEllipse2p>("SetEllipse2p", "pEllipse,pPoint,Mode"),
    DispMethod<&R::mGetDispDataCount>("GetDispDataCount"),
    DispMethod<&R::mSetMultiLine>("SetMultiLine", "pCenter,bCenterPass"),
    DispMethod<&R::mAddLine>("AddLine", "Point,Mode,Angle,Length"),
    DispMethod<&R::mSetLineEx>("SetLineEx", "Point,Mode,BaseAngle,Angle,Length,Width,Base"),
    DispMethod<&R::mSetStLine>("SetStLine", "BaseAngle,Mode,bInfinity,bCross,Angle"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoRubber, CAutQoObject, "AutQoRubber")

CQoFig* CAutQoRubber::Fig() {
    // Can be null even with a rubber band, when that has no figure set. The Set methods pass the
    // result on unchecked.
    return m_pRubber ? m_pRubber->GetFig() : nullptr;
}

std::int32_t CAutQoRubber::GetLayNo() {
    // -1 marks a missing rubber band, here and in GetViewNo.
    return m_pRubber ? m_pRubber->GetLayNo() : -1;
}

std::int32_t CAutQoRubber::GetViewNo() {
    return m_pRubber ? m_pRubber->GetViewNo() : -1;
}

IDispatch* CAutQoRubber::GetQoFig() {
    if (!m_pRubber) return nullptr;
    // Falls back to the active figure when the rubber band has none, so the figure read here may
    // differ from what Fig() gives the Set methods, which is null in that case.
    CQoFig* fig = Fig() ? Fig() : qoGetFigManager().GetActive();
    if (!fig) return nullptr;
    return HandOut(new (std::nothrow) CAutQoFig(fig, false));
}

void CAutQoRubber::SetQoFig(IDispatch* fig) {
    // Any automation object that can name a figure will do, not just a figure object. Passing
    // nothing leaves the present figure in place; it does not detach it.
    auto* object = FindArg<CAutQoObject>(fig);
    CQoFig* figure = object ? object->GetAutFig() : nullptr;
    if (m_pRubber && figure) m_pRubber->SetFig(figure);
}

IDispatch* CAutQoRubber::GetAttr() {
    if (!m_pRubber) return nullptr;
    // The host receives a copy: changing the returned object has no effect on the rubber band
    // until it is assigned back through SetAttr.
    LinAttr attr{};
    m_pRubber->GetAttr(&attr);
    return HandOut(new (std::nothrow) CAutQoLineAttr(attr));
}

void CAutQoRubber::SetAttr(IDispatch* attr) {
    auto* from = FindArg<CAutQoLineAttr>(attr);
    if (m_pRubber && from) m_pRubber->SetAttr(from->GetData());
}

void CAutQoRubber::mReset(std::int32_t bErase) {
    if (m_pRubber) m_pRubber->Reset(bErase);
}

IDispatch* CAutQoRubber::mGetDispData(std::int32_t idx) {
    if (!m_pRubber) return nullptr;
    // The shape last set decides both the kind of object returned and the meaning of idx. A
    // negative idx stands for 1 with lines, rectangles and arcs and for 0 with multi-lines; it
    // goes through unchanged for rounded rectangles and splines, and ellipses ignore idx.
    switch (m_pRubber->GetDispType()) {
        case CQoRubber::kLine: {
            DtLine line{};
            if (!m_pRubber->GetDispData(idx < 0 ? 1 : idx, &line)) return nullptr;
            return HandOut(new (std::nothrow) CAutQoDtLine(line));
        }
        case CQoRubber::kRect: {
            const int i = idx < 0 ? 1 : idx;
            DPoint corners[4];
            // The test on i comes first and, with negatives already replaced, keeps the index
            // within the four corners.
            if (i > 3 || !m_pRubber->GetDispData(corners)) return nullptr;
            // Side i runs from corner i to the next one, and the remainder closes the outline: idx
            // 3 gives the line from corner 3 back to corner 0.
            return HandOut(new (std::nothrow)
                               CAutQoDtLine(DtLine{corners[i], corners[(i + 1) % 4]}));
        }
        case CQoRubber::kRectArc: {
            DtElement e{};
            if (!m_pRubber->GetDispData(idx, &e)) return nullptr;
            // Kind tells which member of Elem holds the data, so it must be tested before one is
            // read; any other kind yields null.
            if (e.Kind == kDtElemLine) return HandOut(new (std::nothrow) CAutQoDtLine(e.Elem.Line));
            if (e.Kind == kDtElemArc) return HandOut(new (std::nothrow) CAutQoDtArc(e.Elem.Arc));
            if (e.Kind == kDtElemEllipse)
                return HandOut(new (std::nothrow) CAutQoDtEllipse(e.Elem.Ellipse));
            return nullptr;
        }
        case CQoRubber::kArc:
        case CQoRubber::kArc3p:
        case CQoRubber::kArcTan: {
            DtArc arc{};
            if (!m_pRubber->GetDispData(idx < 0 ? 1 : idx, &arc)) return nullptr;
            return HandOut(new (std::nothrow) CAutQoDtArc(arc));
        }
        case CQoRubber::kEllipse:
        case CQoRubber::kEllipse2p: {
            DtEllipse ellipse{};
            if (!m_pRubber->GetDispData(&ellipse)) return nullptr;
            return HandOut(new (std::nothrow) CAutQoDtEllipse(ellipse));
        }
        case CQoRubber::kSpline: {
            const CDtPolyLine* poly = m_pRubber->GetDispDataSpline();
            DtLine line{};
            // idx is passed on as it is, and both a missing polyline and a refused index give
            // null.
            if (!poly || !poly->GetDtLine(idx, &line)) return nullptr;
            return HandOut(new (std::nothrow) CAutQoDtLine(line));
        }
        case CQoRubber::kMultiLine: {
            DtLine line{};
            // The default here is element 0, not 1 as for single lines and arcs.
            if (!m_pRubber->GetDispData(idx < 0 ? 0 : idx, &line)) return nullptr;
            return HandOut(new (std::nothrow) CAutQoDtLine(line));
        }
        default:
            return nullptr;
    }
}

void CAutQoRubber::mSetLine(IDispatch* point, std::int32_t mode, double angle, double length,
                            double width, std::int32_t base) {
    auto* p = FindArg<CAutQoDtPoint>(point);
    if (!m_pRubber || !p) return;
    // The point is copied into a local, so the pointer given to the kernel is good only for the
    // duration of the call. The other shape methods work the same way.
    const DPoint start = PointOf(p);
    m_pRubber->SetLine(Fig(), &start, mode, angle, length, width, base);
}

void CAutQoRubber::mSetRect(IDispatch* point, double angle, double FactX, double FactY,
                            std::int32_t BType) {
    auto* p = FindArg<CAutQoDtPoint>(point);
    if (!m_pRubber || !p) return;
    const DPoint base = PointOf(p);
    m_pRubber->SetRect(Fig(), &base, angle, FactX, FactY, BType);
}

void CAutQoRubber::mSetArc(IDispatch* arc, std::int32_t mode, double width, std::int32_t base) {
    auto* a = FindArg<CAutQoDtArc>(arc);
    if (!m_pRubber || !a) return;
    const DtArc value = a->GetData();
    m_pRubber->SetArc(Fig(), &value, mode, width, base);
}

void CAutQoRubber::mSetArc3p(IDispatch* p1, IDispatch* p2, double length, double width,
                             std::int32_t base) {
    auto* a = FindArg<CAutQoDtPoint>(p1);
    auto* b = FindArg<CAutQoDtPoint>(p2);
    // Both points are required; with one missing or of another class, the present shape is left
    // alone.
    if (!m_pRubber || !a || !b) return;
    const DPoint first = PointOf(a), second = PointOf(b);
    m_pRubber->SetArc3p(Fig(), &first, &second, length, width, base);
}

void CAutQoRubber::mSetArcTan(IDispatch* start, double TanAng, double length, double width,
                              std::int32_t base) {
    auto* p = FindArg<CAutQoDtPoint>(start);
    if (!m_pRubber || !p) return;
    const DPoint from = PointOf(p);
    m_pRubber->SetArcTan(Fig(), &from, TanAng, length, width, base);
}

void CAutQoRubber::SetEllipse(IDispatch* ellipse, std::int32_t mode) {
    auto* e = FindArg<CAutQoDtEllipse>(ellipse);
    if (!m_pRubber || !e) return;
    const DtEllipse value = e->GetData();
    m_pRubber->SetEllipse(Fig(), &value, mode);
}

void CAutQoRubber::mErase() {
    if (m_pRubber) m_pRubber->Erase();
}

void CAutQoRubber::mSetRectArc(IDispatch* point, double angle, double FactX, double FactY,
                               double dR, std::int32_t BType) {
    auto* p = FindArg<CAutQoDtPoint>(point);
    if (!m_pRubber || !p) return;
    const DPoint base = PointOf(p);
    m_pRubber->SetRectArc(Fig(), &base, angle, FactX, FactY, dR, BType);
}

void CAutQoRubber::mSetArc2p(IDispatch* point, double dR, double as, double ae, double width,
                             std::int32_t base) {
    auto* p = FindArg<CAutQoDtPoint>(point);
    if (!m_pRubber || !p) return;
    const DPoint from = PointOf(p);
    m_pRubber->SetArc2p(Fig(), &from, dR, as, ae, width, base);
}

void CAutQoRubber::mSetEllipse2p(IDispatch* ellipse, IDispatch* point, std::int32_t mode) {
    auto* e = FindArg<CAutQoDtEllipse>(ellipse);
    auto* p = FindArg<CAutQoDtPoint>(point);
    // The ellipse and the point must both be usable, otherwise nothing changes.
    if (!m_pRubber || !e || !p) return;
    const DtEllipse value = e->GetData();
    const DPoint at = PointOf(p);
    m_pRubber->SetEllipse2p(Fig(), &value, &at, mode);
}

std::int32_t CAutQoRubber::mGetDispDataCount() {
    return m_pRubber ? m_pRubber->GetDispDataCount() : 0;
}

void CAutQoRubber::mSetMultiLine(const VARIANT& centre, std::int32_t bCenterPass) {
    if (!m_pRubber) return;
    // Without a point object the kernel gets no centre, and TRUE for the pass flag.
    DPoint base{};
    // The type tests come first, so AutQoPointArg is asked only about an argument that was really
    // given. If it cannot make a point of it, that counts as no centre too.
    const bool given = centre.vt != platform::com::VT_EMPTY &&
                       centre.vt != platform::com::VT_ERROR && AutQoPointArg(centre, {0, 0}, &base);
    // With no centre the host's flag is overridden: bCenterPass = 0 still reaches the kernel as 1.
    m_pRubber->SetMultiLine(Fig(), given ? &base : nullptr, given ? bCenterPass : 1);
}

void CAutQoRubber::mAddLine(IDispatch* point, std::int32_t mode, double angle, double length) {
    auto* p = FindArg<CAutQoDtPoint>(point);
    if (!m_pRubber || !p) return;
    const DPoint start = PointOf(p);
    // No figure is passed here, unlike in SetLine and the other Set calls.
    m_pRubber->AddLine(&start, mode, angle, length);
}

void CAutQoRubber::mSetLineEx(IDispatch* point, std::int32_t mode, double BaseAngle, double angle,
                              double length, double width, std::int32_t base) {
    auto* p = FindArg<CAutQoDtPoint>(point);
    if (!m_pRubber || !p) return;
    const DPoint start = PointOf(p);
    m_pRubber->SetLineEx(Fig(), &start, mode, BaseAngle, angle, length, width, base);
}

void CAutQoRubber::mSetStLine(double BaseAngle, std::int32_t mode, std::int32_t bInfinity,
                              std::int32_t bCross, double angle) {
    if (!m_pRubber) return;
    // The host gives only a direction, so the line is placed through the origin.
    const StLine line{{0, 0}, BaseAngle};
    // The kernel takes the two flags before the mode, whereas the host passes the mode first. All
    // three are integers, so the compiler would not notice a swap.
    m_pRubber->SetStLine(Fig(), &line, bInfinity, bCross, mode, angle);
}

// ---- grid ----

namespace {
using G = CAutQoGrid;

DPointAt* GridPoint(tagDtGrid* grid, std::size_t offset) {
    // The offset counts bytes, hence the step through char*. It must come from offsetof for a
    // member laid out as a DPointAt.
    return reinterpret_cast<DPointAt*>(reinterpret_cast<char*>(grid) + offset);
}
std::uint8_t Separator(std::int32_t n) {
    // The limit is applied before narrowing. The other way round, 257 would already have become 1
    // and would pass as a valid number.
    return static_cast<std::uint8_t>(CQoGrid::LimitSeparatorNum(n));
}
}  // namespace

const DispatchMember autMembers_CAutQoGrid[] = {
    DispReadOnly<&G::GetObjTypeName>("ObjTypeName"),
    DispProperty<&G::GetType, &G::SetType>("Type"),
    DispProperty<&G::GetAttr, &G::SetAttr>("Attr"),
    DispReadOnly<&G::GetBase>("Base"),
    DispReadOnly<&G::GetSpan>("Span"),
    DispProperty<&G::GetAngle, &G::SetAngle>("Angle"),
    DispProperty<&G::GetStyle, &G::SetStyle>("Style"),
    DispProperty<&G::GetSeparatorX, &G::SetSeparatorX>("SeparatorX"),
    DispProperty<&G::GetSeparatorY, &G::SetSeparatorY>("SeparatorY"),
    DispMethod<&G::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoGrid, CAutQoObject, "AutQoGrid")

CAutQoGrid::CAutQoGrid(tagDtGrid* grid, platform::com::DispatchObject* owner)
    : m_Grid(grid ? *grid : tagDtGrid{}), m_pGrid(grid) {
    // The owner holds the record m_pGrid points to, so it has to live as long as this object.
    // Without an owner, whoever passed the pointer must see to that.
    if (owner) KeepAlive(owner);
}

// The point objects refer into this grid and keep the grid object alive.
IDispatch* CAutQoGrid::GetBase() {
    // Plain new throws on failure rather than returning null, which matters because the next line
    // uses the pointer at once. Although Base has no setter, the host can change it through this
    // object, whose writes land in the grid.
    auto* point = new CAutQoDtPoint(GridPoint(pGetData(), offsetof(tagDtGrid, Base)));
    // Needed even when the grid uses its own copy, because the point then refers into this very
    // object.
    point->KeepAlive(this);
    return HandOut(point);
}

IDispatch* CAutQoGrid::GetSpan() {
    auto* point = new CAutQoDtPoint(GridPoint(pGetData(), offsetof(tagDtGrid, Span)));
    point->KeepAlive(this);
    return HandOut(point);
}

void CAutQoGrid::SetSeparatorX(std::int32_t v) {
    // Out-of-range numbers are limited without an error, so the value read back can differ from
    // the one set.
    pGetData()->SeparatorX = Separator(v);
}

void CAutQoGrid::SetSeparatorY(std::int32_t v) {
    pGetData()->SeparatorY = Separator(v);
}

IDispatch* CAutQoGrid::Duplicate() {
    // Built from a copy of the record in use and given no owner, so changes to the duplicate do
    // not reach the kernel's grid.
    return HandOut(new (std::nothrow) CAutQoGrid(GetData()));
}
