// Running one parametric operation on an element database.
#include <vector>

#include "cad/kernel/edit/qo_param_op_ctrl.h"
#include "cad/kernel/edit/qo_param_op_rec.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/util/num_string.h"

namespace {

// Item values given as expressions over other values.
void ComputeItem(CQoParamPropItem& item, const CQoParamOpCtrl* ctrl) {
    if (item.IsInputItem() || item.m_strValue.IsEmpty()) return;
    CString text = item.m_strValue;
    if (ctrl != nullptr) CQoParamOpCtrl::ReplaceKeyword(text, ctrl->m_mapKeyword);
    const double value = CQoNumString(text).GetDouble();
    switch (item.m_nValueType) {
        case QOPRM_TYPE_CHAR:
        case QOPRM_TYPE_INT: item.m_nValue = static_cast<int>(value); break;
        case QOPRM_TYPE_FLOAT:
        case QOPRM_TYPE_DOUBLE: item.m_dValue = value; break;
        default: break;
    }
}

const CQoParamPropItem* ItemOfCode(const CQoParamPropArray& items, int code) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (items.GetAt(i) != nullptr && items.GetAt(i)->m_nParamCode == code) return items.GetAt(i);
    }
    return nullptr;
}

}  // namespace

int CQoParamOpRec::DoParamProc(CQoFig* fig, CQoDtb* dtb, CQoParamOpCtrl* ctrl) {
    if (fig == nullptr || dtb == nullptr) return 0;
    const std::uint32_t kind = GetKind();
    // Stretches, corner arcs and arcs through two points are not run here yet.
    if (kind == QOPRM_OP_PARM || kind == QOPRM_OP_CARC || kind == QOPRM_OP_ARCRPP) return 0;

    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(m_aTarget.GetSize()));
    for (INT_PTR i = 0; i < m_aTarget.GetSize(); ++i) {
        numbers.push_back(static_cast<int>(m_aTarget.GetAt(i)));
    }
    CQoProcCtrl proc;
    proc.SetData(fig, dtb, numbers.data(), static_cast<int>(numbers.size()), 0);

    for (INT_PTR i = 0; i < m_aItem.GetSize(); ++i) {
        CQoParamPropItem* item = m_aItem.GetAt(i);
        if (item == nullptr || item->m_nParamCode == 0) continue;
        ComputeItem(*item, ctrl);
        ExtractParameter(item);
    }

    switch (kind) {
        case QOPRM_OP_PRLL:
            proc.SetPrll(BlockGet<DPoint>(8), BlockGet<DPoint>(24));
            break;
        case QOPRM_OP_ROTE:
            proc.SetRote(BlockGet<DPoint>(8), BlockGet<double>(24));
            break;
        case QOPRM_OP_ZOOM: {
            const DPoint factors = BlockGet<DPoint>(24);
            proc.SetZoom(BlockGet<DPoint>(8), &factors, BlockGet<std::uint32_t>(40));
            break;
        }
        default: break;
    }
    if (kind == QOPRM_OP_DELETE) {
        const CQoParamPropItem* del = ItemOfCode(m_aItem, 121);
        if (del != nullptr && del->m_nValue == 1 && !numbers.empty()) proc.Delete();
        return 1;
    }
    if (!numbers.empty()) proc.Move(fig, dtb);
    return 1;
}
