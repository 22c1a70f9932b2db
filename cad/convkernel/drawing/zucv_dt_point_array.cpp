/*
 * Picks out the points of an array that lie on a line, detects an outline that folds back on
 * itself, and sorts points by their distance from a base point.
 */
#include "cad/convkernel/drawing/zucv_dt_point_array.h"

#include <cmath>
#include <utility>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"

CZuCvDtPointArray::~CZuCvDtPointArray() = default;

int CZuCvDtPointArray::GetOnLinePoints(const CDtLine& line, CDPointArray& out, int mode) const {
    out.RemoveAll();
    for (int i = 0; i < GetCount(); ++i) {
        const DPoint p = GetAt(i);
        if (line.IsOnLine(&p, mode)) out.Add(p);
    }
    return out.GetCount();
}

// Treats the points as a closed outline, the index wrapping at the end, and tests each three in a
// row. For (0,0), (10,0), (5,0) the third lies on the first edge, so the result is 1.
int CZuCvDtPointArray::IsSelfOverlap() const {
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        const DPoint p = GetAt(i), q = GetAt((i + 1) % n), r = GetAt((i + 2) % n);
        if (CDtLine(&p, &q).IsOnLine(&r, 0) || CDtLine(&q, &r).IsOnLine(&p, 0)) return 1;
    }
    return 0;
}

int CZuCvDtPointArray::Sort(const DPoint* base, int flags) {
    return SortArray(static_cast<DPoint*>(*this), GetCount(), base, flags);
}

int CZuCvDtPointArray::SortArray(DPoint* points, int count, const DPoint* base, int flags) {
    if (count < 2) return 0;
    const auto better = [&](const DPoint& c, const DPoint& b) {
        const double dc = CDtPoint::GetDistance(&c, base), db = CDtPoint::GetDistance(&b, base);
        if (!ZERO(db - dc)) return dc <= db;
        const double dxc = c.x - base->x, dyc = c.y - base->y, dxb = b.x - base->x, dyb = b.y - base->y;
        // Equal distances are settled by the axis that bit 1 selects. From base (0,0), the points
        // (3,4) and (4,3) are both 5 away: with the bit set the smaller x offset puts (3,4) first,
        // without it the smaller y offset puts (4,3) first.
        if (flags & 1) {
            if (ZERO(dxb - dxc)) return (flags & 4) ? dyc <= dyb : dyc >= dyb;
            return std::fabs(dxc) <= std::fabs(dxb);
        }
        if (ZERO(dyb - dyc)) return (flags & 2) ? dxc <= dxb : dxc >= dxb;
        return std::fabs(dyc) <= std::fabs(dyb);
    };
    // A selection sort: its ties (a later point wins) are part of the ordering.
    for (int i = 0; i < count - 1; ++i) {
        // The comparison also accepts equal points, so it is no strict ordering and cannot be
        // handed to std::sort.
        int best = i;
        for (int c = i + 1; c < count; ++c)
            if (better(points[c], points[best])) best = c;
        if (best != i) std::swap(points[i], points[best]);
    }
    return 1;
}
