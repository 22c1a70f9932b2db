// Point recognition of the element search: the entry rules of the point list, the run of
// the recognisers after a point search, and the figure's own points (origin, area corners,
// grid points).
#include <cmath>

#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_point_internal.h"
#include "cad/kernel/view/qo_view_ctrl.h"

using cad::kernel::search::LayerScale;

namespace {

// The figure's snap switches: the low byte of its drawing flags, the figure's frame, origin
// and grid snapping where they are drawn.
constexpr std::uint32_t kSnapArea = 0x1;
constexpr std::uint32_t kSnapOrigin = 0x2;
constexpr std::uint32_t kSnapGrid = 0x4;

std::uint32_t SnapFlags(const CQoFigInt* fig) {
    if (fig == nullptr) return 0;
    DrawInfo info{};
    fig->GetDrawInfo(&info);
    return info.DrawMask & 0xFF;
}

// The layer a point of the figure is entered with: none for a search without a layer.
int PointLayer(int layNo) { return layNo == -2 ? 0xFFFF : layNo; }

DPoint DividedBy(DPoint p, DPoint s) {
    return {s.x != 0 ? p.x / s.x : p.x, s.y != 0 ? p.y / s.y : p.y};
}

}  // namespace

extern "C" int qoSchKindIndexGet(std::uint32_t kind) {
    for (int index = 10; index >= 0; --index)
        if ((kind & (0x2u << index)) != 0) return index;
    return (kind & 0x1000) != 0 ? 11 : 0;
}

int CQoSch::GetRank(std::int32_t kind) const {
    // By index: grid, on-element, centre, element, pole, middle, tip, crossing, area
    // corner, origin, corner, other. Lower ranks win.
    static const int kRank[12] = {11, 9, 8, 7, 5, 6, 4, 3, 2, 1, 0, 10};
    return kRank[qoSchKindIndexGet(static_cast<std::uint32_t>(kind))];
}

int CQoSch::AddSchPoint(const SchPoint* point) {
    if (point == nullptr) return 0;
    m_arySchPoint.push_back(*point);
    return 1;
}

int CQoSch::AddSchPoint(int kind, int nLayNo, const DPoint* pt, ::SchElem* e1, ::SchElem* e2) {
    if (pt == nullptr) return 0;
    // Element points are never refused for want of room.
    if ((kind & kSchKindElem) == 0 && m_arySchPoint.size() >= m_nSchPointMax) return 0;
    SchPoint point{};
    point.Kind = kind == (kSchKindMiddle | kSchKindElem) ? kSchKindMiddle : kind;
    point.LayNo = nLayNo;
    point.Point = *pt;
    const DPoint s = LayerScale(GetLayerCtrl(), nLayNo);
    DPoint t = *pt;
    if (GetDtb() == nullptr && (m_dwMode & kSchModeAllDtb) != 0 && e1 != nullptr && e1->pDtb != nullptr) {
        CQoArrangeParam placement;
        e1->pDtb->GetArrangeParam(&placement);
        placement.Translate(&t, nullptr, 0);
    } else if (e1 == nullptr || e1->pDtb == nullptr) {
        CQoDtbCtrl* ctrl = GetDtbCtrl();
        const int no = GetSchPointDtbNo(nullptr);
        if (CQoDtb* dtb = ctrl != nullptr && no >= 0 ? ctrl->GetPtr(no) : nullptr) {
            CQoArrangeParam placement;
            dtb->GetArrangeParam(&placement);
            t = {t.x * s.x, t.y * s.y};
            placement.Translate(&t, &s, 1);
            point.Point = t;
        }
    }
    if (m_pfnDistCheck == &CQoSch::RectDistCheck) {
        DRect r{DividedBy(m_rectSch.Min, s), DividedBy(m_rectSch.Max, s)};
        const std::uint32_t side = qoCalRectCheckPoint(&r, &t) == 0 ? kSchModeInside : kSchModeOutside;
        if ((m_dwMode & side) == 0) return 0;
        point.Dist = 0;
    } else if (!m_aryPointArea.empty()) {
        // A polygon's points are chosen by the polygon as a rectangle's are, not by a pick
        // point that such a search never had; its edge counts as inside.
        std::vector<DPoint> pts(m_aryPointArea);
        for (DPoint& q : pts) q = DividedBy(q, s);
        const CDtPolyLine area(pts.data(), static_cast<int>(pts.size()), 1);
        const bool inside = area.IsOnLine(&t) != 0 || area.IsInSide(&t) != 0;
        if ((m_dwMode & (inside ? kSchModeInside : kSchModeOutside)) == 0) return 0;
        point.Dist = 0;
    } else if (m_pfnDistCheck == nullptr) {
        point.Dist = 0;
    } else if ((kind & (kSchKindElem | kSchKindCenter)) != 0) {
        point.Dist = e1 != nullptr ? e1->Dist : 0;
        // A middle point measured by its element: that element must be in reach.
        if ((kind & kSchKindMiddle) != 0 && (point.Dist > m_dptDist.x || point.Dist > m_dptDist.y)) return 0;
    } else {
        const double dx = std::fabs(t.x * s.x - m_dptSchPoint.x), dy = std::fabs(t.y * s.y - m_dptSchPoint.y);
        if (dx > m_dptDist.x || dy > m_dptDist.y) return 0;
        point.Dist = std::hypot(dx, dy);
    }
    if (e1 != nullptr) SchPointSetElem(&point, 0, e1);
    if (e2 != nullptr) SchPointSetElem(&point, 1, e2);
    if (m_pfnSchPointEntryCheck != nullptr && m_pfnSchPointEntryCheck(this, &point) == 0) return 0;
    m_arySchPoint.push_back(point);
    return 1;
}

int CQoSch::GridCallBack(CQoGrid::GridTranslate* item, unsigned long search) {
    auto* sch = reinterpret_cast<CQoSch*>(search);
    ++sch->m_nSchElemNum;
    if (sch->IsSchBreak() != 0) return 0;
    // Only the grid's points snap; its lines and circles are passed over.
    if (item->kind != 0) return 1;
    const DPoint p = DividedBy(item->geom.point, LayerScale(sch->GetLayerCtrl(), sch->m_nLayNo));
    sch->AddSchPoint(kSchKindGrid, PointLayer(sch->m_nLayNo), &p, nullptr, nullptr);
    return 1;
}

int CQoSch::FindPoint(int bSort) {
    const std::uint32_t m = m_dwMode & kSchModeRecogMask;
    if ((m & kSchRecogOnLine) != 0) PointCheckOnLine();
    if ((m & kSchRecogTip) != 0) PointCheckTip();
    if ((m & kSchRecogCross) != 0 && PointCheckCross() < 0) return 0;
    if ((m & kSchRecogCenter) != 0) PointCheckCenter();
    if ((m & kSchRecogMiddle) != 0) PointCheckMiddle((m & (kSchRecogOnLine | kSchRecogElem)) == 0 ? 1 : 0);
    if ((m & kSchRecogPole) != 0) PointCheckPole();

    CQoFigInt* figInt = GetFigInt();
    const std::uint32_t snap = SnapFlags(figInt);
    const DPoint layerScale = m_nLayNo >= 0 ? LayerScale(GetLayerCtrl(), m_nLayNo) : DPoint{1, 1};
    if ((m & kSchRecogOrigin) != 0 && (snap & kSnapOrigin) != 0) {
        DPoint origin{};
        figInt->GetOrgPoint(&origin, m_nLayNo);
        AddSchPoint(kSchKindOrigin, m_nLayNo, &origin, nullptr, nullptr);
    }
    if ((m & kSchRecogArea) != 0 && (snap & kSnapArea) != 0) {
        DRect area{};
        figInt->GetArea(&area);
        DPoint corners[4] = {area.Min, {area.Max.x, area.Min.y}, area.Max, {area.Min.x, area.Max.y}};
        double angle = 0;
        DPoint base{};
        bool take = true;
        if (figInt->GetSlant(&angle, &base) != 0) {
            CDPointArray::RoteArray(corners, 4, &base, angle);
            // A slanted frame keeps its corners only where the layer does not distort it.
            take = EQSCALE(m_dptScale.x, m_dptScale.y) != 0;
        }
        if (take)
            for (DPoint& c : corners) {
                if (m_nLayNo >= 0) c = DividedBy(c, layerScale);
                AddSchPoint(kSchKindArea, m_nLayNo, &c, nullptr, nullptr);
            }
    }
    CQoViewCtrl* views = GetViewCtrl();
    if ((m & kSchRecogGrid) != 0 && (snap & kSnapGrid) != 0 && m_nView >= 0) {
        tagDtGrid settings{};
        figInt->GetGridInfo(&settings);
        CQoGrid grid(settings);
        if (grid.nKind != 0 && grid.nKind != 1) {
            grid.wFlags &= ~1u;
            if (CQoView* view = views != nullptr ? views->GetView(m_nView) : nullptr)
                grid.Translate(view, &CQoSch::GridCallBack, reinterpret_cast<unsigned long>(this));
        } else {
            DPoint pick = m_dptSchPoint;
            CQoDtbCtrl* ctrl = GetDtbCtrl();
            const int no = GetSchPointDtbNo(nullptr);
            if (CQoDtb* dtb = ctrl != nullptr && no >= 0 ? ctrl->GetPtr(no) : nullptr) {
                CQoArrangeParam placement;
                dtb->GetArrangeParam(&placement);
                placement.Translate(&pick, nullptr, 0);
            }
            DPoint near[9];
            const int n = grid.FindPointXY(&pick, near);
            for (int i = 0; i < n; ++i) {
                const DPoint p = DividedBy(near[i], LayerScale(GetLayerCtrl(), m_nLayNo));
                AddSchPoint(kSchKindGrid, PointLayer(m_nLayNo), &p, nullptr, nullptr);
            }
        }
    }
    if ((m & kSchRecogCorner) != 0) RecogCheckCorner();
    if ((m & kSchRecogElem) != 0) {
        const DPoint p = DividedBy(m_dptSchPoint, layerScale);
        for (::SchElem& hit : m_arySchElem) AddSchPoint(kSchKindElem, m_nLayNo, &p, &hit, nullptr);
    }
    if (bSort != 0) {
        SortSchPoint();
        if (m_pfnDistCheck == &CQoSch::RectDistCheck) {
            SchPointRankCheckPointRect();
        } else {
            SchPointRankCheck();
            cad::kernel::search::MergeSort(
                m_arySchPoint, [this](const SchPoint& l, const SchPoint& r) { return CompareSchPointRank(l, r); });
        }
    }
    return static_cast<int>(m_arySchPointElem.size());
}
