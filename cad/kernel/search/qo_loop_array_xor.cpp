// The boundary difference of two loop sets: the first set's boundary less what it shares
// with the second.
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

// One stretch of a chain between two cut points: its end and the signed radius of the
// chain's piece it belongs to (a part of a piece keeps the piece's circle and side).
struct Stretch {
    DPoint From;
    ArcLine To;
    bool Shared;
};

// The chain's pieces cut at every point of d that lies inside one of them, in order.
std::vector<Stretch> CutAtPoints(const CQoLoop& t, const CDtArcLine& d) {
    std::vector<Stretch> out;
    const int pieces = PieceCount(t);
    for (int k = 0; k < pieces; ++k) {
        CDtLineArc piece;
        if (t.CDtArcLine::GetDt(k, &piece) == 0) continue;
        ArcLine from{}, to{};
        t.CDtArcLine::GetDt(k, &from, &to);
        std::vector<DPoint> cuts;
        for (int i = 0; i < d.GetCount(); ++i) {
            DPoint p{};
            d.GetPoint(i, &p, nullptr);
            if (Same(p, from.Point) || Same(p, to.Point) || piece.IsOnLine(&p, 0) == 0) continue;
            bool known = false;
            for (const DPoint& c : cuts) known = known || Same(c, p);
            if (!known) cuts.push_back(p);
        }
        // A piece is at most a half circle, so the chord from its start orders points along it.
        auto chord = [&](const DPoint& p) { return std::hypot(p.x - from.Point.x, p.y - from.Point.y); };
        std::sort(cuts.begin(), cuts.end(), [&](const DPoint& a, const DPoint& b) { return chord(a) < chord(b); });
        DPoint at = from.Point;
        for (const DPoint& c : cuts) {
            out.push_back(Stretch{at, ArcLine{c, to.Radius}, false});
            at = c;
        }
        out.push_back(Stretch{at, to, false});
    }
    return out;
}

// Whether the stretch lies on d: both ends and its middle.
bool OnChain(const Stretch& s, const CDtArcLine& d) {
    CDtArcLine one;
    one.AddPoint(&s.From, 0.0);
    one.AddPoint(&s.To.Point, s.To.Radius);
    CDtLineArc piece;
    if (one.GetDt(0, &piece) == 0) return false;
    DPoint m{};
    piece.GetMiddlePoint(&m);
    return d.IsOnLine(&s.From) != 0 && d.IsOnLine(&s.To.Point) != 0 && d.IsOnLine(&m) != 0;
}

CQoLoop* NewPiece(const CQoLoop& t, const DPoint& start) {
    auto* l = new CQoLoop;
    l->SetSrcIndex(t.GetSrcIndex());
    l->SetInclude(t.GetInclude());
    l->AddPoint(&start, 0.0);
    return l;
}

}  // namespace

CQoLoop* CQoLoopArray::FindDeleteTargetLoop(const DPoint* p, int* index, int skip, int first) {
    const int n = GetCount();
    const int begin = first < 0 || first >= n ? 0 : first;
    // From first to the end and round again, up to where the search began.
    for (int step = 0; step < n; ++step) {
        int at = (begin + step) % n;
        CQoLoop* t = GetDt(at);
        if (t == nullptr || at == skip || t->GetOnLineElem(p, nullptr, 0) < 0) continue;
        if (t->IsClose() != 0) {
            t->SetTipPoint(p, nullptr);
            if (index != nullptr) *index = at;
            return t;
        }
        DPoint s{}, e{};
        t->GetTipPoint(&s, &e);
        if (Same(e, *p)) continue;
        CQoLoop head, rest;
        if (t->Divide(p, &head, &rest) != 0 && head.GetCount() > 1 && rest.GetCount() > 1) {
            static_cast<CDtArcLine&>(*t) = head;
            auto* l = new CQoLoop;
            static_cast<CDtArcLine&>(*l) = rest;
            l->SetSrcIndex(t->GetSrcIndex());
            at = AddDt(l);
            t = l;
        }
        if (index != nullptr) *index = at;
        return t;
    }
    return nullptr;
}

int CQoLoopArray::FindNextPoint(const CDtArcLine& l, const CDtArcLine& d, int start, double radius, int* index,
                                DPoint* point) {
    if (l.GetCount() < 2) return -1;
    DPoint origin{};
    l.GetPoint(0, &origin, nullptr);
    const bool bounded = !ZERO(radius);
    bool entered = false;
    const int last = l.IsClose() != 0 ? l.GetCount() : l.GetCount() - 1;
    for (int i = 1; i <= last; ++i) {
        DPoint p{};
        l.GetPoint(i % l.GetCount(), &p, nullptr);
        if (bounded) {
            const bool in = std::hypot(p.x - origin.x, p.y - origin.y) < 2.0 * std::fabs(radius);
            if (in) entered = true;
            if (entered && !in) return -1;
        }
        for (int k = start < 0 ? 0 : start; k < start + 4; ++k) {
            CDtLineArc piece;
            if (d.GetDt(k, &piece) == 0) break;
            if (piece.IsOnLine(&p, 0) == 0) continue;
            if (index != nullptr) *index = i % l.GetCount();
            if (point != nullptr) *point = p;
            return k;
        }
    }
    return -1;
}

int CQoLoopArray::DeleteXor(const CQoLoopArray& a, const CQoLoopArray& b) {
    *this = a;
    for (int i = 0; i < GetCount(); ++i) {
        CQoLoop* l = GetDt(i);
        if (l == nullptr) continue;
        l->SetSrcIndex(i);
        l->SetCondition(0);
        l->SetFlags(0);
        l->SetInclude(0);
        l->SetIncludeCount(0);
    }
    for (int di = 0; di < b.GetCount(); ++di) {
        const CQoLoop* d = b.GetDt(di);
        if (d == nullptr || d->GetCount() <= 1) continue;
        CQoLoop dm(*d);
        dm.ResetInfo(3);
        for (int ti = 0; ti < GetCount(); ++ti) {
            CQoLoop* t = GetDt(ti);
            if (t == nullptr || t->GetCount() <= 1) continue;
            CQoLoop tm(*t);
            tm.ResetInfo(3);
            std::vector<Stretch> cut = CutAtPoints(*t, *d);
            bool any = false;
            for (Stretch& s : cut) {
                s.Shared = OnChain(s, *d);
                any = any || s.Shared;
            }
            if (!any) continue;
            // A loop that runs where d runs, with d's extent and length, is d itself.
            if (tm.GetMaxRect() != nullptr && tm == dm) {
                Remove(ti--);
                continue;
            }
            // The kept runs as open chains, a closed chain opened behind a shared stretch.
            std::size_t begin = 0;
            if (t->IsClose() != 0) {
                while (!cut[begin].Shared) ++begin;
                begin = (begin + 1) % cut.size();
            }
            std::vector<CQoLoop*> runs;
            CQoLoop* run = nullptr;
            for (std::size_t n = 0; n < cut.size(); ++n) {
                const Stretch& s = cut[(begin + n) % cut.size()];
                if (s.Shared) {
                    run = nullptr;
                    continue;
                }
                if (run == nullptr) {
                    run = NewPiece(*t, s.From);
                    runs.push_back(run);
                }
                run->CDtArcLine::AddDt(s.To);
            }
            delete t;
            m_items.RemoveAt(ti);
            for (std::size_t n = 0; n < runs.size(); ++n) m_items.InsertAt(ti + static_cast<int>(n), runs[n]);
            ti += static_cast<int>(runs.size()) - 1;
        }
    }
    // Stretches that continue each other become one chain again.
    for (int i = 1; i < GetCount();) {
        CQoLoop* prev = GetDt(i - 1);
        CQoLoop* l = GetDt(i);
        DPoint s{}, e{};
        if (prev->IsClose() == 0 && l->IsClose() == 0 && l->GetCount() > 0 && prev->GetCount() > 0) {
            l->GetPoint(0, &s, nullptr);
            prev->GetPoint(prev->GetCount() - 1, &e, nullptr);
            if (Same(s, e)) {
                prev->Append(*l);
                Remove(i);
                continue;
            }
        }
        ++i;
    }
    for (int i = 0; i < GetCount(); ++i) GetDt(i)->CheckClose();
    std::stable_sort(m_items.GetData(), m_items.GetData() + m_items.GetSize(), [](void* x, void* y) {
        return static_cast<CQoLoop*>(x)->GetSrcIndex() < static_cast<CQoLoop*>(y)->GetSrcIndex();
    });
    ResetInfo(3);
    return 1;
}
