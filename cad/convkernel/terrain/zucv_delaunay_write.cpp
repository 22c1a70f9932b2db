// Drawing a surface into a work element set: one closed polyline per triangle, one point
// per virtual point.
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

// Layer 0 stands in when the set has no figure or the figure has no layer control.
int ActiveLayer(const CQoWorkDtb& dtb) {
    const CQoFig* fig = dtb.GetFig();
    return fig != nullptr && fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : 0;
}

}  // namespace

void CZuCvDtDelaunay::WriteDelaunay(CQoWorkDtb& dtb, CQoSyncUI* sync) { WriteDelaunay(dtb, ActiveLayer(dtb), sync); }

// The set is emptied before anything is drawn, so a cancelled call leaves only the elements
// written up to then, not the former contents.
void CZuCvDtDelaunay::WriteDelaunay(CQoWorkDtb& dtb, int layerNo, CQoSyncUI* sync) {
    SetSyncUI(sync);
    dtb.Erase(-1);
    dtb.RemoveAll();
    // One record serves all triangles: the attributes are set once and only the outline changes
    // between writes.
    CQoDtbRecord polyline;
    polyline.Clear();
    polyline.SetEtype(0x20);
    polyline.SetLayNo(layerNo);
    LinAttr line{};
    line.Style = (dtb.GetCondition() & 0x10000u) != 0 ? 0 : 2;
    polyline.SetLineAttr(&line);
    CQoDtbRecord point;
    point.Clear();
    point.SetEtype(1);
    // Virtual points go on the active layer even when layerNo names another; layerNo applies to
    // the polylines.
    point.SetLayNo(ActiveLayer(dtb));
    PntAttr mark{};
    mark.Style = 5;
    point.SetPointAttr(&mark);

    bool report = false;
    if (m_pSyncUI != nullptr && m_pSyncUI->HideProgress() != 0) report = m_pSyncUI->ShowProgress("描画中…", 100) != 0;
    int last = 0;
    // Each way out from here on, the two cancelled returns included, must call StartDisplay again.
    dtb.StopDisplay();
    const int count = m_aryTriangles.GetCount();
    for (int i = 0; i < count; ++i) {
        if (IsCancel()) {
            dtb.StartDisplay();
            return;
        }
        // Widened before multiplying, as an int would overflow above about 21 million triangles.
        // With 250 triangles the third gives 300 / 250 = 1, the first step reported. With none the
        // loop is not entered, so nothing is divided by zero.
        const int p = static_cast<int>(static_cast<long long>(i + 1) * 100 / count);
        if (report && p > last) {
            m_pSyncUI->StepProgress(p);
            last = p;
        }
        CDtPolyLine outline;
        GetTrianglePolyLine(i, outline);
        polyline.SetDtPolyLine(outline);
        dtb.Write(&polyline, -1, 0, 1);
    }
    for (int i = 0; i < m_aryVirtualPoints.GetCount(); ++i) {
        if (IsCancel()) {
            dtb.StartDisplay();
            return;
        }
        const DPoint at{m_aryVirtualPoints[i].x, m_aryVirtualPoints[i].y};
        point.SetDtPoint(&at);
        dtb.Write(&point, -1, 0, 1);
    }
    dtb.StartDisplay();
}
