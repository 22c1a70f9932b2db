// Fuzz target of the "@DtbCtrl@" reader: the block from any bytes is refused or loaded
// (a refusal leaves one empty "STANDARD DTB"); then every database is walked, read record
// by record, searched, its nodes opened and written into, records moved between the
// damaged chains and deleted, and the controller is written out again.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "fuzz/fuzz_archive.h"

namespace {

int Visit(std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord* r, long) {
    return r->Rec.Etype == 0 ? 1 : 0;
}

int Read(std::uint32_t, CQoDtbRecord* rec, long) {
    return rec->IsNodeType() ? 1 : 0;
}

void Walk(CQoDtbCtrl& ctrl) {
    ctrl.DtbLoopPtr(0x301, kLoopFullRead | kLoopDeleted | kLoopDescend, 0xFFFF, Visit, 0);
    DtbRecord rec;
    qoDtbRecordInit(0, &rec);
    for (int no = ctrl.GetNextDtbNo(-1); no >= 0; no = ctrl.GetNextDtbNo(no)) {
        CQoDtb* dtb = ctrl.GetPtr(no);
        const std::uint32_t count = dtb->GetRecordCount();
        for (std::uint32_t n = 1; n <= count; ++n) {
            if (dtb->GetRecord(n, &rec) < 0 || rec.Rec.Etype != kEtypeNode) continue;
            dtb->LoopPtrChildLink(kLoopDescend, 0x1, &rec, Visit, 0);
            if (ctrl.NodeBegin(no, n) > 0 && dtb->GetNodeBeginLevel() < 4) {
                ctrl.Write(no, 1, DtLine{{0, 0}, {1, 1}}, LinAttr{});
                ctrl.WriteAttr(no, "a", 1);
            }
            if (n > 1) {
                ctrl.InsertLink(no, n, 0, n - 1);
                ctrl.InsertLinkChild(no, 1, -1, n);
            }
        }
        ctrl.NodeEnd(no, -2);
        ctrl.LoopRead(no, kLoopFullRead | kLoopEscape, Read, 0, 1);
        ctrl.FindRecordString(no, 0xC0001108u, "a*", 0x2, nullptr, 0, 1);
        if (count != 0) ctrl.Delete(no, 1);
    }
    qoDtbRecordTerm(&rec);
    ctrl.GetActiveDtbNo();
    StoreForFuzz(ctrl);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CQoDtbCtrl ctrl;
    LoadFromFuzzInput(ctrl, data, size);
    Walk(ctrl);
    return 0;
}
