/*
 * Owns chains of lines and arcs through a list of pointers and cuts a chain at given points into
 * stretches shared out between two such lists. The cutting walks the source piece by piece, grows
 * one current chain and changes lists at each cut, while searches by end point join a stretch to
 * open chains already there. A closing pass then drops chains too short to hold a piece and closes
 * those whose ends meet. Dividing a chain at its own crossings builds on the same walk, with a
 * temporary list taking the unwanted half.
 */
#include "cad/kernel/geom/dt_arc_line_array.h"

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc_line_pieces.h"
#include "cad/kernel/geom/dt_point.h"

VT_IMPLEMENT_DYNCREATE(CDtArcLineArray, CObject)

namespace {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

DPoint FirstPoint(const CDtArcLine& c) {
    DPoint p{};
    c.GetPoint(0, &p, nullptr);
    return p;
}

DPoint LastPoint(const CDtArcLine& c) {
    DPoint p{};
    c.GetPoint(c.GetCount() - 1, &p, nullptr);
    return p;
}

// Compares each coordinate on its own with ZERO, separately from the CDtPoint::Compare test in
// Same, so the two need not agree on points that nearly coincide.
bool ZeroSame(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

}  // namespace

// CPtrArray frees only its own storage, so the chains have to be deleted here.
CDtArcLineArray::~CDtArcLineArray() {
    RemoveAll();
}

CDtArcLine* CDtArcLineArray::GetArcLine(int i) const {
    return At(i);
}

int CDtArcLineArray::Add(CDtArcLine* c) {
    // One owner per chain: a chain added twice would be deleted twice.
    if (c != nullptr) {
        // Null skips this search, so several null entries can stand side by side.
        const int held = Find(c);
        if (held >= 0) return held;
    }
    return static_cast<int>(m_items.Add(c));
}

CDtArcLine* CDtArcLineArray::Create() {
    CDtArcLine* c = new CDtArcLine;
    m_items.Add(c);
    return c;
}

int CDtArcLineArray::AddDt(const CDtArcLine& c) {
    CDtArcLine* copy = Create();
    // The Create here always returns a chain, but it is virtual and an override may return null.
    if (copy == nullptr) return -1;
    *copy = c;
    return Find(copy);
}

int CDtArcLineArray::Find(const CDtArcLine* c) const {
    // Searching from the back finds a chain just appended by Create at the first step, which is
    // how AddDt gets its index.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (At(i) == c) return i;
    }
    return -1;
}

int CDtArcLineArray::GetMaxRect(DRect* r, int start) const {
    int any = 0;
    for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
        if (At(i) != nullptr && At(i)->GetMaxRect(r, 0)) any = 1;
    }
    return any;
}

void CDtArcLineArray::RemoveAll() {
    // Detach first, so that a chain's destructor never sees a half-emptied array.
    CPtrArray old;
    old.Copy(m_items);
    m_items.RemoveAll();
    for (int i = 0; i < static_cast<int>(old.GetSize()); ++i)
        delete static_cast<CDtArcLine*>(old.GetAt(i));
}

void CDtArcLineArray::Remove(int i) {
    if (i < 0) {
        RemoveAll();
        return;
    }
    CDtArcLine* c = At(i);
    m_items.RemoveAt(i);
    delete c;
}

void CDtArcLineArray::Destroy(CDtArcLine* c) {
    if (c == nullptr) {
        RemoveAll();
        return;
    }
    const int i = Find(c);
    // The test matters: passing Find's -1 on to Remove would empty the whole array.
    if (i >= 0) Remove(i);
}

void CDtArcLineArray::NormalizeAll() {
    // The index advances only past entries that stay, because Remove moves the next entry into
    // slot i.
    for (int i = 0; i < GetCount();) {
        CDtArcLine* c = At(i);
        if (c == nullptr) {
            ++i;
            continue;
        }
        c->Normalize();
        if (c->GetCount() < 2) {
            Remove(i);
        } else {
            ++i;
        }
    }
}

void CDtArcLineArray::Prll(const DPoint* v) {
    for (int i = 0; i < GetCount(); ++i)
        if (At(i) != nullptr) At(i)->Prll(v);
}

void CDtArcLineArray::Rote(const DPoint* c, double angle) {
    for (int i = 0; i < GetCount(); ++i)
        if (At(i) != nullptr) At(i)->Rote(c, angle);
}

void CDtArcLineArray::Zoom(const DPoint* f, const DPoint* base) {
    for (int i = 0; i < GetCount(); ++i)
        if (At(i) != nullptr) At(i)->Zoom(f, base);
}

void CDtArcLineArray::Mirr(const StLine* s) {
    for (int i = 0; i < GetCount(); ++i)
        if (At(i) != nullptr) At(i)->Mirr(s);
}

CDtArcLine* CDtArcLineArray::FindArcLineStartPoint(const DPoint* p, int* index, int skip) const {
    for (int i = 0; i < GetCount(); ++i) {
        const CDtArcLine* c = At(i);
        // Closed chains have no free end to join, so they are passed over, and empty ones have no
        // point to compare. A skip of -1 matches no index and excludes nothing.
        if (i == skip || c == nullptr || c->IsClose() || c->GetCount() < 1) continue;
        if (!Same(FirstPoint(*c), *p)) continue;
        if (index != nullptr) *index = i;
        return At(i);
    }
    return nullptr;
}

CDtArcLine* CDtArcLineArray::FindArcLineEndPoint(const DPoint* p, int* index, int skip) const {
    for (int i = 0; i < GetCount(); ++i) {
        const CDtArcLine* c = At(i);
        if (i == skip || c == nullptr || c->IsClose() || c->GetCount() < 1) continue;
        if (!Same(LastPoint(*c), *p)) continue;
        if (index != nullptr) *index = i;
        return At(i);
    }
    return nullptr;
}

CDtArcLine* CDtArcLineArray::GetNextArcLine(const DPoint* p) {
    CDtArcLine* c = FindArcLineEndPoint(p, nullptr, -1);
    if (c != nullptr) return c;
    c = Create();
    if (c != nullptr) c->AddPoint(p, 0.0);
    return c;
}

CDtArcLine* CDtArcLineArray::GetOnLineArcLine(const DPoint* p, int* chain, int* piece,
                                              int start) const {
    for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
        const CDtArcLine* c = At(i);
        if (c == nullptr) continue;
        const int k = c->GetOnLineElem(p, nullptr, 0);
        if (k < 0) continue;
        if (chain != nullptr) *chain = i;
        if (piece != nullptr) *piece = k;
        return At(i);
    }
    return nullptr;
}

int CDtArcLineArray::AddPoint(CDtArcLine* c, const DPoint* p, double radius) {
    if (ZeroSame(FirstPoint(*c), *p)) {
        // A chain holding just p stays as it is, so no piece of zero length arises.
        if (c->GetCount() > 1) c->SetClose(1, radius);
        return 1;
    }
    c->AddPoint(p, radius);
    return 1;
}

int CDtArcLineArray::GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const {
    out->RemoveAll();
    CDPointArray one;
    for (int i = 0; i < GetCount(); ++i) {
        if (At(i) != nullptr && At(i)->GetCrossPoint(p, angle, &one) > 0) out->Append(one);
    }
    return out->GetCount();
}

int CDtArcLineArray::IsInSide(const DPoint* p) const {
    CDPointArray pts;
    // Crossings of all chains are counted together, so nesting alternates: for a square inside a
    // larger square, a point within both has two crossings before it, an even number, and counts
    // as outside.
    const int n = GetCrossPoint(p, 3.0, &pts);
    return cad::geom::pieces::InsideByCrossings(&pts, n, *p);
}

void CDtArcLineArray::CleanUpDivided() {
    for (int i = 0; i < GetCount();) {
        CDtArcLine* c = At(i);
        if (c == nullptr || c->IsClose()) {
            ++i;
            continue;
        }
        if (c->GetCount() < 2) {
            Remove(i);
            continue;
        }
        // The repeated end point is dropped and its radius moves to item 0, which describes the
        // closing piece. A chain (0,0), (10,0), (10,10), (0,0) becomes three items and is marked
        // closed.
        if (ZeroSame(FirstPoint(*c), LastPoint(*c))) {
            ArcLine last;
            c->GetDt(c->GetCount() - 1, &last);
            c->DelDt(c->GetCount() - 1);
            ArcLine first;
            c->GetDt(0, &first);
            first.Radius = last.Radius;
            c->SetDt(0, first);
            // Closed as stored: item 0 already carries the closing piece's radius.
            c->SetClose(1, last.Radius);
        }
        ++i;
    }
}

// Chains already in a and b take part in the joining, so neither needs to be empty. For an open
// line from (0,0) to (10,0) and a cut at (4,0), with both arrays empty, a receives (0,0)-(4,0) and
// b receives (4,0)-(10,0).
int CDtArcLineArray::CrossDivide2(CDtArcLineArray* a, CDtArcLineArray* b, CDtArcLine* c,
                                  CDPointArray* pts) {
    if (c->GetCount() == 0) return 0;
    CDtArcLineArray* current = a;
    const DPoint start = FirstPoint(*c);
    CDtArcLine* cur = current->GetNextArcLine(&start);
    if (cur == nullptr) return 0;
    for (int k = 0;; ++k) {
        CDtLineArc piece;
        double r = 0.0;
        CDtArc arc;
        CDtLine line;
        if (c->GetDtArc(k, &arc)) {
            piece = arc;
            // Stored radii carry the direction: positive for clockwise, negative for
            // counter-clockwise, and 0 for a line.
            r = arc.IsCW() ? arc.R : -arc.R;
        } else if (c->GetDtLine(k, &line)) {
            piece = line;
        } else {
            break;
        }
        DPoint s{}, e{};
        piece.GetTipPoint(&s, &e);
        // Starts far outside any real coordinate so that the first cut point cannot match it.
        DPoint last{1.7e308, 1.7e308};
        bool crossed = false;
        while (pts->GetCount() > 0) {
            const DPoint x = pts->GetAt(0);
            // Only the head of pts is examined, so the points must be sorted along c: one that is
            // not on this piece holds back those behind it until a later piece reaches it. A cut
            // at the piece's start is not made, as there is nothing before it on this piece to
            // split off.
            if (Same(x, last) || !piece.IsOnLine(&x, 0) || Same(x, s)) break;
            crossed = true;
            AddPoint(cur, &x, r);
            int i = -1;
            if (!cur->IsClose()) {
                // The search leaves out cur itself, which could otherwise be found and appended to
                // itself.
                CDtArcLine* next = current->FindArcLineStartPoint(&x, &i, current->Find(cur));
                if (next != nullptr) {
                    cur->Append(*next);
                    if (cur->GetCount() > 1 && Same(FirstPoint(*cur), LastPoint(*cur))) {
                        ArcLine end;
                        cur->GetDt(cur->GetCount() - 1, &end);
                        cur->DelDt(cur->GetCount() - 1);
                        cur->SetClose(1, end.Radius);
                    }
                    // Comes after Append, since it deletes next. Removing the entry leaves cur
                    // valid, because the array holds pointers and not the chains themselves.
                    current->Remove(i);
                }
            }
            // The stretch after the cut goes to the other array, continuing an open chain that
            // ends at x or starting a new one there.
            current = current == a ? b : a;
            cur = current->GetNextArcLine(&x);
            if (cur == nullptr) return 0;
            last = x;
            pts->RemoveAt(0);
        }
        const bool wasOpen = !cur->IsClose();
        // When the last cut fell on the piece's end and cur is a new chain holding just that
        // point, this adds nothing.
        AddPoint(cur, &e, r);
        // A chain closed by this end point alone, without a cut on the piece, is opened again. The
        // end point searches ignore closed chains, so it could not be continued or joined
        // otherwise; CleanUpDivided closes it later if its ends still meet.
        if (wasOpen && cur->IsClose() && !crossed && cur->GetCount() > 1) cur->SetClose(0);
    }
    a->CleanUpDivided();
    b->CleanUpDivided();
    return 1;
}

int CDtArcLineArray::CrossDivide(CDtArcLineArray* arr, CDtArcLine* c, CDPointArray* pts,
                                 int first) {
    CDtArcLineArray scratch;
    // The unwanted stretches land in scratch and are deleted with it on return.
    return CrossDivide2(first ? arr : &scratch, first ? &scratch : arr, c, pts);
}

int CDtArcLineArray::SelfCrossDivide(CDtArcLine* c, int first) {
    CDPointArray pts;
    // The crossings are collected before the array is emptied, and c is walked after that, so c
    // must not be an entry of this array: RemoveAll would delete it.
    c->CheckSelfCross(&pts);
    RemoveAll();
    CDtArcLineArray scratch;
    if (CrossDivide2(first ? this : &scratch, first ? &scratch : this, c, &pts) == 0) return 0;
    NormalizeAll();
    const int n = GetCount();
    if (c->GetCount() > 2 && n == 1 && At(0)->GetCount() < 2) RemoveAll();
    return n;
}
