// Joining the pieces of a chain that continue each other: lines on one straight line, arcs
// on one circle, short lines on a neighbouring arc's circle, and (with reverse) spikes.
#include <cmath>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/geom/dt_arc_line.h"

using cad::calc::SamePoint;

namespace {

double SignedRadius(const DtArc& a) {
    return (a.Condition & kDtClockwise) ? a.R : -a.R;
}

// A line lies on an arc's circle when its middle point and its far tip do.
bool OnCircle(const CDtLine& l, const DPoint& farTip, const CDtArc& a) {
    const DPoint m = l.GetMiddlePoint();
    return a.IsOnLine(&m, 1) && a.IsOnLine(&farTip, 1);
}

struct Span {
    double s;
    double e;
    double open() const { return e - s; }
};

Span SpanOf(const CDtArc& a) {
    Span sp{};
    a.GetAngleCCW(&sp.s, &sp.e);
    return sp;
}

// Above a half circle (and not within the angular tolerance of one): stored as two halves.
bool NeedsTwoHalves(const CDtArc& a, const Span& sp) {
    return sp.open() > 180.0 && !qoCalArcAngleIsSame(sp.open(), 180.0, a.R);
}

}  // namespace

void CDtArcLine::Bind(int reverse) {
    if (GetCount() < 2) return;
    const int sameDir = reverse == 0 ? 1 : 0;

    // Seam first: a closed chain whose closing piece runs on into piece 0 (or back over it).
    if (m_nClose && reverse) {
        const int n = GetCount();
        CDtLineArc k;
        CDtLineArc f;
        if (ReadPiece(n - 1, &k) == 0 || ReadPiece(0, &f) == 0) return;
        const DPoint last = Item(n - 1).Point;
        const DPoint first = Item(0).Point;
        if (k.IsLine() && f.IsLine()) {
            CDtLine joined = k.m_Line;
            if (joined.Bind(&f.m_Line, 0)) {
                if (joined.IsOnLine(&last, 0)) {
                    Item(0) = Item(n - 1);
                    RemoveItem(n - 1);
                } else if (k.m_Line.IsOnLine(&first, 0)) {
                    RemoveItem(n - 1);
                }
            }
        } else if (k.IsArc() && f.IsArc() && k.m_Arc.IsCW() != f.m_Arc.IsCW()) {
            CDtArc joined = k.m_Arc;
            if (joined.Bind(&f.m_Arc, 0)) {
                if (joined.IsOnLine(&last, 0)) {
                    Item(0) = Item(n - 1);
                    RemoveItem(n - 1);
                } else if (k.m_Arc.IsOnLine(&first, 0)) {
                    Item(0).Radius = -Item(0).Radius;
                }
            }
        }
    }

    // Stores the joined arc m over the items ps (its start), c (the middle) and c + 1 (its
    // end); the index of the next piece to look at.
    const auto store = [this](const CDtArc& m, int c, bool absorbed) {
        const Span sp = SpanOf(m);
        const double r = SignedRadius(m);
        if (NeedsTwoHalves(m, sp)) {
            Item(c).Point = m.GetPoint(sp.s + sp.open() / 2.0);
            Item(c + 1).Point = m.GetPoint(m.Ae);
            if (absorbed) {
                Item(c).Radius = r;
                Item(c + 1).Radius = r;
            }
            return c + 1;
        }
        RemoveItem(c);
        Item(c).Point = m.GetPoint(m.Ae);
        if (absorbed) Item(c).Radius = r;
        return c;
    };

    // Main pass: P the previous piece (after joins the joined one) from item ps, C piece c.
    CDtLineArc p;
    if (ReadPiece(0, &p) == 0) return;
    int ps = 0;
    bool hasP = true;
    for (int c = 1; GetCount() >= 3 && c <= GetCount() - 2;) {
        CDtLineArc cur;
        if (ReadPiece(c, &cur) == 0) break;
        if (!hasP) {
            p = cur;
            ps = c++;
            hasP = true;
            continue;
        }
        const DPoint pStart = Item(ps).Point;
        const DPoint cEnd = Item(c + 1).Point;
        if (cur.IsArc() && p.IsArc()) {
            CDtArc m = cur.m_Arc;
            if (m.Bind(&p.m_Arc, sameDir)) {
                if (reverse && p.m_Arc.IsCW() != cur.m_Arc.IsCW()) {
                    if (SamePoint(pStart, cEnd)) {
                        // The path returns to P's start: both pieces go.
                        RemoveItem(c + 1);
                        RemoveItem(c);
                        hasP = false;
                        c = ps;
                        continue;
                    }
                    if (!cur.m_Arc.IsOnLine(&pStart, 0) && p.m_Arc.IsOnLine(&cEnd, 0)) {
                        Item(c + 1).Radius = -Item(c + 1).Radius;
                    }
                }
                c = store(m, c, false);
                p = m;
                continue;
            }
        } else if (cur.IsArc()) {
            if (OnCircle(p.m_Line, pStart, cur.m_Arc)) {
                CDtArc m = cur.m_Arc;
                m.SetTipPoint(&pStart, nullptr);
                c = store(m, c, true);
                p = m;
                continue;
            }
        } else if (p.IsLine()) {
            CDtLine joined = p.m_Line;
            if (joined.Bind(&cur.m_Line, sameDir)) {
                if (reverse && SamePoint(pStart, cEnd)) {
                    RemoveItem(c + 1);
                    RemoveItem(c);
                    hasP = false;
                    c = ps;
                    continue;
                }
                RemoveItem(c);
                Item(c).Radius = 0.0;
                p = DtLine{pStart, cEnd};
                continue;
            }
        } else if (OnCircle(cur.m_Line, cEnd, p.m_Arc)) {
            CDtArc m = p.m_Arc;
            m.SetTipPoint(nullptr, &cEnd);
            c = store(m, c, true);
            p = m;
            continue;
        }
        p = cur;
        ps = c++;
    }

    // Seam last: P against the closing piece K.
    if (!m_nClose) return;
    const int n = GetCount();
    if (n < 2) return;
    if (!hasP) {
        ps = n - 2;
        if (ReadPiece(ps, &p) == 0) return;
    }
    CDtLineArc k;
    if (ReadPiece(n - 1, &k) == 0) return;
    const DPoint pStart = Item(ps).Point;
    const DPoint kEnd = Item(0).Point;
    // A spike that returns exactly to P's start: the closing piece then runs from the item
    // before P's start to item 0, shaped as the piece that arrived at P's start.
    const auto trimSpike = [this, ps]() {
        RemoveItem(GetCount() - 1);
        if (ps > 0) {
            Item(0).Radius = Item(ps).Radius;
            RemoveItem(ps);
        } else {
            Item(0).Radius = 0.0;
        }
    };
    if (k.IsArc()) {
        CDtArc g;
        bool absorbed = false;
        if (p.IsArc()) {
            g = p.m_Arc;
            if (!g.Bind(&k.m_Arc, sameDir)) return;
            if (reverse && p.m_Arc.IsCW() != k.m_Arc.IsCW()) {
                if (SamePoint(pStart, kEnd)) {
                    trimSpike();
                    return;
                }
                if (!k.m_Arc.IsOnLine(&pStart, 0) && p.m_Arc.IsOnLine(&kEnd, 0)) {
                    Item(0).Radius = -Item(0).Radius;
                }
            }
        } else {
            if (!OnCircle(p.m_Line, pStart, k.m_Arc)) return;
            g = k.m_Arc;
            g.SetTipPoint(&pStart, nullptr);
            absorbed = true;
        }
        const Span sp = SpanOf(g);
        if (ZEROANGLE(360.0 - sp.open(), g.R) && n == 2) return;
        const double r = SignedRadius(g);
        const int mid = n - 1;  // K's start
        if (NeedsTwoHalves(g, sp)) {
            Item(mid).Point = g.GetPoint(sp.s + sp.open() / 2.0);
            Item(0).Point = g.GetPoint(g.Ae);
            if (absorbed) {
                Item(mid).Radius = r;
                Item(0).Radius = r;
            }
            return;
        }
        // At most a half circle: joined into one closing piece, as the main pass joins.
        if (n <= 2) return;
        RemoveItem(mid);
        Item(0).Point = g.GetPoint(g.Ae);
        if (absorbed) Item(0).Radius = r;
        return;
    }
    if (p.IsLine()) {
        CDtLine joined = p.m_Line;
        if (!joined.Bind(&k.m_Line, sameDir)) return;
        if (reverse && SamePoint(pStart, kEnd)) {
            trimSpike();
            return;
        }
        Item(0).Radius = 0.0;
        RemoveItem(n - 1);
        return;
    }
    if (!OnCircle(k.m_Line, kEnd, p.m_Arc)) return;
    CDtArc g = p.m_Arc;
    g.SetTipPoint(nullptr, &kEnd);
    const Span sp = SpanOf(g);
    if (NeedsTwoHalves(g, sp)) {
        Item(n - 1).Point = g.GetPoint(sp.s + sp.open() / 2.0);
        Item(0).Radius = SignedRadius(g);
        return;
    }
    Item(0).Radius = Item(n - 1).Radius;
    RemoveItem(n - 1);
}
