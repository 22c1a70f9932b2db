// The area around a point, the outer outlines of a set of elements and the islands inside
// an area: the area search combined with fixing loops and the inside operations.
#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_loop.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// The figure's drawing mask, narrowed by the element search's mask.
CQoElemMask TargetMask(CQoFig* fig, CQoSch* sch) {
    CQoElemMask mask;
    if (CQoFigInt* settings = fig != nullptr ? fig->GetFigInt() : nullptr) mask = settings->GetDrawMask();
    if (sch != nullptr) mask &= sch->GetElemMask();
    return mask;
}

using Source = std::pair<int, int>;

// The sources (figure database and element) of the records of a work database.
std::set<Source> SourcesOf(const CQoWorkDtb& dtb) {
    std::set<Source> out;
    for (long n = 1; n <= dtb.GetCount(); ++n) {
        int d = -1, e = 0;
        if (dtb.GetBaseLink(static_cast<int>(n), &d, &e, nullptr) != 0 && e != 0) out.insert({d, e});
    }
    return out;
}

// Deletes the records of a work database whose source is one of the given ones.
void DeleteCopies(CQoWorkDtb& dtb, const std::set<Source>& sources) {
    for (long n = 1; n <= dtb.GetCount(); ++n) {
        int d = -1, e = 0;
        if (dtb.GetBaseLink(static_cast<int>(n), &d, &e, nullptr) != 0 && sources.count({d, e}) != 0) {
            dtb.Delete(static_cast<int>(n));
        }
    }
}

// The point just left of the element that reaches the search database's minimum x, at
// its lowest point on the vertical line there: 0, or -5 when none can be taken.
int OutlineStart(const CQoDtbRecord& rec, const DRect& extent, DPoint* out) {
    const StLine up{{extent.Min.x, extent.Min.y}, 90.0};
    std::vector<DPoint> pts;
    if (rec.GetCrossPoint(&up, pts) <= 0) pts.clear();
    if (pts.empty()) {
        if (rec.IsLineType()) {
            DtLine l{};
            rec.GetDtLine(&l);
            pts.push_back(l.End.y <= l.Start.y ? l.End : l.Start);
        } else if (rec.IsPolyLineType()) {
            CDtPolyLine pl;
            rec.GetDtPolyLine(&pl);
            pl.BindLine();
            DtLine s{};
            if (pl.GetCount() != 2 || pl.GetDtLine(0, &s) == 0 || !ZERO(s.Start.x - s.End.x)) return -5;
            pts.push_back(s.End.y <= s.Start.y ? s.End : s.Start);
        } else {
            DRect r{{1, 1}, {-1, -1}};
            CQoDtbRecord copy(rec);
            copy.GetMaxRect(&r, 0, 0, nullptr, nullptr);
            pts.push_back({extent.Min.x, (r.Min.y + r.Max.y) / 2});
        }
    }
    const DPoint low = *std::min_element(pts.begin(), pts.end(), [](const DPoint& a, const DPoint& b) { return a.y < b.y; });
    *out = {low.x - 2 * qoCalErrDistGet(), low.y};
    return 0;
}

}  // namespace

int CQoSchLoop::AreaSch(CQoFig* fig, int dtbNo, int layer, const DPoint& point) {
    SetFig(fig);
    if (m_pSch == nullptr) return -1;
    m_pSch->SetFig(fig);
    if (m_SchArea.SetTarget(fig, layer) == 0) return -1;
    const CQoElemMask mask = TargetMask(fig, m_pSch);
    m_SchArea.CopyTarget(fig, dtbNo, layer, nullptr, &mask, 1);
    return m_SchArea.AreaSch(layer, point, 0);
}

int CQoSchLoop::OutLineSch(CQoFig* fig, int dtbNo, int layer, std::uint32_t request, int frameIfNone) {
    m_SchArea.Reset();
    if (m_pSch == nullptr) return -1;
    m_pSch->SetFig(fig);
    if (m_SchArea.SetTarget(fig, layer) == 0) return -1;
    int result = -5, fixed = 0;
    CQoElemMask mask = TargetMask(fig, m_SchArea.GetSch());
    std::unique_ptr<CQoWorkDtb> spare;
    MaxRectInfo first = MaxRectInfo::Empty();
    for (int pass = 0;; ++pass) {
        MaxRectInfo info = MaxRectInfo::Empty();
        if (pass == 0) {
            m_SchArea.CopyTarget(GetFig(), dtbNo, layer, &info, &mask, 0);
            first = info;
        } else if (m_SchArea.GetSchDtb()->GetCount() > 0) {
            // What is left is copied into the other database, which recomputes the
            // extent; the copies keep their links to the figure elements.
            if (spare == nullptr) {
                spare = std::make_unique<CQoWorkDtb>();
                if (spare->Open(GetFig(), 5, -1, m_SchArea.GetSchDtb()->GetCondition()) < 0) break;
            }
            std::unique_ptr<CQoWorkDtb> old = m_SchArea.ExchangeSchDtb(std::move(spare));
            CQoElemMask lines = mask;
            lines.SetEtypeON(kEtypeLine, 0);
            m_SchArea.CopyTarget(GetFig(), old->GetDtbNo(), layer, &info, &lines, 0);
            old->DeleteAll();
            spare = std::move(old);
        }
        if (info.IsEmpty()) break;
        CQoWorkDtb* sch = m_SchArea.GetSchDtb();
        CQoDtbRecord rec;
        DPoint start{};
        if (sch->Read(info.MinX, &rec, nullptr, nullptr, nullptr, nullptr) < 0 ||
            OutlineStart(rec, info.Rect, &start) != 0) {
            result = -5;
            break;
        }
        const int r = m_SchArea.AreaSch(layer, start, 1);
        if (r == 3) {
            if (pass == 0) continue;
            result = -5;
            break;
        }
        if (r == -5) {
            sch->Delete(info.MinX);
            continue;
        }
        if (r < 0) {
            result = r;
            break;
        }
        if (r == 2 || r == 0) {
            // What lies inside the outline, and the outline's own elements, are done.
            DeleteCurLoopInside(1, sch->GetDtbNo(), nullptr);
            DeleteCopies(*sch, SourcesOf(m_CurLoopDtb));
            if (OperationFixed(1, 1, request | kFixRebuildPoly) >= 0) ++fixed;
            result = r;
            if (r == 0) break;
        }
    }
    if (frameIfNone != 0 && fixed == 0 && !first.IsEmpty()) {
        // A frame around the elements stands in for the outline.
        const DRect& e = first.Rect;
        const DPoint corners[] = {e.Min, {e.Max.x, e.Min.y}, e.Max, {e.Min.x, e.Max.y}};
        m_CurLoopDtb.Reset();
        for (int i = 0; i < 4; ++i) {
            CQoDtbRecord line;
            const DtLine l{corners[i], corners[(i + 1) % 4]};
            line.SetDtLine(&l);
            line.SetLayNo(layer);
            const LinAttr none{0, 0, 0, 0, 0, 0};
            line.SetLineAttr(&none);
            m_CurLoopDtb.ElemAdd(l.Start, &line, i == 0 ? 1 : 0);
        }
        OperationFixed(1, 1, request);
        result = 0;
    }
    m_SchArea.Reset();
    spare.reset();
    return fixed > 0 ? 2 : result;
}

int CQoSchLoop::AreaSch2(CQoFig* fig, int dtbNo, int layer, const DPoint& point, std::uint32_t request) {
    int r = AreaSch(GetFig(), dtbNo, layer, point);
    if (r != 2) return r;
    int equal = 0;
    r = OperationFixed2(1, 0, request | kFixRebuildPoly, &equal);
    if (r < 0) return r;
    const bool existed = r == 5 || r == 6;
    if (existed && equal <= 0) return 2;
    CQoDtbRecord node;
    if (existed) {
        node.SetElemNo(static_cast<std::uint32_t>(equal - 1));
        if (GetNodeFixedLoop(-1, &node) == 0) return 2;
    } else if (GetNodeFixedLoop(GetCountFixedLoop() - 1, &node) == 0) {
        return 2;
    }
    CQoWorkDtb islands;
    if (islands.Open(fig, 4, 0x10002, 512) < 0) return 2;
    const std::uint32_t condition = GetCondition();
    SetCondition(condition & ~CQoSchLoopDtb::kBridge);
    CQoElemMask mask;
    if (m_pSch != nullptr) {
        mask = m_pSch->GetElemMask();
        mask &= m_pSch->GetDrawMask();
    }
    if (LoopInsideSch(&islands, node, 0, dtbNo, &mask) != 0) {
        // The loop's own elements are not islands.
        std::set<Source> own;
        CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
        const int fixedNo = m_FixedLoopDtb.GetDtbNo();
        for (long n = 1; ctrl != nullptr && n <= m_FixedLoopDtb.GetCount(); ++n) {
            CQoDtbRecord child;
            int d = -1, e = 0;
            if (ctrl->Read(fixedNo, static_cast<std::uint32_t>(n), &child) < 0 ||
                child.GetLinkFather() != node.GetElemNo()) {
                continue;
            }
            if (m_FixedLoopDtb.GetBaseLink(static_cast<int>(n), &d, &e, nullptr) != 0) own.insert({d, e});
        }
        DeleteCopies(islands, own);
        OutLineSch(islands.GetFig(), islands.GetDtbNo(), layer, request, 0);
    }
    if (r == 5) {
        // A second search at the same point takes the area and its islands away again.
        m_FixedLoopDtb.Delete(equal);
        // Drawing what is left would leave the deleted loops on the views.
        if (CQoViewCtrl* views = GetViewCtrl()) views->Redraw(-2, 0, 1);
    }
    islands.Close();
    SetCondition(condition);
    return 2;
}
