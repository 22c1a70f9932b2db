/*
 * Keeps one edge of a section as five linked items: the X and Y distances, the angle distance, the
 * cross slope and the gradient. Two suitable entered items fix the other three. An entered item
 * answers with its stored number, a locked one derives its value from the entered ones, and one
 * that is neither answers empty. X and Y derive from entered values alone, and the other three go
 * through X and Y, so no derivation runs in a circle. The edge loads, saves, compares and mirrors
 * by way of its items.
 */
#include "cad/convkernel/road/zucv_struct_edge.h"

#include <cmath>

#include "cad/convkernel/base/slope_math.h"
#include "cad/kernel/calc/tolerance.h"

namespace {

// Entered values keep at most six decimals, derived ones twelve; trailing zeros go.
CQoNumString Number(double value, int places) {
    CQoNumString number(places, -1, 0);
    number.SetNum(value);
    return number;
}

CQoNumString Derived(double value) { return Number(value, 12); }

// The rules read entered values only (an item that is not entered reads 0, and no rule
// uses it), so that no derivation comes back to the item that asks.
double ValueOf(const CZuCvStructElem* item) { return item->IsInput() ? item->GetCalcValue().GetDouble() : 0.0; }

}  // namespace

// ---- The common item ----

CZuCvStructItemWrapper::CZuCvStructItemWrapper(const CZuCvStructEdge* parent, CMVCEventSubject* subject)
    : CZuCvStructElem(subject), m_pParent(parent) {}

int CZuCvStructItemWrapper::SetValue(const CZuXmlNode& node) {
    // A locked item refuses a value, here and in the two setters below. This one raises no event,
    // unlike those two, so loading an edge does not notify the subject item by item.
    if (IsLocked()) return 0;
    SetNumText(node.GetValue());
    return 1;
}

int CZuCvStructItemWrapper::SetValue(double value) {
    if (IsLocked()) return 0;
    SetNumValue(value);
    OnZuCvSubjectEvent(0, 0);
    return 1;
}

int CZuCvStructItemWrapper::SetValueStr(const char* text) {
    if (IsLocked()) return 0;
    SetNumText(text);
    OnZuCvSubjectEvent(0, 0);
    return 1;
}

int CZuCvStructItemWrapper::GetValue(CZuXmlNode& parent) const {
    // Derived values are not saved, since they follow again from the entered ones after loading.
    if (!IsInput()) return 0;
    parent.AddChildNode(GetTypeName()).SetValue(GetDispStr());
    return 1;
}

CString CZuCvStructItemWrapper::GetDispStr() const {
    const CQoNumString calc = GetCalcValue();
    if (calc.IsEmpty()) return CString();
    // Six decimals lose nothing of an entered value, which is stored with no more; a derived one,
    // kept to twelve, is rounded here.
    CQoNumString text(6, 6, 0);
    text.SetNum(calc.GetDouble());
    return text;
}

CQoNumString CZuCvStructItemWrapper::GetCalcValue() const {
    // The entry is asked before the lock, so an entered number wins even if the other items would
    // lock this one.
    if (IsInput()) return m_value;
    if (IsLocked()) return Derive();
    return CQoNumString();
}

void CZuCvStructItemWrapper::Assign(const CZuCvStructElem& other) {
    if (&other == this) return;
    // Copies the stored entry as it is, empty or not, without asking the lock and without an
    // event. An item of another kind is ignored.
    if (const auto* item = dynamic_cast<const CZuCvStructItemWrapper*>(&other)) m_value = item->m_value;
}

int CZuCvStructItemWrapper::IsEqual(const CZuCvStructElem& other) const {
    const auto* item = dynamic_cast<const CZuCvStructItemWrapper*>(&other);
    if (item == nullptr) return 0;
    if (m_value.IsEmpty() && item->m_value.IsEmpty()) return 1;
    // An item that is not entered differs from one entered as 0. Derived values are not compared.
    if (m_value.IsEmpty() || item->m_value.IsEmpty()) return 0;
    return ZERO(m_value.GetDouble() - item->m_value.GetDouble()) ? 1 : 0;
}

void CZuCvStructItemWrapper::SetNumValue(double value) { m_value = Number(value, 6); }

void CZuCvStructItemWrapper::SetNumText(const char* text) {
    const CQoNumString given(text != nullptr ? text : "");
    // Text that reads as empty clears the entry, which can free the items it helped to lock.
    if (given.IsEmpty()) {
        m_value = CQoNumString();
        return;
    }
    m_value = Number(given.GetDouble(), 6);
}

// ---- Locks and derivations ----
// x, y, a, c, g: whether the item of that letter is entered.

namespace {

struct Entered {
    explicit Entered(const CZuCvStructEdge& e)
        : x(e.GetDistX()->IsInput() != 0), y(e.GetDistY()->IsInput() != 0), a(e.GetAngleDistance()->IsInput() != 0),
          c(e.GetSlopeCross()->IsInput() != 0), g(e.GetSlopeGradient()->IsInput() != 0) {}
    bool x, y, a, c, g;
};

}  // namespace

int CDistanceX::IsLocked() const {
    const Entered e(Edge());
    // Two lengths fix X, or one length with one slope; two slopes would give a direction but no
    // size. The setters therefore let in two items at most. With Y and the cross slope entered, X,
    // the angle distance and the gradient are all locked.
    return (e.a && e.y) || ((e.a || e.y) && (e.c || e.g)) ? 1 : 0;
}

int CDistanceY::IsLocked() const {
    const Entered e(Edge());
    return (e.x && e.a) || ((e.x || e.a) && (e.c || e.g)) ? 1 : 0;
}

int CAngleDist::IsLocked() const {
    const Entered e(Edge());
    return (e.x && (e.y || e.c || e.g)) || (e.y && (e.c || e.g)) ? 1 : 0;
}

int CSlopeCrossStruct::IsLocked() const {
    const Entered e(Edge());
    // The gradient alone locks the cross slope, and the other way round, since both state the same
    // slope. With just one of them entered the other is locked but has no value yet, because X and
    // Y are unknown.
    return e.g || (e.x && (e.a || e.y)) || (e.y && e.a) ? 1 : 0;
}

int CSlopeGradientStruct::IsLocked() const {
    const Entered e(Edge());
    return e.c || (e.x && (e.a || e.y)) || (e.y && e.a) ? 1 : 0;
}

// A cross slope of zero would divide by zero: no value then.
CQoNumString CDistanceX::Derive() const {
    const CZuCvStructEdge& edge = Edge();
    const Entered e(edge);
    const double y = ValueOf(edge.GetDistY());
    const double a = ValueOf(edge.GetAngleDistance());
    const double c = ValueOf(edge.GetSlopeCross());
    const double g = ValueOf(edge.GetSlopeGradient());
    // The angle distance is the longest side, so Y may not exceed it: 5 with a Y of -6 gives no X.
    if (e.a && e.y) return std::fabs(y) <= a ? Derived(ExMt_GetHorizonFromAngle_UpDown(a, y)) : CQoNumString();
    if (e.a && e.c) return Derived(ExMt_GetHorizonFromAngle_Cross(a, c));
    if (e.a && e.g) return Derived(ExMt_GetHorizonFromAngle_Gradient(a, g));
    if (e.y && e.c) return ZERO(c) ? CQoNumString() : Derived(ExMt_GetHorizonFromUpDown_Cross(y, c));
    if (e.y && e.g) return Derived(ExMt_GetHorizonFromUpDown_Gradient(y, g));
    return CQoNumString();
}

CQoNumString CDistanceY::Derive() const {
    const CZuCvStructEdge& edge = Edge();
    const Entered e(edge);
    const double x = ValueOf(edge.GetDistX());
    const double a = ValueOf(edge.GetAngleDistance());
    const double c = ValueOf(edge.GetSlopeCross());
    const double g = ValueOf(edge.GetSlopeGradient());
    if (e.x && e.a) return std::fabs(x) <= a ? Derived(ExMt_GetUpDownFromHorizon_Angle(x, a)) : CQoNumString();
    if (e.x && e.c) return Derived(ExMt_GetUpDownFromHorizon_Cross(x, c));
    // Here it is the gradient that must not be zero, as the cross slope must not be for X.
    if (e.x && e.g) return ZERO(g) ? CQoNumString() : Derived(ExMt_GetUpDownFromHorizon_Gradient(x, g));
    if (e.a && e.c) return Derived(ExMt_GetUpDownFromAngle_Cross(a, c));
    if (e.a && e.g) return Derived(ExMt_GetUpDownFromAngle_Gradient(a, g));
    return CQoNumString();
}

namespace {

// X and Y as the edge has them (entered or derived); false when either is undetermined.
bool Legs(const CZuCvStructEdge& edge, double& x, double& y) {
    const CQoNumString cx = edge.GetDistX()->GetCalcValue();
    const CQoNumString cy = edge.GetDistY()->GetCalcValue();
    // On false both outputs keep what the caller put in them.
    if (cx.IsEmpty() || cy.IsEmpty()) return false;
    x = cx.GetDouble();
    y = cy.GetDouble();
    return true;
}

}  // namespace

CQoNumString CAngleDist::Derive() const {
    const CZuCvStructEdge& edge = Edge();
    const Entered e(edge);
    double x = 0.0;
    double y = 0.0;
    const bool known = Legs(edge, x, y);
    // Pairs with the angle distance itself are not listed, since this runs while that item is not
    // entered.
    const bool ruled = (e.x && (e.y || e.c)) || (e.y && (e.c || e.g)) ||
                       (e.x && e.g && !ZERO(ValueOf(edge.GetSlopeGradient())));
    if (!ruled || !known) return CQoNumString();
    return Derived(ExMt_GetAngleFromHorizon_UpDown(x, y));
}

CQoNumString CSlopeGradientStruct::Derive() const {
    const CZuCvStructEdge& edge = Edge();
    const Entered e(edge);
    const double a = ValueOf(edge.GetAngleDistance());
    double x = 0.0;
    double y = 0.0;
    // Covers the lone cross slope, which locks this item but leaves X and Y open.
    if (!Legs(edge, x, y)) return CQoNumString();
    bool ruled = false;
    if (e.x && (e.y || e.c)) {
        ruled = true;
    } else if (e.a && e.x) {
        // An angle distance shorter than the leg makes no triangle, so there is no slope either;
        // the same test guards Y below.
        ruled = !(a < std::fabs(x));
    } else if (e.a && e.y) {
        ruled = !(a < std::fabs(y));
    } else if ((e.a && e.c) || (e.y && e.c)) {
        ruled = true;
    }
    return ruled ? Derived(ExMt_GetGradientFromHorizon_UpDown(x, y)) : CQoNumString();
}

CQoNumString CSlopeCrossStruct::Derive() const {
    const CZuCvStructEdge& edge = Edge();
    const Entered e(edge);
    const double a = ValueOf(edge.GetAngleDistance());
    const double g = ValueOf(edge.GetSlopeGradient());
    double x = 0.0;
    double y = 0.0;
    if (!Legs(edge, x, y)) return CQoNumString();
    bool ruled = false;
    if (e.x && e.y) {
        ruled = true;
    } else if (e.x && e.g) {
        // A zero gradient determines no cross slope from X or from the angle distance.
        ruled = !ZERO(g);
    } else if (e.a && e.x) {
        ruled = !(a < std::fabs(x));
    } else if (e.a && e.y) {
        ruled = !(a < std::fabs(y));
    } else if (e.a && e.g) {
        ruled = !ZERO(g);
    } else if (e.y && e.g) {
        ruled = true;
    }
    return ruled ? Derived(ExMt_GetCrossFromHorizon_UpDown(x, y)) : CQoNumString();
}

int CAngleDist::SetValueStr(const char* text) {
    const CQoNumString given(text != nullptr ? text : "");
    // An angle distance of zero is refused with 0, like a locked item, and the old entry stays.
    // Empty text passes, because it clears the item.
    if (!given.IsEmpty() && ZEROSM(given.GetDouble())) return 0;
    return CZuCvStructItemWrapper::SetValueStr(text);
}

// ---- The edge ----

CZuCvStructEdge::CZuCvStructEdge(CMVCEventSubject* subject)
    : CMVCEventSubjectNotifier(subject), m_pX(new CDistanceX(this, subject)), m_pY(new CDistanceY(this, subject)),
      m_pA(new CAngleDist(this, subject)), m_pC(new CSlopeCrossStruct(this, subject)),
      m_pG(new CSlopeGradientStruct(this, subject)) {}

// The new edge makes its own items, tied to the given subject, and takes over just the values; the
// other edge's subject is not shared.
CZuCvStructEdge::CZuCvStructEdge(const CZuCvStructEdge& other, CMVCEventSubject* subject) : CZuCvStructEdge(subject) {
    *this = other;
}

// The edge owns its five items, and they point back to it, so they must not outlive it.
CZuCvStructEdge::~CZuCvStructEdge() {
    delete m_pG;
    delete m_pC;
    delete m_pA;
    delete m_pY;
    delete m_pX;
}

CZuCvStructElem* CZuCvStructEdge::Item(int i) const {
    // The order here is the order in which items are saved, loaded values are matched and edges
    // are compared. The index must lie in 0 to 4.
    CZuCvStructElem* items[5] = {m_pX, m_pY, m_pA, m_pC, m_pG};
    return items[i];
}

CZuCvStructEdge& CZuCvStructEdge::operator=(const CZuCvStructEdge& other) {
    if (this == &other) return *this;
    for (int i = 0; i < 5; ++i) Item(i)->Assign(*other.Item(i));
    return *this;
}

bool CZuCvStructEdge::operator==(const CZuCvStructEdge& other) const {
    for (int i = 0; i < 5; ++i) {
        if (!Item(i)->IsEqual(*other.Item(i))) return false;
    }
    return true;
}

void CZuCvStructEdge::GetValue(CZuXmlNode& node) const {
    // An edge with nothing entered still writes an empty node, so the number of edges is kept.
    CZuXmlNode edge = node.AddChildNode("Edge");
    for (int i = 0; i < 5; ++i) Item(i)->GetValue(edge);
}

void CZuCvStructEdge::SetValue(const CZuXmlNode& edge) {
    CZuXmlIterator it = edge.GetChildNodeHeadPosition();
    const CZuXmlIterator end = edge.GetChildNodeEndPosition();
    while (it != end) {
        // The name is read first, because GetChildNodeNext moves the iterator on.
        const CString name = it.GetName();
        const CZuXmlNode child = edge.GetChildNodeNext(it);
        for (int i = 0; i < 5; ++i) {
            // Names match without regard to case, and a child that matches no item is skipped.
            if (name.CompareNoCase(Item(i)->GetTypeName()) != 0) continue;
            // Locks apply in the order of the child nodes: after X and Y a gradient is refused.
            // Values the edge already holds are not cleared first and lock in the same way.
            Item(i)->SetValue(child);
            break;
        }
    }
}

int CZuCvStructEdge::IsInputData() const {
    for (int i = 0; i < 5; ++i) {
        // A derived value counts as well, so two entered items are enough. Y with a cross slope of
        // 0 is not, as X then stays empty.
        if (Item(i)->GetDispStr().IsEmpty()) return 0;
    }
    return 1;
}

void CZuCvStructEdge::Mirror() {
    CZuCvStructElem* slope[3] = {m_pA, m_pC, m_pG};
    // A derived X has no entry whose sign could be turned, and the angle distance carries no sign
    // for it. X therefore takes the place of the first slope item entered. From the angle distance
    // and cross slope, X and cross slope remain; from Y and the cross slope, X and Y.
    if (m_pX->IsLocked() && (m_pA->IsInput() || m_pC->IsInput() || m_pG->IsInput())) {
        // Read before the item is cleared, since X is derived from it.
        const double x = m_pX->GetCalcValue().GetDouble();
        for (CZuCvStructElem* item : slope) {
            if (!item->IsInput()) continue;
            item->SetNumText("");
            break;
        }
        m_pX->SetNumValue(x);
    }
    // Turning X and the slope together leaves Y as it was: X 3 with Y 4 becomes -3 with 4. The
    // angle distance is a length and keeps its value. No event is raised here.
    for (CZuCvStructElem* item : {static_cast<CZuCvStructElem*>(m_pX), slope[1], slope[2]}) {
        if (item->IsInput() && !item->IsLocked()) item->SetNumValue(-item->GetCalcValue().GetDouble());
    }
}

void CZuCvStructEdge::Attach(CMVCEventSubject* subject) {
    CMVCEventSubjectNotifier::Attach(subject);
    // The items raise their own events when a value is set, so they must follow the edge to the
    // new subject, and let go with it in Detach.
    for (int i = 0; i < 5; ++i) Item(i)->Attach(subject);
}

void CZuCvStructEdge::Detach() {
    CMVCEventSubjectNotifier::Detach();
    for (int i = 0; i < 5; ++i) Item(i)->Detach();
}
