// Fuzz target of the element database block reader: a "@Dtb@" block from any bytes is
// refused or loaded, and a loaded database is read record by record and walked along its
// links, so that damaged chains meet the readers.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/qo_dtb.h"
#include "fuzz/fuzz_archive.h"

namespace {

int Visit(std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord* r, long) {
    return r->Rec.Etype == 0 ? 1 : 0;
}

void Walk(CQoDtb& dtb) {
    DtbRecord rec;
    qoDtbRecordInit(0, &rec);
    const std::uint32_t count = dtb.GetRecordCount();
    for (std::uint32_t n = 1; n <= count; ++n) {
        if (dtb.GetRecord(n, &rec) < 0 || rec.Rec.Etype != kEtypeNode) continue;
        dtb.LoopPtrChildLink(kLoopDescend | kLoopDeleted, 0xFFFF, &rec, Visit, 0);
        dtb.LoopPtrAttrLink(0, &rec, Visit, 0);
        dtb.BeginNode(n);
    }
    dtb.LoopPtr(kLoopFullRead | kLoopDeleted, 0xFFFF, Visit, 0, 1);
    if (count != 0) dtb.DelRecord(1);
    qoDtbRecordTerm(&rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CQoDtb dtb;
    LoadFromFuzzInput(dtb, data, size);
    Walk(dtb);
    return 0;
}
