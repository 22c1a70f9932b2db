// Loop-array operations that make new loops: clipping a chain against a loop, repeated
// inward offsets and the shapes between two outlines.
#include <algorithm>
#include <cmath>
#include <memory>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/point_array.h"

namespace {

// Builds new loops from given chains and adds them to the array: the parts of a chain on one side
// of a loop, successive offsets, and shapes between two outlines. ClipAdd cuts at the crossings
// and judges each part by one point. The public Offset clears the array and starts the recursive
// one, which makes a generation at a time and calls itself for each piece once an offset falls
// apart. There m_nOuterLoop links a loop to the one it was offset from, and m_nDepth holds its
// generation. ClipAdd and the morphing functions add to what the array already holds.
bool MiddleOfFirst(const CQoElemArray& a, DPoint* p) {
    CQoElem e;
    return a.GetElem(0, &e, nullptr) && e.GetMiddlePoint(p);
}

}  // namespace

// Adds the parts of subject inside clip, or outside it when outside is set, and returns how many
// were added. An empty clip lets the whole subject through in both cases.
int CQoElemLoopArray::ClipAdd(const CQoElemArray& clip, const CQoElemArray& subject, int outside) {
    auto wanted = [&](const DPoint& p) { return (clip.IsInSide(&p) != 0) != (outside != 0); };
    // 1 added, 0 on the other side, -1 when the part could not be added.
    auto judged = [&](const CQoElemArray& part) {
        DPoint m;
        if (!MiddleOfFirst(part, &m) || !wanted(m)) return 0;
        return AddDt(part) >= 0 ? 1 : -1;
    };
    if (subject.GetCount() == 0) return 0;
    if (clip.GetCount() == 0) return AddDt(subject) >= 0 ? 1 : 0;
    CDPointArray cross;
    const int n = subject.GetCrossPoint(clip, &cross);
    DPoint start;
    if (!subject.GetTipPoint(&start, nullptr) && !MiddleOfFirst(subject, &start)) return 0;
    if (n == 0) return wanted(start) && AddDt(subject) >= 0 ? 1 : 0;
    if (n == 1) {
        if (subject.IsClose()) return AddDt(subject) >= 0 ? 1 : 0;
        CQoElemArray first, second;
        if (!subject.Divide(&cross[0], &first, &second)) return judged(subject) > 0 ? 1 : 0;
        // With a single cut the two parts lie on opposite sides, so the start point decides which
        // of them is kept.
        return AddDt(wanted(start) ? first : second) >= 0 ? 1 : 0;
    }
    CQoElemArray rest(subject);
    int k = 0;
    if (rest.IsClose()) {
        // Starting the closed chain at the first crossing uses that crossing up, so cutting begins
        // with the second. Two crossings then give two parts, where an open chain would give
        // three.
        rest.SetTipPoint(&cross[0], nullptr);
        rest.SetClose(0);
        k = 1;
    }
    int added = 0;
    for (; k < n; ++k) {
        CQoElemArray part, after;
        if (!rest.Divide(&cross[k], &part, &after)) {
            // What cannot be cut further is judged whole, once.
            return added + (judged(rest) > 0 ? 1 : 0);
        }
        const int r = judged(part);
        // Each cut is made in what the last one left over, so the crossings have to come in order
        // along the subject.
        rest = after;
        if (r < 0) break;
        added += r;
    }
    return added + (judged(rest) > 0 ? 1 : 0);
}

int CQoElemLoopArray::Offset(const CQoElemArray& chain, int n, double x, int side, unsigned long flags) {
    RemoveAll();
    int limit = n;
    // Without a count or a side the run is unlimited, and the chain's own direction gives the
    // side, replacing any side passed in.
    if (n <= 0 || side == 0) {
        side = CQoElemArray(chain).CheckDir();
        x = std::fabs(x);
        limit = 0;
        // Without a distance the offset would copy the chain for ever.
        if (ZERO(x)) return 0;
    }
    return Offset(chain, -1, 0, limit, x, side, flags);
}

namespace {

double AreaOf(const CQoElemArray& a) {
    CQoElemArray::Section s;
    a.AnalizeSum(&s);
    return s.Area;
}

}  // namespace

// parent is the index of the loop that chain was copied from, or -1 for the first generation.
// limit is an absolute depth shared by all branches, with 0 or less for no limit.
int CQoElemLoopArray::Offset(const CQoElemArray& chain, int parent, int depth, int limit, double x, int side,
                             unsigned long flags) {
    CQoElemArray source(chain);
    const int d0 = source.IsClose() ? source.CheckDir() : 0;
    const int elemFlags = (flags & 1) != 0 ? 3 : static_cast<int>(flags & 4);
    // An unlimited run ends at the latest when the generations would have crossed the whole
    // chain: an open chain could otherwise be offset for ever.
    int cap = limit;
    if (limit <= 0) {
        DRect r;
        if (!source.GetMaxRect(&r) || ZERO(x)) return GetCount();
        // For an extent of 100 by 40 and a distance of 7 this allows 14 + 2 = 16 more generations.
        // The bound of 1e6 keeps the quotient within the range of int.
        cap = depth + static_cast<int>(std::min(1e6, std::max(r.Max.x - r.Min.x, r.Max.y - r.Min.y) / std::fabs(x))) + 2;
    }
    while (depth < cap) {
        CQoElemArray prepared(source), next;
        CQoElemArray::OffsetInit(&prepared, x, side);
        double used = x;
        int r = next.Offset(prepared, x, side, elemFlags);
        // Flag 2 allows a second try at two thirds of the distance, so 3 becomes 2. It starts from
        // a fresh copy of the source because OffsetInit works on the chain it is given.
        if (r == 0 && (flags & 2) != 0) {
            used = 2.0 * x / 3.0;
            prepared = source;
            CQoElemArray::OffsetInit(&prepared, used, side);
            r = next.Offset(prepared, used, side, elemFlags & ~2);
        }
        if (r == 0) break;
        const int dir = next.CheckDir();
        next.SetDir(dir);
        if (d0 != 0 && dir != d0) break;  // turned over
        // A single open line or a growing arc would never run out. After the first generation an
        // unlimited run therefore goes on only while the arc comes closer to its centre.
        if (!source.IsClose() && source.GetCount() == 1 && limit <= 0 && depth > 0) {
            CQoElem first, src;
            if (next.GetElem(0, &first, nullptr) && first.IsLine()) break;
            DPoint s;
            if (first.IsArc() && source.GetElem(0, &src, nullptr) && src.IsArc() && first.GetTipPoint(&s, nullptr) &&
                std::hypot(s.x - src.m_Arc.Center.x, s.y - src.m_Arc.Center.y) >= src.m_Arc.R)
                break;
        }
        CQoElemLoopArray pieces;
        const int k = pieces.SelfCrossDivide(next, &source, used, side);
        // The holder stays valid while loops are added, since m_loops stores pointers and only the
        // pointers move.
        CQoElemArray* holder = parent >= 0 ? m_loops[parent] : nullptr;
        if (holder != nullptr) holder->m_nHoleCount = k;
        if (k > 1) {
            std::vector<CQoElemArray*> list;
            for (int i = 0; i < pieces.GetCount(); ++i) list.push_back(pieces.m_loops[i]);
            if ((flags & 0x10) != 0) {
                const bool descending = (flags & 0x20) != 0;
                std::stable_sort(list.begin(), list.end(), [descending](CQoElemArray* a, CQoElemArray* b) {
                    return descending ? AreaOf(*a) > AreaOf(*b) : AreaOf(*a) < AreaOf(*b);
                });
            }
            const bool reversed = (flags & 0x40) != 0;
            const int sourceDir = d0 != 0 ? d0 : source.CheckDir();
            for (CQoElemArray* piece : list) {
                if (piece == nullptr) continue;
                if (reversed) piece->Turn();
                const bool differs = piece->CheckDir() != sourceDir;
                // Only pieces that ran the same way as the source before any turning are kept. The
                // others are taken off the holder's count again.
                if (differs != reversed) {
                    if (holder != nullptr) --holder->m_nHoleCount;
                    continue;
                }
                auto taken = std::make_unique<CQoElemArray>(*piece);
                taken->m_nOuterLoop = parent;
                taken->m_nDepth = depth;
                taken->m_nHoleCount = 0;
                const int index = Add(taken.release());
                // Each piece carries on by itself from here, which is why the loop ends after the
                // split. A turned piece has its sides swapped, so the side is negated to keep
                // offsetting the same way.
                Offset(CQoElemArray(*m_loops[index]), index, depth + 1, limit, x, reversed ? -side : side, flags);
            }
            break;
        }
        if (k < 1) break;
        CQoElemArray* result = pieces.m_loops[0];
        // A small closed result may have passed through itself. If its start is nearer to the
        // source than the distance used, say 3 instead of 5, the run stops.
        if (result->IsClose() && result->GetCount() < 4) {
            DPoint s;
            if (result->GetTipPoint(&s, nullptr) && prepared.GetDistance(&s, nullptr) < std::fabs(used) - qoCalErrDistGet())
                break;
        }
        result->m_nOuterLoop = parent;
        result->m_nDepth = depth;
        result->m_nHoleCount = 0;
        parent = AddDt(*result);
        source = *m_loops[parent];
        ++depth;
    }
    return GetCount();
}

// Adds steps - 1 shapes and neither end shape: 4 steps give t = 0.25, 0.5 and 0.75. If one shape
// fails, 0 is returned and those added before it stay.
int CQoElemLoopArray::MorphingEx(const CQoElemArray& from, const CQoElemArray& to, int relate, int steps, double x) {
    CQoElemArray a(from), b(to);
    // Morphing pairs the elements of both chains, so differing counts must be matched first, and
    // circles go the same way.
    if (relate || a.GetCount() != b.GetCount() || a.IsCircle() || b.IsCircle()) {
        if (!CQoElemArray::RelationLength(a, b)) return 0;
    }
    if (steps < 2) {
        if (!ZEROGR(x)) return 0;
        CQoElemArray half;
        double largest = 0.0;
        if (!CQoElemArray::Morphing(a, b, 0.5, &half, &largest, nullptr)) return 0;
        // The quotient is rounded up: 10 at a spacing of 3 gives 4 steps, and 9 gives exactly 3.
        // The 1e-8 keeps a quotient just under a whole number from losing a step.
        steps = static_cast<int>(std::trunc(largest / x + 1e-8));
        if (ZEROGR(largest - x * steps)) ++steps;
    }
    double t = 0.0;
    for (int k = 1; k < steps; ++k) {
        t += 1.0 / steps;
        auto shape = std::make_unique<CQoElemArray>();
        if (!CQoElemArray::Morphing(a, b, t, shape.get(), nullptr, nullptr)) return 0;
        Add(shape.release());
    }
    return 1;
}

int CQoElemLoopArray::Morphing(const CQoElemArray& from, const CQoElemArray& to, int relate, int steps) {
    return MorphingEx(from, to, relate, steps, 0.0);
}

// The type of the last argument picks the overload: an int is a number of steps, a double the
// spacing from which the steps are worked out.
int CQoElemLoopArray::Morphing(const CQoElemArray& from, const CQoElemArray& to, int relate, double x) {
    return MorphingEx(from, to, relate, 0, x);
}
