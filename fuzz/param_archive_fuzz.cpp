// Fuzz target of the parametric archives of a figure ("@QoParamOpCtrl@" in the figure's
// extra data, with its "@QoParamOpRec@" and "@QoParamPropItem@" objects, and the
// "@ParamArrangeData@" of a placed part) and of an operation's mark on a record. The
// first byte chooses the reader; a loaded controller collects, orders and substitutes
// its items and is written out again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/kernel/edit/qo_param_op_ctrl.h"
#include "cad/kernel/edit/qo_param_op_rec.h"
#include "fuzz/fuzz_archive.h"

namespace {

// The arrange data has its own serialisation entry.
struct ArrangeData {
    CQoParamOpCtrl ctrl;
    void Serialize(CArchive& ar) { ctrl.SerializeArrangeData(ar); }
};

void Walk(CQoParamOpCtrl& ctrl) {
    ctrl.CollectParamItem(0, nullptr);
    ctrl.ApplyDispOrder(nullptr);
    CString text = "{U1}+{A1_DX}*{U2}";
    ctrl.ReplaceKeyword(text);
    for (int i = 0; i < ctrl.GetCount(); ++i) {
        CQoParamOpRec* rec = ctrl.GetOpRec(i);
        for (INT_PTR k = 0; k < rec->m_aItem.GetSize(); ++k) rec->ExtractParameter(rec->m_aItem.GetAt(k));
        rec->FindTargetIndex(0);
    }
    StoreForFuzz(ctrl);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 4) {
        case 0: {
            CQoParamOpCtrl ctrl;
            if (LoadFromFuzzInput(ctrl, body, length)) Walk(ctrl);
            break;
        }
        case 1: {
            ArrangeData arrange;
            if (LoadFromFuzzInput(arrange, body, length)) StoreForFuzz(arrange);
            break;
        }
        case 2: {
            CQoParamOpRec rec;
            if (LoadFromFuzzInput(rec, body, length)) StoreForFuzz(rec);
            break;
        }
        default: {
            std::uint32_t kind = 0;
            std::vector<std::uint32_t> indices;
            QoReadParamSubExData(body, static_cast<std::uint32_t>(length), &kind, &indices);
            break;
        }
    }
    return 0;
}
