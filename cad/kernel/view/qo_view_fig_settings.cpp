#include "cad/kernel/view/qo_view_fig_settings.h"

#include <algorithm>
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

// The cell of one coordinate: -1 before the sheet, 4 past it.
int Cell(double offset, double size) {
    if (offset < 0.0) return -1;
    const int c = static_cast<int>(offset / size);
    return c > 3 ? 4 : c;
}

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

std::uint16_t Segmap(CQoFigInt* fig, const DPoint& p) {
    if (fig == nullptr) return 0;
    const DRect& a = fig->RefFigInfo()->Area;
    const double w = (a.Max.x - a.Min.x) / 4.0, h = (a.Max.y - a.Min.y) / 4.0;
    if (p.x < a.Min.x || p.y < a.Min.y || ZERO(w) || ZERO(h)) return 0;
    const int c = static_cast<int>((p.x - a.Min.x) / w), r = static_cast<int>((p.y - a.Min.y) / h);
    if (c >= 4 || r >= 4) return 0;
    return static_cast<std::uint16_t>(1u << (c + 4 * r));
}

std::uint16_t Segmap(CQoFigInt* fig, const DRect& rect) {
    if (fig == nullptr) return 0;
    const DRect& a = fig->RefFigInfo()->Area;
    const double w = (a.Max.x - a.Min.x) / 4.0, h = (a.Max.y - a.Min.y) / 4.0;
    if (ZERO(w) || ZERO(h)) return 0;
    const double x0 = std::min(rect.Min.x, rect.Max.x), x1 = std::max(rect.Min.x, rect.Max.x);
    const double y0 = std::min(rect.Min.y, rect.Max.y), y1 = std::max(rect.Min.y, rect.Max.y);
    if (x0 < a.Min.x || y0 < a.Min.y || x1 > a.Max.x || y1 > a.Max.y) return 0;
    const int c0 = Cell(x0 - a.Min.x, w), c1 = Cell(x1 - a.Min.x, w);
    const int r0 = Cell(y0 - a.Min.y, h), r1 = Cell(y1 - a.Min.y, h);
    std::uint16_t bits = 0;
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            if (c >= 0 && c <= 3 && r >= 0 && r <= 3) bits |= static_cast<std::uint16_t>(1u << (c + 4 * r));
        }
    }
    return bits;
}

}  // namespace cad::kernel::view
