// Cutting an element chain at points on it, restarting a closed chain at another point,
// shortening it to a length and reversing it. The element that holds a point is the first
// one, from index 0, on which the point lies.
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_tips.h"

namespace {

using namespace cad::elem;


// An element that yields no tip points starts nowhere, and likewise ends nowhere in EndsAt.
bool StartsAt(const CQoElem& e, const DPoint& p) {
    DPoint s{}, t{};
    return e.GetTipPoint(&s, &t) && Same(s, p);
}
bool EndsAt(const CQoElem& e, const DPoint& p) {
    DPoint s{}, t{};
    return e.GetTipPoint(&s, &t) && Same(t, p);
}
bool Holds(const CQoElem& e, const DPoint& p) { return e.IsOnLine(&p, 0) != 0; }

// The part of e from p on (whole when it starts there; false when nothing is left).
bool After(const CQoElem& e, const DPoint& p, CQoElem* out) {
    // The start is tested before the end, so an element whose two tips coincide at p is returned
    // whole instead of as nothing. Before tests in the opposite order for the same reason.
    if (StartsAt(e, p)) {
        *out = e;
        return true;
    }
    if (EndsAt(e, p)) return false;
    CQoElem first;
    // An element that cannot be divided at p is passed on whole, so the caller still gets a usable
    // part.
    if (!e.Divide(&p, &first, out)) {
        *out = e;
        return true;
    }
    return true;
}
// The part of e up to p (whole when it ends there; false when nothing is left).
bool Before(const CQoElem& e, const DPoint& p, CQoElem* out) {
    if (EndsAt(e, p)) {
        *out = e;
        return true;
    }
    if (StartsAt(e, p)) return false;
    CQoElem second;
    if (!e.Divide(&p, out, &second)) {
        *out = e;
        return true;
    }
    return true;
}

// The index of the element after element i (past a polyline's continuation items).
int NextElem(const CQoElemArray& a, int i) {
    // A polyline takes a head item and continuation items: with its head at 2 and continuations at
    // 3 and 4, the result is 5.
    int next = i + 1;
    while (next < a.GetCount() && a.GetKind(next) == kDtElemPolyLineNext) ++next;
    return next;
}

// The chain ends at p on element i: the element goes when it starts at p, else it ends
// there; everything after it goes.
void EndAt(CQoElemArray* a, int i, CQoElem* e, const DPoint& p) {
    if (StartsAt(*e, p)) {
        a->Remove(i, a->GetCount() - i);
        return;
    }
    if (!EndsAt(*e, p)) {
        e->SetTipPoint(nullptr, &p);
        a->SetElem(i, *e, -1);
    }
    // Looked up after SetElem, so it counts the items the shortened element has now.
    const int next = NextElem(*a, i);
    if (next < a->GetCount()) a->Remove(next, a->GetCount() - next);
}

}  // namespace

// Both outputs are emptied before the chain is read, so neither may be this chain. A point at
// either tip returns 0 with both empty. A point on no element still returns 1, with the whole
// chain in A and B empty.
int CQoElemArray::Divide(const DPoint* p, CQoElemArray* a, CQoElemArray* b) const {
    a->Remove(-1, 0);
    b->Remove(-1, 0);
    DPoint s{}, t{};
    if (!GetTipPoint(&s, &t) || Same(s, *p) || Same(t, *p)) return 0;
    bool found = false;
    CQoElem e;
    for (int i = 0; i < GetCount(); ++i) {
        long param = 0;
        if (!GetElem(i, &e, &param)) continue;
        if (found) {
            b->AddElem(e, param);
            continue;
        }
        if (!Holds(e, *p)) {
            a->AddElem(e, param);
            continue;
        }
        found = true;
        CQoElem first, second;
        // At a joint the earlier element is found first and goes whole to A. For unit lines along
        // x and p = (2, 0), the line from 1 to 2 ends A and the line from 2 to 3 opens B.
        if (StartsAt(e, *p)) {
            b->AddElem(e, param);
        } else if (EndsAt(e, *p)) {
            a->AddElem(e, param);
        } else if (e.Divide(p, &first, &second)) {
            a->AddElem(first, param);
            b->AddElem(second, param);
        } else {
            a->AddElem(e, param);
        }
    }
    return 1;
}

// With tip points and a B, A gets what lies before p1 and B what lies after p2, and the stretch
// between is dropped. With only one of the two, A gets the stretch between the points. With
// neither, the chain is read as a loop from p2 round to p1.
int CQoElemArray::Divide(const DPoint* p1, const DPoint* p2, CQoElemArray* a, CQoElemArray* b) const {
    a->Remove(-1, 0);
    if (b != nullptr) b->Remove(-1, 0);
    DPoint s{}, t{};
    const bool tips = GetTipPoint(&s, &t) != 0;
    CQoElem e, part;
    long param = 0;

    // The part from p to q, forwards; the index after the element holding q (Count when it
    // was not found).
    auto between = [&](const DPoint& p, const DPoint& q, int from, CQoElemArray* out) {
        int i = from;
        for (; i < GetCount(); ++i)
            if (GetElem(i, &e, &param) && Holds(e, p)) break;
        if (i >= GetCount()) return GetCount();
        if (After(e, p, &part)) {
            CQoElem piece;
            // When q lies further along the same element, one piece is enough: from 2.2 to 2.7 on
            // a line from 2 to 3, After leaves 2.2 to 3 and Before cuts that to 2.2 to 2.7. A q
            // equal to p, or behind it, is looked for on later elements instead.
            if (Holds(part, q) && !StartsAt(part, q) && Before(part, q, &piece)) {
                out->AddElem(piece, param);
                return i + 1;
            }
            out->AddElem(part, param);
        }
        for (++i; i < GetCount(); ++i) {
            if (!GetElem(i, &e, &param)) continue;
            if (Holds(e, q)) {
                if (Before(e, q, &part)) out->AddElem(part, param);
                return i + 1;
            }
            out->AddElem(e, param);
        }
        return GetCount();
    };

    if (tips && b != nullptr) {
        int i = 0;
        int cut = -1;
        for (; i < GetCount(); ++i) {
            if (!GetElem(i, &e, &param)) continue;
            if (Holds(e, *p1)) {
                CQoElem rest;
                if (Before(e, *p1, &part)) a->AddElem(part, param);
                // p2 on the rest of the element cut at p1 leaves B empty.
                if (After(e, *p1, &rest) && Holds(rest, *p2)) return 1;
                cut = i;
                break;
            }
            a->AddElem(e, param);
        }
        // When p1 is on no element, A already holds the whole chain and B stays empty.
        if (cut < 0) return 1;
        // The search for p2 starts behind the cut element, so a p2 that lies only before p1 leaves
        // B empty.
        for (i = cut + 1; i < GetCount(); ++i) {
            if (!GetElem(i, &e, &param)) continue;
            if (Holds(e, *p2)) {
                if (After(e, *p2, &part)) b->AddElem(part, param);
                for (++i; i < GetCount(); ++i)
                    if (GetElem(i, &e, &param)) b->AddElem(e, param);
                break;
            }
        }
        return 1;
    }
    if (tips || b != nullptr) {
        between(*p1, *p2, 0, a);
        return 1;
    }
    // Read as a loop: from p2 to the end, then from the start up to p1.
    int i = 0;
    // On a square without tip points, with corners (0, 0), (10, 0), (10, 10) and (0, 10), p1 = (5,
    // 0) and p2 = (10, 5) give (10, 5) to (10, 10), the two following sides, then (0, 0) to (5,
    // 0).
    for (; i < GetCount(); ++i)
        if (GetElem(i, &e, &param) && Holds(e, *p2)) break;
    if (i < GetCount()) {
        if (After(e, *p2, &part)) a->AddElem(part, param);
        for (++i; i < GetCount(); ++i)
            if (GetElem(i, &e, &param)) a->AddElem(e, param);
    }
    for (i = 0; i < GetCount(); ++i) {
        if (!GetElem(i, &e, &param)) continue;
        if (Holds(e, *p1)) {
            if (Before(e, *p1, &part)) a->AddElem(part, param);
            break;
        }
        a->AddElem(e, param);
    }
    return 1;
}

int CQoElemArray::SetLoopStart(const DPoint* p) {
    CQoElem e;
    const int i = GetOnLineElem(p, &e, 0);
    if (i < 0) return 0;
    // A whole turn needs no cut: only its start angle moves. The full flag is set again afterwards
    // so that it still counts as a whole turn, and its parameter becomes -1.
    if ((e.IsArc() && e.m_Arc.IsCircle(0)) || (e.IsEllipse() && e.m_Ellipse.IsFull(0))) {
        e.SetTipPoint(p, nullptr);
        if (e.IsArc()) e.m_Arc.Condition |= kDtFull;
        else e.m_Ellipse.Condition |= kDtFull;
        SetElem(i, e, -1);
        SetParam(i, -1);
        return 1;
    }
    if (e.IsRect()) return 0;
    if (e.IsPolyLine()) {
        DPoint s{}, t{};
        // A polyline that repeats its first point at the end is rewritten as a closed one without
        // the duplicate, so the closed case below can restart it at p.
        if (e.m_PolyLine.GetTipPoint(&s, &t) && Same(s, t)) {
            e.m_PolyLine.DelPoint(e.m_PolyLine.GetCount() - 1);
            e.m_PolyLine.SetClose(1);
        }
        if (e.m_PolyLine.IsClose()) {
            e.m_PolyLine.SetTipPoint(p, nullptr);
            SetElem(i, e, -1);
            SetParam(i, -1);
            return 1;
        }
    }
    if (StartsAt(e, *p) && i == 0) return 1;
    CQoElemArray order;
    CQoElem x;
    long param = 0;
    auto addRange = [&](int from, int to) {
        for (int k = from; k < to; ++k)
            if (GetElem(k, &x, &param)) order.AddElem(x, param);
    };
    // Read before the cut because both pieces of the divided element keep this parameter.
    const long own = GetParam(i);
    const int next = i + std::max(1, HeadItems(i));
    if (StartsAt(e, *p)) {
        addRange(i, GetCount());
        addRange(0, i);
    } else if (EndsAt(e, *p)) {
        // The element ending at p becomes the last one: on a four-sided loop with p at the end of
        // side 0, the order is 1, 2, 3, 0.
        addRange(next, GetCount());
        addRange(0, next);
    } else {
        CQoElem first, second;
        if (!e.Divide(p, &first, &second)) return 0;
        // The rear piece opens the chain and the front piece closes it, so a loop cut inside a
        // side gains one element. A failed division returns before anything in this chain has
        // changed.
        order.AddElem(second, own);
        addRange(next, GetCount());
        addRange(0, i);
        order.AddElem(first, own);
    }
    // Only the element data is replaced. The closing flag, extent, length and direction stay,
    // since the loop is the same with another start.
    m_items = order.m_items;
    m_kinds = order.m_kinds;
    m_params = order.m_params;
    return 1;
}

// A loop ends where it starts, so a closed chain is restarted at p. An open chain loses everything
// after p.
int CQoElemArray::SetLoopEnd(const DPoint* p) {
    if (IsClose()) return SetLoopStart(p);
    CQoElem e;
    const int i = GetOnLineElem(p, &e, 0);
    if (i < 0) return 0;
    EndAt(this, i, &e, *p);
    return 1;
}

// The start is applied first, so the end is searched on the chain already trimmed, and a 0 from
// the end step leaves that trimming in place.
int CQoElemArray::SetTipPoint(const DPoint* start, const DPoint* end) {
    if (start != nullptr) {
        if (IsClose()) {
            if (!SetLoopStart(start)) return 0;
        } else {
            CQoElem e;
            const int i = GetOnLineElem(start, &e, 0);
            if (i < 0) return 0;
            int first = i;
            if (!StartsAt(e, *start)) {
                if (EndsAt(e, *start)) {
                    first = i + std::max(1, HeadItems(i));
                } else {
                    e.SetTipPoint(start, nullptr);
                    SetElem(i, e, -1);
                }
            }
            if (first > 0) Remove(0, first);
        }
    }
    if (end != nullptr) {
        if (IsClose()) return SetLoopEnd(end);
        CQoElem e;
        // Searched from the back, so on a chain that passes the point twice the last passage
        // counts; SetLoopEnd takes the first.
        int i = GetCount() - 1;
        for (; i >= 0; --i)
            if (GetElem(i, &e, nullptr) && Holds(e, *end)) break;
        if (i < 0) return 0;
        EndAt(this, i, &e, *end);
    }
    return 1;
}

// A positive x is the length kept from the start, a negative x the length taken off the end, and
// zero empties the chain. When the chain is too short the result is 0 and nothing has changed.
int CQoElemArray::Shorten(double x) {
    if (ZERO(x)) {
        Remove(-1, 0);
        return 1;
    }
    CQoElem e;
    double r = std::fabs(x);
    if (x > 0.0) {
        for (int i = 0; i < GetCount(); ++i) {
            if (!GetElem(i, &e, nullptr)) continue;
            const double len = e.GetLength();
            // An exact fit within tolerance keeps the element whole. With sides of 10 and x = 15,
            // the first side leaves r = 5 and the second is cut to 5.
            if (ZERO(r - len) || len > r) {
                if (!ZERO(r - len)) {
                    e.SetLength(r, 0);
                    SetElem(i, e, -1);
                }
                const int after = NextElem(*this, i);
                if (after < GetCount()) Remove(after, GetCount() - after);
                m_dLength = x;
                return 1;
            }
            r -= len;
        }
        return 0;
    }
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (!GetElem(i, &e, nullptr)) continue;
        const double len = e.GetLength();
        // An exact fit removes this element and all behind it. With x = -15 and sides of 10, the
        // last side leaves r = 5 and the one before it keeps 10 - 5 = 5.
        if (ZERO(r - len)) {
            Remove(i, GetCount() - i);
        } else if (len > r) {
            e.SetLength(len - r, 0);
            SetElem(i, e, -1);
            const int after = NextElem(*this, i);
            if (after < GetCount()) Remove(after, GetCount() - after);
        } else {
            r -= len;
            continue;
        }
        if (ZEROGR(m_dLength)) m_dLength -= std::fabs(x);
        return 1;
    }
    return 0;
}

// Takes a stretch of length |x| from p, against the chain's direction when x is negative, which is
// done by reversing the copy first. On failure the output is emptied.
int CQoElemArray::CutOff(const DPoint* p, double x, CQoElemArray* a) const {
    *a = *this;
    if (x < -qoCalErrDistGet()) a->Turn();
    if (a->SetLoopStart(p) && a->Shorten(std::fabs(x))) return 1;
    a->Remove(-1, 0);
    return 0;
}

// Elements are read last to first and each is reversed, keeping its own parameter. Continuation
// items are skipped because the polyline is handled at its head. A 0 can leave out partly filled.
int CQoElemArray::Turn(const CQoElemArray& src, CQoElemArray* out) {
    const CQoElemArray from(src);  // out may be src
    out->Remove(-1, 0);
    CQoElem e;
    for (int i = from.GetCount() - 1; i >= 0; --i) {
        if (from.GetKind(i) == kDtElemPolyLineNext) continue;
        long param = 0;
        if (!from.GetElem(i, &e, &param)) return 0;
        if (e.GetType() < kDtElemPoint || e.GetType() > kDtElemPolyLine) return 0;
        e.Turn();
        if (out->AddElem(e, param) < 0) return 0;
    }
    out->m_nClose = from.m_nClose;
    out->m_rcExtent = from.m_rcExtent;
    out->m_dLength = from.m_dLength;
    out->m_nOuterLoop = from.m_nOuterLoop;
    out->m_nHoleCount = from.m_nHoleCount;
    out->m_nSourceIndex = from.m_nSourceIndex;
    out->m_nDir = -from.m_nDir;
    return 1;
}

// Working through a temporary leaves this chain unchanged when the reversal fails.
void CQoElemArray::Turn() {
    CQoElemArray tmp;
    if (Turn(*this, &tmp)) Copy(tmp);
}
