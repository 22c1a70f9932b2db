/*
 * Works out where a point record is drawn and how large, and manages the fixed-size block such a
 * record carries under its process name. Both layer lookups end in Of(), which yields only
 * positive scales, so MapPoint can divide by them.
 */
#include "cad/converters/sxf/procs/sxf_place.h"

#include <cstring>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace SxfPlacement {

// A scale of 2 in a figure of scale 0.5 gives 4. A figure scale of 0 or less is left out instead
// of divided by.
double SizeFactor(double scale, const CQoFigInt* fig) {
    const double s = scale > 1e-6 ? scale : 1.0;
    const double figScale = fig != nullptr ? fig->GetFigScale(nullptr, nullptr) : 1.0;
    return figScale > 0 ? s / figScale : s;
}

namespace {

QoLayerScale Of(const CQoLayerCtrl* layers, int layer) {
    if (layers == nullptr || layer < 0 || layer == 0xFFFF) return QoLayerScale{};
    const QoLayerScale s = layers->GetScale(layer);
    return s.x > 0 && s.y > 0 ? s : QoLayerScale{};
}

}  // namespace

QoLayerScale LayerScale(const CQoDtbRecord* record, int layer) {
    return Of(record != nullptr ? record->GetLayerCtrl() : nullptr, layer);
}

QoLayerScale LayerScaleIn(const CQoDtbCtrl* ctrl, int layer) {
    return Of(ctrl != nullptr ? ctrl->GetLayerCtrl() : nullptr, layer);
}

void InitProcPoint(CQoDtbRecord& r, const char* procName, unsigned size) {
    if (r.IsPointType() == 0) {
        r.SetEtype(kEtypePoint);
        const PntAttr zero{};
        r.SetPointAttr(&zero);
    }
    // A record that was already a point keeps its point attribute; only its extended attributes
    // are dropped before the new block goes in.
    r.ClearExAttr();
    const std::vector<std::uint8_t> zeros(size, 0);
    r.SetEntityProc(procName, zeros.data(), size);
}

int IsProcPoint(const CQoDtbRecord& r, const char* procName, unsigned size) {
    if (r.IsPointType() == 0) return 0;
    const char* name = r.GetEntityProcName();
    if (name == nullptr || std::strcmp(name, procName) != 0) return 0;
    return r.GetExAttrSize() == size ? 1 : 0;
}

void* ProcBlock(const CQoDtbRecord& r, const char* procName, unsigned size) {
    std::uint32_t stored = 0;
    const void* data = r.GetExAttr(procName, &stored);
    // Looser than IsProcPoint, as a longer block passes too. The cast lets callers edit the block
    // through a const record.
    return data != nullptr && stored >= size ? const_cast<void*>(data) : nullptr;
}

void MapPoint(CQoViewCtrl* views, const ArrangeParam& a, const QoLayerScale& s, DPoint* p) {
    if (views != nullptr && views->IsOcfArrange() != 0) {
        views->OcfTranslate(1, p);
        return;
    }
    CDtPoint q(p->x * a.Zoom.x, p->y * a.Zoom.y);
    const DPoint origin{0, 0};
    q.Rote(&origin, a.Angle);
    // The move comes after zoom and turn, and it alone is divided: a move of 10 on a layer of
    // scale 2 adds 5.
    p->x = q.x + (a.Pos.x - a.Base.x) / s.x;
    p->y = q.y + (a.Pos.y - a.Base.y) / s.y;
}

}  // namespace SxfPlacement
