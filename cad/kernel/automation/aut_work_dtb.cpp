/*
 * Carries automation calls through to the kernel's work databases, input databases and record
 * heads. The two database objects watch their kernel object through a link that notices when the
 * figure has been deleted; members ask for the kernel pointer on each call and give a failure
 * value when there is none. A work database object either owns its kernel database or borrows one
 * and holds a reference on the object that keeps it, as when an input database is handed out as a
 * work database. A record head works on the record of another automation object, or on a record of
 * its own made at first use.
 */
#include "cad/kernel/automation/aut_work_dtb.h"

#include <new>

#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_table.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_input_dtb.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

using namespace platform::com;

namespace {

// VariantInit gives the value the type VT_EMPTY; without it the type field would be indeterminate.
// Serves both as the "no result" answer and as the initialised target that VariantChangeType
// needs.
VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

// Script hosts often pass a variable as a reference to a VARIANT. One such level is followed and
// the result refers to the caller's own value, so nothing is copied or has to be cleared. A
// reference with a null pointer comes back as it is and then matches none of the types the callers
// accept.
const VARIANT& Followed(const VARIANT& given) {
    return given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal ? *given.pvarVal : given;
}

// Compares addresses only and does not look into dtb, so it can be asked about a database that may
// already have been destroyed.
bool Listed(CQoDtbCtrl* ctrl, const CQoDtb* dtb) {
    for (int no = 0; no < ctrl->GetDtbCount(); ++no) {
        if (ctrl->GetPtr(no) == dtb) return true;
    }
    return false;
}

}  // namespace

// ---- the link to a kernel work database ----
void CAutQoWorkDtbLink::Reset(CQoWorkDtb* work) {
    // Starts the watch afresh: the figure bound at this moment is remembered both as a plain
    // pointer, for comparing, and in m_Fig, which tells whether it still lives. A database without
    // a figure is allowed.
    m_pWork = work;
    m_pSeen = work ? work->GetFig() : nullptr;
    m_Fig.Set(m_pSeen);
    m_bLost = false;
}

// Gives the work database if it can be used now. One that is not bound to a figure is returned as
// it is, since there is no figure to lose. Once the figure is found gone the link stays lost, and
// later calls stop here until Reset.
CQoWorkDtb* CAutQoWorkDtbLink::Get() {
    if (!m_pWork || m_bLost) return nullptr;
    // This pointer may belong to a deleted figure. It is only compared and checked through m_Fig
    // until that check has passed; the first use of the figure itself is the GetDtbCtrl call
    // further down.
    CQoFig* fig = m_pWork->GetFig();
    if (!fig) return m_pWork;
    if (fig != m_pSeen) {
        // Bound since the last look: that happened in a call made while the figure lived.
        m_pSeen = fig;
        m_Fig.Set(fig);
    }
    if (!m_Fig.Get()) {
        m_bLost = true;
        return nullptr;
    }
    // A work database destroyed through the controller leaves the set closed.
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    // The temporary database is looked up by address among those the controller still lists. If it
    // is missing, or there is no controller, it is closed here so that the caller does not go on
    // working with a database that no longer exists.
    CQoDtbTemp* temp = m_pWork->GetDtbTemp();
    if (temp && (!ctrl || !Listed(ctrl, temp))) m_pWork->DtbClose(temp);
    return m_pWork;
}

// To be called before the kernel object is destroyed. True means that there is nothing to release
// or that the figure can still be reached; false means that the figure has gone and the database
// has been cut off from it. Going through Get also closes a set whose temporary database was
// destroyed.
bool CAutQoWorkDtbLink::Release() {
    if (!m_pWork) return true;
    if (Get()) return true;
    // The call names the base class, so an override of SetFig in the work database is passed over
    // and only the base version runs.
    if (m_bLost) m_pWork->CQoDtbObject::SetFig(nullptr);  // its Close then touches nothing
    return false;
}

// ---- work database ----
namespace {
using W = CAutQoWorkDtb;
}

// Each entry ties a client-side name to a method. The names in the last string follow the method's
// parameters one for one, so a changed parameter list has to be changed here as well.
const DispatchMember autMembers_CAutQoWorkDtb[] = {
    DispReadOnly<&W::GetObjTypeName>("ObjTypeName"),
    DispProperty<&W::rGetCondition, &W::rSetCondition>("Condition"),
    DispProperty<&W::rGetColorNo, &W::rSetColorNo>("ColorNo"),
    DispProperty<&W::rGetOrder, &W::rSetOrder>("Order"),
    DispMethod<&W::mClose>("Close"),
    DispMethod<&W::mOpen>("Open", "qoFig,Order,DrawColor,Condition"),
    DispMethod<&W::mGetCount>("GetCount"),
    DispMethod<&W::mRead>("Read", "ElemNo"),
    DispMethod<&W::mGetBaseLink>("GetBaseLink", "ElemNo"),
    DispMethod<&W::mGetDtbNo>("GetDtbNo"),
    DispMethod<&W::mRemoveAll>("RemoveAll", "bErase"),
    DispMethod<&W::mWrite>("Write", "DtbRec,BaseDtbNo,BaseElemNo,bOpDiv"),
    DispMethod<&W::mDraw>("Draw", "nElemNo"),
    DispMethod<&W::mErase>("Erase", "nElemNo"),
    DispMethod<&W::mBack>("Back", "nOpNum"),
    DispMethod<&W::mPack>("Pack"),
    DispMethod<&W::mSleep>("Sleep"),
    DispMethod<&W::mResume>("Resume"),
    DispMethod<&W::mDelete>("Delete", "nElemNo"),
    DispMethod<&W::mSetBaseLink>("SetBaseLink", "nElemNo,BaseDtbNo,BaseElemNo,bOpDiv"),
    DispMethod<&W::mFindBaseLink>("FindBaseLink", "BaseDtbNo,BaseElemNo"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoWorkDtb, CAutQoObject, "AutQoWorkDtb")

CAutQoWorkDtb::CAutQoWorkDtb() : m_pWork(new CQoWorkDtb), m_bOwn(true), m_Link(m_pWork) {}

CAutQoWorkDtb::CAutQoWorkDtb(CQoWorkDtb* work, DispatchObject* owner)
    : m_pWork(work), m_Link(work) {
    // This object will not delete the database, so it holds a reference on the owner that keeps
    // it.
    KeepAlive(owner);
}

// A borrowed database is left to its owner. For an owned one, Release has to come before the
// delete, because the destruction would otherwise reach for a figure that may be gone. Its result
// is not needed, as the delete follows in either case.
CAutQoWorkDtb::~CAutQoWorkDtb() {
    if (!m_bOwn) return;
    m_Link.Release();
    delete m_pWork;
}

// The condition is unsigned in the kernel and signed towards the client; the casts keep the bits,
// so 0x80000000 reads as -2147483648 and goes back unchanged. With no database the property
// getters give 0 and the setters drop the value.
std::int32_t CAutQoWorkDtb::rGetCondition() {
    CQoWorkDtb* w = pGetData();
    return w ? static_cast<std::int32_t>(w->GetCondition()) : 0;
}
void CAutQoWorkDtb::rSetCondition(std::int32_t condition) {
    if (CQoWorkDtb* w = pGetData()) w->SetCondition(static_cast<std::uint32_t>(condition));
}
std::int32_t CAutQoWorkDtb::rGetColorNo() {
    CQoWorkDtb* w = pGetData();
    return w ? w->GetColorNo() : 0;
}
void CAutQoWorkDtb::rSetColorNo(std::int32_t colour) {
    if (CQoWorkDtb* w = pGetData()) w->SetColorNo(colour);
}
std::int32_t CAutQoWorkDtb::rGetOrder() {
    CQoWorkDtb* w = pGetData();
    return w ? w->GetOrder() : 0;
}
void CAutQoWorkDtb::rSetOrder(std::int32_t order) {
    if (CQoWorkDtb* w = pGetData()) w->SetOrder(order);
}

// True says that the database could be reached, not that anything was open.
bool CAutQoWorkDtb::mClose() {
    CQoWorkDtb* w = pGetData();
    if (!w) return false;
    w->Close();
    return true;
}

std::int32_t CAutQoWorkDtb::mOpen(IDispatch* fig, std::int32_t order, std::int32_t colour,
                                  std::int32_t condition) {
    CQoWorkDtb* w = pGetData();
    if (!w) return -1;
    // Accepts any automation object that can name a figure through GetAutFig, not only a figure
    // object.
    auto* object = FindArg<CAutQoObject>(fig);
    CQoFig* target = object ? object->GetAutFig() : nullptr;
    if (!target) return -1;
    int no = w->Open(target, order, colour, static_cast<std::uint32_t>(condition));
    // Open may have bound the database to another figure, so the link has to start watching that
    // one. This is done whatever number Open gave.
    m_Link.Reset(w);
    return no;
}

std::int32_t CAutQoWorkDtb::mGetCount() {
    CQoWorkDtb* w = pGetData();
    // -1 keeps an unreachable database apart from an empty one, which counts 0.
    return w ? static_cast<std::int32_t>(w->GetCount()) : -1;
}

// Element numbers start at 1. The kernel reads straight into the record inside a new automation
// object, so the client gets a copy that is separate from the database.
IDispatch* CAutQoWorkDtb::mRead(std::int32_t elemNo) {
    CQoWorkDtb* w = pGetData();
    if (!w || elemNo <= 0) return nullptr;
    auto* made = new (std::nothrow) CAutQoDtbRecord;
    if (!made) return nullptr;
    if (w->Read(elemNo, &made->OwnRecord(), nullptr, nullptr, nullptr, nullptr) < 0) {
        // Gives up the only reference, as the record was not handed out.
        made->Release();
        return nullptr;
    }
    try {
        // An exception while handing out the record is turned into null, the same answer as for a
        // failed read.
        return HandOut(made);
    } catch (const DispatchException&) {
        return nullptr;
    }
}

VARIANT CAutQoWorkDtb::mGetBaseLink(std::int32_t elemNo) {
    CQoWorkDtb* w = pGetData();
    // Filled by the kernel and passed on in the same order as an array of three long values; a
    // failed lookup gives an empty VARIANT instead of an array of zeros.
    int values[3] = {0, 0, 0};
    if (!w || !w->GetBaseLink(elemNo, &values[0], &values[1], &values[2])) return Empty();
    return AutVariantArray({AutI4(values[0]), AutI4(values[1]), AutI4(values[2])});
}

std::int32_t CAutQoWorkDtb::mGetDtbNo() {
    CQoWorkDtb* w = pGetData();
    return w ? w->GetDtbNo() : -1;
}

bool CAutQoWorkDtb::mRemoveAll(std::int32_t erase) {
    CQoWorkDtb* w = pGetData();
    if (!w) return false;
    // Any nonzero value selects DeleteAll, including the -1 that automation uses for true.
    if (erase) w->DeleteAll();
    else w->RemoveAll();
    return true;
}

// Has two forms: with a record object that record is written with the given base link, and without
// one only the base link is passed to the kernel. -9 means no database, -1 an argument that is not
// a record; other negative values come from the base read or the write.
std::int32_t CAutQoWorkDtb::mWrite(const VARIANT& record, std::int32_t baseDtbNo,
                                   std::int32_t baseElemNo, std::int32_t opDiv) {
    CQoWorkDtb* w = pGetData();
    if (!w) return -9;
    const VARIANT& given = Followed(record);
    // An optional argument left out by the client arrives as VT_ERROR, so it counts as "no record"
    // just like an empty or null value.
    if (given.vt == VT_EMPTY || given.vt == VT_ERROR || given.vt == VT_NULL) {
        // The kernel links to the base record unseen; a link to nothing is refused here
        // with the read's failure.
        CQoDtbCtrl* ctrl = w->GetFig() ? w->GetFig()->GetDtbCtrl() : nullptr;
        // Only the success of this read matters; the contents are not used.
        CQoDtbRecord baseRec;
        // The sign is tested before the cast, since -1 would otherwise become element number
        // 4294967295. A work database without a figure has no controller and fails with -1 too.
        int read = ctrl && baseElemNo > 0
                       ? ctrl->Read(baseDtbNo, static_cast<std::uint32_t>(baseElemNo), &baseRec)
                       : -1;
        if (read < 0) return read;
        return static_cast<std::int32_t>(w->Write(baseDtbNo, baseElemNo, opDiv));
    }
    auto* rec = given.vt == VT_DISPATCH ? FindArg<CAutQoDtbRecord>(given.pdispVal) : nullptr;
    if (!rec) return -1;
    return static_cast<std::int32_t>(w->Write(rec->GetDtbRecord(), baseDtbNo, baseElemNo, opDiv));
}

// This and the similar members below turn the kernel's number into a truth value; the test of w
// comes first, so without a database the kernel call is not made and the answer is false.
bool CAutQoWorkDtb::mDraw(std::int32_t elemNo) {
    CQoWorkDtb* w = pGetData();
    return w && w->Draw(elemNo) != 0;
}
bool CAutQoWorkDtb::mErase(std::int32_t elemNo) {
    CQoWorkDtb* w = pGetData();
    return w && w->Erase(elemNo) != 0;
}
bool CAutQoWorkDtb::mBack(std::int32_t count) {
    CQoWorkDtb* w = pGetData();
    return w && w->Back(count) != 0;
}
bool CAutQoWorkDtb::mPack() {
    CQoWorkDtb* w = pGetData();
    return w && w->Pack() != 0;
}
bool CAutQoWorkDtb::mSleep() {
    CQoWorkDtb* w = pGetData();
    return w && w->Sleep() != 0;
}
bool CAutQoWorkDtb::mResume() {
    CQoWorkDtb* w = pGetData();
    return w && w->Resume() != 0;
}
bool CAutQoWorkDtb::mDelete(std::int32_t elemNo) {
    CQoWorkDtb* w = pGetData();
    return w && w->Delete(elemNo) != 0;
}
bool CAutQoWorkDtb::mSetBaseLink(std::int32_t elemNo, std::int32_t baseDtbNo,
                                 std::int32_t baseElemNo, std::int32_t opDiv) {
    CQoWorkDtb* w = pGetData();
    return w && w->SetBaseLink(elemNo, baseDtbNo, baseElemNo, opDiv) != 0;
}
std::int32_t CAutQoWorkDtb::mFindBaseLink(std::int32_t baseDtbNo, std::int32_t baseElemNo) {
    CQoWorkDtb* w = pGetData();
    if (!w) return -1;
    int found = w->FindBaseLinkToElemNo(baseDtbNo, baseElemNo);
    // Whatever the kernel gives for "not found" becomes 0, which leaves -1 to mean only that there
    // is no database.
    return found > 0 ? found : 0;
}

// ---- input database ----
namespace {
using I = CAutQoInputDtb;
}

const DispatchMember autMembers_CAutQoInputDtb[] = {
    DispReadOnly<&I::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&I::rGetQoWorkDtb>("qoWorkDtb"),
    DispMethod<&I::mAdd>("Add", "Point,nLayerNo,bOpDiv"),
    DispMethod<&I::mDelete>("Delete", "Point,nLayerNo"),
    DispMethod<&I::mDeletePointAll>("DeletePointAll"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoInputDtb, CAutQoObject, "AutQoInputDtb")

CAutQoInputDtb::CAutQoInputDtb(CQoInputDtb* input, DispatchObject* owner)
    : m_pInput(input), m_Link(input) {
    KeepAlive(owner);
}

// The link knows the object only as a work database, so it just decides whether it may be used;
// the pointer returned is the one kept with its full type.
CQoInputDtb* CAutQoInputDtb::pGetData() { return m_Link.Get() ? m_pInput : nullptr; }

IDispatch* CAutQoInputDtb::rGetQoWorkDtb() {
    CQoInputDtb* input = pGetData();
    if (!input) return nullptr;
    // The input database is itself a work database, so the same kernel object is shown through the
    // other interface. The new object borrows it and holds a reference on this one, which in turn
    // keeps its own owner.
    auto* made = new (std::nothrow) CAutQoWorkDtb(input, this);
    if (!made) return nullptr;
    try {
        return HandOut(made);
    } catch (const DispatchException&) {
        return nullptr;
    }
}

std::int32_t CAutQoInputDtb::mAdd(IDispatch* point, std::int32_t layer, std::int32_t opDiv) {
    CQoInputDtb* input = pGetData();
    if (!input) return -9;
    auto* p = FindArg<CAutQoDtPoint>(point);
    if (!p) return -8;
    // A negative layer stands for the active layer. Without a layer controller the kernel is given
    // -1.
    if (layer < 0) {
        CQoLayerCtrl* layers = input->GetLayerCtrl();
        layer = layers ? layers->GetActive() : -1;
    }
    return static_cast<std::int32_t>(input->Add(p->GetData(), layer, opDiv));
}

// The type of the argument decides what is deleted: a whole number names an element, a point
// object is matched by its coordinates, and a missing argument clears all points.
bool CAutQoInputDtb::mDelete(const VARIANT& point, std::int32_t) {
    CQoInputDtb* input = pGetData();
    if (!input) return false;
    // The layer argument is not used: the point is looked for on every layer.
    const VARIANT& given = Followed(point);
    switch (given.vt) {
    // A point left out by the client empties the database and still answers false; DeletePointAll
    // does the same work and answers true.
    case VT_EMPTY:
    case VT_ERROR:
        input->DeletePointAll();
        return false;
    case VT_I2:
    case VT_I4: {
        // Both integer widths are brought to VT_I4 so that one Delete call serves them. The
        // converted value holds no memory or reference, so it needs no clearing.
        VARIANT number = Empty();
        if (FAILED(VariantChangeType(&number, &given, 0, VT_I4))) return false;
        return input->Delete(number.lVal) != 0;
    }
    case VT_DISPATCH: {
        auto* p = FindArg<CAutQoDtPoint>(given.pdispVal);
        return p && input->DeletePoint(p->GetData(), -1) != 0;
    }
    // Takes in floating-point numbers, strings and VT_NULL: nothing is deleted for them.
    default:
        return false;
    }
}

bool CAutQoInputDtb::mDeletePointAll() {
    CQoInputDtb* input = pGetData();
    if (!input) return false;
    input->DeletePointAll();
    return true;
}

// ---- record head ----
namespace {
using H = CAutQoRecHead;
}

// FatherLink and NextLink show the same values as the read-only LinkFatherNo and LinkNextNo and
// differ only in that they can be written.
const DispatchMember autMembers_CAutQoRecHead[] = {
    DispReadOnly<&H::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&H::GetQoFig>("qoFig"),
    DispProperty<&H::GetCondition, &H::SetCondition>("Condition"),
    DispProperty<&H::GetEtype, &H::SetEtype>("Etype"),
    DispProperty<&H::GetLayNo, &H::SetLayNo>("LayNo"),
    DispReadOnly<&H::GetDtbNo>("DtbNo"),
    DispReadOnly<&H::GetElemNo>("ElemNo"),
    DispReadOnly<&H::GetLinkFirstNo>("LinkFirstNo"),
    DispReadOnly<&H::GetLinkLastNo>("LinkLastNo"),
    DispReadOnly<&H::GetLinkNextNo>("LinkNextNo"),
    DispReadOnly<&H::GetLinkPreviousNo>("LinkPreviousNo"),
    DispReadOnly<&H::GetLinkFatherNo>("LinkFatherNo"),
    DispReadOnly<&H::GetLinkChildNo>("LinkChildNo"),
    DispReadOnly<&H::GetLinkAttrNo>("LinkAttrNo"),
    DispReadOnly<&H::GetLinkTopFatherNo>("LinkTopFatherNo"),
    DispReadOnly<&H::GetLevel>("Level"),
    DispProperty<&H::GetLinkFatherNo, &H::SetFatherLink>("FatherLink"),
    DispProperty<&H::GetLinkNextNo, &H::SetNextLink>("NextLink"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoRecHead, CAutQoObject, "AutQoRecHead")

CAutQoRecHead::CAutQoRecHead(CAutQoDtbRecord* record) : m_pRecordObject(record) {
    // The head has no copy of the record and reads from the record object at each call, so it must
    // hold that object for as long as it lives itself.
    KeepAlive(record);
}

// m_pOwn is null unless GetRecord made a record, and deleting null does nothing. A record that
// belongs to a record object is not touched.
CAutQoRecHead::~CAutQoRecHead() { delete m_pOwn; }

// A head made on a record object uses that object's record, so changes made here show there.
// Otherwise an own record is made at the first call and kept, so that values set on the head can
// be read back. Null is possible when memory runs out, which is why the members test for it.
CQoDtbRecord* CAutQoRecHead::GetRecord() {
    if (m_pRecordObject) return m_pRecordObject->GetDtbRecord();
    if (!m_pOwn) m_pOwn = new (std::nothrow) CQoDtbRecord;
    return m_pOwn;
}

IDispatch* CAutQoRecHead::GetQoFig() {
    // The figure object is made by the figure's own automation layer; none is made here.
    return nullptr;
}

std::int32_t CAutQoRecHead::GetCondition() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetCondition()) : 0;
}
void CAutQoRecHead::SetCondition(std::int32_t condition) {
    if (CQoDtbRecord* r = GetRecord()) r->SetCondition(static_cast<std::uint32_t>(condition));
}
std::int32_t CAutQoRecHead::GetEtype() {
    CQoDtbRecord* r = GetRecord();
    return r ? r->GetEtype() : 0;
}
void CAutQoRecHead::SetEtype(std::int32_t kind) {
    // Changing the kind goes through a helper that gets the whole record, not through a plain
    // field write. Only the low 16 bits count: 65537 arrives as kind 1.
    if (CQoDtbRecord* r = GetRecord()) AutQoChangeKind(*r, static_cast<std::uint16_t>(kind));
}
std::int32_t CAutQoRecHead::GetLayNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLayNo()) : 0;
}
void CAutQoRecHead::SetLayNo(std::int32_t layer) {
    if (CQoDtbRecord* r = GetRecord()) r->SetLayNo(layer);
}
std::int32_t CAutQoRecHead::GetDtbNo() {
    CQoDtbRecord* r = GetRecord();
    // Without a record this gives -1, while the element and link numbers below give 0.
    return r ? r->GetDtbNo() : -1;
}
std::int32_t CAutQoRecHead::GetElemNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetElemNo()) : 0;
}
std::int32_t CAutQoRecHead::GetLinkFirstNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLinkFirst()) : 0;
}
std::int32_t CAutQoRecHead::GetLinkLastNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLinkLast()) : 0;
}
std::int32_t CAutQoRecHead::GetLinkNextNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLinkNext()) : 0;
}
std::int32_t CAutQoRecHead::GetLinkPreviousNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLinkPrevious()) : 0;
}
std::int32_t CAutQoRecHead::GetLinkFatherNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLinkFather()) : 0;
}
std::int32_t CAutQoRecHead::GetLinkChildNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLinkChild()) : 0;
}
std::int32_t CAutQoRecHead::GetLinkAttrNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLinkAttr()) : 0;
}
std::int32_t CAutQoRecHead::GetLinkTopFatherNo() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLinkFatherTop()) : 0;
}
std::int32_t CAutQoRecHead::GetLevel() {
    CQoDtbRecord* r = GetRecord();
    return r ? static_cast<std::int32_t>(r->GetLevel()) : 0;
}
// Writes the link field of this one record in memory. The links of the father are not adjusted,
// and a negative number is stored as a large unsigned one, -1 as 4294967295.
void CAutQoRecHead::SetFatherLink(std::int32_t link) {
    if (CQoDtbRecord* r = GetRecord())
        r->GetDtbRecordPtr()->Rec.Link.Father = static_cast<std::uint32_t>(link);
}
// As with the father link, only this record changes: the previous link of the record it now names
// keeps its old value.
void CAutQoRecHead::SetNextLink(std::int32_t link) {
    if (CQoDtbRecord* r = GetRecord())
        r->GetDtbRecordPtr()->Rec.Link.Next = static_cast<std::uint32_t>(link);
}
