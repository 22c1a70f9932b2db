// Segment culling: the segments of the figure's area that a view shows; records carry the
// set of segments they touch.
#include <algorithm>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_view_ctrl.h"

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
    const DPoint corners[4] = {
        {area.Min.x, area.Min.y}, {area.Min.x, area.Max.y}, {area.Max.x, area.Max.y}, {area.Max.x, area.Min.y}};
    // A corner outside the figure's area switches culling off.
    for (const DPoint& corner : corners)
        if (settings->GetSegmap(&corner, -1) == 0) return 0;
    return settings->GetSegmap(&area, -1);
}
