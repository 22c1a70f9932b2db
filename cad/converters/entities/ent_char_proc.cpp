#include "cad/converters/entities/ent_char_proc.h"

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_char_rec.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/sch_point.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch.h"

VT_IMPLEMENT_DYNCREATE(CZuCvCharEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvCharPropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvCharStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvCharSubEntityProc, CCarrowbySubEntityProc)

namespace {

constexpr int kCharGroup = 50500;
constexpr EntRowDef kCharRows[] = {
    {50500, kEntKindHeader, kEntityItemHeader, 13015, 0},
    {50501, kEntKindX, 0, 13013, 13289},
    {50502, kEntKindY, 0, 13014, 13290},
};

// A search mode that measures the distance to the text's outline, and one that snaps to
// its control points (the latter only without search condition bit 0).
constexpr std::uint32_t kSchOutline = 0x10;
constexpr std::uint32_t kSchControlPoints = 0x80;
constexpr int kNoHit = 16;

// The font of the text: its own, or its character style's when the style imposes one.
int FontOf(CQoFig* fig, const ChrInfo& info, int styleNo) {
    if (styleNo > 0 && fig != nullptr && fig->GetCharStyleCtrl() != nullptr) {
        CQoCharStyle* style = fig->GetCharStyleCtrl()->GetStyle(static_cast<std::uint16_t>(styleNo));
        if (style != nullptr && style->IsUseFont() != 0) return static_cast<ChrInfo*>(*style)->Attr.FontNo;
    }
    return info.Attr.FontNo;
}

bool IsItalicFont(CQoFig* fig, int fontNo) {
    if (fig == nullptr || fig->GetFontStyleCtrl() == nullptr) return false;
    const CQoFontStyle* font = fig->GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(fontNo));
    return font != nullptr && font->IsItalic() != 0;
}

}  // namespace

// ---- element process ----------------------------------------------------------------

const char* CZuCvCharEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13012);
}

int CZuCvCharEntityProc::IsValid(CQoDtbRecord* rec) {
    if (rec == nullptr) return 0;
    if (CZuCvEntityProc::IsValid(rec) != 0) return 1;
    CQoDtb* dtb = rec->GetDtb();
    if (dtb == nullptr) return 0;
    CQoDtbRecord copy(*rec);
    copy.ClearExAttr();
    copy.ClearSubExAttr();
    DPoint base{};
    copy.GetDtChar(&base, nullptr, nullptr);
    const DPoint zoom = dtb->GetArrangeParam()->Zoom;
    copy.MoveZoom(&base, &zoom, 1);
    return copy.IsValid();
}

int CZuCvCharEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    if (rec == nullptr || ctrl == nullptr) return 0;
    CZuCvRecord copy(*rec);
    copy.DelEntityProc("CZuCvCharEntityProc");
    copy.ClearZuCvSubExAttr();
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (copy.GetDtChar(&base, &info, &styleNo) != 0) {
        CQoFig* target = ctrl->GetFig();
        if (IsItalicFont(target, FontOf(target, info, styleNo)) && ZERO(info.Slant)) {
            info.Slant = 15;
            copy.SetDtChar(&base, &info, styleNo);
        }
    }
    return EntResolvePlain(rec, copy, arrange, ctrl, dtbNo);
}

int CZuCvCharEntityProc::DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                        double* distance, int* hit) {
    CQoSch* const sch = SearchOf(host);
    if (hit != nullptr) *hit = kNoHit;
    if (point == nullptr || rec == nullptr || sch == nullptr) return 0;
    ArrangeParam arrange{};
    sch->GetArrangeParam(&arrange);
    CZuCvCharRec text(*rec);
    DPoint corners[5]{};
    const int count = text.GetControlPoints(corners) != 0 ? text.GetControlCount() : 0;
    const DPoint dist = sch->GetDist();
    if ((sch->GetMode() & kSchOutline) != 0 && count > 0) {
        const CDtPolyLine outline(corners, 4, 1);
        const double d = outline.GetDistance(point, nullptr);
        if (d <= dist.x || outline.IsInSide(point) != 0) {
            if (distance != nullptr) *distance = d;
            if (hit != nullptr) *hit = 0;
        }
    }
    if ((sch->GetSchCond() & 1) == 0 && (sch->GetMode() & kSchControlPoints) != 0) {
        SchPoint snap{};
        bool found = false;
        for (int i = 0; i < count; ++i) {
            const DPoint& c = corners[i];
            if (c.x < point->x - dist.x || c.x > point->x + dist.x || c.y < point->y - dist.y ||
                c.y > point->y + dist.y)
                continue;
            found = true;
            if (distance != nullptr) *distance = 0;
            if (hit != nullptr) *hit = 0;
            snap = EntSnapPoint(rec, GetLayoutToScalePoint(c, arrange.Zoom, arrange.Pos, arrange.Angle));
        }
        const CQoSch::PointEntryCheckFunc check = sch->GetSchPointEntryCheckFunc();
        if (found && (check == nullptr || check(sch, &snap) != 0)) sch->AddSchPoint(&snap);
    }
    return 0;
}

int CZuCvCharEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure, ZuCvExpFigure, int, int, int,
                                        CString* text) const {
    if (rec == nullptr || text == nullptr) return 0;
    CString string;
    rec->GetDtCharString(string);
    if (string.IsEmpty()) return 0;
    *text = string;
    return 1;
}

CCarrowbySubEntityProc* CZuCvCharEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvCharSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvCharEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvCharPropertyEntityProc");
}

CZuCvCustomStdCheckEntityProc* CZuCvCharEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CZuCvCharStdCheckEntityProc");
}

int CZuCvCharEntityProc::ChangeZoomLook(CQoDtbRecord* rec, DPoint zoom) {
    if (rec == nullptr) return 0;
    if (ZERO(1 - zoom.x) && ZERO(1 - zoom.y)) return 0;
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (rec->GetDtChar(&base, &info, &styleNo) == 0) return 0;
    qoZoomCharInfo(&zoom, &info);
    // The scaled text keeps its own information rather than its style's.
    rec->SetDtChar(&base, &info, 0);
    EntUpdateRecord(rec);
    return 1;
}

int CZuCvCharEntityProc::SetZoomParam(CQoDtbRecord* rec, DPoint zoom) {
    if (rec == nullptr) return 0;
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (rec->GetDtChar(&base, &info, &styleNo) == 0) return 0;
    qoZoomCharInfo(&zoom, &info);
    rec->SetDtChar(&base, &info, styleNo);
    return 1;
}

// ---- property process ---------------------------------------------------------------

void CZuCvCharPropertyEntityProc::AddCharItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (rec->GetDtChar(&base, &info, &styleNo) == 0) return;
    int position = 0;
    CQoFig* fig = rec->GetFig() != nullptr ? rec->GetFig() : block->GetFig();
    if (styleNo > 0 && fig != nullptr && fig->GetCharStyleCtrl() != nullptr) {
        const int index = fig->GetCharStyleCtrl()->GetIndex(styleNo);
        position = index >= 0 ? index + 1 : 0;
    }
    AddCharStyle(position, rec->GetDtbNo(), rec->GetElemNo(), block);
    AddCharAttr(&info.Attr, styleNo, rec->GetDtbNo(), rec->GetElemNo(), block);
    AddCharInfo(&info, styleNo, rec->GetDtbNo(), rec->GetElemNo(), block);
}

void CZuCvCharPropertyEntityProc::SetCharItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (rec->GetDtChar(&base, &info, &styleNo) == 0) return;
    int position = 0;
    GetCharStyle(&position, block);
    styleNo = 0;
    CQoFig* fig = rec->GetFig() != nullptr ? rec->GetFig() : block->GetFig();
    if (position > 0 && fig != nullptr && fig->GetCharStyleCtrl() != nullptr) {
        if (const CQoCharStyle* style = fig->GetCharStyleCtrl()->GetAt(position - 1)) styleNo = style->GetStyleNo();
    }
    ChrAttr attr = info.Attr;
    GetCharAttr(&attr, styleNo, block);
    info.Attr = attr;
    GetCharInfo(&info, styleNo, block);
    rec->SetDtChar(&base, &info, styleNo);
}

int CZuCvCharPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvPropertyEntityProc::DoProperty(rec, block) == 0) return 0;
    DPoint base{};
    if (block->IsFirstPluralVisbleFalseItem() == 0 && rec->GetDtChar(&base, nullptr, nullptr) != 0) {
        EntBeginOwnGroup(block, kCharRows[0], rec, 3);
        EntAddRow(block, kCharRows[1], rec, base.x);
        EntAddRow(block, kCharRows[2], rec, base.y);
    }
    AddCharItems(rec, block);
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvCharPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvPropertyEntityProc::ModifyRecord(rec, block) == 0) return 0;
    const int at = EntAppliedGroup(block, kCharGroup);
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (at >= 0 && rec->GetDtChar(&base, &info, &styleNo) != 0) {
        EntRowDouble(block, at + 1, &base.x);
        EntRowDouble(block, at + 2, &base.y);
        rec->SetDtChar(&base, &info, styleNo);
    }
    SetCharItems(rec, block);
    SetContourInfo(rec, block);
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

int CZuCvCharPropertyEntityProc::GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    const int layer = GetCPEStyleLayer(rec, style);
    const int chars = GetCPEStyleChrInfo(rec, style);
    return layer != 0 || chars != 0 ? 1 : 0;
}

int CZuCvCharPropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    const int layer = ApplyCPEStyleLayer(rec, style);
    const int chars = ApplyCPEStyleChrInfo(rec, style);
    if (layer == 0 && chars == 0) return 0;
    return EntUpdateRecord(rec);
}

// ---- standard-check process ---------------------------------------------------------

int CZuCvCharStdCheckEntityProc::CheckStrHeight(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetCheckSet() == nullptr || group->GetCheckSet()->GetStdCheckStrSet()->StrHeight == 0)
        return 1;
    group->SetRecKind(4);
    group->SetErrorKind(4);
    return CheckStrHeightSub(group);
}

int CZuCvCharStdCheckEntityProc::CheckStrColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetStdLayerInfo() == nullptr || group->GetCheckSet() == nullptr ||
        group->GetCheckSet()->GetStdCheckStrSet()->StrColor == 0)
        return 1;
    const CZuCvStdLayerColorList* colors = group->GetStdLayerInfo()->GetStdLayerColorList();
    if (colors->GetUseColor() == 0 || colors->IsAnyColor() != 0) return 1;
    group->SetRecKind(4);
    group->SetErrorKind(5);
    return CheckStrColorSub(group);
}

int CZuCvCharStdCheckEntityProc::CheckNoUseStr(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetCheckSet() == nullptr ||
        group->GetCheckSet()->GetStdCheckStrSet()->StrNoUseStr == 0)
        return 1;
    group->SetRecKind(4);
    group->SetErrorKind(6);
    return CheckNoUseStrSub(group);
}

int CZuCvCharStdCheckEntityProc::AmendStrHeight(CZuCvStdCheckItemGroup* group) {
    return EntStrHeightAmendOn(group) ? AmendStrHeightSub(group) : 0;
}

int CZuCvCharStdCheckEntityProc::AmendStrColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntColorAmendOn(group)) return 0;
    return AmendStrColorSub(group);
}

int CZuCvCharStdCheckEntityProc::AmendNoUseStr(CZuCvStdCheckItemGroup* group) {
    return EntNoUseStrAmendOn(group) ? AmendNoUseStrSub(group) : 0;
}

// ---- record sub-entity process -------------------------------------------------------

int CZuCvCharSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    return EntGetPenColorArray(rec, list);
}

int CZuCvCharSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    return EntUpdatePen(rec, list, index);
}
