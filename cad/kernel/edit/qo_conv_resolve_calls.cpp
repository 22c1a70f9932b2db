// The converters' node resolution goes to the edit processes, which sit above the
// converter framework; the edit layer installs its resolution here when the kernel
// library loads.
#include "cad/kernel/convert/qo_conv_resolve.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

// The arrange database of a figure that has one loses the definitions no placement uses
// any more; binding a controller to a figure without one would create it.
int PackArrangeDtb(CQoFig* fig) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || ctrl->IsExist(kArrangeDtbName) == 0) return 0;
    CQoArrangeCtrl arrange(fig);
    return arrange.Pack();
}

// The edit processes resolve the nodes and pack the arrange database.
const QoResolveCalls kEditResolve{&CQoProcCtrl::ResolveDtb, &PackArrangeDtb};

const bool g_installed = [] {
    SetQoEditResolveCalls(&kEditResolve);
    return true;
}();

}  // namespace
