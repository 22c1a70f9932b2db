// Fuzz target of the "@ExtraDataCtrl@" reader and its "@ExtraData@" blocks: the
// collection from any bytes is refused or loaded; then every block is taken as a
// "Variable" record list, walked both ways, searched, changed and packed, and the
// collection is written out again.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/extra_data.h"
#include "fuzz/fuzz_archive.h"

namespace {

void Walk(CQoExtraDataCtrl& ctrl) {
    for (int i = 0; i < ctrl.GetCount(); ++i) {
        CQoExtraDataVariable v;
        if (v.Attach(ctrl.GetAt(i)) == 0) continue;
        std::uint32_t length = 0;
        for (auto p = v.GetHeadPosition(); p != nullptr;) v.GetNext(p, &length);
        for (auto p = v.GetTailPosition(); p != nullptr;) v.GetPrev(p, &length);
        v.GetData(1, &length);
        v.Remove(2);
        v.Add("x", 1, 0);
        v.Pack();
        for (auto p = v.GetHeadPosition(); p != nullptr;) v.GetNext(p, &length);
    }
    StoreForFuzz(ctrl);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CQoExtraDataCtrl ctrl;
    LoadFromFuzzInput(ctrl, data, size);
    Walk(ctrl);
    return 0;
}
