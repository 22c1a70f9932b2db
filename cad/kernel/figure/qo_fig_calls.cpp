// The figure answers the objects below it (element databases, records, undo history,
// figure bases) through their table of calls; it installs the table here when the kernel
// library loads.
#include "cad/kernel/dtb/qo_fig_calls.h"

#include <cstdint>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"  // before the layers, which own filters
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"

namespace {

int RulesOf(const CQoLayerCtrl* layers, int number, QoLayerRules* out) {
    const CQoLayer* layer = layers->GetLayer(number);
    if (layer == nullptr) return 0;
    out->Condition = layer->GetCondition();
    out->RuleAttr = layer->GetRuleAttr();
    out->RulePen = layer->GetRulePen();
    out->RuleColorNo = layer->GetRuleColorNo();
    out->RuleLineStyleNo = layer->GetRuleLineStyleNo();
    out->RuleElemType = layer->GetRuleElemType();
    return 1;
}

template <class Entry>
void MarkUsed(Entry* entry) {
    if (entry != nullptr) entry->SetUsed(1);
}

const FigCalls kFigCalls = {
    [](const CQoFig* fig) { return fig->GetNo(); },
    [](const CQoFig* fig) { return fig->GetPathName(); },
    [](const CQoFig* fig) { return fig->GetModifiedCount(); },
    [](CQoFig* fig, std::uint32_t count) { fig->SetModifiedCount(count); },
    [](CQoFig* fig, int on) { fig->SetModifiedFlag(on); },
    [](const CQoFig* fig) { return fig->IsModified(); },
    [](const CQoFig* fig) { return fig->GetFigInt(); },
    [](const CQoFig* fig) { return fig->GetDtbCtrl(); },
    [](const CQoFig* fig) { return fig->GetViewCtrl(); },
    [](const CQoFig* fig) { return fig->GetLayerCtrl(); },
    [](const CQoFig* fig) { return fig->GetCharStyleCtrl(); },
    [](const CQoFig* fig) { return fig->GetUserLogCtrl(); },
    [](const CQoFig* fig) { return fig->GetExtraDataCtrl(); },
    [](const CQoFig* fig) { return fig->GetLineStyleCtrl(); },
    [](const CQoFig* fig) { return fig->GetFontStyleCtrl(); },
    [](const CQoFig* fig) { return fig->GetUndoCtrl(); },
    [](const CQoFig* fig) { return fig->GetTipInfoCtrl(); },

    [](const CQoFigInt* settings, const DtbRecord* rec, int layer) {
        return settings->GetSegmap(rec, layer);
    },
    [](CQoFigInt* settings) { return settings->RefColorInfo(); },
    [](CQoFigInt* settings) -> void* { return settings->RefDrawInfo()->ElemMask; },
    [](CQoFigInt* settings) { return &settings->GetDrawMask(); },
    [](const CQoFigInt* settings, int code) { return settings->GetSystemColor(code); },
    [](const CQoFigInt* settings, PntAttr* out) { settings->GetAttr(out); },
    [](const CQoFigInt* settings) { return settings->GetErrorDist(); },
    [](const CQoFigInt* settings) { return settings->GetUnit(); },

    [](const CQoLayerCtrl* layers, int layer) { return layers->GetScale(layer); },
    [](const CQoLayerCtrl* layers, int layer) { return layers->IsActive(layer); },
    &RulesOf,

    [](const CQoCharStyleCtrl* styles, int styleNo, const ChrInfo* info) {
        const CQoCharStyle* style = styles->GetStyle(static_cast<std::uint16_t>(styleNo));
        return style != nullptr && style->IsEqual(info, 1) ? 1 : 0;
    },
    [](CQoLineStyleCtrl* styles, int styleNo) {
        MarkUsed(styles->GetStyle(static_cast<std::uint16_t>(styleNo)));
    },
    [](CQoCharStyleCtrl* styles, int styleNo) {
        MarkUsed(styles->GetStyle(static_cast<std::uint16_t>(styleNo)));
    },
    [](CQoFontStyleCtrl* styles, int styleNo) {
        MarkUsed(styles->GetStyle(static_cast<std::uint16_t>(styleNo)));
    },
    [](CQoTipInfoCtrl* tips, int tipNo) { MarkUsed(tips->GetTipInfo(tipNo)); },
};

const bool g_installed = [] {
    SetFigCalls(&kFigCalls);
    return true;
}();

}  // namespace
