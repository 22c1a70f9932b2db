/*
 * Gives automation clients access to the element databases of a figure by passing each call on to
 * the figure's database controller. Members that need the controller fetch it through pGetData on
 * every call, so a deleted figure leads to a failure value instead of a stale pointer. Reading
 * hands out record objects that hold their own copy; changes to such a copy reach a database only
 * when the client passes the object back to WriteRecord or UpdateRecord. Those two also accept
 * hatchings, and writing accepts pictures, which store themselves through their kernel objects.
 * The file-local callbacks serve the walks that release links and rescale dimension arrowheads.
 */
#include <new>

#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_hatching.h"
#include "cad/kernel/automation/aut_picture.h"
#include "cad/kernel/automation/aut_table.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

using namespace platform::com;

namespace {
using T = CAutQoDtbCtrl;

// The built node name lives in a buffer of this size; a longer name is refused.
constexpr std::size_t kNodeNameBuffer = 512;

// Counts without overlap, since the search resumes behind both colons: "a::b::c" gives 2 and ":::"
// gives 1.
int SeparatorCount(const std::string& name) {
    int count = 0;
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 2))
        ++count;
    return count;
}

VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

// The options of a read: one reference followed, anything that is no number counts 0.
std::int32_t Options(const VARIANT& given) {
    const VARIANT* from = &given;
    // Scripts commonly pass a variable as a reference to a variant. Only this one level is
    // unwrapped, and a null reference is left for the conversion below to judge.
    if (from->vt == (VT_BYREF | VT_VARIANT) && from->pvarVal) from = from->pvarVal;
    VARIANT to = Empty();
    // The conversion works on a separate variant, so the caller's value stays as it was. The
    // result is a plain integer that owns nothing and needs no clearing.
    if (FAILED(VariantChangeType(&to, from, 0, VT_I4))) return 0;
    return to.lVal;
}

// Rescales the arrowheads of the dimension whose node is `node`; nothing for another
// process.
void ScaleDimension(CQoDtbCtrl* ctrl, int dtbNo, const CQoDtbRecord& node, double scale,
                    int mode) {
    // The cast is the test for a dimension: a node without a process, or with one of another kind,
    // gives null and is left alone.
    auto* proc = dynamic_cast<CQoDimensionProc*>(node.GetQoEntityProc(0));
    if (!proc) return;
    CQoDimEntity* dim = proc->CreateDimObject(&node);
    if (!dim) return;
    // Scaling and writing back happen only after a successful read, so a dimension that could not
    // be loaded is never stored half filled. The object is deleted on both paths, as it belongs to
    // this function.
    if (dim->Read(ctrl, dtbNo, node.GetElemNo()) >= 0) {
        dim->SetScaleTipAll(scale, mode);
        dim->Update(ctrl);
    }
    delete dim;
}

// The settings of one rescaling walk, bundled because the callback has a single data argument.
// Every level of the walk uses the same instance.
struct TipScaleWalk {
    CQoDtbCtrl* ctrl;
    int dtbNo;
    double scale;
    int mode;
};

// Dimension nodes are rescaled; other nodes are walked into, level by level.
int ScaleTipsIn(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto& walk = *reinterpret_cast<TipScaleWalk*>(data);
    if (!rec->IsNodeType() || rec->IsDelete()) return 0;
    // Both the node type and the process must say dimension. The walk stops at such a node,
    // because ScaleDimension handles it as a whole; a node that fails either test is entered like
    // a group.
    if (rec->IsNodeTypeDim() && dynamic_cast<CQoDimensionProc*>(rec->GetQoEntityProc(0))) {
        ScaleDimension(walk.ctrl, walk.dtbNo, *rec, walk.scale, walk.mode);
        return 0;
    }
    // Recursion by way of the callback: the same data goes down, so a dimension inside nested
    // groups gets the same scale and mode as one at the top.
    rec->LoopChildLink(kLoopFullRead, ScaleTipsIn, data);
    return 0;
}

// Deleted records keep their links untouched. The answer of each release is dropped, so one
// record's result has no influence on what the walk reports.
int ReleaseLinks(std::uint32_t, CQoDtbRecord* rec, long) {
    if (!rec->IsDelete()) rec->LinkRelease(0);
    return 0;
}

}  // namespace

// Three methods are reachable under two names each: Write and WriteRecord, Update and
// UpdateRecord, RecordRect and GetRecordRect. A change to one of these methods therefore shows
// under both names.
const DispatchMember autMembers_CAutQoDtbCtrl[] = {
    DispReadOnly<&T::GetObjTypeName>("ObjTypeName"),
    DispMethod<&T::IsExist>("IsExist", "Name"),
    DispMethod<&T::StartUndoBlock>("StartUndoBlock", "BlockName"),
    DispMethod<&T::EndUndoBlock>("EndUndoBlock"),
    DispMethod<&T::ReadRec>("ReadRec", "nDbNo,nElemNo,Option"),
    DispMethod<&T::CreateNewRec>("CreateNewRec", "TypeName"),
    DispMethod<&T::GetRecordCount>("GetRecordCount", "nDbNo"),
    DispMethod<&T::WriteRecord>("Write", "nDbNo,lpDtbRecord"),
    DispMethod<&T::UpdateRecord>("Update", "nDbNo,nElemNo,lpDtbRecord"),
    DispMethod<&T::CreateWork>("CreateWork", "DrwColor,Condition,Name"),
    DispMethod<&T::Destroy>("Destroy", "iDbNo"),
    DispMethod<&T::InsertLink>("InsertLink", "DtbNo,FatherNo,FrontElemNo,InsertElemNo"),
    DispMethod<&T::WriteNode>("WriteNode", "DtbNo,Name,Condition"),
    DispMethod<&T::NodeBegin>("NodeBegin", "DtbNo,NodeNo"),
    DispMethod<&T::NodeEnd>("NodeEnd", "DtbNo,Level"),
    DispMethod<&T::RemoveAll>("RemoveAll", "DtbNo"),
    DispMethod<&T::GetRecordRect>("RecordRect", "nDtbNo,nLayCondition,bNoLayScale,uEtypeMask"),
    DispMethod<&T::ReadRecord>("ReadRecord", "nDbNo,nElemNo"),
    DispMethod<&T::WriteRecord>("WriteRecord", "nDbNo,lpDtbRecord"),
    DispMethod<&T::DeleteRecord>("DeleteRecord", "nDbNo,nElemNo"),
    DispMethod<&T::UpdateRecord>("UpdateRecord", "nDbNo,nElemNo,lpDtbRecord"),
    DispMethod<&T::GetRecordRect>("GetRecordRect", "nDtbNo,nLayCondition,bNoLayScale,uEtypeMask"),
    DispMethod<&T::GetDtbNo>("GetDtbNo", "Name"),
    DispMethod<&T::GetFatherUnionInfo>("GetFatherUnionInfo", "nDbNo,nElemNo"),
    DispMethod<&T::ResolveRecord>("ResolveRecord", "nDbNo,nElemNo"),
    DispMethod<&T::Pack>("Pack"),
    DispMethod<&T::ReleaseRecord>("ReleaseRecord", "nDbNo,nElemNo"),
    DispMethod<&T::StopDisplay>("StopDisplay", "nDtbNo"),
    DispMethod<&T::StartDisplay>("StartDisplay", "nDtbNo"),
    DispMethod<&T::SetDimTipScale>("SetDimTipScale", "nDtbNo,nElemNo,dScale,bInc"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtbCtrl, CAutQoObject, "AutQoDtbCtrl")

CAutQoDtbCtrl::CAutQoDtbCtrl(CQoDtbCtrl* ctrl) : m_pDtbCtrl(ctrl) {
    // The figure is remembered along with the controller because pGetData judges by the figure
    // whether the controller pointer may still be used.
    if (ctrl) m_Fig.Set(ctrl->GetFig());
}

// A controller that came without a figure cannot be watched and is returned as given. Otherwise
// the figure must still live and still have this same controller; the stored pointer is only
// compared here, not followed, so a stale one does no harm. Callers must test for null before
// anything else.
CQoDtbCtrl* CAutQoDtbCtrl::pGetData() {
    if (!m_pDtbCtrl || !m_Fig.IsSet()) return m_pDtbCtrl;
    CQoFig* fig = m_Fig.Get();
    return fig && fig->GetDtbCtrl() == m_pDtbCtrl ? m_pDtbCtrl : nullptr;
}

// The active database is asked for at each call, so a client that keeps passing -1 follows a
// change of the active database. The controller must not be null.
int CAutQoDtbCtrl::DtbNo(CQoDtbCtrl* ctrl, std::int32_t dtbNo) {
    return dtbNo < 0 ? ctrl->GetActiveDtbNo() : dtbNo;
}

// The answer is a database number, not a truth value: 0 is a valid database, and -1 is given when
// there is no controller.
std::int32_t CAutQoDtbCtrl::IsExist(const std::string& name) {
    CQoDtbCtrl* ctrl = pGetData();
    return ctrl ? ctrl->FindName(name.c_str()) : -1;
}

bool CAutQoDtbCtrl::StartUndoBlock(const std::string& blockName) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl) return false;
    // The controller reports nothing back here, so true only means that there was a controller to
    // open the block on.
    ctrl->StartUndoBlock(blockName.c_str());
    return true;
}

bool CAutQoDtbCtrl::EndUndoBlock() {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl) return false;
    ctrl->EndUndoBlock(nullptr);
    return true;
}

// Reads straight into the new object's own record, so the client gets a copy that later changes in
// the database do not touch. The database number must already be resolved by DtbNo.
IDispatch* CAutQoDtbCtrl::HandOutRead(CQoDtbCtrl* ctrl, int dtbNo, std::int32_t elemNo,
                                      std::int32_t option) {
    if (elemNo < 0) return nullptr;
    // Outside the record's own members an object that cannot be made gives nothing.
    auto* made = new (std::nothrow) CAutQoDtbRecord;
    if (!made) return nullptr;
    CQoDtbRecord& rec = made->OwnRecord();
    // Bit 1 of the options admits deleted records and bit 2 undisplayed ones. With option 2 an
    // undisplayed record is handed out but a deleted one refused; a record that is both needs 3.
    bool refused = ctrl->Read(dtbNo, static_cast<std::uint32_t>(elemNo), &rec) < 0 ||
                   (rec.IsDelete() && (option & 1) == 0) || (rec.IsNoDisp() && (option & 2) == 0);
    if (refused) {
        // The object has not been handed to anyone yet, so its first reference is given up here or
        // it would leak.
        made->Release();
        return nullptr;
    }
    return HandOut(made);
}

IDispatch* CAutQoDtbCtrl::ReadRec(std::int32_t dtbNo, std::int32_t elemNo, const VARIANT& option) {
    CQoDtbCtrl* ctrl = pGetData();
    return ctrl ? HandOutRead(ctrl, DtbNo(ctrl, dtbNo), elemNo, Options(option)) : nullptr;
}

IDispatch* CAutQoDtbCtrl::ReadRecord(std::int32_t dtbNo, std::int32_t elemNo) {
    CQoDtbCtrl* ctrl = pGetData();
    // 3 sets both option bits, so deleted and undisplayed records are returned too, whereas
    // ReadRec with an empty option refuses them.
    return ctrl ? HandOutRead(ctrl, DtbNo(ctrl, dtbNo), elemNo, 3) : nullptr;
}

// Needs no controller, so it works even when the figure has gone. The object is entered in the
// collection before it is returned, and nothing is written to a database.
IDispatch* CAutQoDtbCtrl::CreateNewRec(const std::string& typeName) {
    CObject* made = CAutQoCollection::CreateAutObject(typeName.c_str());
    IDispatch* dispatch = CAutQoCollection::DispatchOf(made);
    if (!dispatch) return nullptr;
    CAutQoCollection::Add(made, dispatch);
    return dispatch;
}

std::int32_t CAutQoDtbCtrl::GetRecordCount(std::int32_t dtbNo) {
    CQoDtbCtrl* ctrl = pGetData();
    return ctrl ? static_cast<std::int32_t>(ctrl->GetRecordCount(DtbNo(ctrl, dtbNo))) : -1;
}

std::int32_t CAutQoDtbCtrl::CreateWork(std::int32_t colour, std::int32_t condition,
                                       const std::string& name) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl) return -1;
    // The controller takes the name by address, so it gets a local string; whatever it does to
    // that string does not reach the client.
    CString chosen(name.c_str());
    return ctrl->CreateWork(colour, static_cast<std::uint32_t>(condition), &chosen);
}

bool CAutQoDtbCtrl::Destroy(std::int32_t dtbNo) {
    CQoDtbCtrl* ctrl = pGetData();
    // The order matters: DtbNo uses the controller, and the short circuit keeps it from being
    // called with null.
    return ctrl && ctrl->Destroy(DtbNo(ctrl, dtbNo)) != 0;
}

bool CAutQoDtbCtrl::InsertLink(std::int32_t dtbNo, std::int32_t father, std::int32_t front,
                               std::int32_t insert) {
    CQoDtbCtrl* ctrl = pGetData();
    // Element numbers start at 1 here, so 0 and negative values are refused before the casts to
    // unsigned could turn them into huge numbers.
    if (!ctrl || father <= 0 || insert <= 0) return false;  // front -1: after the last child
    return ctrl->InsertLink(DtbNo(ctrl, dtbNo), static_cast<std::uint32_t>(father), front,
                            static_cast<std::uint32_t>(insert)) != 0;
}

std::int32_t CAutQoDtbCtrl::WriteNode(std::int32_t dtbNo, const std::string& name,
                                      std::int32_t condition) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl) return -1;
    // The name is completed to three parts. "Door" becomes "BaseModule::Group::Door",
    // "Doors::Door" becomes "BaseModule::Doors::Door", and a name with two or more separators is
    // taken as it is.
    int separators = SeparatorCount(name);
    std::string node = separators == 0   ? "BaseModule::Group::" + name
                       : separators == 1 ? "BaseModule::" + name
                                         : name;
    // The limit applies to the completed name and leaves room for the terminator, so 511
    // characters pass. The full prefix takes 19 of them, which leaves 492 for a name without
    // separators.
    if (node.size() >= kNodeNameBuffer) return -1;
    return static_cast<std::int32_t>(ctrl->WriteNode(DtbNo(ctrl, dtbNo), node.c_str(),
                                                     static_cast<std::uint32_t>(condition)));
}

std::int32_t CAutQoDtbCtrl::NodeBegin(std::int32_t dtbNo, std::int32_t nodeNo) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl) return -1;
    // Without a node number no node is opened; the answer only tells whether the database exists,
    // 0 if it does and -1 if not.
    if (nodeNo <= 0) return ctrl->GetPtr(DtbNo(ctrl, dtbNo)) ? 0 : -1;
    return ctrl->NodeBegin(DtbNo(ctrl, dtbNo), static_cast<std::uint32_t>(nodeNo));
}

bool CAutQoDtbCtrl::NodeEnd(std::int32_t dtbNo, std::int32_t level) {
    CQoDtbCtrl* ctrl = pGetData();
    return ctrl && ctrl->NodeEnd(DtbNo(ctrl, dtbNo), level) != 0;
}

bool CAutQoDtbCtrl::RemoveAll(std::int32_t dtbNo) {
    CQoDtbCtrl* ctrl = pGetData();
    return ctrl && ctrl->RemoveAll(dtbNo) != 0;
}

// The class of the object passed in decides who does the writing: a record goes through the
// controller, while a picture or hatching writes itself into the database. An object without its
// kernel counterpart gives -1.
std::int32_t CAutQoDtbCtrl::WriteRecord(std::int32_t dtbNo, IDispatch* record) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl || !record) return -1;
    int no = DtbNo(ctrl, dtbNo);
    if (auto* rec = FindArg<CAutQoDtbRecord>(record))
        return static_cast<std::int32_t>(ctrl->Write(no, *rec->GetDtbRecord()));
    if (auto* picture = FindArg<CAutQoDtPicture>(record)) {
        CQoPicture* kernel = picture->GetPicture();
        return kernel ? static_cast<std::int32_t>(kernel->Write(ctrl, no, 1)) : -1;
    }
    if (auto* hatching = FindArg<CAutQoDtHatching>(record)) {
        CQoHatching* kernel = hatching->GetHatching();
        return kernel ? static_cast<std::int32_t>(kernel->Build(ctrl, no, 1, 1)) : -1;
    }
    return -1;  // a spline or any other object
}

// Two failure values are told apart: -1 for no controller or an object that cannot be updated, 0
// for a suitable object whose target element is not valid.
std::int32_t CAutQoDtbCtrl::UpdateRecord(std::int32_t dtbNo, std::int32_t elemNo,
                                         IDispatch* record) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl || !record) return -1;
    if (auto* rec = FindArg<CAutQoDtbRecord>(record)) {
        if (elemNo <= 0) return 0;
        return ctrl->Update(DtbNo(ctrl, dtbNo), static_cast<std::uint32_t>(elemNo),
                            *rec->GetDtbRecord());
    }
    if (auto* hatching = FindArg<CAutQoDtHatching>(record)) {
        // The hatching's own stored record, whatever numbers were given.
        CQoDtbRecord* stored = hatching->GetRecord();
        // The hatching must have been stored through this very controller; an element number of 0
        // means that it has no stored record to update.
        if (!stored || stored->GetDtbCtrl() != ctrl || stored->GetElemNo() == 0) return 0;
        bool listed = false;
        // The record may still name a database that has been destroyed, so its pointer is looked
        // up among the controller's present databases before the update uses it. The null test
        // keeps an empty slot from matching a record without a database.
        for (int no = 0; no < ctrl->GetDtbCount() && !listed; ++no)
            listed = stored->GetDtb() && ctrl->GetPtr(no) == stored->GetDtb();
        return listed ? ctrl->Update(*stored) : 0;
    }
    return -1;  // a picture or any other object
}

bool CAutQoDtbCtrl::DeleteRecord(std::int32_t dtbNo, std::int32_t elemNo) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl || elemNo <= 0) return false;
    return ctrl->Delete(DtbNo(ctrl, dtbNo), static_cast<std::uint32_t>(elemNo)) != 0;
}

IDispatch* CAutQoDtbCtrl::GetRecordRect(std::int32_t dtbNo, std::int32_t layCondition,
                                        std::int32_t noLayScale, std::int32_t etypeMask) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl) return nullptr;
    CQoElemMask mask;
    mask.SetBitAllOn(1);
    mask.SetEtype(static_cast<std::uint32_t>(etypeMask), 1);
    // When the type mask leaves nodes out, the four node kinds, which have switches of their own
    // in the mask, are turned off too.
    if ((etypeMask & kEtypeNode) == 0) {
        mask.SetNodeGrpOFF(1);
        mask.SetNodeSymOFF(1);
        mask.SetNodeHatOFF(1);
        mask.SetNodeDimOFF(1);
    }
    // The controller's extent: its layer condition, the work databases' records and the
    // damaged records left out, as every other caller measures a database.
    DRect extent{};
    // The client's flag says "no layer scale" while the controller expects the opposite, so it is
    // inverted: 0 passes 1, anything else passes 0.
    const bool found = ctrl->GetMaxRect(DtbNo(ctrl, dtbNo), &extent, layCondition,
                                        noLayScale ? 0 : 1, &mask, nullptr) != 0;
    // If nothing could be measured the client gets null, not a rectangle of zeros that would look
    // like a real extent at the origin.
    auto* made = found ? new (std::nothrow) CAutQoDRect(extent) : nullptr;
    return made ? HandOut(made) : nullptr;
}

std::int32_t CAutQoDtbCtrl::GetDtbNo(const std::string& name) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl) return -1;
    // An empty name stands for the standard database, unlike in IsExist, which looks up the name
    // exactly as given.
    return ctrl->FindName(name.empty() ? kStandardDtbName : name.c_str());
}

VARIANT CAutQoDtbCtrl::GetFatherUnionInfo(std::int32_t dtbNo, std::int32_t elemNo) {
    CQoDtbCtrl* ctrl = pGetData();
    // These starting values reach the client only where the controller succeeds but leaves one
    // unset; on failure an empty variant is returned instead of the array.
    int values[4] = {0xFFFF, -1, -1, -1};
    if (!ctrl || elemNo <= 0 ||
        !ctrl->GetFatherUnionInfo(DtbNo(ctrl, dtbNo), static_cast<std::uint32_t>(elemNo),
                                  &values[0], &values[1], &values[2], &values[3]))
        return Empty();
    return AutVariantArray({AutI4(values[0]), AutI4(values[1]), AutI4(values[2]), AutI4(values[3])});
}

bool CAutQoDtbCtrl::ResolveRecord(std::int32_t dtbNo, std::int32_t elemNo) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl) return false;
    int no = DtbNo(ctrl, dtbNo);
    // From 0 upwards one record is resolved and its own result reported; a negative number
    // resolves the whole database.
    if (elemNo >= 0) {
        CQoDtbRecord rec;
        if (ctrl->Read(no, static_cast<std::uint32_t>(elemNo), &rec) < 0) return false;
        return rec.Resolve(nullptr, -1, nullptr) != 0;
    }
    CQoDtb* dtb = ctrl->GetPtr(no);
    if (!dtb) return false;
    // Everything not set here stays zero. The zoom has to be 1 in both directions, as zeros would
    // collapse the geometry, and the unit stays at zero when there is no figure to ask.
    ArrangeParam param{};
    param.Zoom = {1.0, 1.0};
    CQoFig* fig = ctrl->GetFig();
    if (fig && fig->GetFigInt()) param.Unit = fig->GetFigInt()->GetUnit();
    CQoProcCtrl proc;
    proc.Resolve(&param, fig, dtb);
    // The outcome of the resolving is not reported; true means only that the database was found.
    return true;
}

bool CAutQoDtbCtrl::Pack() {
    CQoDtbCtrl* ctrl = pGetData();
    // A refused packing ends here, before the arrangements, the layers or the undo history are
    // touched.
    if (!ctrl || !ctrl->Pack(-1)) return false;
    if (CQoFig* fig = ctrl->GetFig()) {
        CQoArrangeCtrl(fig).Pack();
        if (CQoLayerCtrl* layers = fig->GetLayerCtrl()) layers->Modify(-1);
    }
    // Comes last and only after a successful packing, so the steps recorded before it can no
    // longer be undone.
    ctrl->ResetUndo();
    return true;
}

bool CAutQoDtbCtrl::ReleaseRecord(std::int32_t dtbNo, std::int32_t elemNo) {
    CQoDtbCtrl* ctrl = pGetData();
    if (!ctrl) return false;
    int no = DtbNo(ctrl, dtbNo);
    if (elemNo < 0) {
        // Releases record by record and then answers true whatever the single releases gave,
        // unlike the path for one element below.
        ctrl->LoopRead(no, kLoopTopLevel | kLoopFullRead, ReleaseLinks, 0);
        return true;
    }
    CQoDtbRecord rec;
    if (ctrl->Read(no, static_cast<std::uint32_t>(elemNo), &rec) < 0) return false;
    // The release's own answer, as scripts know it: the last result of its walk over the
    // children, so FALSE when every child went well (and for a record that is no node).
    return rec.LinkRelease(0) != 0;
}

bool CAutQoDtbCtrl::StopDisplay(std::int32_t dtbNo) {
    CQoDtbCtrl* ctrl = pGetData();
    return ctrl && ctrl->StopDisplay(DtbNo(ctrl, dtbNo)) != 0;
}

bool CAutQoDtbCtrl::StartDisplay(std::int32_t dtbNo) {
    CQoDtbCtrl* ctrl = pGetData();
    return ctrl && ctrl->StartDisplay(DtbNo(ctrl, dtbNo)) != 0;
}

void CAutQoDtbCtrl::SetDimTipScale(std::int32_t dtbNo, std::int32_t elemNo, double scale,
                                   std::int32_t inc) {
    CQoDtbCtrl* ctrl = pGetData();
    // A scale within tolerance of zero or below it would make the arrowheads vanish or turn over.
    // As the member returns nothing, the refusal is silent.
    if (!ctrl || ZERO(scale) || scale < 0) return;
    int no = DtbNo(ctrl, dtbNo);
    // The flag is inverted for the kernel: a nonzero bInc selects mode 0, zero selects mode 1.
    int mode = inc ? 0 : 1;
    if (elemNo > 0) {
        // The client may name an element inside a dimension; the topmost dimension node above it
        // is looked up, so the whole dimension is rescaled. Without such a node nothing happens.
        int top = qoGetTopLevelDimNode(ctrl, no, elemNo);
        CQoDtbRecord node;
        if (top <= 0 || ctrl->Read(no, static_cast<std::uint32_t>(top), &node) < 0) return;
        ScaleDimension(ctrl, no, node, scale, mode);
        return;
    }
    TipScaleWalk walk{ctrl, no, scale, mode};
    // Only top-level records are visited here, because ScaleTipsIn goes down into the nodes
    // itself; visiting nested records here as well could scale a dimension twice.
    ctrl->LoopRead(no, kLoopTopLevel | kLoopFullRead, ScaleTipsIn, reinterpret_cast<long>(&walk));
}
