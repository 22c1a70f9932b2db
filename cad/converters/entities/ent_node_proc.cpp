/*
 * Gives node-type records their names, property rows and pen lists, while most of the real work is
 * left to the children. The element processes find their property and sub-entity companions by
 * class name, and several node types share one property process. That process shows the part of
 * the node name behind a fixed-length prefix, and on an edit writes prefix and user part back
 * together. Pens and styles go through loops over the child records, and the point node also
 * rebuilds or releases its children after an edit.
 */
#include "cad/converters/entities/ent_node_proc.h"

#include <cstring>

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/converters/records/zucv_pnt_arr.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

// Processes are looked up by these class names as strings, here through EntFindCompanion and
// SetZuCvEntityProc, so renaming a class means changing the matching strings as well.
VT_IMPLEMENT_DYNCREATE(CZuCvParrElemEntityProc, CZuCvSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvPntNodeEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvAppNodeEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvGrpNodeEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvNodeEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvGrpNodePropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvAppNodePropertyEntityProc, CZuCvGrpNodePropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvGrpNodeSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvAppNodeSubEntityProc, CZuCvGrpNodeSubEntityProc)

namespace {

// Written as the layer number of a node whenever its properties are applied, at the top level and
// nested alike.
constexpr int kNoLayer = 0xFFFF;

// Point, group and plain nodes all get this process, so a change to it shows in all three.
// Application nodes have their own, with a longer prefix.
CZuCvPropertyEntityProc* GroupProperty() {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvGrpNodePropertyEntityProc");
}

}  // namespace

// With the 19 characters of "BaseModule::Group::", the name "BaseModule::Group::Pump A" gives
// "Pump A". A name of exactly 19 characters has no user part and gives an empty string, as does a
// null name.
CString EntNodeUserName(const char* nodeName, std::size_t length) {
    if (nodeName == nullptr || std::strlen(nodeName) <= length) return CString();
    return CString(nodeName + length);
}

// ---- point node -----------------------------------------------------------------------

const char* CZuCvPntNodeEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13169);
}

int CZuCvPntNodeEntityProc::EndChildEdit(CZuCvRecord* rec) {
    // The children were edited one by one: the shared points are gathered from them again
    // and every child is rebuilt from the array, so that joined ends stay joined. A node
    // that cannot be taken stays as its children left it.
    CZuCvPntArrNode node;
    if (CZuCvPntArrNode::IsPntArrNode(rec) != 0 && node.Attach(rec) != 0) {
        // Modify needs the node still attached, so Detach comes after it.
        node.Modify(nullptr, -1, 0);
        node.Detach();
    }
    return 1;
}

// Walks the child chain from the first link until a link of 0, a failed read or the step limit. A
// null record or one without a database is accepted and also answers 1.
int CZuCvPntNodeEntityProc::DoLinkRelease(CZuCvRecord* rec) {
    if (rec == nullptr || rec->GetDtbCtrl() == nullptr) return 1;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    const int dtbNo = rec->GetDtbNo();
    std::uint32_t link = rec->GetLinkChild();
    // A chain that comes back on itself would never end: no more steps than records.
    for (int steps = ctrl->GetRecordCount(dtbNo); link > 0 && steps >= 0; --steps) {
        CQoDtbRecord child;
        if (ctrl->Read(dtbNo, link, &child) < 0) break;
        if (child.GetEtype() == kEtypeEllipse) rec->LinkRelease(0);
        // The next link comes from the local copy read before the release, so the walk does not
        // depend on what the release did to the stored child.
        link = child.GetLinkNext();
    }
    return 1;
}

CZuCvPropertyEntityProc* CZuCvPntNodeEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return GroupProperty();
}

// ---- application, group and plain nodes ------------------------------------------------

const char* CZuCvAppNodeEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13000);
}

CCarrowbySubEntityProc* CZuCvAppNodeEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvAppNodeSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvAppNodeEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvAppNodePropertyEntityProc");
}

const char* CZuCvGrpNodeEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13082);
}

int CZuCvGrpNodeEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure, ZuCvExpFigure, int, int, int,
                                           CString* text) const {
    if (rec == nullptr || text == nullptr) return 0;
    const CZuCvGrpNodeRec group(*rec);
    // A stored text wins over the node name. The name is used only when the stored text is empty,
    // and its result is then returned as it is.
    const CString stored = group.GetGrpNodeExplanation();
    if (!stored.IsEmpty()) {
        *text = stored;
        return 1;
    }
    return group.GetNodeNameAsExplanation(text);
}

CCarrowbySubEntityProc* CZuCvGrpNodeEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvGrpNodeSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvGrpNodeEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return GroupProperty();
}

CZuCvPropertyEntityProc* CZuCvNodeEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return GroupProperty();
}

int CZuCvNodeEntityProc::SetGrpNodeProc(CZuCvRecord* rec) {
    return rec != nullptr ? rec->SetZuCvEntityProc("CZuCvGrpNodeEntityProc", nullptr, 0) : 0;
}

// ---- property processes ------------------------------------------------------------------

int CZuCvGrpNodePropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    // A nested node is a part of the node above it.
    if (rec->GetLevel() != 0) return 1;
    AddNameItems(rec, block);
    AddBaseInfoItems(rec, block);
    CString name;
    rec->GetDtNode(name);
    // Prefix() is virtual: the same code cuts 19 characters for a group and 28 for an application
    // node.
    const CString user = EntNodeUserName(name.GetString(), std::strlen(Prefix()));
    AddUnionInfo(nullptr, &user, rec->GetDtbNo(), rec->GetElemNo(), block);
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvGrpNodePropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    if (rec->GetLevel() == 0) {
        CString name;
        rec->GetDtNode(name);
        // The current user part is the starting value, so the name survives if GetUnionInfo leaves
        // it alone.
        CString user = EntNodeUserName(name.GetString(), std::strlen(Prefix()));
        GetUnionInfo(nullptr, &user, block);
        rec->SetLayNo(kNoLayer);
        // The name is built from the full prefix, not from the old leading characters: "short"
        // edited to "s" becomes "BaseModule::Group::s".
        rec->SetDtNode((CString(Prefix()) + user).GetString());
        SetContourInfo(rec, block);
    } else {
        rec->SetLayNo(kNoLayer);
    }
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

int CZuCvGrpNodePropertyEntityProc::IsValidModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    const int result = CZuCvPropertyEntityProc::IsValidModifyRecord(rec, block);
    // A base result of -100 or lower is final. Any higher one is replaced by the result of the
    // union name check.
    if (result <= -100) return result;
    return IsValidUnionName(rec, block);
}

int CZuCvGrpNodePropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    return LoopChildApplyCPEStyle(rec, style);
}

// ---- sub-entity processes ------------------------------------------------------------------

int CZuCvGrpNodeSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    if (rec == nullptr || list == nullptr) return 0;
    CZuCvFigConvPenAttrInfo info(*list);
    // The callback receives the address of the local info object, which wraps the caller's list,
    // so info has to outlive the loop.
    rec->LoopChildLink(1025, GetChildPenColorFunc, reinterpret_cast<long>(&info));
    return 1;
}

int CZuCvGrpNodeSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    if (rec == nullptr || list == nullptr || index == nullptr) return 0;
    CZuCvFigConvPenAttrInfo info(*list);
    // All children share the caller's index, so each one goes on where the one before stopped.
    // After two line children that started at 0 it stands at 2.
    info.SetPenAttrListIndex(index);
    rec->LoopChildLink(1025, SetChildPenColorFunc, reinterpret_cast<long>(&info));
    return 1;
}
