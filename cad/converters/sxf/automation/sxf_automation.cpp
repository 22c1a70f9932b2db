/*
 * Offers SXF attributes, figures and point markers to automation clients through tables that tie
 * member names to getters, setters and methods. Attribute and figure objects pass calls on to a
 * tag; a marker passes them on to its working record, which is its own until Attach puts another
 * in its place and again after Detach. Record arguments go through SxfRecordOfArgument, which
 * turns a dispatch pointer into a kernel record or null. Refused values and missing targets lead
 * to a default, false or no change.
 */
#include "cad/converters/sxf/automation/sxf_automation.h"

#include <new>

#include "cad/kernel/automation/aut_dtb.h"

using namespace platform::com;

namespace {
using A = CAutQoSxfAttr;
using F = CAutQoSxfFigure;
using M = CAutQoSxfMarker;

// The dispatch interfaces IAutQoSxfAttr, IAutQoSxfFigure and IAutQoSxfMarker.
constexpr IID IID_IAutQoSxfAttr = MakeGuid("DAA438C1-D5D8-4ADC-B770-52BA32F32095");
constexpr IID IID_IAutQoSxfFigure = MakeGuid("DEF1E697-6462-4D73-B0E0-D293C7066449");
constexpr IID IID_IAutQoSxfMarker = MakeGuid("2019B16E-7F49-4490-8C4E-1155FB95C2E7");

// The cast turns negative numbers into large ones, so a single comparison covers both ends: 0, 1
// and 2 pass, while 3 fails and -1 becomes 4294967295 and fails.
bool KindOk(std::int32_t v) { return static_cast<std::uint32_t>(v) <= 2u; }

}  // namespace

// Members in dispatch-id order.
const DispatchMember autMembers_CAutQoSxfAttr[] = {
    DispReadOnly<&A::GetObjTypeName>("ObjTypeName"),
    DispProperty<&A::GetImpType, &A::SetImpType>("ImpType"),
    DispProperty<&A::GetName, &A::SetName>("Name"),
    DispProperty<&A::GetType, &A::SetType>("Type"),
    DispProperty<&A::GetUnit, &A::SetUnit>("Unit"),
    DispProperty<&A::GetValue, &A::SetValue>("Value"),
};
// Ids follow the table's order, from ObjTypeName as 1 to Value as 6. A member inserted in the
// middle would renumber those after it for clients that hold ids.
VT_IMPLEMENT_AUTOMATION_IID(CAutQoSxfAttr, CAutQoObject, "AutQoSxfAttr", &IID_IAutQoSxfAttr)

const DispatchMember autMembers_CAutQoSxfFigure[] = {
    DispReadOnly<&F::GetObjTypeName>("ObjTypeName"),
    DispProperty<&F::GetImpType, &F::SetImpType>("ImpType"),
    DispProperty<&F::GetID, &F::SetID>("ID"),
    DispProperty<&F::GetName, &F::SetName>("Name"),
    DispMethod<&F::GetRecordSubExAttr>("GetRecordSubExAttr", "record"),
    DispMethod<&F::SetRecordSubExAttr>("SetRecordSubExAttr", "record"),
    DispMethod<&F::FindAttr>("FindAttr", "name,setName"),
    DispMethod<&F::SetContourAttr>("SetContourAttr", "value,unit"),
};
// The last text of a method entry lists its parameter names, separated by commas, in the order of
// the C++ parameters.
VT_IMPLEMENT_AUTOMATION_IID(CAutQoSxfFigure, CAutQoObject, "AutQoSxfFigure", &IID_IAutQoSxfFigure)

const DispatchMember autMembers_CAutQoSxfMarker[] = {
    DispReadOnly<&M::GetObjTypeName>("ObjTypeName"),
    DispProperty<&M::GetType, &M::SetType>("Type"),
    DispProperty<&M::GetScale, &M::SetScale>("Scale"),
    DispProperty<&M::GetAngle, &M::SetAngle>("Angle"),
    DispProperty<&M::GetX, &M::SetX>("x"),
    DispProperty<&M::GetY, &M::SetY>("y"),
    DispProperty<&M::GetLayNo, &M::SetLayNo>("LayNo"),
    DispProperty<&M::GetPen, &M::SetPen>("Pen"),
    DispProperty<&M::GetColorNo, &M::SetColorNo>("ColorNo"),
    DispMethod<&M::Attach>("Attach", "record"),
    DispMethod<&M::Detach>("Detach"),
    DispMethod<&M::InitMarker>("InitMarker"),
    DispMethod<&M::IsMarker>("IsMarker"),
};
VT_IMPLEMENT_AUTOMATION_IID(CAutQoSxfMarker, CAutQoObject, "AutQoSxfMarker", &IID_IAutQoSxfMarker)

CQoDtbRecord* SxfRecordOfArgument(IDispatch* argument) {
    if (argument == nullptr) return nullptr;
    // The result is borrowed: no reference is added on the way, so a caller that keeps the record
    // must hold the argument itself, as Attach does.
    CObject* object = CAutQoCollection::Find(argument, nullptr);
    if (object == nullptr) return nullptr;
    // A record automation object is only a wrapper, so its inner record is returned; a record
    // passed directly is its own answer.
    if (object->IsKindOf(VT_RUNTIME_CLASS(CAutQoDtbRecord)))
        return static_cast<CAutQoDtbRecord*>(object)->GetDtbRecord();
    if (object->IsKindOf(VT_RUNTIME_CLASS(CQoDtbRecord))) return static_cast<CQoDtbRecord*>(object);
    return nullptr;
}

// ---- attribute ----

std::int32_t A::GetImpType() { return m_pTag != nullptr ? m_pTag->GetMark() : 0; }
// A type outside 0 to 2 is dropped without an error, and the earlier one stays.
void A::SetImpType(std::int32_t type) {
    if (m_pTag != nullptr && KindOk(type)) m_pTag->SetMark(type);
}
std::string A::GetName() { return m_pTag != nullptr ? m_pTag->GetName().str() : std::string(); }
// The tag is null only if the object was made over a null pointer. Setters then do nothing and
// getters return an empty text or 0.
void A::SetName(const std::string& s) {
    if (m_pTag != nullptr) m_pTag->SetName(s.c_str());
}
std::string A::GetType() { return m_pTag != nullptr ? m_pTag->GetType().str() : std::string(); }
void A::SetType(const std::string& s) {
    if (m_pTag != nullptr) m_pTag->SetType(s.c_str());
}
std::string A::GetUnit() { return m_pTag != nullptr ? m_pTag->GetUnit().str() : std::string(); }
void A::SetUnit(const std::string& s) {
    if (m_pTag != nullptr) m_pTag->SetUnit(s.c_str());
}
std::string A::GetValue() { return m_pTag != nullptr ? m_pTag->GetValue().str() : std::string(); }
void A::SetValue(const std::string& s) {
    if (m_pTag != nullptr) m_pTag->SetValue(s.c_str());
}

// ---- figure ----

std::int32_t F::GetImpType() { return m_Tag.GetKind(); }
// Same range as for attributes. There is no null test in the figure's members because the tag is a
// member of the object.
void F::SetImpType(std::int32_t kind) {
    if (KindOk(kind)) m_Tag.SetKind(kind);
}
std::string F::GetID() { return m_Tag.GetID().str(); }
void F::SetID(const std::string& s) { m_Tag.SetID(s.c_str()); }
std::string F::GetName() { return m_Tag.GetName().str(); }
void F::SetName(const std::string& s) { m_Tag.SetName(s.c_str()); }

// Fills this object's tag from the record. False means either that the argument held no record or
// that the tag could not be read from it.
bool F::GetRecordSubExAttr(IDispatch* record) {
    CQoDtbRecord* r = SxfRecordOfArgument(record);
    return r != nullptr && m_Tag.GetRecordSubExAttr(r) != 0;
}

bool F::SetRecordSubExAttr(IDispatch* record) {
    CQoDtbRecord* r = SxfRecordOfArgument(record);
    return r != nullptr && m_Tag.SetRecordSubExAttr(r, nullptr) != 0;
}

// An empty set name is passed on as null, which makes the search cover every set instead of one
// named set.
IDispatch* F::FindAttr(const std::string& name, const std::string& setName) {
    CQoSxfAttrTag* attr = m_Tag.FindAttrTag(name.c_str(), setName.empty() ? nullptr : setName.c_str());
    if (attr == nullptr) return nullptr;
    auto* made = new (std::nothrow) CAutQoSxfAttr(attr);
    // The new object holds a bare pointer into this figure's tag. Without KeepAlive it would
    // dangle once the client released the figure.
    if (made != nullptr) made->KeepAlive(this);
    return HandOut(made);
}

// Sets the value and unit of the contour attribute, for two kinds only. With ATRU the figure's
// single attribute is renamed to the contour name and used; with ATRF an existing attribute of
// that name is looked up in the sets, and none is created. Other kinds, and a failed lookup, give
// false and change nothing.
bool F::SetContourAttr(const std::string& value, const std::string& unit) {
    CQoSxfAttrTag* attr = nullptr;
    if (m_Tag.GetKind() == kSxfFigureATRU) {
        attr = &m_Tag.GetAttr();
        attr->SetName("等高線");
    } else if (m_Tag.GetKind() == kSxfFigureATRF) {
        attr = m_Tag.FindAttrTag("等高線", nullptr);
    }
    if (attr == nullptr) return false;
    attr->SetValue(value.c_str());
    attr->SetUnit(unit.c_str());
    // The type follows the unit: "100" with "m" gets LEN, "100" with an empty unit gets an empty
    // type, which also clears a LEN left from before.
    attr->SetType(unit.empty() ? "" : "LEN");
    return true;
}

// ---- marker ----

M::~CAutQoSxfMarker() {
    // Gives back the reference taken in Attach. After Detach the pointer is null, so that
    // reference is not released twice.
    if (m_pAttached != nullptr) m_pAttached->Release();
}

// Null for a record that is no marker; getters then return their default and ChangeBlock does
// nothing.
CQoSxfMarkerRec::_MParam* M::Block() {
    return SxfIsMarker(*m_pRecord) != 0 ? SxfMarkerParam(*m_pRecord) : nullptr;
}

namespace {

// Changes a copy of the marker's block and stores it back through the record's checks.
template <class Change>
void ChangeBlock(CQoDtbRecord& record, CQoSxfMarkerRec::_MParam* p, Change change) {
    if (p == nullptr) return;
    // The change goes to a copy so that a refused value does not reach the record. Setting type 7
    // on a marker of type 0, for example, leaves it at 0.
    CQoSxfMarkerRec::_MParam changed = *p;
    change(changed);
    SxfSetMarkerParam(record, &changed);
}

// The marker's point, and a change of one coordinate; nothing for a record that is no
// marker.
DPoint MarkerPoint(const CQoDtbRecord& record) {
    DPoint p{};
    if (SxfIsMarker(record) != 0) record.GetDtPoint(&p);
    return p;
}

template <class Change>
void ChangePoint(CQoDtbRecord& record, Change change) {
    if (SxfIsMarker(record) == 0) return;
    // Reads the whole point first, so changing x keeps y and the other way round.
    DPoint p = MarkerPoint(record);
    change(p);
    record.SetDtPoint(&p);
}

}  // namespace

// Returns -1 for a record that is no marker, because 0 is a valid type.
std::int32_t M::GetType() {
    const auto* p = Block();
    return p != nullptr ? p->kind : -1;
}
void M::SetType(std::int32_t kind) {
    ChangeBlock(*m_pRecord, Block(), [&](auto& b) { b.kind = kind; });
}
// The 0.0 for a record that is no marker can also be a marker's real scale, so IsMarker is needed
// to tell them apart.
double M::GetScale() {
    const auto* p = Block();
    return p != nullptr ? p->scale : 0.0;
}
void M::SetScale(double scale) {
    ChangeBlock(*m_pRecord, Block(), [&](auto& b) { b.scale = scale; });
}
double M::GetAngle() {
    const auto* p = Block();
    return p != nullptr ? p->angle : 0.0;
}
void M::SetAngle(double angle) {
    ChangeBlock(*m_pRecord, Block(), [&](auto& b) { b.angle = angle; });
}
double M::GetX() { return MarkerPoint(*m_pRecord).x; }
void M::SetX(double x) {
    ChangePoint(*m_pRecord, [&](DPoint& p) { p.x = x; });
}
double M::GetY() { return MarkerPoint(*m_pRecord).y; }
void M::SetY(double y) {
    ChangePoint(*m_pRecord, [&](DPoint& p) { p.y = y; });
}
// Layer, pen and colour belong to any record, so these members skip the marker test and also work
// on, say, an attached line.
std::int32_t M::GetLayNo() { return static_cast<std::int32_t>(m_pRecord->GetLayNo()); }
void M::SetLayNo(std::int32_t layer) { m_pRecord->SetLayNo(layer); }
std::int32_t M::GetPen() { return m_pRecord->GetPen(); }
void M::SetPen(std::int32_t pen) { m_pRecord->SetPen(pen); }
std::int32_t M::GetColorNo() { return m_pRecord->GetColorNo(); }
void M::SetColorNo(std::int32_t colour) { m_pRecord->SetColorNo(colour); }

// Resolves the argument before touching anything, so a failed call leaves the current attachment
// and working record in place.
bool M::Attach(IDispatch* record) {
    CQoDtbRecord* r = SxfRecordOfArgument(record);
    if (r == nullptr) return false;
    if (m_pAttached != nullptr) m_pAttached->Release();
    // This reference keeps the object alive, and with it the record that m_pRecord points into.
    record->AddRef();
    m_pAttached = record;
    CObject* object = CAutQoCollection::Find(record, nullptr);
    // Remembers whether the record itself was passed instead of a wrapper, since Detach treats the
    // two differently.
    m_bAttachedRecord = object != nullptr && !object->IsKindOf(VT_RUNTIME_CLASS(CAutQoDtbRecord));
    m_pRecord = r;
    return true;
}

IDispatch* M::Detach() {
    if (m_pAttached != nullptr) {
        IDispatch* attached = m_pAttached;
        const bool recordItself = m_bAttachedRecord;
        // The members are cleared before the reference leaves this object, so the destructor
        // cannot release it again.
        m_pAttached = nullptr;
        m_bAttachedRecord = false;
        // The marker's own record kept its values during the attachment, so type and position from
        // before are back.
        m_pRecord = &m_Own;
        // A record passed directly is only released, and the client gets null; a wrapper is
        // returned to the client.
        if (recordItself) {
            attached->Release();
            return nullptr;
        }
        // Our reference goes to the caller.
        return attached;
    }
    // A record object over our own record, which keeps this object alive while it lives.
    return HandOut(new (std::nothrow) CAutQoDtbRecord(&m_Own, this));
}

// Turns the working record into a marker, including an attached record of another type, and
// reports success regardless.
bool M::InitMarker() {
    SxfInitMarker(*m_pRecord);
    return true;
}

bool M::IsMarker() { return SxfIsMarker(*m_pRecord) != 0; }
