// Binding two crossing loops into the loops of their combined outline.
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_loop_array.h"
#include "cad/kernel/search/qo_loop_points.h"

namespace {

using loop_points::FirstPoint;
using loop_points::LastPoint;
using loop_points::PieceCount;
using loop_points::Same;

// Outer for binding: counter-clockwise, or already bound from outer loops.
bool OuterOrBound(const CQoLoop& l) { return l.GetDir() < 0 || (l.GetFlags() & CQoLoop::kBindOut) != 0; }

// Which side of k a piece of l lies on: the middle of its first piece, then its second
// point, the middle of its second piece and so on until one is off k (1 inside, 0 outside);
// 2 when every tested point lies on k.
int PieceSide(const CQoLoop& piece, const CQoLoop& k) {
    const int pieces = PieceCount(piece);
    for (int i = 0; i < pieces; ++i) {
        CDtLineArc e;
        if (piece.CDtArcLine::GetDt(i, &e) == 0) continue;
        DPoint m{};
        e.GetMiddlePoint(&m);
        int r = k.IsInSide(&m, 2);
        if (r != 2) return r;
        if (i + 1 < piece.GetCount()) {
            piece.GetPoint(i + 1, &m, nullptr);
            r = k.IsInSide(&m, 2);
            if (r != 2) return r;
        }
    }
    return 2;
}

// Whether the stretch whose middle is m stays: outside k (keepOutside), else inside it.
bool Kept(const CQoLoop& k, const DPoint& m, int keepOutside) {
    return keepOutside != 0 ? k.IsInSide(&m, 0) == 0 : k.IsInSide(&m, 1) == 1;
}

// Appends a kept stretch to the current chain, starting a chain of out when there is none.
void KeepStretch(const CDtLineArc& stretch, CQoLoop** current, CQoLoopArray* out, int* made) {
    if (*current == nullptr) {
        *current = new CQoLoop;
        out->AddDt(*current);
        ++*made;
    }
    (*current)->CDtArcLine::AddDt(stretch);
}

// Cuts the stretches of piece at its crossings (ordered along it) and keeps or drops each.
void DivideStretches(CDtLineArc piece, const CDPointArray& xs, const CQoLoop& k, int keepOutside,
                     CQoLoop** current, CQoLoopArray* out, int* made) {
    auto test = [&](const CDtLineArc& s) {
        DPoint m{};
        s.GetMiddlePoint(&m);
        if (Kept(k, m, keepOutside)) {
            KeepStretch(s, current, out, made);
        } else {
            *current = nullptr;
        }
    };
    for (int i = 0; i < xs.GetCount(); ++i) {
        const DPoint x = xs.GetAt(i);
        CDtLineArc before, after;
        if (piece.Divide(&x, &before, &after) == 0) continue;
        test(before);
        piece = after;
    }
    test(piece);
}

}  // namespace

int CQoLoopArray::LoopBind2_ElemCross(const DtLine* l, const CQoLoop* loop, CDPointArray* out) {
    out->RemoveAll();
    DPoint buf[16];
    for (int start = 0;;) {
        int n = 0;
        const int k = loop->FindCrossElem(l, start, buf, 16, &n);
        if (k < 0) break;
        start = k + 1;
        CDtLineArc e;
        loop->CDtArcLine::GetDt(k, &e);
        if (n == 1 && e.IsArc() != 0) {
            // A line that only touches an arc does not cross the loop there.
            DPoint t[2];
            if (CDtArc(e.m_Arc).GetCrossPointEx(l, t) == 1) continue;
        }
        for (int i = 0; i < n; ++i) {
            if (!Same(buf[i], l->Start) && !Same(buf[i], l->End)) out->Add(buf[i]);
        }
    }
    return out->GetCount();
}

int CQoLoopArray::LoopBind2_ElemCross(const DtArc* a, const CQoLoop* loop, CDPointArray* out) {
    out->RemoveAll();
    const CDtArc arc(*a);
    DtArc full = *a;
    full.Condition |= kDtFull;
    DPoint s{}, t{};
    arc.GetTipPoint(&s, &t);
    DPoint buf[16];
    for (int start = 0;;) {
        int n = 0;
        const int k = loop->FindCrossElem(&full, start, buf, 16, &n);
        if (k < 0) break;
        start = k + 1;
        if (n == 1) {
            CDtLineArc e;
            loop->CDtArcLine::GetDt(k, &e);
            DPoint es{}, ee{};
            e.GetTipPoint(&es, &ee);
            // A single crossing counts only where the element passes through the circle.
            const bool inS = std::hypot(es.x - a->Center.x, es.y - a->Center.y) < a->R;
            const bool inE = std::hypot(ee.x - a->Center.x, ee.y - a->Center.y) < a->R;
            if (arc.IsOnLine(&buf[0], 0) != 0 && inS != inE) out->Add(buf[0]);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            if (!Same(buf[i], s) && !Same(buf[i], t) && arc.IsOnLine(&buf[i], 0) != 0) out->Add(buf[i]);
        }
    }
    return out->GetCount();
}

int CQoLoopArray::LoopBind2_Div(const CQoLoop* l, const CQoLoop* k, int keepOutside, CQoLoopArray* out) {
    CQoLoop* current = nullptr;
    int made = 0;
    const int pieces = PieceCount(*l);
    for (int i = 0; i < pieces; ++i) {
        CDtLineArc e;
        if (l->CDtArcLine::GetDt(i, &e) == 0) continue;
        CDPointArray xs;
        if (e.IsArc() != 0) {
            LoopBind2_ElemCross(&e.m_Arc, k, &xs);
            const DPoint centre = e.m_Arc.Center;
            xs.Sort(&centre, e.m_Arc.As, e.m_Arc.Condition & kDtClockwise);
        } else {
            LoopBind2_ElemCross(&e.m_Line, k, &xs);
            xs.Sort(CDtLine(e.m_Line).GetAngle());
        }
        DivideStretches(e, xs, *k, keepOutside, &current, out, &made);
    }
    if (made == 1 && current != nullptr) current->CheckClose();
    return made;
}

int CQoLoopArray::LoopBind2_CheckClose(CQoLoop* l) {
    DPoint s{}, e{};
    if (l->GetTipPoint(&s, &e) == 0) return l->IsClose();
    const int len = l->GetCount();
    CDtLineArc piece;
    // The start lies on a later piece: the chain closes there, the rest behind it dropped.
    for (int k = len - 2; k >= 2; --k) {
        if (l->CDtArcLine::GetDt(k, &piece) == 0 || piece.IsOnLine(&s, 0) == 0) continue;
        ArcLine removed{};
        l->CDtArcLine::GetDt(k + 1, &removed);
        l->Remove(k + 1, len - k - 1);
        l->SetClose(1, removed.Radius);
        return 1;
    }
    // The end lies on an earlier piece: the chain starts there instead.
    for (int i = 0; i <= len - 3; ++i) {
        if (l->CDtArcLine::GetDt(i, &piece) == 0 || piece.IsOnLine(&e, 0) == 0) continue;
        ArcLine last{};
        l->CDtArcLine::GetDt(len - 1, &last);
        ArcLine head{};
        l->CDtArcLine::GetDt(i, &head);
        l->SetDt(i, ArcLine{e, head.Radius});
        if (i > 0) l->Remove(0, i);
        l->SetClose(1, last.Radius);
        break;
    }
    return l->IsClose();
}

int CQoLoopArray::LoopBind2(CQoLoop* a, CQoLoop* b, CQoLoopArray* out) {
    CQoLoopArray work;
    // A hole bound to an outline keeps its stretches inside it; all else keeps the outside.
    const int aOutside = a->GetDir() > 0 && b->GetDir() < 0 ? 0 : 1;
    const int bOutside = b->GetDir() > 0 && a->GetDir() < 0 ? 0 : 1;
    LoopBind2_Div(a, b, aOutside, &work);
    LoopBind2_Div(b, a, bOutside, &work);

    // First pass: chains that continue each other.
    for (int ci = 0; ci < work.GetCount(); ++ci) {
        CQoLoop* c = work.GetDt(ci);
        if (c->IsClose() != 0 || c->GetCount() < 2) continue;
        const DPoint S = FirstPoint(*c);
        DPoint E = LastPoint(*c);
        for (int di = 0; di < work.GetCount();) {
            CQoLoop* d = work.GetDt(di);
            if (di == ci || d->IsClose() != 0 || d->GetCount() < 1) {
                ++di;
                continue;
            }
            if (Same(FirstPoint(*d), E)) {
                c->Append(*d);
                work.Remove(di);
                if (di < ci) --ci;
                if (c->CheckClose() != 0) break;
                E = LastPoint(*c);
                continue;
            }
            if (Same(LastPoint(*d), S)) {
                d->Append(*c);
                work.Remove(ci);
                --ci;
                d->CheckClose();
                break;
            }
            ++di;
        }
    }

    // Second pass: a chain whose start or end lies inside another open chain.
    int joined = 0;
    for (bool again = true; again;) {
        again = false;
        for (int ci = 0; ci < work.GetCount() && !again; ++ci) {
            CQoLoop* c = work.GetDt(ci);
            if (c->IsClose() != 0 || c->GetCount() < 2) continue;
            const DPoint S = FirstPoint(*c);
            const DPoint E = LastPoint(*c);
            for (int di = 0; di < work.GetCount(); ++di) {
                CQoLoop* d = work.GetDt(di);
                if (di == ci || d->IsClose() != 0 || d->GetCount() < 2) continue;
                double dist = 1.7e308;
                const int e = d->FindNearElem(&S, 0, &dist, nullptr);
                if (e >= 0 && ZERO(dist)) {
                    if (e + 2 < d->GetCount()) d->Remove(e + 2, d->GetCount() - e - 2);
                    ArcLine last{};
                    d->CDtArcLine::GetDt(d->GetCount() - 1, &last);
                    if (!Same(last.Point, S)) d->SetDt(d->GetCount() - 1, ArcLine{S, last.Radius});
                    d->Append(*c);
                    LoopBind2_CheckClose(d);
                    work.Remove(ci);
                    ++joined;
                    again = true;
                    break;
                }
                const int g = d->FindNearElem(&E, 0, &dist, nullptr);
                if (g >= 0 && ZERO(dist)) {
                    DPoint second{};
                    d->GetPoint(g + 1, &second, nullptr);
                    if (g > 0) d->Remove(0, g);
                    if (Same(second, E)) {
                        d->DelDt(0);
                    } else {
                        ArcLine head{};
                        d->CDtArcLine::GetDt(0, &head);
                        d->SetDt(0, ArcLine{E, head.Radius});
                    }
                    c->Append(*d);
                    LoopBind2_CheckClose(c);
                    work.Remove(di);
                    ++joined;
                    again = true;
                    break;
                }
            }
        }
    }
    if (joined > 0) *out = work;
    return out->GetCount();
}

namespace {

// One side of LoopBind: the pieces of l (cut at its crossings with k, as l's crossing list
// holds them) that lie on the combined outline, appended to out with l's loop information.
// bind2 says whether a single crossing may still go to LoopBind2, which binds both loops at
// once.
void BindSide(CQoLoop* l, CQoLoop* k, bool bind2, bool bothOuter, CQoLoopArray* out) {
    l->SortCrossInfoLength();
    CDPointArray pts;
    const int a = l->GetCrossPoint(&pts);
    if (a == 0 || (a == 1 && !bind2)) return;
    CQoLoopArray work;
    if (a == 1) {
        CQoLoopArray::LoopBind2(l, k, &work);
    } else if (a % 2 == 0) {
        const DPoint s = FirstPoint(*l);
        DPoint P = s;
        if (k->IsOnLine(&s) != 0) {
            int x = 0;
            while (x < pts.GetCount() && Same(pts.GetAt(x), s)) ++x;
            CDtLineArc first;
            l->CDtArcLine::GetDt(0, &first);
            if (x < pts.GetCount() && first.IsOnLine(&pts[x], 0) != 0) {
                first.SetEndPoint(&pts[x]);
                first.GetMiddlePoint(&P);
            } else {
                l->GetPoint(1, &P, nullptr);
            }
        }
        // A crossing at the first point is where the walk ends, not where it begins.
        for (int i = 0; i < pts.GetCount(); ++i) {
            if (!Same(pts.GetAt(i), s)) continue;
            pts.RemoveAt(i);
            pts.Add(s);
            break;
        }
        const bool inside = k->IsInSide(&P) != 0;
        bool keepFirst = !inside;
        if (k->GetDir() > 0 && (k->GetFlags() & CQoLoop::kBindOut) != 0 && l->GetDir() < 0) keepFirst = inside;
        if (k->GetDir() < 0 && l->GetDir() >= 0 && (l->GetFlags() & CQoLoop::kBindOut) == 0) keepFirst = inside;
        CDtArcLineArray::CrossDivide(&work, l, &pts, keepFirst ? 1 : 0);
    } else {
        CQoLoopArray second;
        CDtArcLineArray::CrossDivide2(&work, &second, l, &pts);
        work.Append(second);
        for (int i = work.GetCount() - 1; i >= 0; --i) {
            const int side = PieceSide(*work.GetDt(i), *k);
            if ((side != 0 && k->GetDir() > 0) || (side == 0 && k->GetDir() < 0)) work.Remove(i);
        }
    }
    for (int i = 0; i < work.GetCount(); ++i) {
        const CQoLoop* piece = work.GetDt(i);
        if (piece == nullptr || piece->GetCount() <= 1) continue;
        auto* kept = new CQoLoop;
        *kept = static_cast<const CDtArcLine&>(*piece);
        kept->SetCondition(l->GetCondition() & 3);
        kept->SetInclude(l->GetInclude());
        kept->SetIncludeCount(l->GetIncludeCount());
        kept->SetSrcIndex(l->GetSrcIndex());
        kept->SetFlags(l->GetFlags() | (bothOuter ? std::uint32_t{CQoLoop::kBindOut} : 0u));
        kept->SetDir(l->GetDir());
        out->AddDt(kept);
    }
}

}  // namespace

int CQoLoopArray::LoopBind(CQoLoop* a, CQoLoop* b, CQoLoopArray* out) {
    const bool closed = a->IsClose() != 0 && b->IsClose() != 0;
    const bool bothTurned = a->GetDir() != 0 && b->GetDir() != 0;
    a->DelCrossInfo(-1);
    b->DelCrossInfo(-1);
    out->RemoveAll();
    const bool bothOuter = OuterOrBound(*a) && OuterOrBound(*b);
    a->AddCrossInfo(b, 1, 2);
    // Both lists name the crossings; one crossing binds both loops in one go.
    CDPointArray first;
    const bool bind2 = a->GetCrossPoint(&first) != 1;
    BindSide(a, b, true, bothOuter, out);
    BindSide(b, a, bind2, bothOuter, out);
    a->DelCrossInfo(-1);
    b->DelCrossInfo(-1);
    out->LoopSew(0);
    if (closed) {
        for (bool sewn = false;;) {
            bool open = false;
            for (int i = out->GetCount() - 1; i >= 0; --i) {
                if (out->GetDt(i)->IsClose() != 0) continue;
                if (sewn || bothTurned) {
                    out->Remove(i);
                } else {
                    open = true;
                }
            }
            if (!open) break;
            out->LoopSew(1);
            sewn = true;
        }
    }
    return out->GetCount();
}
