/*
 * Lets automation clients steer a CQoDrag owned elsewhere. Several objects may stand over one
 * drag; they find a common Shared state through a map keyed by the drag, and it goes when the last
 * of them does. Client calls reach the drag through Live, which first makes it let go of figures
 * that have since been deleted. SetElem lends the drag a list of numbers held in the shared state,
 * so that list must stay in place while the drag points to it.
 */
#include "cad/kernel/automation/aut_drag.h"

#include <map>

#include "cad/kernel/automation/aut_args.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/automation_value.h"
#include "cad/kernel/view/qo_drag.h"
#include "platform/mfc/array.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;
using platform::com::VARIANT;

// Destroying this state may call the drag, so the drag has to outlive the last object over it.
struct CAutQoDrag::Shared {
    explicit Shared(CQoDrag* d) : drag(d) {}
    // The last object over the drag ends: the drag must not keep drawing from this list.
    ~Shared() {
        // The addresses are compared because the drag may have been given another list in the
        // meantime, and that one must be left alone.
        if (!numbers.empty() && drag->GetElemNumbers() == numbers.data())
            drag->SetElem(nullptr, nullptr, nullptr, 0);
    }
    CQoDrag* drag;
    // The drag holds the address of this buffer, so a change that could move it must be followed
    // by a new SetElem on the drag.
    std::vector<int> numbers;
    CAutQoFigRef target;
    CAutQoFigRef source;
    // The address last given to the drag. Once the figure is deleted, the reference yields null,
    // and this is what remains to compare with the drag's own pointer.
    CQoFig* targetSeen = nullptr;
    CQoFig* sourceSeen = nullptr;
};

namespace {
using D = CAutQoDrag;

// The objects over each drag share one state, found through the drag.
std::map<CQoDrag*, std::weak_ptr<CAutQoDrag::Shared>>& SharedStates() {
    // The map is never destroyed, so an object released late during program exit can still remove
    // its entry.
    static auto* states = new std::map<CQoDrag*, std::weak_ptr<CAutQoDrag::Shared>>;
    return *states;
}

}  // namespace

const DispatchMember autMembers_CAutQoDrag[] = {
    DispReadOnly<&D::GetObjTypeName>("ObjTypeName"),
    DispProperty<&D::GetColor, &D::SetColor>("Color"),
    DispProperty<&D::GetMode, &D::SetMode>("Mode"),
    DispMethod<&D::mReset>("Reset", "bErase"),
    DispMethod<&D::SetRotate>("SetRotate", "Center,Angle,DivAngle"),
    DispMethod<&D::SetPrll>("SetPrll", "Point,Mode,Angle,Length"),
    DispMethod<&D::SetZoom>("SetZoom", "Rect,FactX,FactY,BType,bCSize"),
    DispMethod<&D::SetElem>("SetElem", "qoFig,iDbNo,Elems"),
    DispMethod<&D::mSetFig>("SetFig", "qoFig"),
    DispMethod<&D::mErase>("Erase"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDrag, CAutQoObject, "AutQoDrag")

CAutQoDrag::CAutQoDrag(CQoDrag* drag) : m_pDrag(drag) {
    // Without a drag there is no shared state either; Live then returns null, and the methods do
    // nothing or return a fixed value.
    if (!drag) return;
    std::weak_ptr<Shared>& slot = SharedStates()[drag];
    // The map holds weak references, so it does not keep a state alive. The first object over a
    // drag finds an empty slot and creates the state; later ones join it.
    m_pShared = slot.lock();
    if (!m_pShared) {
        m_pShared = std::make_shared<Shared>(drag);
        slot = m_pShared;
    }
}

CAutQoDrag::~CAutQoDrag() {
    if (!m_pDrag) return;
    // The weak reference shows after the reset whether this was the last holder. The map entry is
    // erased only in that case, since other objects over the drag still need it.
    std::weak_ptr<Shared> last = m_pShared;
    m_pShared.reset();
    if (last.expired()) SharedStates().erase(m_pDrag);
}

CQoDrag* CAutQoDrag::Live() {
    if (!m_pDrag) return nullptr;
    Shared& s = *m_pShared;
    // Only the pointers are compared: a deleted figure is never touched.
    if (s.target.IsSet() && !s.target.Get()) {
        if (m_pDrag->GetFigTarget() == s.targetSeen) m_pDrag->SetFigTarget(nullptr);
        s.target = CAutQoFigRef();
    }
    if (s.source.IsSet() && !s.source.Get()) {
        // The drag is detached before the list is emptied, so it does not keep a count of numbers
        // that are no longer there.
        if (m_pDrag->GetFigSrc() == s.sourceSeen) m_pDrag->SetElem(nullptr, nullptr, nullptr, 0);
        s.numbers.clear();
        s.source = CAutQoFigRef();
    }
    return m_pDrag;
}

void CAutQoDrag::SetFig(CQoFig* fig) {
    if (CQoDrag* drag = Live()) {
        drag->SetFigTarget(fig);
        // Both records are needed: the reference tells Live that the figure has gone, and the
        // address tells it whether the drag still points there.
        m_pShared->target.Set(fig);
        m_pShared->targetSeen = fig;
    }
}

std::int32_t CAutQoDrag::GetColor() {
    CQoDrag* drag = Live();
    // With no drag the colour reads as -2, while the mode below reads as 0.
    return drag ? drag->GetColor() : -2;
}

void CAutQoDrag::SetColor(std::int32_t colour) {
    if (CQoDrag* drag = Live()) drag->SetColor(colour);
}

std::int32_t CAutQoDrag::GetMode() {
    CQoDrag* drag = Live();
    return drag ? static_cast<std::int32_t>(drag->GetMode()) : 0;
}

void CAutQoDrag::SetMode(std::int32_t mode) {
    if (CQoDrag* drag = Live()) drag->SetMode(static_cast<std::uint32_t>(mode));
}

void CAutQoDrag::mReset(std::int32_t bErase) {
    if (CQoDrag* drag = Live()) drag->Reset(bErase);
}

void CAutQoDrag::SetRotate(const VARIANT& centre, double angle, double DivAngle) {
    CQoDrag* drag = Live();
    DPoint at{};
    if (!drag || !AutQoPointArg(centre, {0, 0}, &at)) return;
    // The rotation applies to the drag's current target, so SetFig has to come first. Live has
    // already cleared a deleted target, so a stale pointer is not passed on.
    drag->SetRote(drag->GetFigTarget(), &at, angle, DivAngle);
}

void CAutQoDrag::SetPrll(const VARIANT& point, std::int32_t mode, double angle, double length) {
    CQoDrag* drag = Live();
    DPoint at{};
    if (!drag || !AutQoPointArg(point, {0, 0}, &at)) return;
    drag->SetPrll(drag->GetFigTarget(), &at, mode, angle, length);
}

void CAutQoDrag::SetZoom(IDispatch* rect, double FactX, double FactY, std::int32_t BType,
                         std::int32_t bCSize) {
    CQoDrag* drag = Live();
    // An argument that is not a rectangle object leaves the drag unchanged, with no error raised.
    auto* r = FindArg<CAutQoDRect>(rect);
    if (!drag || !r) return;
    const DRect area = r->GetData();
    drag->SetZoom(drag->GetFigTarget(), &area, FactX, FactY, BType, bCSize);
}

void CAutQoDrag::SetElem(IDispatch* qoFig, std::int32_t iDbNo, const VARIANT& elems) {
    using namespace platform::com;
    CQoDrag* drag = Live();
    auto* object = FindArg<CAutQoObject>(qoFig);
    CQoFig* fig = object ? object->GetAutFig() : nullptr;
    if (!drag || !fig) return;
    std::vector<int> numbers;
    // An array or an object is read as a list, and a single value is converted to one number, so
    // the string "12" gives 12. An empty or omitted argument leaves the list empty.
    if ((elems.vt & VT_ARRAY) != 0 || elems.vt == VT_DISPATCH) {
        CArray<int, int> read;
        if (vtGetArrayValue(elems, 102, &read) > 0)
            numbers.assign(read.GetData(), read.GetData() + read.GetSize());
    } else if (elems.vt != VT_EMPTY && elems.vt != VT_ERROR) {
        VARIANT one;
        VariantInit(&one);
        // The throw comes before the shared state or the drag is touched, so a value that cannot
        // be converted leaves the earlier selection in force.
        if (FAILED(VariantChangeType(&one, &elems, 0, VT_I4)))
            throw DispatchException{0, {}, DISP_E_TYPEMISMATCH};
        numbers.push_back(one.lVal);
    }
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    // A negative number selects the active one; with no controller, the drag is given null.
    CQoDtb* dtb = ctrl ? ctrl->GetPtr(iDbNo < 0 ? ctrl->GetActiveDtbNo() : iDbNo) : nullptr;
    // The list the drag draws from stays here until the next set or the last object's end.
    Shared& s = *m_pShared;
    // This can free the list the drag still points to, so the SetElem below must follow before
    // anything is drawn. The address is taken after the move, when the numbers are in their final
    // place.
    s.numbers = std::move(numbers);
    s.source.Set(fig);
    s.sourceSeen = fig;
    drag->SetElem(fig, dtb, s.numbers.empty() ? nullptr : s.numbers.data(),
                  static_cast<int>(s.numbers.size()));
}

void CAutQoDrag::mSetFig(IDispatch* qoFig) {
    auto* object = FindArg<CAutQoObject>(qoFig);
    // An argument without a figure keeps the present target, so a client cannot clear it this way.
    if (CQoFig* fig = object ? object->GetAutFig() : nullptr) SetFig(fig);
}

void CAutQoDrag::mErase() {
    if (CQoDrag* drag = Live()) drag->Erase();
}
