// The figure as the host of the objects below it: its settings, layers and styles, its
// views as the databases draw on them, and its services' layout of its texts.
#include <cstdint>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"  // before the layers, which own filters
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"

namespace {

template <class Entry>
void MarkUsed(Entry* entry) {
    if (entry != nullptr) entry->SetUsed(1);
}

}  // namespace

DtbViews* CQoFig::GetDtbViews() const {
    return m_pViews;
}

std::uint16_t CQoFig::GetSegmap(const DtbRecord* rec, int layer) const {
    return m_pFigInt != nullptr ? m_pFigInt->GetSegmap(rec, layer) : 0;
}

ColorInfo* CQoFig::GetColorInfo() const {
    return m_pFigInt != nullptr ? m_pFigInt->RefColorInfo() : nullptr;
}

void* CQoFig::GetDrawElemMask() const {
    return m_pFigInt != nullptr ? m_pFigInt->RefDrawInfo()->ElemMask : nullptr;
}

CQoElemMask* CQoFig::GetDrawMask() const {
    return m_pFigInt != nullptr ? &m_pFigInt->GetDrawMask() : nullptr;
}

int CQoFig::GetSystemColor(int code) const {
    return m_pFigInt != nullptr ? m_pFigInt->GetSystemColor(code) : 0;
}

int CQoFig::GetPointAttr(PntAttr* out) const {
    if (m_pFigInt == nullptr) return 0;
    m_pFigInt->GetAttr(out);
    return 1;
}

int CQoFig::GetErrorDist(double* out) const {
    if (m_pFigInt == nullptr) return 0;
    *out = m_pFigInt->GetErrorDist();
    return 1;
}

int CQoFig::GetUnit(double* out) const {
    if (m_pFigInt == nullptr) return 0;
    *out = m_pFigInt->GetUnit();
    return 1;
}

QoLayerScale CQoFig::GetLayerScale(int layer) const {
    return m_pLayerCtrl != nullptr ? m_pLayerCtrl->GetScale(layer) : QoLayerScale{};
}

int CQoFig::IsLayerActive(int layer) const {
    return m_pLayerCtrl != nullptr ? m_pLayerCtrl->IsActive(layer) : 1;
}

int CQoFig::GetLayerRules(int number, QoLayerRules* out) const {
    const CQoLayer* layer = m_pLayerCtrl != nullptr ? m_pLayerCtrl->GetLayer(number) : nullptr;
    if (layer == nullptr) return 0;
    out->Condition = layer->GetCondition();
    out->RuleAttr = layer->GetRuleAttr();
    out->RulePen = layer->GetRulePen();
    out->RuleColorNo = layer->GetRuleColorNo();
    out->RuleLineStyleNo = layer->GetRuleLineStyleNo();
    out->RuleElemType = layer->GetRuleElemType();
    return 1;
}

int CQoFig::CharStyleMatches(int styleNo, const ChrInfo* info) const {
    const CQoCharStyle* style =
        m_pCharStyleCtrl != nullptr ? m_pCharStyleCtrl->GetStyle(static_cast<std::uint16_t>(styleNo)) : nullptr;
    return style != nullptr && style->IsEqual(info, 1) ? 1 : 0;
}

int CQoFig::GetCharStyleInfo(int styleNo, ChrInfo* out) const {
    if (m_pCharStyleCtrl == nullptr || out == nullptr || styleNo <= 0 || styleNo > 0xFFFF) return 0;
    const CQoCharStyle* style = m_pCharStyleCtrl->GetStyle(static_cast<std::uint16_t>(styleNo));
    return style != nullptr && style->GetChrInfo(out, 0) != 0 ? 1 : 0;
}

void CQoFig::UseLineStyle(CQoLineStyleCtrl& styles, int styleNo) const {
    MarkUsed(styles.GetStyle(static_cast<std::uint16_t>(styleNo)));
}

void CQoFig::UseCharStyle(CQoCharStyleCtrl& styles, int styleNo) const {
    MarkUsed(styles.GetStyle(static_cast<std::uint16_t>(styleNo)));
}

void CQoFig::UseFontStyle(CQoFontStyleCtrl& styles, int styleNo) const {
    MarkUsed(styles.GetStyle(static_cast<std::uint16_t>(styleNo)));
}

void CQoFig::UseTipInfo(CQoTipInfoCtrl& tips, int tipNo) const {
    MarkUsed(tips.GetTipInfo(tipNo));
}

int CQoFig::GetTextOutline(const DPoint* scale, const DPoint* base, const ChrInfo* info,
                           const char* text, DPoint corners[4]) const {
    return m_pServices->TextOutline(scale, base, info, text, corners);
}

int CQoFig::GetFontStyleCodePage(int styleNo) const {
    const CQoFontStyle* style =
        m_pFontStyleCtrl != nullptr ? m_pFontStyleCtrl->GetStyle(static_cast<std::uint16_t>(styleNo)) : nullptr;
    return style != nullptr ? style->GetCodePage() : 0;
}

int CQoFig::GetFigCodePage() const {
    return m_pFigInt != nullptr ? m_pFigInt->GetCP() : 0;
}

int CQoFig::FigToWideString(const char* text, int codePage, unsigned long flags, std::u16string* out) const {
    if (m_pFigInt == nullptr || out == nullptr) return 0;
    *out = m_pFigInt->ToWideString(text, codePage, static_cast<std::uint32_t>(flags));
    return 1;
}

int CQoFig::FigToMBCSString(const char16_t* text, int codePage, unsigned long flags, CString* out) const {
    if (m_pFigInt == nullptr || out == nullptr) return 0;
    *out = m_pFigInt->ToMBCSString(text, codePage, static_cast<std::uint32_t>(flags));
    return 1;
}

void* CQoFig::GetHatchInfo(const CQoDtbRecord* record, int flag) const {
    return m_pServices->GetHatchInfo(record, flag);
}
