// Nesting of the loops (which loop encloses which), the directions their places ask for,
// and the bridges that join holes to their outlines.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/point_array.h"

// Decides which loop of the array encloses which, then turns and joins loops by that result.
// CheckPosition finds each loop's parent by counting crossings along a line and stores it as
// m_nOuterLoop, an index into m_loops, with m_nHoleCount as the reverse tally. CheckDir reads the
// parent to choose a direction, and LoopSew uses both fields to bridge holes to their parents, so
// they must be current before either runs. Any removal or reordering of loops makes the stored
// indices stale unless they are renumbered. Joined holes leave null slots in m_loops, hence the
// null checks throughout.
int CQoElemLoopArray::Resolve(int i) {
    if (i >= 0) {
        CheckIndex(i);
        return m_loops[i] != nullptr ? m_loops[i]->Resolve() : 0;
    }
    int n = 0;
    for (CQoElemArray* a : m_loops)
        if (a != nullptr) n += a->Resolve();
    return n;
}

// Loops without a parent get direction -1 and nested ones 1. The cached direction is used unless
// recompute is set or the cache holds 0. Open loops are not turned.
int CQoElemLoopArray::CheckDir(int recompute, int keepStart) {
    for (CQoElemArray* a : m_loops) {
        if (a == nullptr) continue;
        int d = a->GetDirCache();
        if (recompute || d == 0) {
            const int c = a->CheckDir();
            if (recompute) a->SetDir(c);
            d = c;
        }
        // A measured direction of 0 equals neither -1 nor 1, so a loop whose direction cannot be
        // told is left as it is.
        const int want = a->m_nOuterLoop < 0 ? -1 : 1;
        if (d != -want || !a->IsClose()) continue;
        if (!keepStart || (a->GetCount() <= 2 && a->IsCircle())) {
            a->Turn();
        } else {
            // The loop keeps beginning with the same element, now reversed.
            CQoElem first;
            long param = 0;
            if (!a->GetElem(0, &first, &param)) continue;
            // A polyline takes several items of the array, so its head and all that belongs to it
            // go out together. For elements A B C the steps give B C, then C' B', then A' C' B',
            // where a plain Turn would give C' B' A'.
            const int items = a->GetKind(0) == kDtElemPolyLineFirst ? a->HeadItems(0) : 1;
            a->Remove(0, items);
            a->Turn();
            first.Turn();
            a->InsertElem(0, first, param);
            a->SetClose(1);
        }
        a->SetDir(-d);
    }
    return 1;
}

namespace {

// Where a loop is looked at from: its start when closed, else the middle of its first
// element, else the first point of a closed polyline.
bool ReferencePoint(const CQoElemArray& s, DPoint* p) {
    if (s.IsClose() && s.GetTipPoint(p, nullptr)) return true;
    CQoElem first;
    if (!s.GetElem(0, &first, nullptr)) return false;
    if (first.GetMiddlePoint(p)) return true;
    return first.IsPolyLine() && first.m_PolyLine.IsClose() && first.m_PolyLine.GetPoint(0, p);
}

}  // namespace

// The direction caches should be filled first: they settle boundary cases and, with removeBad,
// decide which loops are dropped. Loops that are null, empty or without a reference point are
// passed over and keep their old parent.
void CQoElemLoopArray::CheckPosition(int removeBad) {
    const double e = qoCalErrDistGet();
    for (int si = 0; si < GetCount();) {
        CQoElemArray* s = m_loops[si];
        DPoint ref{};
        if (s == nullptr || s->GetCount() == 0 || !ReferencePoint(*s, &ref)) {
            ++si;
            continue;
        }
        // Crossings of the line at 3 degrees with the other closed loops.
        const StLine line{ref, 3.0};
        CQoLoopCrossInfoArray::List cross;
        CDPointArray pts;
        for (int j = 0; j < GetCount(); ++j) {
            CQoElemArray* l = m_loops[j];
            if (j == si || l == nullptr || !l->IsClose()) continue;
            DRect r;
            // A loop that encloses the reference point must span its height, so one wholly above
            // or below cannot be the parent.
            if (l->GetMaxRect(&r) && (ref.y < r.Min.y - e || ref.y > r.Max.y + e)) continue;
            if (l->GetCrossPoint(&line, &pts) < 2) continue;
            for (int k = 0; k < pts.GetCount(); ++k) cross.push_back(LoopCrossInfo{pts[k], 0.0, j});
        }
        const int old = s->m_nOuterLoop;
        s->m_nOuterLoop = -1;
        s->m_nHoleCount = 0;
        int parent = -1;
        if (!cross.empty()) {
            CQoLoopCrossInfoArray::SortCrossInfoX(&cross);
            // j counts the crossings to the left of the reference point. Odd means inside: with an
            // outline crossed at 0 and 10 and the point at 5, j is 1. An island within a hole of
            // that outline sees 0, 3, 7, 10, so j is 2 and it counts as an outline of its own.
            int j = 0;
            bool onBoundary = false;
            for (const LoopCrossInfo& c : cross) {
                if (std::fabs(c.Point.x - ref.x) < e) {
                    // On a boundary: the point counts as outside a loop of its own negative
                    // direction, else as inside.
                    onBoundary = true;
                    const CQoElemArray* l = m_loops[c.Loop];
                    if (l->GetDirCache() == s->GetDirCache() && l->GetDirCache() < 0) {
                        if (j % 2 == 1) ++j;
                    } else if (j % 2 == 0) {
                        ++j;
                    }
                    break;
                }
                if (c.Point.x > ref.x) break;
                ++j;
            }
            // A crossing that lies on this loop also means that the two loops touch, and the
            // reference point alone then proves nothing.
            for (const LoopCrossInfo& c : cross) {
                const DPoint at = c.Point;
                onBoundary = onBoundary || s->IsOnLine(&at);
            }
            const int n = static_cast<int>(cross.size());
            if (j % 2 == 1) {
                if (!s->IsClose()) {
                    if (j < n) parent = cross[j].Loop;
                } else {
                    DPoint inner{};
                    bool haveInner = false;
                    if (onBoundary) {
                        CQoElemArray shrunk;
                        // A slightly shrunk copy gives a second test point off the shared
                        // boundary. If the copy cannot be made, no parent is accepted.
                        haveInner = shrunk.Offset(*s, 2.0 * e, s->GetDir(), 0) == 1 && ReferencePoint(shrunk, &inner);
                    }
                    // The next crossing to the right may belong to a neighbouring hole. With the
                    // outline at 0 and 10, a neighbour at 6 and 8 and the point at 3, the
                    // neighbour fails IsInSide twice before the outline is taken.
                    for (int k = j; k < n && parent < 0; ++k) {
                        const CQoElemArray* l = m_loops[cross[k].Loop];
                        if (!l->IsInSide(&ref, 1)) continue;
                        if (onBoundary && !(haveInner && l->IsInSide(&inner, 1))) continue;
                        parent = cross[k].Loop;
                    }
                }
            } else if (j < n) {
                // The point counts as outside, yet the loop may still cut across a neighbour. The
                // loop crossed next on the right is tried first, then the one last crossed on the
                // left, and either must really meet this loop.
                const int c = cross[j].Loop;
                CQoElemArray* l = m_loops[c];
                if (s->GetCrossPoint(*l, &pts) >= 1) {
                    bool inside = true;
                    if (l->IsClose()) {
                        CQoElem el;
                        if (s->GetElem(0, &el, nullptr)) inside = l->CheckInseideArea(el, 0) != 0;
                        // The first element alone could lie inside while the rest runs out, so one
                        // from the middle of the loop is tested too.
                        if (inside && s->GetCount() >= 2 && s->GetElem(s->GetCount() / 2, &el, nullptr))
                            inside = l->CheckInseideArea(el, 0) != 0;
                    }
                    if (inside) parent = c;
                }
                if (parent < 0 && j > 0 && cross[j - 1].Loop != c &&
                    s->GetCrossPoint(*m_loops[cross[j - 1].Loop], &pts) >= 1)
                    parent = cross[j - 1].Loop;
            }
        }
        s->m_nOuterLoop = parent;
        if (removeBad) {
            const int d = s->GetDirCache();
            // Dropped are loops whose direction contradicts their place, by the same rule as in
            // CheckDir, and loops of unknown direction whose parent has changed.
            if ((d == -1 && parent >= 0) || (d == 1 && parent < 0) || (d == 0 && parent != old)) {
                Remove(si);
                // The loops already placed keep pointing at the same loops.
                for (CQoElemArray* l : m_loops) {
                    // Loops not yet visited are renumbered as well, so that their old parent can
                    // still be compared with the new one. si stays put because the next loop has
                    // moved into its slot.
                    if (l == nullptr) continue;
                    if (l->m_nOuterLoop == si) l->m_nOuterLoop = -1;
                    else if (l->m_nOuterLoop > si) --l->m_nOuterLoop;
                }
                continue;
            }
        }
        ++si;
    }
    SortOrder();
    for (int i = 0; i < GetCount();) {
        CQoElemArray* l = m_loops[i];
        if (l != nullptr && l->m_nOuterLoop >= GetCount()) {
            if (removeBad) {
                Remove(i);
                continue;
            }
            l->m_nOuterLoop = -1;
        }
        ++i;
    }
    // Holes are counted last, since removals and the sort change both the loops and their indices.
    for (CQoElemArray* l : m_loops)
        if (l != nullptr && l->m_nOuterLoop >= 0 && m_loops[l->m_nOuterLoop] != nullptr)
            ++m_loops[l->m_nOuterLoop]->m_nHoleCount;
}

// Splices the bridged holes of one outline into it. LoopSew must have put the bridges on the holes
// already, and only holes stored after the outline are found.
int CQoElemLoopArray::LoopSewDiv(CQoElemArray* outline, int index) {
    for (int j = index + 1; j < GetCount(); ++j) {
        CQoElemArray* hole = m_loops[j];
        if (hole == nullptr || hole->m_nOuterLoop != index) continue;
        // The last hole goes on the end of the outline. It is the one LoopSew bridged first, at
        // the point where the outline was opened, and it has no line back.
        if (outline->m_nHoleCount == 1) {
            outline->Append(*hole);
            delete hole;
            m_loops[j] = nullptr;
        } else {
            DPoint start;
            CQoElemArray first, second;
            // The hole now starts at the foot of its bridge, which lies on the outline, so the
            // outline is cut there and the hole goes between the two parts.
            if (hole->GetTipPoint(&start, nullptr) && outline->Divide(&start, &first, &second)) {
                first.Append(*hole);
                first.Append(second);
                outline->Remove(-1, 0);
                outline->Append(first);
            }
        }
        if (--outline->m_nHoleCount == 0) return 1;
    }
    return 1;
}

// Runs from the last loop to the first, so that holes stored after their parent have their bridges
// before the parent itself is handled. A return of 0 leaves the joins made so far in place.
int CQoElemLoopArray::LoopSew() {
    for (int i = GetCount() - 1; i >= 0; --i) {
        CQoElemArray* hole = m_loops[i];
        if (hole == nullptr) continue;
        if (hole->m_nHoleCount > 1) LoopSewDiv(hole, i);
        const int p = hole->m_nOuterLoop;
        if (p < 0) continue;
        if (p >= GetCount() || m_loops[p] == nullptr) return 1;
        CQoElemArray* parent = m_loops[p];
        CQoElem first;
        long param = 0;
        if (hole->IsCircle() && hole->GetElem(0, &first, &param) && first.IsArc()) {
            // A circle gets tips where it starts, so that a bridge can reach it.
            first.m_Arc.Condition &= static_cast<std::uint16_t>(~kDtFull);
            hole->SetElem(0, first, param);
            hole->SetClose(1);
        }
        DPoint start, foot;
        double dist = 0.0;
        if (!hole->GetTipPoint(&start, nullptr)) return 0;
        if (parent->Perln(&start, &foot, &dist) < 0) return 0;
        const DtLine bridge{foot, start};
        if (parent->IsClose()) {
            // The closed parent is made to start at the foot and then opened, which gives a chain
            // that runs from the foot round to the foot, ready for the bridge to follow.
            parent->SetTipPoint(&foot, nullptr);
            parent->SetClose(0);
            if (parent->m_nHoleCount == 1) {
                parent->AddDt(&bridge, 0);
                parent->Append(*hole);
                delete hole;
                m_loops[i] = nullptr;
            } else {
                // With more holes to come the parent is left alone, and LoopSewDiv joins them all
                // once the parent's turn comes.
                hole->InsertDt(0, &bridge, 0);
            }
        } else {
            DPoint end;
            hole->GetTipPoint(nullptr, &end);
            // The parent is already open, so this hole needs a way there and back: foot to start,
            // round the hole, end to foot. The chain can then be spliced in at one point.
            const DtLine back{end, foot};
            hole->InsertDt(0, &bridge, 0);
            hole->AddDt(&back, 0);
        }
    }
    return 1;
}
