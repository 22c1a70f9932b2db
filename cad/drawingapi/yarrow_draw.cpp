// Drawing a slot's figure into the caller's window or device context: the eight drawing
// functions (which differ only in how they set view 0's area before one common pass),
// and the queries of extents, paper size, coordinates and pictures.
#include <algorithm>

#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"
#include "cad/convkernel/drawing/zucv_view_ctrl.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/drawingapi/gcdll.h"
#include "cad/drawingapi/yarrow_export.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"

using namespace yarrow;

namespace {

constexpr int kView = 0;
constexpr int kAllViews = -2;
// The data type by which FindPicture recognises a picture record.
constexpr int kPictureType = 206;

HDC ToDc(GCDLL_HDC dc) {
    return reinterpret_cast<HDC>(dc);
}

// A rectangle whose corners are the wrong way round in x means "nothing yet"; the functions below
// start from (1,1)-(0,0) for that reason. Equal x values are not empty, so the extent of a
// vertical line still counts.
bool IsEmpty(const DRect& r) {
    return r.Max.x < r.Min.x;
}

// An empty operand must not take part in the minimum and maximum, or its marker corners would
// stretch the result. Uniting (0,0)-(10,5) with (-2,1)-(4,8) gives (-2,0)-(10,8).
void Unite(DRect& into, const DRect& by) {
    if (IsEmpty(by)) return;
    if (IsEmpty(into)) {
        into = by;
        return;
    }
    into.Min.x = std::min(into.Min.x, by.Min.x);
    into.Min.y = std::min(into.Min.y, by.Min.y);
    into.Max.x = std::max(into.Max.x, by.Max.x);
    into.Max.y = std::max(into.Max.y, by.Max.y);
}

DRect PaperArea(CQoFig* fig) {
    // Starts out empty in the sense of IsEmpty, so Unite ignores the area if GetArea leaves it
    // unfilled.
    DRect area{{1, 1}, {0, 0}};
    fig->GetFigInt()->GetArea(&area);
    return area;
}

// The paper area less the frame's margins.
DRect Framed(const DRect& paper, double left, double right, double top, double bottom) {
    // Y grows upwards, so the bottom margin is added to the minimum and the top one taken from the
    // maximum. Paper (0,0)-(420,297) with 20 on the left and 10 elsewhere gives (20,10)-(410,287).
    return {{paper.Min.x + left, paper.Min.y + bottom}, {paper.Max.x - right, paper.Max.y - top}};
}

// The elements of the sheets under the figure's draw mask (inactive-layer condition
// off), with the frame of the own-CAD frame data or else of the kernel's frame block.
DRect ContentExtent(CQoFig* fig) {
    DRect extent{{1, 1}, {0, 0}};
    CQoElemMask mask;
    if (CQoFigInt* settings = fig->GetFigInt()) {
        mask = settings->GetDrawMask();
        mask.SetConditionOFF(2, 0);
    } else {
        mask.SetBitAllOn(0);
    }
    auto* zucv = ZuCvFig(fig);
    // A figure without this part has no sheets to measure, and the extent goes back still empty.
    if (zucv == nullptr) return extent;
    if (CZuCvSheetCtrl* sheets = zucv->GetZuCvSheetCtrl()) sheets->GetMaxRect(&extent, &mask);
    CZuCvExtraDataCtrl* extra = zucv->GetZuCvExtraDataCtrl();
    if (extra == nullptr) return extent;
    // Own-CAD frame data takes precedence by being there: even with its switch off the function
    // returns here and the kernel's frame block is not consulted.
    if (CZuCadFrameDataExtraData* own = extra->GetZuCadFrameDataExtraData()) {
        ZuCadFrameData frame{};
        own->GetZuFrameData(&frame);
        // Values[5] is the switch; 3, 4, 1 and 2 are the left, right, top and bottom margins, in
        // the order Framed takes them.
        if (frame.Values[5] != 0)
            Unite(extent, Framed(PaperArea(fig), frame.Values[3], frame.Values[4], frame.Values[1], frame.Values[2]));
        return extent;
    }
    if (CZuCvFrameExtraData* block = extra->GetZuCvFrameDataEx()) {
        ZuCvFrameLineData frame{};
        // The frame switch is the word at byte 40.
        if (block->GetFrameInfo(&frame) != 0 && frame.Draw != 0)
            Unite(extent, Framed(PaperArea(fig), frame.Left, frame.Right, frame.Top, frame.Bottom));
    }
    return extent;
}

// The kernel's process-wide drawing settings, put back when the pass ends, whichever way.
class SavedDrawSettings {
public:
    SavedDrawSettings()
        : reverse_(CQoViewCtrl::IsDispBkReverse()),
          textLimit_(CQoView::GetTextDrawLimit()),
          penWidth_(CQoViewCtrl::IsDisplayPenWidth()),
          detailWidth_(CQoViewCtrl::IsDetailPenWidth()),
          linePitch_(CQoViewCtrl::IsDisplayLinePitch()),
          markerSize_(CQoViewCtrl::GetElementMarkerSize()),
          minimised_(CQoGdi::GetMinimizePsetDraw()) {}
    // Runs on every way out of DrawPass, the early return after a failed DrawBegin included. A
    // setting newly changed by the pass needs a member here, or it would leak into later drawing
    // by the host.
    ~SavedDrawSettings() {
        CQoViewCtrl::SetDispBkReverse(reverse_);
        CQoView::SetTextDrawLimit(textLimit_);
        CQoViewCtrl::SetDisplayPenWidth(penWidth_);
        CQoViewCtrl::SetDetailPenWidth(detailWidth_);
        CQoViewCtrl::SetDisplayLinePitch(linePitch_);
        CQoViewCtrl::SetElementMarkerSize(markerSize_);
        CQoGdi::SetMinimizePsetDraw(minimised_);
    }
    // A copy would put the same settings back a second time, at the end of its own life.
    SavedDrawSettings(const SavedDrawSettings&) = delete;
    SavedDrawSettings& operator=(const SavedDrawSettings&) = delete;
    // The size as it was before the pass, the base for scaling it to the device context.
    int MarkerSize() const { return markerSize_; }

private:
    int reverse_, textLimit_, penWidth_, detailWidth_, linePitch_, markerSize_, minimised_;
};

// Slots past the end of the list read as 0. A negative slot becomes a very large index and reads
// as 0 too.
std::int32_t SlotValue(const std::vector<std::int32_t>& list, std::int32_t slot) {
    const auto index = static_cast<std::size_t>(slot);
    return index < list.size() ? list[index] : 0;
}

// Compares the slot's two colour numbers. A slot in neither list gives 0 == 0 and so counts as
// having a black background.
bool BlackBackground(std::int32_t slot) {
    const SlotColours& colours = GetState().colours;
    return SlotValue(colours.black, slot) == SlotValue(colours.background, slot);
}

// The reverse option applies as set, with one exception: when whiteFill is on and the slot's
// background is black, reversal is switched off.
std::int32_t ReverseValue(std::int32_t slot) {
    const Options& options = GetState().options;
    if (options.whiteFill == 0) return options.bkReverse;
    return BlackBackground(slot) ? 0 : options.bkReverse;
}

std::int32_t BackgroundNumber(CQoFig* fig) {
    ColorInfo info{};
    fig->GetFigInt()->GetSaveColorInfo(&info);
    return info.SysPen[0].SysPenIndex;
}

// The flags are held in the library's state, not per slot: the figure drawn next takes the changes
// and clears them. Each flag is removed before its change is applied, and the final assignment
// drops any other bits.
void ApplyPendingChanges(CQoFig* fig) {
    State& state = GetState();
    if ((state.pending & kDrawOrderChanged) != 0) {
        state.pending &= ~kDrawOrderChanged;
        fig->GetFigInt()->SetDrawOrder(state.options.drawOrder);
    }
    if ((state.pending & kFillElemChanged) != 0) {
        state.pending &= ~kFillElemChanged;
        ApplyFillElem(fig, state.options.fillElem);
    }
    state.pending = 0;
}

// The common end of every drawing function; view 0 must have its area by now. The order matters:
// settings are saved, then changed, pending options reach the figure, and only then does drawing
// begin between DrawBegin and DrawEnd.
void DrawPass(std::int32_t slot, CQoFig* fig, HDC dc) {
    const Options& options = GetState().options;
    // Must be constructed before the first setter below, since it records the values to put back.
    const SavedDrawSettings saved;
    const std::int32_t reverse = ReverseValue(slot);
    CQoViewCtrl::SetDispBkReverse(reverse);
    CQoView::SetTextDrawLimit(0);
    // A non-zero detail width governs both settings; otherwise the ordinary display width is used
    // and the detail width is switched off with 0.
    if (options.penWidthDetail != 0) {
        CQoViewCtrl::SetDisplayPenWidth(options.penWidthDetail);
        CQoViewCtrl::SetDetailPenWidth(options.penWidthDetail);
    } else {
        CQoViewCtrl::SetDisplayPenWidth(options.displayPenWidth);
        CQoViewCtrl::SetDetailPenWidth(0);
    }
    CQoViewCtrl::SetDisplayLinePitch(options.displayLinePitch);
    ApplyPendingChanges(fig);
    CQoGdi::SetMinimizePsetDraw(1);

    CQoViewCtrl* views = fig->GetViewCtrl();
    // Nothing has been changed in the device context yet, so leaving here only needs the saved
    // settings put back, which the destructor does.
    if (views->DrawBegin(kView, dc, 0) == 0) return;
    // The context belongs to the caller, so its text colour is kept and set again after drawing.
    const COLORREF text = SetTextColor(dc, 0x000000);
    // A logical unit in this mode is 0.01 mm, so a size of 3 becomes 300 units, which is 3 mm.
    // Scaling the saved size rather than the current one keeps repeated passes from multiplying it
    // again.
    if (GetMapMode(dc) == MM_HIMETRIC) CQoViewCtrl::SetElementMarkerSize(100 * saved.MarkerSize());
    if (options.drawBack != 0) views->DrawBack(0x10000);
    if (options.frameDraw != 0) views->DrawFrame(0x10004);
    const SlotColours& colours = GetState().colours;
    std::int32_t mono = SlotValue(colours.black, slot);
    // With the background reversed, a single colour equal to the figure's background number would
    // be drawn in that same number, so the slot's white is taken instead.
    if (reverse != 0 && mono == BackgroundNumber(fig)) mono = SlotValue(colours.white, slot);
    int dtb = -1;
    // The display-order database draws through the entity process of its node; where that
    // process is not registered it would draw nothing, and the whole drawing is drawn.
    if (auto* zucv = ZuCvFig(fig))
        if (CZuCvSheetCtrl* sheets = zucv->GetZuCvSheetCtrl())
            if (qoGetFigManager().GetEntityProc(kZuCvDrawDtbEntityProc) != nullptr)
                dtb = sheets->GetZuCvDispOrderDtbNo();
    // The single colour is passed only when monoTone is on; -1 in its place leaves it out.
    views->Draw(dtb, -1, options.monoTone != 0 ? mono : -1);
    SetTextColor(dc, text);
    views->DrawEnd();
}

// Which area view 0 shows after its rectangle is set: the view's own choice, the content, paper
// and content together, the paper, or the paper without a margin.
enum class Reset { Whole, Content, Fit, Paper, PaperNoMargin };

// Gives the view its window and rectangle first, then resets the area shown, marks the views
// modified and draws. The reset comes after SetArea because it fits the chosen area to the
// rectangle just set.
int32_t DrawInWindow(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, const RECT& rect, Reset reset) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr) return 0;
        CQoViewCtrl* views = fig->GetViewCtrl();
        views->SetWindow(kView, reinterpret_cast<HWND>(window));
        views->SetArea(kView, &rect, nullptr, nullptr, 0);
        switch (reset) {
            case Reset::Whole:
                views->ResetArea(kView, nullptr, 1);
                break;
            case Reset::Content: {
                const DRect extent = ContentExtent(fig);
                views->ResetArea(kView, &extent, 1);
                break;
            }
            case Reset::Fit: {
                // Content lying outside the paper widens the area: paper (0,0)-(420,297) with
                // content from x = -10 gives a left edge of -10. Content inside the paper changes
                // nothing.
                DRect area = PaperArea(fig);
                Unite(area, ContentExtent(fig));
                views->ResetArea(kView, &area, 1);
                break;
            }
            case Reset::Paper: {
                const DRect area = PaperArea(fig);
                views->ResetArea(kView, &area, 1);
                break;
            }
            case Reset::PaperNoMargin: {
                const DRect area = PaperArea(fig);
                // The reset without a margin belongs to the converter kernel's view control; a
                // figure without one gets the ordinary reset to the paper.
                if (auto* zucv = ZuCvFig(fig); zucv != nullptr && zucv->GetZuCvViewCtrl() != nullptr)
                    zucv->GetZuCvViewCtrl()->ResetAreaNoMargin(kView, &area, 1);
                else
                    views->ResetArea(kView, &area, 1);
                break;
            }
        }
        views->Modify(kAllViews);
        DrawPass(slot, fig, ToDc(dc));
        return 1;
    });
}

RECT Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return RECT{left, top, right, bottom};
}

// Ends the walk at the first picture record, noting that it was found.
int FindPicture(std::uint32_t, CQoDtbRecord* record, long data) {
    // A null record counts as no picture. Returning 0 lets the walk go on; data carries the
    // address of the caller's bool as a number.
    if (record == nullptr || CZuCvRecord::View(*record).GetZuCvDataType() != kPictureType) return 0;
    *reinterpret_cast<bool*>(data) = true;
    return -1;
}

}  // namespace

// Passes no area of its own to ResetArea and leaves the choice to the view control.
YARROW_EXPORT int32_t GCDLL_Draw(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom) {
    return DrawInWindow(slot, window, dc, Rect(left, top, right, bottom), Reset::Whole);
}

// Fits the view to the elements and the frame, ignoring the paper's size.
YARROW_EXPORT int32_t GCDLL_Matching(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left, int32_t top,
                                     int32_t right, int32_t bottom) {
    return DrawInWindow(slot, window, dc, Rect(left, top, right, bottom), Reset::Content);
}

YARROW_EXPORT int32_t GCDLL_Fit(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left, int32_t top,
                                int32_t right, int32_t bottom) {
    return DrawInWindow(slot, window, dc, Rect(left, top, right, bottom), Reset::Fit);
}

YARROW_EXPORT int32_t GCDLL_PaperOrg(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left, int32_t top,
                                     int32_t right, int32_t bottom) {
    return DrawInWindow(slot, window, dc, Rect(left, top, right, bottom), Reset::Paper);
}

YARROW_EXPORT int32_t GCDLL_PaperOrgNonMargin(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left,
                                              int32_t top, int32_t right, int32_t bottom) {
    return DrawInWindow(slot, window, dc, Rect(left, top, right, bottom), Reset::PaperNoMargin);
}

// Takes no window, so it draws with the one view 0 already has. Unlike the functions above it
// never resets the area shown: a non-zero keep carries the present area over to the new rectangle,
// while zero passes the rectangle alone.
YARROW_EXPORT int32_t GCDLL_ReDraw(int32_t slot, GCDLL_HDC dc, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom, int32_t keep) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr) return 0;
        CQoViewCtrl* views = fig->GetViewCtrl();
        const RECT rect = Rect(left, top, right, bottom);
        if (keep != 0) {
            DRect area{};
            // Has to be read before SetArea, which replaces the rectangle this area belongs to.
            views->GetArea(kView, nullptr, &area, nullptr, 1);
            views->SetArea(kView, &rect, &area, nullptr, 0);
        } else {
            views->SetArea(kView, &rect, nullptr, nullptr, 0);
        }
        views->Modify(kAllViews);
        DrawPass(slot, fig, ToDc(dc));
        return 1;
    });
}

// The point x, y is in client coordinates; it is turned into drawing coordinates first, because
// Zoom takes its centre there. The view keeps the window and rectangle of an earlier call.
YARROW_EXPORT int32_t GCDLL_Zoom(int32_t slot, GCDLL_HDC dc, double factor, int32_t x, int32_t y) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr) return 0;
        CQoViewCtrl* views = fig->GetViewCtrl();
        DPoint centre{};
        views->Translate(kView, x, y, &centre.x, &centre.y);
        views->Zoom(kView, factor, &centre);
        DrawPass(slot, fig, ToDc(dc));
        return 1;
    });
}

YARROW_EXPORT int32_t GCDLL_Scroll(int32_t slot, GCDLL_HDC dc, int32_t dx, int32_t dy) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr) return 0;
        CQoViewCtrl* views = fig->GetViewCtrl();
        // These are distances, not positions, so each is converted by itself with the single-value
        // form of Translate rather than as a point.
        const double wx = views->Translate(kView, dx, -1);
        const double wy = views->Translate(kView, dy, -1);
        views->Scroll(kView, wx, wy);
        DrawPass(slot, fig, ToDc(dc));
        return 1;
    });
}

// Any null pointer refuses the whole call. When there is nothing to measure the answer is still 1,
// with the corners (1,1) and (0,0); a caller recognises that by x1 being less than x0.
YARROW_EXPORT int32_t GCDLL_GetElemMinMax(int32_t slot, double* x0, double* y0, double* x1, double* y1) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr || x0 == nullptr || y0 == nullptr || x1 == nullptr || y1 == nullptr) return 0;
        const DRect extent = ContentExtent(fig);
        *x0 = extent.Min.x;
        *y0 = extent.Min.y;
        *x1 = extent.Max.x;
        *y1 = extent.Max.y;
        return 1;
    });
}

YARROW_EXPORT int32_t GCDLL_GetMinMax(int32_t slot, double* x0, double* y0, double* x1, double* y1) {
    return GCDLL_GetElemMinMax(slot, x0, y0, x1, y1);
}

YARROW_EXPORT int32_t GCDLL_GetPaperSize(int32_t slot, double* x0, double* y0, double* x1, double* y1) {
    // The floating-point reset comes after the work here.
    const int32_t result = Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr || x0 == nullptr || y0 == nullptr || x1 == nullptr || y1 == nullptr) return 0;
        // Zeroed first, so the corners are 0 if GetFigInfo fills nothing in. The area comes from
        // the figure's information record here, not from GetArea as in PaperArea.
        FigInfo info{};
        fig->GetFigInt()->GetFigInfo(&info);
        *x0 = info.Area.Min.x;
        *y0 = info.Area.Min.y;
        *x1 = info.Area.Max.x;
        *y1 = info.Area.Max.y;
        return 1;
    }, Fpu::Keep);
    // Reached whether or not the slot had a figure, and so also when the result is 0.
    std::fesetenv(FE_DFL_ENV);
    return result;
}

YARROW_EXPORT int32_t GCDLL_GetPaperSizeActiveSheet(int32_t slot, GCDLL_DPoint* p0, GCDLL_DPoint* p1,
                                                    GCDLL_DPoint* p2, GCDLL_DPoint* p3) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr || p0 == nullptr || p1 == nullptr || p2 == nullptr || p3 == nullptr) return 0;
        const DRect paper = PaperArea(fig);
        // The order goes round the sheet: lower left, upper left, upper right, lower right, for p0
        // to p3.
        const DPoint corners[4] = {
            {paper.Min.x, paper.Min.y}, {paper.Min.x, paper.Max.y}, {paper.Max.x, paper.Max.y}, {paper.Max.x, paper.Min.y}};
        CZuCvSheet* active = nullptr;
        CZuCvSheet* layout = nullptr;
        if (auto* zucv = ZuCvFig(fig))
            if (CZuCvSheetCtrl* sheets = zucv->GetZuCvSheetCtrl()) {
                active = sheets->GetActiveSheet();
                layout = sheets->GetLayoutPaper();
            }
        ArrangeParam from{};
        ArrangeParam to{};
        // Corners are moved from the layout paper's arrangement to the active sheet's only when
        // both sheets exist and both arrangements can be read; otherwise the plain paper corners
        // are given.
        const bool translate = active != nullptr && layout != nullptr && layout->GetArrangeParam(&from) != 0 &&
                               active->GetArrangeParam(&to) != 0;
        GCDLL_DPoint* out[4] = {p0, p1, p2, p3};
        for (int i = 0; i < 4; ++i) {
            const DPoint p = translate ? TranslateArrangePoint(corners[i], &from, &to) : corners[i];
            *out[i] = {p.x, p.y};
        }
        return 1;
    });
}

// Uses view 0, the view the drawing functions set up, so the answer follows the area it shows at
// the time.
YARROW_EXPORT int32_t GCDLL_CadToClient(int32_t slot, double x, double y, int32_t* column, int32_t* row) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr || column == nullptr || row == nullptr) return 0;
        int dx = 0;
        int dy = 0;
        fig->GetViewCtrl()->Translate(kView, x, y, &dx, &dy);
        *column = dx;
        *row = dy;
        return 1;
    });
}

// The reverse of GCDLL_CadToClient; the pointer types select the form of Translate that yields
// drawing coordinates.
YARROW_EXPORT int32_t GCDLL_ClientToCad(int32_t slot, int32_t column, int32_t row, double* x, double* y) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr || x == nullptr || y == nullptr) return 0;
        fig->GetViewCtrl()->Translate(kView, column, row, x, y);
        return 1;
    });
}

YARROW_EXPORT int32_t GCDLL_hasPictureElem(int32_t slot) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
        bool found = false;
        // The answer is taken from found, which FindPicture sets through the address passed here,
        // and not from the walk's return value.
        fig->GetDtbCtrl()->DtbLoopRead(0, 0x500, FindPicture, reinterpret_cast<long>(&found));
        return found ? 1 : 0;
    });
}
