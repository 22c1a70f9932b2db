// Fuzz target of the "@ExtraDataCtrl@" reader and its "@ExtraData@" blocks: the
// collection from any bytes is refused or loaded; then every block is taken as a
// "Variable" record list, walked both ways, searched, changed and packed, and the
// collection is written out again.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/extra_data.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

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
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    ctrl.Serialize(ar);
    ar.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemFile file(const_cast<std::uint8_t*>(data), static_cast<unsigned>(size));
    CQoExtraDataCtrl ctrl;
    try {
        CArchive ar(&file, CArchive::load);
        ctrl.Serialize(ar);
    } catch (const CException&) {
    }
    Walk(ctrl);
    return 0;
}
