// Drawing a figure into a device context through a temporary view (CQoFig::Preview).
#include "cad/kernel/view/qo_fig_preview.h"

#include <cstring>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/gdi/gdi.h"

namespace {

// Flags with this high half carry the options in the low bits.
constexpr unsigned kOptionsMark = 0xA5A5;
constexpr unsigned kOptionActiveView = 0x2;
constexpr unsigned kOptionNoFrame = 0x4;
constexpr unsigned kOptionNoOrigin = 0x8;
constexpr unsigned kOptionNoBack = 0x10;
constexpr unsigned kPass = 0x10000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

int AskSync(CQoViewCtrl*, long value) { return reinterpret_cast<CQoSyncUI*>(value)->IsCancel(); }

}  // namespace

namespace cad::kernel::view {

int PreviewFigure(CQoFig* fig, HDC dc, const platform::win::RECT* rect, int flags, CQoSyncUI* sync) {
    CQoViewCtrl* const viewCtrl = fig->GetViewCtrl();
    CQoFigInt* const settings = fig->GetFigInt();
    if (dc == nullptr || rect == nullptr || viewCtrl == nullptr || settings == nullptr) return 0;
    unsigned options = 0;
    if ((static_cast<unsigned>(flags) >> 16) == kOptionsMark) {
        options = static_cast<unsigned>(flags) & 0xFFFF;
        flags &= 1;
    }
    const bool colour = (flags & 1) != 0;
    CQoViewCtrl& views = *viewCtrl;
    const int active = views.GetActive();
    DRect area{};
    if ((options & kOptionActiveView) != 0)
        views.GetArea(active >= 0 ? active : 0, nullptr, &area, nullptr, 0);
    else
        settings->GetArea(&area);
    const int index = views.Add(nullptr, -1);
    if (index < 0) return 0;
    CQoView* view = views.GetAt(index);
    const int no = view->GetNo();
    views.SetArea(no, rect, &area, &area, 0);

    const int pens = settings->IsUsedPenAndColor();
    settings->SetUsedPenAndColor(0);
    ColorInfo kept{};
    settings->GetColorInfo(&kept);
    if (!colour) {
        // Black on the paper colour's entry made white.
        ColorInfo mono = kept;
        std::memset(static_cast<void*>(mono.Palette), 0, sizeof mono.Palette);
        const int paper = mono.SysPen[0].SysPenIndex;
        if (paper >= 0 && paper < 256) mono.Palette[paper] = kWhite;
        settings->SetColorInfo(&mono);
    }
    long abortValue = 0;
    const CQoViewCtrl::DrawAbortFunc abort = views.GetDrawAbortFunc(&abortValue);
    views.SetDrawAbortFunc(sync != nullptr ? AskSync : nullptr, reinterpret_cast<long>(sync));
    const int markers = CQoViewCtrl::GetElementMarkerSize();
    // A thumbnail keeps elements that shrink below a pixel as single dots.
    const int minimised = CQoGdi::SetMinimizePsetDraw(1);

    int result = 0;
    // Drawn straight onto the caller's DC: a back buffer would reach a metafile as one
    // blit of pixels (or nothing) instead of its lines and texts.
    if (views.DrawBegin(no, dc, 0) != 0) {
        if ((options & kOptionNoBack) == 0) views.DrawBack(kPass);
        CQoViewCtrl::SetElementMarkerSize(4);
        if ((options & kOptionNoOrigin) == 0) views.DrawOrg(kPass | 0x8);
        if ((options & kOptionNoFrame) == 0) views.DrawFrame(kPass | 0x4);
        CQoViewCtrl::SetElementMarkerSize(1);
        result = views.Draw(-1, -1, -1);
        views.DrawEnd();
    }

    CQoViewCtrl::SetElementMarkerSize(markers);
    CQoGdi::SetMinimizePsetDraw(minimised);
    views.SetDrawAbortFunc(abort, abortValue);
    settings->SetUsedPenAndColor(pens);
    if (!colour) settings->SetColorInfo(&kept);
    views.Remove(view);
    return result;
}

}  // namespace cad::kernel::view
