// The view controller as its figure and the figure's databases see it (FigViews and
// DtbViews): every call goes to all views of the figure.
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"

// ---- DtbViews ----

int CQoViewCtrl::DrawOnViews(int dtbNo, long recNo, int colour) {
    // Record numbers of 0 or less are folded into one value, so 0 and -5 both reach Draw as -1.
    return Draw(dtbNo, recNo > 0 ? static_cast<int>(recNo) : -1, colour);
}

// The database ignores the answer: with no view there is nothing to draw.
int CQoViewCtrl::DrawRecordOnViews(CQoDtbRecord& rec, int colour) {
    return DrawsNowhere() ? 0 : Draw(&rec, colour);
}

int CQoViewCtrl::BeginViewsPass(int option) {
    // A pass opened here is closed by EndViewsPass, which only ends the drawing; EndAllViews can
    // also reset the view images.
    return DrawBegin(-1, nullptr, static_cast<unsigned>(option));
}

void CQoViewCtrl::FlushViewsPass() { DrawFlush(); }

void CQoViewCtrl::EndViewsPass() { DrawEnd(); }

void CQoViewCtrl::ResetViewImages() { ResetImage(-1); }

std::uint32_t CQoViewCtrl::GetViewsLock() { return static_cast<std::uint32_t>(DrawGetLock()); }

void CQoViewCtrl::SetViewsLock(std::uint32_t bits) { DrawSetLock(static_cast<unsigned>(bits)); }

void CQoViewCtrl::FixViewsColor(int colour) { DrawSetColor(colour, 0); }

// The two ones have the width handled as a pen width; with zeros it would be a size in the world
// that each view turns into its own pixels.
void CQoViewCtrl::FixViewsWidth(double width) { DrawSetWidth(width, 1, 1, 0); }

int CQoViewCtrl::GetViewsTypeDrawMode() { return GetTypeDrawMode(); }

int CQoViewCtrl::SetViewsIgnoreDrawMask(int on) { return SetIgnoreDrawMask(on); }

int CQoViewCtrl::HasViewToDrawOn() { return DrawsNowhere() ? 0 : 1; }

int CQoViewCtrl::BeginAllViews() { return DrawBegin(-2, nullptr, 0x10000); }

void CQoViewCtrl::EndAllViews(int resetImage) {
    DrawEnd();
    // The images are reset only after DrawEnd has closed the pass.
    if (resetImage != 0) ResetImage(-2);
}

void CQoViewCtrl::UpdateViewsGdi() { UpdateGdi(~0u, -1); }

void CQoViewCtrl::ResetActiveViewArea() { ResetArea(GetActive(), nullptr, 1); }

void CQoViewCtrl::RedrawAllViews() { Redraw(-2, 0, 1); }

// ---- FigViews ----

void CQoViewCtrl::CopyViewsFrom(FigViews& from, CQoFig* fig) {
    *this = *from.GetController();
    // Set after the assignment, so the controller ends up with this figure whatever the copy
    // brought along.
    SetFig(fig);
}

void CQoViewCtrl::ResetViewAreas(int fit) { ResetArea(-2, nullptr, fit); }

void CQoViewCtrl::ModifyViews() { Modify(-2); }

void CQoViewCtrl::RedrawViews() { Redraw(-2, 1, 1); }

// GetView answers a null window with the active view, so a null handle gives 1 while a view is
// active.
int CQoViewCtrl::ShowsWindow(HWND window) const { return GetView(window) != nullptr ? 1 : 0; }

// Calls fn in index order and passes over empty places.
void CQoViewCtrl::EachViewGdi(const std::function<void(FigGdi& gdi)>& fn) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (CQoView* view = GetAt(i)) fn(*view->GetGdi());
    }
}
