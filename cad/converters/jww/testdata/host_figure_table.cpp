// The host's editor of a figure's settings, as the JWW option sheet's tests need it: a
// library named as the host's ("Tarvell") whose PropFigTable marks the figure's colours
// for saving and confirms.
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

extern "C" __attribute__((visibility("default"))) int PropFigTable(CQoFig* fig) {
    if (fig == nullptr || fig->GetFigInt() == nullptr) return 0;
    ColorInfo colours{};
    fig->GetFigInt()->GetSaveColorInfo(&colours);
    colours.Palette[5] = 0xABCDEF;
    fig->GetFigInt()->SetSaveColorInfo(&colours);
    return 1;
}
