#include "cad/kernel/services/kernel_services.h"

#include "cad/kernel/edit/qo_fig_father_place.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/qo_creator.h"
#include "cad/kernel/view/fig_text_area.h"
#include "cad/kernel/view/qo_fig_preview.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// Constant-initialised and trivially destroyed: figures that live until the process ends
// still find it.
constinit const KernelServices kKernelServices{};

}  // namespace

const FigServices& DefaultFigServices() {
    return kKernelServices;
}

// Through the creation hook, so that a library that derives its own view controller makes
// every figure's.
FigViews* KernelServices::NewViews(CQoFig& fig) const {
    return QoCreator<CQoViewCtrl, CQoFig*>::New(&fig);
}

int KernelServices::TextArea(CQoFig* fig, CQoFontStyleCtrl* fonts, const DPoint* base, const ChrInfo* info,
                             const char* text, DPoint* corners) const {
    return cad::kernel::view::FigureTextArea(fig, fonts, base, info, text, corners);
}

int KernelServices::Preview(CQoFig& fig, HDC__* dc, const platform::win::RECT* rect, int flags,
                            CQoSyncUI* sync) const {
    return cad::kernel::view::PreviewFigure(&fig, dc, rect, flags, sync);
}

void KernelServices::ZoomDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double factor) const {
    cad::edit::ZoomDtb(fig, dtb, base, factor);
}

void KernelServices::TurnDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double angle) const {
    cad::edit::TurnDtb(fig, dtb, base, angle);
}

int KernelServices::UpdatePlacedFather(CQoFig& fig, int clearModified) const {
    return cad::edit::UpdatePlacedFather(&fig, clearModified);
}

const DragCopy& KernelServices::GetDragCopy() const {
    return m_dragCopy;
}

const ViewImages& KernelServices::GetViewImages() const {
    return m_images;
}

const NodeResolution& KernelServices::GetNodeResolution() const {
    return m_resolution;
}

const Hatchings& KernelServices::GetHatchings() const {
    return m_hatchings;
}
