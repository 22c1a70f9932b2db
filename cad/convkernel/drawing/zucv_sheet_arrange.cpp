// The sheet control's lock, extents, whole-sheet record operations and the conversion
// between the kernel's arranged parts and sheets when a drawing is loaded or saved.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/drawing/zucv_fig_extra.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_dim_info.h"

namespace {

// The texts an arranged part and its sheet carry: id and the attribute name's suffix.
struct AttrRow {
    // Number of the text inside the part's definition; the sheet keeps the same text under a name
    // instead.
    int id;
    const char* suffix;
};
// ExpandOne walks this table from id to name and FoldOne from name to id, so a changed row affects
// loading and saving alike, and a changed id no longer finds texts saved under the former one.
constexpr AttrRow kAttrTable[] = {{1, "Name"},    {2, "Number"},  {3, "Designer"}, {4, "Note[1]"},
                                  {5, "Note[2]"}, {6, "Note[3]"}, {7, "Note[4]"},  {8, "Note[5]"}};

CString AttrName(const char* suffix) { return CString(kZuCvFigurePrefix) + suffix; }

// The sheets are gathered into a list before the first call, so the loop does not depend on the
// control's own storage while each works on a sheet. withLayout 1 adds the layout paper.
template <class Each>
void ForListed(const CZuCvSheetCtrl& ctrl, int withLayout, Each each) {
    CPtrArray list;
    ctrl.GetSheets(list, withLayout);
    for (int i = 0; i < list.GetSize(); ++i)
        each(ZuCvCast<CZuCvSheet>(ctrl, static_cast<CQoDtb*>(list[i])));
}

// A single point or a flat line is not empty; only a maximum below its minimum is.
bool IsEmptyRect(const DRect& r) { return r.Max.x < r.Min.x || r.Max.y < r.Min.y; }

// r joins u; an empty u (nothing joined yet) becomes r.
void Unite(DRect& u, const DRect& r, bool joined) {
    if (!joined && IsEmptyRect(u)) {
        u = r;
        return;
    }
    // Grows u on all four sides: (0,0)-(10,10) joined with (-5,2)-(3,12) gives (-5,0)-(10,12).
    u.Min.x = std::min(u.Min.x, r.Min.x);
    u.Min.y = std::min(u.Min.y, r.Min.y);
    u.Max.x = std::max(u.Max.x, r.Max.x);
    u.Max.y = std::max(u.Max.y, r.Max.y);
}

// Loop callback: data carries the address of the caller's vector, and returning 0 keeps the loop
// going.
int CollectTopLevel(std::uint32_t, CQoDtbRecord* rec, long data) {
    if (!rec->IsDelete()) reinterpret_cast<std::vector<std::uint32_t>*>(data)->push_back(rec->GetElemNo());
    return 0;
}

int LinkToTemp(std::uint32_t, CQoDtb* dtb, std::uint32_t n, const DtbRecord*, long data) {
    reinterpret_cast<CQoDtbTemp*>(data)->Write(dtb->GetDtbNo(), static_cast<int>(n), 0);
    return 0;
}

// Compared within the kernel's tolerance, so a 1 reached with rounding error still counts. A
// stretch of 1 by 2 does not pass and is applied.
bool BothOne(const DPoint& s) { return ZERO(s.x - 1) && ZERO(s.y - 1); }

// The record's base arrange parameter when it applies to sizes: null with pen and colour
// overrides (0x200), whose parts keep their records' sizes.
bool SizeScale(CQoDtbRecord* rec, DPoint* scale) {
    CZuCvRecord view = CZuCvRecord::View(*rec);
    ArrangeParam param{};
    view.GetBaseArrangeParam(&param);
    // On false the caller's scale is left unset, so callers must return before reading it.
    if ((param.Cond & SMBCOND_EXATTR2) != 0) return false;
    *scale = param.Zoom;
    return true;
}

// Callback adapter of the custom process control.
void FixSizeCallBack(CQoDtbRecord* rec, CQoProcCtrl* ctrl, long user) { CZuCvSheetCtrl::pFixSize(rec, ctrl, user); }

}  // namespace

// --- the locked sheet -------------------------------------------------------------------

CZuCvActiveSheetHelper* CZuCvSheetCtrl::ActiveSheetHelper() const {
    // Null without a figure or without its companion. GetLockSheetNo then reports -1 and
    // SetLockSheetNo does nothing.
    CZuCvFigExtra* extra = GetFig() != nullptr ? ZuCvFig(GetFig())->GetZuCvFigExtra() : nullptr;
    return extra != nullptr ? extra->GetActiveSheetHelper() : nullptr;
}

int CZuCvSheetCtrl::GetLockSheetNo() const {
    CZuCvActiveSheetHelper* helper = ActiveSheetHelper();
    return helper != nullptr ? helper->GetLockSheetNo() : -1;
}

// Locks the sheet of that number, or ends the lock when the number is negative. With sheet 2
// active, locking 5 stores 2 and activates 5; passing -1 then activates 2 again. Returns 0 when
// there is no companion or the lock already has this value.
int CZuCvSheetCtrl::SetLockSheetNo(int number) {
    CZuCvActiveSheetHelper* helper = ActiveSheetHelper();
    if (helper == nullptr || number == helper->GetLockSheetNo()) return 0;
    // The lock is lifted first because SetActiveNo refuses to change the sheet while one is set.
    helper->SetLockSheetNo(-1);
    if (number >= 0) {
        // Must be stored before the switch below, which replaces the active number.
        helper->SetStockSheetNo(GetActiveNo());
        SetActiveNo(number);
    } else if (helper->GetStockSheetNo() >= 0) {
        SetActiveNo(helper->GetStockSheetNo());
        // number is negative here, so this empties the stored sheet.
        helper->SetStockSheetNo(number);
    }
    helper->SetLockSheetNo(number);
    return 1;
}

// --- whole sheets ----------------------------------------------------------------------

void CZuCvSheet::AddLinkDataToDtb(CQoDtbTemp* temp) {
    if (temp != nullptr) LoopPtr(kLoopTopLevel, 0xFFFF, &LinkToTemp, reinterpret_cast<long>(temp));
}

// A negative number takes in every listed sheet and the layout paper; a number without a sheet
// does nothing.
void CZuCvSheetCtrl::AddLinkDataToDtb(int number, CQoDtbTemp* temp) {
    if (number >= 0) {
        if (CZuCvSheet* sheet = GetSheet(number)) sheet->AddLinkDataToDtb(temp);
        return;
    }
    ForListed(*this, 1, [temp](CZuCvSheet* s) { s->AddLinkDataToDtb(temp); });
}

// Removes the records but keeps the sheets and their databases. Numbers are read as in
// AddLinkDataToDtb.
void CZuCvSheetCtrl::RemoveAllElem(int number) {
    if (number >= 0) {
        if (CZuCvSheet* sheet = GetSheet(number)) RemoveAll(sheet->GetDtbNo());
        return;
    }
    ForListed(*this, 1, [this](CZuCvSheet* s) { RemoveAll(s->GetDtbNo()); });
}

// Joins the extents of the layout paper and the sheets that are shown. A sheet whose display
// condition is 0 is left out unless it is the active one, and a sheet with nothing to measure does
// not count.
int CZuCvSheetCtrl::GetMaxRect(DRect* rect, CQoElemMask* mask) {
    // Minimum above maximum marks the union as empty. Starting from a zero rectangle would pull
    // the origin into every result.
    DRect u{{1, 1}, {0, 0}};
    bool any = false;
    CZuCvSheet* active = GetActiveSheet();
    ForListed(*this, 1, [&](CZuCvSheet* s) {
        DRect r{};
        if (CQoDtbCtrl::GetMaxRect(s->GetDtbNo(), &r, 1, 1, mask, nullptr) == 0) return;
        if (s != active && s->GetDispCondition() == 0) return;
        Unite(u, r, any);
        any = true;
    });
    // With nothing measured the caller receives the reversed start rectangle along with the result
    // 0.
    if (rect != nullptr) *rect = u;
    return any ? 1 : 0;
}

// --- arranged parts and sheets -------------------------------------------------------------

int CZuCvSheetCtrl::pFixSize(CQoDtbRecord* rec, CQoProcCtrl* ctrl, long user) {
    // Picks the correction by the kind of record: character sizes for texts, dimension settings
    // for dimension nodes, and the tip scale for tip arrows with the 0x10 attribute bit. Other
    // records are left as they are and give 0.
    DPoint scale;
    if (rec == nullptr || !SizeScale(rec, &scale)) return 0;
    int result = 0;
    if (rec->GetEtype() == kEtypeChar) result = pFixCharSize(rec, ctrl, user);
    if (rec->IsNodeTypeDim()) result = pFixDimInfo(rec, ctrl, user);
    auto* tip = dynamic_cast<CQoDimTipArrowProc*>(rec->GetQoEntityProc(0));
    if (tip != nullptr) {
        DimTipArrowAttr attr{};
        if (tip->GetExAttr(rec, &attr) != 0 && (attr.Head.DimAttr & 0x10u) != 0)
            return pFixBalloomSize(rec, ctrl, user);
    }
    return result;
}

int CZuCvSheetCtrl::pFixCharSize(CQoDtbRecord* rec, CQoProcCtrl*, long) {
    DPoint scale;
    if (rec == nullptr || !SizeScale(rec, &scale)) return 0;
    // A scale of one needs no change but still returns 1, as the record is already right.
    if (!BothOne(scale)) {
        if (DtbRecChar* text = rec->RefDtbRecChar()) qoZoomCharInfo(&scale, &text->Info);
    }
    return 1;
}

// Scales a dimension through a temporary object made from the record. Every entry of scales is
// applied in turn to the text, so 2 and then 3 make it six times as large, while factor is applied
// once to the lengths.
int ZuCvScaleDimInfo(CQoDtbRecord* rec, const DPoint* scales, int scaleCount, double factor) {
    auto* proc = rec != nullptr ? dynamic_cast<CQoDimEntityProc*>(rec->GetQoEntityProc(0)) : nullptr;
    CQoDimEntity* object = proc != nullptr ? proc->CreateDimObject(rec) : nullptr;
    if (object == nullptr) return 0;
    int result = 0;
    auto* dim = dynamic_cast<CQoDimension*>(object);
    DimInfo info{};
    if (dim != nullptr && dim->GetDimInfo(&info) != 0) {
        for (int i = 0; i < scaleCount; ++i) qoZoomCharInfo(&scales[i], &info.CharInfo);
        // The lengths that follow the drawing scale; the text gap is in paper units.
        info.ELExtension *= factor;
        info.ELOffset *= factor;
        info.DLExtension *= factor;
        info.DLOffset *= factor;
        info.Ballrad *= factor;
        info.FinishSize *= factor;
        info.WeldSize *= factor;
        info.WeldExtension *= factor;
        dim->SetDimInfo(&info);
        if (CQoDimEntity* clone = dim->Clone()) {
            delete clone;
            // Writes the changed settings back into rec; up to here only the temporary object has
            // changed.
            if (dim->GetDtbRecord(rec) != 0) result = 1;
        }
    }
    // The object made by CreateDimObject belongs to this function and is released on success and
    // failure alike.
    delete object;
    return result;
}

int CZuCvSheetCtrl::pFixDimInfo(CQoDtbRecord* rec, CQoProcCtrl*, long) {
    DPoint scale;
    if (rec == nullptr || !SizeScale(rec, &scale) || BothOne(scale)) return 0;
    // The lengths have a single factor and take the horizontal one: a stretch of 2 by 3 doubles
    // them, while the text receives both values.
    return ZuCvScaleDimInfo(rec, &scale, 1, scale.x);
}

int CZuCvSheetCtrl::pFixBalloomSize(CQoDtbRecord* rec, CQoProcCtrl*, long) {
    DPoint scale;
    auto* tip = rec != nullptr ? dynamic_cast<CQoDimTipArrowProc*>(rec->GetQoEntityProc(0)) : nullptr;
    if (tip == nullptr || !SizeScale(rec, &scale)) return 0;
    DimTipArrowAttr attr{};
    if (tip->GetExAttr(rec, &attr) == 0) return 0;
    // Only the second scale follows the part: 1.5 in a part of zoom 2 becomes 3. The first is
    // written back unchanged.
    tip->SetScale(rec, attr.ScaleTips, attr.ScaleTipe * scale.x);
    return 1;
}

// Turns one arranged part on the layout paper into a sheet: checks that the record qualifies,
// creates and places the sheet, copies the definition's texts and content, then rewrites the
// paper's record. Each early return before Create leaves the figure as it was.
void CZuCvSheetCtrl::ExpandOne(std::uint32_t elemNo, int arrangeDtb) {
    CZuCvSheet* paper = GetLayoutPaper();
    CQoFig* fig = GetFig();
    CZuCvRecord rec;
    if (Read(paper->GetDtbNo(), elemNo, &rec) < 0 || rec.IsDelete()) return;
    const char* node = rec.GetDtNode();
    const std::size_t prefix = std::strlen(kZuCvFigurePrefix);
    if (node == nullptr || node[0] == 0 || std::strncmp(node, kZuCvFigurePrefix, prefix) != 0) return;
    CString part;
    if (!rec.GetDtNodeName(part)) return;
    // Parts with these two tags stay arranged parts on the paper.
    if (part.Left(5) == "[#P]_" || part.Left(5) == "[#G]_") return;
    const CString full = node;
    // FindName is negative for an unknown name. A part whose full name already belongs to a
    // database stays where it is.
    if (FindName(full) > 0) return;
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec, &size);
    // Link is the record number of the definition; 0 means there is none to expand.
    if (attr == nullptr || attr->Link == 0) return;
    // Copied by value, since rec itself is converted to a display record at the end.
    const _ArrangeExAttr placed = *attr;
    const _ArrangeExAttr2* ext = CQoArrangeProc::GetArrangeExAttr2(attr, size);
    const std::int32_t extPen = ext != nullptr ? ext->Pen : -1, extColor = ext != nullptr ? ext->Color : -1;
    CQoDtbRecord def;
    if (Read(arrangeDtb, placed.Link, &def) < 0 || def.IsDelete()) return;
    const _ArrangeExAttr* defAttr = CQoArrangeProc::GetArrangeExAttr(&def);

    CString name = full;
    for (int n = 1; FindName(name) == 0; ++n) name.Format("%s (%d)", full.GetString(), n);
    const int no = Create(name);
    auto* sheet = ZuCvCast<CZuCvSheet>(*this, GetPtr(no));
    if (sheet == nullptr) return;
    sheet->ZuCvInitialize();
    // Finds the lowest free sheet number: with 0, 1 and 3 taken the new sheet gets 2. Meeting the
    // new sheet itself also ends the search.
    int number = 0;
    while (GetSheet(number) != nullptr && GetSheet(number) != sheet) ++number;
    sheet->SetSheetNo(number);

    CQoArrangeParam param;
    param.Init(fig, nullptr, nullptr);
    param.Level = 1;
    param.Pos = placed.Pos;
    param.Base = placed.Base;
    // Only the text zoom bit and the pen and colour bit are carried over. The other conditions are
    // resolved into plain values below.
    param.Cond = placed.Cond & 0x201u;
    if ((placed.Cond & SMBCOND_FIXANGLE) == 0) param.Angle = placed.Angle;
    if ((placed.Cond & SMBCOND_FIXZOOM) == 0) param.Zoom = placed.Zoom;
    const double figUnit = param.Unit;
    // Undoes the division made in FoldOne. With a definition unit of 10 and a figure unit of 1, a
    // stored zoom of 0.002 becomes 0.02 again.
    if (defAttr != nullptr && (defAttr->Cond & SMBCOND_UNIT) != 0 && figUnit != 0) {
        param.Zoom.x *= defAttr->Zoom.x / figUnit;
        param.Zoom.y *= defAttr->Zoom.x / figUnit;
    }
    if ((placed.Cond & SMBCOND_LAYER) != 0) param.LayNo = def.GetLayNo();
    if ((placed.Cond & SMBCOND_EXATTR2) != 0 && ext != nullptr) {
        param.Pen = extPen;
        param.Color = extColor;
    }
    sheet->SetArrangeParam(&param);
    int nx = 1, dx = 1, ny = 1, dy = 1;
    // The sheet's scale is held as a fraction, so 0.02 becomes 1/50. A zoom for which no fraction
    // is found falls back to 1/1.
    if (!FindFractionEx(param.Zoom.x, nx, dx)) nx = dx = 1;
    if (!FindFractionEx(param.Zoom.y, ny, dy)) ny = dy = 1;
    sheet->SetScale(nx, dx, ny, dy);
    sheet->SetCoordinate(full.Find("[#FG]") >= 0 ? 0 : 1);

    CQoArrangeCtrl arrange(fig);
    for (const AttrRow& row : kAttrTable) {
        CString text;
        if (arrange.ReadAttrString(placed.Link, row.id, &text))
            sheet->SetAttr(AttrName(row.suffix), text.GetString(), static_cast<unsigned long>(text.GetLength() + 1));
    }

    // The definition's content goes into the sheet as it is: the sheet's placement is the
    // part's.
    StopDisplay(no);
    CZuCvCustomProcCtrl copy;
    const int numbers[1] = {static_cast<int>(placed.Link)};
    copy.SetData(fig, GetPtr(arrangeDtb), numbers, 1, 0);
    copy.SetPrll({0, 0}, {0, 0});
    if ((placed.Cond & SMBCOND_ZOOMCHAR) != 0) {
        copy.CallBackCopy(fig, sheet, 1, &FixSizeCallBack, reinterpret_cast<long>(this));
        // The callback has put the zoom into the text sizes, so keeping the flag would enlarge the
        // texts a second time.
        sheet->GetArrangeParam()->Cond &= ~SMBCOND_ZOOMCHAR;
    } else {
        copy.Copy(fig, sheet, 1);
    }
    StartDisplay(no);

    CQoDtbRecord top;
    if (Read(no, 1, &top) >= 0 && top.IsNodeType()) top.LinkRelease(1);
    // The paper's record is replaced in place, under the same element number, and only if the
    // conversion succeeds.
    if (CZuCvSheetDispRec::ConvertToZuCvDispRec(&rec, number)) Update(paper->GetDtbNo(), elemNo, rec);
}

// The reverse of ExpandOne: makes the sheet's content a definition in the arrange database, turns
// its display record into a placement of that definition, and destroys the sheet. Sets stop when
// no definition could be added.
void CZuCvSheetCtrl::FoldOne(CZuCvSheet* sheet, int arrangeDtb, bool* stop) {
    CQoFig* fig = GetFig();
    const int dtbNo = sheet->GetDtbNo();
    ArrangeParam param = *sheet->GetArrangeParam();
    CQoArrangeParam identity;
    identity.Init(fig, nullptr, nullptr);
    // A unit of 0 is replaced, so the divisions below have a usable divisor.
    const double figUnit = identity.Unit != 0 ? identity.Unit : 1;
    const double unit = param.Unit != 0 ? param.Unit : figUnit;

    _ArrangeExAttr2 attr{};
    attr.ExAttr.Cond = SMBCOND_UNIT;
    attr.ExAttr.Zoom = {unit, unit};
    CQoArrangeCtrl arrange(fig);
    const CString name = sheet->CQoDtb::GetName();
    const std::uint32_t defNo = arrange.Add(fig, dtbNo, -1, name, 0, &attr.ExAttr, nullptr);
    if (defNo == 0) {
        *stop = true;
        return;
    }
    // Opens the definition's node so that the texts are written inside it; NodeEnd has to close it
    // again.
    const int node = NodeBegin(arrangeDtb, defNo);
    for (const AttrRow& row : kAttrTable) {
        unsigned long size = 0;
        const char* text = static_cast<const char*>(sheet->GetAttr(AttrName(row.suffix), &size));
        if (text == nullptr || size == 0 || text[0] == 0) continue;
        // Reads no further than the stored size, even if the attribute has no terminator.
        const std::string value(text, strnlen(text, size));
        if (!arrange.WriteAttrString(arrangeDtb, row.id, value.c_str())) break;
    }
    NodeEnd(arrangeDtb, node);

    attr = _ArrangeExAttr2{};
    attr.ExAttr.Pos = param.Pos;
    attr.ExAttr.Base = param.Base;
    attr.ExAttr.Angle = param.Angle;
    // Keeps the zoom relative to the definition's unit: 0.02 with a unit of 10 in a figure of unit
    // 1 is stored as 0.002.
    attr.ExAttr.Zoom = {param.Zoom.x / (unit / figUnit), param.Zoom.y / (unit / figUnit)};
    attr.ExAttr.Cond = param.Cond;
    // The placement names its definition by number, or the next load cannot expand it.
    attr.ExAttr.Link = defNo;
    attr.Pen = param.Pen;
    attr.Color = param.Color;

    CZuCvSheet* paper = GetLayoutPaper();
    const int shown = GetSheetDispElemNo(sheet->GetSheetNo());
    if (shown < 0) return;
    CZuCvRecord disp;
    if (Read(paper->GetDtbNo(), static_cast<std::uint32_t>(shown), &disp) >= 0 &&
        CZuCvSheetDispRec::ResolveZuCvDispRec(&disp, name, &attr))
        Update(paper->GetDtbNo(), static_cast<std::uint32_t>(shown), disp);

    CZuCvExtraDataCtrl* extra = ZuCvFig(fig)->GetZuCvExtraDataCtrl();
    CZuCvExtraData* block = extra != nullptr ? extra->GetZuCvDataEx(kZuCvArrangeDtbCreateInfoName, sizeof(ArrangeDtbCreateInfo)) : nullptr;
    // Without the geometry block the definition cannot carry the sheet's geometry: the sheet
    // keeps its database.
    if (block == nullptr) return;
    block->SetNoSave(1);
    ArrangeDtbCreateInfo info{};
    info.Base = param.Pos;
    info.Angle = param.Angle;
    int nx = 1, dx = 1, ny = 1, dy = 1;
    sheet->GetScale(&nx, &dx, &ny, &dy);
    info.ScaleXNum = nx;
    info.ScaleXDen = dx;
    info.ScaleX = dx != 0 ? static_cast<double>(nx) / dx : 0;
    info.ScaleYNum = ny;
    info.ScaleYDen = dy;
    info.ScaleY = dy != 0 ? static_cast<double>(ny) / dy : 0;
    extra->SetZuCvExtraData(kZuCvArrangeDtbCreateInfoName, &info, sizeof info);
    const int at = NodeBegin(arrangeDtb, defNo);
    arrange.WriteAttrData(arrangeDtb, kZuCvArrangeCreateInfoCode, &info, sizeof info);
    NodeEnd(arrangeDtb, at);
    // Comes last because everything above still reads the sheet; the pointer must not be used
    // afterwards.
    Destroy(name);
}

// Converts the whole figure: nonzero expands parts into sheets after loading, 0 folds sheets into
// parts before saving. Returns 0, with nothing changed, when the figure, the layout paper or the
// arrange database is absent.
int CZuCvSheetCtrl::ExpandArrangeDtb(int expand) {
    CZuCvSheet* paper = GetLayoutPaper();
    CQoFig* fig = GetFig();
    if (paper == nullptr || fig == nullptr) return 0;
    CQoArrangeCtrl arrange(fig);
    const int arrangeDtb = FindName(kArrangeDtbName);
    if (arrangeDtb < 0) return 0;

    CQoUndoCtrl* undo = fig->GetUndoCtrl();
    int undoWas = 0;
    if (undo != nullptr) {
        // The undo history is dropped and recording is off during the conversion; the former
        // setting returns at the end.
        undo->Reset();
        undoWas = undo->IsEnable();
        undo->Enable(0);
    }
    const int paperNo = paper->GetDtbNo();
    // Remembered so that a paper whose display was already stopped stays stopped.
    const bool shown = (paper->GetCondition() & kDtbStopDisplay) == 0;
    StopDisplay(paperNo);
    ZuCvBeginSubEntityEnabled();

    if (expand != 0) {
        std::vector<std::uint32_t> records;
        // The numbers are collected first because ExpandOne rewrites records of the very database
        // being read.
        LoopRead(paperNo, 0x500, &CollectTopLevel, reinterpret_cast<long>(&records));
        for (std::uint32_t no : records) ExpandOne(no, arrangeDtb);
        arrange.Pack();
        CreateDispOrderDtb();
    } else {
        // Has to come before the folds, as FoldOne names each definition after the sheet's
        // database.
        SheetToDtbName();
        CPtrArray list;
        GetSheets(list, 1);
        bool stop = false;
        // The list was filled beforehand and each entry is visited once, so a sheet destroyed by
        // FoldOne is not touched again.
        for (int i = 0; i < list.GetSize() && !stop; ++i) {
            auto* sheet = ZuCvCast<CZuCvSheet>(*this, static_cast<CQoDtb*>(list[i]));
            if (sheet->IsLayoutPaper()) {
                sheet->SetCondition(sheet->GetCondition() & ~0x201u);
                sheet->SetColorNo(-1);
                continue;
            }
            // A sheet without usable data is not folded and remains a database of its own.
            if (!sheet->HasEnableData()) continue;
            FoldOne(sheet, arrangeDtb, &stop);
        }
        // The sheet that was active may just have been destroyed, so the layout paper takes over.
        SetActiveDtbNo(paperNo);
    }

    ZuCvEndSubEntityEnabled();
    if (shown) StartDisplay(paperNo);
    if (undo != nullptr) undo->Enable(undoWas);
    return 1;
}
