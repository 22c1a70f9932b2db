#include "cad/kernel/view/qo_view_fig_settings.h"

#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace cad::kernel::view {

namespace {

// Status bits of the settings block.
constexpr std::uint32_t kStatusLayerOrder = 0x2;
constexpr std::uint32_t kStatusReverseLayerOrder = 0x4;
constexpr std::uint32_t kStatusSlant = 0x10;

}  // namespace

unsigned DrawInfoFlags(CQoFigInt* fig) {
    return fig != nullptr ? fig->RefDrawInfo()->DrawMask : 0;
}

int DrawOrder(CQoFigInt* fig) {
    if (fig == nullptr) return 0;
    const std::uint32_t status = fig->RefFigCtrl()->Status;
    if ((status & kStatusLayerOrder) != 0) return 1;
    if ((status & kStatusReverseLayerOrder) != 0) return 2;
    return 0;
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
    const FigCtrl* c = fig != nullptr ? fig->RefFigCtrl() : nullptr;
    const bool slanted = c != nullptr && (c->Status & kStatusSlant) != 0 && ZEROANGLE(c->SlantAngle, 0.0) == 0;
    if (angle != nullptr) *angle = slanted ? c->SlantAngle : 0.0;
    if (base != nullptr) *base = slanted ? c->SlantBase : DPoint{0.0, 0.0};
    return slanted ? 1 : 0;
}

}  // namespace cad::kernel::view
