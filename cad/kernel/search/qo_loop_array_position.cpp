// Containment and ordering of the loops of an array: two levels, outlines and the holes
// directly inside them.
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_loop_array.h"

namespace {

// The reference point of a loop: its first point when closed, else the middle of its first
// piece.
DPoint ReferencePoint(const CQoLoop& l) {
    DPoint p{};
    if (l.IsClose() != 0) {
        l.GetPoint(0, &p, nullptr);
        return p;
    }
    CDtLineArc first;
    if (l.CDtArcLine::GetDt(0, &first) != 0) {
        first.GetMiddlePoint(&p);
    } else {
        l.GetPoint(0, &p, nullptr);
    }
    return p;
}

}  // namespace

// With rotate set, the first item goes to the end before the reversal, so the loop still begins at
// the same point: A B C D becomes B C D A and then A D C B. Circles and loops of a single item are
// only reversed.
void CQoLoopArray::TurnLoop(CQoLoop* l, int rotate) {
    if (rotate != 0 && l->IsCircle() == 0 && l->GetCount() > 1) {
        ArcLine first{};
        l->CDtArcLine::GetDt(0, &first);
        l->DelDt(0);
        l->CDtArcLine::AddDt(first);
    }
    l->CDtArcLine::Turn();
}

// Finds each loop's owner by counting where a line through its reference point crosses the closed
// loops, then sorts, recounts and, without remove, settles directions. Include holds the owner's
// position in this array, or -1 for a loop with no owner. Direction -1 stands for an outline and 1
// for a hole. Fixed outer loops neither get an owner here nor serve as one.
void CQoLoopArray::CheckPosition(int remove, int rotate) {
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        if (GetDt(i) != nullptr) GetDt(i)->DelCrossInfo(-1);
    }
    std::vector<char> marked(static_cast<std::size_t>(n), 0);
    const double e = qoCalErrDistGet();
    for (int s = 0; s < n; ++s) {
        CQoLoop* L = GetDt(s);
        // Loops skipped here keep the include value and include count they came with.
        if (L == nullptr || L->GetCount() <= 1 || L->IsFixOutLoop() != 0) continue;
        const DPoint P = ReferencePoint(*L);
        for (int k = 0; k < n; ++k) {
            const CQoLoop* K = GetDt(k);
            if (k == s || K == nullptr || K->IsFixOutLoop() != 0 || K->IsClose() == 0) continue;
            DRect kr{};
            K->GetMaxRect(&kr);
            const bool noWidth = !(kr.Max.x > kr.Min.x);
            if (!noWidth && (ZEROGR(P.y - kr.Max.y) || ZEROGR(kr.Min.y - P.y))) continue;
            CDPointArray xs;
            // A single crossing gives no way in and out of K, so it is left out of the parity
            // count.
            if (K->GetCrossPoint(&P, 3.0, &xs) < 2) continue;
            for (int j = 0; j < xs.GetCount(); ++j) L->AddCrossInfo(CQoLoop::CrossInfo{xs.GetAt(j), 0.0, k});
        }
        // The old owner is kept because the remove test below compares it with the new one for
        // loops of unknown direction.
        const int before = L->GetInclude();
        L->SetInclude(-1);
        L->SetIncludeCount(0);
        const int entries = static_cast<int>(L->GetCrossInfo().size());
        // The crossings of all candidate loops are counted together. With none, or an odd total
        // such as 3, inside and outside cannot be told apart and L stays without an owner.
        if (entries > 0 && entries % 2 == 0) {
            L->SortCrossInfoX();
            const CQoLoop::CrossList& list = L->GetCrossInfo();
            // f becomes the number of crossings to the left of P, and its parity decides whether P
            // is inside. It also indexes the first crossing not yet passed, which is why the list
            // must be sorted by x first.
            int f = 0;
            for (const CQoLoop::CrossInfo& c : list) {
                if (ZERO(c.Point.x - P.x)) {
                    const CQoLoop* K = GetDt(c.Loop);
                    if (L->GetDir() == 0 && K->GetDir() == 0 && L->IsCircle() != 0 && f % 2 != 0) {
                        DtArc arc{};
                        int zero = 0;
                        L->CDtArcLine::GetDtArc(&zero, &arc);
                        const DPoint centre = arc.Center;
                        if (K->IsInSide(&centre) == 0) ++f;
                    }
                    // A crossing at P's own x puts P on K's boundary, so parity is forced instead
                    // of counted. Two loops that both run in the negative direction end even, as
                    // outside each other; other pairs end odd, as inside. With f at 1 two outlines
                    // give 2, and with f at 0 an outline and a hole give 1.
                    if (L->GetDir() == K->GetDir() && L->GetDir() < 0) {
                        if (f % 2 != 0) ++f;
                    } else if (f % 2 == 0) {
                        ++f;
                    }
                    break;
                }
                if (c.Point.x > P.x + e) break;
                ++f;
            }
            // Odd means inside. Crossings at x 0 and 10 around P.x = 5 give f = 1, so the search
            // for an owner starts at the crossing at 10 and takes the nearest loop to the right
            // that passes its test.
            if (f % 2 != 0) {
                for (int j = f; j < entries; ++j) {
                    const CQoLoop* K = GetDt(list[j].Loop);
                    bool fits = false;
                    // A closed loop must have P inside K. An open chain is tested only when K has
                    // condition bit 2 set; otherwise the first candidate is accepted.
                    if (L->IsClose() != 0) {
                        fits = K->IsInSide(&P, 1) != 0;
                    } else if ((K->GetCondition() & 2) != 0) {
                        fits = K->IsInSide(&P) != 0;
                    } else {
                        fits = true;
                    }
                    if (fits) {
                        L->SetInclude(list[j].Loop);
                        break;
                    }
                }
            } else if (f < entries) {
                CDPointArray xs;
                const int kf = list[f].Loop;
                if (L->GetCrossPoint(*GetDt(kf), &xs) > 0) {
                    L->SetInclude(kf);
                } else if (f > 0 && list[f - 1].Loop != kf && L->GetCrossPoint(*GetDt(list[f - 1].Loop), &xs) > 0) {
                    L->SetInclude(list[f - 1].Loop);
                }
            }
        }
        // Marked for removal are outlines that gained an owner, holes left without one, and loops
        // of unknown direction whose owner changed. They are only marked here, because the
        // crossing records and include values refer to positions that must hold until the pass
        // ends.
        if (remove != 0 && (L->GetFlags() & CQoLoop::kKeep) == 0) {
            const int dir = L->GetDir();
            const int inc = L->GetInclude();
            if ((dir < 0 && inc >= 0) || (dir > 0 && inc < 0) || (dir == 0 && inc != before)) marked[s] = 1;
        }
    }
    // Going downwards keeps marked in step with the array, since a removal shifts only the
    // positions above it.
    for (int s = n - 1; s >= 0; --s) {
        if (marked[s] == 0) continue;
        Remove(s);
        for (int k = s; k < GetCount(); ++k) {
            CQoLoop* l = GetDt(k);
            if (l != nullptr && l->GetInclude() > s) l->SetInclude(l->GetInclude() - 1);
        }
    }
    // Sorting changes positions, so it has to come before the owners are looked up by position and
    // counted.
    SortOrder();
    for (int i = GetCount() - 1; i >= 0; --i) {
        CQoLoop* l = GetDt(i);
        if (l == nullptr || l->IsFixOutLoop() != 0 || l->GetInclude() < 0) continue;
        if (l->GetInclude() < GetCount()) {
            CQoLoop* c = GetDt(l->GetInclude());
            if (c != nullptr) c->SetIncludeCount(c->GetIncludeCount() + 1);
        } else if (remove != 0) {
            Remove(i);
        } else {
            l->SetInclude(-1);
        }
    }
    if (remove != 0) return;
    // Only closed loops of unknown direction are settled here. An outline measured as 1 is turned
    // and stored as -1, a hole measured as -1 is turned and stored as 1, and other results are
    // stored as measured.
    for (int i = 0; i < GetCount(); ++i) {
        CQoLoop* l = GetDt(i);
        if (l == nullptr || l->IsClose() == 0 || l->GetDir() != 0) continue;
        const int sense = l->CDtArcLine::CheckDir();
        const bool top = l->GetInclude() < 0;
        if ((top && sense == 1) || (!top && sense == -1)) {
            TurnLoop(l, rotate);
            l->SetDir(top ? -1 : 1);
        } else {
            l->SetDir(sense);
        }
    }
}

// Puts each owner ahead of its holes by swapping slots. For a loop at 1 owned by 3, the owner
// moves to 1, the loop moves to 3, and its include becomes 1. This relies on the two levels: L
// must own nothing itself, as references to its old slot are not rewritten.
void CQoLoopArray::SortOrder() {
    for (int i = 0; i < GetCount(); ++i) {
        CQoLoop* L = GetDt(i);
        if (L == nullptr || L->IsFixOutLoop() != 0 || L->GetInclude() < 0) continue;
        const int a = L->GetInclude();
        if (a >= GetCount()) {
            L->SetInclude(-1);
        } else if (a > i) {
            void* held = m_items.GetAt(a);
            m_items.SetAt(a, L);
            m_items.SetAt(i, held);
            // Other holes of the moved owner must follow it to its new slot. Earlier loops that
            // went through this step already have their owner below them, so the scan starts after
            // i.
            for (int k = i + 1; k < GetCount(); ++k) {
                CQoLoop* l = GetDt(k);
                if (k != a && l != nullptr && l->GetInclude() == a) l->SetInclude(i);
            }
            L->SetInclude(i);
        }
    }
}

// Turns closed loops so that outlines run as -1 and holes as 1, going by the include values
// already set. Without recompute, a known direction is trusted, and one measured for a loop of
// direction 0 is stored only if the loop is turned.
void CQoLoopArray::CheckDir(int recompute, int rotate) {
    for (int i = 0; i < GetCount(); ++i) {
        CQoLoop* l = GetDt(i);
        if (l == nullptr) continue;
        int sense = l->GetDir();
        if (recompute != 0 || sense == 0) {
            sense = l->CDtArcLine::CheckDir();
            if (recompute != 0) l->SetDir(sense);
        }
        if (l->IsClose() == 0) continue;
        const bool top = l->GetInclude() < 0;
        if ((top && sense == 1) || (!top && sense == -1)) {
            TurnLoop(l, rotate != 0 && (l->GetCount() > 2 || l->IsCircle() == 0) ? 1 : 0);
            l->SetDir(-sense);
        }
    }
}

// Gives each loop that is not an outline to the first outline that contains its first point or
// crosses it. Counts are added to what the outlines already hold, so they need to start at zero. A
// loop that matches no outline keeps its include value.
void CQoLoopArray::CheckPositionAlone() {
    for (int i = 0; i < GetCount(); ++i) {
        CQoLoop* L = GetDt(i);
        if (L == nullptr || L->GetDir() < 0 || L->GetCount() == 0) continue;
        DPoint p{};
        L->GetPoint(0, &p, nullptr);
        for (int k = 0; k < GetCount(); ++k) {
            CQoLoop* K = GetDt(k);
            if (k == i || K == nullptr || K->GetDir() >= 0) continue;
            if (K->IsInSide(&p) != 0 || K->IsCross(*L) != 0) {
                L->SetInclude(k);
                K->SetIncludeCount(K->GetIncludeCount() + 1);
                break;
            }
        }
    }
    SortOrder();
}

// Hands the loops that are not outlines to the first outline in the array; other outlines are left
// alone. With test set, empty loops and those whose first point lies outside are removed instead.
// Returns 0 and changes nothing when there is no outline.
int CQoLoopArray::AllIncludeLoop(int test) {
    int outline = -1;
    for (int i = 0; i < GetCount() && outline < 0; ++i) {
        if (GetDt(i) != nullptr && GetDt(i)->GetDir() == -1) outline = i;
    }
    if (outline < 0) return 0;
    CQoLoop* O = GetDt(outline);
    O->SetIncludeCount(0);
    for (int i = 0; i < GetCount();) {
        CQoLoop* l = GetDt(i);
        if (i == outline || l == nullptr || l->GetDir() == -1) {
            ++i;
            continue;
        }
        DPoint p{};
        if (l->GetCount() > 0) l->GetPoint(0, &p, nullptr);
        if (test != 0 && (l->GetCount() == 0 || O->IsInSide(&p) == 0)) {
            Remove(i);
            if (i < outline) --outline;
            continue;
        }
        l->SetInclude(outline);
        O->SetIncludeCount(O->GetIncludeCount() + 1);
        ++i;
    }
    return 1;
}

// Moves an outline and its holes from this array into out; a negative i picks the first outline.
// out is emptied before the checks, so it is empty on failure. Slots are nulled as loops move, so
// that no loop stays in both arrays.
int CQoLoopArray::GetOutLineLoop(CQoLoopArray* out, int i) {
    out->RemoveAll();
    if (i < 0) {
        for (int k = 0; k < GetCount() && i < 0; ++k) {
            if (GetDt(k) != nullptr && GetDt(k)->GetDir() == -1) i = k;
        }
        if (i < 0) return 0;
    }
    if (i >= GetCount()) return 0;
    CQoLoop* O = GetDt(i);
    if (O == nullptr) return 0;
    if (O->GetDir() != -1) {
        if (O->GetDir() != 0) return 0;
        // A loop of no known sense goes alone, and its slot stays so that the caller's
        // positions hold until it closes the gaps itself.
        out->AddDt(O);
        SetDt(i, nullptr);
        return 1;
    }
    // An outline that already carries a count keeps it; only a missing count is built up while the
    // holes move.
    const bool count = O->GetIncludeCount() <= 0;
    out->AddDt(O);
    SetDt(i, nullptr);
    for (int k = 0; k < GetCount(); ++k) {
        CQoLoop* l = GetDt(k);
        if (l == nullptr || l->GetInclude() != i) continue;
        // The outline was added first to an empty array, so it sits at position 0 there.
        l->SetInclude(0);
        out->AddDt(l);
        SetDt(k, nullptr);
        if (count) O->SetIncludeCount(O->GetIncludeCount() + 1);
    }
    RemoveNULL();
    return 1;
}

void CQoLoopArray::RemoveEx(int i) {
    if (i < 0) {
        RemoveAll();
        return;
    }
    if (i >= GetCount()) return;
    // A hole that is its outline's only one takes the outline along.
    for (;;) {
        const CQoLoop* l = GetDt(i);
        if (l == nullptr) break;
        const int c = l->GetInclude();
        // The c >= i test makes i fall with each step, so the climb ends even if include values
        // form a cycle. It also means an outline is reached only when it stands before its hole,
        // as SortOrder arranges.
        if (c < 0 || c >= i || GetDt(c) == nullptr || GetDt(c)->GetIncludeCount() > 1) break;
        i = c;
    }
    delete GetDt(i);
    SetDt(i, nullptr);
    for (int k = i + 1; k < GetCount(); ++k) {
        if (GetDt(k) != nullptr && GetDt(k)->GetInclude() == i) {
            delete GetDt(k);
            SetDt(k, nullptr);
        }
    }
    RemoveNULL();
}

// Empty loops give no point, so an index into the result can differ from the loop's position in
// the array.
template <class Filter>
std::vector<DPoint> CQoLoopArray::FirstPoints(Filter take) const {
    std::vector<DPoint> pts;
    for (int i = 0; i < GetCount(); ++i) {
        const CQoLoop* l = GetDt(i);
        if (l == nullptr || l->GetCount() == 0 || !take(*l)) continue;
        DPoint p{};
        l->GetPoint(0, &p, nullptr);
        pts.push_back(p);
    }
    return pts;
}

namespace {

// The sorts below order bare points, and this test maps a sorted point back to its loop. Loops
// that share a first point within tolerance cannot be told apart.
bool StartsAt(const CQoLoop* l, const DPoint& p) {
    if (l == nullptr || l->GetCount() == 0) return false;
    DPoint q{};
    l->GetPoint(0, &q, nullptr);
    return ZERO(q.x - p.x) && ZERO(q.y - p.y);
}

}  // namespace

// Orders the holes of a single outline at slot 0. Returns 0 without reordering if a later slot is
// null, empty, an outline or without an owner, or if there are fewer than two holes.
int CQoLoopArray::SortInLoop(const DPoint* p, int mode) {
    for (int i = 1; i < GetCount(); ++i) {
        const CQoLoop* l = GetDt(i);
        if (l == nullptr || l->GetDir() < 0 || l->GetInclude() < 0 || l->GetCount() == 0) return 0;
    }
    std::vector<DPoint> pts = FirstPoints([](const CQoLoop&) { return true; });
    if (!pts.empty()) pts.erase(pts.begin());  // the outline's own
    if (pts.size() < 2 || CDPointArray::SortArray(pts.data(), static_cast<int>(pts.size()), p, mode) == 0) return 0;
    for (int j = 1; j < GetCount(); ++j) {
        const DPoint& want = pts[static_cast<std::size_t>(j - 1)];
        if (StartsAt(GetDt(j), want)) continue;
        // Slots before j are already final, so the loop wanted is searched only behind it.
        for (int k = j + 1; k < GetCount(); ++k) {
            if (!StartsAt(GetDt(k), want)) continue;
            void* held = m_items.GetAt(j);
            m_items.SetAt(j, m_items.GetAt(k));
            m_items.SetAt(k, held);
            break;
        }
    }
    SortOrder();
    return 1;
}

// With byOutline, the outlines are ordered by first point, each is taken out with its holes, and
// the array is rebuilt group by group. Otherwise all loops are ordered as equals.
int CQoLoopArray::SortArrayLocalSearch(int byOutline, CQoSyncUI* ui) {
    if (byOutline != 0) {
        std::vector<DPoint> pts = FirstPoints([](const CQoLoop& l) { return l.GetDir() < 0; });
        CDPointArray::SortArrayLocalSearch(pts.data(), static_cast<int>(pts.size()), 2, ui);
        CQoLoopArray result;
        for (const DPoint& p : pts) {
            const int at = FindIndexLoopArray(*this, &p);
            if (at < 0) continue;
            CQoLoopArray group;
            if (GetOutLineLoop(&group, at) == 0) continue;
            if (group.GetCount() > 1) {
                // The holes ordered among themselves, the outline kept first.
                CQoLoop* outline = group.GetDt(0);
                // Detached so that the inner sort sees only holes. It must return to slot 0
                // afterwards, because the holes' include values point there.
                group.SetDt(0, nullptr);
                group.RemoveNULL();
                group.SortArrayLocalSearch(0, ui);
                group.InsertDt(0, outline);
            }
            result.Append(group);
        }
        *this = result;
        return 1;
    }
    // Slots are swapped without touching include values. That does no harm for the detached holes
    // above, which all share the value 0.
    std::vector<DPoint> pts = FirstPoints([](const CQoLoop&) { return true; });
    CDPointArray::SortArrayLocalSearch(pts.data(), static_cast<int>(pts.size()), 2, ui);
    for (int i = 0; i < static_cast<int>(pts.size()) && i < GetCount(); ++i) {
        if (StartsAt(GetDt(i), pts[static_cast<std::size_t>(i)])) continue;
        for (int k = i + 1; k < GetCount(); ++k) {
            if (!StartsAt(GetDt(k), pts[static_cast<std::size_t>(i)])) continue;
            void* held = m_items.GetAt(i);
            m_items.SetAt(i, m_items.GetAt(k));
            m_items.SetAt(k, held);
            break;
        }
    }
    return 1;
}
