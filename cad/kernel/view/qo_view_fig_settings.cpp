/*
 * Answers for a null figure too: zero flags, or one mask built on first use and shared by later
 * calls, so the returned reference stays valid.
 */
#include "cad/kernel/view/qo_view_fig_settings.h"

#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace cad::kernel::view {

unsigned DrawInfoFlags(CQoFigInt* fig) {
    return fig != nullptr ? fig->RefDrawInfo()->DrawMask : 0;
}

const CQoElemMask& DrawMask(CQoFigInt* fig) {
    if (fig != nullptr) return fig->GetDrawMask();
    static const CQoElemMask everything = [] {
        CQoElemMask mask;
        mask.SetBitAllOn(1);
        return mask;
    }();
    return everything;
}

}  // namespace cad::kernel::view
