// Sewing hatch lines into one continuous path: from each hatch line the path walks along
// the loop its end lies on to the next hatch line; the groups of lines that walk cannot
// reach are sewn on their own and joined in by a detour along a loop.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

// A hatch line's parameter: the loop at its start in the low half, at its end in the high.
int StartLoop(long p) { return static_cast<int>(p & 0xFFFF); }
int EndLoop(long p) { return static_cast<int>((p >> 16) & 0xFFFF); }
// Works on the low 32 bits only, so the result is the same whether long has 32 or 64 bits:
// 0x00020001 becomes 0x00010002. A half of 0x8000 or more that lands on top makes the result
// negative; EndLoop masks after its shift and still reads it correctly.
long SwapHalves(long p) {
    const unsigned long u = static_cast<unsigned long>(p) & 0xFFFFFFFFUL;
    return static_cast<long>(static_cast<std::int32_t>(((u & 0xFFFF) << 16) | ((u >> 16) & 0xFFFF)));
}
// In the path a hatch line carries both loop indices plus 1; loop pieces carry 0.
long PathParam(long p) { return (static_cast<long>(EndLoop(p) + 1) << 16) + StartLoop(p) + 1; }
// Undoes the plus 1 of PathParam: 65537, which is (1 << 16) + 1, gives loop 0 at both ends. A loop
// piece's 0 would give -1, so callers skip parameters of 0 before asking.
int PathStart(long p) { return StartLoop(p) - 1; }
int PathEnd(long p) { return EndLoop(p) - 1; }

DtLine Reversed(const DtLine& l) { return DtLine{l.End, l.Start}; }

// The length measured now: pieces cut after an earlier measure keep its cached value.
double Measured(CQoElemArray& a) {
    a.ResetInfo(2);
    return a.GetLength();
}

double Distance(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The perpendicular distance from p to the infinite line through l.
double LineDistance(const DtLine& l, const DPoint& p) {
    // The cross product of the line's direction and the vector to p, divided by the line's length.
    // For (0, 5) to (10, 5) and p = (10, 7) it is |10 * 2 - 0 * 10| / 10 = 2. A line without
    // length has no direction, so the plain distance to its point is taken.
    const double len = Distance(l.Start, l.End);
    if (len == 0.0) return Distance(l.Start, p);
    return std::fabs((l.End.x - l.Start.x) * (p.y - l.Start.y) - (l.End.y - l.Start.y) * (p.x - l.Start.x)) / len;
}

// The loop restarted at p, its own way or reversed.
bool LoopFrom(const CQoElemArray& loop, const DPoint* p, bool reversed, CQoElemArray* out) {
    // The copy is closed while its start is moved to p and opened again afterwards, so the caller
    // gets a chain that begins at p and can be given a new end. On false, out holds a
    // half-prepared loop and must not be used.
    if (reversed) CQoElemArray::Turn(loop, out);
    else *out = loop;
    out->SetClose(1);
    if (!out->SetLoopStart(p)) return false;
    out->SetClose(0);
    return true;
}

// The halves are swapped along with the ends, so the low half still names the loop at the start of
// the line as it now runs. This holds for raw parameters and for those of the path alike.
void AppendReversed(CQoElemArray* out, const DtLine& l, long param) {
    const DtLine r = Reversed(l);
    out->AddDt(&r, SwapHalves(param));
}

}  // namespace

// Does nothing; SewHatching hands it each group of lines that it drops.
void qoDebugDrawElemArray(const CQoElemArray*, ...) {}

// Tries the loop both ways round from one point to the other and keeps the shorter route; on equal
// lengths the loop's own direction wins. On a 10 x 10 square, (10, 5) to (10, 7) is 2 one way and
// 38 the other, so 2 is taken. If neither way can be cut at both points, the result is 0 and out
// is empty. Because out is cleared first, it must not be the loop itself.
int CQoElemLoopArray::GetShortRoot(const CQoElemArray& loop, const DPoint* from, const DPoint* to, CQoElemArray* out) {
    out->Remove(-1, 0);
    CQoElemArray ahead, back;
    const bool a = LoopFrom(loop, from, false, &ahead) && ahead.SetTipPoint(nullptr, to);
    const bool b = LoopFrom(loop, from, true, &back) && back.SetTipPoint(nullptr, to);
    if (!a && !b) return 0;
    if (b && (!a || Measured(back) < Measured(ahead))) *out = back;
    else *out = ahead;
    // The route is an open piece, not a loop nested in another, so it names no outer loop.
    out->m_nOuterLoop = -1;
    return 1;
}

// Follows hatch lines from loop to loop until target is reached, taking the first fitting line in
// the list without ever backtracking. Lines must carry path parameters and are used only in their
// stored direction. The route begins at the first hatch line's start, so the caller has to lead up
// to it. When loop equals target the result is 1 with an empty route; on 0, out may hold part of
// one.
int CQoElemLoopArray::FindNextRoot(const CQoElemLoopArray& loops, const CQoElemArray& lines, int loop, int target,
                                   int previous, CQoElemArray* out) {
    out->Remove(-1, 0);
    std::vector<int> used;
    for (int cur = loop, prev = previous; cur != target;) {
        int found = -1;
        long param = 0;
        DtElem item;
        for (int i = 0; i < lines.GetCount() && found < 0; ++i) {
            long p = 0;
            if (lines.GetKind(i) != kDtElemLine || lines.GetElem(i, &item, &p) < 0 || p == 0) continue;
            // A line leading straight back to the loop just left is passed over, otherwise two
            // loops joined both ways would be walked to and fro.
            if (PathStart(p) == cur && PathEnd(p) != prev) {
                found = i;
                param = p;
            }
        }
        // Meeting a line a second time means the search runs in a circle; without this check the
        // loop would not end.
        if (found < 0 || std::find(used.begin(), used.end(), found) != used.end()) return 0;
        used.push_back(found);
        lines.GetElem(found, &item, nullptr);
        const DtLine line = item.Line;
        // From the second line on, a piece along the current loop closes the gap between the
        // previous line's end and this line's start.
        if (out->GetCount() > 0) {
            DPoint end;
            CQoElemArray piece;
            const CQoElemArray* l = loops.GetDt(cur);
            if (l == nullptr || !out->GetTipPoint(nullptr, &end) || !GetShortRoot(*l, &end, &line.Start, &piece))
                return 0;
            out->Append(piece);
        }
        out->AddDt(&line, param);
        prev = cur;
        cur = PathEnd(param);
    }
    return 1;
}

// Finds a route from the end of the last hatch line to a point on the target loop, trying the
// simplest case first: along the loop at the line's end, back over the line, through one other
// hatch line, and at last through a chain of them. The parameters in sub and lastParam are path
// parameters. Only a result of 1 makes out usable, since a failed attempt may leave pieces in it.
int CQoElemLoopArray::GetMoveRoot(const CQoElemLoopArray& loops, const CQoElemArray& sub, const CQoElem& last,
                                  long lastParam, const DPoint* target, int targetLoop, CQoElemArray* out) {
    out->Remove(-1, 0);
    if (!last.IsLine()) return 0;
    const DtLine l = last.m_Line;
    const int lo = PathStart(lastParam), hi = PathEnd(lastParam);
    const CQoElemArray* goal = loops.GetDt(targetLoop);
    if (goal == nullptr) return 0;
    if (hi == targetLoop) return GetShortRoot(*goal, &l.End, target, out);
    CQoElemArray piece;
    if (lo == targetLoop) {
        AppendReversed(out, l, lastParam);
        if (!GetShortRoot(*goal, &l.Start, target, &piece)) return 0;
        out->Append(piece);
        return 1;
    }
    // Through another hatch line that joins the target loop to one of the line's loops.
    DtElem item;
    for (int i = 0; i < sub.GetCount(); ++i) {
        long p = 0;
        if (sub.GetKind(i) != kDtElemLine || sub.GetElem(i, &item, &p) < 0 || p == 0) continue;
        const int a = PathStart(p), b = PathEnd(p);
        if (a != targetLoop && b != targetLoop) continue;
        // The loop at the line's end is preferred, because leaving from its start means running
        // back over the line first. With hi = 2, lo = 1 and target 0, a line joining 0 and 2 is
        // entered from loop 2.
        const int from = (a == hi || b == hi) ? hi : ((a == lo || b == lo) ? lo : -1);
        if (from < 0 || from == targetLoop) continue;
        DtLine via = item.Line;
        // The joining line has to run away from the loop it is entered on, so one stored the other
        // way is turned, parameter included.
        if (a != from) {
            via = Reversed(via);
            p = SwapHalves(p);
        }
        // An earlier candidate may have failed halfway and left its pieces here.
        out->Remove(-1, 0);
        if (from == lo) AppendReversed(out, l, lastParam);
        const DPoint start = from == hi ? l.End : l.Start;
        const CQoElemArray* own = loops.GetDt(from);
        if (own == nullptr || !GetShortRoot(*own, &start, &via.Start, &piece)) continue;
        out->Append(piece);
        out->AddDt(&via, p);
        if (!GetShortRoot(*goal, &via.End, target, &piece)) continue;
        out->Append(piece);
        return 1;
    }
    // Through the chain of hatch lines that leads from the target loop to the line's end.
    CQoElemArray chain;
    // The chain is searched backwards, from the target loop to the line's end, and turned as a
    // whole afterwards.
    const CQoElemArray* endLoop = loops.GetDt(hi);
    DPoint end;
    if (endLoop == nullptr || !FindNextRoot(loops, sub, targetLoop, hi, -1, &chain) ||
        !chain.GetTipPoint(nullptr, &end) || !GetShortRoot(*endLoop, &end, &l.End, &piece))
        return 0;
    chain.Append(piece);
    DPoint first;
    if (chain.GetTipPoint(&first, nullptr) && GetShortRoot(*goal, target, &first, &piece)) {
        piece.Append(chain);
        chain = piece;
    }
    CQoElemArray::Turn(chain, out);
    // The chain now runs the other way, so each hatch line's start and end loops change places;
    // loop pieces keep their 0.
    for (int i = 0; i < out->GetCount(); ++i)
        if (out->GetParam(i) != 0) out->SetParam(i, SwapHalves(out->GetParam(i)));
    return 1;
}

// Takes each line it sews out of lines, so the caller's array is used up. The parameters in lines
// are plain loop indices, while those in path are raised by 1. A zero x skips the joining of
// unreached groups, which is what keeps the recursive call below to one level. The result is 0 if
// the first element is no line or a needed loop is missing, and path may then be partly filled.
int CQoElemLoopArray::SewHatching(const CQoElemLoopArray& loops, CQoElemArray& lines, double x, CQoElemArray* path,
                                  int* startLoop, int first) {
    CQoElem e;
    long param = 0;
    if (!lines.GetElem(first, &e, &param) || !e.IsLine()) return 0;
    if (loops.GetCount() == 0) return 0;
    if (startLoop != nullptr) *startLoop = StartLoop(param);
    const int pathStartLoop = StartLoop(param);
    int side = -1;
    DtLine current = e.m_Line;
    int index = first;
    bool lastWasEnd = false;
    DtLine lastLine = current;
    long lastParam = param;
    for (;;) {
        if (path->GetCount() > 0) path->SetTipPoint(nullptr, &current.Start);
        const CQoElem line(&current);
        path->ConnectElem(line, PathParam(param));
        // Compared before the removal, while the count still includes this line.
        lastWasEnd = index == lines.GetCount() - 1;
        lastLine = current;
        lastParam = param;
        lines.Remove(index, 1);

        const int endLoop = EndLoop(param);
        const CQoElemArray* loop = loops.GetDt(endLoop);
        if (loop == nullptr) return 0;
        CQoElemArray piece;
        CQoElem next;
        long nextParam = 0;
        int s = side;
        int r = lines.GetCount() > 0 ? GetSewLine(lines, endLoop, *loop, CDtLine(current), index, s, x, &piece, &next,
                                                  &nextParam)
                                     : -1;
        bool found = r >= 0 && next.IsLine();
        // Nothing follows from the line's end, so the walk is tried from its start. That means
        // running back over the line: it is searched reversed, with the side changed over, and put
        // in front of the piece found.
        if (!found && lines.GetCount() > 0 && StartLoop(param) != endLoop) {
            const CQoElemArray* other = loops.GetDt(StartLoop(param));
            if (other == nullptr) return 0;
            s = -side;
            r = GetSewLine(lines, StartLoop(param), *other, CDtLine(Reversed(current)), index, s, x, &piece, &next,
                           &nextParam);
            found = r >= 0 && next.IsLine();
            if (found) {
                CQoElemArray back;
                AppendReversed(&back, current, PathParam(param));
                back.Append(piece);
                piece = back;
            }
        }
        if (!found) break;
        // Far from the current line the other way round the loop may be shorter.
        if (LineDistance(current, next.m_Line.Start) > x + qoCalErrDistGet()) {
            const int loopIndex = EndLoop(param);
            const CQoElemArray* l = loops.GetDt(loopIndex);
            CQoElemArray otherPiece;
            CQoElem otherNext;
            long otherParam = 0;
            int otherSide = -s;
            int ro = -1;
            // A circle is turned for the other way round, and both pieces are cut to end at their
            // next line's start so that their lengths can be compared.
            if (!l->IsCircle()) {
                ro = GetSewLine(lines, loopIndex, *l, CDtLine(current), index, otherSide, 0.0, &otherPiece, &otherNext,
                                &otherParam);
            } else {
                CQoElemArray reversed;
                CQoElemArray::Turn(*l, &reversed);
                const DtLine used = CQoElemArray(*l).CheckDir() < 0 ? Reversed(current) : current;
                ro = GetSewLine(lines, loopIndex, reversed, CDtLine(used), index, otherSide, x, &otherPiece,
                                &otherNext, &otherParam);
                if (ro >= 0 && otherNext.IsLine()) {
                    piece.SetTipPoint(nullptr, &next.m_Line.Start);
                    if (!otherPiece.SetTipPoint(&used.Start, nullptr)) otherPiece.InsertDt(0, &used, 0);
                    otherPiece.SetTipPoint(nullptr, &otherNext.m_Line.Start);
                }
            }
            if (ro >= 0 && otherNext.IsLine()) {
                // Only a group begun at an index above 0 can use this: the other way wins whatever
                // its length if its next line ends on the loop where the path started and the
                // nearer choice does not.
                const bool toStart = first > 0 && EndLoop(otherParam) == pathStartLoop && EndLoop(nextParam) != pathStartLoop;
                if (toStart || Measured(otherPiece) < Measured(piece)) {
                    piece = otherPiece;
                    next = otherNext;
                    nextParam = otherParam;
                    r = ro;
                    s = otherSide;
                }
            }
        }
        path->Append(piece);
        // The side changes with each line. The index r stays valid because nothing is removed from
        // lines between the search and the next round.
        side = -s;
        current = next.m_Line;
        param = nextParam;
        index = r;
    }

    // The lines the walk did not reach, sewn group by group and joined in by a detour.
    bool firstGroup = true;
    // Each round removes at least the group's first line, so this ends even when groups are
    // dropped.
    while (lines.GetCount() > 0 && !ZERO(x)) {
        int group = 0;
        // If the walk stopped on the last line listed, and the line now last starts on the same
        // loop exactly x away, the path runs back over its last line and the group begins with
        // that neighbour. With x = 2, a walk ending at height 9 picks up a line at height 7 this
        // way.
        if (firstGroup && lastWasEnd) {
            CQoElem tail;
            long tailParam = 0;
            const int li = lines.GetCount() - 1;
            if (lines.GetElem(li, &tail, &tailParam) && tail.IsLine() && StartLoop(tailParam) == StartLoop(lastParam) &&
                ZERO(LineDistance(lastLine, tail.m_Line.Start) - x)) {
                AppendReversed(path, lastLine, PathParam(lastParam));
                group = li;
            }
        }
        firstGroup = false;
        CQoElem head;
        if (!lines.GetElem(group, &head, nullptr) || !head.IsLine()) return 0;
        CQoElemArray sub;
        int subLoop = 0;
        SewHatching(loops, lines, 0.0, &sub, &subLoop, group);
        CQoElem subFirst;
        if (!sub.GetElem(0, &subFirst, nullptr) || !subFirst.IsLine()) return 0;
        const CQoElemArray* startLoopArray = loops.GetDt(subLoop);
        if (startLoopArray == nullptr) return 0;
        CQoElemArray ways[2];
        int insertAt[2] = {-1, -1};
        {
            // Widened to at least 0.001, or to ten times a larger setting: 0.0001 becomes 0.001
            // and 0.002 becomes 0.02. The block bounds the life of this change.
            const double e = qoCalErrDistGet();
            const CQoErrorDist wider(e < 0.001 ? 0.001 : 10.0 * e);
            DPoint subStart;
            sub.GetTipPoint(&subStart, nullptr);
            // Both ways start at the group's first point, one along the loop and one against it.
            for (int w = 0; w < 2; ++w) {
                if (!LoopFrom(*startLoopArray, &subStart, w == 1, &ways[w])) ways[w].Remove(-1, 0);
            }
            DtElem item;
            // Each hit cuts the way back to that point, and later hits count only if they lie on
            // what is left. Hits at distances 12, 30 and 5 cut it to 12, pass over 30 and cut it
            // to 5, so the nearest junction remains.
            for (int i = 0; i < path->GetCount(); ++i) {
                long p = 0;
                if (path->GetKind(i) != kDtElemLine || path->GetElem(i, &item, &p) < 0 || p == 0) continue;
                if (PathStart(p) != subLoop && PathEnd(p) != subLoop) continue;
                // A line ending on the group's loop is joined behind its end, otherwise in front
                // of its start; its end is preferred if both lie there.
                const bool atEnd = PathEnd(p) == subLoop;
                const DPoint at = atEnd ? item.Line.End : item.Line.Start;
                for (int w = 0; w < 2; ++w)
                    if (ways[w].GetCount() > 0 && ways[w].IsOnLine(&at) && ways[w].SetTipPoint(nullptr, &at))
                        insertAt[w] = atEnd ? i + 1 : i;
            }
        }
        if (insertAt[0] < 0 && insertAt[1] < 0) {
            // No way to join this group in: it is dropped.
            qoDebugDrawElemArray(&sub);
            continue;
        }
        int w = insertAt[0] >= 0 ? 0 : 1;
        if (insertAt[0] >= 0 && insertAt[1] >= 0 && Measured(ways[1]) < Measured(ways[0])) w = 1;
        CQoElemArray joined;
        // The way was built from the group to the path; turned, it leads from the path to the
        // group.
        CQoElemArray::Turn(ways[w], &joined);
        joined.Append(sub);
        const int at = insertAt[w];
        if (at < path->GetCount() - 1) {
            // A way back to where the detour left the path.
            CQoElem lastLine2;
            long lp = 0;
            int li = -1;
            for (int i = joined.GetCount() - 1; i >= 0 && li < 0; --i)
                if (joined.GetKind(i) == kDtElemLine && joined.GetParam(i) != 0) li = i;
            DPoint back0, back1;
            // back1 is the start of the detour, where it left the path, and back0 its far end; the
            // route has to lead from back0 to back1.
            joined.GetTipPoint(&back1, &back0);
            CQoElemArray route;
            bool ok = false;
            if (li >= 0 && joined.GetElem(li, &lastLine2, &lp)) {
                if (PathEnd(lp) == subLoop) {
                    ok = GetShortRoot(*startLoopArray, &back0, &back1, &route) != 0;
                } else if (PathStart(lp) == subLoop) {
                    // lp was read from joined and is a path parameter already, so PathParam must
                    // not be applied again.
                    AppendReversed(&route, lastLine2.m_Line, lp);
                    CQoElemArray rest;
                    ok = GetShortRoot(*startLoopArray, &lastLine2.m_Line.Start, &back1, &rest) != 0;
                    route.Append(rest);
                } else {
                    ok = GetMoveRoot(loops, joined, lastLine2, lp, &back1, subLoop, &route) != 0;
                }
            }
            // Without a way back, inserting the group would tear the path apart there, so the
            // group is dropped and none of it enters the path.
            if (!ok) {
                qoDebugDrawElemArray(&sub);
                continue;
            }
            joined.Append(route);
        }
        // This shifts the elements behind it, which is why the junctions are searched afresh for
        // each group.
        path->Insert(at, joined);
    }
    // Dropped groups do not change the result; 1 does not mean that each line is in the path.
    return 1;
}
