// A drag of the views copies what it drags through the bulk edits, which sit above the
// views; the edit layer installs the drag's table of calls here when the kernel library
// loads.
#include "cad/kernel/view/qo_drag_calls.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

int CopyInto(const DragSource& source, CQoFig* work, const DPoint& first, double factor) {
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
    CQoDtbCtrl* dtbs = work->GetDtbCtrl();
    CQoDtb* dtb = dtbs != nullptr ? dtbs->GetPtr("STANDARD DTB") : nullptr;
    if (dtb == nullptr) return 0;
    ctrl.Copy(work, dtb, 1);
    return 1;
}

const DragCalls kDragCalls = {&CopyInto};

const bool g_installed = [] {
    SetDragCalls(&kDragCalls);
    return true;
}();

}  // namespace
