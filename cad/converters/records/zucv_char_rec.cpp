#include "cad/converters/records/zucv_char_rec.h"

#include <cstdint>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

// --- the control object ---------------------------------------------------------------

void CZuCvCharCtrl::SetDtChar(const DPoint& base, const ChrInfo& info) {
    m_base = base;
    m_info = info;
}

void CZuCvCharCtrl::SetDtCharString(const char* text) { m_text = text != nullptr ? text : ""; }

void CZuCvCharCtrl::SetOffsetAttr(int alignment, int mode, double width) {
    m_alignment = alignment;
    m_mode = mode;
    m_width = width;
}

int CZuCvCharCtrl::GetDtChar(CQoFig* fig, DPoint* base, ChrInfo* info, const ArrangeParam* place) {
    if (m_text.empty() || base == nullptr || info == nullptr) return 0;
    if (m_info.Width <= 0) m_info.Width = m_info.Height * 0.5;
    ArrangeParam active{};
    if (place == nullptr) {
        CZuCvSheetCtrl* sheets = fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr;
        CZuCvSheet* sheet = sheets != nullptr ? sheets->GetActiveSheet() : nullptr;
        if (sheet == nullptr || !sheet->CQoDtb::GetArrangeParam(&active)) return 0;
        place = &active;
    }
    DPoint b = m_base;
    ChrInfo i = m_info;
    CZuCvCadUtils::GetTextWidOffset(fig, m_alignment, m_mode, m_width, b, i, m_text.c_str(), *place);
    *base = b;
    *info = i;
    return 1;
}

// --- the record -----------------------------------------------------------------------

int CZuCvCharRec::IsZuCvCharRec() const { return carrowby::HasRecEntityProc(*this, kZuCvCharEntityProc); }

int CZuCvCharRec::SetInitRecData() {
    ConditionON(carrowby::kZuCvElemCondition);
    const std::uint8_t zero = 0;
    if (!SetZuCvEntityProc(kZuCvCharEntityProc, &zero, 1)) return 0;
    SetZuCvDataType(ZUCV_DTYPE_CHAR);
    return 1;
}

int CZuCvCharRec::InitZuCvRecord() { return carrowby::InitElementRecord(*this, kEtypeChar); }

int CZuCvCharRec::SetOffsetAttr(int alignment, int mode, double width, const ArrangeParam* place) {
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    CString text;
    if (!IsCharType() || !GetDtChar(&base, &info, &style) || !GetDtCharString(text) || text.IsEmpty()) return 0;
    CZuCvCharCtrl ctrl;
    ctrl.SetDtChar(base, info);
    ctrl.SetDtCharString(text.GetString());
    ctrl.SetOffsetAttr(alignment, mode, width);
    if (!ctrl.GetDtChar(GetFig(), &base, &info, place)) return 0;
    SetDtChar(&base, &info, style);
    return 1;
}
