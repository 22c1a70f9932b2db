#include "cad/converters/entities/ent_frame_proc.h"

#include <cstddef>
#include <cstring>

#include "cad/converters/entities/ent_line_proc.h"
#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_master.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/search/qo_sch.h"

VT_IMPLEMENT_DYNCREATE(CZuCvFrameEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvFrameStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvFrameSubEntityProc, CCarrowbySubEntityProc)

namespace {

// The figure's frame block, version 10001 preset; false when it cannot be read.
bool ReadFrameLine(CQoFig* fig, ZuCvFrameLineData* frame) {
    std::memset(frame, 0, sizeof *frame);
    frame->Version = kZuCvFrameVersion;
    if (fig == nullptr || fig->GetExtraDataCtrl() == nullptr) return false;
    CZuCvFrameExtraData* block = ZuCvFig(fig)->GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx();
    return block != nullptr && block->GetFrameInfo(frame) != 0;
}

bool FrameDrawn(const CQoDtbRecord* rec) {
    ZuCvFrameLineData frame;
    return rec != nullptr && ReadFrameLine(rec->GetFig(), &frame) && frame.Draw != 0;
}

int NotHit(int* hit) {
    if (hit != nullptr) *hit = 0x10;
    return 1;
}

// The delimiter of the figure's selected standard, "-" without one.
CString Delimiter(CQoFig* fig) {
    if (CZuCvStdManager* manager = GetStdManager())
        if (CZuCvStdItem* std = manager->GetStdMaster()->GetSelectStd(fig)) return std->GetDelimit();
    return "-";
}

// The first layer whose name without its responsibility part is exactly the name; null.
CZuCvLayer* LayerNamed(const CZuCvLayerCtrl* layers, const CString& name, const CString& delimiter) {
    if (layers == nullptr) return nullptr;
    for (int i = 0; i < layers->GetCount(); ++i) {
        CZuCvLayer* layer = layers->GetZuCvAt(i);
        if (layer != nullptr && layer->GetNoResponsibilityName(delimiter) == name) return layer;
    }
    return nullptr;
}

}  // namespace

// ---- element process ----------------------------------------------------------------

const char* CZuCvFrameEntityProc::GetName(CQoDtbRecord*) const { return GetEntString(13080); }

int CZuCvFrameEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    if (rec == nullptr) return 1;
    CZuCvFrameRec frame(*rec);
    ZuCvFrameLineData line;
    if (frame.IsZuCvFrameRec() == 0 || !ReadFrameLine(rec->GetFig(), &line)) return 1;
    frame.DelEntityProc(kZuCvFrameEntityProc);
    frame.ClearZuCvSubExAttr();
    const bool own = ctrl == rec->GetDtbCtrl() && dtbNo == rec->GetDtbNo();
    if (line.Draw != 0) {
        frame.ResolveFrame(arrange, ctrl, dtbNo);
        return EntResolvePlain(rec, frame, arrange, ctrl, dtbNo);
    }
    // A frame that is not drawn leaves nothing behind.
    if (own && ctrl != nullptr) ctrl->Delete(rec);
    return 1;
}

int CZuCvFrameEntityProc::DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                         double* distance, int* hit) {
    CQoSch* const sch = SearchOf(host);
    if (hit != nullptr) *hit = 0x10;
    if (point == nullptr || rec == nullptr || sch == nullptr || !FrameDrawn(rec)) return 0;
    const DPoint tolerance = sch->GetDist();
    if ((sch->GetSchCond() & 1) != 0 || (sch->GetMode() & 0x80) == 0) return 0;
    DRect window{{point->x - tolerance.x, point->y - tolerance.y}, {point->x + tolerance.x, point->y + tolerance.y}};
    DRect rect;
    if (!CZuCvFrameRec::GetFrameRect(rec->GetFig(), &rect)) return 0;
    const DPoint corners[4] = {rect.Min, rect.Max, {rect.Min.x, rect.Max.y}, {rect.Max.x, rect.Min.y}};
    for (const DPoint& corner : corners) {
        DPoint c = corner;
        if (qoCalRectCheckPoint(&window, &c) != 0) continue;
        if (distance != nullptr) *distance = 0;
        if (hit != nullptr) *hit = 0;
        const SchPoint snap = EntSnapPoint(rec, corner);
        sch->AddSchPoint(&snap);
    }
    return 0;
}

int CZuCvFrameEntityProc::DistCheckRect(const DRect*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) {
    return NotHit(hit);
}
int CZuCvFrameEntityProc::DistCheckLine(const DtLine*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) {
    return NotHit(hit);
}
int CZuCvFrameEntityProc::DistCheckArc(const DtArc*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) {
    return NotHit(hit);
}
int CZuCvFrameEntityProc::DistCheckEllipse(const DtEllipse*, CQoDtbRecord*, const DPoint*, SchHost*, double*,
                                           int* hit) {
    return NotHit(hit);
}
int CZuCvFrameEntityProc::DistCheckPolyLine(const DtPolyLine*, CQoDtbRecord*, const DPoint*, SchHost*, double*,
                                            int* hit) {
    return NotHit(hit);
}
int CZuCvFrameEntityProc::DistCheckAll(CQoDtbRecord*, const DPoint*, SchHost*, double*, int* hit) {
    return NotHit(hit);
}

int CZuCvFrameEntityProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) {
    if (rec == nullptr) return 0;
    CZuCvFrameRec frame(*rec);
    return frame.DrawElem(view, colour);
}

int CZuCvFrameEntityProc::DrawSignAttr(CQoDtbRecord* rec, CQoViewCtrl* view, int a, int b, int c) {
    CZuCvLineEntityProc line;
    return line.DrawSignAttr(rec, view, a, b, c);
}

int CZuCvFrameEntityProc::GetDataVersion(CQoDtbRecord* rec) {
    if (rec == nullptr) return 0;
    CZuCvFrameRec frame(*rec);
    const CZuCvFrameRec::ZuCv_FrameData* data = frame.GetZuCvFrameData();
    return data != nullptr ? data->Version : 0;
}

CCarrowbySubEntityProc* CZuCvFrameEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvFrameSubEntityProc");
}

CZuCvCustomStdCheckEntityProc* CZuCvFrameEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CZuCvFrameStdCheckEntityProc");
}

int CZuCvFrameEntityProc::GetRecordType(CQoDtbRecord* rec) {
    return rec != nullptr ? CZuCvFrameRec(*rec).GetRecordType() : 0;
}

int CZuCvFrameEntityProc::GetDataType(CQoDtbRecord* rec) {
    return rec != nullptr ? CZuCvFrameRec(*rec).GetDataType() : 10;
}

// ---- standard check -----------------------------------------------------------------

namespace {

// Files an element error of the frame (kind 10) with an empty text; 0.
int FrameError(CZuCvStdCheckItemGroup* group, int code) {
    group->SetRecKind(10);
    group->SetErrorKind(code);
    if (group->GetStdErrorKind() == nullptr) return 0;
    const CQoDtbRecord* rec = group->GetDtbRecord();
    group->GetStdErrorKind()->Add(static_cast<int>(rec->GetElemNo()), rec->GetDtbNo(), 10, code, CString());
    return 0;
}

const tagStdCheckFrameSet* FrameSwitches(const CZuCvStdCheckItemGroup* group) {
    return group->GetCheckSet() != nullptr ? group->GetCheckSet()->GetStdCheckFrameSet() : nullptr;
}

}  // namespace

int CZuCvFrameStdCheckEntityProc::CheckFrameWidth(CZuCvStdCheckItemGroup* group) {
    const tagStdCheckFrameSet* on = group != nullptr ? FrameSwitches(group) : nullptr;
    if (on == nullptr || on->FrameLineWidth == 0 || group->GetDtbRecord() == nullptr) return 1;
    CQoFig* fig = group->GetDtbRecord()->GetFig();
    if (fig == nullptr || ZuCvFig(fig)->GetZuCvFigInt() == nullptr) return 1;
    ColorInfo colours{};
    ZuCvFig(fig)->GetZuCvFigInt()->GetColorInfo(&colours);
    CZuCvFrameRec frame;
    if (ZuCvFig(fig)->GetFrameRecordEx(&frame, 0) == 0) return 1;
    CZuCvFlame* def = group->GetFlame();
    CZuCvLineWidth* widths = group->GetLineWidth();
    if (def == nullptr || widths == nullptr) return 1;
    const int entry = static_cast<int>(def->GetLineWidth()) - 1;
    const int pen = frame.GetPen();
    if (entry < 0 || entry >= widths->GetLineWidthCount() || pen < 0 || pen >= 16) return 1;
    if (ZERO(widths->GetLineWidth(entry) - colours.Pen[pen].PenWidth)) return 1;
    return FrameError(group, 24);
}

int CZuCvFrameStdCheckEntityProc::CheckFrameColor(CZuCvStdCheckItemGroup* group) {
    const tagStdCheckFrameSet* on = group != nullptr ? FrameSwitches(group) : nullptr;
    if (on == nullptr || group->GetStdLayerInfo() == nullptr || on->FrameLineColor == 0) return 1;
    const CZuCvStdLayerColorList* list = group->GetStdLayerInfo()->GetStdLayerColorList();
    if (list->GetUseColor() == 0 || list->IsAnyColor() != 0) return 1;
    CQoDtbRecord* rec = group->GetDtbRecord();
    if (rec == nullptr || rec->GetFig() == nullptr) return 1;
    CZuCvFrameRec frame;
    if (ZuCvFig(rec->GetFig())->GetFrameRecordEx(&frame, 0) == 0) return 1;
    const ColorInfo* colours = GetCheckColorInfo(rec);
    if (colours == nullptr) return 1;
    const int entry = static_cast<int>(frame.GetColorNo()) - 1;
    if (entry < 0 || entry >= 256) return 1;
    const std::uint32_t colour = colours->Palette[entry];
    for (int i = 0; i < list->GetStdLayerColorCount(); ++i)
        if (list->GetStdLayerColor(i)->GetLineColor() == colour) return 1;
    return group->IsAddError() != 0 ? FrameError(group, 25) : 0;
}

int CZuCvFrameStdCheckEntityProc::CheckFrameSpace(CZuCvStdCheckItemGroup* group) {
    const tagStdCheckFrameSet* on = group != nullptr ? FrameSwitches(group) : nullptr;
    if (on == nullptr || on->FrameSpace == 0 || group->GetDtbRecord() == nullptr ||
        group->GetDtbRecord()->GetFig() == nullptr)
        return 1;
    ZuCvFrameLineData line;
    ReadFrameLine(group->GetDtbRecord()->GetFig(), &line);
    const CZuCvFlame* def = group->GetFlame();
    if (def == nullptr) return 1;
    // The extra left margin is not the standard's: the plain left margin is compared.
    const std::uint32_t required[4] = {def->GetLeftSpace(), def->GetRightSpace(), def->GetTopSpace(),
                                       def->GetBottomSpace()};
    const double margin[4] = {line.Left, line.Right, line.Top, line.Bottom};
    for (int i = 0; i < 4; ++i)
        if (static_cast<double>(required[i]) > margin[i]) return FrameError(group, 26);
    return 1;
}

int CZuCvFrameStdCheckEntityProc::CheckFrameLayer(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetLayoutList() == nullptr || group->GetDtbRecord() == nullptr) return 1;
    CZuCvLayoutItem* item = group->GetLayoutList()->FindItem("InFrame");
    if (item == nullptr) return 1;
    CQoDtbRecord* rec = group->GetDtbRecord();
    CQoFig* fig = rec->GetFig();
    const CString expected = item->GetLayerName();
    const CZuCvLayer* layer =
        fig != nullptr ? LayerNamed(ZuCvFig(fig)->GetZuCvLayerCtrl(), expected, Delimiter(fig)) : nullptr;
    const int expectedNo = layer != nullptr ? layer->GetNo() : -1;
    if (static_cast<int>(rec->GetLayNo()) == expectedNo) return 1;
    if (group->GetStdPlanCheckInfo() != nullptr) {
        CString text;
        text.Format(GetEntString(13081), expected.GetString());
        group->GetStdPlanCheckInfo()->Add(27, text);
    }
    return 0;
}

int CZuCvFrameStdCheckEntityProc::AmendFrameWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntLineWidthAmendOn(group)) return 1;
    const CZuCvFlame* def = group->GetFlame();
    if (def == nullptr) return 0;
    CQoDtbRecord* rec = group->GetDtbRecord();
    CZuCvStdManager* manager = GetStdManager();
    CZuCvStdItem* std = manager != nullptr && rec != nullptr ? manager->GetStdMaster()->GetSelectStd(rec->GetFig())
                                                             : nullptr;
    const int entry = static_cast<int>(def->GetLineWidth()) - 1;
    int pen = -1;
    if (std != nullptr && entry >= 0 && entry < std->GetLineWidthList()->GetLineWidthCount() &&
        GetLineWidthNo(rec, std->GetLineWidthList()->GetLineWidth(entry), &pen) != 0) {
        rec->SetPen(pen);
        EntUpdateRecord(rec);
    } else if (group->GetStdPlanCheckInfo() != nullptr) {
        // The check manager reports the failed frame amendment.
        group->GetStdPlanCheckInfo()->SetFrameAmend(0);
    }
    return 1;
}

int CZuCvFrameStdCheckEntityProc::AmendFrameColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntColorAmendOn(group)) return 1;
    return AmendLineColorSub(group);
}

int CZuCvFrameStdCheckEntityProc::AmendFrameLayer(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr || group->GetLayerCtrl() == nullptr) return 1;
    CQoDtbRecord* rec = group->GetDtbRecord();
    CZuCvLayerCtrl* layers = group->GetLayerCtrl();
    // The standard is the one the record's own drawing selects, whichever drawing is active.
    const CString delimiter = Delimiter(rec->GetFig() != nullptr ? rec->GetFig() : GetZuCvFigActive());
    CZuCvLayoutItem* item = group->GetLayoutList() != nullptr ? group->GetLayoutList()->FindItem("InFrame") : nullptr;
    const CString expected = item != nullptr ? item->GetLayerName() : CString();
    int number = -1;
    if (item != nullptr)
        if (const CZuCvLayer* found = LayerNamed(layers, expected, delimiter)) number = found->GetNo();
    if (number < 0) {
        CZuCvLayer layer;
        CString name;
        name.Format("C%s%s", delimiter.GetString(), expected.GetString());
        layer.SetName(name);
        layer.SetCondition(2);
        layer.SetPrint(1);
        const int at = layers->Add(layer, 0xFFFF);
        if (at < 0 || layers->GetAt(at) == nullptr) return 1;
        number = layers->GetAt(at)->GetNo();
        CZuCvStdManager* manager = GetStdManager();
        auto* plan = manager != nullptr
                         ? dynamic_cast<CZuCvStdPlanItem*>(manager->GetStdMaster()->GetSelectStdPlanItem(rec->GetFig()))
                         : nullptr;
        const CZuCvStdLayerInfo* std = plan != nullptr ? plan->GetStdLayerList()->FindLayer(expected) : nullptr;
        if (std != nullptr && rec->GetFig() != nullptr) {
            ColorInfo colours{};
            rec->GetFig()->GetFigInt()->GetColorInfo(&colours);
            // The record is packed: the palette is copied out before the kernel reads it.
            std::uint32_t palette[256];
            std::memcpy(palette, reinterpret_cast<const unsigned char*>(&colours) + offsetof(ColorInfo, Palette),
                        sizeof palette);
            int index = 0;
            qoFindPaletteIndex(palette, std->GetStdLayerColorList()->GetStdColor(0, 0xFFFFFF), &index, 0);
            layers->SetZuCvLayerColor(number, index + 1);
            layers->SetZuCvLayerLineStyle(number,
                                          static_cast<int>(std->GetStdLayerLineStyleList()->GetStdLineStyle(0, 0)));
        }
    }
    rec->SetLayNo(static_cast<std::uint16_t>(number));
    EntUpdateRecord(rec);
    return 1;
}

// ---- record sub-entity process -------------------------------------------------------

int CZuCvFrameSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    if (!FrameDrawn(rec)) return 0;
    return EntGetPenColorArray(rec, list);
}

int CZuCvFrameSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    if (!FrameDrawn(rec)) return 0;
    return EntUpdatePen(rec, list, index);
}
