#include "cad/kernel/view/qo_view_fig_settings.h"

#include <cstring>

#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace cad::kernel::view {

unsigned DrawInfoFlags(CQoFigInt* fig) {
    return fig != nullptr ? fig->RefDrawInfo()->DrawMask : 0;
}

int DrawOrder(CQoFigInt* fig) {
    return fig != nullptr ? fig->GetDrawOrder() : 0;
}

const CQoElemMask& DrawMask(CQoFigInt* fig) {
    // The mask object is built again only when the stored filter changed: the pass asks
    // for it once per record.
    static CQoElemMask mask;
    static ElemMask stored{};
    static bool built = false;
    ElemMask now{};
    if (fig != nullptr) std::memcpy(&now, fig->RefDrawInfo()->ElemMask, sizeof now);
    if (!built || std::memcmp(&now, &stored, sizeof now) != 0) {
        stored = now;
        if (now.Etype == 0) {
            mask.SetBitAllOn(1);
        } else {
            mask = CQoElemMask(now);
            mask.AllNodeON(1);
        }
        built = true;
    }
    return mask;
}

int Slant(CQoFigInt* fig, double* angle, DPoint* base) {
    if (fig != nullptr) return fig->GetSlant(angle, base);
    if (angle != nullptr) *angle = 0.0;
    if (base != nullptr) *base = DPoint{0.0, 0.0};
    return 0;
}

// The settings' own segment map, without a layer scale.
std::uint16_t Segmap(CQoFigInt* fig, const DPoint& point) {
    return fig != nullptr ? fig->GetSegmap(&point, -1) : 0;
}

std::uint16_t Segmap(CQoFigInt* fig, const DRect& rect) {
    return fig != nullptr ? fig->GetSegmap(&rect, -1) : 0;
}

}  // namespace cad::kernel::view
