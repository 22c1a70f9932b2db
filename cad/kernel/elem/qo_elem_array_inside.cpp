// Crossing points of an element array with a line, an element or another array, and the
// inside tests against the region that a closed array bounds.
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line_pieces.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

// Orders crossing points along an element: a line along its direction, an arc around its
// centre from As in its own direction, an ellipse likewise; other kinds keep their order.
void SortAlong(const CQoElem& e, CDPointArray* pts) {
    if (e.IsLine() || e.IsArc() || e.IsEllipse()) e.Sort(*pts);
}

}  // namespace

// Returns the index of the first element at or after from that crosses el, with that element's
// crossings in points, or -1 when there is none. A caller reaches the next hit by passing the
// returned index plus one; a negative from counts as 0.
int CQoElemArray::FindCrossElem(const CQoElem& el, CDPointArray* points, int from) const {
    points->RemoveAll();
    if (!ExtentMeets(el)) return -1;
    CQoElem e;
    for (int i = std::max(from, 0); i < GetCount(); ++i) {
        if (!GetElem(i, &e, nullptr)) continue;
        if (e.GetCrossPoint(el, points) > 0) return i;
    }
    return -1;
}

// Walks downwards. A from outside the array, -1 included, is taken as the last index, so a caller
// stepping back after a hit at index 0 has to stop by itself. On an empty array from becomes -1
// and the loop does not run.
int CQoElemArray::FindBackCrossElem(const CQoElem& el, CDPointArray* points, int from) const {
    points->RemoveAll();
    if (!ExtentMeets(el)) return -1;
    if (from < 0 || from >= GetCount()) from = GetCount() - 1;
    CQoElem e;
    for (int i = from; i >= 0; --i) {
        if (!GetElem(i, &e, nullptr)) continue;
        if (e.GetCrossPoint(el, points) > 0) return i;
    }
    return -1;
}

// The index returned belongs to this array, not to o. The extent is widened by the distance
// tolerance first, so that arrays which merely touch are not thrown out by the quick test.
int CQoElemArray::FindCrossElem(const CQoElemArray& o, CDPointArray* points, int from) const {
    points->RemoveAll();
    if (!m_rcExtent.IsEmpty() && !o.m_rcExtent.IsEmpty()) {
        CDtRect r(m_rcExtent);
        const double e = qoCalErrDistGet();
        r.Inflate(e, e);
        if (!r.IsOverlap(o.m_rcExtent, 1)) return -1;
    }
    CQoElem e;
    for (int i = std::max(from, 0); i < GetCount(); ++i) {
        if (!GetElem(i, &e, nullptr)) continue;
        // The inner search starts at o's element 0 and clears points first, so points ends up with
        // the crossings of a single pair of elements.
        if (o.FindCrossElem(e, points, 0) >= 0) return i;
    }
    return -1;
}

int CQoElemArray::GetCrossPoint(const StLine* s, CDPointArray* out) const { return GetCrossPoint(s, out, nullptr); }

// Collects where the line crosses the outline, so that the count can serve as a parity test in
// IsInSide. Each point added to out also raises n, and a place where the outline only touches the
// line should add nothing.
int CQoElemArray::GetCrossPoint(const StLine* s, CDPointArray* out, const std::vector<int>* only) const {
    out->RemoveAll();
    if (!ExtentMeets(s)) return 0;
    const CStLine line(s);
    CQoElem e;
    DPoint found[CQoElem::kMaxCross];
    int n = 0;
    // Counts p when it is a true crossing of the outline: not the element's start, and at
    // its end only when the outline passes through the line there.
    auto count = [&](const DPoint& p, const DPoint& start, const DPoint& end, bool tips, double endDir,
                     int sign, int i) {
        // At a joint two elements report the same point. The later one drops it as its start, and
        // the earlier one decides it at its end, so the joint counts once or not at all. A closed
        // curve, whose start equals its end, has no such neighbour and skips both tests.
        const bool distinct = tips && !CDtPoint::Compare(&start, &end);
        if (distinct && CDtPoint::Compare(&p, &start)) return;
        if (distinct && CDtPoint::Compare(&p, &end) &&
            !CheckCrossAngle(endDir, &p, s, sign, i + 1))
            return;
        out->Add(p);
        ++n;
    };
    int found0 = -1;
    for (int from = 0;;) {
        int k = 0;
        const int i = FindCrossElem(s, found, CQoElem::kMaxCross, &k, from, only);
        // The search also ends when it comes back to the first element it reported, so that no
        // element is counted twice.
        if (i < 0 || i == found0) break;
        if (found0 < 0) found0 = i;
        from = i + 1;
        if (!GetElem(i, &e, nullptr)) continue;
        // A rectangle crosses as the closed polyline of its sides.
        auto outline = [&](const CDtPolyLine& pl) {
            CDPointArray here;
            line.GetCrossPoint2(pl.GetDtPolyLine(), &here);
            out->Append(here);
            n += here.GetCount();
            const int m = pl.GetCount();
            DtLine last;
            // An open polyline of m points has its last segment at index m - 2. If that segment's
            // start is on the line too, the segment runs along the line and its end is not
            // examined here.
            if (!pl.IsClose() && m >= 2 && pl.GetDtLine(m - 2, &last) && line.Position(&last.End) == 0 &&
                line.Position(&last.Start) != 0) {
                // The open end lies on the line: a crossing only when the outline goes on
                // to the other side.
                bool seen = false;
                // The crossing routine may have reported the end point already; adding it again
                // would spoil the parity.
                for (int j = 0; j < here.GetCount(); ++j)
                    seen = seen || CDtPoint::Compare(&here[j], &last.End);
                if (!seen && CheckCrossAngle(CDtLine(last).GetAngle(), &last.End, s, 0, i + 1)) {
                    out->Add(last.End);
                    ++n;
                }
            }
        };
        VisitDtElem(
            e,
            DtElemCases{[&](const CDtLine& l) {
                            for (int j = 0; j < k; ++j)
                                count(found[j], l.Start, l.End, true, l.GetAngle(), 0, i);
                        },
                        [&](const CDtArc& a) {
                            DPoint st{}, en{};
                            const bool tips = a.GetTipPoint(&st, &en) != 0;
                            if (k == 1) {
                                // A line touching the circle crosses nothing, except where the
                                // arc ends.
                                double d = 0.0;
                                DPoint f;
                                const DPoint c = a.Center;
                                line.Perln(&c, &f, &d);
                                // For a circle of radius 5 about the origin, the line y = 5 has d
                                // = 5, so d - R is 0 and the touch is dropped. A touch at the
                                // arc's end goes on to count, because the next element may carry
                                // the outline across.
                                if (ZERO(d - a.R) && !(tips && CDtPoint::Compare(&found[0], &en)))
                                    return;
                            }
                            const double endDir = cad::geom::pieces::ArcTravel(a, a.Ae);
                            for (int j = 0; j < k; ++j)
                                count(found[j], st, en, tips, endDir, a.IsCW() ? 1 : -1, i);
                        },
                        [&](const CDtEllipse& el) {
                            DPoint st{}, en{}, at;
                            const bool tips = el.GetTipPoint(&st, &en) != 0;
                            double endDir = 0.0;
                            el.GetTangentVector(el.Ae, &at, &endDir);
                            for (int j = 0; j < k; ++j)
                                count(found[j], st, en, tips, endDir, el.IsCW() ? 1 : -1, i);
                        },
                        [&](const CDtRect& r) {
                            CDtPolyLine pl;
                            pl.SetDt(&r);
                            outline(pl);
                        },
                        [&](const CDtPolyLine& pl) { outline(pl); }, [](const auto&) {}});
    }
    return n;
}

// Appends to out without clearing it, so the returned count includes points that were there before
// the call. Points come in the order of this array's elements and, within a line, arc or ellipse,
// along that element.
int CQoElemArray::GetCrossPoint(const CQoElemArray& o, CDPointArray* out) const {
    if (!m_rcExtent.IsEmpty() && !o.m_rcExtent.IsEmpty()) {
        CDtRect r(m_rcExtent);
        const double e = qoCalErrDistGet();
        r.Inflate(e, e);
        if (!r.AND(o.m_rcExtent)) return out->GetCount();
    }
    CQoElem e;
    CDPointArray here, all;
    for (int i = 0; i < GetCount(); ++i) {
        if (!GetElem(i, &e, nullptr) || e.IsPoint()) continue;
        all.RemoveAll();
        // Hits arrive in the index order of o, which says nothing about their place on e; that is
        // why they are gathered for the whole element and then sorted.
        for (int from = 0; (from = o.FindCrossElem(e, &here, from)) >= 0; ++from) all.Append(here);
        SortAlong(e, &all);
        DPoint start;
        const bool tips = e.GetTipPoint(&start, nullptr) != 0;
        // In a chain, a crossing at an element's start is also the end of the element before,
        // which reports it there.
        for (int k = 0; k < all.GetCount(); ++k)
            if (!tips || !CDtPoint::Compare(&all[k], &start)) out->Add(all[k]);
    }
    return out->GetCount();
}

int CQoElemArray::GetCrossPoint(const CQoElem& el, CDPointArray* out) const {
    out->RemoveAll();
    if (el.IsPoint()) return 0;
    CDPointArray here;
    for (int from = 0; (from = FindCrossElem(el, &here, from)) >= 0; ++from) out->Append(here);
    // A crossing at a joint is found on both neighbours. CheckInseideArea chooses its answer by
    // the number of points, so coinciding ones must be merged.
    out->RemoveSameAll(1);
    return out->GetCount();
}

// An open array bounds no region and gives 0. The line through p at 3 degrees is tried first; the
// horizontal one is the fallback when the first gives no crossings or an odd number.
int CQoElemArray::IsInSide(const DPoint* p) const {
    if (!m_nClose) return 0;
    if (!m_rcExtent.IsEmpty() && !m_rcExtent.Check(p)) return 0;
    CDPointArray pts;
    for (double angle : {3.0, 0.0}) {
        const StLine s{*p, angle};
        // A line that enters a closed region also leaves it, so a usable count is even and above
        // zero. An odd count means some crossing was missed or doubled, and the next angle is
        // tried.
        const int n = GetCrossPoint(&s, &pts);
        // Along either line the order by the 3-degree direction is the order by x.
        if (n > 0 && n % 2 == 0) return cad::geom::InsideByCrossings(p, &pts);
    }
    return 0;
}

// A nonzero boundary makes points on the outline count as inside, zero makes them outside. The
// extent is grown or shrunk by the tolerance to match. Only the 3-degree line is used, and an
// unusable count gives 0.
int CQoElemArray::IsInSide(const DPoint* p, int boundary) const {
    if (!m_nClose) return 0;
    if (!m_rcExtent.IsEmpty()) {
        CDtRect r(m_rcExtent);
        const double e = qoCalErrDistGet();
        if (boundary) r.Inflate(e, e);
        else r.Inflate(-e, -e);
        if (!r.Check(p)) return 0;
    }
    CDPointArray pts;
    const StLine s{*p, 3.0};
    const int n = GetCrossPoint(&s, &pts);
    if (n == 0 || n % 2 != 0) return 0;
    pts.Sort(3.0);
    int before = 0;
    for (int k = 0; k < n; ++k) {
        // A crossing at p's own x means p lies on the outline, so before is replaced by the value
        // that yields the wanted answer rather than a parity.
        if (ZERO(pts[k].x - p->x)) {
            before = boundary ? 1 : 0;
            break;
        }
        // With crossings at x = 1, 4, 6 and 9, a point at x = 7 has three before it and is inside;
        // at x = 5 it has two and is outside.
        if (pts[k].x > p->x) break;
        ++before;
    }
    return before % 2;
}

namespace {

// The relation of a piece with tips to the region, given its crossings.
int RelationOfPiece(int n, int detail, bool startIn, bool endIn) {
    // The result is 2 for a plain crossing, 3 when the start is inside, 4 when the end is, 5 when
    // both are and the middle leaves the region, and -1 for one crossing with neither end inside.
    // Three or more crossings give 2.
    if (detail == 0) return 2;
    if (n == 1 && startIn) return 3;
    if (n == 1 && endIn) return 4;
    if (n == 1) return -1;
    if (n == 2 && startIn && endIn) return 5;
    return 2;
}

}  // namespace

int CQoElemArray::CheckInseideArea(const CDtLine& l, int detail) const {
    CDPointArray pts;
    CQoElem e(static_cast<const DtLine*>(&l));
    const int n = GetCrossPoint(e, &pts);
    // Without crossings the whole piece lies on one side, so one point of it decides between 1
    // (inside) and 0 (outside).
    if (n == 0) {
        const DPoint m = l.GetMiddlePoint();
        return IsInSide(&m) ? 1 : 0;
    }
    return RelationOfPiece(n, detail, IsInSide(&l.Start) != 0, IsInSide(&l.End) != 0);
}

int CQoElemArray::CheckInseideArea(const CDtArc& a, int detail) const {
    CDPointArray pts;
    CQoElem e(static_cast<const DtArc*>(&a));
    const int n = GetCrossPoint(e, &pts);
    DPoint s, t;
    const bool tips = a.GetTipPoint(&s, &t) != 0;
    if (n == 0) {
        const DPoint m = a.GetMiddlePoint();
        return IsInSide(&m) || (tips && (IsInSide(&s) || IsInSide(&t))) ? 1 : 0;
    }
    if ((n == 1 || n == 2) && detail) {
        // An arc without tips has no start or end to classify, so a full circle crossed twice is a
        // plain 2 and the remaining cases give -1.
        if (tips) return RelationOfPiece(n, detail, IsInSide(&s) != 0, IsInSide(&t) != 0);
        return a.IsCircle(1) && n == 2 ? 2 : -1;
    }
    return 2;
}

int CQoElemArray::CheckInseideArea(const CDtRect& r, int) const {
    CDPointArray pts;
    CQoElem e(static_cast<const DRect*>(&r));
    if (GetCrossPoint(e, &pts) > 0) return 2;
    // With no crossing, one corner speaks for the whole rectangle.
    const DPoint tl = r.TopLeft();
    return IsInSide(&tl) ? 1 : 0;
}

int CQoElemArray::CheckInseideArea(const CDtEllipse& el, int detail) const {
    CDPointArray pts;
    CQoElem e(static_cast<const DtEllipse*>(&el));
    const int n = GetCrossPoint(e, &pts);
    if (n == 0) {
        const DPoint m = el.GetMiddlePoint();
        return IsInSide(&m) ? 1 : 0;
    }
    if ((n == 1 || n == 2) && detail) {
        DPoint s, t;
        if (el.GetTipPoint(&s, &t)) return RelationOfPiece(n, detail, IsInSide(&s) != 0, IsInSide(&t) != 0);
        return n == 2 ? 2 : -1;
    }
    return 2;
}

int CQoElemArray::CheckInseideArea(const CDtPolyLine& pl, int detail) const {
    // Two points make a single segment, which goes through the line version so that both forms get
    // the same codes.
    if (pl.GetCount() == 2) {
        DtLine seg;
        pl.GetDtLine(0, &seg);
        return CheckInseideArea(CDtLine(seg), detail);
    }
    CDtPolyLine copy(pl);
    CDPointArray pts;
    CQoElem e(copy);
    const int n = GetCrossPoint(e, &pts);
    DPoint first{};
    pl.GetPoint(0, &first);
    if (n == 0) return IsInSide(&first) ? 1 : 0;
    DPoint s{}, t{};
    const bool tips = pl.GetTipPoint(&s, &t) != 0;
    if (n == 1) {
        // A single crossing is a touch unless a segment through it has an end inside.
        bool through = false;
        // The crossing may be a vertex shared by several segments, so the search resumes after
        // each segment found and stops at the first one not on the point. A mere touch is reported
        // as 0.
        for (int k = 0; !through;) {
            double d = 0.0;
            const int seg = pl.FindNearLine(&pts[0], k, &d, nullptr);
            if (seg < 0 || !ZERO(d)) break;
            DtLine l;
            pl.GetDtLine(seg, &l);
            through = IsInSide(&l.Start) || IsInSide(&l.End);
            k = seg + 1;
        }
        if (!through) return 0;
    }
    // RelationOfPiece is not used here because a single crossing with neither end inside must fall
    // through to 2, not give -1.
    if ((n == 1 || n == 2) && detail && tips) {
        const bool startIn = IsInSide(&s) != 0, endIn = IsInSide(&t) != 0;
        if (n == 1 && startIn) return 3;
        if (n == 1 && endIn) return 4;
        if (n == 2 && startIn && endIn) return 5;
    }
    return 2;
}

// Gives -1 for an open array or an empty element. The detail argument is ignored and 0 passed on,
// so a crossing comes back as a plain 2.
int CQoElemArray::CheckInseideArea(const CQoElem& e, int) const {
    if (!m_nClose) return -1;
    return VisitDtElem(e,
                       DtElemCases{[this](const CDtPoint& p) { return IsInSide(&p) != 0 ? 1 : 0; },
                                   [](DtNoElem) { return -1; },
                                   [this](const auto& g) { return CheckInseideArea(g, 0); }});
}
