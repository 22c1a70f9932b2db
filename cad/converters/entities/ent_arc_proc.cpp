#include "cad/converters/entities/ent_arc_proc.h"

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_point.h"

VT_IMPLEMENT_DYNCREATE(CZuCvArcEntityProc, CZuCvLineEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvArcPropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvArcStdCheckEntityProc, CZuCvLineStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvArcSubEntityProc, CCarrowbySubEntityProc)

namespace {

constexpr int kArcGroup = 50400;
constexpr EntRowDef kArcRows[] = {
    {50400, kEntKindHeader, kEntityItemHeader, 13007, 0},
    {50401, kEntKindLength, kEntityItemDisplayOnly, 13008, 13310},
    {50402, kEntKindX, 0, 13005, 13311},
    {50403, kEntKindY, 0, 13006, 13312},
    {50404, kEntKindLength, 0, 13009, 13313},
    {50405, kEntKindAngle, 0, 13004, 13314},
    {50406, kEntKindAngle, 0, 13003, 13315},
    {50407, kEntKindChoice, 0, 13011, 13316},
};

void AddArcGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (block->IsFirstPluralVisbleFalseItem() != 0) return;
    DtArc arc{};
    if (rec->GetDtArc(&arc) == 0) return;
    EntBeginOwnGroup(block, kArcRows[0], rec, 8);
    EntAddRow(block, kArcRows[1], rec, rec->GetLength());
    EntAddRow(block, kArcRows[2], rec, arc.Center.x);
    EntAddRow(block, kArcRows[3], rec, arc.Center.y);
    EntAddRow(block, kArcRows[4], rec, arc.R)->SetLimit(0, kLimitAbove, 0, 0);
    EntAddRow(block, kArcRows[5], rec, arc.As);
    EntAddRow(block, kArcRows[6], rec, arc.Ae);
    CZuCvEntityItem* direction = EntAddRow(block, kArcRows[7], rec, static_cast<int>(arc.Condition & kDtClockwise));
    direction->m_strChoice = GetEntString(13010);
}

void SetArcGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    const int at = EntAppliedGroup(block, kArcGroup);
    if (at < 0) return;
    DtArc arc{};
    if (rec->GetDtArc(&arc) == 0) return;
    // The arc's fields are packed: read into aligned values first.
    double values[] = {arc.Center.x, arc.Center.y, arc.R, arc.As, arc.Ae};
    for (int i = 0; i < 5; ++i) EntRowDouble(block, at + 2 + i, &values[i]);
    arc.Center = DPoint{values[0], values[1]};
    arc.R = values[2];
    arc.As = values[3];
    arc.Ae = values[4];
    int clockwise = 0;
    if (EntRowInt(block, at + 7, &clockwise)) {
        arc.Condition = static_cast<std::uint16_t>(clockwise != 0 ? arc.Condition | kDtClockwise
                                                                  : arc.Condition & ~kDtClockwise);
    }
    rec->SetDtArc(&arc);
}

}  // namespace

// ---- element process ----------------------------------------------------------------

int CZuCvArcEntityProc::Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first,
                               CQoDtbRecord* second) {
    if (first == nullptr || second == nullptr || p == nullptr) return 0;
    *first = rec;
    *second = rec;
    DtArc arc{};
    if (rec.GetDtArc(&arc) == 0) return 0;
    DtArc a{}, b{};
    if (CDtArc(arc).Divide(p, &a, &b) == 0) return 0;
    first->SetDtArc(&a);
    first->SetTipe(0);
    second->SetDtArc(&b);
    second->SetTips(0);
    return 1;
}

const char* CZuCvArcEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13001);
}

int CZuCvArcEntityProc::IsValid(CQoDtbRecord* rec) {
    if (CZuCvEntityProc::IsValid(rec) == 0) return 0;
    CQoErrorDist scope(1e-6);
    return ZERO(rec->GetLength()) ? 0 : 1;
}

int CZuCvArcEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    return ResolveWithTips(rec, arrange, ctrl, dtbNo, "CZuCvArcEntityProc", "BaseModule::Group::ArcRec");
}

int CZuCvArcEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure, int unit, int,
                                       int separator, CString* text) const {
    DtArc arc{};
    if (rec == nullptr || text == nullptr || rec->GetDtArc(&arc) == 0) return 0;
    const CString radius = EntFormatLength(arc.R, lengthFormat, unit, separator);
    text->Format(GetEntString(13002), radius.GetString());
    return 1;
}

int CZuCvArcEntityProc::GetBalancePoint(CQoDtbRecord* rec, DPoint* point) {
    DtArc value{};
    if (rec == nullptr || point == nullptr || IsBalancePoint(rec) == 0 || rec->GetDtArc(&value) == 0) return 0;
    return EntCurveBalancePoint(CDtArc(value), point);
}

int CZuCvArcEntityProc::SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    return EntSetTipInfo(rec, kZuCvArcEntityProc, info);
}

int CZuCvArcEntityProc::GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    return EntGetTipInfo(rec, kZuCvArcEntityProc, info);
}

int CZuCvArcEntityProc::SetZuCvFillElem(CZuCvRecord* rec, int on) {
    DtArc arc{};
    if (rec == nullptr || rec->GetDtArc(&arc) == 0) return 0;
    arc.Condition = static_cast<std::uint16_t>(on != 0 ? arc.Condition | kDtArea : arc.Condition & ~kDtArea);
    rec->SetDtArc(&arc);
    return 1;
}

CCarrowbySubEntityProc* CZuCvArcEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvArcSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvArcEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvArcPropertyEntityProc");
}

CZuCvCustomStdCheckEntityProc* CZuCvArcEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CZuCvArcStdCheckEntityProc");
}

// ---- property process ---------------------------------------------------------------

void CZuCvArcPropertyEntityProc::AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    AddArcGroup(rec, block);
}

void CZuCvArcPropertyEntityProc::SetOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    SetArcGroup(rec, block);
}

int CZuCvArcPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvPropertyEntityProc::DoProperty(rec, block) == 0) return 0;
    AddOwnGroup(rec, block);
    AddLineAttrItems(rec, block);
    AddFillAttrItems(rec, block);
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvArcPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvPropertyEntityProc::ModifyRecord(rec, block) == 0) return 0;
    SetOwnGroup(rec, block);
    SetLineAttrRecord(rec, block);
    SetFillAttrRecord(rec, block);
    SetContourInfo(rec, block);
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

void CZuCvArcPropertyEntityProc::AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    DtArc arc{};
    LinAttr attr{};
    if (rec->GetDtArc(&arc) == 0 || rec->GetLineAttr(&attr) == 0) return;
    AddFillAttr(&attr, (arc.Condition & kDtFull) != 0 ? 1 : 0, (arc.Condition & kDtArea) != 0 ? 1 : 0,
                rec->GetDtbNo(), rec->GetElemNo(), block);
}

void CZuCvArcPropertyEntityProc::SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    DtArc arc{};
    LinAttr attr{};
    if (rec->GetDtArc(&arc) == 0 || rec->GetLineAttr(&attr) == 0) return;
    int closed = (arc.Condition & kDtFull) != 0 ? 1 : 0;
    int filled = (arc.Condition & kDtArea) != 0 ? 1 : 0;
    GetFillAttr(&attr, &closed, &filled, block);
    std::uint16_t condition = arc.Condition & ~(kDtFull | kDtArea);
    if (closed != 0) condition |= kDtFull;
    if (filled != 0) condition |= kDtArea;
    arc.Condition = condition;
    rec->SetDtArc(&arc);
    rec->SetLineAttr(&attr);
}

int CZuCvArcPropertyEntityProc::GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    int taken = GetCPEStyleLayer(rec, style);
    taken |= GetCPEStyleLinAttr(rec, style);
    if (rec->IsFillElem() != 0) taken |= GetCPEStyleLineFill(rec, style);
    return taken != 0 ? 1 : 0;
}

int CZuCvArcPropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    int changed = ApplyCPEStyleLayer(rec, style);
    changed |= ApplyCPEStyleLinAttr(rec, style);
    if (rec->IsFillElem() != 0) changed |= ApplyCPEStyleLineFill(rec, style);
    return changed != 0 ? EntUpdateRecord(rec) : 0;
}

// ---- standard-check process ---------------------------------------------------------

int CZuCvArcStdCheckEntityProc::CheckLineStyle(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr || group->GetStdLayerInfo() == nullptr ||
        group->GetCheckSet() == nullptr)
        return 1;
    if (group->GetCheckSet()->GetStdCheckLineSet()->LineStyle == 0 || group->GetStdLayerInfo()->IsAnyLineStyle() != 0)
        return 1;
    group->SetRecKind(RecKind());
    group->SetErrorKind(0);
    group->SetCheckLineStyle(group->GetDtbRecord()->GetLineStyle());
    return CheckLineStyleSub(group);
}

int CZuCvArcStdCheckEntityProc::CheckLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr) return 1;
    CQoDtbRecord* rec = group->GetDtbRecord();
    if (group->GetStdPlanCheckInfo() != nullptr) group->GetStdPlanCheckInfo()->AddUseLineWidth(rec->GetPen());
    if (group->GetCheckSet() == nullptr || group->GetCheckSet()->GetStdCheckLineSet()->LineWidth == 0 ||
        group->GetLineWidth() == nullptr)
        return 1;
    group->SetRecKind(RecKind());
    group->SetErrorKind(1);
    group->SetCheckLineWidth(rec->GetPen());
    return CheckLineWidthSub(group);
}

int CZuCvArcStdCheckEntityProc::CheckLineColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr || group->GetStdLayerInfo() == nullptr ||
        group->GetCheckSet() == nullptr || group->GetCheckSet()->GetStdCheckLineSet()->LineColor == 0)
        return 1;
    const CZuCvStdLayerColorList* colors = group->GetStdLayerInfo()->GetStdLayerColorList();
    if (colors->GetUseColor() == 0 || colors->IsAnyColor() != 0) return 1;
    CQoDtbRecord* rec = group->GetDtbRecord();
    group->SetRecKind(RecKind());
    group->SetErrorKind(2);
    if (rec->IsFillElem() != 0) {
        group->SetCheckLineColor(rec->GetFillColorNo());
        if (CheckLineColorSub(group) == 0) return 0;
    }
    group->SetCheckLineColor(rec->GetColorNo());
    return CheckLineColorSub(group);
}

int CZuCvArcStdCheckEntityProc::AmendLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntLineWidthAmendOn(group)) return 0;
    return AmendLineWidthSub(group);
}

// ---- record sub-entity process -------------------------------------------------------

int CZuCvArcSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    return EntGetPenColorArray(rec, list);
}

int CZuCvArcSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    return EntUpdatePen(rec, list, index);
}

int CZuCvArcSubEntityProc::CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) {
    DtArc value{};
    if (rec == nullptr || oldPoint == nullptr || newPoint == nullptr || rec->GetDtArc(&value) == 0) return 0;
    return EntCurveCanMovePass(CDtArc(value), *oldPoint, *newPoint);
}
