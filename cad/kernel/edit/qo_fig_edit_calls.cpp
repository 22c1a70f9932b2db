// A figure zooms and turns its records and writes a placed part back into its father
// through the edit processes, which sit above it; the edit layer installs the figure's
// table of calls here when the kernel library loads.
#include "cad/kernel/figure/qo_fig_edit_calls.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/edit/qo_fig_father_place.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"

namespace {

// The zoom of the size changes: texts with their sizes (bit 0) and in every mode.
constexpr unsigned long kZoomMode = 3;

// The elements of one database zoomed or turned in place through the process controller,
// each record by its own transform (a node by its entity process).
void ZoomDtb(CQoFig* fig, CQoDtb* dtb, const DPoint& base, double factor) {
    CQoProcCtrl proc;
    proc.SetData(fig, dtb, nullptr, 0, 0);
    const DPoint factors{factor, factor};
    proc.SetZoom(base, &factors, kZoomMode);
    proc.Move(fig, dtb);
}

void TurnDtb(CQoFig* fig, CQoDtb* dtb, const DPoint& base, double angle) {
    CQoProcCtrl proc;
    proc.SetData(fig, dtb, nullptr, 0, 0);
    proc.SetRote(base, angle);
    proc.Move(fig, dtb);
}

const FigEditCalls kFigEditCalls = {&ZoomDtb, &TurnDtb, &cad::edit::UpdatePlacedFather};

const bool g_installed = [] {
    SetFigEditCalls(&kFigEditCalls);
    return true;
}();

}  // namespace
