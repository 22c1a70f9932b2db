// Reshaping one element of the loop at a point: its end moved to the point's foot or the
// element cut there towards a direction point; polylines cut and points ordered along one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

using cad::search::loop_dtb::AngleOf;
using cad::search::loop_dtb::CutTowards;
using cad::search::loop_dtb::SamePoint;

namespace {

// A closed polyline has one segment more than an open one, from the last point back to point 0:
// three points give 2 segments open and 3 closed. Fewer than two points give 0, so loops over the
// segments do nothing.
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
        // Takes the n corners that follow segment i, wrapping round by the modulo and ending with
        // that segment's own start. A corner equal to the point before it is dropped, and so is
        // the last one if it equals x, so an x on a corner appears once. The square (0,0), (10,0),
        // (10,10), (0,10) started at (5,0) gives five points: (5,0), (10,0), (10,10), (0,10),
        // (0,0).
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
    // One entry is enough because the array holds one point and SortByPolyLine writes at most one
    // entry for each.
    CQoSchLoopDtb::_tagSortInfo t{};
    return CQoSchLoopDtb::SortByPolyLine(l, &a, &t) != 0 ? t.position : -1.0;
}

}  // namespace

// Returns 1 when at least one point lies on l. The caller must give t room for as many entries as
// a has points, but only those found on l are written.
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
            // A point that is found leaves the list, so a corner shared by two segments is
            // recorded once, with the earlier segment. The iterator moves on here only for a miss,
            // since erase already gives the next one.
            if (seg.IsOnLine(&*it, 0) == 0) {
                ++it;
                continue;
            }
            t[k++] = {*it, before + CDtLine(DtLine{s.Start, *it}).GetLength()};
            it = rest.erase(it);
        }
        before += seg.GetLength();
    }
    // Segments are visited in order, but the points within one segment are collected in input
    // order, so they still need sorting. Points at equal positions keep their input order.
    std::stable_sort(t, t + k, [](const _tagSortInfo& x, const _tagSortInfo& y) { return x.position < y.position; });
    for (int i = 0; i < k; ++i) a->SetAt(i, t[i].point);
    return k > 0 ? 1 : 0;
}

// The result starts at x and runs towards the foot of q on l. Returns 0 when l has no segments or
// x does not lie on it.
int CQoSchLoopDtb::DfdrPolyLine(const CDtPolyLine& l, CDtPolyLine* r, DPoint* x, DPoint* q) {
    DPoint f{};
    double dist = 0.0;
    if (SegmentCount(l) == 0) return 0;
    l.Perln(q, &f, &dist);
    if (l.IsClose() != 0) {
        if (StartAt(l, *x, r) == 0) return 0;
        // Measured from x, since r now starts there. On a square of side 10 started at (5,0), a
        // foot at (0,2) is 33 along with only 7 left of the 40, so the polyline is turned.
        const double along = Position(*r, f);
        if (along < 0.0) return 0;
        // Run the shorter way from x towards the foot.
        if (along > r->GetLength() - along) r->Turn();
        return 1;
    }
    DPoint s{}, e{};
    if (l.GetTipPoint(&s, &e) == 0) return 0;
    // With x at either end there is nothing to divide: the whole polyline is the result, turned if
    // necessary so that it starts at x.
    if (SamePoint(*x, s)) {
        *r = l;
        return 1;
    }
    if (SamePoint(*x, e)) {
        *r = l;
        r->Turn();
        return 1;
    }
    // Both positions are measured along l as given. A foot at 1 and x at 5 select the head, which
    // ends at x and so has to be turned to start there.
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

namespace {

// The foot of p on the infinite line of a polyline's segment i.
DPoint FootOnSegmentLine(const CDtPolyLine& l, int i, const DPoint& p) {
    DtLine s{};
    l.GetDtLine(i, &s);
    DPoint f = p;
    double d = 0.0;
    qoCalPerln(&s, &p, &f, &d);
    return f;
}

double SegmentDistance(const CDtPolyLine& l, int i, const DPoint& p) {
    DtLine s{};
    l.GetDtLine(i, &s);
    return CDtLine(s).GetDistance(&p, nullptr);
}

double Distance(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The angles in their counter-clockwise normal form (the record is packed).
template <typename Curve>
void Normalise(Curve* c) {
    double s = c->As, e = c->Ae;
    qoCalArcAngle360(&s, &e);
    c->As = s;
    c->Ae = e;
}

// The start of a full curve at angle a: one whole turn from there.
template <typename Curve>
void FullFrom(Curve* c, double a) {
    c->As = a;
    c->Ae = a + 360.0;
    Normalise(c);
    c->Condition = static_cast<std::uint16_t>(c->Condition | kDtFull);
}

// These overloads let ExtendCurve read and write the record through one name for both curve types.
void GetCurve(const CQoDtbRecord& r, DtArc* c) { r.GetDtArc(c); }
void GetCurve(const CQoDtbRecord& r, DtEllipse* c) { r.GetDtEllipse(c); }
void SetCurve(CQoDtbRecord* r, const DtArc& c) { r->SetDtArc(&c); }
void SetCurve(CQoDtbRecord* r, const DtEllipse& c) { r->SetDtEllipse(&c); }

// Arcs and ellipses share the moves of their angles: d is the point of the curve that
// belongs to the given point, a its angle; extend the condition bit, first whether k is
// the loop's first element.
template <typename Curve>
int ExtendCurve(const DPoint* q, CQoDtbRecord* k, const Curve& c, const DPoint& d, double a, int full,
                bool extend, bool first) {
    // Without the extend bit the target must already lie on the element; -2 leaves the record as
    // it was.
    if (!extend && k->IsOnLine(&d, 0) == 0) return -2;
    Curve out = c;
    if (q != nullptr) {
        // The cut is made on a copy, so k stays unchanged when CutTowards fails.
        CQoDtbRecord r(*k);
        if (CutTowards(&r, d, *q) == 0) return -1;
        GetCurve(r, &out);
        if (full != 0) FullFrom(&out, a);
    } else if (first) {
        // The loop's first element ends here as it is; a full one starts at the point.
        if (full != 0) FullFrom(&out, a);
    } else if (full != 0) {
        // The curve still covers a whole turn but now ends at a and loses the full flag. For a =
        // 90 the angles are -270 and 90 before they are normalised.
        out.Ae = a;
        out.As = a - 360.0;
        out.Condition = static_cast<std::uint16_t>(out.Condition & ~kDtFull);
        Normalise(&out);
    } else {
        DPoint s{};
        k->GetTipPoint(&s, nullptr);
        // A target on the curve's own start would leave nothing of it, so it is refused, or
        // becomes a whole turn from there when extending is allowed.
        if (SamePoint(s, d)) {
            if (!extend) return -2;
            FullFrom(&out, a);
        } else {
            out.Ae = a;
        }
    }
    SetCurve(k, out);
    return 0;
}

}  // namespace

// Both the element number and the GetDtb value must match, so an equal element number with another
// GetDtb value is a different element.
int CQoSchLoopDtb::IsLoopFirstRecord(const CQoDtbRecord& k) const {
    if (m_bPointStart != 0 || m_recFirst.GetEtype() == 0) return 0;
    return k.GetElemNo() == m_recFirst.GetElemNo() && k.GetDtb() == m_recFirst.GetDtb() ? 1 : 0;
}

// Works on a copy and writes k only at the end, so the failures leave the element untouched: -2
// for no segments or a closed polyline that cannot be restarted at the foot, -1 for a failed
// division.
int CQoSchLoopDtb::ExtendPolyLine(DPoint p, const DPoint* q, CQoDtbRecord* k) {
    CDtPolyLine r;
    k->GetDtPolyLine(&r);
    if (SegmentCount(r) == 0) return -2;
    DPoint w{};
    double dist = 0.0;
    DPoint s{}, e{};
    r.GetPoint(0, &s);
    r.GetPoint(r.GetCount() - 1, &e);
    // An open first element whose ends meet is treated as closed. Its repeated last point goes
    // first, or the closing segment would have no length: (0,0), (10,0), (10,10), (0,0) becomes
    // three points with three segments.
    if (r.IsClose() == 0 && IsLoopFirstRecord(*k) != 0 && SamePoint(s, e)) {
        r.DelPoint(r.GetCount() - 1);
        r.SetClose(1);
    }
    if (r.IsClose() != 0) {
        r.Perln(&p, &w, &dist);
        CDtPolyLine rotated;
        if (StartAt(r, w, &rotated) == 0) return -2;
        r = rotated;
        p = w;
    }
    // Read again because closing or restarting the polyline above may have changed its first and
    // last points.
    r.GetPoint(0, &s);
    r.GetPoint(r.GetCount() - 1, &e);
    const int last = SegmentCount(r) - 1;
    if (q != nullptr) {
        if (SamePoint(p, s)) {
            // When both ends lie at p, either direction starts there, so the end segment nearer to
            // q decides; a tie keeps the present direction.
            if (SamePoint(p, e) && SegmentDistance(r, last, *q) < SegmentDistance(r, 0, *q)) r.Turn();
        } else if (SamePoint(p, e)) {
            r.Turn();
        } else {
            DPoint n{};
            r.Perln(&p, &n, &dist);
            if (SamePoint(n, s) || SamePoint(n, e)) {
                if (Distance(*q, e) < Distance(*q, s)) r.Turn();
                if (r.IsApprox() == 0) {
                    const DPoint f = FootOnSegmentLine(r, 0, p);
                    r.SetPoint(0, &f);
                }
            } else {
                CDtPolyLine before, after;
                if (r.Divide(&n, &before, &after) == 0) return -1;
                // Once the first part is turned, both parts start at the cut, so whichever is kept
                // begins there.
                before.Turn();
                const bool takeBefore = before.GetDistance(q, nullptr) < after.GetDistance(q, nullptr);
                CDtPolyLine& kept = takeBefore ? before : after;
                if (r.IsClose() != 0) {
                    CDtPolyLine other = takeBefore ? after : before;
                    other.Turn();
                    kept.Append(other);
                }
                r = kept;
            }
        }
    } else if (r.IsApprox() == 0) {
        const DPoint f = FootOnSegmentLine(r, last, p);
        r.SetPoint(r.GetCount() - 1, &f);
        r.SetClose(0);
    }
    k->SetDtPolyLine(r);
    return 0;
}

// A null q moves the element's end to the foot of p; otherwise the element is cut there and the
// part towards q kept. Returns 0 on success, -1 when the cut fails, -2 when the point cannot be
// used and -5 for other kinds of element.
int CQoSchLoopDtb::ExtendPointToElem(DPoint* p, DPoint* q, CQoDtbRecord* k) {
    if (k->IsLineType()) {
        DtLine l{};
        k->GetDtLine(&l);
        DPoint d{};
        double dist = 0.0;
        // The foot is taken on the infinite line, so it may fall outside the element; the next
        // test accepts that only with kExtend.
        qoCalPerln(&l, p, &d, &dist);
        if (CDtLine(l).IsOnLine(&d, 0) == 0 && (m_dwCondition & kExtend) == 0) return -2;
        if (q != nullptr) return CutTowards(k, d, *q) != 0 ? 0 : -1;
        // A foot on the start would leave a line of no length, so it is refused even with kExtend.
        if (IsZERO(d.x - l.Start.x) != 0 && IsZERO(d.y - l.Start.y) != 0) return -2;
        const DtLine n{l.Start, d};
        // The foot lies on the line, so the two directions either agree or are opposite. For (0,0)
        // to (10,0) a foot at (-2,0) gives 180 degrees and is refused, as the line would be
        // reversed.
        if (std::fabs(qoCaAngleSub(CDtLine(l).GetAngle(), CDtLine(n).GetAngle())) > 90.0) return -2;
        k->SetDtLine(&n);
        return 0;
    }
    if (k->IsArcType()) {
        CDtArc a;
        a.SetDt(k->GetDtArc());
        // Only the direction from the centre matters, not the distance: for centre (0,0) and
        // radius 10, the point (10,10) gives 45 degrees.
        const double angle = AngleOf(a.Center, *p);
        return ExtendCurve<DtArc>(q, k, a, a.GetPoint(angle), angle, a.IsFull(0), (m_dwCondition & kExtend) != 0,
                                  IsLoopFirstRecord(*k) != 0);
    }
    if (k->IsEllipseType()) {
        CDtEllipse e;
        e.SetDt(k->GetDtEllipse());
        DPoint d{};
        double dist = 0.0;
        e.Perln(p, &d, &dist);
        return ExtendCurve<DtEllipse>(q, k, e, d, e.GetAngle(p), e.IsFull(0), (m_dwCondition & kExtend) != 0,
                                      IsLoopFirstRecord(*k) != 0);
    }
    if (k->IsPolyLineType()) return ExtendPolyLine(*p, q, k);
    return -5;
}
