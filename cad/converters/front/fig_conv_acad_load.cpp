// The AutoCAD members' class frame, their options and their load conversion.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "cad/converters/front/acad_layout.h"
#include "cad/converters/front/fig_conv_acad.h"
#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_view_ctrl.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/model/zucv_elem_proc_ctrl.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/files/user_folders.h"

// Builds a second drawing beside the figure that was read, fills it and copies it back over that
// figure. DoLoadConvert runs the steps in a fixed order: copy the records, choose the active
// sheet, convert the elements, drop empty sheets, fit the paper, copy back. During the copy an
// ACadCopyContext travels through the kernel's callback, so that a viewport gets its sheet as soon
// as its record is met and a cancel can stop the walk. The paper fit changes the area, the layout
// paper's records and the other sheets' scales and bases together, which keeps the drawing
// centred.
VT_IMPLEMENT_DYNAMIC(CZuCvFigConvACad, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvDWG, CZuCvFigConvACad)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvDXF, CZuCvFigConvACad)

const ACadPaperSize ACadPaperSizeTable[kACadPaperSizeCount] = {
    {841, 594},  {1189, 841}, {841, 594},  {594, 420},  {420, 297},  {297, 210}, {210, 148},
    {1456, 1030}, {1030, 728}, {728, 515}, {515, 364}, {364, 257}, {257, 182}};

// What the per-record step of the copy works with.
struct ACadCopyContext {
    CZuCvFigConvACad* converter;
    CQoFig* fig;
    CQoDtb* source;
    CZuCvFig* newFig;
    CZuCvSheet* sheet;
    // Counts the viewports met so far. It numbers the name of the next viewport sheet and tells
    // CopySheets how many copied viewport records to delete afterwards.
    int viewports;
    std::uint32_t recordCount;
    // Highest value shown on the progress bar; a lower or equal value is not sent, so the bar does
    // not run backwards.
    unsigned lastProgress;
    // Set by CopyStep and read by ACadCopyCtrl, because the callback returns nothing and cannot
    // stop the walk itself.
    bool cancelled;
};

namespace {

constexpr char kDivFigOrgPath[] = "Quask::DivFigOrgPath";
constexpr std::uint32_t kViewportFlag = 0x800;
constexpr std::uint32_t kFillingSheet = 0x2;
constexpr std::uint32_t kLiveRecords = 0x400;
constexpr std::uint32_t kLiveTopLevel = 0x500;
constexpr float kViewportPenWidth = 0.7825f;

// A copy that ends at the first top-level record after the user cancelled (a node under
// way is finished with its children): the kernel's walk stops at a negative step.
class ACadCopyCtrl : public CZuCvCustomProcCtrl {
public:
    explicit ACadCopyCtrl(const ACadCopyContext& context) : m_context(context) {}
    int CopyProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) override {
        if (m_context.cancelled && rec->IsFatherTypeNon() != 0) return -1;
        return CZuCvCustomProcCtrl::CopyProc(flags, rec, ctrl);
    }

private:
    // A reference, not a copy: the flag is raised in the caller's context while this walk is
    // already running.
    const ACadCopyContext& m_context;
};

void CopyStep(CQoDtbRecord* rec, CQoProcCtrl*, long data) {
    auto& context = *reinterpret_cast<ACadCopyContext*>(data);
    if (CZuCvFigConvACad::CopyRecordStep(*rec, context) < 0) context.cancelled = true;
}

// A new sheet of that name, or null.
CZuCvSheet* AddSheet(CZuCvSheetCtrl& sheets, const char* name) {
    const int number = sheets.Add(name);
    return number > 0 ? sheets.GetSheet(number) : nullptr;
}

// The halves are taken per axis, so the result is right for either order of the corners.
DPoint Centre(const DRect& r) { return {(r.Min.x + r.Max.x) / 2, (r.Min.y + r.Max.y) / 2}; }

// Written as a negated test so that a corner that is no number also counts as empty: every
// comparison with NaN is false.
bool IsEmptyRect(const DRect& r) { return !(r.Max.x >= r.Min.x && r.Max.y >= r.Min.y); }

// Collects the element numbers of the undeleted records that the predicate accepts. Callers change
// the records only after the walk has ended, so that updates do not disturb it; they must read
// each record again by its number.
std::vector<std::uint32_t> RecordsOf(CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t flags,
                                     bool (*wanted)(CQoDtbRecord&)) {
    struct Walk {
        bool (*wanted)(CQoDtbRecord&);
        std::vector<std::uint32_t> found;
    } walk{wanted, {}};
    ctrl->LoopRead(dtbNo, flags, [](std::uint32_t, CQoDtbRecord* rec, long data) {
        auto& w = *reinterpret_cast<Walk*>(data);
        if (!rec->IsDelete() && w.wanted(*rec)) w.found.push_back(rec->GetElemNo());
        return 0;
    }, reinterpret_cast<long>(&walk), 1);
    return walk.found;
}

// The sheet scale times the zoom, in whole numbers.
void MultiplyScale(CZuCvSheet& sheet, int zoomNum, int zoomDen) {
    int nx = 1, dx = 1, ny = 1, dy = 1;
    sheet.GetScale(&nx, &dx, &ny, &dy);
    const auto reduce = [](long long n, long long d, int& outN, int& outD) {
        // The products are formed in 64 bits and reduced before the range test, so a pair such as
        // 100000/100000 times 100000/100000 still ends as 1/1 instead of overflowing an int.
        const long long g = std::gcd(n, d);
        if (g > 0) {
            n /= g;
            d /= g;
        }
        if (n <= 0 || d <= 0 || n > INT32_MAX || d > INT32_MAX) return false;
        outN = static_cast<int>(n);
        outD = static_cast<int>(d);
        return true;
    };
    int a, b, c, d;
    if (reduce(static_cast<long long>(nx) * zoomNum, static_cast<long long>(dx) * zoomDen, a, b) &&
        reduce(static_cast<long long>(ny) * zoomNum, static_cast<long long>(dy) * zoomDen, c, d))
        sheet.SetScale(a, b, c, d);
}

}  // namespace

CZuCvFigConvACad::CZuCvFigConvACad() : settingsFolder(platform::files::UserConfigFolder() + "Convert/Trevane/") {}

int CZuCvFigConvACad::SetPaperSizeAdjust(unsigned index) {
    // The parameter is unsigned, so a negative number from a caller becomes a huge one and fails
    // this single test too.
    if (index < static_cast<unsigned>(kACadPaperSizeCount)) paperSizeAdjust = static_cast<int>(index);
    return static_cast<int>(index);
}

DPoint CZuCvFigConvACad::GetPaperSize(int index, CQoFig* fig) {
    // The cast turns a negative index into a large row, which the next test answers with the size
    // of row 0.
    const unsigned row = static_cast<unsigned>(index);
    if (row >= static_cast<unsigned>(kACadPaperSizeCount)) return {ACadPaperSizeTable[0].width, ACadPaperSizeTable[0].height};
    // Row 0 means that the paper is chosen from the figure's area; without a figure it is simply
    // the size stored in row 0.
    if (row == 0 && fig != nullptr && fig->GetFigInt() != nullptr) {
        DRect area{};
        fig->GetFigInt()->GetArea(&area);
        return FindStandardPaperSize(std::fabs(area.Max.x - area.Min.x), std::fabs(area.Max.y - area.Min.y));
    }
    return {ACadPaperSizeTable[row].width, ACadPaperSizeTable[row].height};
}

DPoint CZuCvFigConvACad::FindStandardPaperSize(double w, double h) {
    const auto row = [](int i) { return DPoint{ACadPaperSizeTable[i].width, ACadPaperSizeTable[i].height}; };
    // A size that is no number fits no paper: the automatic row.
    if (!std::isfinite(w) || !std::isfinite(h)) return row(0);
    // The table holds landscape sizes only, so this decides which side of a row is compared with
    // the width.
    const bool landscape = ZEROOVER(w - h) != 0;
    // Only a drawing that exceeds both limits takes the branch for exact multiples. A long strip
    // that exceeds just one of them goes to the nearest-size search below.
    if (ZEROGR(w - 1882) != 0 && ZEROGR(h - 1189) != 0) {
        const double rw = CQoNumString::DoubleRounds(w, 0);
        const double rh = CQoNumString::DoubleRounds(h, 0);
        // Converting a double beyond the range of unsigned is undefined, so such a size is
        // answered with row 2 before the casts.
        if (rw > UINT32_MAX || rh > UINT32_MAX) return row(2);
        const auto W = static_cast<unsigned>(rw);
        const auto H = static_cast<unsigned>(rh);
        for (int i = 1; i < kACadPaperSizeCount; ++i) {
            const auto pw = static_cast<unsigned>(ACadPaperSizeTable[i].width);
            const auto ph = static_cast<unsigned>(ACadPaperSizeTable[i].height);
            // The drawing must hold the same whole number of papers in both directions, and the
            // side tested next must divide without a rest. For 2378 x 1682, row 1 gives 2378/1189
            // = 2, 1682/841 = 2 and no rest, so 1189 x 841 is returned.
            if (W / pw != H / ph) continue;
            if ((landscape ? W % pw : H % ph) == 0) return row(i);
        }
        return row(2);
    }
    double best = 1.7e308;
    int chosen = 0;
    for (int i = 1; i <= 6; ++i) {
        const DPoint p = row(i);
        const double d1 = std::fabs((landscape ? p.x : p.y) - w);
        const double d2 = std::fabs((landscape ? p.y : p.x) - h);
        // A row is judged by the smaller of its two side differences. For 400 x 280, row 3 gives
        // min(194, 140) = 140, row 4 min(20, 17) = 17 and row 5 min(103, 70) = 70, so 420 x 297
        // wins.
        const double measure = ZEROGR(d1 - d2) != 0 ? d2 : d1;
        // Only a clearly smaller measure replaces the best one, so the earlier and larger paper
        // wins a tie.
        if (ZEROSM(measure - best) != 0) {
            best = measure;
            chosen = i;
        }
    }
    return row(chosen);
}

void CZuCvFigConvACad::InitLineStyles(CQoFig& src, CZuCvFig& dst) { InitSxfLineStyles(src, dst); }

// ---- the load conversion ----

int CZuCvFigConvACad::IsViewportRecord(CQoDtbRecord& record) {
    if (record.IsNodeTypeFig() == 0) return 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&record);
    // A figure node without arrange attributes counts as an ordinary part, not as a viewport.
    return attr != nullptr && (attr->Cond & kViewportFlag) != 0 ? 1 : 0;
}

int CZuCvFigConvACad::IsMeterScale(const DPoint& scale) const {
    if (readUnitMeter == 1) return 1;
    if (readUnitMeter == 2) return 0;
    // In the automatic setting a scale is taken as metres only when both axes are above 1: 10 by
    // 10 is in metres, 0.01 by 0.01 is not.
    return ZEROGR(scale.x - 1) != 0 && ZEROGR(scale.y - 1) != 0 ? 1 : 0;
}

float CZuCvFigConvACad::GetViewportPenWidth(const DRect& area) const {
    const DPoint paper{ACadPaperSizeTable[2].width, ACadPaperSizeTable[2].height};
    Scale scale;
    GetNearScale(CDtRect(area), &paper, scale);
    if (scale.Numerator <= 0 || scale.Denominator <= 0) return kViewportPenWidth;
    // The width grows as the near scale shrinks, so that the line has the same width on the paper:
    // at 1/100 it is 100 * 0.7825 = 78.25. A scale without positive parts was already answered
    // with the plain width.
    return static_cast<float>(scale.Denominator) * kViewportPenWidth / static_cast<float>(scale.Numerator);
}

// Sets all 16 pens of the figure to one width and keeps the old widths in saved, which must have
// room for 16 floats. The figure itself is changed, so RestorePenWidths has to follow with the
// same array.
void CZuCvFigConvACad::OverridePenWidths(CQoFig& fig, float width, float* saved) {
    ColorInfo info;
    fig.GetFigInt()->GetColorInfo(&info);
    for (int i = 0; i < 16; ++i) {
        saved[i] = info.Pen[i].PenWidth;
        info.Pen[i].PenWidth = width;
    }
    fig.GetFigInt()->SetColorInfo(&info);
}

void CZuCvFigConvACad::RestorePenWidths(CQoFig& fig, const float* saved) {
    ColorInfo info;
    // The colour information is read afresh and only the widths are put back; its other values
    // stay as they are now.
    fig.GetFigInt()->GetColorInfo(&info);
    for (int i = 0; i < 16; ++i) info.Pen[i].PenWidth = saved[i];
    fig.GetFigInt()->SetColorInfo(&info);
}

int CZuCvFigConvACad::DoLoadConvert(CQoFig& fig) {
    // Made by the figure's registered creator, so that it is the converter kernel's drawing.
    std::unique_ptr<CQoFig> made(new CZuCvFig(-1));
    CZuCvFig& newFig = *ZuCvFig(made.get());
    InitZuCvFig(fig, newFig);
    InitFigInfo(fig, newFig);
    CQoExtraDataCtrl* extra = fig.GetExtraDataCtrl();
    // The origin path is carried over by hand before the copying starts, because the figure is
    // refilled from newFig at the end.
    if (CQoExtraData* origin = extra != nullptr ? extra->GetData(kDivFigOrgPath) : nullptr)
        if (CQoExtraDataCtrl* to = newFig.GetExtraDataCtrl()) to->Add(*origin);
    CQoSyncUI* sync = GetSyncUI();
    if (sync != nullptr) sync->ShowProgress(TrevaneString(10310), 100);
    CopySheets(fig, newFig);
    SelectActiveSheet(newFig);
    if (sync != nullptr) {
        sync->ShowProgress(TrevaneString(10311), 100);
        sync->StepProgress(0);
    }
    CZuCvElemConvManager* manager = GetZuCvElemConvManager();
    manager->SetData(&newFig, nullptr, sync);
    manager->SetArrangeConv(1);
    manager->DoConvert();
    // Sheets are judged only after the element conversion, by what they hold then. This also
    // removes viewport sheets that stayed empty because their content could not be resolved.
    RemoveEmptySheets(newFig);
    // The paper is chosen before the call, so the automatic row goes by the area as it is here,
    // not by the title frame that AdjustPaperSize may fit it to.
    if (paperSizeSet != 0) AdjustPaperSize(newFig, GetPaperSize(paperSizeAdjust, &newFig));
    MoveBackElemOrderPicture(newFig);
    // Everything but the path: the figure keeps the name it was read from.
    fig.Copy(newFig, ~CQoFig::CopyPath);
    return 1;
}

void CZuCvFigConvACad::CopySheets(CQoFig& fig, CZuCvFig& newFig) {
    CQoDtbCtrl* from = fig.GetDtbCtrl();
    CQoDtb* source = from != nullptr ? from->GetPtr(kZuCvLayoutPaperDtb) : nullptr;
    CZuCvSheetCtrl* sheets = newFig.GetZuCvSheetCtrl();
    if (source == nullptr || sheets == nullptr) return;
    ACadCopyContext context{this, &fig, source, &newFig, nullptr, 0, source->GetRecordCount(), 0, false};
    CZuCvSheet* sheet = AddSheet(*sheets, TrevaneString(10312));
    if (sheet == nullptr) return;
    context.sheet = sheet;
    const std::uint32_t condition = sheet->GetCondition();
    sheet->SetCondition(condition | kFillingSheet);
    DRect area{};
    newFig.GetFigInt()->GetArea(&area);
    // Moves the area's first corner to (0, 0) and gives the sheet the same shift, so that the
    // records themselves keep their coordinates. An area from (100, 50) to (520, 347) gives the
    // base (-100, -50) and a new area from (0, 0) to (420, 297).
    const DPoint base{-area.Min.x, -area.Min.y};
    sheet->SetBase(base);
    DRect moved{{area.Min.x + base.x, area.Min.y + base.y}, {area.Max.x + base.x, area.Max.y + base.y}};
    newFig.GetFigInt()->SetArea(&moved, 1);

    ACadCopyCtrl process(context);
    process.SetData(&fig, source, nullptr, 0, 0);
    // CopyStep runs during this call and adds the viewport sheets to newFig while the first sheet
    // is still being filled. The context must therefore be complete before this line.
    process.CallBackCopy(&newFig, sheet, 1, &CopyStep, reinterpret_cast<long>(&context));

    // The viewports were copied as well; their content lives on their own sheets now.
    CQoDtbCtrl* to = newFig.GetDtbCtrl();
    const int dtbNo = sheet->GetDtbNo();
    int gone = 0;
    // Record numbers start at 1. The loop ends as soon as as many viewports are deleted as the
    // copy counted, which spares reading the rest of a large sheet.
    for (std::uint32_t n = 1; gone < context.viewports && n <= sheet->GetRecordCount(); ++n) {
        CQoDtbRecord rec;
        if (to->Read(dtbNo, n, &rec) < 0 || rec.IsDelete() != 0 || IsViewportRecord(rec) == 0) continue;
        to->Delete(dtbNo, n);
        ++gone;
    }
    sheet->SetCondition(condition);
    // Packing comes after the deletions because the loop above addresses the records by number.
    to->Pack(dtbNo);
    if (CQoSyncUI* sync = GetSyncUI()) sync->StepProgress(100);
}

int CZuCvFigConvACad::CopyRecordStep(CQoDtbRecord& record, ACadCopyContext& context) {
    if (CQoSyncUI* sync = context.converter->GetSyncUI()) {
        if (sync->IsCancel() != 0) return -1;
        // The copy fills the bar from 20 on; the last records would take it past its end.
        const double share = context.recordCount > 0 ? static_cast<double>(record.GetElemNo()) / context.recordCount : 0;
        // The share of the records fills 90 steps from 20 on: record 500 of 1000 gives 45 + 20 =
        // 65. The inner clamp covers element numbers above the record count.
        const unsigned p = std::min(100u, static_cast<unsigned>(std::clamp(share, 0.0, 1.0) * 90) + 20);
        if (p > context.lastProgress) {
            sync->StepProgress(static_cast<int>(p));
            context.lastProgress = p;
        }
    }
    if (IsViewportRecord(record) == 0) return 1;
    if (context.converter->GetViewPortScale() != 0)
        context.converter->MakeScaledViewportSheet(record, context);
    else
        context.converter->MakeViewportSheet(record, context);
    return 1;
}

int CZuCvFigConvACad::MakeViewportSheet(CQoDtbRecord& record, ACadCopyContext& context) {
    return MakeSheetOfViewport(record, context, false);
}

int CZuCvFigConvACad::MakeScaledViewportSheet(CQoDtbRecord& record, ACadCopyContext& context) {
    return MakeSheetOfViewport(record, context, true);
}

// Resolves the viewport's content into a work database of the source figure and copies it from
// there to a new sheet. With scaled set, the sheet takes over the viewport's scale, angle and view
// point, and the content is transformed the opposite way so that it keeps its place on the paper.
int CZuCvFigConvACad::MakeSheetOfViewport(CQoDtbRecord& record, ACadCopyContext& context, bool scaled) {
    CZuCvFig& newFig = *context.newFig;
    CQoFig& fig = *context.fig;
    CZuCvSheetCtrl* sheets = newFig.GetZuCvSheetCtrl();
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&record);
    if (sheets == nullptr || attr == nullptr) return 1;
    const DPoint viewScale = attr->Zoom;
    const double angle = attr->Angle;
    DPoint view = attr->Pos;

    // Counted before the sheet is made, since the number is part of its name.
    ++context.viewports;
    CString name;
    name.Format(TrevaneString(10313), context.viewports);
    CZuCvSheet* sheet = AddSheet(*sheets, name);
    if (sheet == nullptr) return 1;

    DPoint s{1, 1};
    if (scaled) {
        DPoint factor = viewScale;
        // A scale in metres is brought to millimetres first: 10 becomes 0.01, which stands for a
        // sheet at 1/100.
        if (IsMeterScale(factor) != 0) factor = {factor.x / 1000, factor.y / 1000};
        const double value = ViewportSheetScale(factor.x);
        if (value < 1) {
            const double k = 1.0 / value;
            // Sheet scales are whole-number fractions, so the reciprocal is rounded: 0.01 gives
            // 1/100 and 0.4 gives 1/3. A value of 0 has an infinite reciprocal and falls back to
            // 1/1.
            const int whole = k < INT32_MAX ? static_cast<int>(std::lround(k)) : 1;
            sheet->SetScale(1, whole, 1, whole);
        } else {
            // A value that is no number arrives here, because it is not below 1; it fails the
            // range test as well and gives 1/1.
            const int whole = value < INT32_MAX ? static_cast<int>(std::lround(value)) : 1;
            sheet->SetScale(whole, 1, whole, 1);
        }
        // Read back from the sheet, so that the content below is transformed by the rounded scale
        // that the sheet really has, not by the viewport's exact one.
        s = sheet->GetScale(nullptr, nullptr, nullptr, nullptr);
        // A view point that is no number puts the view at (1, 1).
        if (!std::isfinite(view.x)) view = {1, 1};
    }
    const std::uint32_t condition = sheet->GetCondition();
    sheet->SetCondition(condition | kFillingSheet);
    DRect area{};
    // Taken from the source figure: the area of newFig was already moved to the origin by
    // CopySheets and would give a base of zero.
    fig.GetFigInt()->GetArea(&area);
    const DPoint base{-area.Min.x, -area.Min.y};
    sheet->SetBase(base);
    if (scaled) sheet->SetAngle(angle);

    CQoWorkDtb work;
    const int workNo = work.Open(&fig, 3, 0x10003, 0x206);
    if (workNo >= 0) {
        ArrangeParam param{};
        CQoDtbRecord::GetArrangeParamFather(&record, &param);
        param.Cond |= SMBCOND_RESOLVEKEEP;
        float saved[16];
        // The widths are changed in the source figure only for the time of Resolve, and put back
        // at once so that the rest of the copy sees the original pens.
        OverridePenWidths(fig, GetViewportPenWidth(area), saved);
        record.Resolve(fig.GetDtbCtrl(), workNo, &param);
        RestorePenWidths(fig, saved);

        CQoProcCtrl process;
        process.SetData(work, 0);
        if (scaled) {
            // Undoes the sheet scale, so that the content has its real size on the sheet. At 1/100
            // with the view point (50, 30) the zoom is 100, the shift (-5000, -3000) and the turn
            // is about (5000, 3000).
            const DPoint zoom{1 / s.x, 1 / s.y};
            process.SetZoom(DPoint{0, 0}, &zoom, 0);
            process.SetPrll(DPoint{0, 0}, DPoint{-view.x / s.x, -view.y / s.y});
            process.SetRote(DPoint{view.x / s.x, view.y / s.y}, -angle);
        } else {
            process.SetPrll(DPoint{0, 0}, DPoint{0, 0});
        }
        process.Copy(&newFig, sheet, 1);
        // The zoom enlarged the content by 1/s, so the hatch patterns have to follow. One factor
        // is enough because both axes were given the same scale above.
        if (scaled) ScalePatternHatching(newFig, *sheet, s.x);
        ReleaseGroupLinks(newFig, *sheet);
    }
    // The view point now lies at the sheet's origin, so the base must carry it back to its place:
    // base (-100, -50) with view point (50, 30) gives (-50, -20).
    if (scaled) sheet->SetBase(DPoint{base.x + view.x, base.y + view.y});
    sheet->SetCondition(condition);
    work.Close();
    return 1;
}

void CZuCvFigConvACad::ScalePatternHatching(CZuCvFig& newFig, CZuCvSheet& sheet, double scaleX) {
    CQoDtbCtrl* ctrl = newFig.GetDtbCtrl();
    // A scale of zero would make the division below meaningless, so the hatchings then stay as
    // they are.
    if (ctrl == nullptr || ZERO(scaleX) != 0) return;
    const int dtbNo = sheet.GetDtbNo();
    for (std::uint32_t n : RecordsOf(ctrl, dtbNo, kLiveRecords, [](CQoDtbRecord& rec) {
             const _HatchInfo* info = CQoHatching::GetInfo(&rec, 1);
             return info != nullptr && info->Param.Type == CQoHatching::Pattern;
         })) {
        CQoDtbRecord rec;
        if (ctrl->Read(dtbNo, n, &rec) < 0) continue;
        _HatchInfo* info = CQoHatching::GetInfo(&rec, 1);
        if (info == nullptr) continue;
        DPoint zoom{};
        // The zoom is copied out and back by bytes, which assumes nothing about the alignment of
        // the field in the record. On a sheet at 1/100 a zoom of 1 becomes 100.
        std::memcpy(&zoom, &info->Param.Pattern.Zoom, sizeof zoom);
        zoom.x /= scaleX;
        zoom.y /= scaleX;
        std::memcpy(&info->Param.Pattern.Zoom, &zoom, sizeof zoom);
        ctrl->Update(rec);
    }
}

void CZuCvFigConvACad::ReleaseGroupLinks(CZuCvFig& newFig, CZuCvSheet& sheet) {
    CQoDtbCtrl* ctrl = newFig.GetDtbCtrl();
    if (ctrl == nullptr) return;
    const int dtbNo = sheet.GetDtbNo();
    for (std::uint32_t n :
         RecordsOf(ctrl, dtbNo, kLiveTopLevel, [](CQoDtbRecord& rec) { return rec.IsNodeTypeGrp() != 0; })) {
        CQoDtbRecord rec;
        // Each group is read again and skipped if it is deleted by now, because the numbers were
        // collected before the first release.
        if (ctrl->Read(dtbNo, n, &rec) >= 0 && rec.IsDelete() == 0) rec.LinkRelease(1);
    }
}

void CZuCvFigConvACad::SelectActiveSheet(CZuCvFig& newFig) {
    CZuCvSheetCtrl* sheets = newFig.GetZuCvSheetCtrl();
    if (sheets == nullptr) return;
    const int count = sheets->GetSheetCount(1);
    // The count includes the layout paper. With the drawing's own sheet and at least one viewport
    // sheet it reaches 3, and sheet 2 is shown first; without viewports it is sheet 1.
    if (count >= 3)
        sheets->SetActiveNo(2);
    else if (count == 2)
        sheets->SetActiveNo(1);
}

void CZuCvFigConvACad::RemoveEmptySheets(CZuCvFig& newFig) {
    CZuCvSheetCtrl* sheets = newFig.GetZuCvSheetCtrl();
    if (sheets == nullptr) return;
    CPtrArray list;
    sheets->GetSheets(list, 0);
    // The numbers are gathered first, so that no sheet is removed while the list of pointers to
    // them is still being walked.
    std::vector<int> empty;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]));
        if (sheet != nullptr && sheet->HasEnableData() == 0) empty.push_back(sheet->GetSheetNo());
    }
    for (int number : empty) sheets->Remove(number);
    // The sheet chosen by SelectActiveSheet may have been among the empty ones; sheet 0 then takes
    // its place.
    if (sheets->GetActiveNo() < 0) sheets->SetActiveNo(0);
}

// Scales the whole drawing by the near scale of its area on the paper. If that is 1/100 for an
// area of 42000 x 29700 on 420 x 297, the zoom is 0.01 and the old centre (21000, 14850) goes to
// (210, 148.5), counted from a first corner at (0, 0).
void CZuCvFigConvACad::AdjustPaperSize(CZuCvFig& newFig, const DPoint& paper) {
    // Must come first, because the scale and the old centre below are taken from the area that
    // this may change.
    if (readTTLArea != 0) FitAreaToTitleFrame(newFig);
    CQoFigInt* info = newFig.GetFigInt();
    DRect area{};
    info->GetArea(&area);
    Scale scale;
    GetNearScale(CDtRect(area), &paper, scale);
    if (scale.Numerator <= 0 || scale.Denominator <= 0) scale = Scale{};
    const double factor = static_cast<double>(scale.Numerator) / scale.Denominator;
    const DPoint zoom{factor, factor};
    const DPoint oldCentre = Centre(area);
    // The paper keeps the area's first corner: its size is added to it.
    area.Max.x = area.Min.x + paper.x;
    area.Max.y = area.Min.y + paper.y;
    info->SetArea(&area, 1);
    info->SetStatus(info->GetStatus() & ~0x20u);
    const DPoint newCentre = Centre(area);
    // Called after SetArea, since it takes its target centre from the figure's new area; the old
    // centre is no longer stored there and has to be passed.
    ZoomLayoutPaper(newFig, zoom, oldCentre);

    CZuCvSheetCtrl* sheets = newFig.GetZuCvSheetCtrl();
    if (sheets == nullptr) return;
    CPtrArray list;
    sheets->GetSheets(list, 0);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]));
        if (sheet == nullptr) break;
        const DPoint base = sheet->GetBase();
        const double angle = sheet->GetAngle();
        // Finds the sheet point that lies under the old centre. This has to happen before the
        // scale changes, as the conversion depends on it.
        const DPoint p = PaperToSheetPoint(oldCentre, sheet->GetScale(nullptr, nullptr, nullptr, nullptr), base, angle);
        MultiplyScale(*sheet, scale.Numerator, scale.Denominator);
        CZuCvElemProcCtrl looks;
        looks.SetData(&newFig, sheet, 0);
        looks.DoZoomLook(zoom);
        const DPoint q = SheetToPaperPoint(p, sheet->GetScale(nullptr, nullptr, nullptr, nullptr), base, angle);
        // After the new scale that point would appear at q, so the base is shifted by the
        // difference to bring it to the new centre. The geometry on the sheet is not moved.
        sheet->SetBase(DPoint{base.x + newCentre.x - q.x, base.y + newCentre.y - q.y});
    }
}

void CZuCvFigConvACad::ZoomLayoutPaper(CZuCvFig& newFig, const DPoint& zoom, const DPoint& oldCentre) {
    CZuCvSheetCtrl* sheets = newFig.GetZuCvSheetCtrl();
    CZuCvSheet* layout = sheets != nullptr ? sheets->GetLayoutPaper() : nullptr;
    if (layout == nullptr) return;
    DRect area{};
    newFig.GetFigInt()->GetArea(&area);
    CZuCvProcCtrl process;
    process.SetData(&newFig, layout, nullptr, 0, 0);
    // The layout paper is fitted by changing its records, zoomed about the old centre and then
    // shifted to the new one, whereas the other sheets are fitted by scale and base.
    process.SetZoom(oldCentre, &zoom, 1);
    process.SetPrll(oldCentre, Centre(area));
    process.Move(&newFig, layout);
}

// Shrinks or widens the area to the extent of the records on the title layer and moves the drawing
// along with it. Returns 0 when that layer is absent or unused, else 1, even when no usable frame
// was found and the area stayed as it was.
int CZuCvFigConvACad::FitAreaToTitleFrame(CZuCvFig& newFig) {
    CZuCvLayerCtrl* layers = newFig.GetZuCvLayerCtrl();
    const int ttl = layers != nullptr ? layers->GetTTLLayerNo() : -1;
    CQoLayer* layer = ttl >= 0 ? layers->GetLayer(ttl) : nullptr;
    if (layer == nullptr || layer->GetUsedCount() == 0) return 0;
    const int previous = layers->GetActive();
    // The title layer is active only during the work here; both exits below restore the previous
    // one.
    layers->SetActive(ttl);
    // The frame's extent on the paper: each sheet's records placed by the sheet.
    struct Walk {
        int layer;
        const ArrangeParam* param;
        DRect frame;
        // Tells UniteRect whether frame already holds a rectangle. The inverted start value is not
        // an extent and must not be united with the first record.
        bool found;
    } walk{ttl, nullptr, {{1, 1}, {0, 0}}, false};
    CZuCvSheetCtrl* sheets = newFig.GetZuCvSheetCtrl();
    CQoDtbCtrl* ctrl = newFig.GetDtbCtrl();
    CPtrArray list;
    if (sheets != nullptr) sheets->GetSheets(list, 1);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]));
        if (sheet == nullptr) continue;
        walk.param = sheet->GetArrangeParam();
        ctrl->LoopRead(sheet->GetDtbNo(), kLiveTopLevel, [](std::uint32_t, CQoDtbRecord* rec, long data) {
            auto& w = *reinterpret_cast<Walk*>(data);
            if (rec->IsDelete() != 0 || static_cast<int>(rec->GetLayNo()) != w.layer) return 0;
            DRect r{{1, 1}, {0, 0}};
            // The sheet's arrange parameters are passed in, so the rectangles of sheets with
            // different scales, angles and bases can be united in paper coordinates.
            if (rec->GetMaxRect(&r, 1, 1, nullptr, w.param) == 0 || IsEmptyRect(r)) return 0;
            UniteRect(w.frame, r, w.found);
            return 0;
        }, reinterpret_cast<long>(&walk), 1);
    }
    const DRect frame = walk.frame;
    if (!walk.found || IsEmptyRect(frame) || CZuCvViewCtrl::IsValidAreaSize(&frame) == 0) {
        layers->SetActive(previous);
        return 1;
    }
    DRect area{};
    newFig.GetFigInt()->GetArea(&area);
    // The first corner stays and only the size follows the frame. A frame from (10, 10) to (430,
    // 307) with the corner at (0, 0) gives an area of 420 x 297, and everything moves by (-10,
    // -10).
    area.Max.x = area.Min.x + std::fabs(frame.Max.x - frame.Min.x);
    area.Max.y = area.Min.y + std::fabs(frame.Max.y - frame.Min.y);
    newFig.GetFigInt()->SetArea(&area, 1);
    const DPoint from = Centre(frame);
    const DPoint to = Centre(area);
    for (int i = 0; sheets != nullptr && i < sheets->GetSheetCount(1); ++i) {
        CZuCvSheet* sheet = sheets->GetAt(i);
        if (sheet == nullptr) continue;
        // The layout paper's records are moved themselves; for the other sheets a shift of the
        // base has the same effect on the paper and leaves their coordinates alone.
        if (sheet->IsLayoutPaper() != 0) {
            CZuCvProcCtrl process;
            process.SetData(&newFig, sheet, nullptr, 0, 0);
            process.SetPrll(from, to);
            process.Move(&newFig, sheet);
        } else {
            const DPoint base = sheet->GetBase();
            sheet->SetBase(DPoint{base.x + to.x - from.x, base.y + to.y - from.y});
        }
    }
    layers->SetActive(previous);
    return 1;
}
