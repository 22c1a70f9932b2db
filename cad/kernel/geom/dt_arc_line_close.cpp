// Whole-chain edits that keep the item encoding right: inserting and appending chains,
// opening and closing, reversing, the circle test, the point searches they need and cutting
// a chain to new tip points. Whenever a closing piece becomes a last piece or the reverse,
// its Radius moves with it.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_point.h"

using cad::calc::SamePoint;

// The items go in with their Radius unchanged and no junction point is merged. The first inserted
// item's Radius then shapes the piece that arrives at it from item index - 1.
void CDtArcLine::Insert(int index, const CDtArcLine& other) {
    m_Items.InsertAt(index, &other.m_Items);
}

// Both chains must be open, because item 0 of a closed chain holds the closing piece's Radius,
// which would end up on the joining piece. A refusal changes nothing.
int CDtArcLine::Append(const CDtArcLine& other) {
    if (m_nClose || other.m_nClose) return 0;
    const int old = GetCount();
    // Read before the items are added: when a chain is appended to itself, other grows as well.
    // With either side empty there is no junction to compare.
    const bool both = old > 0 && other.GetCount() > 0;
    AddDt(other);
    // Drops the appended start, not the old end, whose Radius shapes the last old piece.
    if (both && CDtPoint::Compare(&Item(old - 1).Point, &Item(old).Point)) RemoveItem(old);
    return 1;
}

void CDtArcLine::SetClose(int close, double radius) {
    // Does nothing if the chain is already in the wanted state or has no piece. The radius
    // argument counts only when closing a chain whose ends lie apart.
    if ((close != 0) == (m_nClose != 0) || GetCount() < 2) return;
    m_nClose = close;
    const int n = GetCount();
    if (close != 0) {
        if (SamePoint(Item(0).Point, Item(n - 1).Point)) {
            // The former last piece becomes the closing piece.
            Item(0).Radius = Item(n - 1).Radius;
            RemoveItem(n - 1);
        } else {
            Item(0).Radius = radius;
        }
        return;
    }
    // The copy of item 0 takes the closing Radius to the new last item, so the former closing
    // piece keeps its shape.
    const ArcLine first = Item(0);
    AddDt(first);
    Item(0).Radius = 0.0;
}

int CDtArcLine::CheckClose() {
    if (m_nClose) return 1;
    const int n = GetCount();
    // Three items are needed so that two remain once the repeated end is removed.
    if (n < 3) return 0;
    if (!SamePoint(Item(0).Point, Item(n - 1).Point)) return 0;
    Item(0).Radius = Item(n - 1).Radius;
    RemoveItem(n - 1);
    m_nClose = 1;
    return 1;
}

// Reverses the direction of travel. A Radius sits on the item that ends its piece, so besides
// changing sign it moves to the piece's other end. A closed chain keeps item 0's point.
void CDtArcLine::Turn() {
    const int n = GetCount();
    if (n < 2) return;
    // A snapshot, since the loops overwrite items they still have to read.
    const std::vector<ArcLine> old(m_Items.GetData(), m_Items.GetData() + n);
    ArcLine* d = m_Items.GetData();
    if (!m_nClose) {
        for (int i = 0; i < n; ++i) {
            d[i].Point = old[n - 1 - i].Point;
            d[i].Radius = i == 0 ? 0.0 : -old[n - i].Radius;
        }
        return;
    }
    d[0].Radius = -old[1].Radius;
    for (int i = 1; i < n; ++i) {
        d[i].Point = old[n - i].Point;
        // New piece 0 is the old closing piece, whose Radius is in old[0]; n - i + 1 would be n
        // there, past the end.
        d[i].Radius = -old[i == 1 ? 0 : n - i + 1].Radius;
    }
}

int CDtArcLine::IsCircle() const {
    const int n = GetCount();
    if (m_nClose && n == 2) {
        const ArcLine& a = Item(0);
        const ArcLine& b = Item(1);
        // Two half circles (a Radius of 0 is two straight pieces over one point).
        if (!ZERO(a.Radius) && ZERO(a.Radius - b.Radius) &&
            ZERO(2.0 * std::fabs(a.Radius) - cad::calc::Distance(a.Point, b.Point))) {
            return 1;
        }
    }
    CDtArc first;
    if (GetDtArc(0, &first) == 0) return 0;
    const int last = LastPieceIndex();
    if (last == 0 && !first.IsCircle(1)) return 0;
    // An open chain can be a circle only if its last point repeats the first.
    if (!m_nClose && !CDtPoint::Compare(&Item(0).Point, &Item(n - 1).Point)) return 0;
    const DPoint c = first.Center;
    for (int k = 1; k <= last; ++k) {
        CDtArc a;
        if (GetDtArc(k, &a) == 0) return 0;
        const DPoint ck = a.Center;
        if (!ZERO(ck.x - c.x) || !ZERO(ck.y - c.y) || !ZERO(a.R - first.R) ||
            a.IsCW() != first.IsCW()) {
            return 0;
        }
    }
    return 1;
}

// Returns the first piece from index from on that holds p, so a shared corner is reported for the
// earlier piece. Without a hit it returns -1 and leaves piece untouched.
int CDtArcLine::GetOnLineElem(const DPoint* p, CDtLineArc* piece, int from) const {
    CDtLineArc cur;
    for (int k = from; ReadPiece(k, &cur) != 0; ++k) {
        if (cur.IsOnLine(p, 0)) {
            if (piece != nullptr) *piece = cur;
            return k;
        }
    }
    return -1;
}

int CDtArcLine::FindNear(const DPoint* p, int from, double* dist) const {
    if (from < 0) from = 0;
    if (from >= GetCount()) return -1;
    return FindNearArray(m_Items.GetData() + from, GetCount() - from, p, dist);
}

// Start is handled first: it opens a closed chain, so end then trims an open one. The result is 0
// when two items or fewer remain, even though the chain has been cut.
int CDtArcLine::SetTipPoint(const DPoint* start, const DPoint* end) {
    int ok = 1;
    CDtLineArc piece;
    if (start != nullptr) {
        if (m_nClose) {
            ok = SetTipPointClosed(start);
        } else {
            while (ReadPiece(0, &piece) != 0 && !piece.IsOnLine(start, 0)) RemoveItem(0);
            // Moving item 0 onto item 1 would leave a piece of no length, so item 0 is dropped
            // instead.
            if (GetCount() > 1 && CDtPoint::Compare(start, &Item(1).Point)) {
                RemoveItem(0);
            } else if (GetCount() > 0) {
                // Cuts piece 0 on its own line or circle.
                Item(0) = ArcLine{*start, 0.0};
            }
        }
    }
    if (end != nullptr) {
        if (m_nClose) {
            ok = SetTipPointClosed(end);
        } else {
            if (GetCount() < 2) return 0;
            int k = GetCount() - 2;
            // Walks back from the last piece, dropping end items until a piece holds end. With
            // items at 5, 6, 8 and 10 and end at 7, item 10 goes and 8 moves to 7.
            while (k >= 0 && ReadPiece(k, &piece) != 0 && !piece.IsOnLine(end, 0)) {
                RemoveItem(k + 1);
                --k;
            }
            if (k >= 0 && CDtPoint::Compare(end, &Item(k).Point)) {
                RemoveItem(k + 1);
            } else {
                Item(k + 1).Point = *end;  // keeps the Radius: the piece stays on its circle
            }
        }
    }
    Normalize();
    return ok && GetCount() > 2 ? 1 : 0;
}

// Opens the chain at p, which becomes both first and last point; path and direction stay. Returns
// 0 with the chain unchanged if p is on no piece.
int CDtArcLine::SetTipPointClosed(const DPoint* p) {
    const int n = GetCount();
    if (n < 2) return 0;
    if (CDtPoint::Compare(p, &Item(0).Point)) {
        const ArcLine first = Item(0);
        AddDt(first);
        Item(0).Radius = 0.0;
        m_nClose = 0;
        return 1;
    }
    const int e = GetOnLineElem(p, nullptr, 0);
    if (e < 0) return 0;
    const int endItem = e + 1 < n ? e + 1 : 0;  // the item that ends piece e
    std::vector<ArcLine> list;
    list.reserve(static_cast<std::size_t>(n) + 2);
    list.push_back(ArcLine{*p, 0.0});
    // Item 0 is copied with its Radius, since the former closing piece becomes an ordinary piece
    // ending there. An empty range adds nothing.
    const auto take = [&](int from, int to) {
        for (int i = from; i <= to; ++i) list.push_back(Item(i));
    };
    if (CDtPoint::Compare(p, &Item(e).Point)) {
        take(e + 1, n - 1);
        take(0, e);
    } else if (CDtPoint::Compare(p, &Item(endItem).Point)) {
        // p is the corner after piece e, so the list starts behind that corner and ends with it,
        // its Radius included.
        take(endItem + 1, n - 1);
        take(0, endItem);
    } else {
        // Inside piece e: its two parts keep its Radius.
        take(e + 1, n - 1);
        take(0, e);
        list.push_back(ArcLine{*p, Item(endItem).Radius});
    }
    // Written back only now, because take reads the old items.
    m_Items.SetSize(static_cast<int>(list.size()));
    ArcLine* d = m_Items.GetData();
    for (std::size_t i = 0; i < list.size(); ++i) d[i] = list[i];
    m_nClose = 0;
    return 1;
}
