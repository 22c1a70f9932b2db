/*
 * Owns heap polylines through a pointer array and cuts a path into pieces stored in such an array.
 * CrossDivide walks the path segment by segment, flips between keeping and dropping at each cut,
 * and relies on GetNextPolyLine and AddPoint to continue, start or close polylines in the target.
 * SelfCrossDivide feeds it the path's own crossings, then lets NormalizeAll discard degenerate
 * pieces. Ends are matched with SamePoint, so a new piece may join polylines already in the
 * target.
 */
#include "cad/kernel/geom/polyline_array.h"

#include "cad/kernel/calc/points.h"
#include "cad/kernel/geom/dt_line.h"

using cad::calc::SamePoint;

VT_IMPLEMENT_DYNCREATE(CDtPolyLineArray, CObject)

CDtPolyLineArray::~CDtPolyLineArray() {
    RemoveAll();
}

CDtPolyLine* CDtPolyLineArray::GetPolyLine(int i) const {
    return At(i);
}

int CDtPolyLineArray::Add(CDtPolyLine* p) {
    return static_cast<int>(m_items.Add(p));
}

CDtPolyLine* CDtPolyLineArray::Create() {
    CDtPolyLine* p = new CDtPolyLine;
    m_items.Add(p);
    return p;
}

int CDtPolyLineArray::AddDt(const CDtPolyLine& p) {
    CDtPolyLine* copy = Create();
    if (copy == nullptr) return -1;
    *copy = p;
    const int last = GetCount() - 1;
    // Create is virtual, so the copy's place is confirmed by address; Find searches for it when it
    // is not the last entry.
    return (last >= 0 && At(last) == copy) ? last : Find(copy);
}

int CDtPolyLineArray::Find(const CDtPolyLine* p) const {
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        if (At(i) == p) return i;
    }
    return -1;
}

int CDtPolyLineArray::GetMaxRect(DRect* r, int start) const {
    int visited = 0;
    for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
        At(i)->GetMaxRect(r);
        visited = 1;
    }
    return visited;
}

void CDtPolyLineArray::RemoveAll() {
    const int n = GetCount();
    for (int i = 0; i < n; ++i) delete At(i);
    m_items.RemoveAll();
}

void CDtPolyLineArray::Remove(int i) {
    if (i < 0) {
        RemoveAll();
        return;
    }
    CDtPolyLine* p = At(i);
    // The entry leaves the array before its polyline is deleted, so the array never holds a
    // dangling pointer here.
    m_items.RemoveAt(i);
    delete p;
}

void CDtPolyLineArray::Destroy(CDtPolyLine* p) {
    if (p == nullptr) {
        RemoveAll();
        return;
    }
    const int i = Find(p);
    if (i >= 0) Remove(i);
}

void CDtPolyLineArray::NormalizeAll() {
    for (int i = 0; i < GetCount();) {
        CDtPolyLine* p = At(i);
        p->Normalize();
        if (p->GetCount() < 2) {
            // i stays put after a removal because the later entries move down: with entry 1 of 3
            // removed, the former entry 2 is tested next at 1.
            Remove(i);
        } else {
            ++i;
        }
    }
}

CDtPolyLine* CDtPolyLineArray::FindPolyLineStartPoint(const DPoint* p, int* index) const {
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        CDtPolyLine* pl = At(i);
        DPoint first;
        // Closed polylines are skipped since they have no free end to join at.
        if (pl->IsClose() || !pl->GetPoint(0, &first) || !SamePoint(first, *p)) continue;
        if (index != nullptr) *index = i;
        return pl;
    }
    return nullptr;
}

CDtPolyLine* CDtPolyLineArray::FindPolyLineEndPoint(const DPoint* p, int* index) const {
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        CDtPolyLine* pl = At(i);
        DPoint last;
        if (pl->IsClose() || !pl->GetPoint(pl->GetCount() - 1, &last) || !SamePoint(last, *p)) {
            continue;
        }
        if (index != nullptr) *index = i;
        return pl;
    }
    return nullptr;
}

CDtPolyLine* CDtPolyLineArray::GetNextPolyLine(const DPoint* p) {
    CDtPolyLine* pl = FindPolyLineEndPoint(p, nullptr);
    if (pl != nullptr) return pl;
    pl = Create();
    if (pl != nullptr) pl->AddPoint(p);
    return pl;
}

int CDtPolyLineArray::AddPoint(CDtPolyLine* pl, const DPoint* p) {
    DPoint first;
    // A point equal to the start is never stored twice: (0,0), (10,0), (10,10) followed by (0,0)
    // becomes a closed polyline of three points. A lone start point met again changes nothing.
    if (pl->GetPoint(0, &first) && SamePoint(first, *p)) {
        if (pl->GetCount() > 1) pl->SetClose(1);
    } else {
        pl->AddPoint(p);
    }
    return 1;
}

int CDtPolyLineArray::GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const {
    out->RemoveAll();
    CDPointArray one;
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        if (At(i)->GetCrossPoint(p, angle, &one) > 0) out->Append(one);
    }
    return out->GetCount();
}

int CDtPolyLineArray::IsInSide(const DPoint* p) const {
    CDPointArray pts;
    // Crossings of all polylines are pooled before the parity test, which makes holes work: from
    // (5,5) in a hole 3..7 of an outline 0..10, two edges lie before the point, an even number, so
    // it is outside.
    GetCrossPoint(p, 3.0, &pts);
    return cad::geom::InsideByCrossings(p, &pts);
}

int CDtPolyLineArray::CrossDivide(CDtPolyLineArray* arr, CDtPolyLine* pl, CDPointArray* pts,
                                  int keep) {
    DPoint p0;
    if (!pl->GetPoint(0, &p0)) return 0;
    bool keeping = keep != 0;
    CDtPolyLine* cur = keeping ? arr->GetNextPolyLine(&p0) : nullptr;
    DtLine seg;
    for (int i = 0; pl->GetDtLine(i, &seg) != 0; ++i) {
        const CDtLine s(seg);
        // An impossible coordinate, so the first cut on a segment is not taken for a repeat.
        DPoint last{1.7e308, 1.7e308};
        bool crossed = false;
        while (pts->GetCount() > 0) {
            const DPoint x = (*pts)[0];
            // Just the head of pts is tested, so a cut out of walk order holds back those behind
            // it. A vertex listed twice is used once at the end of one segment and again at the
            // start of the next.
            if (SamePoint(x, last) || !s.IsOnLine(&x, 0)) break;
            if (!SamePoint(x, seg.Start)) {
                crossed = true;
                if (keeping) {
                    arr->AddPoint(cur, &x);
                    int at = -1;
                    CDtPolyLine* next =
                        cur->IsClose() ? nullptr : arr->FindPolyLineStartPoint(&x, &at);
                    if (next != nullptr && next != cur) {
                        cur->Append(*next);
                        DPoint a;
                        DPoint b;
                        if (cur->GetCount() > 1 && cur->GetPoint(0, &a) &&
                            cur->GetPoint(cur->GetCount() - 1, &b) && SamePoint(a, b)) {
                            cur->DelPoint(cur->GetCount() - 1);
                            cur->SetClose(1);
                        }
                        // Append has read next by now, and at is still its index because arr has
                        // not changed size since the search.
                        arr->Remove(at);
                    }
                } else {
                    cur = arr->GetNextPolyLine(&x);
                }
            } else if (!keeping) {
                // A cut at the start of pl while dropping: the kept stretch starts there
                // (there is no polyline yet to keep into).
                cur = arr->GetNextPolyLine(&x);
            }
            keeping = !keeping;
            last = x;
            pts->RemoveAt(0);
        }
        if (keeping && cur != nullptr) {
            const bool wasClosed = cur->IsClose() != 0;
            arr->AddPoint(cur, &seg.End);
            // Closing here would end a path that merely passes its own start, so it is undone and
            // the walk can go on adding points.
            if (!wasClosed && cur->IsClose() && !crossed) {
                // Back at the start along the path, not at a cut: the path keeps its end.
                cur->SetClose(0);
                // The polyline's own AddPoint is used because this class's AddPoint would close it
                // again.
                cur->AddPoint(&seg.End);
            }
        }
    }
    // Stretches whose ends still meet are closed now: a square stored as five points loses the
    // repeated fifth. This covers polylines that were in arr before the walk too.
    for (int i = 0; i < arr->GetCount(); ++i) {
        CDtPolyLine* q = arr->At(i);
        DPoint a;
        DPoint b;
        if (q->IsClose() || q->GetCount() < 2 || !q->GetPoint(0, &a) ||
            !q->GetPoint(q->GetCount() - 1, &b) || !SamePoint(a, b)) {
            continue;
        }
        q->DelPoint(q->GetCount() - 1);
        q->SetClose(1);
    }
    return 1;
}

int CDtPolyLineArray::SelfCrossDivide(CDtPolyLine* pl, int keep) {
    CDPointArray pts;
    pl->GetSelfCrossPoint(&pts);
    // pl must not be an entry of this array, as the entries are deleted before pl is walked.
    RemoveAll();
    if (!CrossDivide(this, pl, &pts, keep)) return 0;
    NormalizeAll();
    const int n = GetCount();
    if (pl->GetCount() > 2 && n == 1 && At(0)->GetCount() < 2) RemoveAll();
    return n;
}
