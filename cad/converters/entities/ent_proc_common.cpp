#include "cad/converters/entities/ent_proc_common.h"

#include <cstring>

#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/sch_point.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/convkernel/model/zucv_cad_utils.h"

CZuCvEntityItem* EntMakeItem(const EntRowDef& def, const CQoDtbRecord* rec) {
    auto* item = new CZuCvEntityItem;
    item->m_nKind = def.id;
    item->m_nType = def.kind;
    item->m_nFlag = def.flags;
    item->m_strLabel = GetEntString(def.name);
    if (def.explain != 0) item->m_strExplain = GetEntString(def.explain);
    if (rec != nullptr) {
        item->m_nDtbNo = rec->GetDtbNo();
        item->m_nElemNo = rec->GetElemNo();
    }
    return item;
}

CZuCvEntityItem* EntBeginOwnGroup(CZuCvEntityBlock* block, const EntRowDef& header, const CQoDtbRecord* rec,
                                  int count) {
    if (block == nullptr || block->IsFirstPluralVisbleFalseItem() != 0) return nullptr;
    CZuCvEntityItem* item = EntMakeItem(header, rec);
    item->m_pParent = item;
    item->SetValue(1);
    const int position = block->AddTail(item);
    block->SetPluralVisbleFalseItem(position, count);
    return item;
}

CZuCvEntityItem* EntAddRow(CZuCvEntityBlock* block, const EntRowDef& def, const CQoDtbRecord* rec, double value) {
    CZuCvEntityItem* item = EntMakeItem(def, rec);
    item->SetValue(value);
    block->AddTail(item);
    return item;
}

CZuCvEntityItem* EntAddRow(CZuCvEntityBlock* block, const EntRowDef& def, const CQoDtbRecord* rec, int value) {
    CZuCvEntityItem* item = EntMakeItem(def, rec);
    item->SetValue(value);
    block->AddTail(item);
    return item;
}

int EntAppliedGroup(const CZuCvEntityBlock* block, int headerId) {
    if (block == nullptr) return -1;
    const int at = block->FindItemKind(headerId);
    if (at < 0) return -1;
    const CZuCvEntityItem* header = block->GetAt(at);
    return header->m_nEnable != 0 && header->m_nHasValue != 0 ? at : -1;
}

namespace {

const CZuCvEntityItem* AppliedRow(const CZuCvEntityBlock* block, int position) {
    if (position < 0 || position >= block->GetCount()) return nullptr;
    const CZuCvEntityItem* row = block->GetAt(position);
    if (row->m_nEnable == 0 || row->m_nHasValue == 0 || (row->m_nFlag & kEntityItemDisplayOnly) != 0) return nullptr;
    return row;
}

}  // namespace

bool EntRowDouble(const CZuCvEntityBlock* block, int position, double* out) {
    const CZuCvEntityItem* row = AppliedRow(block, position);
    return row != nullptr && row->GetValue(out) != 0;
}

bool EntRowInt(const CZuCvEntityBlock* block, int position, int* out) {
    const CZuCvEntityItem* row = AppliedRow(block, position);
    return row != nullptr && row->GetValue(out) != 0;
}

bool EntRowText(const CZuCvEntityBlock* block, int position, CString* out) {
    const CZuCvEntityItem* row = AppliedRow(block, position);
    return row != nullptr && row->GetValue(out) != 0;
}

int EntGetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    if (rec == nullptr || list == nullptr) return 0;
    list->Add(rec->GetColorNo(), -1);
    return 1;
}

int EntUpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    if (rec == nullptr || list == nullptr || index == nullptr) return 0;
    // An index past the list would read outside it.
    if (*index < 0 || *index >= list->GetCount()) return 0;
    rec->SetPen(list->GetPenAttr(*index)->GetPen());
    EntUpdateRecord(rec);
    ++*index;
    return 1;
}

int EntUpdateRecord(CQoDtbRecord* rec, CQoFig* fig) {
    if (rec == nullptr) return 0;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl == nullptr && fig != nullptr) ctrl = fig->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    return ctrl->Update(*rec);
}

bool EntLineStyleAmendOn(const CZuCvStdCheckItemGroup* group) {
    const CZuCvStdAutoAmendSet* set = group->GetAutoAmendSet();
    return set == nullptr || set->GetLineStyleAmend() != 0;
}

bool EntLineWidthAmendOn(const CZuCvStdCheckItemGroup* group) {
    const CZuCvStdAutoAmendSet* set = group->GetAutoAmendSet();
    return set == nullptr || set->GetLineWidthAmend() != 0;
}

bool EntColorAmendOn(const CZuCvStdCheckItemGroup* group) {
    const CZuCvStdAutoAmendSet* set = group->GetAutoAmendSet();
    return set == nullptr || set->GetColorAmend() != 0;
}

bool EntStrHeightAmendOn(const CZuCvStdCheckItemGroup* group) {
    if (group == nullptr) return false;
    const CZuCvStdAutoAmendSet* set = group->GetAutoAmendSet();
    return set == nullptr || set->GetStrHeightAmend() != 0;
}

bool EntNoUseStrAmendOn(const CZuCvStdCheckItemGroup* group) {
    if (group == nullptr) return false;
    const CZuCvStdAutoAmendSet* set = group->GetAutoAmendSet();
    return set == nullptr || set->GetNoUseStrAmend() != 0;
}

namespace {

_ZuNumStrFormat FormatOf(const ZuCvExpFigure& figure, int unit, int unitText, int separator) {
    std::int32_t fields[3];
    std::memcpy(fields, figure.Data, sizeof fields);
    return _ZuNumStrFormat{fields[0], fields[1], fields[2], unit, unitText, separator};
}

}  // namespace

CString EntFormatLength(double value, const ZuCvExpFigure& format, int unit, int separator) {
    CString text;
    CZuCvCadUtils::GetZuCvDlgDtoStr(value, FormatOf(format, unit, 1, separator), text);
    return text;
}

CString EntFormatCoord(double value, const ZuCvExpFigure& format, int unit) {
    CString text;
    CZuCvCadUtils::GetZuCvDlgDtoStr(value, FormatOf(format, unit, 0, 0), text);
    return text;
}

int EntGetTipInfo(CZuCvRecord* rec, const char* procName, _ZuCvTipInfo* info) {
    ZuCv_LineData data{};
    if (rec == nullptr || info == nullptr || carrowby::CopyRecBlock(*rec, procName, &data) == 0) return 0;
    *info = data.TipInfo;
    return 1;
}

int EntSetTipInfo(CZuCvRecord* rec, const char* procName, const _ZuCvTipInfo* info) {
    ZuCv_LineData data{};
    if (rec == nullptr || info == nullptr || carrowby::CopyRecBlock(*rec, procName, &data) == 0) return 0;
    data.TipInfo = *info;
    return carrowby::SetRecBlock(*rec, procName, &data) != 0 ? 1 : 0;
}

int EntResolvePlain(CQoDtbRecord* rec, CZuCvRecord& copy, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    auto* own = ZuCvCast<CZuCvDtbCtrl>(ctrl);
    if (own != nullptr && ctrl == rec->GetDtbCtrl() && dtbNo == rec->GetDtbNo()) {
        CZuCvRecord stored(*rec);
        own->ZuCvUpdate(dtbNo, rec->GetElemNo(), stored, copy, 0);
    } else {
        copy.Resolve(ctrl, dtbNo, arrange);
    }
    return 1;
}

SchPoint EntSnapPoint(const CQoDtbRecord* rec, const DPoint& point) {
    SchPoint snap{};
    snap.Kind = 0x80;
    snap.LayNo = static_cast<std::int32_t>(rec->GetLayNo());
    snap.Point = point;
    snap.Dtb1 = rec->GetDtb() != nullptr ? rec->GetDtb()->GetHandleId() : 0;
    snap.ElemNo1 = static_cast<std::int32_t>(rec->GetElemNo());
    return snap;
}

int EntSegmentMiddleMean(const CDtPolyLine& poly, DPoint* point) {
    *point = DPoint{};
    const int n = poly.GetCount();
    if (n < 2) return 1;
    const DPoint* p = poly;
    int segments = n - 1;
    double x = 0, y = 0;
    for (int i = 0; i + 1 < n; ++i) {
        x += (p[i].x + p[i + 1].x) * 0.5;
        y += (p[i].y + p[i + 1].y) * 0.5;
    }
    if (poly.IsClose() != 0 && n >= 3) {
        x += (p[n - 1].x + p[0].x) * 0.5;
        y += (p[n - 1].y + p[0].y) * 0.5;
        ++segments;
    }
    point->x = x / segments;
    point->y = y / segments;
    return 1;
}

void EntPlaceNode(CQoDtbRecord* rec, CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t node) {
    const std::uint32_t father = rec->GetLinkFather();
    ctrl->InsertLink(dtbNo, father, static_cast<long>(rec->GetElemNo()), node);
    ctrl->Delete(*rec);
    // A node of the father that is open for writing must learn of its new child.
    if (CQoDtb* dtb = ctrl->GetPtr(dtbNo)) {
        NodeInfo open;
        if (dtb->GetNodeInfo(-1, &open) != 0 && open.LinkFather == father && father != 0) {
            dtb->EndNode(-1);
            dtb->BeginNode(father);
        }
    }
    ctrl->DrawElem(dtbNo, node, 0);
}

bool EntLayerHidden(const CQoViewCtrl* view, const CQoDtbRecord* rec, const ArrangeParam& arrange) {
    constexpr std::uint32_t kArrangeLayer = 0x4000;
    constexpr int kNoLayer = 0xFFFF;
    const int layer = (arrange.Cond & kArrangeLayer) != 0 || static_cast<int>(rec->GetLayNo()) == kNoLayer
                          ? arrange.LayNo
                          : static_cast<int>(rec->GetLayNo());
    CQoFig* fig = view->GetFig();
    if (layer == kNoLayer || fig == nullptr || fig->GetLayerCtrl() == nullptr) return false;
    return fig->GetLayerCtrl()->GetLayer(layer) != nullptr && fig->GetLayerCtrl()->IsVisible(layer) == 0;
}

bool EntSetDrawColour(CQoViewCtrl* view, int colour, int colourNo, int pen) {
    int drawn = colour;
    if (colour < 0) {
        drawn = colourNo >= 1 ? colourNo - 1 : CZuCvCadUtils::GetNoToColor(view->GetFig(), 0, pen);
    }
    view->DrawSetColor(drawn, colour < 0 ? 1 : 0);
    if (colour >= 0 && (colour & 0x20000) != 0) return false;
    return (view->DrawGetColor() & 0x8000) == 0;
}
