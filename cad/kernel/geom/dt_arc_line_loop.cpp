// Walking the pieces of a chain, searching its items and pieces, and dividing it.
#include <cmath>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_point.h"

// Calls proc once for each piece handed out, in chain order from start on. With merge set,
// neighbouring arcs that Bind2 joins arrive as one piece, so ordinal counts calls and is no item
// index. A piece that cannot be read ends the walk with the result so far.
int CDtArcLine::LoopElem(int merge, LoopElemProc proc, void* user, int start) const {
    const int last = LastPieceIndex();
    if (last < start) return 0;
    int result = 0;
    int ordinal = 0;
    CDtLineArc piece;
    for (int k = start; k <= last; ++k, ++ordinal) {
        if (ReadPiece(k, &piece) == 0) break;
        // The first flag belongs to piece 0 of the chain, so a walk with a start above 0 never
        // sets it.
        int flags = (k == 0 ? kPieceFirst : 0) | (k == last ? kPieceLast : 0);
        if (piece.IsArc() && merge) {
            CDtArc a = piece.m_Arc;
            double s;
            double e;
            a.GetAngleCCW(&s, &e);
            double span = e - s;
            CDtArc next;
            // The sweep is summed arc by arc and checked before each join, so a run stops at a
            // full circle: two half circles give 180 + 180 = 360, and a further arc begins a new
            // piece.
            while (!ZEROANGLE(360.0 - span, a.R) && k + 1 <= last && GetDtArc(k + 1, &next) &&
                   a.Bind2(&next, 0.0)) {
                next.GetAngleCCW(&s, &e);
                span += e - s;
                // Advancing k here keeps the outer loop from handing out an absorbed arc again.
                if (++k == last) flags |= kPieceLast;
            }
            piece = a;
        }
        const int r = proc(flags, ordinal, piece, user);
        // A negative result stops the walk at once; a positive one is only kept, and a later
        // nonzero one replaces it.
        if (r < 0) return r;
        if (r != 0) result = r;
    }
    return result;
}

// Callback for LoopElem, with user pointing to a _FindLength. If no piece is longer than Length,
// Ordinal keeps the value the caller put there.
int CDtArcLine::FindLengthElem(int, int ordinal, const CDtLineArc& piece, void* user) {
    _FindLength* rec = static_cast<_FindLength*>(user);
    if (piece.GetLength() > rec->Length) {
        rec->Ordinal = ordinal;
        return -100;
    }
    return 0;
}

int CDtArcLine::OffsetFirstCheck(const CDtArcLine&, double, int, CDtArcLine*) {
    return 1;
}

// tol is a switch, not a distance: zero asks for exactly equal coordinates.
int CDtArcLine::FindArray(const ArcLine* items, int count, const DPoint* p, int tol) {
    for (int i = 0; i < count; ++i) {
        const DPoint& q = items[i].Point;
        if (tol != 0 ? (ZERO(q.x - p->x) && ZERO(q.y - p->y)) : (q.x == p->x && q.y == p->y)) {
            return i;
        }
    }
    return -1;
}

int CDtArcLine::FindNearArray(const ArcLine* items, int count, const DPoint* p, double* dist) {
    if (count < 1) return -1;
    int best = 0;
    double bestD = cad::calc::Distance(items[0].Point, *p);
    for (int i = 1; i < count; ++i) {
        const double d = cad::calc::Distance(items[i].Point, *p);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    if (dist != nullptr) *dist = bestD;
    return best;
}

int CDtArcLine::Find(const DPoint* p, int start, int tol) const {
    if (start < 0) start = 0;
    if (start >= GetCount()) return -1;
    const int i = FindArray(m_Items.GetData() + start, GetCount() - start, p, tol);
    return i < 0 ? -1 : start + i;
}

int CDtArcLine::FindNearElem(const DPoint* p, int start, double* dist, DtLine* link) const {
    double best = 1.7e308;
    int index = -1;
    DtLine bestLink{};
    CDtLineArc piece;
    for (int k = start < 0 ? 0 : start; ReadPiece(k, &piece) != 0; ++k) {
        DtLine seg{*p, Item(k).Point};
        const double d = piece.GetDistance(p, &seg);
        // Of two pieces at practically the same distance the earlier one wins.
        if (d < best && !ZERO(best - d)) {
            best = d;
            index = k;
            bestLink = seg;
        }
    }
    // Without a readable piece from start on, dist and link stay unwritten.
    if (index >= 0) {
        if (dist != nullptr) *dist = best;
        if (link != nullptr) *link = bestLink;
    }
    return index;
}

int CDtArcLine::Perln(const DPoint* p, DPoint* foot, double* dist) const {
    DtLine link;
    if (FindNearElem(p, 0, dist, &link) >= 0 && foot != nullptr) *foot = link.End;
    return 0;
}

// The outputs must be other objects than this chain, because they are emptied before its items are
// read. A result of 0 leaves them untouched. If p lies on no piece the result is still 1, with the
// whole chain in first and nothing in second.
int CDtArcLine::Divide(const DPoint* p, CDtArcLine* first, CDtArcLine* second) const {
    DPoint s;
    DPoint e;
    if (!GetTipPoint(&s, &e) || CDtPoint::Compare(p, &s) || CDtPoint::Compare(p, &e)) return 0;
    first->Remove(-1, 0);
    second->Remove(-1, 0);
    first->AddDt(Item(0));
    const int n = GetCount();
    CDtLineArc piece;
    CDtLineArc a;
    CDtLineArc b;
    for (int k = 0; k < n - 1; ++k) {
        const ArcLine& end = Item(k + 1);
        // A vertex goes into both parts, so cutting four items at the second gives two and three.
        if (CDtPoint::Compare(&end.Point, p)) {
            first->AddDt(end);
            for (int i = k + 1; i < n; ++i) second->AddDt(Item(i));
            return 1;
        }
        ReadPiece(k, &piece);
        if (piece.Divide(p, &a, &b)) {
            // Both parts keep the piece's signed radius, so its circle and direction.
            const ArcLine cut{*p, end.Radius};
            first->AddDt(cut);
            second->AddDt(cut);
            for (int i = k + 1; i < n; ++i) second->AddDt(Item(i));
            return 1;
        }
        first->AddDt(end);
    }
    return 1;
}
