// Hit tests of placed parts: the element search asks an arrange node whether the search
// shape touches it. A placement with an area answers for the area first; otherwise the
// search walks the definition's children under the composed placement, so that the
// elements of a placed part are found where they are drawn.
//
// Answer words are the search's reasons: 0 a hit (0x1000 added for the outermost arrange
// node of the hit, which the search then registers and restarts after), 0x10 no hit, 0x20
// the layer scales differ, 0x100, 0x200, 0x400 inside, outside or crossing not selected.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/view/sch_host.h"

namespace {

constexpr int kNoHit = 0x10;
constexpr int kScaleDiffers = 0x20;
constexpr int kInside = 0x100;
constexpr int kOutside = 0x200;
constexpr int kCross = 0x400;
constexpr int kOutermost = 0x1000;

DPoint DividedBy(DPoint p, DPoint s) {
    return {s.x != 0 ? p.x / s.x : p.x, s.y != 0 ? p.y / s.y : p.y};
}

DPoint ScaleOf(const CQoLayerCtrl* layers, unsigned layer) {
    if (layers == nullptr || layer == 0xFFFF) return {1, 1};
    const QoLayerScale s = layers->GetScale(static_cast<int>(layer));
    return {s.x, s.y};
}

// The placement's area in the search's coordinates: the area lies in the node's parent,
// which the running parameter places as the search places every record.
int LoadArea(CQoDtbRecord* rec, const ArrangeParam& running, CQoAreaElemArray* area) {
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size);
    if (CQoArrangeProc::GetAreaElemArray(attr, size, *area) == 0) return 0;
    const DPoint zoom = running.Zoom;
    if (!(zoom.x == 1 && zoom.y == 1) && !(zoom.x == 0 && zoom.y == 0)) {
        const DPoint origin{0, 0};
        area->Zoom(&origin, &zoom);
    }
    if (running.Angle != 0) {
        const DPoint origin{0, 0};
        area->Rote(&origin, running.Angle);
    }
    const DPoint move{running.Pos.x - running.Base.x, running.Pos.y - running.Base.y};
    if (move.x != 0 || move.y != 0) area->Prll(&move);
    area->CheckClose(1);
    return 1;
}

// A decided hit at the search tolerance.
int HitAtTolerance(SchHost* sch, double* dist, int* flags) {
    const DPoint d = sch->GetDist();
    *dist = std::max(d.x, d.y);
    *flags = (sch->GetSchCond() & kSchCondExcluded) == 0 ? kOutermost : 0;
    return 1;
}

// How every element of the area lies against the shape, classified by fn (0 inside,
// 1 outside, 2 to 4 crossing, anything else unusable): a hit at the tolerance when the
// classes found are those the search selects. An area always decides.
template <class Classify>
int AreaAgainstShape(const CQoAreaElemArray& area, SchHost* sch, double* dist, int* flags, Classify fn) {
    const std::uint32_t mode = sch->GetMode();
    *flags = (mode & kSchModeInside) != 0 ? kOutside : kInside;
    const bool crossing = (mode & kSchModeCross) != 0;
    int found = 0;
    CQoElem e;
    for (int i = 0; i < area.GetCount(); ++i) {
        if (area.GetElem(i, &e, nullptr) == 0) continue;
        const int c = fn(e);
        if (c < 0 || c > 4) return 1;
        if (c == 0) {
            if ((mode & (kSchModeInside | kSchModeCross)) == 0) return 1;
            found |= kInside;
        } else if (c == 1) {
            if ((mode & (kSchModeOutside | kSchModeCross)) == 0) return 1;
            found |= kOutside;
        } else {
            if (!crossing) {
                *flags = kCross;
                return 1;
            }
            found |= kCross;
        }
    }
    const int wanted = (mode & kSchModeOutside) != 0 ? kOutside : kInside;
    const bool match = found == wanted || (crossing && found != 0 && (found & ~(wanted | kCross)) == 0);
    return match ? HitAtTolerance(sch, dist, flags) : 1;
}

}  // namespace

int CQoArrangeProc::DistCheck(CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist, int* flags) {
    std::uint32_t size = 0;
    const _ArrangeExAttr* stored = GetArrangeExAttr(rec, &size);
    if (stored == nullptr || sch == nullptr) return 0;
    SchHost& search = *sch;
    // The attribute with the pen and colour block it may carry; the node keeps its own.
    _ArrangeExAttr2 attr{};
    std::memcpy(&attr, stored, std::min<std::size_t>(size, sizeof attr));
    const CQoArrangeParam saved(search.GetArrangeParam());
    CQoArrangeParam p(saved);
    CQoDtbRecord def;
    // The symbol base under the layer scale the search gives for the node.
    if (EnterPlacement(rec, &attr.ExAttr, &p, &def, scale) == 0) {
        cad::util::DebugOutput("CQoArrangeProc::DistCheck  リンクエラー\n");
        return 0;
    }
    // A placement that forces a pen or colour is found whatever its content's own are.
    CQoElemMask elemMask(search.GetElemMask()), drawMask(search.GetDrawMask());
    bool opened = false;
    static const std::uint32_t kAll[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    if (saved.Pen < 0 && p.Pen >= 0) {
        elemMask.SetPen(kAll, 0);
        drawMask.SetPen(kAll, 0);
        opened = true;
    }
    if (saved.Color < 0 && p.Color >= 0) {
        elemMask.SetColorNo(kAll, 0);
        drawMask.SetColorNo(kAll, 0);
        opened = true;
    }
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    CQoDtb* arrange = ctrl != nullptr ? ctrl->GetPtr(ctrl->GetArrangeDtb()) : nullptr;
    if (arrange == nullptr) return 0;
    search.SetArrangeParam(&p);
    const bool outermost = (search.GetSchCond() & kSchCondExcluded) == 0;
    if (outermost) search.SetSchCond(search.GetSchCond() | kSchCondExcluded);
    if (opened) {
        const CQoElemMask oldElem(search.GetElemMask()), oldDraw(search.GetDrawMask());
        search.SetElemMask(elemMask);
        search.SetDrawMask(drawMask);
        search.ChildCheck(0, arrange, def.GetElemNo(), def, dist, flags);
        search.SetElemMask(oldElem);
        search.SetDrawMask(oldDraw);
    } else {
        search.ChildCheck(0, arrange, def.GetElemNo(), def, dist, flags);
    }
    if (outermost) {
        search.SetSchCond(search.GetSchCond() & ~kSchCondExcluded);
        *flags |= kOutermost;
    }
    search.SetArrangeParam(&saved);
    return 1;
}

int CQoArrangeProc::DistCheckAll(CQoDtbRecord* rec, const DPoint* scale, SchHost* sch, double* dist, int* flags) {
    return DistCheck(rec, scale, sch, dist, flags);
}

int CQoArrangeProc::DistCheckPoint(const DPoint* p, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch,
                                   double* dist, int* flags) {
    if (GetArrangeExAttr(rec) == nullptr || sch == nullptr) return 0;
    CQoAreaElemArray area;
    if (LoadArea(rec, sch->GetArrangeParam(), &area) != 0) {
        const DPoint at = DividedBy(*p, *scale);
        if (area.IsInSide(&at) == 0) {
            *flags = kNoHit;
            return 1;
        }
        if (area.IsVisible() != 0) return HitAtTolerance(sch, dist, flags);
    }
    return DistCheck(rec, scale, sch, dist, flags);
}

int CQoArrangeProc::DistCheckRect(const DRect* r, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch,
                                  double* dist, int* flags) {
    if (GetArrangeExAttr(rec) == nullptr || sch == nullptr) return 0;
    CQoAreaElemArray area;
    if (LoadArea(rec, sch->GetArrangeParam(), &area) != 0) {
        const std::uint32_t mode = sch->GetMode();
        const int caller = *flags;
        int f = (mode & kSchModeInside) != 0 ? kOutside : kInside;
        DRect extent{};
        area.GetMaxRect(&extent);
        CDtRect window;
        static_cast<DRect&>(window) = DRect{DividedBy(r->Min, *scale), DividedBy(r->Max, *scale)};
        const int relation = window.Check(&extent);
        if (relation == 1) {
            f = (mode & kSchModeInside) != 0 ? 0 : kInside;
        } else if (relation == 0) {
            f = (mode & kSchModeOutside) != 0 ? 0 : kOutside;
        } else {
            if ((mode & kSchModeCross) == 0) {
                *flags = kCross;
                return 1;
            }
            *dist = 3;
            *flags = (sch->GetSchCond() & kSchCondExcluded) == 0 ? kOutermost : 0;
            return 1;
        }
        if (f != 0) {
            *flags = f;
            return 1;
        }
        if (area.IsVisible() != 0) return HitAtTolerance(sch, dist, flags);
        *flags = caller;
    }
    return DistCheck(rec, scale, sch, dist, flags);
}

int CQoArrangeProc::DistCheckLine(const DtLine* l, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch,
                                  double* dist, int* flags) {
    if (GetArrangeExAttr(rec) == nullptr || sch == nullptr) return 0;
    CQoAreaElemArray area;
    const ArrangeParam& running = sch->GetArrangeParam();
    if (LoadArea(rec, running, &area) == 0) return DistCheck(rec, scale, sch, dist, flags);
    const int caller = *flags;
    *flags = kNoHit;
    const CQoLayerCtrl* layers = rec->GetLayerCtrl();
    unsigned layer = running.LayNo != 0xFFFF ? running.LayNo : rec->GetLayNo();
    if (layer == 0xFFFF && running.Level == 0 && layers != nullptr) layer = static_cast<unsigned>(layers->GetActive());
    const DPoint placed = ScaleOf(layers, layer);
    const DPoint own = sch->GetScale();
    if (sch->GetLayNo() >= 0 && (ZERO(own.x - placed.x) == 0 || ZERO(own.y - placed.y) == 0)) {
        *flags = kScaleDiffers;
        return 1;
    }
    // A search on a layer gives its line in that layer's coordinates, which the scale test
    // made the placement's own; a search without a layer gives it on paper.
    DtLine line = *l;
    if (sch->GetLayNo() < 0) line = {DividedBy(l->Start, *scale), DividedBy(l->End, *scale)};
    CDPointArray crossings;
    area.GetCrossPoint(CQoElem(&line), &crossings);
    if (crossings.GetCount() == 0) {
        const DPoint mid{(line.Start.x + line.End.x) / 2, (line.Start.y + line.End.y) / 2};
        if (area.IsInSide(&mid) == 0) return 1;
        crossings.Add(line.Start);
    }
    if (area.IsVisible() == 0) {
        *flags = caller;
        return DistCheck(rec, scale, sch, dist, flags);
    }
    // The first crossing along the line.
    const DPoint dir{line.End.x - line.Start.x, line.End.y - line.Start.y};
    DPoint first = crossings[0];
    double best = 1e308;
    for (int i = 0; i < crossings.GetCount(); ++i) {
        const double t = (crossings[i].x - line.Start.x) * dir.x + (crossings[i].y - line.Start.y) * dir.y;
        if (t < best) {
            best = t;
            first = crossings[i];
        }
    }
    // Measured along the line, unlike a hit at the tolerance: no outermost mark.
    *dist = std::hypot(first.x - line.Start.x, first.y - line.Start.y);
    *flags = 0;
    return 1;
}

int CQoArrangeProc::DistCheckCir(const DtArc* c, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch,
                                 double* dist, int* flags) {
    if (GetArrangeExAttr(rec) == nullptr || sch == nullptr) return 0;
    CQoAreaElemArray area;
    if (LoadArea(rec, sch->GetArrangeParam(), &area) == 0) return DistCheck(rec, scale, sch, dist, flags);
    CDtArc circle(*c);
    circle /= *scale;
    return AreaAgainstShape(area, sch, dist, flags, [&](const CQoElem& e) {
        if (const DPoint* p = e) return qoCalCirCheckPoint(&circle, p);
        if (const DtLine* l = e) return qoCalCirCheckLine(&circle, l);
        if (const DtArc* a = e) return qoCalCirCheckArc(&circle, a);
        if (const DtEllipse* el = e) return qoCalCirCheckEllipse(&circle, el);
        if (const DtPolyLine* pl = e) return qoCalCirCheckPolyLine(&circle, pl);
        return -1;
    });
}

int CQoArrangeProc::DistCheckPolyLine(const DtPolyLine* pl, CQoDtbRecord* rec, const DPoint* scale, SchHost* sch,
                                      double* dist, int* flags) {
    if (GetArrangeExAttr(rec) == nullptr || sch == nullptr || sch->IsPolygonAreaCheck() == 0) return 0;
    CQoAreaElemArray area;
    if (LoadArea(rec, sch->GetArrangeParam(), &area) == 0) return DistCheck(rec, scale, sch, dist, flags);
    CDtPolyLine polygon(*pl);
    polygon.SetClose(1);
    for (int i = 0; i < polygon.GetCount(); ++i) {
        DPoint q{};
        polygon.GetPoint(i, &q);
        q = DividedBy(q, *scale);
        polygon.SetPoint(i, &q);
    }
    CQoElemArray shape;
    shape.AddDt(polygon.GetDtPolyLine(), 0);
    shape.CheckClose(0);
    // The element array numbers 0 outside, 1 inside: turned into the circle's classes.
    return AreaAgainstShape(area, sch, dist, flags, [&](const CQoElem& e) {
        const int c = shape.CheckInseideArea(e, 0);
        return c == 0 ? 1 : c == 1 ? 0 : c >= 2 && c <= 5 ? 2 : -1;
    });
}
