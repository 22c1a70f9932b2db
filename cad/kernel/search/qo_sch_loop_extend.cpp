// Polylines of the loop: points ordered along one, and one cut at a point towards another.
#include <algorithm>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

using cad::search::loop_dtb::SamePoint;

namespace {

int SegmentCount(const CDtPolyLine& l) {
    const int n = l.GetCount();
    if (n < 2) return 0;
    return l.IsClose() != 0 ? n : n - 1;
}

// A closed polyline running once around from x, which lies on it; 0 when it does not.
int StartAt(const CDtPolyLine& l, const DPoint& x, CDtPolyLine* r) {
    const int n = l.GetCount();
    const int segments = SegmentCount(l);
    for (int i = 0; i < segments; ++i) {
        DtLine s{};
        l.GetDtLine(i, &s);
        if (CDtLine(s).IsOnLine(&x, 0) == 0) continue;
        std::vector<DPoint> pts{x};
        for (int k = 1; k <= n; ++k) {
            DPoint p{};
            l.GetPoint((i + k) % n, &p);
            if (!SamePoint(p, pts.back()) && !(k == n && SamePoint(p, x))) pts.push_back(p);
        }
        r->SetDt(pts.data(), static_cast<int>(pts.size()), 1);
        r->SetCondition(l.GetCondition());
        return 1;
    }
    return 0;
}

// The arc length of p along l, or -1 when it does not lie on l.
double Position(const CDtPolyLine& l, const DPoint& p) {
    CDPointArray a;
    a.Add(p);
    CQoSchLoopDtb::_tagSortInfo t{};
    return CQoSchLoopDtb::SortByPolyLine(l, &a, &t) != 0 ? t.position : -1.0;
}

}  // namespace

int CQoSchLoopDtb::SortByPolyLine(const CDtPolyLine& l, CDPointArray* a, _tagSortInfo* t) {
    std::vector<DPoint> rest(static_cast<const DPoint*>(*a), static_cast<const DPoint*>(*a) + a->GetCount());
    int k = 0;
    double before = 0.0;
    const int segments = SegmentCount(l);
    for (int i = 0; i < segments && !rest.empty(); ++i) {
        DtLine s{};
        l.GetDtLine(i, &s);
        const CDtLine seg(s);
        for (auto it = rest.begin(); it != rest.end();) {
            if (seg.IsOnLine(&*it, 0) == 0) {
                ++it;
                continue;
            }
            t[k++] = {*it, before + CDtLine(DtLine{s.Start, *it}).GetLength()};
            it = rest.erase(it);
        }
        before += seg.GetLength();
    }
    std::stable_sort(t, t + k, [](const _tagSortInfo& x, const _tagSortInfo& y) { return x.position < y.position; });
    for (int i = 0; i < k; ++i) a->SetAt(i, t[i].point);
    return k > 0 ? 1 : 0;
}

int CQoSchLoopDtb::DfdrPolyLine(const CDtPolyLine& l, CDtPolyLine* r, DPoint* x, DPoint* q) {
    DPoint f{};
    double dist = 0.0;
    if (SegmentCount(l) == 0) return 0;
    l.Perln(q, &f, &dist);
    if (l.IsClose() != 0) {
        if (StartAt(l, *x, r) == 0) return 0;
        const double along = Position(*r, f);
        if (along < 0.0) return 0;
        // Run the shorter way from x towards the foot.
        if (along > r->GetLength() - along) r->Turn();
        return 1;
    }
    DPoint s{}, e{};
    if (l.GetTipPoint(&s, &e) == 0) return 0;
    if (SamePoint(*x, s)) {
        *r = l;
        return 1;
    }
    if (SamePoint(*x, e)) {
        *r = l;
        r->Turn();
        return 1;
    }
    const double atF = Position(l, f), atX = Position(l, *x);
    if (atF < 0.0 || atX < 0.0) return 0;
    CDtPolyLine head, tail;
    if (l.Divide(x, &head, &tail) == 0) return 0;
    if (atX > atF && head.GetCount() > 1) {
        head.Turn();
        *r = head;
    } else {
        *r = tail;
    }
    return 1;
}
