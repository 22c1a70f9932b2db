// The converter record's walks over its ancestors and children for SXF attribute nodes
// and dimensions, and the vertex edits it hands to the record sub-entity processes.
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/geom/dt_point.h"

namespace {

// Climbs from the record through its fathers until test answers; test's answer, or
// fallback when there is no father, no controller or a read fails. Bounded by the
// database's size against damaged links.
template <class Test>
int Climb(const CZuCvRecord& rec, int* depth, int fallback, Test test) {
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    if (ctrl == nullptr) return fallback;
    const CQoDtb* dtb = ctrl->GetPtr(rec.GetDtbNo());
    // With no database pointer the bound is 0, which still allows one father to be read, since the
    // loop compares with <=.
    const std::uint32_t bound = dtb != nullptr ? dtb->GetRecordCount() : 0;
    std::uint32_t father = rec.GetLinkFather();
    for (std::uint32_t guard = 0; father != 0 && guard <= bound; ++guard) {
        CZuCvRecord up;
        if (ctrl->Read(rec.GetDtbNo(), father, &up) < 0) return fallback;
        // Counted before the test, so the answering father is included: a direct father gives 1.
        // The count is added to the caller's value, which must therefore start at 0, and it also
        // grows when the climb ends in the fallback.
        if (depth != nullptr) ++*depth;
        // Zero means keep climbing, so a test cannot give 0 as its answer. Element numbers suit
        // this, as a father link of 0 stands for no father.
        const int answer = test(up);
        if (answer != 0) return answer;
        father = up.GetLinkFather();
    }
    return fallback;
}

// The registered record sub-entity process of the name; null.
CCarrowbySubEntityProc* Registered(const char* name) {
    return dynamic_cast<CCarrowbySubEntityProc*>(qoGetFigManager().GetSubEntityProc(name));
}

}  // namespace

int CZuCvRecord::IsChildNonSxfAttr() const {
    if (IsNodeType() == 0) return 0;
    int carrying = 0;
    // The callback captures nothing, so the address of the result travels through the long
    // argument.
    LoopChildLink(
        0x400,
        [](std::uint32_t, CQoDtbRecord* child, long data) {
            // A deleted child does not count, even when it still carries the tag.
            if (child->IsDelete() == 0 && child->FindSubExAttr(kQoSxfFigureTag) != nullptr) {
                *reinterpret_cast<int*>(data) = 1;
                return -1;
            }
            return 0;
        },
        reinterpret_cast<long>(&carrying));
    // A node without children therefore gives 1, whereas a record that is no node has already
    // given 0.
    return carrying == 0 ? 1 : 0;
}

int CZuCvRecord::GetSxfAttrNodeElemNo(int mode, int* depth) const {
    return Climb(*this, depth, 0, [mode](const CZuCvRecord& up) {
        // Mode 0 takes the nearest father with an attribute; another mode passes over it unless it
        // is an attribute node itself.
        if (up.HasSxfAttr() == 0) return 0;
        return mode == 0 || up.IsZuCvSxfAttrNodeRec() != 0 ? static_cast<int>(up.GetElemNo()) : 0;
    });
}

int CZuCvRecord::GetSxfAttrNodeResolveElemNo(int* depth) const {
    // The fallback is -1 here, not 0 as in GetSxfAttrNodeElemNo, so callers must not test this
    // result for plain nonzero.
    return Climb(*this, depth, -1,
                 [](const CZuCvRecord& up) { return up.IsZuCvSxfAttrResolveNodeRec() != 0 ? static_cast<int>(up.GetElemNo()) : 0; });
}

int CZuCvRecord::GetFatherDimTop(CQoDtbRecord& out) const {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr || GetLinkFather() == 0) return 0;
    const int top = qoGetTopLevelDimNode(ctrl, GetDtbNo(), static_cast<int>(GetElemNo()));
    // The sign is tested before the cast, which would turn a negative result into a large element
    // number. A top equal to the record's own number means there is no dimension above it.
    if (top <= 0 || static_cast<std::uint32_t>(top) == GetElemNo()) return 0;
    return ctrl->Read(GetDtbNo(), static_cast<std::uint32_t>(top), &out) >= 0 ? 1 : 0;
}

int CZuCvRecord::TopDimNodeIsLeaderOrBalloon() const {
    CQoDtbRecord top;
    if (GetFatherDimTop(top) == 0) return 0;
    // The kind tests belong to CZuCvRecord, so the plain record is wrapped in one first.
    const CZuCvRecord view(top);
    return view.IsZuCvDimLeaderRec() != 0 || view.IsZuCvDimBalloonRec() != 0 ? 1 : 0;
}

int CZuCvRecord::CanMovePass(CDtPoint from, CDtPoint to) {
    // The record's own process has precedence over the father's kind. The points are by-value
    // parameters, so their addresses hold only for the length of this call.
    if (CCarrowbySubEntityProc* own = GetCarrowbySubEntityProc()) return own->CanMovePass(this, &from, &to);
    const int father = GetZuCvFatherType();
    // A father of type 102, for example, selects the line process and 106 the polyline one. With
    // another type, or a name that is not registered, the answer is 0.
    const char* name = father == 101 || father == 102 || father == 103 || father == 108 ? "CZuCvLineSubEntityProc"
                       : father == 106 || father == 107                                 ? "CZuCvPolylineSubEntityProc"
                                                                                         : nullptr;
    CCarrowbySubEntityProc* proc = name != nullptr ? Registered(name) : nullptr;
    return proc != nullptr ? proc->CanMovePass(this, &from, &to) : 0;
}

// Deleting and adding share this choice, so a query and its edit reach the same process while the
// record's links stay unchanged. Unlike CanMovePass, it goes by the topmost dimension node, not by
// the direct father's type.
CCarrowbySubEntityProc* CZuCvRecord::PassProc() const {
    if (CCarrowbySubEntityProc* own = GetCarrowbySubEntityProc()) return own;
    return TopDimNodeIsLeaderOrBalloon() != 0 ? Registered("CZuCvPolylineSubEntityProc") : nullptr;
}

int CZuCvRecord::CanDeletePass(CDtPoint at, int* a, int* b, int* c) {
    CCarrowbySubEntityProc* proc = PassProc();
    // Without a process a, b and c keep the values the caller gave them, so they should be read
    // after a nonzero answer.
    return proc != nullptr ? proc->CanDeletePass(this, &at, a, b, c) : 0;
}

int CZuCvRecord::DeletePass(int a, int b, int c) {
    CCarrowbySubEntityProc* proc = PassProc();
    return proc != nullptr ? proc->DeletePass(this, a, b, c) : 0;
}

int CZuCvRecord::CanAddPass(CDtPoint at, int* a, int* b, int* c) {
    CCarrowbySubEntityProc* proc = PassProc();
    return proc != nullptr ? proc->CanAddPass(this, &at, a, b, c) : 0;
}

int CZuCvRecord::AddPass(CDtPoint at, int a, int b, int c) {
    CCarrowbySubEntityProc* proc = PassProc();
    // As in CanAddPass, the point is handed over by the address of a local copy, and a record
    // without a process gives 0.
    return proc != nullptr ? proc->AddPass(this, &at, a, b, c) : 0;
}
