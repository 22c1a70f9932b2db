// The editing algorithms of polylines: offset with its corner cutting and joints, division
// at a point or by a stretch, binding two polylines and moving the tips.
#include <cmath>
#include <utility>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/st_line.h"

using cad::calc::Distance;
using cad::calc::SamePoint;

namespace {

// Rebuilds polylines by editing their point lists, with angles in degrees and side -1 meaning left
// of the running direction. Offset works from a copy whose corners CutSharpCorner has cut, moves
// each segment sideways and joins the results through Connect. Dividing by a stretch relies on
// Locate to say which segments the stretch starts and ends on. Bind tries BindFor on copies in
// several pairings, and SetTipPoint first has SetTipPointClosed open a closed polyline. Code that
// changes m_points directly calls Sync before m_head.Count is read again.
double Direction(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

// Appends p unless the array ends with the same point.
void AddDistinct(CDPointArray& pts, const DPoint& p) {
    const int n = pts.GetCount();
    if (n == 0 || !SamePoint(pts[n - 1], p)) pts.Add(p);
}

// A direction with 0 and 360 (within e) taken as one.
double FoldedDirection(const DtLine& l) {
    // Locate subtracts two of these directions, so one that comes out near 360 and one near 0 must
    // give the same number, or equal directions would seem a full turn apart.
    const double a = CDtLine(l).GetAngle();
    return (ZERO(a) || ZERO(a - 360.0)) ? 0.0 : a;
}

}  // namespace

int CDtPolyLine::ConnectDt(const DtLine* l, int fold) {
    // The copy keeps both ends intact if l points into the array that Connect is about to change.
    const DtLine line = *l;
    return Connect(line.Start, line.End, fold);
}

// Joins the line from s to e to the end of the polyline, whose last segment runs from A to B.
// Returns 0 if there was no segment yet, -1 if the line was absorbed without a new end point,
// otherwise the index of the last point. A nonzero fold removes a line that doubles back instead
// of appending it.
int CDtPolyLine::Connect(DPoint s, const DPoint& e, int fold) {
    const int n = m_head.Count;
    if (n < 2) {
        AddPoint(&s);
        AddPoint(&e);
        return 0;
    }
    const DPoint a = m_points[n - 2];
    const DPoint b = m_points[n - 1];
    const CDtLine last(&a, &b);
    const CDtLine line(&s, &e);
    // The line folds back over the last segment: it ends at A, inside the last segment, or
    // runs on beyond A. -2 when it does not fold back.
    auto foldBack = [&]() -> int {
        if (SamePoint(a, e)) {
            DelPoint(n - 1);
            return -1;
        }
        if (last.IsOnLine(&e, 0)) {
            m_points[n - 1] = e;
            return -1;
        }
        // The line covers the whole last segment and goes on, so B goes and the rest, from A to E,
        // is joined anew. It may then fold back over the segment before A too.
        if (line.IsOnLine(&a, 0)) {
            DelPoint(n - 1);
            return Connect(a, e, fold);
        }
        return -2;
    };
    if (SamePoint(b, s)) {
        if (fold != 0) {
            const int r = foldBack();
            if (r != -2) return r;
        }
        AddPoint(&e);
        return n;
    }
    if (SamePoint(a, s)) {
        DelPoint(n - 1);
        return Connect(s, e, fold);
    }
    DPoint x;
    int onBoth = 0;
    if (line.GetCrossPoint(&last, &x, &onBoth) != 0) {
        const CStLine along(&last);
        // Moving B to a crossing behind A would reverse the last segment, so there x is appended.
        // With A (0,0), B (2,0) and a line from (-1,1) to (-1,3), x is (-1,0) and B stays. With a
        // line from (3,1) to (3,3), B moves to (3,0).
        if (along.PosFB(&x) == -1) {
            AddPoint(&x);
        } else {
            m_points[n - 1] = x;
        }
        if (SamePoint(x, e)) return -1;
        // When the crossing lies beyond E, the path has to come back to S before it runs to E. A
        // line from (3,-3) to (3,-1) crossing at (3,0) gives (3,0), (3,-3), (3,-1).
        const CStLine ahead(&e, line.GetAngle());
        if (ahead.PosFB(&x) == 1) AddPoint(&s);
        AddPoint(&e);
        return m_head.Count - 1;
    }
    // Only parallel lines get here. The argument 1 also accepts B outside the line's ends, so
    // (3,0) to (5,0) counts as lying on the same line as B (2,0) and extends it without a point at
    // (3,0).
    if (fold != 0 && line.IsOnLine(&b, 1)) {
        const int r = foldBack();
        if (r != -2) return r;
        AddPoint(&e);
        return m_head.Count - 1;
    }
    AddPoint(&s);
    AddPoint(&e);
    return m_head.Count - 1;
}

// Thins pl in place before an offset and returns how many sharp corners were moved or removed.
// Straight middle points and spikes go too but are not counted.
int CDtPolyLine::CutSharpCorner(CDtPolyLine* pl, double dist, int side) {
    const bool closed = pl->IsClose() != 0;
    // Repeating point 0 at the end turns the closing segment into an ordinary one, so the corner
    // at the old last point is walked like the others.
    if (closed && pl->m_head.Count > 0) {
        pl->SetClose(0);
        const DPoint p0 = pl->m_points[0];
        pl->AddPoint(&p0);
    }
    // Undoes the opening of a closed polyline.
    auto reclose = [&]() {
        if (!closed) return;
        if (pl->m_head.Count > 1) pl->DelPoint(pl->m_head.Count - 1);
        pl->SetClose(1);
    };
    if (pl->m_head.Count - 1 < 2) {
        reclose();
        return 0;
    }
    // Side 0 offsets to the right, as side 1 does.
    const int s = side < 0 ? -1 : 1;
    int cuts = 0;
    CDPointArray& p = pl->m_points;
    auto remove = [&](int i) {
        p.RemoveAt(i);
        pl->Sync();
    };
    for (int i = 1; i < pl->m_head.Count - 1;) {
        const DPoint prev = p[i - 1];
        const DPoint cur = p[i];
        const DPoint next = p[i + 1];
        const double inDir = Direction(prev, cur);
        const double outDir = Direction(cur, next);
        const double d = qoCaAngleSub(inDir, outDir);
        if (ZEROANGLE(d, dist)) {
            remove(i);
            continue;
        }
        const CDtLine in(&prev, &cur);
        const CDtLine out(&cur, &next);
        if (ZEROANGLE(180.0 - std::fabs(d), dist)) {
            if (SamePoint(prev, next)) {
                // The higher index goes first so that i still names the spike's point. Removing
                // both avoids leaving prev twice in a row.
                remove(i + 1);
                remove(i);
                continue;
            }
            if (in.IsOnLine(&next, 0) || out.IsOnLine(&prev, 0)) {
                remove(i);
                continue;
            }
        }
        // d is positive for a left turn, so s * d is positive when the corner turns away from the
        // offset side, where the offset segments spread apart.
        if (std::fabs(d) <= 90.0 || s * d > 0.0) {
            ++i;
            continue;
        }
        // A sharp corner towards the offset side: its offset segments, each extended by
        // dist beyond its far end, would not meet.
        CDtLine inExt;
        // Built backwards from cur so that the extra length falls beyond prev. Turn then restores
        // the running direction, without which Offset would move it to the opposite side.
        inExt.SetDt(&cur, inDir - 180.0, in.GetLength() + dist);
        inExt.Turn();
        CDtLine outExt;
        outExt.SetDt(&cur, outDir, out.GetLength() + dist);
        inExt.Offset(dist, side);
        outExt.Offset(dist, side);
        DPoint x;
        if (inExt.GetCrossPoint(&outExt, &x) == 1) {
            ++i;
            continue;
        }
        const double normal = side < 0 ? 90.0 : -90.0;
        // The perpendicular at far (of the other segment) crossing seg: 1 changed, 0 left.
        auto cut = [&](const DPoint& far, double dir, const DtLine& seg, const DPoint& end) {
            const CStLine perp(&far, dir + normal);
            DPoint c;
            if (perp.GetCrossPoint(&seg, &c) != 1) return -1;
            if (SamePoint(c, end)) {
                remove(i);
                return 1;
            }
            if (SamePoint(c, cur)) return 0;
            p[i] = c;
            return 1;
        };
        // For (0,0), (10,0), (5,1) offset to the left, the perpendicular at (5,1) meets the first
        // segment at (4.8,0), and the corner moves there. If it misses that segment, the
        // perpendicular at prev is tried on the outgoing one.
        int r = cut(next, outDir, in, prev);
        if (r < 0) r = cut(prev, inDir, out, next);
        // After a change i stays, because the corner now at i has new neighbours and must be
        // tested again.
        if (r > 0) {
            ++cuts;
        } else {
            ++i;
        }
    }
    reclose();
    pl->Sync();
    return cuts;
}

// Replaces the polyline by its parallel at dist. The source segments are read from work, since
// this polyline is emptied and refilled as they are joined.
int CDtPolyLine::Offset(double dist, int side) {
    CDtPolyLine work(*this);
    CutSharpCorner(&work, dist, side);
    const int m = work.m_head.Count - 1;
    const bool closed = IsClose() != 0;
    SetClose(0);
    SetCount(0);
    DtLine s;
    for (int i = 0; i < m && work.GetDtLine(i, &s) != 0; ++i) {
        CDtLine seg(s);
        seg.Offset(dist, side);
        ConnectDt(&seg, 1);
    }
    if (closed && m > 0) {
        CDtLine closing(&work.m_points[m], &work.m_points[0]);
        closing.Offset(dist, side);
        ConnectDt(&closing, 1);
        // The first segment is joined a second time to form the corner at point 0. A square of
        // side 10 offset inwards by 1 then ends in (1,1), (9,1). The last but one, (1,1), replaces
        // the provisional start (0,1), and both end points are dropped.
        DtLine first = closing;
        if (m_head.Count >= 2) first = DtLine{m_points[0], m_points[1]};
        ConnectDt(&first, 1);
        if (m_head.Count >= 2) {
            m_points[0] = m_points[m_head.Count - 2];
            SetCount(m_head.Count - 2);
        }
        SetClose(1);
    }
    return 1;
}

// Returns 1 when both pieces exist. For a closed polyline or a point at a tip the outputs stay
// untouched. For a point on no segment, before receives the whole polyline, after becomes empty
// and the result is 0.
int CDtPolyLine::Divide(const DPoint* p, CDtPolyLine* before, CDtPolyLine* after) const {
    if (IsClose()) return 0;
    const DPoint q = *p;
    const int n = m_head.Count;
    if (n > 0 && (SamePoint(q, m_points[0]) || SamePoint(q, m_points[n - 1]))) return 0;
    CDPointArray first;
    CDPointArray second;
    DtLine s;
    bool split = false;
    for (int i = 0; !split && GetDtLine(i, &s) != 0; ++i) {
        first.Add(s.Start);
        DPoint at;
        bool atEnd = false;
        if (SamePoint(s.Start, q)) {
            at = s.Start;
        } else if (SamePoint(s.End, q)) {
            first.Add(s.End);
            at = s.End;
            atEnd = true;
        } else {
            DtLine a;
            DtLine b;
            if (CDtLine(s).Divide(&q, &a, &b) == 0) continue;
            first.Add(q);
            at = q;
        }
        split = true;
        second.Add(at);
        // If the cut is at the segment's end, that point already opens the second piece. Points
        // from i + 2 on follow it.
        if (!atEnd) second.Add(s.End);
        for (int k = i + 2; k < n; ++k) second.Add(m_points[k]);
    }
    if (!split && n > 0) {
        first.Add(m_points[n - 1]);
        second.Add(m_points[n - 1]);
    }
    if (first.GetCount() < 2) first.RemoveAll();
    if (second.GetCount() < 2) second.RemoveAll();
    const std::uint16_t condition = static_cast<std::uint16_t>(m_head.Condition & ~kDtPolyClosed);
    before->TakePoints(first);
    before->m_head.Condition = condition;
    after->TakePoints(second);
    after->m_head.Condition = condition;
    return (first.GetCount() > 0 && second.GetCount() > 0) ? 1 : 0;
}

// Finds the segments on which part begins and ends, following it in this polyline's direction
// only. The two indices are written only on success, and on a closed polyline the end index may be
// the smaller one.
bool CDtPolyLine::Locate(const CDPointArray& part, int* startSegment, int* endSegment) const {
    const int segments = IsClose() ? m_head.Count : m_head.Count - 1;
    const int m = part.GetCount();
    if (segments <= 0 || m < 1) return false;
    const DPoint s = part[0];
    const DPoint e = part[m - 1];
    const double partDir = FoldedDirection(DtLine{s, m > 1 ? part[1] : s});
    const bool closed = IsClose() != 0;
    DtLine seg;
    for (int st = 0; st < segments; ++st) {
        GetDtLine(st, &seg);
        const CDtLine start(seg);
        // A vertex belongs to two segments, so the direction of the first step decides. For a part
        // from (10,0) to (10,5), the segment arriving along y = 0 is passed over.
        if (!start.IsOnLine(&s, 0) || !ZERO(FoldedDirection(seg) - partDir)) continue;
        // Each further point on the current segment or the next one, in turn.
        int cur = st;
        int steps = 0;
        bool on = true;
        for (int j = 1; on && j < m; ++j) {
            const DPoint q = part[j];
            GetDtLine(cur, &seg);
            // The current segment is preferred, so a point on a shared vertex counts as the end of
            // the earlier segment. Divide therefore checks whether e equals that segment's end.
            if (CDtLine(seg).IsOnLine(&q, 0)) continue;
            int next = cur + 1;
            if (next >= segments) {
                if (!closed) {
                    on = false;
                    break;
                }
                next = 0;
            }
            if (++steps > segments) {
                on = false;
                break;
            }
            GetDtLine(next, &seg);
            if (!CDtLine(seg).IsOnLine(&q, 0)) {
                on = false;
                break;
            }
            cur = next;
        }
        if (!on) continue;
        if (m == 2 && cur == st) {
            GetDtLine(st, &seg);
            if (!(Distance(seg.Start, e) > Distance(seg.Start, s))) continue;
        }
        *startSegment = st;
        *endSegment = cur;
        return true;
    }
    return false;
}

// Takes the stretch part out and returns the number of pieces left. An open polyline also accepts
// the stretch reversed, while a closed one needs it in its own direction and leaves a single open
// piece in out1.
int CDtPolyLine::Divide(const CDtPolyLine& part, CDtPolyLine* out1, CDtPolyLine* out2) const {
    if (IsClose() && part.IsClose()) return 0;
    if (part.m_head.Count < 1 || m_head.Count < 2) return 0;
    CDPointArray along(part.m_points);
    int st = 0;
    int en = 0;
    if (!Locate(along, &st, &en)) {
        if (IsClose()) return 0;
        along.Turn();
        if (!Locate(along, &st, &en)) return 0;
    }
    DPoint s = along[0];
    DPoint e = along[along.GetCount() - 1];
    const int n = m_head.Count;
    const std::uint16_t condition = static_cast<std::uint16_t>(m_head.Condition & ~kDtPolyClosed);
    DtLine seg;
    if (IsClose()) {
        GetDtLine(st, &seg);
        if (st == en && Distance(seg.Start, s) > Distance(seg.Start, e)) {
            out1->SetCount(0);
            return 0;
        }
        // The run goes from e around the loop to s. Taking (2,0) to (5,0) out of a square of side
        // 10 gives (5,0), (10,0), (10,10), (0,10), (0,0), (2,0).
        CDPointArray run;
        run.Add(e);
        const bool wraps = en >= st;
        // The end segment's end on to the end of the segment before the start segment.
        for (int k = en;; k = (k + 1) % n) {
            GetDtLine(k, &seg);
            const bool skipEnd = (k == en && SamePoint(seg.End, e)) ||
                                 (wraps && (k + 1) % n == st && SamePoint(seg.End, s));
            if (!skipEnd) run.Add(seg.End);
            if ((k + 1) % n == st) break;
        }
        run.Add(s);
        out1->TakePoints(run);
        out1->m_head.Condition = condition;
        return 1;
    }
    // The front piece ends at s and the back piece starts at e, so on a shared segment s must be
    // the nearer to its start.
    if (st == en) {
        GetDtLine(st, &seg);
        if (Distance(seg.Start, s) > Distance(seg.Start, e)) std::swap(s, e);
    }
    const DPoint tip0 = m_points[0];
    const DPoint tip1 = m_points[n - 1];
    const int lastSegment = n - 2;
    CDPointArray parts[2];
    int made = 0;
    if (!SamePoint(s, tip0) || st != 0) {
        CDPointArray& b = parts[made];
        b.Add(tip0);
        for (int k = 0; k < st; ++k) b.Add(m_points[k + 1]);
        b.Add(s);
        if (b.GetCount() > 1) ++made;
    }
    if (!SamePoint(e, tip1) || en != lastSegment) {
        CDPointArray& a = parts[made];
        a.RemoveAll();
        a.Add(e);
        for (int k = en; k <= lastSegment; ++k) {
            if (k == en && SamePoint(m_points[k + 1], e)) continue;
            a.Add(m_points[k + 1]);
        }
        if (a.GetCount() > 1) ++made;
    }
    CDtPolyLine* outs[2] = {out1, out2};
    // Pieces fill the outputs from out1 on. If the stretch begins at the first tip, the back piece
    // lands in out1 and out2 is left as it was.
    for (int i = 0; i < made; ++i) {
        outs[i]->TakePoints(parts[i]);
        outs[i]->m_head.Condition = condition;
    }
    return made;
}

// Lays q along pl from the point equal to q's first, and appends what runs past an open pl's end.
// Every overlapping point must match before anything is added, so pl is unchanged on a 0 result.
int CDtPolyLine::BindFor(CDtPolyLine* pl, const CDtPolyLine& q) {
    const int m = q.m_head.Count;
    if (m < 1) return 0;
    const DPoint q0 = q.m_points[0];
    const int found = pl->FindPoint(&q0, 0, 0);
    if (found < 0) return 0;
    int i = found + 1;
    int k = 1;
    for (;;) {
        while (i < pl->m_head.Count) {
            if (k >= m) return 1;
            if (!SamePoint(pl->m_points[i], q.m_points[k])) return 0;
            ++i;
            ++k;
        }
        if (!pl->IsClose()) {
            for (; k < m; ++k) {
                const DPoint p = q.m_points[k];
                pl->m_points.Add(p);
            }
            pl->Sync();
            return 1;
        }
        // On a closed pl the comparison wraps to point 0 and nothing is ever appended. It ends
        // when q is used up or a point differs.
        if (k >= m) return 1;
        i = 0;
    }
}

// Extends this polyline by q, or q by this one, and keeps this polyline's direction either way,
// because only q is turned. A failed BindFor leaves its copy unchanged, so a and b can be reused
// for the next attempt.
int CDtPolyLine::Bind(const CDtPolyLine& q, int keepDir) {
    CDtPolyLine a(*this);
    CDtPolyLine b(q);
    const CDtPolyLine* result = nullptr;
    if (BindFor(&a, b)) {
        result = &a;
    } else if (BindFor(&b, a)) {
        result = &b;
    } else {
        if (keepDir != 0) return 0;
        b.Turn();
        if (BindFor(&a, b)) {
            result = &a;
        } else if (BindFor(&b, a)) {
            result = &b;
        } else {
            return 0;
        }
    }
    SetDt(*result);
    return 1;
}

// Moves the tips to points on the polyline and drops what lies outside them. The start goes first:
// on a closed polyline it opens the loop, and the end then trims the open run. Returns 1 if at
// least one segment is left.
int CDtPolyLine::SetTipPoint(const DPoint* start, const DPoint* end) {
    DtLine s;
    if (start != nullptr) {
        const DPoint p = *start;
        if (IsClose()) {
            SetTipPointClosed(&p);
        } else {
            while (GetDtLine(0, &s) != 0 && !CDtLine(s).IsOnLine(&p, 0)) DelPoint(0);
            // A point at the segment's end is already a vertex, so dropping point 0 makes it the
            // tip. If no segment held p, just one point is left here and it is set to p.
            if (GetDtLine(0, &s) != 0 && SamePoint(p, s.End)) {
                DelPoint(0);
            } else {
                SetPoint(0, &p);
            }
        }
    }
    if (end != nullptr) {
        const DPoint p = *end;
        if (IsClose()) {
            SetTipPointClosed(&p);
        } else {
            int k = m_head.Count - 2;
            if (k < 0) return 0;
            while (k >= 0 && GetDtLine(k, &s) != 0 && !CDtLine(s).IsOnLine(&p, 0)) {
                DelPoint(k + 1);
                --k;
            }
            if (k >= 0 && GetDtLine(k, &s) != 0 && SamePoint(p, s.Start)) {
                DelPoint(k + 1);
            } else {
                SetPoint(k + 1, &p);
            }
        }
    }
    Normalize();
    return m_head.Count > 1 ? 1 : 0;
}

// Opens the loop at p, which becomes both the first and the last point. If p lies on no segment
// the polyline stays closed and unchanged, and the result is still 1.
int CDtPolyLine::SetTipPointClosed(const DPoint* p) {
    const DPoint q = *p;
    const int n = m_head.Count;
    if (n > 0 && SamePoint(q, m_points[0])) {
        SetClose(0);
        const DPoint p0 = m_points[0];
        AddPoint(&p0);
        return 1;
    }
    DtLine s;
    int k = 0;
    for (; GetDtLine(k, &s) != 0; ++k) {
        if (CDtLine(s).IsOnLine(&q, 0)) break;
    }
    if (GetDtLine(k, &s) == 0) return 1;
    CDPointArray run;
    run.Add(q);
    // On the closing segment s.End is point 0, which is added again below, and AddDistinct drops
    // the repeat. Opening a square of side 10 at (10,5) gives (10,5), (10,10), (0,10), (0,0),
    // (10,0), (10,5).
    AddDistinct(run, s.End);
    for (int i = k + 2; i < n; ++i) AddDistinct(run, m_points[i]);
    AddDistinct(run, m_points[0]);
    for (int i = 1; i <= k; ++i) AddDistinct(run, m_points[i]);
    if (!SamePoint(q, s.Start)) AddDistinct(run, q);
    TakePoints(run);
    // The closed bit has to go, since the run already returns to q and would otherwise close a
    // second time.
    m_head.Condition = static_cast<std::uint16_t>(m_head.Condition & (kDtPolyArea | kDtPolyApprox));
    return 1;
}
