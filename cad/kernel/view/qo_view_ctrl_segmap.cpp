// Segment culling: the figure's area divided into 4 x 4 segments, segment (column, row)
// being bit column + 4 * row; records carry the set of segments they touch.
#include <algorithm>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// The column or row of a coordinate inside [low, high]; -1 outside.
int SegmentIndex(double v, double low, double high) {
    if (v < low || v > high || !(high > low)) return -1;
    return std::min(3, static_cast<int>((v - low) / (high - low) * 4));
}

}  // namespace

unsigned CQoViewCtrl::CalSegmentMap(HDC dc, CQoView* view) {
    CQoFigInt* settings = GetFigInt();
    if (settings == nullptr || view == nullptr) return 0;
    DRect area{};
    view->GetArea(nullptr, &area, nullptr, 0);
    if (ZERO(area.Max.x - area.Min.x) || ZERO(area.Max.y - area.Min.y)) return 0;
    if (dc != nullptr && GetDeviceCaps(dc, TECHNOLOGY) != DT_METAFILE) {
        const DWORD type = GetObjectType(dc);
        RECT clip{};
        const int kind = type == OBJ_METADC || type == OBJ_ENHMETADC ? ERROR : GetClipBox(dc, &clip);
        if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
            const POINT leftBottom{clip.left, clip.bottom}, rightTop{clip.right, clip.top};
            DPoint a{}, b{};
            view->Translate(&leftBottom, &a);
            view->Translate(&rightTop, &b);
            area = {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
        }
    }
    const DRect fig = settings->RefFigInfo()->Area;
    const int c0 = SegmentIndex(area.Min.x, fig.Min.x, fig.Max.x), c1 = SegmentIndex(area.Max.x, fig.Min.x, fig.Max.x);
    const int r0 = SegmentIndex(area.Min.y, fig.Min.y, fig.Max.y), r1 = SegmentIndex(area.Max.y, fig.Min.y, fig.Max.y);
    // A corner outside the figure's area switches culling off.
    if (c0 < 0 || c1 < 0 || r0 < 0 || r1 < 0) return 0;
    unsigned bits = 0;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) bits |= 1u << (col + 4 * row);
    return bits;
}
