// Bringing two element arrays into element-by-element correspondence before one is morphed
// into the other: the same number of elements, each pair covering the same fraction of its
// outline, both running the same way, circles opened at matching points. Elements are
// split (a split copies the element's parameter to both parts) or, for an outline without
// length, repeated.
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_tips.h"

namespace {

using namespace cad::elem;


// The arc turned so that it starts at the angle as, its span kept.
void StartAt(CDtArc* a, double as) {
    const double shift = as - a->As;
    a->As += shift;
    a->Ae += shift;
}

// A whole-turn arc starting in the direction of p from its centre, the full bit cleared.
void OpenTowards(CDtArc* a, const DPoint& p) {
    const DPoint c = a->Center;
    a->As = CDtPoint(p).GetAngle(&c);
    a->Ae = a->IsCW() ? a->As - 360.0 : a->As + 360.0;
    a->Condition = static_cast<std::uint16_t>(a->Condition & ~kDtFull);
}

// The angle of p on the arc, taken on from its start the way the arc runs (within one
// turn after the start).
double EndAngle(const CDtArc& a, const DPoint& p) {
    const DPoint c = a.Center;
    double ae = CDtPoint(p).GetAngle(&c);
    if (a.IsCW()) {
        while (ae >= a.As) ae -= 360.0;
        while (ae < a.As - 360.0) ae += 360.0;
    } else {
        while (ae <= a.As) ae += 360.0;
        while (ae > a.As + 360.0) ae -= 360.0;
    }
    return ae;
}

// The array as its single arc, when it is one circle.
bool SingleCircle(const CQoElemArray& x, CQoElem* e, long* param) {
    return x.IsCircle() && x.GetElem(0, e, param) && e->IsArc();
}

}  // namespace

int CQoElemArray::RelationPoint(CQoElemArray& a, CQoElemArray& b) {
    CQoElem e;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.GetElem(i, &e, nullptr) && !ZERO(e.GetLength())) return 0;
    if (b.GetCount() < a.GetCount()) {
        a.SetCount(static_cast<unsigned long>(b.GetCount()));
        return 1;
    }
    int last = a.GetCount() - 1;
    while (last >= 0 && a.GetKind(last) == kDtElemPolyLineNext) --last;
    long param = 0;
    if (last < 0 || !a.GetElem(last, &e, &param)) return a.GetCount() == b.GetCount() ? 1 : 0;
    while (a.GetCount() < b.GetCount())
        if (a.AddElem(e, param) < 0) return 0;
    return 1;
}

int CQoElemArray::RelationPerln(CQoElemArray& a, CQoElemArray& b) {
    CQoElem e;
    long v = 0;
    if (a.GetCount() != 1 || !a.GetElem(0, &e, &v)) return 0;
    DPoint p{};
    if (!e.GetTipPoint(&p, nullptr)) return 0;
    CQoElemArray r;
    CQoElem be;
    for (int j = 0; j + 1 < b.GetCount(); ++j) {
        if (!b.GetElem(j, &be, nullptr)) continue;
        DPoint s{}, q{};
        if (!be.GetTipPoint(&s, &q)) return 0;
        DPoint f{};
        if (e.Perln(&q, &f, nullptr) != 0) return 0;
        CQoElem piece(e);
        if (Same(f, p)) {
            piece.SetTipPoint(&p, &p);
        } else {
            piece.SetTipPoint(nullptr, &f);
            e.SetTipPoint(&f, nullptr);
        }
        r.AddElem(piece, v);
        p = f;
    }
    r.AddElem(e, v);
    a = r;
    return 1;
}

int CQoElemArray::RelationCircle(CQoElemArray& a, CQoElemArray& b) {
    CQoElem e;
    long v = 0;
    if (!SingleCircle(a, &e, &v)) return 0;
    CDtArc c(e.m_Arc);
    DPoint bs{};
    const bool bHasStart = b.GetTipPoint(&bs, nullptr) != 0;
    if (c.IsCircle(1)) {
        if (!bHasStart) return 0;
        OpenTowards(&c, bs);
    }
    const DPoint centre = c.Center;
    DPoint p = centre;
    CQoElemArray r;
    CQoElem be;
    for (int j = 0; j < b.GetCount(); ++j) {
        if (!b.GetElem(j, &be, nullptr)) continue;
        DPoint s{}, q{};
        if (!be.GetTipPoint(&s, &q) || Same(q, centre)) return 0;
        if (bHasStart && Same(q, bs)) break;
        DPoint f{};
        if (c.Perln(&q, &f, nullptr) != 0) return 0;
        CDtArc piece(c);
        if (Same(f, p) || Same(f, c.GetPoint(c.As))) {
            piece.As = piece.Ae = CDtPoint(f).GetAngle(&centre);
        } else {
            piece.Ae = EndAngle(c, f);
            c.As = piece.Ae;
        }
        const DtArc rec = piece;
        r.AddDt(&rec, v);
        p = f;
    }
    const DtArc rest = c;
    r.AddDt(&rest, v);
    a = r;
    return 1;
}

int CQoElemArray::RelationLength(CQoElemArray& a, CQoElemArray& b) {
    a.ResetInfo(2);
    b.ResetInfo(2);
    const double la = a.GetLength(), lb = b.GetLength();
    if (ZERO(la)) return RelationPoint(a, b);
    if (ZERO(lb)) return RelationPoint(b, a);
    if (a.CheckClose(1) && b.CheckClose(1) && a.GetDir() != 0 && b.GetDir() != 0 && a.GetDir() != b.GetDir())
        b.Turn();
    const bool ca = a.IsCircle() != 0, cb = b.IsCircle() != 0;
    if (ca != cb) {
        if ((ca ? RelationCircle(a, b) : RelationCircle(b, a)) != 0) return 1;
    }
    CQoElem ea, eb;
    long pa = 0, pb = 0;
    if (a.GetCount() == 1 && SingleCircle(a, &ea, &pa)) {
        CDtArc x(ea.m_Arc);
        DPoint bs{};
        if (x.IsCircle(1) && b.GetTipPoint(&bs, nullptr)) {
            OpenTowards(&x, bs);
            x.Condition = static_cast<std::uint16_t>(x.Condition | kDtFull);
            const DtArc rec = x;
            a.SetDt(0, &rec, pa);
        } else if (b.GetCount() == 1 && SingleCircle(b, &eb, &pb)) {
            CDtArc y(eb.m_Arc);
            const DPoint cx = x.Center, cy = y.Center;
            if (Same(cx, cy)) {
                StartAt(&y, x.As);
            } else if (x.IsInSide(&cy)) {
                OpenTowards(&x, cy);
                StartAt(&y, x.As);
            } else if (y.IsInSide(&cx)) {
                OpenTowards(&y, cx);
                StartAt(&x, y.As);
            }
            x.Normalize();
            y.Normalize();
            x.Condition = static_cast<std::uint16_t>(x.Condition & ~kDtFull);
            const DtArc rx = x, ry = y;
            a.SetDt(0, &rx, pa);
            b.SetDt(0, &ry, pb);
        }
    }
    if (b.GetCount() == 1 && SingleCircle(b, &eb, &pb) && eb.m_Arc.IsCircle(1)) {
        DPoint s{};
        if (a.GetTipPoint(&s, nullptr)) {
            CDtArc y(eb.m_Arc);
            const DPoint cy = y.Center;
            const double d = CDtPoint(s).GetAngle(&cy) - y.As;
            if (!ZEROANGLE(d, y.R) && !ZEROANGLE(360.0 - std::fabs(d), y.R)) {
                OpenTowards(&y, s);
                y.Condition = static_cast<std::uint16_t>(y.Condition | kDtFull);
                const DtArc ry = y;
                b.SetDt(0, &ry, pb);
            }
        }
    }
    // Walk the elements and split the longer of each pair at the other's fraction.
    for (int n = 0; n < a.GetCount();) {
        if (!a.GetElem(n, &ea, &pa) || !b.GetElem(n, &eb, &pb)) {
            ++n;
            continue;
        }
        const double ea_len = ea.GetLength(), eb_len = eb.GetLength();
        if (ZERO(ea_len)) {
            a.Remove(n, 1);
            continue;
        }
        if (ZERO(eb_len)) {
            b.Remove(n, 1);
            continue;
        }
        const double fa = ea_len / la, fb = eb_len / lb;
        if (!EQSCALE(fa, fb)) {
            CQoElemArray& target = fb > fa ? b : a;
            CQoElem& whole = fb > fa ? eb : ea;
            const long param = fb > fa ? pb : pa;
            CQoElem first(whole);
            first.SetLength(fb > fa ? fa * lb : fb * la, 0);
            DPoint s{}, cut{};
            first.GetTipPoint(&s, &cut);
            whole.SetTipPoint(&cut, nullptr);
            target.SetElem(n, whole, -1);
            target.InsertElem(n, first, param);
        }
        ++n;
    }
    return 1;
}
