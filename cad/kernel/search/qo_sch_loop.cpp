/*
 * Keeps the loops found by a search in two work databases, one for fixed loops and one for the
 * current loop, both tied to the figure of that search. Init connects the search, its figure and
 * the search area; SetFig and FigClose keep the databases in step with the figure. The queries
 * walk the fixed loops with callbacks that share a NodeWalk passed through the user argument,
 * where 0 goes on to the next record and -1 ends the walk.
 */
#include "cad/kernel/search/qo_sch_loop.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_sch.h"

VT_IMPLEMENT_DYNCREATE(CQoSchLoop, CQoFigObject)

CQoSchLoop::CQoSchLoop() : m_FixedLoopDtb(5, kFixedLoopColor, kLoopDtbCondition) {
    m_CurLoopDtb.SetOrder(5);
    m_CurLoopDtb.SetColorNo(kCurLoopColor);
    m_CurLoopDtb.CQoWorkDtb::SetCondition(kLoopDtbCondition);
    // The search area is given the address of the member, so it works on the same current loop as
    // this object.
    m_SchArea.SetLoopDtb(&m_CurLoopDtb);
}

CQoSchLoop::~CQoSchLoop() {
    m_FixedLoopDtb.Close();
    m_CurLoopDtb.Close();
}

void CQoSchLoop::SetFig(FigHost* host) {
    CQoFig* fig = host != nullptr ? host->GetFigure() : nullptr;
    // An unchanged figure returns early, which preserves the loops already collected. Otherwise
    // both databases are closed before the figure is switched and opened again on the new one; a
    // null host only detaches.
    if (fig == GetFig()) return;
    m_FixedLoopDtb.Close();
    m_CurLoopDtb.Close();
    m_SchArea.SetFig(fig);
    CQoFigObject::SetFig(fig);
    if (fig == nullptr) return;
    m_FixedLoopDtb.Open(fig);
    m_CurLoopDtb.Open(fig);
    m_CurLoopDtb.Reset();
}

int CQoSchLoop::FigClose(CQoFig* fig) {
    // A figure other than the one in use is ignored with 0, so closing it does not lose the loops.
    if (fig == nullptr || fig != GetFig()) return 0;
    Reset();
    m_FixedLoopDtb.FigClose(fig);
    m_CurLoopDtb.FigClose(fig);
    m_SchArea.FigClose(fig);
    CQoFigObject::FigClose(fig);
    return 1;
}

int CQoSchLoop::Reset() {
    m_FixedLoopDtb.Close();
    m_CurLoopDtb.Reset();
    // The figure is forgotten without the closing and reopening of SetFig: the fixed
    // loops went with the database and the current loop was emptied above.
    CQoFigObject::SetFig(nullptr);
    m_pSch = nullptr;
    return 1;
}

int CQoSchLoop::Sleep(int) {
    m_FixedLoopDtb.Sleep();
    m_CurLoopDtb.Sleep();
    return 1;
}

int CQoSchLoop::Resume(int) {
    m_CurLoopDtb.Resume();
    m_FixedLoopDtb.Resume();
    return 1;
}

int CQoSchLoop::SchElemEntryCheckFunc(CQoSch*, CQoDtb*, std::uint32_t, const DtbRecord*) { return 1; }

int CQoSchLoop::SetSch(CQoSch* sch) {
    if (sch == nullptr) return 0;
    // A search on another figure drops the old state first. On the same figure the loops survive
    // the change of search.
    if (m_pSch != nullptr && sch->GetFig() != GetFig()) Reset();
    SetFig(sch->GetFig());
    m_pSch = sch;
    sch->SetSchElemEntryCheckFunc(SchElemEntryCheckFunc);
    return 1;
}

int CQoSchLoop::Init(CQoSch* sch, std::uint32_t condition, double errDist) {
    // This has to come first, since it may reset the object. An errDist of zero or less leaves the
    // current setting alone.
    if (SetSch(sch) == 0) return 0;
    SetCondition(condition);
    if (errDist > 0) SetErrDist(errDist);
    m_SchArea.SetSch(sch);
    return 1;
}

int CQoSchLoop::GetDtbNoCurLoop() const { return m_CurLoopDtb.GetDtbNo(); }

int CQoSchLoop::GetDtbNoFixedLoop() const { return m_FixedLoopDtb.GetDtbNo(); }

int CQoSchLoop::GetNodeInfoEx(const CQoDtbRecord* rec, int* dir, std::uint32_t* flags, DRect* rect,
                              double* length, double* area) {
    if (rec == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = rec->GetExAttr(kNodeInfoName, &size);
    // A damaged or foreign attribute shorter than the block is no loop node at all.
    if (data == nullptr || size < sizeof(SchLoopNodeInfo)) return 0;
    SchLoopNodeInfo info;
    // The block is copied out so that the attribute's bytes need no particular alignment. Any
    // output pointer may be null, and on a 0 return none is written.
    std::memcpy(&info, data, sizeof info);
    if (dir != nullptr) *dir = info.Dir;
    if (flags != nullptr) *flags = info.Flags;
    if (rect != nullptr) *rect = info.Rect;
    if (length != nullptr) *length = info.Length;
    if (area != nullptr) *area = info.Area;
    return 1;
}

int CQoSchLoop::GetNodeInfo(const CQoDtbRecord* rec, int* dir, int* closed, DRect* rect, double* length) {
    std::uint32_t flags = 0;
    if (GetNodeInfoEx(rec, dir, &flags, rect, length, nullptr) == 0) return 0;
    if (closed != nullptr) *closed = (flags & kNodeClosed) != 0 ? 1 : 0;
    return 1;
}

namespace {

// Tests for a readable info block, whereas IsNamedLoopNode goes by the node name. The count and
// the n-th lookup use the name; the rectangle update needs the block.
bool IsLoopNode(const CQoDtbRecord& rec) {
    return rec.IsNodeType() != 0 && CQoSchLoop::GetNodeInfoEx(&rec, nullptr, nullptr, nullptr, nullptr, nullptr) != 0;
}

bool IsNamedLoopNode(const CQoDtbRecord& rec) {
    const char* name = rec.GetDtNode();
    return name != nullptr && std::strcmp(name, CQoSchLoop::kNodeName) == 0;
}

struct NodeWalk {
    int Index = -1;         // the n-th loop node wanted, or -1
    std::uint32_t After = 0;  // else the first one after this record
    int Count = 0;
    CQoDtbRecord* Out = nullptr;
    // FindFixedLoop
    const DRect* Rect = nullptr;
    double Length = 0;
    double Area = 0;
    int Found = -1;
};

int CountProc(std::uint32_t, CQoDtbRecord* rec, int, int, int, long user) {
    auto* w = reinterpret_cast<NodeWalk*>(user);
    if (IsNamedLoopNode(*rec)) ++w->Count;
    return 0;
}

int NthProc(std::uint32_t, CQoDtbRecord* rec, int, int, int, long user) {
    auto* w = reinterpret_cast<NodeWalk*>(user);
    if (!IsNamedLoopNode(*rec)) return 0;
    // Index counts named loop nodes from 0, so 2 stops at the third. With a negative Index the
    // first node whose element number exceeds After is the hit.
    const bool hit = w->Index >= 0 ? w->Count == w->Index : rec->GetElemNo() > w->After;
    ++w->Count;
    if (!hit) return 0;
    if (w->Out != nullptr) *w->Out = *rec;
    w->Found = 1;
    return -1;
}

int FindProc(std::uint32_t, CQoDtbRecord* rec, int, int, int, long user) {
    auto* w = reinterpret_cast<NodeWalk*>(user);
    DRect r{};
    double length = 0, area = 0;
    if (CQoSchLoop::GetNodeInfoEx(rec, nullptr, nullptr, &r, &length, &area) == 0) return 0;
    const DRect& want = *w->Rect;
    if (ZERO(length - w->Length) && ZERO(r.Min.x - want.Min.x) && ZERO(r.Min.y - want.Min.y) &&
        ZERO(r.Max.x - want.Max.x) && ZERO(r.Max.y - want.Max.y)) {
        if (w->Out != nullptr) *w->Out = *rec;
        // A negative wanted area switches the area test off. Otherwise the difference must stay
        // below 0.001: for 12.0, an area of 12.0005 matches and 12.002 does not.
        if (w->Area < 0 || std::fabs(area - w->Area) < 0.001) {
            w->Found = w->Count;
            return -1;
        }
    }
    ++w->Count;
    return 0;
}

int ChildLayerProc(std::uint32_t, CQoDtbRecord* rec, long user) {
    auto* layer = reinterpret_cast<int*>(user);
    // 0xffff stands for no layer here, so such children are passed over and the first with a real
    // layer ends the walk.
    if (rec->GetLayNo() == 0xffff) return 0;
    *layer = static_cast<int>(rec->GetLayNo());
    return -1;
}

}  // namespace

int CQoSchLoop::GetCountFixedLoop() {
    if (m_FixedLoopDtb.GetDtb() == nullptr) return 0;
    NodeWalk w;
    if (m_FixedLoopDtb.LoopRead(0x500, CountProc, reinterpret_cast<long>(&w), 1) < 0) return 0;
    return w.Count;
}

int CQoSchLoop::GetNodeFixedLoop(int index, CQoDtbRecord* record) {
    if (GetFig() == nullptr || m_FixedLoopDtb.GetDtb() == nullptr || record == nullptr) return 0;
    NodeWalk w;
    w.Index = index;
    // With a negative index, record is both input and output: its element number is saved before
    // the walk overwrites it. Repeated calls with the same record thus step through the loops.
    w.After = index < 0 ? record->GetElemNo() : 0;
    w.Out = record;
    m_FixedLoopDtb.LoopRead(0x500, NthProc, reinterpret_cast<long>(&w), 1);
    return w.Found == 1 ? 1 : 0;
}

int CQoSchLoop::FindFixedLoop(const DRect& rect, double length, double area, CQoDtbRecord* outRecord) {
    if (GetFig() == nullptr || m_FixedLoopDtb.GetDtb() == nullptr) return -1;
    NodeWalk w;
    w.Rect = &rect;
    w.Length = length;
    w.Area = area;
    w.Out = outRecord;
    m_FixedLoopDtb.LoopRead(0x500, FindProc, reinterpret_cast<long>(&w), 1);
    // The position counts only nodes with an info block, from 0, and is -1 when none matches.
    return w.Found;
}

int CQoSchLoop::ResetLoopMaxRectFunc(std::uint32_t, CQoDtbRecord* record, int, int, int, long context) {
    auto* dtb = reinterpret_cast<CQoWorkDtb*>(context);
    if (!IsLoopNode(*record)) return 0;
    SchLoopNodeInfo info{};
    std::uint32_t size = 0;
    const void* data = record->GetExAttr(kNodeInfoName, &size);
    // No size check is needed here because IsLoopNode has already made sure that the block exists
    // and is long enough.
    std::memcpy(&info, data, sizeof info);
    // Starts with Min.x above Max.x, an inverted rectangle, so that no real extent is there before
    // the children are measured.
    DRect r{{1, 0}, {-1, 0}};
    record->GetMaxRectChildElem(&r, 0, 0, nullptr, nullptr);
    info.Rect = r;
    // The new block is set on a copy, which Update then writes to the database being walked.
    // Direction, flags, length and area keep their old values.
    CQoDtbRecord changed(*record);
    changed.SetExAttr(kNodeInfoName, &info, sizeof info);
    dtb->Update(&changed, nullptr, nullptr, nullptr);
    return 0;
}

int CQoSchLoop::ResetLoopMaxRect(CQoWorkDtb* dtb) {
    if (dtb == nullptr || dtb->GetDtb() == nullptr) return 0;
    dtb->LoopRead(0x500, ResetLoopMaxRectFunc, reinterpret_cast<long>(dtb), 1);
    return 0;
}

int CQoSchLoop::GetLoopNodeLayNo(const CQoDtbRecord& node) {
    // Stays 0xffff if no child has a layer, so callers must expect that value.
    int layer = 0xffff;
    node.LoopChildLink(0, ChildLayerProc, reinterpret_cast<long>(&layer));
    return layer;
}
