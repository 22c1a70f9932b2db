#include "cad/kernel/edit/edit_services.h"

#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

// The zoom of the size changes: texts with their sizes (bit 0) and in every mode.
constexpr unsigned long kZoomMode = 3;

}  // namespace

void cad::edit::ZoomDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double factor) {
    CQoProcCtrl proc;
    proc.SetData(&fig, dtb, nullptr, 0, 0);
    const DPoint factors{factor, factor};
    proc.SetZoom(base, &factors, kZoomMode);
    proc.Move(&fig, dtb);
}

void cad::edit::TurnDtb(CQoFig& fig, CQoDtb* dtb, const DPoint& base, double angle) {
    CQoProcCtrl proc;
    proc.SetData(&fig, dtb, nullptr, 0, 0);
    proc.SetRote(base, angle);
    proc.Move(&fig, dtb);
}

int cad::edit::BulkDragCopy::CopyInto(const DragSource& source, CQoFig& work, const DPoint& first,
                                      double factor) const {
    CQoProcCtrl ctrl;
    if ((source.search != nullptr ? ctrl.SetData(source.search)
                                  : ctrl.SetData(source.fig, source.dtb, source.numbers,
                                                 source.count, source.workDtb)) == 0)
        return 0;
    if (!EQSCALE(factor, 1.0)) {
        const DPoint factors{factor, factor};
        ctrl.SetZoom(first, &factors, 1);
    }
    ctrl.SetPrll(first, first);
    CQoDtbCtrl* dtbs = work.GetDtbCtrl();
    CQoDtb* dtb = dtbs != nullptr ? dtbs->GetPtr("STANDARD DTB") : nullptr;
    if (dtb == nullptr) return 0;
    ctrl.Copy(&work, dtb, 1);
    return 1;
}

int cad::edit::ProcNodeResolution::ResolveNodes(const ArrangeParam* param, CQoFig* fig, CQoDtb* dtb) const {
    return CQoProcCtrl::ResolveDtb(param, fig, dtb);
}

// The arrange database of a figure that has one loses the definitions no placement uses
// any more; binding a controller to a figure without one would create it.
int cad::edit::ProcNodeResolution::PackArrange(CQoFig* fig) const {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || ctrl->IsExist(kArrangeDtbName) == 0) return 0;
    CQoArrangeCtrl arrange(fig);
    return arrange.Pack();
}
