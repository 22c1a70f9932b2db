// The record tree of one database: navigation, chain walks, level renumbering and the
// release of nodes. Links read from files may be damaged, so every chain search, climb
// and walk is bounded by the record count.
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

namespace {

bool IsNode(const DtbRecord* r) {
    return r->Rec.Etype == kEtypeNode;
}

std::uint8_t CappedLevel(long level) {
    return level >= 255 ? 255 : static_cast<std::uint8_t>(level);
}

}  // namespace

std::uint32_t CQoDtbRecord::GetLinkChild() const {
    return IsNode(m_pRec) ? m_pRec->Kind.Node.LinkChild : 0;
}

std::uint32_t CQoDtbRecord::GetLinkAttr() const {
    return IsNode(m_pRec) ? m_pRec->Kind.Node.LinkAttr : 0;
}

int CQoDtbRecord::CutLinkChild() {
    if (!IsNode(m_pRec)) return 0;
    m_pRec->Kind.Node.LinkChild = 0;
    return 1;
}

int CQoDtbRecord::CutLinkAttr() {
    if (!IsNode(m_pRec)) return 0;
    m_pRec->Kind.Node.LinkAttr = 0;
    return 1;
}

// The father read as a node: 1; 0 without a father, -1 without a controller or database,
// -2 when it cannot be read or is no node.
int CQoDtbRecord::ReadFather(CQoDtbRecord& father) const {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr || GetDtb() == nullptr) return -1;
    if (m_pRec->Rec.Link.Father == 0) return 0;
    if (ctrl->Read(GetDtbNo(), m_pRec->Rec.Link.Father, &father) < 0 ||
        !IsNode(father.GetDtbRecordPtr())) {
        return -2;
    }
    return 1;
}

std::uint32_t CQoDtbRecord::GetLinkFirst() const {
    CQoDtbRecord father;
    return ReadFather(father) == 1 ? father.GetDtbRecordPtr()->Kind.Node.LinkChild : 0;
}

// Follows one link field from the current record to its end: the last number reached
// (from, when the field is 0 at once), 0 when a read fails or the links loop.
std::uint32_t CQoDtbRecord::FollowLink(std::uint32_t RecLink::*field, std::uint32_t from) const {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr || GetDtb() == nullptr) return 0;
    const std::uint32_t count = GetRecordCount();
    std::uint32_t last = from;
    CQoDtbRecord walk;
    for (std::uint32_t n = m_pRec->Rec.Link.*field, steps = 0; n != 0; ++steps) {
        if (steps >= count || ctrl->Read(GetDtbNo(), n, &walk) < 0) return 0;
        last = n;
        n = walk.GetDtbRecordPtr()->Rec.Link.*field;
    }
    return last;
}

std::uint32_t CQoDtbRecord::GetLinkLast() const {
    return FollowLink(&RecLink::Next, m_dwElemNo);
}

std::uint32_t CQoDtbRecord::GetLinkPrevious() const {
    CQoDtbRecord father;
    if (ReadFather(father) != 1) return 0;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    const std::uint32_t count = GetRecordCount();
    CQoDtbRecord walk;
    std::uint32_t n = father.GetDtbRecordPtr()->Kind.Node.LinkChild;
    if (n == m_dwElemNo) return 0;
    for (std::uint32_t steps = 0; n != 0 && steps < count; ++steps) {
        if (ctrl->Read(GetDtbNo(), n, &walk) < 0) return 0;
        if (walk.GetDtbRecordPtr()->Rec.Link.Next == m_dwElemNo) return n;
        n = walk.GetDtbRecordPtr()->Rec.Link.Next;
    }
    return 0;
}

std::uint32_t CQoDtbRecord::GetLinkFatherTop() const {
    return FollowLink(&RecLink::Father, 0);
}

std::uint32_t CQoDtbRecord::GetLinkChildLast() const {
    const CQoDtb* dtb = GetDtb();
    return IsNode(m_pRec) && dtb != nullptr ? dtb->GetLastChildLink(m_pRec) : 0;
}

namespace {

int KeepNumber(std::uint32_t, CQoDtbRecord* rec, long data) {
    *reinterpret_cast<std::uint32_t*>(data) = rec->GetElemNo();
    return 0;
}

}  // namespace

long CQoDtbRecord::GetNextLinkLastNo() const {
    if (!IsNode(m_pRec)) return -1;
    std::uint32_t last = 0;
    LoopChildLink(kLinkDeleted, KeepNumber, reinterpret_cast<long>(&last));
    return last;
}

int CQoDtbRecord::GetFatherType() const {
    CQoDtbRecord father;
    const int read = ReadFather(father);
    if (read == 0) return 0;
    if (read < 0) return -2;
    return father.GetNodeType();
}

int CQoDtbRecord::FatherIs(int type) const {
    CQoDtbRecord father;
    return ReadFather(father) == 1 && father.IsNodeType(type) != 0 ? 1 : 0;
}

int CQoDtbRecord::LoopChildLink(std::uint32_t flags, DtbLinkProc fn, long data) const {
    if (!IsNode(m_pRec)) return -1;
    return WalkChain(m_pRec->Kind.Node.LinkChild, flags, fn, data);
}

int CQoDtbRecord::LoopAttrLink(std::uint32_t flags, DtbLinkProc fn, long data) const {
    if (!IsNode(m_pRec)) return -1;
    return WalkChain(m_pRec->Kind.Node.LinkAttr, flags, fn, data);
}

// Depth first, a node before its children, kept on an explicit stack so that deep or
// damaged trees cannot exhaust the call stack. The next number is taken before the
// callback runs, so that it may relink or delete the record it is given.
int CQoDtbRecord::WalkChain(std::uint32_t first, std::uint32_t flags, DtbLinkProc fn,
                            long data) const {
    CQoDtb* dtb = GetDtb();
    if (dtb == nullptr) return 0;
    CQoDtbRecord rec(m_dwCopyFlags);
    rec.SetFig(GetFigHost());
    if (m_pDtbCtrl != nullptr) rec.m_pDtbCtrl = m_pDtbCtrl;
    const std::uint32_t count = dtb->GetRecordCount();
    std::vector<std::uint32_t> resume;  // where each open descent's chain goes on
    std::uint32_t visits = 0;
    int result = 0;
    std::uint32_t n = first;
    while (true) {
        if (n == 0 || static_cast<std::int32_t>(n) < 0) {
            if (resume.empty()) break;
            n = resume.back();
            resume.pop_back();
            continue;
        }
        if (++visits > count) break;
        const int read = dtb->GetRecord(n, rec.GetDtbRecordPtr());
        if (read < 0) {
            // A broken chain ends the walk of that chain only.
            n = 0;
            continue;
        }
        rec.SetDtb(dtb);
        rec.SetElemNo(n);
        const DtbRecord* r = rec.GetDtbRecordPtr();
        const std::uint32_t next = r->Rec.Link.Next;
        const std::uint32_t child = IsNode(r) ? r->Kind.Node.LinkChild : 0;
        const bool node = IsNode(r);
        if ((read & 1) != 0 && (flags & kLinkDeleted) == 0) {
            n = next;
            continue;
        }
        const int got = fn(flags, &rec, data);
        if (got != 0) result = got;
        if (got < 0) return result;
        if ((flags & kLoopDescend) != 0 && node) {
            resume.push_back(next);
            n = child;
        } else {
            n = next;
        }
    }
    return result;
}

namespace {

struct LevelState {
    CQoDtbCtrl* ctrl;
    long level;
    std::vector<std::uint32_t>* nodes;
};

int SetLevel(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* s = reinterpret_cast<LevelState*>(data);
    rec->GetDtbRecordPtr()->Rec.Level = CappedLevel(s->level);
    s->ctrl->UpdateLinkRecord(*rec, 1);
    if (rec->IsNodeType()) s->nodes->push_back(rec->GetElemNo());
    return 0;
}

}  // namespace

int CQoDtbRecord::LinkCheckChildLevel() {
    if (!IsNode(m_pRec)) return 0;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    CQoDtb* dtb = GetDtb();
    if (ctrl == nullptr || dtb == nullptr) return 1;
    const int no = GetDtbNo();
    const int stopped = ctrl->StopDisplay(no);
    // Breadth by breadth over the nodes met; a node listed more often than the record
    // count allows is a loop in damaged links.
    std::vector<std::uint32_t> nodes;
    LevelState state{ctrl, static_cast<long>(m_pRec->Rec.Level) + 1, &nodes};
    LoopChildLink(kLinkDeleted, SetLevel, reinterpret_cast<long>(&state));
    LoopAttrLink(kLinkDeleted, SetLevel, reinterpret_cast<long>(&state));
    const std::uint32_t count = dtb->GetRecordCount();
    CQoDtbRecord node;
    for (std::size_t i = 0; i < nodes.size() && i < count; ++i) {
        if (ctrl->Read(no, nodes[i], &node) < 0) continue;
        state.level = static_cast<long>(node.GetLevel()) + 1;
        node.LoopChildLink(kLinkDeleted, SetLevel, reinterpret_cast<long>(&state));
        node.LoopAttrLink(kLinkDeleted, SetLevel, reinterpret_cast<long>(&state));
    }
    if (stopped != 0) ctrl->StartDisplay(no);
    return 1;
}

namespace {

struct ReleaseState {
    CQoDtbCtrl* ctrl;
    int no;
    int type;
    std::vector<std::uint32_t> nodes;  // nodes to delete once their children are out
};

int ReleaseChild(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* s = reinterpret_cast<ReleaseState*>(data);
    const bool node = rec->IsNodeType() != 0;
    if (s->type == 0) {
        if (node) {
            // Its children come next in the walk; the node goes once they are out.
            s->nodes.push_back(rec->GetElemNo());
            return 0;
        }
        if (rec->GetExAttrSize() > 0) {
            rec->ClearExAttr();
            rec->SetCondition(0);
            s->ctrl->Update(*rec);
        }
        s->ctrl->UpdateLink(s->no, rec->GetElemNo());
        return 0;
    }
    s->ctrl->UpdateLink(s->no, rec->GetElemNo());
    if (node) {
        CQoDtbRecord moved;
        if (s->ctrl->Read(s->no, rec->GetElemNo(), &moved) >= 0) moved.LinkCheckChildLevel();
    }
    return 0;
}

}  // namespace

// The node without children or extended attribute, stored and then deleted. It is read
// again first: relinking its children under its own father may have changed its links.
int CQoDtbRecord::DeleteReleased() {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    CQoDtbRecord now;
    if (ctrl->Read(GetDtbNo(), m_dwElemNo, &now) < 0) return 0;
    now.GetDtbRecordPtr()->Kind.Node.LinkChild = 0;
    now.ClearExAttr();
    ctrl->Update(now);
    return ctrl->Delete(now);
}

int CQoDtbRecord::LinkRelease(int type) {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    CQoDtb* dtb = GetDtb();
    if (ctrl == nullptr || dtb == nullptr || !IsNode(m_pRec)) return 0;
    int context = 0;
    if (type == 1) {
        if ((m_pRec->Rec.Condition & kElemNoUngroup) != 0) return 0;
        CQoEntityProc* proc = GetQoEntityProc(0);
        if (proc != nullptr && proc->AskModifyType(this, 0) == 0) return 0;
        if (m_pRec->Rec.Link.Father != 0) {
            context = dtb->BeginNode(m_pRec->Rec.Link.Father);
            if (context <= 0) return 0;
        }
    } else if (type == 2) {
        CQoEntityProc* proc = GetQoEntityProc(0);
        if (proc == nullptr || proc->ChangeEasyNode(this) == 0) return 0;
        std::vector<CQoSubEntityProc*> subs;
        GetSubEntityProcs(subs);
        for (CQoSubEntityProc* sub : subs) sub->ChangeEasyNode(this);
        return 0;
    } else if (type != 0) {
        return 0;
    }
    ReleaseState state{ctrl, GetDtbNo(), type, {}};
    // Type 0 descends: the plain records of the whole subtree go to the top level.
    const std::uint32_t flags = type == 0 ? (kLoopFullRead | kLoopDescend) : kLoopFullRead;
    const int result = LoopChildLink(flags, ReleaseChild, reinterpret_cast<long>(&state));
    if (context > 0) dtb->EndNode(context);
    CQoDtbRecord inner;
    for (auto it = state.nodes.rbegin(); it != state.nodes.rend(); ++it) {
        if (ctrl->Read(state.no, *it, &inner) >= 0) inner.DeleteReleased();
    }
    DeleteReleased();
    return result;
}
