/*
 * Lets automation clients read and replace the head and extended attribute of a database record.
 * The object works either on a record lent by its maker or on one of its own, and GetDtbRecord
 * picks between them. Both Set methods fetch their record through it, because it cuts the ties to
 * a figure or database that has gone. SetHead then changes the record's kind before it overwrites
 * the head, as a polyline needs its storage prepared.
 */
#include <cstring>
#include <new>

#include "cad/kernel/automation/aut_attr.h"
#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_work_dtb.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

using namespace platform::com;

namespace {
using T = CAutQoDtbRecord;
}  // namespace

// Members that hand out an object raise 503 when it cannot be made; the puts drop the
// result of the setter they call.

void AutQoChangeKind(CQoDtbRecord& rec, std::uint16_t kind) {
    DtbRecord* r = rec.GetDtbRecordPtr();
    if (r->Rec.Etype == kind) return;
    rec.SetEtype(kind);  // a new node gets no children, attributes or name
    // Count and point pointer must agree, or a reader would take bytes left by the former kind for
    // points.
    if (kind == kEtypePolyLine) {
        r->Kind.PolyLine.PolyLine.Count = 0;
        r->Kind.PolyLine.PolyLine.Points = r->Points.Ptr;
    }
}

const DispatchMember autMembers_CAutQoDtbRecord[] = {
    DispReadOnly<&T::GetObjTypeName>("ObjTypeName"),
    DispProperty<&T::GetHead, &T::PutHead>("Head"),
    DispProperty<&T::GetDataObject, &T::PutData>("Data"),
    DispProperty<&T::GetAttr, &T::PutAttr>("Attr"),
    DispProperty<&T::GetExAttr, &T::PutExAttr>("ExAttr"),
    DispMethod<&T::SetHead>("SetHead", "lpHead"),
    DispMethod<&T::SetData>("SetData", "lpdspData"),
    DispMethod<&T::SetAttr>("SetAttr", "lpdspAttr"),
    DispMethod<&T::SetExAttr>("SetExAttr", "lpdspExAttr"),
    DispMethod<&T::IsDelete>("IsDelete"),
    DispMethod<&T::IsNoDisp>("IsNoDisp"),
    DispMethod<&T::IsTopLevel>("IsTopLevel"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtbRecord, CAutQoObject, "AutQoDtbRecord")

CAutQoDtbRecord::CAutQoDtbRecord(CQoDtbRecord* record, DispatchObject* owner)
    : m_pRecord(record) {
    if (record) m_Record = *record;
    KeepAlive(owner);
}

// A lent record wins over m_Record. The answer may come back unbound, so callers must not assume
// that it has a figure or a database.
CQoDtbRecord* CAutQoDtbRecord::GetDtbRecord() {
    CQoDtbRecord* rec = m_pRecord ? m_pRecord : &m_Record;
    CQoFig* fig = rec->GetFig();
    if (fig != m_pBoundFig) {
        // Bound by a read or write made while that figure lived.
        m_pBoundFig = fig;
        m_Fig.Set(fig);
    }
    if (fig && !m_Fig.Get()) {
        // The figure has gone: unbound, the record answers from its own bytes.
        rec->SetDtb(nullptr);
        rec->SetDtbCtrl(nullptr);
        rec->CQoDtbObject::SetFig(nullptr);
        m_pBoundFig = nullptr;
        m_Fig.Set(nullptr);
    } else if (const CQoDtb* dtb = rec->GetDtb()) {
        // The database pointer is only compared with the controller's list, not followed, as it
        // may be stale. Without a controller nothing is listed and the record is unbound too.
        CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
        bool listed = false;
        for (int no = 0; ctrl && no < ctrl->GetDtbCount() && !listed; ++no)
            listed = ctrl->GetPtr(no) == dtb;
        if (!listed) rec->SetDtb(nullptr);  // destroyed through the controller
    }
    return rec;
}

// ---- head ----
IDispatch* CAutQoDtbRecord::GetHead() {
    auto* head = new (std::nothrow) CAutQoRecHead(this);
    return HandOut(head);
}

bool CAutQoDtbRecord::SetHead(IDispatch* head) {
    auto* other = FindArg<CAutQoRecHead>(head);
    if (!other) return false;
    CQoDtbRecord* rec = GetDtbRecord();
    CQoDtbRecord* from = other->GetRecord();
    if (!from || from == rec) return from != nullptr;
    RecHead copy = from->GetDtbRecordPtr()->Rec;
    // The kind must change first. With the new head already in place, AutQoChangeKind would find
    // the kinds equal and return before preparing a polyline.
    AutQoChangeKind(*rec, copy.Etype);
    rec->GetDtbRecordPtr()->Rec = copy;
    return true;
}

// ---- extended attribute ----
IDispatch* CAutQoDtbRecord::GetExAttr() {
    return HandOutKeeping<CAutQoExAttr>(this, GetDtbRecord());
}

bool CAutQoDtbRecord::SetExAttr(IDispatch* exAttr) {
    auto* other = FindArg<CAutQoExAttr>(exAttr);
    if (!other || !other->GetRecord()) return false;
    CQoDtbRecord* rec = GetDtbRecord();
    const DtbRecord* from = other->GetRecord()->GetDtbRecordPtr();
    // Two record objects can share one DtbRecord. Clearing the target would then wipe the source
    // before it is copied.
    if (other->GetRecord() == rec || from == rec->GetDtbRecordPtr()) return true;
    rec->ClearExAttr();
    if (from->ExAttr.Length > 0 && from->ExAttr.Ptr) {
        // The extra zeroed byte ends a name that fills all kExAttrNameBytes.
        char name[kExAttrNameBytes + 1] = {};
        std::memcpy(name, from->ExAttrName, kExAttrNameBytes);
        if (!rec->SetExAttr(name, from->ExAttr.Ptr, from->ExAttr.Length)) return false;
    }
    rec->ClearSubExAttr();
    if (from->SubExAttr.Length > 0 && from->SubExAttr.Ptr &&
        !qoDtbRecordSetSubExAttr(rec->GetDtbRecordPtr(), from->SubExAttr.Ptr,
                                 from->SubExAttr.Length))
        return false;
    return true;
}
