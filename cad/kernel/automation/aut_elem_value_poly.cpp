// Polylines and splines.
#include <algorithm>
#include <cstring>
#include <new>

#include "cad/kernel/automation/aut_elem_value.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {

// A point of the source as an object: one referring to it (by index, kept alive by the
// new object) or an owning copy.
IDispatch* PointOf(CAutQoObject* owner, CAutQoPointSource* source, int index, bool refer) {
    // ReferPoint does the range check, so a bad index gives a null object before anything is
    // allocated.
    DPointAt* p = source->ReferPoint(index);
    if (!p) return nullptr;
    CAutQoDtPoint* made = nullptr;
    if (refer) {
        made = new (std::nothrow) CAutQoDtPoint(source, index);
        // The point holds only the source and an index, so it must keep the owner alive for as
        // long as a host holds the point.
        if (made) made->KeepAlive(owner);
    } else {
        // The copy takes the coordinates as they are now; later edits of the curve do not reach
        // it, nor its own edits the curve.
        made = new (std::nothrow) CAutQoDtPoint(static_cast<DPoint>(*p));
    }
    return CAutQoObject::HandOut(made);
}

// The record's polyline with its count bounded by the points the record holds.
DtPolyLine RecordPolyLine(CQoDtbRecord* record) {
    // The result is a view by value: Points still leads into the record, while Count and Condition
    // are copies, so writing those two into the result changes nothing in the record.
    const DtPolyLine* pl = record->GetDtPolyLine();
    if (!pl) return DtPolyLine{0, nullptr, 0};
    const DtbRecord* r = record->GetDtbRecordPtr();
    // A negative count becomes 0 here, before the unsigned comparison below could turn it into a
    // huge number.
    std::int32_t count = pl->Points ? std::max(pl->Count, 0) : 0;
    // Capacity speaks only for the record's own buffer. With Count 5 and Capacity 3 the view ends
    // after 3 points; points stored elsewhere keep their count.
    if (pl->Points == r->Points.Ptr)
        count = static_cast<std::int32_t>(std::min<std::uint32_t>(count, r->Points.Capacity));
    return DtPolyLine{count, pl->Points, pl->Condition};
}

}  // namespace

// ---- polyline ----
namespace {
using L = CAutQoDtPolyline;
}
const DispatchMember autMembers_CAutQoDtPolyline[] = {
    DispReadOnly<&L::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&L::GetCount>("Count"),
    DispProperty<&L::GetCondition, &L::SetCondition>("Condition"),
    DispMethod<&L::Add>("Add", "x,y"),
    DispMethod<&L::GetAt>("GetAt", "nIndex,bRefer"),
    DispMethod<&L::SetAt>("SetAt", "nIndex,x,y"),
    DispMethod<&L::Duplicate>("Duplicate"),
    DispMethod<&L::RemoveAll>("RemoveAll"),
    DispMethod<&L::GetLength>("GetLength"),
    DispMethod<&L::GetArea>("GetArea"),
    DispMethod<&L::Offset>("Offset", "dDist,Dir"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtPolyline, CAutQoObject, "AutQoDtPolyline")

DtPolyLine CAutQoDtPolyline::GetDtPolyLine() {
    // The other methods read through this one, so they need not ask where the points live. Setters
    // cannot use it for Count or Condition, as the returned head is a copy.
    return m_pRecord ? RecordPolyLine(m_pRecord) : *m_Own.GetDtPolyLine();
}

DPointAt* CAutQoDtPolyline::ReferPoint(int index) {
    // Looked up anew on each call, because adding points may move the storage. A caller should ask
    // again rather than keep the address.
    DtPolyLine pl = GetDtPolyLine();
    if (index < 0 || index >= pl.Count || !pl.Points) return nullptr;
    return reinterpret_cast<DPointAt*>(pl.Points + index);
}

std::int32_t CAutQoDtPolyline::GetCount() {
    return GetDtPolyLine().Count;
}

std::int32_t CAutQoDtPolyline::GetCondition() {
    return GetDtPolyLine().Condition;
}

void CAutQoDtPolyline::SetCondition(std::int32_t condition) {
    if (!m_pRecord) {
        m_Own.SetCondition(condition);
    } else if (DtPolyLine* pl = m_pRecord->RefDtPolyLine()) {
        // The record's field has 16 bits, so 0x10001 is stored as 1. A record without a polyline
        // is left unchanged.
        pl->Condition = static_cast<std::uint16_t>(condition);
    }
}

std::int32_t CAutQoDtPolyline::Add(double x, double y) {
    const DPoint p{x, y};
    if (m_pRecord)
        m_pRecord->DtPolyLinePointAdd(&p);
    else
        m_Own.AddPoint(&p);
    // The answer is the count as stored after the call, not the new point's index: the first point
    // added to an empty polyline gives 1.
    return GetCount();
}

IDispatch* CAutQoDtPolyline::GetAt(std::int32_t index, std::int32_t refer) {
    return PointOf(this, this, index, refer != 0);
}

std::int32_t CAutQoDtPolyline::SetAt(std::int32_t index, double x, double y) {
    const DPoint p{x, y};
    if (m_pRecord)
        m_pRecord->SetPoint(index, &p);
    else
        m_Own.SetPoint(index, &p);
    // The index comes back as it was given, whatever was stored. On an own polyline of 3 points,
    // index 5 appends a fourth point and still returns 5.
    return index;
}

IDispatch* CAutQoDtPolyline::Duplicate() {
    const DtPolyLine pl = GetDtPolyLine();
    CDtPolyLine copy(pl.Points, pl.Count, 0);
    // The condition is set as a whole after construction, since the constructor was only passed 0
    // for it.
    copy.SetCondition(pl.Condition);
    return HandOut(new (std::nothrow) CAutQoDtPolyline(copy));
}

bool CAutQoDtPolyline::RemoveAll() {
    if (!m_pRecord) {
        m_Own.SetCount(0);
    } else if (m_pRecord->GetDtPolyLine()) {
        CDtPolyLine none;
        // The condition is read before the record's polyline is replaced; afterwards the old value
        // would be gone.
        none.SetCondition(GetCondition());
        m_pRecord->SetDtPolyLine(none);
    }
    return true;
}

double CAutQoDtPolyline::GetLength() {
    // Measured on a temporary built from the bounded view, so a count larger than the record's
    // buffer is not followed.
    return CDtPolyLine(GetDtPolyLine()).GetLength();
}

double CAutQoDtPolyline::GetArea() {
    return CDtPolyLine(GetDtPolyLine()).GetArea();
}

bool CAutQoDtPolyline::Offset(double distance, std::int32_t dir) {
    if (!m_pRecord) return m_Own.Offset(distance, dir) != 0;
    // The record's points are offset in a working copy that is written back only on success, so a
    // failed offset leaves the record as it was.
    CDtPolyLine moved(GetDtPolyLine());
    if (!moved.Offset(distance, dir)) return false;
    m_pRecord->SetDtPolyLine(moved);
    return true;
}

// ---- spline ----
namespace {
using S = CAutQoDtSpline;
}
const DispatchMember autMembers_CAutQoDtSpline[] = {
    DispReadOnly<&S::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&S::GetCount>("Count"),
    DispProperty<&S::GetCurveType, &S::SetCurveType>("CurveType"),
    DispProperty<&S::GetClose, &S::SetClose>("bClose"),
    DispProperty<&S::GetSmooth, &S::SetSmooth>("bSmooth"),
    DispProperty<&S::GetPitch, &S::SetPitch>("Pitch"),
    DispMethod<&S::Duplicate>("Duplicate"),
    DispMethod<&S::GetDtPolyline>("GetDtPolyline"),
    DispMethod<&S::Add>("Add", "x,y"),
    DispMethod<&S::RemoveAll>("RemoveAll"),
    DispMethod<&S::GetAt>("GetAt", "nIndex,bRefer"),
    DispMethod<&S::SetAt>("SetAt", "nIndex,x,y"),
    DispMethod<&S::MakePolyline>("MakePolyline"),
    DispMethod<&S::RemoveAt>("RemoveAt", "nIndex"),
    DispMethod<&S::InsertAt>("InsertAt", "nIndex,x,y"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtSpline, CAutQoObject, "AutQoDtSpline")

CAutQoDtSpline::CAutQoDtSpline(CQoDtbRecord* record) : m_pRecord(record) {
    // The entry is a CurveHead followed by Count points. If it does not hold together, the control
    // points stay empty, though Head() may still read the head in the record.
    std::uint32_t size = 0;
    const auto* entry =
        record ? static_cast<const unsigned char*>(record->GetExAttr(kCurveProc, &size)) : nullptr;
    if (!entry || size < sizeof(CurveHead)) return;
    CurveHead head;
    // Copied out bytewise, because the entry is a plain byte buffer with no promised alignment.
    std::memcpy(&head, entry, sizeof head);
    // Whole points only: an entry of 40 bytes less a head of 24 has room for one point of 16, so a
    // Count of 5 is refused. Negative counts are tested first, as the cast would make them large.
    const std::uint32_t room = (size - sizeof(CurveHead)) / sizeof(DPoint);
    if (head.Count < 0 || static_cast<std::uint32_t>(head.Count) > room) return;
    // The smaller size wins, so neither the entry is read past its end nor m_Head written past its
    // own.
    std::memcpy(&m_Head, entry, std::min<std::size_t>(size, sizeof m_Head));
    for (std::int32_t i = 0; i < head.Count; ++i) {
        DPoint p;
        std::memcpy(&p, entry + sizeof(CurveHead) + i * sizeof(DPoint), sizeof p);
        m_Points.Add(p);
    }
}

CAutQoDtSpline::CurveHead* CAutQoDtSpline::Head() {
    // The record's head is used only while its entry is the curve's and long enough; otherwise the
    // own head serves. Setters going through here therefore change the record in place, and the
    // pointer lasts only until the entry is replaced.
    if (m_pRecord && m_pRecord->ExAttrIdNameCompare(kCurveProc)) {
        const DtbBuffer& entry = m_pRecord->GetDtbRecordPtr()->ExAttr;
        if (entry.Ptr && entry.Length >= sizeof(CurveHead))
            return reinterpret_cast<CurveHead*>(entry.Ptr);
    }
    return &m_Head.head;
}

void CAutQoDtSpline::SetFlag(std::uint32_t bit, bool on) {
    CurveHead* head = Head();
    // Only the given bit changes: flags 1 with bit 2 become 3 when on, and 1 again when off.
    head->Flags = on ? head->Flags | bit : head->Flags & ~bit;
}

DPointAt* CAutQoDtSpline::ReferPoint(int index) {
    // This is the object's own point, even for a spline read from a record; a change reaches a
    // record only through WriteTo.
    return InRange(index) ? reinterpret_cast<DPointAt*>(&m_Points[index]) : nullptr;
}

int CAutQoDtSpline::WriteTo(CQoDtbRecord* record) {
    if (!record) return 0;
    const std::int32_t n = m_Points.GetCount();
    // Three points make 24 + 3 * 16 = 72 bytes.
    m_Entry.assign(sizeof(CurveHead) + n * sizeof(DPoint), 0);
    // The count is corrected in a local copy, so the object's own head keeps its Count.
    CurveHead head = m_Head.head;
    head.Count = n;
    std::memcpy(m_Entry.data(), &head, sizeof head);
    // An empty list may have no buffer, and memcpy must not be given a null pointer even for 0
    // bytes.
    if (n)
        std::memcpy(m_Entry.data() + sizeof head, static_cast<const DPoint*>(m_Points),
                    n * sizeof(DPoint));
    // This is the polyline the last MakePolyline left. Nothing is generated here, so call that
    // first after changing points or settings.
    record->SetDtPolyLine(m_Generated);
    return record->SetEntityProc(kCurveProc, m_Entry.data(),
                                 static_cast<std::uint32_t>(m_Entry.size()));
}

std::int32_t CAutQoDtSpline::GetCount() {
    // The count in the head, which Add, InsertAt and RemoveAt do not touch; those return the
    // number of control points instead.
    return Head()->Count;
}
std::int32_t CAutQoDtSpline::GetCurveType() {
    return Head()->CurveType;
}

void CAutQoDtSpline::SetCurveType(std::int32_t type) {
    // Other types are ignored without an error, and the previous one stays.
    if (type == 0 || type == 1) Head()->CurveType = type;
}

IDispatch* CAutQoDtSpline::Duplicate() {
    // Made without a record, so later changes to the copy stay in the copy.
    auto* copy = new (std::nothrow) CAutQoDtSpline;
    if (copy) {
        copy->m_Head = m_Head;
        copy->m_Points = m_Points;
        copy->m_Generated = m_Generated;
    }
    return HandOut(copy);
}

IDispatch* CAutQoDtSpline::GetDtPolyline() {
    // This joins the control points with straight segments; the curve itself comes from
    // MakePolyline. The close flag becomes the polyline's condition.
    CDtPolyLine pl(m_Points, m_Points.GetCount(), (m_Head.head.Flags & kClose) != 0);
    return HandOut(new (std::nothrow) CAutQoDtPolyline(pl));
}

std::int32_t CAutQoDtSpline::Add(double x, double y) {
    m_Points.Add(DPoint{x, y});
    return m_Points.GetCount();
}

bool CAutQoDtSpline::RemoveAll() {
    // Only the control points go; the head and the generated polyline remain.
    m_Points.RemoveAll();
    return true;
}

IDispatch* CAutQoDtSpline::GetAt(std::int32_t index, std::int32_t refer) {
    return PointOf(this, this, index, refer != 0);
}

std::int32_t CAutQoDtSpline::SetAt(std::int32_t index, double x, double y) {
    using platform::com::DispatchException;
    // A bad index raises an exception in the host here, whereas RemoveAt and InsertAt answer -1.
    if (!InRange(index)) throw DispatchException{0, "引数が不正です。", platform::com::E_INVALIDARG};
    m_Points.SetAt(index, DPoint{x, y});
    return index;
}

std::int32_t CAutQoDtSpline::MakePolyline() {
    const CurveHead& head = m_Head.head;
    // On failure the earlier result is emptied too, so 0 is returned and no outdated curve is left
    // for WriteTo.
    if (!m_Generated.GenerateSpline(m_Points, head.Flags, head.Pitch, head.CurveType))
        m_Generated.SetCount(0);
    return m_Generated.GetCount();
}

std::int32_t CAutQoDtSpline::RemoveAt(std::int32_t index) {
    // -1 marks a bad index, because 0 is a proper answer once the last point has been removed.
    if (!InRange(index)) return -1;
    m_Points.RemoveAt(index);
    return m_Points.GetCount();
}

std::int32_t CAutQoDtSpline::InsertAt(std::int32_t index, double x, double y) {
    // The index must name an existing point: with 3 points, index 3 is refused, and appending is
    // left to Add.
    if (!InRange(index)) return -1;
    m_Points.InsertAt(index, DPoint{x, y});
    return m_Points.GetCount();
}
