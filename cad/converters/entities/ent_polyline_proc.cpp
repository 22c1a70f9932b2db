/*
 * Handles polylines and ellipses in the converter: element processing, property rows,
 * drawing-standard checks and the editing of polyline points. The element process of each type is
 * the entry point and hands out its property, check and sub-entity companions, which it looks up
 * by class-name string. Geometry lives in the record, so an edit reads it into a local value,
 * changes that and sets it back; without the set call nothing is stored. The editing calls come in
 * pairs: a Can... query finds the index, and the matching call uses it without testing it again.
 * Work shared with other curve types goes to the Ent... helpers and the base classes.
 */
#include "cad/converters/entities/ent_polyline_proc.h"

#include <cmath>

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"

// The companion getters below pass these class names as strings to EntFindCompanion, so a renamed
// class needs its string changed too. Spelling counts: the polyline check class is written
// PolyLine, while its siblings are written Polyline.
VT_IMPLEMENT_DYNCREATE(CZuCvPolylineEntityProc, CZuCvLineEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvPolylinePropertyEntityProc, CZuCvArcPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvPolyLineStdCheckEntityProc, CZuCvLineStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvPolylineSubEntityProc, CZuCvLineSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvEllipseEntityProc, CZuCvArcEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvEllipsePropertyEntityProc, CZuCvArcPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvEllipseStdCheckEntityProc, CZuCvArcStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvEllipseSubEntityProc, CZuCvArcSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvCharBackSubEntityProc, CCarrowbySubEntityProc)

namespace {

// ---- polyline rows --------------------------------------------------------------------

constexpr EntRowDef kPolylineRows[] = {
    {50200, kEntKindHeader, kEntityItemHeader, 13184, 0},
    {50201, kEntKindLength, kEntityItemDisplayOnly, 13185, 13300},
    {50202, kEntKindWhole, kEntityItemDisplayOnly, 13186, 13301},
};

// Adds the polyline's rows, a header with length and point count. Both values are display only,
// because they follow from the points. The 3 passed to EntBeginOwnGroup matches the size of
// kPolylineRows, header included, so a new row changes both.
void AddPolylineGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (block->IsFirstPluralVisbleFalseItem() != 0) return;
    CDtPolyLine poly;
    if (rec->GetDtPolyLine(&poly) == 0) return;
    EntBeginOwnGroup(block, kPolylineRows[0], rec, 3);
    EntAddRow(block, kPolylineRows[1], rec, rec->GetLength());
    EntAddRow(block, kPolylineRows[2], rec, poly.GetCount());
}

// ---- ellipse rows ---------------------------------------------------------------------

constexpr int kEllipseGroup = 50400;
// The order of this table is a contract: AddEllipseGroup fills it by index and SetEllipseGroup
// reads the rows back by their offset from the header. Moving a row here without changing both
// would put a value into the wrong field.
constexpr EntRowDef kEllipseRows[] = {
    {50400, kEntKindHeader, kEntityItemHeader, 13074, 0},
    {50401, kEntKindLength, kEntityItemDisplayOnly, 13075, 13291},
    {50402, kEntKindX, 0, 13072, 13292},
    {50403, kEntKindY, 0, 13073, 13293},
    {50404, kEntKindLength, 0, 13076, 13294},
    {50405, kEntKindLength, 0, 13077, 13295},
    {50406, kEntKindAngle, 0, 13069, 13296},
    {50407, kEntKindEllipseAngle, 0, 13071, 13297},
    {50408, kEntKindEllipseAngle, 0, 13070, 13298},
    {50409, kEntKindChoice, 0, 13079, 13299},
};

// Shows the ellipse as a header and nine rows, and adds nothing when the block reports a first
// plural invisible item or the record holds no ellipse. Only the length is display only; the other
// rows are read back by SetEllipseGroup.
void AddEllipseGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (block->IsFirstPluralVisbleFalseItem() != 0) return;
    DtEllipse e{};
    if (rec->GetDtEllipse(&e) == 0) return;
    EntBeginOwnGroup(block, kEllipseRows[0], rec, 10);
    EntAddRow(block, kEllipseRows[1], rec, rec->GetLength());
    EntAddRow(block, kEllipseRows[2], rec, e.Center.x);
    EntAddRow(block, kEllipseRows[3], rec, e.Center.y);
    // Both radii carry a limit of above 0, since an ellipse with a zero or negative radius has no
    // usable shape.
    EntAddRow(block, kEllipseRows[4], rec, e.Rl)->SetLimit(0, kLimitAbove, 0, 0);
    EntAddRow(block, kEllipseRows[5], rec, e.Rs)->SetLimit(0, kLimitAbove, 0, 0);
    EntAddRow(block, kEllipseRows[6], rec, e.Angle);
    EntAddRow(block, kEllipseRows[7], rec, e.As);
    EntAddRow(block, kEllipseRows[8], rec, e.Ae);
    CZuCvEntityItem* direction = EntAddRow(block, kEllipseRows[9], rec, static_cast<int>(e.Condition & kDtClockwise));
    direction->m_strChoice = GetEntString(13078);
}

// Writes the edited rows back to the record. A negative result from EntAppliedGroup means there is
// no group to apply, and the record is then left untouched.
void SetEllipseGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    const int at = EntAppliedGroup(block, kEllipseGroup);
    if (at < 0) return;
    DtEllipse e{};
    if (rec->GetDtEllipse(&e) == 0) return;
    // The ellipse's fields are packed: read into aligned values first.
    double values[] = {e.Center.x, e.Center.y, e.Rl, e.Rs, e.Angle, e.As, e.Ae};
    // Offset 0 is the header and 1 the display-only length, so the editable numbers start at 2.
    // For example, i = 2 reads offset 4, row 50404, into Rl, and i = 6 reads offset 8, row 50408,
    // into Ae.
    for (int i = 0; i < 7; ++i) EntRowDouble(block, at + 2 + i, &values[i]);
    e.Center = DPoint{values[0], values[1]};
    e.Rl = values[2];
    e.Rs = values[3];
    e.Angle = values[4];
    e.As = values[5];
    e.Ae = values[6];
    int clockwise = 0;
    // The direction changes only when its row yields a value. Any nonzero choice sets the
    // clockwise bit, zero clears it, and the other Condition bits, such as full and area, are
    // kept.
    if (EntRowInt(block, at + 9, &clockwise)) {
        e.Condition =
            static_cast<std::uint16_t>(clockwise != 0 ? e.Condition | kDtClockwise : e.Condition & ~kDtClockwise);
    }
    // The record is set once, after all rows are read, so centre, radii, angles and direction
    // change together.
    rec->SetDtEllipse(&e);
}

// The inclination of a resolved ellipse lies in [0, 360).
void NormaliseInclination(CZuCvRecord& copy) {
    DtEllipse e{};
    if (copy.GetDtEllipse(&e) == 0) return;
    // fmod keeps the sign of its first argument, so a negative angle needs one more turn: 725
    // gives 5, while -30 stays -30 and becomes 330.
    double angle = std::fmod(static_cast<double>(e.Angle), 360.0);
    if (angle < 0) angle += 360.0;
    // A tiny negative angle such as -1e-20 rounds to exactly 360 when 360 is added. This line
    // turns it into 0 and keeps the upper bound exclusive.
    if (angle >= 360.0) angle = 0;
    e.Angle = angle;
    copy.SetDtEllipse(&e);
}

// A filled element of a frame does not count as a frame line and is checked as an ordinary line.
// The record is dereferenced here, so callers must have ruled out a null group and a null record
// first.
bool IsFrameLine(const CZuCvStdCheckItemGroup* group) {
    return group->IsFrame() != 0 && group->GetDtbRecord()->IsFillElem() == 0;
}

}  // namespace

// ---- polyline element process ---------------------------------------------------------

int CZuCvPolylineEntityProc::ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode,
                                        unsigned long flags) {
    // The shape is saved before the base class changes the record, because a stretch can pull all
    // points together. The saved copy is the only way back from that.
    if (rec == nullptr) return 0;
    CDtPolyLine kept;
    if (rec->GetDtPolyLine(&kept) == 0) return 0;
    const int result = CZuCvEntityProc::ParmRecord(rec, move, rect, mode, flags);
    CDtPolyLine moved;
    if (rec->GetDtPolyLine(&moved) == 0) return result;
    moved.Normalize();
    // If the changed polyline has shrunk to zero length, the old geometry is put back, otherwise
    // the normalised one is stored. The caller gets the base class result in both cases, so a
    // nonzero result does not prove that the shape changed.
    rec->SetDtPolyLine(ZERO(moved.GetLength()) ? kept : moved);
    return result;
}

// Splits the polyline at p into two records that start as full copies and so keep attributes such
// as layer and colour. When the split itself fails, 0 is returned but both outputs have already
// been overwritten with the whole record.
int CZuCvPolylineEntityProc::Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first,
                                    CQoDtbRecord* second) {
    if (first == nullptr || second == nullptr || p == nullptr) return 0;
    *first = rec;
    *second = rec;
    CDtPolyLine poly;
    if (rec.GetDtPolyLine(&poly) == 0) return 0;
    CDtPolyLine a, b;
    if (poly.Divide(p, &a, &b) == 0) return 0;
    // The parts are new polylines, so the fill flag has to be carried over from the source record.
    a.SetArea(rec.IsFillElem());
    b.SetArea(rec.IsFillElem());
    first->SetDtPolyLine(a);
    // The cut ends get no tip: the first part keeps its start tip and loses its end tip, and the
    // second part does the reverse.
    first->SetTipe(0);
    second->SetDtPolyLine(b);
    second->SetTips(0);
    return 1;
}

const char* CZuCvPolylineEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13182);
}

// Refuses a polyline with fewer than two points or without length, returning 0 before anything is
// written. Otherwise the normalised points are stored first, so that ResolveWithTips works on
// them.
int CZuCvPolylineEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    CDtPolyLine poly;
    if (rec == nullptr || rec->GetDtPolyLine(&poly) == 0 || poly.GetCount() <= 1) return 0;
    {
        // The distance tolerance of 1e-6 is meant for the zero-length test alone. The braces end
        // its scope before Normalize runs.
        CQoErrorDist scope(1e-6);
        if (poly.IsZeroLength() != 0) return 0;
    }
    poly.Normalize();
    rec->SetDtPolyLine(poly);
    return ResolveWithTips(rec, arrange, ctrl, dtbNo, "CZuCvPolylineEntityProc", "BaseModule::Group::PolylineRec");
}

// Gives the length as text. The point format and the swap flag are unnamed because a length has no
// use for them.
int CZuCvPolylineEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure, int unit,
                                            int, int separator, CString* text) const {
    if (rec == nullptr || text == nullptr) return 0;
    const CString length = EntFormatLength(rec->GetLength(), lengthFormat, unit, separator);
    text->Format(GetEntString(13183), length.GetString());
    return 1;
}

// Replaces the polyline by one line record per segment. The same line object is reused for every
// write, so layer and line attributes are set once and only the geometry and tips change in the
// loop. Lines go to the work database if one is given, otherwise to the record's own database.
int CZuCvPolylineEntityProc::ToLine(CQoDtbRecord* rec, CQoWorkDtb* work) {
    CZuCvLineRec line;
    line.InitZuCvRecord();
    CDtPolyLine poly;
    if (rec == nullptr || rec->GetDtPolyLine(&poly) == 0) return 0;
    poly.Normalize();
    CZuCvRecord zucv(*rec);
    ZuCvLinAttr attr{};
    // The tip information has a default before the read.
    attr.TipInfo = kZuCvTipInfoDefault;
    if (zucv.GetZuCvLineAttr(&attr) != 0) line.SetZuCvLineAttr(&attr);
    line.SetLayNo(static_cast<int>(rec->GetLayNo()));
    // A record without a figure is refused here, before any line is written or the polyline
    // deleted.
    if (rec->GetFig() == nullptr) return 0;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    const int dtbNo = rec->GetDtbNo();
    // The tips are read once before the loop, because SetTip overwrites them in the shared line
    // object on each pass.
    int tips = 0, tipe = 0;
    line.GetTip(&tips, &tipe);
    for (int i = 0;; ++i) {
        DtLine segment{};
        const int flags = poly.GetDtLine(i, &segment);
        if (flags == 0) break;
        line.SetDtLine(&segment);
        // Flag 0x10 lets a segment carry the start tip and 0x20 the end tip. With two segments
        // flagged 0x10 and 0x20, the lines get (tips, 0) and (0, tipe); a single segment flagged
        // 0x30 gets both. Inner joints therefore stay without tips.
        line.SetTip((flags & 0x10) != 0 ? tips : 0, (flags & 0x20) != 0 ? tipe : 0);
        if (work != nullptr) {
            work->Write(&line, -1, 0, 1);
        } else if (ctrl != nullptr) {
            ctrl->Write(dtbNo, &line);
        }
        // Flag 0x20 also ends the loop, so no segment after the one with the end tip is written.
        if ((flags & 0x20) != 0) break;
    }
    // The polyline is deleted last, after its segments are written. This also happens when the
    // lines went to the work database, so the caller must then keep that output or the element is
    // lost.
    if (ctrl != nullptr) ctrl->Delete(*rec);
    return 1;
}

int CZuCvPolylineEntityProc::GetBalancePoint(CQoDtbRecord* rec, DPoint* point) {
    CDtPolyLine poly;
    if (rec == nullptr || point == nullptr || IsBalancePoint(rec) == 0 || rec->GetDtPolyLine(&poly) == 0) return 0;
    return EntSegmentMiddleMean(poly, point);
}

int CZuCvPolylineEntityProc::SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    return EntSetTipInfo(rec, kZuCvPolylineEntityProc, info);
}

int CZuCvPolylineEntityProc::GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    return EntGetTipInfo(rec, kZuCvPolylineEntityProc, info);
}

// For a polyline the fill state is the area flag of its geometry, not an attribute, so the whole
// polyline is read and set again.
int CZuCvPolylineEntityProc::SetZuCvFillElem(CZuCvRecord* rec, int on) {
    CDtPolyLine poly;
    if (rec == nullptr || rec->GetDtPolyLine(&poly) == 0) return 0;
    poly.SetArea(on);
    rec->SetDtPolyLine(poly);
    return 1;
}

CCarrowbySubEntityProc* CZuCvPolylineEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvPolylineSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvPolylineEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvPolylinePropertyEntityProc");
}

CZuCvCustomStdCheckEntityProc* CZuCvPolylineEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CZuCvPolyLineStdCheckEntityProc");
}

// ---- polyline property process --------------------------------------------------------

void CZuCvPolylinePropertyEntityProc::AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    AddPolylineGroup(rec, block);
}

void CZuCvPolylinePropertyEntityProc::AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    CDtPolyLine poly;
    LinAttr attr{};
    if (rec->GetDtPolyLine(&poly) == 0 || rec->GetLineAttr(&attr) == 0) return;
    AddFillAttr(&attr, poly.IsClose(), poly.IsArea(), rec->GetDtbNo(), rec->GetElemNo(), block);
}

// closed and filled go in with the polyline's present state and come back with the block's values.
// The two flags belong to the geometry and the rest to the line attributes, which is why both are
// stored.
void CZuCvPolylinePropertyEntityProc::SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    CDtPolyLine poly;
    LinAttr attr{};
    if (rec->GetDtPolyLine(&poly) == 0 || rec->GetLineAttr(&attr) == 0) return;
    int closed = poly.IsClose();
    int filled = poly.IsArea();
    GetFillAttr(&attr, &closed, &filled, block);
    poly.SetClose(closed);
    poly.SetArea(filled);
    rec->SetDtPolyLine(poly);
    rec->SetLineAttr(&attr);
}

// ---- polyline standard-check process --------------------------------------------------

int CZuCvPolyLineStdCheckEntityProc::CheckLineStyle(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr || group->GetStdLayerInfo() == nullptr ||
        group->GetCheckSet() == nullptr)
        return 1;
    CZuCvStdCheckSet* set = group->GetCheckSet();
    const bool frame = IsFrameLine(group);
    const int on = frame ? set->GetStdCheckFrameSet()->FrameLineStyle : set->GetStdCheckLineSet()->LineStyle;
    if (on == 0 || group->GetStdLayerInfo()->IsAnyLineStyle() != 0) return 1;
    group->SetRecKind(frame ? 10 : 2);
    group->SetErrorKind(frame ? 23 : 0);
    group->SetCheckLineStyle(group->GetDtbRecord()->GetLineStyle());
    return CheckLineStyleSub(group);
}

int CZuCvPolyLineStdCheckEntityProc::CheckLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr) return 1;
    if (IsFrameLine(group)) return CZuCvLineStdCheckEntityProc::CheckLineWidth(group);
    CQoDtbRecord* rec = group->GetDtbRecord();
    // The pen is noted as used before the switch is tested, so the plan's list of used widths also
    // covers lines whose width check is off.
    if (group->GetStdPlanCheckInfo() != nullptr) group->GetStdPlanCheckInfo()->AddUseLineWidth(rec->GetPen());
    if (group->GetCheckSet() == nullptr || group->GetCheckSet()->GetStdCheckLineSet()->LineWidth == 0 ||
        group->GetLineWidth() == nullptr)
        return 1;
    group->SetRecKind(2);
    group->SetErrorKind(1);
    group->SetCheckLineWidth(rec->GetPen());
    return CheckLineWidthSub(group);
}

// Tests the colour against the layer's list, and returns 1 if that list is unused or allows any
// colour. Kinds are 10 and 25 for a frame line, 2 and 2 for other lines.
int CZuCvPolyLineStdCheckEntityProc::CheckLineColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || group->GetDtbRecord() == nullptr || group->GetStdLayerInfo() == nullptr ||
        group->GetCheckSet() == nullptr)
        return 1;
    CZuCvStdCheckSet* set = group->GetCheckSet();
    const bool frame = IsFrameLine(group);
    const int on = frame ? set->GetStdCheckFrameSet()->FrameLineColor : set->GetStdCheckLineSet()->LineColor;
    if (on == 0) return 1;
    const CZuCvStdLayerColorList* colors = group->GetStdLayerInfo()->GetStdLayerColorList();
    if (colors->GetUseColor() == 0 || colors->IsAnyColor() != 0) return 1;
    CQoDtbRecord* rec = group->GetDtbRecord();
    group->SetRecKind(frame ? 10 : 2);
    group->SetErrorKind(frame ? 25 : 2);
    // A filled polyline has two colours to test. The fill colour comes first and a failure there
    // returns at once, leaving the fill colour as the group's check colour; the line colour is
    // tested only if the fill passes.
    if (!frame && rec->IsFillElem() != 0) {
        group->SetCheckLineColor(rec->GetFillColorNo());
        if (CheckLineColorSub(group) == 0) return 0;
    }
    group->SetCheckLineColor(rec->GetColorNo());
    return CheckLineColorSub(group);
}

// Without an automatic amend set the width is amended directly. With one, its width switch must be
// on, or 0 is returned and nothing changes. Only a frame line whose group has a GetFlame result
// goes to the base class.
int CZuCvPolyLineStdCheckEntityProc::AmendLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr) return 0;
    if (group->GetAutoAmendSet() == nullptr) return AmendLineWidthSub(group);
    if (!EntLineWidthAmendOn(group)) return 0;
    // The null test must stand before IsFrameLine, which dereferences the record.
    if (group->GetDtbRecord() == nullptr || !IsFrameLine(group) || group->GetFlame() == nullptr)
        return AmendLineWidthSub(group);
    return CZuCvLineStdCheckEntityProc::AmendLineWidth(group);
}

// ---- polyline record sub-entity process ------------------------------------------------

int CZuCvPolylineSubEntityProc::CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) {
    if (rec == nullptr || oldPoint == nullptr || newPoint == nullptr) return 0;
    if (CDtPoint(*oldPoint) == *newPoint) return 0;
    CDtPolyLine poly;
    if (rec->GetDtPolyLine(&poly) == 0) return 0;
    const int index = poly.FindPoint(oldPoint, 0, 1);
    if (index < 0) return 0;
    CZuCvDtPolyLine moved(poly);
    return moved.CanMovePass(index, newPoint);
}

int CZuCvPolylineSubEntityProc::CanDeletePass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) {
    CDtPolyLine poly;
    // At least three points are needed, so that two remain after the deletion.
    if (rec == nullptr || point == nullptr || rec->GetDtPolyLine(&poly) == 0 || poly.GetCount() <= 2) return 0;
    const int at = poly.FindPoint(point, 0, 1);
    if (at < 0) return 0;
    if (index != nullptr) *index = at;
    return 1;
}

// Does not repeat the tests of CanDeletePass: the index must come from there and the polyline must
// be unchanged since, or the wrong point is removed.
int CZuCvPolylineSubEntityProc::DeletePass(CQoDtbRecord* rec, int index, int, int) {
    CDtPolyLine poly;
    if (rec == nullptr || rec->GetDtPolyLine(&poly) == 0) return 0;
    poly.DelPoint(index);
    rec->SetDtPolyLine(poly);
    return 1;
}

int CZuCvPolylineSubEntityProc::CanAddPass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) {
    CDtPolyLine poly;
    if (rec == nullptr || point == nullptr || rec->GetDtPolyLine(&poly) == 0) return 0;
    return CanAddPassOn(poly, point, index);
}

// Finds where a new point belongs, using the segment nearest to point. It takes a bare polyline,
// so it also serves callers that hold no record.
int CZuCvPolylineSubEntityProc::CanAddPassOn(const CDtPolyLine& poly, const DPoint* point, int* index) {
    if (point == nullptr || poly.GetCount() < 1) return 0;
    const int segment = poly.FindNearLine(point, 0, nullptr, nullptr);
    if (segment < 0) return 0;
    if (index != nullptr) {
        // A new point goes after the start of its segment: near segment 1, between points 1 and 2,
        // the index is 2. A closed pair runs there and back over the same two points, so either
        // segment gives index 1, as does a single point.
        const bool one = poly.GetCount() == 1;
        const bool closedPair = poly.GetCount() == 2 && poly.IsClose() != 0;
        *index = one || closedPair ? 1 : segment + 1;
    }
    return 1;
}

// Inserts at the index given by CanAddPass without checking it again, so the polyline must not
// change between the two calls.
int CZuCvPolylineSubEntityProc::AddPass(CQoDtbRecord* rec, const DPoint* point, int index, int, int) {
    CDtPolyLine poly;
    if (rec == nullptr || point == nullptr || rec->GetDtPolyLine(&poly) == 0) return 0;
    poly.InsertPoint(index, point);
    rec->SetDtPolyLine(poly);
    return 1;
}

// ---- ellipse element process ------------------------------------------------------------

int CZuCvEllipseEntityProc::ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode,
                                       unsigned long flags) {
    const int result = CZuCvEntityProc::ParmRecord(rec, move, rect, mode, flags);
    if (result != 0) {
        if (auto* zucv = dynamic_cast<CZuCvRecord*>(rec)) {
            GetZuCvElemConvManager()->DoConvert(*zucv, 0);
        } else {
            // DoConvert needs a converter record, so a plain kernel record is converted as a copy
            // and then assigned back.
            CZuCvRecord copy(*rec);
            GetZuCvElemConvManager()->DoConvert(copy, 0);
            *rec = copy;
        }
    }
    return result;
}

// Works like the polyline split: both outputs start as full copies, are overwritten even if the
// split fails, and have no tip at the cut.
int CZuCvEllipseEntityProc::Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first,
                                   CQoDtbRecord* second) {
    if (first == nullptr || second == nullptr || p == nullptr) return 0;
    *first = rec;
    *second = rec;
    DtEllipse e{};
    if (rec.GetDtEllipse(&e) == 0) return 0;
    DtEllipse a{}, b{};
    if (CDtEllipse(e).Divide(p, &a, &b) == 0) return 0;
    first->SetDtEllipse(&a);
    first->SetTipe(0);
    second->SetDtEllipse(&b);
    second->SetTips(0);
    return 1;
}

const char* CZuCvEllipseEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13067);
}

// NormaliseInclination is passed along as a step for ResolveWithTips to apply to its converter
// copy of the record.
int CZuCvEllipseEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    return ResolveWithTips(rec, arrange, ctrl, dtbNo, "CZuCvEllipseEntityProc", "BaseModule::Group::EllipseRec",
                           NormaliseInclination);
}

int CZuCvEllipseEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure, int unit,
                                           int swapXY, int separator, CString* text) const {
    DtEllipse e{};
    if (rec == nullptr || text == nullptr || rec->GetDtEllipse(&e) == 0) return 0;
    const CString rl = EntFormatLength(e.Rl, lengthFormat, unit, separator);
    const CString rs = EntFormatLength(e.Rs, lengthFormat, unit, separator);
    // With the axes swapped the two radii change places in the text, so radii of 30 and 10 are
    // listed as 10 and 30.
    if (swapXY != 0) {
        text->Format(GetEntString(13068), rs.GetString(), rl.GetString());
    } else {
        text->Format(GetEntString(13068), rl.GetString(), rs.GetString());
    }
    return 1;
}

int CZuCvEllipseEntityProc::GetBalancePoint(CQoDtbRecord* rec, DPoint* point) {
    DtEllipse value{};
    if (rec == nullptr || point == nullptr || IsBalancePoint(rec) == 0 || rec->GetDtEllipse(&value) == 0) return 0;
    return EntCurveBalancePoint(CDtEllipse(value), point);
}

int CZuCvEllipseEntityProc::SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    return EntSetTipInfo(rec, kZuCvEllipseEntityProc, info);
}

int CZuCvEllipseEntityProc::GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    return EntGetTipInfo(rec, kZuCvEllipseEntityProc, info);
}

// Fill is a single bit in Condition. Only that bit is changed, so direction and the full-ellipse
// flag survive.
int CZuCvEllipseEntityProc::SetZuCvFillElem(CZuCvRecord* rec, int on) {
    DtEllipse e{};
    if (rec == nullptr || rec->GetDtEllipse(&e) == 0) return 0;
    e.Condition = static_cast<std::uint16_t>(on != 0 ? e.Condition | kDtArea : e.Condition & ~kDtArea);
    rec->SetDtEllipse(&e);
    return 1;
}

CCarrowbySubEntityProc* CZuCvEllipseEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvEllipseSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvEllipseEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvEllipsePropertyEntityProc");
}

CZuCvCustomStdCheckEntityProc* CZuCvEllipseEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CZuCvEllipseStdCheckEntityProc");
}

// Reads through a temporary ellipse record built from rec, so rec itself is not changed.
int CZuCvEllipseEntityProc::GetEllipseTipInfo(CQoDtbRecord* rec, _ZuCvTipInfo* info) {
    if (rec == nullptr) return 0;
    return CZuCvEllipseRec(*rec).GetTipInfo(info);
}

int CZuCvEllipseEntityProc::SetEllipseTipInfo(CQoDtbRecord* rec, _ZuCvTipInfo* info) {
    if (rec == nullptr) return 0;
    CZuCvEllipseRec ellipse(*rec);
    const int result = ellipse.SetTipInfo(info);
    // The tip information was set on a temporary record, so it has to be copied back. This is done
    // only on success, and a failed call leaves rec as it was.
    if (result != 0) *rec = ellipse;
    return result;
}

// ---- ellipse property process -------------------------------------------------------------

void CZuCvEllipsePropertyEntityProc::AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    AddEllipseGroup(rec, block);
}

void CZuCvEllipsePropertyEntityProc::SetOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    SetEllipseGroup(rec, block);
}

// Full ellipse stands for closed here and area for filled. Both are reduced to 0 or 1, because the
// raw mask results would be bit values.
void CZuCvEllipsePropertyEntityProc::AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    DtEllipse e{};
    LinAttr attr{};
    if (rec->GetDtEllipse(&e) == 0 || rec->GetLineAttr(&attr) == 0) return;
    AddFillAttr(&attr, (e.Condition & kDtFull) != 0 ? 1 : 0, (e.Condition & kDtArea) != 0 ? 1 : 0, rec->GetDtbNo(),
                rec->GetElemNo(), block);
}

void CZuCvEllipsePropertyEntityProc::SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    DtEllipse e{};
    LinAttr attr{};
    if (rec->GetDtEllipse(&e) == 0 || rec->GetLineAttr(&attr) == 0) return;
    int closed = (e.Condition & kDtFull) != 0 ? 1 : 0;
    int filled = (e.Condition & kDtArea) != 0 ? 1 : 0;
    GetFillAttr(&attr, &closed, &filled, block);
    // Both bits are cleared first and then set again from the returned values, so a flag switched
    // off really disappears while the other bits, such as clockwise, stay.
    std::uint16_t condition = e.Condition & ~(kDtFull | kDtArea);
    if (closed != 0) condition |= kDtFull;
    if (filled != 0) condition |= kDtArea;
    e.Condition = condition;
    rec->SetDtEllipse(&e);
    rec->SetLineAttr(&attr);
}

// ---- ellipse record sub-entity process ------------------------------------------------------

int CZuCvEllipseSubEntityProc::CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) {
    DtEllipse value{};
    if (rec == nullptr || oldPoint == nullptr || newPoint == nullptr || rec->GetDtEllipse(&value) == 0) return 0;
    return EntCurveCanMovePass(CDtEllipse(value), *oldPoint, *newPoint);
}
