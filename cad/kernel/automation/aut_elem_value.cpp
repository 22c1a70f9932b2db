// Points, rectangles, lines, arcs and ellipses.
#include "cad/kernel/automation/aut_elem_value.h"

#include <cstddef>
#include <new>

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {

// A point field of a record at its byte offset: records are packed, so the point may
// stand at any address.
template <class T>
DPointAt* PointIn(T* record, std::size_t offset) {
    // The step is taken on a byte pointer because adding to a T pointer would move by whole
    // records instead of bytes.
    return reinterpret_cast<DPointAt*>(reinterpret_cast<unsigned char*>(record) + offset);
}

// A new point object referring into the owner's data, which it keeps alive.
IDispatch* ReferringPoint(CAutQoObject* owner, DPointAt* point) {
    // The point keeps the raw address and does not look it up again, which suits fields at a fixed
    // place in the owner's data.
    return CAutQoObject::HandOutKeeping<CAutQoDtPoint>(owner, point);
}

// A new owning point at p, or nothing when there is no tip.
IDispatch* TipPoint(int found, const DPoint& p) {
    // When found is zero, p is not used and the caller gets a null object.
    return found ? CAutQoObject::HandOut(new (std::nothrow) CAutQoDtPoint(p)) : nullptr;
}

}  // namespace

// ---- point ----
namespace {
using P = CAutQoDtPoint;
}
const DispatchMember autMembers_CAutQoDtPoint[] = {
    DispReadOnly<&P::GetObjTypeName>("ObjTypeName"),
    DispProperty<&P::GetX, &P::SetX>("x"),
    DispProperty<&P::GetY, &P::SetY>("y"),
    DispMethod<&P::Duplicate>("Duplicate"),
    DispMethod<&P::Set>("Set", "dspPoint"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtPoint, CAutQoObject, "AutQoDtPoint")

CAutQoDtPoint::CAutQoDtPoint(const DPoint& value) {
    // Both the pointer and the source stay null, so the object owns this value.
    m_Data = value;
}

CAutQoDtPoint::CAutQoDtPoint(DPointAt* data) : m_pData(data) {
    // A null pointer leaves an owning point at 0,0. Otherwise reads and writes go to the referred
    // point, and this copy is not kept up to date.
    if (data) m_Data = *data;
}

// The cast relies on both point types having the same layout; DPointAt merely allows any address.
CAutQoDtPoint::CAutQoDtPoint(DPoint* data) : CAutQoDtPoint(reinterpret_cast<DPointAt*>(data)) {}

// The source is held as a plain pointer without a reference, so whoever makes the point must keep
// the source alive for as long as the point.
CAutQoDtPoint::CAutQoDtPoint(CAutQoPointSource* source, int index)
    : m_pSource(source), m_nIndex(index) {
    // This takes the fallback value while the point still exists. If the source has no point at
    // that index, the fallback stays 0,0.
    if (DPointAt* p = source ? source->ReferPoint(index) : nullptr) m_Data = *p;
}

DPointAt* CAutQoDtPoint::pSourceData() {
    // A point that has gone leaves the object with its own copy.
    DPointAt* p = m_pSource->ReferPoint(m_nIndex);
    // The fallback is the value from construction, not the last one seen: a point made at 1,2
    // whose source later moves to 5,6 and is then removed reads 1,2. The index is tried again on
    // every access, so the object follows the source once more if a point appears there.
    return p ? p : &m_Data;
}

IDispatch* CAutQoDtPoint::Duplicate() {
    // GetData returns a plain value, which selects the owning constructor; the duplicate no longer
    // follows the source or record.
    return HandOut(new (std::nothrow) CAutQoDtPoint(GetData()));
}

// The coordinates are written through pGetData, so a referring point changes its record or source.
// A wrong argument leaves them untouched.
bool CAutQoDtPoint::Set(IDispatch* point) {
    auto* from = FindArg<CAutQoDtPoint>(point);
    if (!from) return false;
    *pGetData() = from->GetData();
    return true;
}

void CAutQoDtPoint::OnFinalRelease() {
    // The collection must let go of the point here, or it would still list an object whose last
    // reference is gone.
    CAutQoCollection::Remove(this);
}

// ---- rectangle ----
namespace {
using R = CAutQoDRect;
}
// Min and Max have no setter, but the points they return refer into the rectangle, so changing x
// or y of such a point changes the rectangle.
const DispatchMember autMembers_CAutQoDRect[] = {
    DispReadOnly<&R::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&R::GetMin>("Min"),
    DispReadOnly<&R::GetMax>("Max"),
    DispMethod<&R::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDRect, CAutQoObject, "AutQoDRect")

IDispatch* CAutQoDRect::GetMin() {
    // The address is worked out from the field's offset because the record's field is not declared
    // as a DPointAt.
    return ReferringPoint(this, PointIn(pGetData(), offsetof(DRect, Min)));
}
IDispatch* CAutQoDRect::GetMax() {
    return ReferringPoint(this, PointIn(pGetData(), offsetof(DRect, Max)));
}
IDispatch* CAutQoDRect::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoDRect(GetData()));
}

// ---- line ----
namespace {
using L = CAutQoDtLine;
}
const DispatchMember autMembers_CAutQoDtLine[] = {
    DispReadOnly<&L::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&L::GetStart>("Start"),
    DispReadOnly<&L::GetEnd>("End"),
    DispMethod<&L::Duplicate>("Duplicate"),
    DispMethod<&L::GetLength>("GetLength"),
    DispMethod<&L::GetAngle>("GetAngle"),
    DispMethod<&L::Set>("Set", "dspLine"),
    DispMethod<&L::Offset>("Offset", "dDist,Dir"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtLine, CAutQoObject, "AutQoDtLine")

CAutQoDtLine::CAutQoDtLine(const DtLine& value) {
    *pGetData() = value;
}

IDispatch* CAutQoDtLine::GetStart() {
    // The line's fields can be passed by address directly, with no offset arithmetic as in the
    // rectangle.
    return ReferringPoint(this, &pGetData()->Start);
}
IDispatch* CAutQoDtLine::GetEnd() {
    return ReferringPoint(this, &pGetData()->End);
}
IDispatch* CAutQoDtLine::Duplicate() {
    // The cast to DtLine picks the constructor that copies the value, so the new line owns its end
    // points.
    return HandOut(new (std::nothrow) CAutQoDtLine(static_cast<DtLine>(GetData())));
}
double CAutQoDtLine::GetLength() {
    return CDtLine(GetData()).GetLength();
}
double CAutQoDtLine::GetAngle() {
    // The packed data is first converted to a plain line, and the angle is computed from that
    // copy.
    const DtLine l = GetData();
    // The angle runs from Start to End, so swapping them turns it by half a turn. A vertical line
    // needs no special case: 1,1 to 1,4 passes 3 and 0.
    return atan2d(l.End.y - l.Start.y, l.End.x - l.Start.x);
}
// The values are copied into the existing storage, so points handed out earlier by GetStart and
// GetEnd show the new coordinates.
bool CAutQoDtLine::Set(IDispatch* line) {
    auto* from = FindArg<CAutQoDtLine>(line);
    if (!from) return false;
    *pGetData() = static_cast<DtLine>(from->GetData());
    return true;
}
bool CAutQoDtLine::Offset(double distance, std::int32_t dir) {
    CDtLine l(GetData());
    // The offset is tried on a copy, so a failure leaves the line as it was.
    if (!l.Offset(distance, dir)) return false;
    *pGetData() = l;
    return true;
}

// ---- arc ----
namespace {
using A = CAutQoDtArc;
}
// Condition is passed as 32 bits but cut to 16 when set, so 0x10001 is stored as 1.
const DispatchMember autMembers_CAutQoDtArc[] = {
    DispReadOnly<&A::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&A::GetCenter>("Center"),
    DispProperty<&A::GetR, &A::SetR>("R"),
    DispProperty<&A::GetAs, &A::SetAs>("As"),
    DispProperty<&A::GetAe, &A::SetAe>("Ae"),
    DispProperty<&A::GetCondition, &A::SetCondition>("Condition"),
    DispMethod<&A::Duplicate>("Duplicate"),
    DispMethod<&A::GetStart>("GetStart"),
    DispMethod<&A::GetEnd>("GetEnd"),
    DispMethod<&A::GetLength>("GetLength"),
    DispMethod<&A::Offset>("Offset", "dDist,Dir"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtArc, CAutQoObject, "AutQoDtArc")

IDispatch* CAutQoDtArc::GetCenter() {
    return ReferringPoint(this, PointIn(pGetData(), offsetof(DtArc, Center)));
}
IDispatch* CAutQoDtArc::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoDtArc(GetData()));
}
// The tip is computed from the arc, so the result is a separate owning point: moving it does not
// change the arc, unlike the point from GetCenter.
IDispatch* CAutQoDtArc::GetStart() {
    DPoint p{};
    // TipPoint takes p by reference and reads it only after GetTipPoint has filled it. Passing p
    // by value could copy it too early, since the order in which arguments are evaluated is not
    // fixed.
    return TipPoint(CDtArc(GetData()).GetTipPoint(&p, nullptr), p);
}
IDispatch* CAutQoDtArc::GetEnd() {
    DPoint p{};
    return TipPoint(CDtArc(GetData()).GetTipPoint(nullptr, &p), p);
}
double CAutQoDtArc::GetLength() {
    return CDtArc(GetData()).GetLength();
}
bool CAutQoDtArc::Offset(double distance, std::int32_t dir) {
    CDtArc a(GetData());
    // Unlike the line, the arc is written back whatever the result, so after false it holds what
    // the calculation left in the copy.
    int result = a.Offset(distance, dir);
    *pGetData() = a;
    return result != 0;
}

// ---- ellipse ----
namespace {
using E = CAutQoDtEllipse;
}
// There is no Offset member here, unlike the line and the arc.
const DispatchMember autMembers_CAutQoDtEllipse[] = {
    DispReadOnly<&E::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&E::GetCenter>("Center"),
    DispProperty<&E::GetRl, &E::SetRl>("Rl"),
    DispProperty<&E::GetRs, &E::SetRs>("Rs"),
    DispProperty<&E::GetAngle, &E::SetAngle>("Angle"),
    DispProperty<&E::GetAs, &E::SetAs>("As"),
    DispProperty<&E::GetAe, &E::SetAe>("Ae"),
    DispProperty<&E::GetCondition, &E::SetCondition>("Condition"),
    DispMethod<&E::Duplicate>("Duplicate"),
    DispMethod<&E::GetStart>("GetStart"),
    DispMethod<&E::GetEnd>("GetEnd"),
    DispMethod<&E::GetLength>("GetLength"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtEllipse, CAutQoObject, "AutQoDtEllipse")

IDispatch* CAutQoDtEllipse::GetCenter() {
    // The centre refers into the ellipse's data and keeps the ellipse alive, so a script may hold
    // it after dropping the ellipse.
    return ReferringPoint(this, PointIn(pGetData(), offsetof(DtEllipse, Center)));
}
IDispatch* CAutQoDtEllipse::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoDtEllipse(GetData()));
}
IDispatch* CAutQoDtEllipse::GetStart() {
    DPoint p{};
    return TipPoint(CDtEllipse(GetData()).GetTipPoint(&p, nullptr), p);
}
IDispatch* CAutQoDtEllipse::GetEnd() {
    DPoint p{};
    // The null pointer stands for the start tip, which is not wanted here; GetStart passes it in
    // the other place.
    return TipPoint(CDtEllipse(GetData()).GetTipPoint(nullptr, &p), p);
}
double CAutQoDtEllipse::GetLength() {
    // The length is computed afresh from the current values, so changes to the radii or angles
    // count at the next call.
    return CDtEllipse(GetData()).GetLength();
}
