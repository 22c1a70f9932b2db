/*
 * Turns a stored dimension into plain drawing records by reading its node into a tree and writing
 * that tree out again. ReadChild walks the child records and recurses into nested nodes; Write
 * stores the node first, then its parts with the texts last, and a top node that was written is
 * read back. Update works on the stored records where they stand. Skipflag and Multiflag decide
 * which nodes are written, and children take Multiflag over while they are read, so both have to
 * be set before Read. qoDimRewritePlain joins the steps: read, write the copy, delete the
 * original.
 */
#include "cad/kernel/dimension/qo_dim_unknown.h"

#include <cstdint>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_text_proc.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"

VT_IMPLEMENT_DYNCREATE(CQoDimUnknown, CQoDimension)

namespace {

// Child walk flags: the full record of each child, no descent.
constexpr std::uint32_t kChildWalkFull = 0x400;
// Record walk flags of the work set that collects an expansion.
constexpr std::uint32_t kWorkWalk = 0x100;

// Gives null when the record's process is of another kind, so the result doubles as a test.
// Callers here use the pointer without deleting it.
CQoDimEntityProc* ArrowProc(const CQoDtbRecord* rec) {
    return dynamic_cast<CQoDimTipArrowProc*>(CQoDimEntityProc::GetDimEntityProc(rec));
}

CQoDimEntityProc* ArcTextProc(const CQoDtbRecord* rec) {
    return dynamic_cast<CQoDimArcTextProc*>(CQoDimEntityProc::GetDimEntityProc(rec));
}

struct ReadWalk {
    CQoDimUnknown* Node;
    // A failure code, passed up unchanged from nested nodes; ReadChild looks at it before the
    // walk's own return value.
    int Result;
};

int ReadUnknownChild(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* walk = reinterpret_cast<ReadWalk*>(data);
    if (rec == nullptr) return 0;
    CQoDimEntityProc* keep = ArrowProc(rec);
    // Arc text is looked for among character records alone; an ordinary text falls through and
    // becomes a CQoDimUnknown.
    if (keep == nullptr && rec->GetEtype() == kEtypeChar) keep = ArcTextProc(rec);
    if (keep != nullptr) {
        CQoDimEntity* part = keep->CreateDimObject(rec);
        // The tree owns the part once AddEntTail succeeds; until then it has to be deleted here.
        if (walk->Node->AddEntTail(part, 0) == nullptr) {
            delete part;
            walk->Result = -1;
            return -1;
        }
        return 0;
    }
    auto* child = new CQoDimUnknown();
    child->Init(walk->Node->GetFig());
    // Taken over before ReadChild runs below, so the switch reaches nested nodes at every depth.
    child->SetMultiflag(walk->Node->IsMulti());
    if (child->SetDtbRecord(*rec) == 0 || walk->Node->AddEntTail(child, 0) == nullptr) {
        delete child;
        walk->Result = -1;
        return -1;
    }
    if (rec->GetEtype() == kEtypeNode) {
        // The child already belongs to walk->Node, so a failure deeper down is reported without
        // deleting it here.
        const int r = child->ReadChild();
        if (r < 0) {
            walk->Result = r;
            return -1;
        }
    }
    return 0;
}

struct CopyWalk {
    CQoDtbCtrl* Ctrl;
    int DtbNo;
    int Failed;
};

int CopyWorkRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* walk = reinterpret_cast<CopyWalk*>(data);
    if (rec == nullptr || rec->IsDelete()) return 0;
    CQoDtbRecord copy = *rec;
    // The number it had counts in the work database and means nothing in the target, so the copy
    // goes in without one.
    copy.SetElemNo(0);
    if (walk->Ctrl->Write(walk->DtbNo, copy) < 1) {
        walk->Failed = 1;
        return -1;
    }
    return 0;
}

// A tip turned round or scaled only shows as drawn through its process.
bool ArrowNeedsExpansion(CQoDimEntity* part, CQoDimEntityProc* proc) {
    int tips = 0;
    int tipe = 0;
    part->GetTip(&tips, &tipe);
    if (tips == 0 && tipe == 0) return false;
    auto* arrow = dynamic_cast<CQoDimTipArrowProc*>(proc);
    DimTipArrowAttr attr{};
    if (arrow == nullptr || arrow->GetExAttr(part->GetDtbRecord(), &attr) == 0) return false;
    // With an end tip 7 and both scales 1, DirectTipe 1 gives false and the line goes out as one
    // record; DirectTipe 2 gives true.
    return attr.DirectTips == 2 || attr.DirectTipe == 2 || !EQSCALE(attr.ScaleTips, 1.0) ||
           !EQSCALE(attr.ScaleTipe, 1.0);
}

}  // namespace

bool qoIsDimTipArrowRecord(const CQoDtbRecord* rec) { return ArrowProc(rec) != nullptr; }

bool qoIsDimArcTextRecord(const CQoDtbRecord* rec) {
    return rec != nullptr && rec->GetEtype() == kEtypeChar && ArcTextProc(rec) != nullptr;
}

CQoDimUnknown::CQoDimUnknown() { SetNodeName(); }

CQoDimUnknown::CQoDimUnknown(CQoFig* fig) : CQoDimension(fig) { SetNodeName(); }

CQoDimUnknown::CQoDimUnknown(const CQoDimUnknown& other) : CQoDimension(other) {}

CQoDimUnknown& CQoDimUnknown::operator=(const CQoDimUnknown& other) {
    CQoDimension::operator=(other);
    Skipflag = 0;
    Multiflag = 0;
    return *this;
}

CQoDimUnknown::~CQoDimUnknown() = default;

CQoDimEntity* CQoDimUnknown::Clone() {
    // Strips this object as well as the copy: its own record loses the process entry before the
    // copy is taken.
    SetExAttrDataToRec();
    return new CQoDimUnknown(*this);
}

void CQoDimUnknown::Init(CQoFig* fig) {
    CQoDimension::Init(fig);
    SetNodeName();
}

void CQoDimUnknown::DeleteEntityProc() {
    CString name;
    if (DtbRecord->GetEntityProcName(name) != 0) {
        DtbRecord->DelEntityProc(name);
        Modified = 1;
    }
    // The process object goes with the entry. Deleting null does nothing, so the function can run
    // again on a record already stripped.
    delete DimEntityProc;
    DimEntityProc = nullptr;
    DtbRecord->SetCondition(DtbRecord->GetCondition() & DIMCOND_RESOLVEMASK);
    SetModifiedFlag(1, 0);
}

// Drops the dimension bits as soon as the record is read, but leaves the process entry in place
// until SetExAttrDataToRec or Update runs.
int CQoDimUnknown::GetExAttrDataFromRec() {
    DtbRecord->SetCondition(DtbRecord->GetCondition() & DIMCOND_RESOLVEMASK);
    return 1;
}

int CQoDimUnknown::SetExAttrDataToRec() {
    DeleteEntityProc();
    if (DtbRecord->GetEtype() == kEtypeNode) SetNodeName();
    return 1;
}

int CQoDimUnknown::ReadChild() {
    ReadWalk walk{this, 0};
    const int r = DtbRecord->LoopChildLink(kChildWalkFull, ReadUnknownChild, reinterpret_cast<long>(&walk));
    if (walk.Result < 0) return walk.Result;
    if (r < 0) return r;
    return AfterReadProc();
}

int CQoDimUnknown::AfterReadProc() {
    // A whole tree read for rewriting: everything is to be stored again.
    if (Parent == nullptr) SetModifiedFlag(1, 1);
    return 0;
}

int CQoDimUnknown::WriteExpanded(CQoDimEntity* part, CQoDtbCtrl* ctrl, int dtbNo, int layNo,
                                 bool arrow) {
    CQoDtbRecord* rec = part->GetDtbRecord();
    CQoDimEntityProc* proc = arrow ? ArrowProc(rec) : ArcTextProc(rec);
    if (proc == nullptr || (arrow && !ArrowNeedsExpansion(part, proc))) {
        // The record is stripped on a copy, so the part in the tree stays as it was.
        CQoDimUnknown plain;
        plain.CopyFrom(*part);
        return plain.Write(ctrl, dtbNo, layNo);
    }
    ArrangeParam arrange{};
    CQoDtbRecord::GetArrangeParamFather(rec, &arrange);
    CQoWorkDtb work;
    // The process draws into a temporary database, from which CopyWorkRecord carries the records
    // that are not deleted into the target.
    const int workNo = work.Open(ctrl->GetFig(), 3, -2, 515);
    if (workNo < 0) return 0;
    proc->Resolve(rec, &arrange, ctrl, workNo);
    CopyWalk walk{ctrl, dtbNo, 0};
    ctrl->LoopRead(workNo, kWorkWalk, CopyWorkRecord, reinterpret_cast<long>(&walk));
    work.Close();
    return walk.Failed != 0 ? 0 : 1;
}

int CQoDimUnknown::Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) {
    if (ctrl == nullptr || DeleteNext != 0) return 0;
    const bool top = Parent == nullptr;
    const bool isNode = DtbRecord->GetEtype() == kEtypeNode;
    // Skipflag survives only if a direct child is a node. A dimension of one line and one text
    // would otherwise leave loose parts, so its flag falls to 0 and the node is written; an outer
    // node holding an inner dimension keeps 1 and is itself left out.
    if (top && Skipflag != 0 && Multiflag != 0) {
        Skipflag = 0;
        POSITION p = EntList.GetHeadPosition();
        while (p != nullptr) {
            CQoDimEntity* part = EntList.GetNext(p);
            if (part != nullptr && part->GetEtype() == kEtypeNode) Skipflag = 1;
        }
    }
    if (!isNode) return CQoDimEntity::Write(ctrl, dtbNo, layNo);

    int result = 1;
    int opened = 0;
    // A nested node without Multiflag is not written: its parts land directly in whichever node is
    // open.
    if (top ? Skipflag == 0 : Multiflag != 0) {
        result = CQoDimEntity::Write(ctrl, dtbNo, layNo);
        if (result <= 0) return result;
        opened = ctrl->NodeBegin(dtbNo, DtbRecord->GetElemNo());
    }
    // Kept apart because result is overwritten by each part; the caller gets the node's number,
    // not that of the last part.
    const int own = result;
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr && result > 0) {
        POSITION here = pos;
        CQoDimEntity* part = EntList.GetNext(pos);
        if (part == nullptr) {
            result = 0;
            break;
        }
        // The part leaves the tree for good, not just this write. GetNext has already moved pos
        // on, so removing the saved position does not disturb the loop.
        if (part->IsDeleteNext() != 0 || part->IsVisible() == 0) {
            EntList.RemoveAt(here);
            delete part;
            continue;
        }
        // Texts follow the other parts.
        if (part->GetEtype() == kEtypeChar) continue;
        if (dynamic_cast<CQoDimTipArrow*>(part) != nullptr)
            result = WriteExpanded(part, ctrl, dtbNo, layNo, true);
        else
            result = part->Write(ctrl, dtbNo, layNo);
    }
    pos = EntList.GetHeadPosition();
    // Hidden and deleted texts are already gone, since this pass runs only after the first has
    // gone through the whole list.
    while (pos != nullptr && result > 0) {
        CQoDimEntity* part = EntList.GetNext(pos);
        if (part == nullptr || part->GetEtype() != kEtypeChar) continue;
        if (qoIsDimArcTextRecord(part->GetDtbRecord()))
            result = WriteExpanded(part, ctrl, dtbNo, layNo, false);
        else
            result = part->Write(ctrl, dtbNo, layNo);
    }
    // Closed before the failure check, so a part that could not be written does not leave the node
    // open for later records.
    if (opened > 0) ctrl->NodeEnd(dtbNo, -1);
    if (result <= 0) return result;
    if (opened > 0 && top && Skipflag == 0) {
        // Expansion may have turned one part into several records, so the tree is rebuilt from
        // what was stored. The number is taken before the parts are dropped.
        const unsigned long elemNo = DtbRecord->GetElemNo();
        RemoveAllEnt();
        if (Read(ctrl, dtbNo, elemNo) < 0) return 0;
        return own;
    }
    return opened > 0 ? own : result;
}

int CQoDimUnknown::Update(CQoDtbCtrl* ctrl) {
    if (DeleteNext != 0) return Delete(ctrl, 1);
    DeleteEntityProc();
    int result = CQoDimEntity::Update(ctrl);
    if (result == 0) return 0;
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        POSITION here = pos;
        CQoDimEntity* part = EntList.GetNext(pos);
        if (part == nullptr) return 0;
        // A part without a number has no stored record to change.
        if (part->GetElemNo() == 0) continue;
        if (part->IsDeleteNext() != 0) {
            result = part->Delete(ctrl, 1);
            // Leaves the list even when the database delete fails; the failure is returned just
            // after.
            EntList.RemoveAt(here);
            delete part;
            if (result == 0) return 0;
            continue;
        }
        CQoDtbRecord* rec = part->GetDtbRecord();
        CQoDimEntityProc* proc = ArrowProc(rec);
        if (proc == nullptr) proc = ArcTextProc(rec);
        // Arrowheads and arc texts are resolved by their process into the database they stand in,
        // without the work database that WriteExpanded uses.
        if (proc != nullptr) {
            ArrangeParam arrange{};
            CQoDtbRecord::GetArrangeParamFather(rec, &arrange);
            result = proc->Resolve(rec, &arrange, ctrl, rec->GetDtbNo());
        } else {
            result = part->Update(ctrl);
        }
        if (result == 0) return 0;
    }
    if (Parent == nullptr && Skipflag == 0) {
        const int dtbNo = DtbRecord->GetDtbNo();
        const unsigned long elemNo = DtbRecord->GetElemNo();
        RemoveAllEnt();
        if (Read(ctrl, dtbNo, elemNo) < 0) return 0;
    }
    return result;
}

int qoDimRewritePlain(CQoDtbRecord* rec, int inFather) {
    if (rec == nullptr) return 0;
    CQoFig* fig = rec->GetFig();
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl == nullptr || fig == nullptr) return 0;
    const int dtbNo = rec->GetDtbNo();
    const auto elemNo = static_cast<int>(rec->GetElemNo());
    // Refuses a part or an inner node: the element must itself be the top-level dimension node.
    if (elemNo == 0 || qoGetTopLevelDimNode(ctrl, dtbNo, elemNo) != elemNo) return 0;
    CQoDimUnknown dim(fig);
    dim.SetSkipflag(1);
    dim.SetMultiflag(1);
    if (dim.Read(ctrl, dtbNo, static_cast<unsigned long>(elemNo)) < 0) return 0;
    // Copied now because Write may read the new node into dim, after which dim's record is no
    // longer the one to delete.
    CQoDtbRecord original = *dim.GetDtbRecord();
    const int layer = dim.GetLayNo();
    // New records are numbered after the existing ones, so this count marks the border. With 10
    // before and a failure after two, records 12 and 11 are taken out.
    const long before = ctrl->GetRecordCount(dtbNo);
    // Father 0 means there is none, and no node is opened around the copy.
    const std::uint32_t father = inFather != 0 ? original.GetLinkFather() : 0;
    const int opened = father != 0 ? ctrl->NodeBegin(dtbNo, father) : 0;
    const int written = dim.Write(ctrl, dtbNo, layer);
    if (opened > 0) ctrl->NodeEnd(dtbNo, -1);
    if (written <= 0) {
        // Parts already written would stand beside the dimension: take them out again.
        for (long n = ctrl->GetRecordCount(dtbNo); n > before; --n) {
            CQoDtbRecord added;
            if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(n), &added) >= 0 && added.IsDelete() == 0)
                ctrl->Delete(added);
        }
        return 0;
    }
    return ctrl->Delete(original) != 0 ? 1 : 0;
}
