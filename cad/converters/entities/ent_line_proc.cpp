/*
 * Gives line records their behaviour in a converter drawing: changing and splitting them,
 * resolving them into a database, showing and applying their properties, checking and amending
 * their line attributes, and editing their points. The entity process does the geometry and names
 * three companion processes for the other tasks. Nearly all geometry passes through a local DtLine
 * that is read from the record, tried out and only then written back. The checks fill a group
 * object with the value to test and leave the comparison to shared base methods, with 1 for
 * nothing to report and 0 for an error.
 */
#include "cad/converters/entities/ent_line_proc.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_master.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

// The companion getters below look these classes up by name in plain strings, which the compiler
// does not compare with the class. Renaming a class means changing its string too.
VT_IMPLEMENT_DYNCREATE(CZuCvLineEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvLinePropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvLineStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvLineSubEntityProc, CCarrowbySubEntityProc)

namespace {

constexpr int kLineGroup = 50100;
// The order of the rows is a contract: SetLineGroup finds the header and reads the coordinates at
// fixed distances 2 to 5 behind it. A row put in between has to be followed there and in the row
// count of AddLineGroup.
constexpr EntRowDef kLineRows[] = {
    {50100, kEntKindHeader, kEntityItemHeader, 13127, 0},
    {50101, kEntKindLength, kEntityItemDisplayOnly, 13130, 13317},
    {50102, kEntKindX, 0, 13131, 13318},
    {50103, kEntKindY, 0, 13132, 13319},
    {50104, kEntKindX, 0, 13128, 13320},
    {50105, kEntKindY, 0, 13129, 13321},
};

void AddLineGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (block->IsFirstPluralVisbleFalseItem() != 0) return;
    DtLine line{};
    if (rec->GetDtLine(&line) == 0) return;
    // The 6 counts the header and the five rows added after it.
    EntBeginOwnGroup(block, kLineRows[0], rec, 6);
    EntAddRow(block, kLineRows[1], rec, rec->GetLength());
    EntAddRow(block, kLineRows[2], rec, line.Start.x);
    EntAddRow(block, kLineRows[3], rec, line.Start.y);
    EntAddRow(block, kLineRows[4], rec, line.End.x);
    EntAddRow(block, kLineRows[5], rec, line.End.y);
}

void SetLineGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    const int at = EntAppliedGroup(block, kLineGroup);
    if (at < 0) return;
    // The line is read from the record before the rows are applied, so the rows work on its
    // present coordinates and both ends go back together in one call.
    DtLine line{};
    if (rec->GetDtLine(&line) == 0) return;
    // The length row (at + 1) is only shown.
    EntRowDouble(block, at + 2, &line.Start.x);
    EntRowDouble(block, at + 3, &line.Start.y);
    EntRowDouble(block, at + 4, &line.End.x);
    EntRowDouble(block, at + 5, &line.End.y);
    rec->SetDtLine(&line);
}

// Accepts a null record, so callers can pass on what they have and need to test only the figure.
CQoFig* FigOf(const CQoDtbRecord* rec) {
    return rec != nullptr ? rec->GetFig() : nullptr;
}

}  // namespace

// ---- element process ----------------------------------------------------------------

int CZuCvLineEntityProc::ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode,
                                    unsigned long flags) {
    DtLine line{};
    if (rec == nullptr || rec->GetDtLine(&line) == 0) return 0;
    // The offset is tried on a local copy first. If it would shrink the line to zero length the
    // call returns 0, and the record has not been touched.
    qoParmDtLine(move, mode, &line);
    if (ZERO(CDtLine(line).GetLength())) return 0;
    return CZuCvEntityProc::ParmRecord(rec, move, rect, mode, flags);
}

// Both points go straight to the record, and the result is whatever the record reports; only a
// missing record is handled here.
int CZuCvLineEntityProc::Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) {
    return rec != nullptr ? rec->SetTipPoint(start, end) : 0;
}

int CZuCvLineEntityProc::Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first,
                                CQoDtbRecord* second) {
    // From here on both outputs are overwritten with full copies of rec, even when the split then
    // fails, so a caller must go by the return value and not by their content.
    if (first == nullptr || second == nullptr || p == nullptr) return 0;
    *first = rec;
    *second = rec;
    DtLine line{};
    if (rec.GetDtLine(&line) == 0) return 0;
    DtLine a{}, b{};
    // Only geometry and tips are changed on the copies, so both halves keep the layer, pen and
    // colour of rec. A line (0,0)-(10,0) divided at (4,0) gives (0,0)-(4,0) and (4,0)-(10,0).
    if (CDtLine(line).Divide(p, &a, &b) == 0) return 0;
    first->SetDtLine(&a);
    // The cut must not gain tips: the first half loses its end tip and the second its start tip,
    // which leaves tips only where the whole line had them.
    first->SetTipe(0);
    second->SetDtLine(&b);
    second->SetTips(0);
    return 1;
}

const char* CZuCvLineEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13125);
}

int CZuCvLineEntityProc::ResolveWithTips(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl,
                                         int dtbNo, const char* procName, const char* nodeName,
                                         void (*adjust)(CZuCvRecord&)) {
    if (rec == nullptr || ctrl == nullptr) return 0;
    // All changes are made on a copy, so rec keeps its process and attributes. The copy drops the
    // named process and the converter's sub attributes to become a bare element, and adjust, which
    // may be null, can change it further before it is resolved.
    CZuCvRecord copy(*rec);
    copy.DelEntityProc(procName);
    copy.ClearZuCvSubExAttr();
    if (adjust != nullptr) adjust(copy);
    return ResolveCopy(rec, copy, arrange, ctrl, dtbNo, nodeName);
}

int CZuCvLineEntityProc::ResolveCopy(CQoDtbRecord* rec, CZuCvRecord& copy, const ArrangeParam* arrange,
                                     CQoDtbCtrl* ctrl, int dtbNo, const char* nodeName) {
    LinAttr attr{};
    copy.GetLineAttr(&attr);
    // A line without tips needs no node of its own and is resolved as a single element.
    if (attr.Tips == 0 && attr.Tipe == 0) return EntResolvePlain(rec, copy, arrange, ctrl, dtbNo);
    // The tips are taken off the copy because ResolveTip makes them separately from rec, which
    // still has them. Left on the copy, they would appear twice.
    attr.Tips = 0;
    attr.Tipe = 0;
    copy.SetLineAttr(&attr);
    std::uint32_t node = 0;
    // Everything written between begin and end belongs to one node, so the line and its tips stay
    // together. The end call needs the index returned here.
    const int index = ctrl->WriteNodeBegin(dtbNo, nodeName, 0, &node);
    // In its own database the kernel would resolve the copy onto the record itself, which
    // goes below: the bare element is written into the node as a new record instead.
    if (ctrl == rec->GetDtbCtrl() && dtbNo == rec->GetDtbNo()) {
        ctrl->Write(dtbNo, &copy);
    } else {
        copy.Resolve(ctrl, dtbNo, arrange);
    }
    ResolveTip(rec, arrange, ctrl, dtbNo);
    ctrl->WriteNodeEnd(dtbNo, index);
    // The node is placed only after it has been ended, and only when beginning it gave a number.
    if (node != 0) EntPlaceNode(rec, ctrl, dtbNo, node);
    return 1;
}

int CZuCvLineEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    return ResolveWithTips(rec, arrange, ctrl, dtbNo, "CZuCvLineEntityProc", "BaseModule::Group::LineRec");
}

int CZuCvLineEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure, int unit,
                                        int, int separator, CString* text) const {
    if (rec == nullptr || text == nullptr) return 0;
    // A line is explained by its length alone, so the point format and the swap of X and Y are not
    // used. The string 13126 has to contain one text placeholder for the formatted length.
    const CString length = EntFormatLength(rec->GetLength(), lengthFormat, unit, separator);
    text->Format(GetEntString(13126), length.GetString());
    return 1;
}

int CZuCvLineEntityProc::DrawSignAttr(CQoDtbRecord* rec, CQoViewCtrl* view, int a, int b, int c) {
    DtLine line{};
    if (rec == nullptr || view == nullptr || rec->GetDtLine(&line) == 0) return 0;
    CQoFig* fig = view->GetFig();
    CZuCvSheetCtrl* sheets = fig != nullptr ? ZuCvCast<CZuCvSheetCtrl>(fig->GetDtbCtrl()) : nullptr;
    CZuCvSheet* sheet = sheets != nullptr ? sheets->GetSheet(CZuCvRecord::View(*rec).GetSheetNo()) : nullptr;
    // Without a figure, sheet control or sheet these values stand, and the ends are drawn at their
    // own coordinates.
    DPoint scale{1, 1}, base{};
    double angle = 0;
    if (sheet != nullptr) {
        scale = sheet->GetScale(nullptr, nullptr, nullptr, nullptr);
        base = sheet->GetBase();
        angle = sheet->GetAngle();
    }
    const double r = angle * std::numbers::pi / 180.0, cs = std::cos(r), sn = std::sin(r);
    for (const DPoint& end : {line.Start, line.End}) {
        // Each end is scaled, turned about the sheet's base and drawn. With scale 2, base (1,1)
        // and 90 degrees, the end (2,1) becomes (3,1) relative to the base, turns to (-1,3) and is
        // drawn at (0,4).
        const double x = end.x * scale.x - base.x, y = end.y * scale.y - base.y;
        view->DrawPoint(base.x + x * cs - y * sn, base.y + x * sn + y * cs, b, a, c);
    }
    return 1;
}

unsigned long CZuCvLineEntityProc::GetControlCount(CQoDtbRecord* rec) {
    DtLine line{};
    // The count has to agree with GetControlPoints, which writes two points without knowing the
    // size of the caller's array.
    return rec != nullptr && rec->GetDtLine(&line) != 0 ? 2 : 0;
}

unsigned long CZuCvLineEntityProc::GetControlPoints(CQoDtbRecord* rec, DPoint* points) {
    DtLine line{};
    if (rec == nullptr || points == nullptr || rec->GetDtLine(&line) == 0) return 0;
    points[0] = line.Start;
    points[1] = line.End;
    return 2;
}

int CZuCvLineEntityProc::GetBalancePoint(CQoDtbRecord* rec, DPoint* point) {
    // When the balance point is switched off for the record, the output keeps its old value. When
    // the record has no line it is set to zero instead, and both cases return 0.
    if (rec == nullptr || point == nullptr || IsBalancePoint(rec) == 0) return 0;
    DtLine line{};
    *point = DPoint{};
    if (rec->GetDtLine(&line) == 0) return 0;
    // The balance point is the middle of the line, for (0,0)-(10,4) the point (5,2).
    point->x = (line.Start.x + line.End.x) * 0.5;
    point->y = (line.Start.y + line.End.y) * 0.5;
    return 1;
}

int CZuCvLineEntityProc::SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    // The sizes are stored under the line process's own key. AddPass reads them under this key and
    // has to store them again under the polyline's.
    return EntSetTipInfo(rec, kZuCvLineEntityProc, info);
}

int CZuCvLineEntityProc::GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    return EntGetTipInfo(rec, kZuCvLineEntityProc, info);
}

CCarrowbySubEntityProc* CZuCvLineEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    // The record is not looked at, so every line gets the same companion class; the two getters
    // below work alike.
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvLineSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvLineEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvLinePropertyEntityProc");
}

CZuCvCustomStdCheckEntityProc* CZuCvLineEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CZuCvLineStdCheckEntityProc");
}

// ---- property process ---------------------------------------------------------------

int CZuCvLinePropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    // The base class goes first and can refuse. The groups then follow in the order in which they
    // are shown, and the end item must come last.
    if (CZuCvPropertyEntityProc::DoProperty(rec, block) == 0) return 0;
    AddLineGroup(rec, block);
    AddLineAttrItems(rec, block);
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvLinePropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (CZuCvPropertyEntityProc::ModifyRecord(rec, block) == 0) return 0;
    SetLineGroup(rec, block);
    SetLineAttrRecord(rec, block);
    SetContourInfo(rec, block);
    // The record is stored once, after all three groups have been applied, so the database never
    // receives a line with only some of the edits.
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

int CZuCvLinePropertyEntityProc::GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    const int layer = GetCPEStyleLayer(rec, style);
    // Both parts are fetched before the results are combined. Calling them inside the condition
    // would skip the line attributes whenever the layer had already succeeded.
    const int line = GetCPEStyleLinAttr(rec, style);
    return layer != 0 || line != 0 ? 1 : 0;
}

int CZuCvLinePropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    const int layer = ApplyCPEStyleLayer(rec, style);
    const int line = ApplyCPEStyleLinAttr(rec, style);
    // When neither part changed anything the record is not stored again.
    if (layer == 0 && line == 0) return 0;
    return EntUpdateRecord(rec);
}

// ---- standard-check process ---------------------------------------------------------

namespace {

bool HasLayerAndSet(const CZuCvStdCheckItemGroup* group) {
    return group->GetStdLayerInfo() != nullptr && group->GetCheckSet() != nullptr;
}

// The pen's width in the record's figure, -1 without figure.
double PenWidthOf(CQoDtbRecord* rec) {
    CQoFig* fig = FigOf(rec);
    if (fig == nullptr) return -1;
    ColorInfo colors{};
    fig->GetFigInt()->GetColorInfo(&colors);
    const int pen = rec->GetPen();
    // A pen outside 0 to 15 gives -1 as well. No real width matches that, so CheckLineWidth
    // reports such a frame line as an error and does not let it pass.
    return pen >= 0 && pen < 16 ? colors.Pen[pen].PenWidth : -1;
}

// The required width of the frame line: entry (frame width number - 1) of the list.
bool FrameWidth(const CZuCvFlame* frame, const CZuCvLineWidth* widths, double* width) {
    if (frame == nullptr || widths == nullptr) return false;
    // Frame width numbers count from 1: number 1 picks entry 0, while number 0 gives -1 and is
    // refused. The output is written only when the result is true.
    const int index = static_cast<int>(frame->GetLineWidth()) - 1;
    if (index < 0 || index >= widths->GetLineWidthCount()) return false;
    *width = widths->GetLineWidth(index);
    return true;
}

}  // namespace

int CZuCvLineStdCheckEntityProc::CheckLineStyle(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr || !HasLayerAndSet(group)) return 1;
    CZuCvStdCheckSet* set = group->GetCheckSet();
    const bool frame = IsFrameElement(group);
    // Lines of the drawing frame have their own switches, and further down their own record and
    // error kinds (10 and 23, not RecKind() and 0), so frame errors can be told from those of
    // ordinary lines.
    const int on = frame ? set->GetStdCheckFrameSet()->FrameLineStyle : set->GetStdCheckLineSet()->LineStyle;
    // A check that is switched off, or a layer that allows any style, counts as passed.
    if (on == 0 || group->GetStdLayerInfo()->IsAnyLineStyle() != 0) return 1;
    group->SetRecKind(frame ? 10 : RecKind());
    group->SetErrorKind(frame ? 23 : 0);
    group->SetCheckLineStyle(group->GetDtbRecord()->GetLineStyle());
    return CheckLineStyleSub(group);
}

int CZuCvLineStdCheckEntityProc::CheckLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr) return 1;
    CQoDtbRecord* rec = group->GetDtbRecord();
    CZuCvStdCheckSet* set = group->GetCheckSet();
    if (IsFrameElement(group)) {
        if (group->GetFlame() == nullptr || set == nullptr || set->GetStdCheckFrameSet()->FrameLineWidth == 0) return 1;
        double required = 0;
        if (!FrameWidth(group->GetFlame(), group->GetLineWidth(), &required)) return 1;
        // A frame line is judged by the real width of its pen in the figure, not by the pen
        // number, so two pens of equal width are equally good.
        if (ZERO(PenWidthOf(rec) - required)) return 1;
        // The error is listed only if there is a list and the group allows adding, but the result
        // is 0 in either case.
        if (group->GetStdErrorKind() != nullptr && group->IsAddError() != 0)
            group->GetStdErrorKind()->Add(static_cast<int>(rec->GetElemNo()), rec->GetDtbNo(), 10, 24, CString());
        return 0;
    }
    // The pen is noted before the switch is tested, so the plan learns which widths are in use
    // even when widths are not checked. Frame lines have already returned and are not counted.
    if (group->GetStdPlanCheckInfo() != nullptr) group->GetStdPlanCheckInfo()->AddUseLineWidth(rec->GetPen());
    if (set == nullptr || set->GetStdCheckLineSet()->LineWidth == 0 || group->GetLineWidth() == nullptr) return 1;
    group->SetRecKind(RecKind());
    group->SetErrorKind(1);
    group->SetCheckLineWidth(rec->GetPen());
    return CheckLineWidthSub(group);
}

int CZuCvLineStdCheckEntityProc::CheckLineColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr || !HasLayerAndSet(group)) return 1;
    CZuCvStdCheckSet* set = group->GetCheckSet();
    const bool frame = IsFrameElement(group);
    const int on = frame ? set->GetStdCheckFrameSet()->FrameLineColor : set->GetStdCheckLineSet()->LineColor;
    if (on == 0) return 1;
    const CZuCvStdLayerColorList* colors = group->GetStdLayerInfo()->GetStdLayerColorList();
    // A layer that sets no colours, or allows any, has nothing to compare with.
    if (colors->GetUseColor() == 0 || colors->IsAnyColor() != 0) return 1;
    group->SetRecKind(frame ? 10 : RecKind());
    group->SetErrorKind(frame ? 25 : 2);
    group->SetCheckLineColor(group->GetDtbRecord()->GetColorNo());
    return CheckLineColorSub(group);
}

int CZuCvLineStdCheckEntityProc::PatternCheck(CZuCvCheckPatternData* pattern, int recKind, int errorKind) {
    if (pattern == nullptr || pattern->GetDtbRec() == nullptr) return 1;
    CQoDtbRecord* rec = pattern->GetDtbRec();
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(rec);
    group.SetDtbNo(rec->GetDtbNo());
    group.SetElemNo(static_cast<int>(rec->GetElemNo()));
    group.SetRecKind(recKind);
    group.SetErrorKind(errorKind);
    // The shared check methods must not add to an error list here; a failure is recorded in the
    // pattern data at the end instead.
    group.SetAddError(0);
    int result = 1;
    switch (errorKind) {
        case 0:
            group.SetStdLayerInfo(pattern->GetLayerInfo());
            group.SetCheckLineStyle(rec->GetLineStyle());
            result = CheckLineStyleSub(&group);
            break;
        case 1:
            // As in CheckLineWidth, the pen is noted whatever the outcome of the check.
            if (pattern->GetPlanCheckInfo() != nullptr) pattern->GetPlanCheckInfo()->AddUseLineWidth(rec->GetPen());
            group.SetStdPlanCheckInfo(pattern->GetPlanCheckInfo());
            group.SetLineWidth(pattern->GetLineWidth());
            group.SetCheckLineWidth(rec->GetPen());
            result = CheckLineWidthSub(&group);
            break;
        default:
            group.SetStdLayerInfo(pattern->GetLayerInfo());
            group.SetCheckLineColor(rec->GetColorNo());
            result = CheckLineColorSub(&group);
            break;
    }
    if (result == 0) {
        // The error kind picks the value to report: 0 the style, 1 the pen, anything above the
        // colour. A width failure with pen 5 therefore records 5.
        const int values[] = {rec->GetLineStyle(), rec->GetPen(), rec->GetColorNo()};
        pattern->AddErrorData(values[errorKind < 2 ? errorKind : 2]);
    }
    return result;
}

int CZuCvLineStdCheckEntityProc::CheckPatternLineStyle(CZuCvCheckPatternData* pattern) {
    return PatternCheck(pattern, 2, 0);
}

int CZuCvLineStdCheckEntityProc::CheckPatternLineWidth(CZuCvCheckPatternData* pattern) {
    return PatternCheck(pattern, 2, 1);
}

int CZuCvLineStdCheckEntityProc::CheckPatternLineColor(CZuCvCheckPatternData* pattern) {
    return PatternCheck(pattern, 2, 2);
}

int CZuCvLineStdCheckEntityProc::AmendLineStyle(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntLineStyleAmendOn(group)) return 0;
    return AmendLineStyleSub(group);
}

int CZuCvLineStdCheckEntityProc::AmendLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr) return 0;
    // Without a set of automatic amendments there are no switches to ask, and the width is amended
    // directly.
    if (group->GetAutoAmendSet() == nullptr) return AmendLineWidthSub(group);
    if (!EntLineWidthAmendOn(group)) return 0;
    if (!IsFrameElement(group)) return AmendLineWidthSub(group);
    CQoDtbRecord* rec = group->GetDtbRecord();
    if (group->GetFlame() == nullptr || rec == nullptr) return 0;
    CZuCvStdManager* manager = GetStdManager();
    // The frame's widths come from the standard selected for the record's figure and not from the
    // group's own list.
    CZuCvStdItem* std = manager != nullptr ? manager->GetStdMaster()->GetSelectStd(FigOf(rec)) : nullptr;
    double required = 0;
    int pen = -1;
    // Three things must succeed: a standard is selected, it has the frame's width number, and some
    // pen has that width. For number 2 the second width in the list is wanted, and the pen found
    // for it is set.
    if (std != nullptr && FrameWidth(group->GetFlame(), std->GetLineWidthList(), &required) &&
        GetLineWidthNo(rec, required, &pen) != 0) {
        rec->SetPen(pen);
        CZuCvRecord stored(*rec);
        // The pen is already changed in the record at hand; the database is updated only if its
        // control is of the converter's kind.
        if (auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(rec->GetDtbCtrl())) ctrl->ZuCvUpdate(stored, 0);
    } else if (group->GetStdPlanCheckInfo() != nullptr) {
        // When no fitting pen can be set, the plan is told that the frame was not amended.
        group->GetStdPlanCheckInfo()->SetFrameAmend(0);
    }
    return 0;
}

int CZuCvLineStdCheckEntityProc::AmendLineColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntColorAmendOn(group)) return 0;
    return AmendLineColorSub(group);
}

// ---- record sub-entity process -------------------------------------------------------

int CZuCvLineSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    return EntGetPenColorArray(rec, list);
}

int CZuCvLineSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    return EntUpdatePen(rec, list, index);
}

int CZuCvLineSubEntityProc::CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) {
    if (rec == nullptr || oldPoint == nullptr || newPoint == nullptr) return 0;
    if (CDtPoint(*oldPoint) == CDtPoint(*newPoint)) return 0;
    DtLine line{};
    if (rec->GetDtLine(&line) == 0) return 0;
    // The move is tried on a local line, so asking changes nothing. For (0,0)-(10,0), moving (0,0)
    // onto (10,0) is refused because the line would have no length left.
    if (CDtPoint(*oldPoint) == CDtPoint(line.Start)) {
        line.Start = *newPoint;
    } else if (CDtPoint(*oldPoint) == CDtPoint(line.End)) {
        line.End = *newPoint;
    } else {
        return 0;
    }
    return CDtLine(line).IsZero() != 0 ? 0 : 1;
}

int CZuCvLineSubEntityProc::CanAddPass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) {
    DtLine line{};
    if (rec == nullptr || point == nullptr || rec->GetDtLine(&line) == 0) return 0;
    const DPoint points[] = {line.Start, line.End};
    // The line is treated as a polyline of two points to use its search for a near edge; a
    // negative result means the point is not near.
    CDtPolyLine poly(points, 2, 0);
    if (poly.FindNearLine(point, 0, nullptr, nullptr) < 0) return 0;
    // The new point always goes between the two ends and so takes index 1. AddPass knows this and
    // ignores its index arguments.
    if (index != nullptr) *index = 1;
    return 1;
}

int CZuCvLineSubEntityProc::AddPass(CQoDtbRecord* rec, const DPoint* point, int, int, int) {
    DtLine line{};
    if (rec == nullptr || point == nullptr || rec->GetDtLine(&line) == 0) return 0;
    // A line can't hold a third point, so the record becomes a polyline. Adding (4,3) to
    // (0,0)-(10,0) gives the points (0,0), (4,3), (10,0).
    const DPoint points[] = {line.Start, *point, line.End};
    CDtPolyLine poly(points, 3, 0);
    // The line's attribute and tip sizes as its converter line attribute gives them.
    LinAttr attr{};
    _ZuCvTipInfo tip = kZuCvTipInfoDefault;
    CZuCvRecord zucv(*rec);
    rec->GetLineAttr(&attr);
    // The tip sizes have to be read before the extended attributes are cleared below. The defaults
    // set above stand in when the line has none stored.
    EntGetTipInfo(&zucv, kZuCvLineEntityProc, &tip);
    zucv.ClearExAttr();
    zucv.ClearSubExAttr();
    zucv.SetDtPolyLine(poly);
    CZuCvPolylineRec polyline(zucv);
    polyline.SetInitRecData();
    // The attributes and tips are put back after the initialising call, so that it can't overwrite
    // them, and the tips now go under the polyline's key.
    polyline.SetLineAttr(&attr);
    EntSetTipInfo(&polyline, kZuCvPolylineEntityProc, &tip);
    zucv = polyline;
    *rec = zucv;
    return 1;
}
