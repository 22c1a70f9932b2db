// Offsetting a set of outlines and holes: each chain offset, cut where it crosses itself,
// the pieces that run the wrong way or come too close to the source dropped, holes given
// to their outlines, crossing results bound and containment settled.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/search/qo_loop_array.h"
#include "cad/kernel/search/qo_loop_points.h"

namespace {

using loop_points::FirstPoint;
using loop_points::LastPoint;
using loop_points::PieceCount;
using loop_points::Same;

// The point halfway along the chain.
DPoint HalfwayPoint(const CDtArcLine& c) {
    // The first point is the fallback for a chain with no readable piece.
    DPoint p{};
    c.GetPoint(0, &p, nullptr);
    // Whole pieces are used up until the rest falls within one: lengths 4 and 6 give rest 5, then
    // 1, so the point lies at t = 1/6 of the second piece.
    double rest = c.GetLength() / 2.0;
    for (int k = 0; k < PieceCount(c); ++k) {
        CDtLineArc piece;
        if (c.GetDt(k, &piece) == 0) continue;
        const double len = piece.GetLength();
        if (rest > len) {
            rest -= len;
            continue;
        }
        const double t = len > 0.0 ? rest / len : 0.0;
        if (piece.IsArc() != 0) {
            const CDtArc a(piece.m_Arc);
            // The opening angle is measured from the start angle in the arc's own direction, so a
            // clockwise arc subtracts it.
            const double sign = a.IsCW() != 0 ? -1.0 : 1.0;
            return a.GetPoint(a.As + sign * t * a.GetOpenAngle());
        }
        const DtLine& l = piece.m_Line;
        return DPoint{l.Start.x + t * (l.End.x - l.Start.x), l.Start.y + t * (l.End.y - l.Start.y)};
    }
    return p;
}

// A piece's sense: its direction when it has one, else the chain's turning.
int Sense(const CQoLoop& l) { return l.GetDir() != 0 ? l.GetDir() : l.CDtArcLine::CheckDir(); }

// The point by which a hole piece is judged inside an outline: its first point when
// closed, else the middle of its first piece.
DPoint TestPoint(const CQoLoop& l) {
    // An open piece may begin on the very outline it was cut at, where inside and outside cannot
    // be told apart; the middle of its first piece is clear of that cut.
    DPoint p = FirstPoint(l);
    CDtLineArc first;
    if (l.IsClose() == 0 && l.CDtArcLine::GetDt(0, &first) != 0) first.GetMiddlePoint(&p);
    return p;
}

}  // namespace

// Finds a piece that arc i runs into along the same circle and in the same direction: its start
// lies on arc i and it covers the end of arc i. An arc from 0 to 90 degrees finds one from 60 to
// 150. Returns that piece's index, or -1.
int CQoLoopArray::FindBindElem_Extend(const CDtArcLine& loop, const DtArc* arc, const DPoint* start,
                                      const DPoint* end, int i) {
    (void)start;
    const CDtArc a(*arc);
    const int n = PieceCount(loop);
    for (int f = 0; f < n; ++f) {
        // Neighbours share a tip with piece i by construction and would pass for overlaps; in a
        // closed loop the first and last pieces are neighbours too.
        if (f == i || f == i - 1 || f == i + 1) continue;
        if (loop.IsClose() != 0 && ((i == 0 && f == n - 1) || (i == n - 1 && f == 0))) continue;
        DtArc other{};
        if (loop.GetDtArc(f, &other) == 0) continue;
        if (!ZERO(other.R - arc->R) || (other.Condition & kDtClockwise) != (arc->Condition & kDtClockwise)) continue;
        if (!ZERO(other.Center.x - arc->Center.x) || !ZERO(other.Center.y - arc->Center.y)) continue;
        const CDtArc o(other);
        DPoint os{}, oe{};
        o.GetTipPoint(&os, &oe);
        // An arc that merely begins where this one ends touches it without overlapping.
        if (ZERO(os.x - end->x) && ZERO(os.y - end->y)) continue;
        if (o.IsOnLine(end, 0) != 0 && a.IsOnLine(&os, 0) != 0) return f;
    }
    return -1;
}

// The counterpart for lines: a line from x = 0 to 10 finds one from x = 6 to 15, because 10 lies
// on the second and 6 on the first.
int CQoLoopArray::FindBindElem_Extend(const CDtArcLine& loop, const DtLine* line, int i) {
    const CDtLine l(*line);
    const int n = PieceCount(loop);
    for (int f = 0; f < n; ++f) {
        if (f == i || f == i - 1 || f == i + 1) continue;
        if (loop.IsClose() != 0 && ((i == 0 && f == n - 1) || (i == n - 1 && f == 0))) continue;
        DtArc arc{};
        if (loop.GetDtArc(f, &arc) != 0) continue;
        DtLine other{};
        if (loop.GetDtLine(f, &other) == 0) continue;
        const CDtLine o(other);
        // With this case out of the way, the two points tested next are distinct and lie on both
        // lines, which proves that the lines are collinear and run the same way. No separate angle
        // test is needed.
        if (ZERO(other.Start.x - line->End.x) && ZERO(other.Start.y - line->End.y)) continue;
        if (o.IsOnLine(&line->End, 0) != 0 && l.IsOnLine(&other.Start, 0) != 0) return f;
    }
    return -1;
}

// Brings a piece with the wanted sense to the front, so that callers can take slot 0 as the
// representative of the set. Returns 1 when there is one; the other pieces keep their order.
int CQoLoopArray::SelfCrossDivide2CheckDir(CQoLoopArray* arr, int sense, int side) {
    bool found = false;
    for (int k = 0; k < arr->GetCount(); ++k) {
        CQoLoop* l = arr->GetDt(k);
        // All directions are worked out first, since the searches below read the stored value.
        l->SetDir(l->CDtArcLine::CheckDir());
    }
    for (int k = 0; k < arr->GetCount(); ++k) {
        if (arr->GetDt(k)->GetDir() != sense) continue;
        found = true;
        if (k > 0) {
            CQoLoop* l = arr->GetDt(k);
            // The pointer is moved within the list without deleting the loop.
            arr->m_items.RemoveAt(k);
            arr->m_items.InsertAt(0, l);
        }
        break;
    }
    // Opposite signs are the growing case; Offset treats equal signs as the one that can turn a
    // loop inside out. A grown loop has one outer boundary, so nested pieces of the same sense are
    // superfluous.
    if (found && sense * side < 0) {
        for (int k = 1; k < arr->GetCount();) {
            CQoLoop* l = arr->GetDt(k);
            if (l->GetDir() != sense) {
                ++k;
                continue;
            }
            CQoLoop* first = arr->GetDt(0);
            const DPoint lp = FirstPoint(*l), fp = FirstPoint(*first);
            const bool holdsFirst = l->IsInSide(&fp) != 0;
            const bool heldByFirst = first->IsInSide(&lp) != 0;
            if (holdsFirst) {
                // The outer of two pieces of the wanted sense is the one to keep first.
                arr->m_items.RemoveAt(k);
                arr->Remove(0);
                arr->m_items.InsertAt(0, l);
                // The new first piece has not been compared with the pieces before k, so the scan
                // starts over.
                k = 1;
            } else if (heldByFirst) {
                // Slot k now holds the next piece, so k is not advanced.
                arr->Remove(k);
            } else {
                ++k;
            }
        }
    }
    // A sense of 0 matches pieces without a direction, but that is no choice, so it does not count
    // as success.
    return sense != 0 && found ? 1 : 0;
}

// Splits chain at its self-crossings into two alternative sets of pieces and leaves in this array
// the set that forms the offset. Returns the number of pieces; 0 means nothing is left. A chain
// without self-crossings is taken whole.
int CQoLoopArray::SelfCrossDivide2(CDtArcLine* chain, int sense, const CQoLoop* source, double distance, int side) {
    RemoveAll();
    CDPointArray xs;
    if (chain->CheckSelfCross(&xs) == 0) {
        CDtArcLineArray::AddDt(*chain);
        return 1;
    }
    CQoLoopArray second;
    if (CrossDivide2(this, &second, chain, &xs) == 0) return 0;
    bool takeSecond = false;
    // With an empty second set there is nothing to choose between, and the first set stays.
    if (second.GetCount() > 0) {
        // An open source has no direction of its own here, so its turning decides.
        if (sense == 0 && source != nullptr) sense = Sense(*source);
        if (sense == 0) {
            // No sense to choose by (an open chain that crosses itself): every piece stays.
            Append(second);
            for (int k = 0; k < GetCount(); ++k) GetDt(k)->CDtArcLine::Normalize();
            return GetCount();
        }
        bool stands = SelfCrossDivide2CheckDir(this, sense, side) != 0;
        if (stands && source != nullptr && source->IsNoDistCheck() == 0 && GetCount() > 0) {
            const DPoint p = FirstPoint(*GetDt(0));
            // The gap is measured both ways: from the piece's first point to the source and,
            // unless that equals distance, from the source's first point to the piece. The smaller
            // value counts, as either chain may come closest at the other's start.
            double g = source->CDtArcLine::GetDistance(&p, nullptr);
            if (!ZERO(g - distance)) {
                const DPoint s = FirstPoint(*source);
                g = std::min(g, GetDt(0)->CDtArcLine::GetDistance(&s, nullptr));
            }
            if (ZEROGR(distance - g)) {
                // The first pieces come too close to the source: the other set is the offset.
                const DPoint mid = HalfwayPoint(*second.GetDt(0));
                // Being too close is not enough to reject the first set: the second must also run
                // at the right distance. With distance 5 and a gap of 3, the sets change places
                // only if the halfway point of the second lies 5 from the source.
                if (ZERO(source->CDtArcLine::GetDistance(&mid, nullptr) - distance)) stands = false;
            }
            if (stands) {
                const int l = Sense(*GetDt(0));
                const int m = Sense(*second.GetDt(0));
                if (sense != l && sense == m) takeSecond = true;
            }
        }
        if (!stands && !takeSecond) {
            // The second set must contain the wanted sense as well; if neither does, the offset
            // has vanished.
            if (SelfCrossDivide2CheckDir(&second, sense, side) == 0) {
                RemoveAll();
                return 0;
            }
            takeSecond = true;
        }
    }
    if (takeSecond) {
        RemoveAll();
        Append(second);
    }
    for (int k = 0; k < GetCount(); ++k) GetDt(k)->CDtArcLine::Normalize();
    // A chain of three or more points that shrank to one piece of fewer than two points has
    // collapsed.
    if (chain->GetCount() > 2 && GetCount() == 1 && GetDt(0)->GetCount() < 2) RemoveAll();
    return GetCount();
}

// Works in two stages: stretches enclosed by overlapping pieces are first split off as closed
// loops, then each loop goes through SelfCrossDivide2 and its pieces are collected here.
int CQoLoopArray::SelfCrossDivide2_Extend(CDtArcLine* chain, int sense, const CQoLoop* source, double distance,
                                          int side) {
    RemoveAll();
    CDtArcLineArray::AddDt(*chain);
    // Loops split off below are added at the end of this array, so this scan reaches and examines
    // them too.
    for (int li = 0; li < GetCount(); ++li) {
        CQoLoop* L = GetDt(li);
        // Loops of five points or fewer are not searched for overlaps.
        if (L->GetCount() <= 5) continue;
        for (int i = 0; i < PieceCount(*L);) {
            CDtLineArc e;
            if (L->CDtArcLine::GetDt(i, &e) == 0) {
                ++i;
                continue;
            }
            int f = -1;
            if (e.IsArc() != 0) {
                DPoint s{}, t{};
                e.GetTipPoint(&s, &t);
                f = FindBindElem_Extend(*L, &e.m_Arc, &s, &t, i);
            } else {
                f = FindBindElem_Extend(*L, &e.m_Line, i);
            }
            if (f < 0) {
                ++i;
                continue;
            }
            auto* cut = new CQoLoop;
            if (f > i) {
                // The stretch between the two overlapping pieces is a loop of its own.
                for (int k = i + 1; k <= f; ++k) {
                    ArcLine it{};
                    L->CDtArcLine::GetDt(k, &it);
                    cut->CDtArcLine::AddDt(it);
                }
                ArcLine after{};
                // A piece's radius is stored with its end point. The cut loop closes from point f
                // back to point i + 1, which lies on piece f, so it takes the radius at f + 1; the
                // modulo leads to point 0 when f is the closing piece.
                L->CDtArcLine::GetDt((f + 1) % L->GetCount(), &after);
                cut->SetClose(1, after.Radius);
                L->Remove(i + 1, f - i);
                AddDt(cut);
                // Piece i has become longer and may overlap a further piece, so the same index is
                // tried again.
                continue;
            }
            // An open chain has no way round from its last point to its first, so nothing can be
            // cut off here.
            if (L->IsClose() == 0) {
                delete cut;
                ++i;
                continue;
            }
            // The overlap wraps round the chain's start.
            const int n = L->GetCount();
            // With 10 points, i = 8 and f = 1, points 9, 0 and 1 form the cut loop and points 2 to
            // 8 stay.
            for (int k = i + 1; k < n; ++k) {
                ArcLine it{};
                L->CDtArcLine::GetDt(k, &it);
                cut->CDtArcLine::AddDt(it);
            }
            for (int k = 0; k <= f; ++k) {
                ArcLine it{};
                L->CDtArcLine::GetDt(k, &it);
                cut->CDtArcLine::AddDt(it);
            }
            ArcLine after{};
            L->CDtArcLine::GetDt(f + 1, &after);
            cut->SetClose(1, after.Radius);
            AddDt(cut);
            std::vector<ArcLine> keep;
            for (int k = f + 1; k <= i; ++k) {
                ArcLine it{};
                L->CDtArcLine::GetDt(k, &it);
                keep.push_back(it);
            }
            // Point i goes to the front, giving 8, 2, 3 ... 7, so that the joined piece from 8 to
            // 2 becomes piece 0 and the chain closes from 7 to 8. As f < i, keep has an element to
            // move.
            std::rotate(keep.begin(), keep.end() - 1, keep.end());
            L->Remove(-1, 0);
            for (const ArcLine& it : keep) L->CDtArcLine::AddDt(it);
            if (L->GetCount() <= 5) break;
            // The points have been renumbered, so the search begins again at the first piece.
            i = 0;
        }
    }
    CQoLoopArray loops;
    loops = *this;
    RemoveAll();
    for (int li = 0; li < loops.GetCount(); ++li) {
        CQoLoopArray pieces;
        pieces.SelfCrossDivide2(loops.GetDt(li), sense, source, distance, side);
        Append(pieces);
    }
    return GetCount();
}

// Returns 1 when out holds at least one loop. Loops in out remember their source by its index in
// this array, and the later steps depend on that index to pair holes with outlines.
int CQoLoopArray::Offset(CQoLoopArray* out, double distance, int side, unsigned mode) const {
    out->RemoveAll();
    // Set when a source did not give exactly one whole loop of its own sense; containment can then
    // not be carried over from the sources and is worked out anew at the end.
    bool incomplete = false;
    for (int s = 0; s < GetCount(); ++s) {
        const CQoLoop* S = GetDt(s);
        if (S == nullptr || S->GetCount() < 2) {
            incomplete = true;
            continue;
        }
        const int W = S->IsClose() != 0 ? S->GetDir() : 0;
        // A source with this condition bit is passed on unchanged instead of being offset.
        if ((S->GetCondition() & 1) != 0) {
            auto* copy = new CQoLoop(*S);
            copy->SetSrcIndex(s);
            copy->DelCrossInfo(-1);
            out->AddDt(copy);
            continue;
        }
        CDtArcLine prepared(*S);
        CDtArcLine::OffsetInit(&prepared, distance, S->IsClose() != 0 && side == W ? side * 2 : side,
                               static_cast<int>(mode));
        CDtArcLine offset;
        offset.Offset(prepared, distance, side, static_cast<int>((mode & 1) != 0 ? mode : mode | 0x10));
        if (offset.GetCount() < 2) {
            incomplete = true;
            continue;
        }
        CQoLoopArray pieces;
        // Mode bit 1 selects the plain division; otherwise 0x10 is added for the offset and
        // overlapping pieces are split off first.
        if ((mode & 1) != 0) {
            pieces.SelfCrossDivide2(&offset, W, S, distance, side);
        } else {
            pieces.SelfCrossDivide2_Extend(&offset, W, S, distance, side);
        }
        auto keep = [&](CQoLoop* p, std::uint32_t flags) {
            p->CDtArcLine::Bind(0);
            // For pieces that are not outlines this is still an index into the source array; the
            // pass that gives holes to their outlines replaces it with an index into out.
            p->SetInclude(p->GetDir() < 0 ? -1 : S->GetInclude());
            p->SetIncludeCount(0);
            p->SetSrcIndex(s);
            p->SetCondition(S->GetCondition());
            p->SetFlags(flags);
            p->DelCrossInfo(-1);
            out->AddDt(p);
        };
        if (pieces.GetCount() == 1) {
            CQoLoop* P = pieces.GetDt(0);
            auto senseOf = [&] { return P->IsClose() != 0 && P->GetDir() != 0 ? P->GetDir() : P->CDtArcLine::CheckDir(); };
            int g = senseOf();
            if (g == 0 || g != W) {
                // A piece with no sense or the wrong one is run through Bind(1) and measured again
                // before it is judged.
                P->CDtArcLine::Bind(1);
                g = senseOf();
            }
            if (S->IsClose() != 0) {
                // A closed source whose offset has no turning has collapsed and leaves nothing.
                if (g == 0) continue;
                if (P->GetCount() < 2 || g != W) {
                    // Turned inside out by the offset: nothing is left of it on this side.
                    if ((side >= 0 && g < 0 && W > 0) || (side < 0 && g > 0 && W < 0)) continue;
                    incomplete = true;
                }
            }
            // The slot is set to null before out takes the loop, or pieces would delete it when it
            // goes out of scope.
            pieces.SetDt(0, nullptr);
            P->SetDir(g);
            keep(P, P->GetFlags() | (S->GetFlags() & CQoLoop::kFixOutLoop));
            continue;
        }
        for (int k = 0; k < pieces.GetCount(); ++k) {
            CQoLoop* P = pieces.GetDt(k);
            P->SetDir(P->CDtArcLine::CheckDir());
            // A closed source may yield just closed pieces with a direction and more than one
            // point; the rest are deleted together with pieces.
            if (S->IsClose() != 0 && !(P->GetDir() != 0 && P->IsClose() != 0 && P->GetCount() > 1)) continue;
            pieces.SetDt(k, nullptr);
            const std::uint32_t inherited =
                S->GetFlags() & (CQoLoop::kFixOutLoop | CQoLoop::kBindInc | CQoLoop::kBindSame);
            // kKeep marks pieces of an open source, which the pass that assigns holes leaves
            // alone.
            keep(P, inherited | CQoLoop::kDivide | P->GetFlags() | (S->IsClose() == 0 ? std::uint32_t{CQoLoop::kKeep} : 0u));
        }
        incomplete = true;
    }

    auto sourceOf = [&](const CQoLoop& l) -> const CQoLoop* {
        const int i = l.GetSrcIndex();
        return i >= 0 && i < GetCount() ? GetDt(i) : nullptr;
    };
    // Outline pieces that a hole's offset swallowed.
    for (int c = 0; c < out->GetCount(); ++c) {
        CQoLoop* C = out->GetDt(c);
        if (C == nullptr || C->GetDir() >= 0 || C->IsDivide() == 0) continue;
        for (int h = 0; h < out->GetCount(); ++h) {
            const CQoLoop* H = out->GetDt(h);
            if (H == nullptr || H->GetDir() <= 0) continue;
            const CQoLoop* sh = sourceOf(*H);
            // The hole must have lain in the outline this piece came from; a hole of another
            // outline does not swallow it.
            if (sh == nullptr || sh->GetInclude() != C->GetSrcIndex() || H->IsInSide2(*C) != 1) continue;
            delete C;
            // The slot is set to null rather than removed, so the indices used by these scans stay
            // valid; RemoveNULL closes the gaps afterwards.
            out->SetDt(c, nullptr);
            break;
        }
    }
    // Holes to their outlines.
    for (int h = 0; h < out->GetCount(); ++h) {
        CQoLoop* H = out->GetDt(h);
        if (H == nullptr || H->GetDir() <= 0 || (H->GetFlags() & CQoLoop::kKeep) != 0) continue;
        const CQoLoop* sh = sourceOf(*H);
        if (sh == nullptr) continue;
        for (int o = 0; o < out->GetCount(); ++o) {
            const CQoLoop* O = out->GetDt(o);
            if (O == nullptr || O->GetDir() >= 0) continue;
            if (sh->GetDir() >= 0) {
                // The outline must come from the loop that contained the source hole. When that
                // outline was divided into several pieces, the first one that holds H is taken.
                if (O->GetSrcIndex() != sh->GetInclude() || O->IsInSide2(*H) == 0) continue;
                H->SetInclude(o);
                break;
            }
            if (O->GetSrcIndex() != H->GetSrcIndex()) continue;
            // A hole cut out of an outline's own offset stays only where it lies within it.
            H->SetInclude(o);
            const DPoint p = TestPoint(*H);
            // A piece that crosses the outline or lies outside it is waste from the self-crossing.
            // H is dangling after the delete, so the scan for it must end here.
            if (H->IsCross(*O) != 0 || O->IsInSide(&p) == 0) {
                delete H;
                out->SetDt(h, nullptr);
            }
            break;
        }
    }
    out->RemoveNULL();
    out->ResetInfo(3);
    // Binding decides by include and source index whether two loops may meet, so both have to be
    // settled before this call.
    const bool bound = out->CrossLoopBind(this, distance) != 0;
    if (!bound && !incomplete) {
        for (int o = 0; o < out->GetCount(); ++o) {
            CQoLoop* O = out->GetDt(o);
            if (O->GetInclude() >= 0) continue;
            const DPoint p = FirstPoint(*O);
            for (int h = o + 1; h < out->GetCount(); ++h) {
                const CQoLoop* H = out->GetDt(h);
                // The outline's first point lying inside its own hole shows that the hole has
                // outgrown it.
                if (H->GetInclude() != o || H->IsInSide(&p, 0) == 0) continue;
                // A hole grown over its outline: the one the caller protects stays.
                if ((H->GetCondition() & 1) == 0 || (O->GetCondition() & 1) != 0) {
                    // The hole goes unless it alone is protected: if neither or both have the
                    // condition bit, the outline stays.
                    out->RemoveEx(h);
                } else {
                    out->RemoveEx(o);
                    // The next loop has moved into slot o and must be examined as well.
                    --o;
                }
                break;
            }
        }
        return out->GetCount() > 0 ? 1 : 0;
    }
    // After a binding or a divided, dropped or skipped source, the containment taken from the
    // sources may no longer hold.
    out->CheckPosition(1, 0);
    return out->GetCount() > 0 ? 1 : 0;
}
