// Removal of the loops and spurs that backward offset pieces leave behind.
//
// While an offset is built, a new piece that cannot be joined because it runs backwards is
// connected by a plain vertex whose item index goes to the turn point list. Each such vertex
// starts a detour; here the detours are cut away at the crossings of the path with itself.
// Piece T - 1 leads into the detour that starts at recorded vertex T.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_pieces.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/piece_grid.h"

namespace {

// The code cuts self-crossing detours out of a chain of lines and arcs, using the per-thread turn
// point list to know where each detour begins. TurnArcDelete does the main work through
// TurnDeleteState: it trims spurs at open ends, then runs three passes that remove items and keep
// the recorded indices in step with the shortened chain. Piece k runs from item k to item k + 1
// and takes its Radius from item k + 1, and the closing piece takes its own from item 0, so each
// cut must also put the right Radius on the joint. TurnArcDeleteStartPoint trims a closed chain
// whose detour begins past its last item, and TurnArcCrossPoint only searches for a crossing and
// changes nothing in the chain.
bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

}  // namespace

// The list and chain helpers of the passes below. The backward searches look only at the
// pieces whose boxes meet the searched piece's box (a grid rebuilt after each change of the
// chain), in the same order as a plain scan, so they find the same piece.
struct CDtArcLine::TurnDeleteState {
    CDtArcLine& chain;
    CArray<int, int>& list;
    std::unique_ptr<cad::geom::PieceGrid> grid;
    std::vector<int> near;

    // Has to follow any change to the items, including a direct write to Item(i); otherwise the
    // next Last call searches the boxes of the old pieces. The rebuild waits for that call, so
    // several edits in a row cost one grid.
    void Dirty() { grid.reset(); }
    const cad::geom::PieceGrid& Grid() {
        if (!grid)
            grid = std::make_unique<cad::geom::PieceGrid>(chain.PieceBoxes(), 10.0 * qoCalErrDistGet());
        return *grid;
    }
    // FindLastCrossElem of the piece, through the grid.
    int Last(const CDtLineArc& piece, DPoint* pts, int capacity, int* count, int start, int low,
             int skip) {
        const int last = chain.LastPieceIndex();
        // A negative start means the last piece, and a start beyond it is clamped to it.
        const int top = start < 0 ? last : std::min(start, last);
        const int bottom = std::max(low, 0);
        if (piece.GetEtype() != CDtLineArc::kEmpty && top >= bottom) {
            Grid().Candidates(cad::geom::pieces::PieceBox(piece), &near);
            // The walk goes from high to low index and stops at the first one under bottom, so it
            // relies on the candidates being in ascending order.
            for (auto it = near.rbegin(); it != near.rend(); ++it) {
                const int k = *it;
                if (k > top || k == skip) continue;
                if (k < bottom) break;
                // The grid only compares boxes; the exact test is left to FindLastCrossElem,
                // limited to the single piece k, which also fills pts and count.
                const int found = chain.FindLastCrossElem(piece, pts, capacity, count, k, k, skip);
                if (found >= 0) return found;
            }
        }
        if (count != nullptr) *count = 0;
        return -1;
    }

    int Size() const { return static_cast<int>(list.GetSize()); }
    int Entry(int i) const { return list.GetAt(i); }
    // Shifts the entries from position from onwards after by items were removed ahead of them. It
    // changes the list only, so each removal from the chain needs a matching call.
    void Lower(int from, int by) {
        for (int i = std::max(from, 0); i < Size(); ++i) list.SetAt(i, list.GetAt(i) - by);
    }
    void RemoveItems(int at, int n) {
        if (n > 0) chain.m_Items.RemoveAt(at, n);
        Dirty();
    }
    bool Piece(int k, CDtLineArc* p) const {
        return k >= 0 && k <= chain.LastPieceIndex() && chain.GetDt(k, p) != 0;
    }
    bool Cross(int a, int b) const {
        CDtLineArc pa, pb;
        if (!Piece(a, &pa) || !Piece(b, &pb)) return false;
        DPoint pts[2];
        return pa.GetCrossPoint(pb, pts) >= 1;
    }
};

int CDtArcLine::TurnArcDelete() {
    CArray<int, int>& list = TurnArcArray();
    TurnDeleteState st{*this, list, nullptr, {}};
    const int dir = m_pOffsetSrc != nullptr ? m_pOffsetSrc->CheckDir() : 0;
    // Taken before packing, so entries that the packing drops still count in the test at the end
    // of pass 3 that may empty the chain.
    const int initialEntries = st.Size();
    TurnArcArrayPack();
    if (st.Size() == 0) return 1;

    // Spurs at the ends of an open chain.
    if (!m_nClose) {
        CDtLineArc p0;
        // Entry 2 means that pieces 0 and 1 come before the first detour. If piece 0 crosses
        // nothing from piece 2 on, items 0 and 1 are a loose end and go; entries {2, 6} become
        // {4}.
        if (st.Entry(0) == 2 && st.Piece(0, &p0) &&
            FindFirstCrossElem(p0, nullptr, 0, nullptr, 2, -1, -1) < 0) {
            st.RemoveItems(0, 2);
            list.RemoveAt(0);
            st.Lower(0, 2);
        }
        if (st.Size() > 0) {
            const int T = st.Entry(st.Size() - 1);
            CDtLineArc pt;
            // The mirror case at the far end: the detour vertex is the last item but one, so piece
            // T is the last piece. Without a crossing at piece T - 2 or below, items T and T + 1
            // are dropped with their entry.
            if (T == GetCount() - 2 && st.Piece(T, &pt) &&
                (T - 2 < 0 || FindLastCrossElem(pt, nullptr, 0, nullptr, T - 2, 0, -1) < 0)) {
                st.RemoveItems(GetCount() - 2, 2);
                list.RemoveAt(st.Size() - 1);
            }
        }
    }

    // Pass 1: a detour whose first and last pieces cross each other is dropped whole.
    for (int i = 0; i < st.Size(); ++i) {
        const int L = st.Size();
        const int T1 = st.Entry(i);
        int a = T1 - 1;
        int b;
        int drop = i;
        bool exchange = false;
        if (i != L - 1) {
            b = st.Entry(i + 1) - 1;
            // With two detours, the first at item 2, the stretch between them is kept instead of
            // the outside. Entries {2, 7} in a chain of 9 items give a = 1 and b = 6; swapped,
            // they take the wrap branch below, which removes items 7, 8, 0 and 1 and turns entry 2
            // into 0.
            if (i == 0 && T1 == 2 && L == 2 && st.Entry(1) != 4) {
                exchange = true;
                drop = i + 1;
            }
        } else {
            // The last detour of an open chain has no following one to pair with; in a closed
            // chain it pairs with the first.
            if (!m_nClose) continue;
            b = st.Entry(0) - 1;
            // A first entry of 0 is led into by the closing piece, whose index is the item count
            // less one.
            if (b < 0) b = GetCount() - 1;
        }
        if (a == b || !st.Cross(a, b)) continue;
        if (exchange) std::swap(a, b);
        const int lo = a;
        const int hi = b;
        int r;
        if (lo == 1 && hi == GetCount() - 1) {
            st.RemoveItems(0, 2);
            // The new first item still holds the Radius of the removed piece that ended there. In
            // item 0 it would bend the closing piece, so it is cleared to make that piece
            // straight.
            if (GetCount() > 0) Item(0).Radius = 0.0;
            st.Dirty();
            r = 2;
        } else if (hi > lo) {
            // Items lo + 1 to hi go, so item lo now joins old item hi + 1 with piece hi's Radius.
            // With entries {3, 6}, items 3, 4 and 5 are removed, entry 3 is dropped and entry 6
            // becomes 3.
            st.RemoveItems(lo + 1, hi - lo);
            r = hi - lo;
        } else {
            // The detour passes over the end of a closed chain.
            st.RemoveItems(lo + 1, GetCount() - lo - 1);
            st.RemoveItems(0, std::min(hi + 1, GetCount()));
            if (GetCount() > 0) Item(0).Radius = 0.0;
            st.Dirty();
            st.Lower(0, hi + 1);
            // The entries were already lowered by the items taken from the front, so the common
            // step below must not shift them again.
            r = 0;
        }
        list.RemoveAt(drop);
        st.Lower(drop, r);
    }

    // Cuts the loop between piece c and piece n at P; the number of items removed (0 when
    // the loop ran over the end of a closed chain). With a known source direction and a
    // single detour left, the loop replaces the chain when only the loop turns the source's
    // way.
    auto cutLoop = [&](int c, int n, const DPoint& P) {
        const int M = LastPieceIndex();
        // Piece c's Radius: a closed chain's closing piece keeps its own in item 0.
        const ArcLine N{P, Item(c == M ? 0 : c + 1).Radius};
        // The loop is only worth comparing when the source has a direction and no other detour
        // remains whose index would refer to the replaced items.
        const bool check = dir != 0 && st.Size() == 1;
        CDtArcLine loop;
        if (check) {
            const int count = GetCount();
            // The loop starts at P and closes along piece n, so its item 0 carries piece n's
            // Radius.
            const double r = n + 1 < count ? Item(n + 1).Radius : Item(0).Radius;
            loop.AddDt(ArcLine{P, r});
            if (n > c) {
                for (int k = c + 1; k <= n; ++k) loop.AddDt(Item(k));
            } else {
                for (int k = c + 1; k < count; ++k) loop.AddDt(Item(k));
                for (int k = 0; k < n; ++k) loop.AddDt(Item(k));
            }
            loop.m_nClose = 1;
        }
        int removed;
        if (n > c) {
            // P takes the place of item c + 1 and the items up to n go. With c = 2 and n = 5, item
            // 3 becomes P, items 4 and 5 are removed, and old item 6 follows as item 4 with piece
            // 5's Radius intact.
            st.RemoveItems(c + 2, n - c - 1);
            Item(c + 1) = N; st.Dirty();
            removed = n - c - 1;
        } else {
            // The loop runs over the end, so the items after c and those before n go, and P
            // overwrites old item n as the new item 0. With 10 items, c = 8 and n = 2, items 9, 0
            // and 1 are removed and the entries drop by 2.
            st.RemoveItems(c + 1, GetCount() - c - 1);
            st.RemoveItems(0, std::min(n, GetCount()));
            if (GetCount() > 0) Item(0) = N;
            st.Dirty();
            st.Lower(0, n);
            removed = 0;
        }
        if (check && loop.GetCount() > 1) {
            const int d1 = CheckDir();
            const int d2 = loop.CheckDir();
            bool replace = dir != d1 && dir == d2;
            // When both parts turn the same way, direction cannot decide. The loop then wins only
            // if a point of it lies outside the cut chain and exactly at the offset distance from
            // the source. P is shared by both parts, so the loop's next item is tested when P is
            // found on the chain.
            if (!replace && d1 == d2 && m_pOffsetSrc != nullptr) {
                DPoint q = loop.Item(0).Point;
                if (Find(&q, 0, 1) >= 0) q = loop.Item(1).Point;
                replace = !IsInSide(&q) &&
                          ZERO(m_dOffsetDist - m_pOffsetSrc->GetDistance(&q, nullptr));
            }
            if (replace) {
                m_Items.Copy(loop.m_Items); st.Dirty();
                m_nClose = 1;
            }
        }
        return removed;
    };

    // Pass 2: cut at the first self-crossing after each detour.
    for (int t = 0; t < st.Size() && GetCount() >= 3;) {
        const int T = st.Entry(t);
        const int X = T - 1;
        if (X < 0) {
            ++t;
            continue;
        }
        CDtLineArc J;
        if (!st.Piece(X, &J)) break;
        const int M = LastPieceIndex();
        // A detour starting past the last piece continues at piece 0.
        int n = T > M ? 0 : T;
        const int next = t + 1 < st.Size() ? st.Entry(t + 1) : -1;
        const int prev = t > 0 ? st.Entry(t - 1) : 0;
        // Piece T always touches lead piece X at vertex T, which is no real crossing, so X is
        // skipped at first. After a miss the skip is lifted, since later pieces can truly cross X.
        int skip = X;
        int r = 0;
        for (; n <= M && n != next; ++n) {
            CDtLineArc pn;
            if (!st.Piece(n, &pn)) break;
            DPoint pts[4];
            int cnt = 0;
            // The search runs back from the lead piece to the previous detour. For piece 0 the
            // lower limit is 1, which keeps the piece from being tested against itself.
            const int c = X >= (n > 0 ? prev : 1)
                              ? st.Last(pn, pts, 4, &cnt, X, n > 0 ? prev : 1, skip)
                              : -1;
            if (c < 0) {
                skip = -1;
                continue;
            }
            const DPoint P = pts[0];
            DPoint S{};
            CDtLineArc pc;
            st.Piece(c, &pc);
            pc.GetTipPoint(&S, nullptr);
            // When the crossing is the start of piece c, item c already is the joint and no new
            // point is needed. With c = 3 and n = 6, items 4, 5 and 6 go and old item 7 follows
            // item 3.
            if (Same(P, S)) {
                if (c == 0 || c == n + 1) continue;
                if (m_nClose && c + 1 == GetCount()) Item(0).Point = P;
                st.Dirty();
                st.RemoveItems(c + 1, n - c);
                r = n - c;
            } else {
                r = cutLoop(c, n, P);
            }
            break;
        }
        // After the removal the next entry slides into slot t, so t stays. An entry with nothing
        // to shift is kept for pass 3.
        if (r > 0) {
            st.Lower(t, r);
            list.RemoveAt(t);
        } else {
            ++t;
        }
    }

    // Pass 3: the remaining detours, one entry at a time until the list is empty.
    const int pass3Entries = st.Size();
    // An entry equal to the item count is a detour that starts past the last item, and it is
    // handled first.
    int z = (st.Size() > 0 && st.Entry(st.Size() - 1) == GetCount()) ? st.Size() - 1 : 0;
    while (st.Size() > 0) {
        int T = 0, X = 0, skip = -1, next = -1, prev = -1;
        CDtLineArc J;
        bool ok = true;
        // Reloads everything that depends on entry z. Neighbours wrap around the list, and an
        // index beyond the last piece is read as piece 0.
        auto setUp = [&]() {
            const int size = st.Size();
            const int M = LastPieceIndex();
            T = st.Entry(z);
            X = T - 1;
            if (X < 0) X = GetCount() - 1;
            ok = st.Piece(X, &J);
            skip = -1;
            next = z + 1 < size ? st.Entry(z + 1) : (z >= 1 ? st.Entry(0) : -1);
            if (next > M) next = 0;
            prev = z > 0 ? st.Entry(z - 1) : (size >= 2 ? st.Entry(size - 1) : -1);
            if (prev > M) prev = 0;
        };
        setUp();
        if (!ok) return GetCount() > 0 ? 1 : 0;
        int M = LastPieceIndex();
        int n = T > M ? 0 : T;
        int removed = 0;
        bool used = false;
        bool retried = false;
        bool wrapped = false;
        int guard = 0;
        // Some branches continue without advancing n, so the rounds are capped. With M = 10 the
        // limit is 4 * 12 + 16 = 64.
        while (n <= M && !used && guard++ < 4 * (M + 2) + 16) {
            // The scan has reached the next detour without a cut, so that entry becomes the
            // current one while n stays. If its own next is again n, n moves on to avoid switching
            // forever.
            if (n == next && st.Size() > 1) {
                z = (z + 1) % st.Size();
                setUp();
                if (!ok) return GetCount() > 0 ? 1 : 0;
                retried = false;
                if (n == next) ++n;
                continue;
            }
            CDtLineArc pn;
            if (!st.Piece(n, &pn)) break;
            DPoint pts[4];
            int cnt = 0;
            int d = -1;
            const int size = st.Size();
            if (z > 0) {
                d = st.Last(pn, pts, 4, &cnt, X, st.Entry(z - 1), skip);
            } else if (size <= 2) {
                // With one or two ascending entries, X reaches the last one only when entry 0 is 0
                // and X has wrapped to the closing piece. Entries {0, 6} with 10 items search
                // pieces 9 down to 6; entries {3, 6} give X = 2 and no search.
                d = X >= st.Entry(size - 1)
                        ? st.Last(pn, pts, 4, &cnt, X, st.Entry(size - 1), skip)
                        : -1;
            } else {
                d = st.Last(pn, pts, 4, &cnt, X, 0, skip);
                if (d < 0) {
                    // Nothing was found behind the detour, so the search goes round from the last
                    // piece down to just past the neighbours of n or of the second detour. The
                    // flag stays set for the rest of this scan and lifts the order test further
                    // down.
                    wrapped = true;
                    const int e1 = st.Entry(1);
                    d = st.Last(pn, pts, 4, &cnt, -1, n < e1 ? n + 2 : e1 + 2, n + 1);
                }
            }
            if (d < 0 || n - d == 0) {
                skip = -1;
                ++n;
                continue;
            }
            const DPoint P = pts[0];
            CDtLineArc pd;
            st.Piece(d, &pd);
            DPoint S{}, E{};
            pd.GetTipPoint(&S, &E);
            // This hit is only the vertex where the lead piece ends. The same n is searched once
            // more with X left out; if the touch turns up again, the scan moves on.
            if (d == X && Same(P, E)) {
                if (!retried) {
                    retried = true;
                    skip = X;
                    continue;
                }
                skip = -1;
                ++n;
                continue;
            }
            if (X == M) {
                if (Same(P, S)) {
                    skip = -1;
                    ++n;
                    continue;
                }
                if (next >= 0 && n < next && next != prev && prev >= 0 && d >= prev) wrapped = true;
            }
            const bool firstN = n == T || (X == M && n == 0);
            // If the lead piece itself also meets piece d, the hit of the first detour piece is
            // passed over and the scan goes on with the next piece.
            if (firstN && X != d + 1) {
                DPoint q[2];
                if (J.GetCrossPoint(pd, q) >= 1) {
                    ++n;
                    continue;
                }
            }
            // Without a wrap, a crossing with a piece at or beyond the next detour is not this
            // detour's to cut. With next = 8 and n = 5, d = 9 is refused and d = 3 is accepted.
            if (!(wrapped || next < 0 || n >= next || d < next)) {
                skip = -1;
                n = (X == M && next > n) ? next : n + 1;
                continue;
            }
            const int entry = st.Entry(z);
            // Piece d is the lead piece itself, either directly before the recorded item or as the
            // closing piece before item 0.
            if (entry == d + 1 || (entry == 0 && GetCount() == d + 1)) {
                if (Same(P, E)) {
                    if (retried) {
                        ++n;
                        continue;
                    }
                    retried = true;
                    skip = X;
                    continue;
                }
                const ArcLine N{P, Item(d == M ? 0 : d + 1).Radius};
                if (n == M) {
                    st.RemoveItems(0, d);
                    Item(0) = N; st.Dirty();
                    removed = 0;
                } else if (m_nClose && d + 1 == GetCount()) {
                    // The detour starts at item 0 and piece n crosses the closing piece
                    // that leads into it: the items of the detour go, and the closing piece
                    // now ends at P, keeping its own shape, where piece n's rest begins.
                    const double closing = Item(0).Radius;
                    // With 10 items, d = 9 and n = 2, items 0 and 1 go, old item 2 becomes P and
                    // the entries drop by 2.
                    st.RemoveItems(0, n);
                    Item(0) = ArcLine{P, closing}; st.Dirty();
                    st.Lower(0, n);
                    removed = 0;
                } else if (d + 2 >= GetCount()) {
                    // Item d + 1 is the last item here; once item 0 is gone it sits at index d,
                    // which is why P is written there.
                    st.RemoveItems(0, 1);
                    Item(d) = N; st.Dirty();
                    removed = 1;
                } else {
                    Item(d + 1) = N; st.Dirty();
                    removed = 1;
                }
            } else if (Same(P, S)) {
                if (d != 0 && d != n + 1) {
                    if (m_nClose && d + 1 == GetCount()) Item(0).Point = P;
                    st.Dirty();
                    st.RemoveItems(d + 1, n - d);
                    removed = n - d;
                }
            } else {
                removed = cutLoop(d, n, P);
            }
            used = true;
        }
        if (z >= st.Size()) z = 0;
        st.Lower(z, removed);
        // The entry goes whether or not a cut was made, so each round shortens the list and the
        // outer loop ends.
        list.RemoveAt(z);
        z = 0;
        // The only detour of the run could not be cut anywhere, so the whole chain is given up and
        // the function returns 0.
        if (!used && initialEntries == 1 && pass3Entries == 1) m_Items.RemoveAll();
        st.Dirty();
        M = LastPieceIndex();
    }
    return GetCount() > 0 ? 1 : 0;
}

int CDtArcLine::TurnArcDeleteStartPoint(int index) {
    CArray<int, int>& list = TurnArcArray();
    // Acts only on a closed chain whose entry index points just past the last item; otherwise only
    // the packing at the end runs.
    if (m_nClose && list.GetSize() > 0 && list.GetAt(index) == GetCount()) {
        int removed = 0;
        for (;;) {
            if (GetCount() < 2) break;
            CDtLineArc first;
            if (GetDt(0, &first) == 0) break;
            DPoint pts[4];
            int n = 0;
            const int top = GetCount() - 2;
            // The closing piece is left out of the search, because it meets piece 0 at item 0
            // anyway.
            const int d0 = top >= 1 ? FindLastCrossElem(first, pts, 4, &n, top, 1, GetCount() - 1) : -1;
            const DPoint item1 = Item(1).Point;
            // A single hit with piece 1 at item 1 is merely their shared vertex. Without a real
            // crossing, the first item is dropped and the new first piece is tried.
            const bool counts =
                d0 > 0 && !(d0 == 1 && n == 1 && CDtPoint::Compare(&pts[0], &item1));
            if (!counts) {
                RemoveItem(0);
                ++removed;
                continue;
            }
            int d = d0;
            const DPoint P = pts[0];
            CDtLineArc pd;
            GetDt(d, &pd);
            DPoint ds{};
            pd.GetTipPoint(&ds, nullptr);
            // A crossing at the start of piece d means that the piece before it already ends at P,
            // so the cut moves back by one.
            if (CDtPoint::Compare(&P, &ds)) --d;
            if (CDtPoint::Compare(&P, &item1)) {
                RemoveItem(0);
                ++removed;
                --d;
            }
            if (d < 0 || d + 1 >= GetCount()) break;
            // P becomes the start and the closing piece follows the rest of piece d. With d = 5,
            // item 0 takes item 6's Radius, items 6 and up go, and the chain closes from item 5 to
            // P.
            Item(0) = ArcLine{P, Item(d + 1).Radius};
            if (GetCount() > d + 1) m_Items.RemoveAt(d + 1, GetCount() - d - 1);
            break;
        }
        if (removed > 0) {
            // Walking backwards keeps RemoveAt from shifting entries not yet visited. With two
            // items removed from the front, {1, 5} becomes {3}.
            for (int i = static_cast<int>(list.GetSize()) - 1; i >= 0; --i) {
                if (list.GetAt(i) < removed) {
                    list.RemoveAt(i);
                } else {
                    list.SetAt(i, list.GetAt(i) - removed);
                }
            }
        }
    }
    return TurnArcArrayPack() > 0 ? 1 : 0;
}

// Looks for one crossing from both sides of item a and returns 1 only if both searches agree on
// the point. after receives the index found for the pieces from a on, before the one found for the
// pieces ahead of a; both may be overwritten even when the result is 0.
int CDtArcLine::TurnArcCrossPoint(int a, DPoint* point, int* after, int* before) {
    if (a < 0 || GetCount() < 3) return 0;
    const int M = LastPieceIndex();
    DPoint fwd[4];
    int nf = 0;
    bool found = false;
    for (int i = a; i <= M && !found; ++i) {
        CDtLineArc pi;
        if (GetDt(i, &pi) == 0) break;
        int skip = -1;
        for (int pass = 0; pass < 2; ++pass) {
            int k = a - 1 >= 0 ? FindLastCrossElem(pi, fwd, 4, &nf, a - 1, 0, skip) : -1;
            // Piece 1 may also be crossed from the far end of the chain; the search stops at 3
            // because piece 2 is its neighbour.
            if (k < 0 && i == 1) k = FindLastCrossElem(pi, fwd, 4, &nf, M, 3, skip);
            *after = k;
            if (k < 0) break;
            CDtLineArc pk;
            GetDt(k, &pk);
            DPoint ks{}, ke{};
            pk.GetTipPoint(&ks, &ke);
            // The end of piece a - 1 is the vertex at a, so a hit there is a mere touch, and the
            // second pass searches without that piece.
            if (k == a - 1 && CDtPoint::Compare(&fwd[0], &ke) && pass == 0) {
                skip = a - 1;
                continue;
            }
            if (k == 0 && CDtPoint::Compare(&fwd[0], &ks)) return 0;
            found = true;
            break;
        }
    }
    if (!found) return 0;
    DPoint back[4];
    int nb = 0;
    bool foundBack = false;
    // The reverse search steps back from piece a - 1 and takes the first piece from a on that
    // crosses, ignoring the touch at the start of piece a in the same way.
    for (int j = a - 1; j >= 0 && !foundBack; --j) {
        CDtLineArc pj;
        if (GetDt(j, &pj) == 0) break;
        int skip = -1;
        for (int pass = 0; pass < 2; ++pass) {
            const int k = FindFirstCrossElem(pj, back, 4, &nb, a, -1, skip);
            *before = k;
            if (k < 0) break;
            CDtLineArc pk;
            GetDt(k, &pk);
            DPoint ks{};
            pk.GetTipPoint(&ks, nullptr);
            if (k == a && CDtPoint::Compare(&back[0], &ks) && pass == 0) {
                skip = a;
                continue;
            }
            foundBack = true;
            break;
        }
    }
    if (!foundBack || nb < 1 || !CDtPoint::Compare(&back[nb - 1], &fwd[0])) return 0;
    *point = fwd[0];
    return 1;
}
