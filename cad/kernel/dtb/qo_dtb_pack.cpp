// Packing a database: its live records are copied into a hidden work database and back,
// which drops deleted records, moved-away copies and continuation cells no longer used.
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/time_print.h"

namespace {

struct CopyState {
    CQoDtbCtrl* ctrl;
    int to;
    CQoDtbCtrl::NumberMap* map;
};

int CopyRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* s = reinterpret_cast<CopyState*>(data);
    const std::uint32_t old = rec->GetElemNo();
    const long n = s->ctrl->Write(s->to, *rec);
    if (n < 1 || static_cast<unsigned long>(n) > 0xFFFFFF00ul) return -1;
    if (!rec->IsNodeType()) return 0;
    CQoDtb* to = s->ctrl->GetPtr(s->to);
    const int level = to->BeginNode(static_cast<std::uint32_t>(n));
    if (level <= 0) return -1;
    if (s->map != nullptr && (rec->IsNodeTypeFig() || rec->IsNodeTypeSym()) &&
        static_cast<std::uint32_t>(n) != old) {
        (*s->map)[old] = static_cast<std::uint32_t>(n);
    }
    int result = rec->LoopChildLink(kLoopFullRead, CopyRecord, data);
    if (result >= 0) result = rec->LoopAttrLink(kLoopFullRead, CopyRecord, data);
    to->EndNode(level);
    return result < 0 ? result : 0;
}

}  // namespace

int CQoDtbCtrl::Add(int from, int to, NumberMap* map) {
    CQoDtb* source = GetPtr(from);
    CQoDtb* target = GetPtr(to);
    if (source == nullptr || target == nullptr) return 0;
    // Room for both at once, or at least for a first step.
    const int error = target->GetLastMemoryError();
    if (target->GetPtr(source->GetRecordCount() + target->GetRecordCount()) == nullptr &&
        target->GetPtr(1024) == nullptr) {
        qoDebugPrint("<CQoDtbCtrl::Add> no storage for %u records\n", source->GetRecordCount());
        return 0;
    }
    target->SetLastMemoryError(error);
    CopyState state{this, to, map};
    return LoopRead(from, kLoopTopLevel | kLoopFullRead, CopyRecord, reinterpret_cast<long>(&state),
                    1) >= 0
               ? 1
               : 0;
}

int CQoDtbCtrl::PackOne(int no, NumberMap* map) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    CString name;
    const int work = CreateWork(-2, 1, &name);
    if (work < 0) return 0;
    StopDisplay(work);
    int result = Add(no, work, map);
    StartDisplay(work);
    if (result != 0) {
        const std::size_t before = dtb->GetSize();
        const bool stopped = (dtb->GetCondition() & kDtbStopDisplay) != 0;
        RemoveAll(no);
        StopDisplay(no);
        result = Add(work, no);
        if (!stopped) StartDisplay(no);
        qoDebugPrint("<CQoDtbCtrl::Pack> Dbno=%d, MemUsed %u->%u", no,
                     static_cast<unsigned>(before), static_cast<unsigned>(dtb->GetSize()));
    }
    Destroy(work);
    return result;
}

int CQoDtbCtrl::Pack(int no, NumberMap* map) {
    if (no >= 0) return PackOne(no, map);
    const int arrange = FindName(kArrangeDtbName);
    int result = 1;
    for (int i = GetNextDtbNo(-1); i >= 0; i = GetNextDtbNo(i)) {
        if (i == arrange) {
            cad::util::DebugOutput("CQoDtbCtrl::Pack  SymbolDtb Skipped !\n");
            continue;
        }
        if (GetPtr(i)->IsWorkDtb() != 0) continue;
        if (PackOne(i, nullptr) != 1) result = 0;
    }
    // The placed parts name the definitions by number; they keep them unless nothing
    // could name them.
    if (arrange >= 0 && GetPtr(arrange)->IsWorkDtb() == 0 && !HoldsOuterReferences(arrange)) {
        NumberMap renumbered;
        if (PackOne(arrange, &renumbered) != 1) result = 0;
    }
    return result;
}
