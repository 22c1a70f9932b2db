// Appending a line, an arc or an ellipse to the end of an element chain so that the chain
// stays connected. The new element N meets the last real element E (points and arcs of
// zero radius after E stay where they are): both are cut or extended to their crossing,
// pieces that run back over each other are merged or cancelled, or bridge lines join them.
// Bridges carry the caller's parameter with kBridge, pieces that run against the chain with
// kTurnedBridge, so that TurnDelete can cut the loops they make.
//
// "Connecting N again" after E was removed or N changed is a loop here, not a recursion:
// a long chain that N retraces removes one element per round.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_tips.h"
#include "cad/kernel/geom/st_line.h"

namespace {

using namespace cad::elem;


// The last element that is neither a point nor an arc of zero radius; -1 for none.
int LastReal(const CQoElemArray& c, CQoElem* e) {
    // Searches from the tail. An element that GetElem does not deliver is passed over like a
    // point. After -1 the contents of *e mean nothing, so callers test the index first.
    for (int i = c.GetCount() - 1; i >= 0; --i) {
        if (!c.GetElem(i, e, nullptr)) continue;
        if (e->IsPoint() || (e->IsArc() && ZERO(e->m_Arc.R))) continue;
        return i;
    }
    return -1;
}

// The tips of a line, arc or ellipse; a full curve has both at its start angle.
void Tips(const CQoElem& e, DPoint* s, DPoint* t) {
    VisitDtElem(e, DtElemCases{[&](const CDtLine& l) {
                                   *s = l.Start;
                                   *t = l.End;
                               },
                               [&](const CDtArc& a) {
                                   *s = a.GetPoint(a.As);
                                   *t = a.GetPoint(a.Ae);
                               },
                               [&](const CDtEllipse& el) {
                                   el.GetPoint(el.As, s);
                                   el.GetPoint(el.Ae, t);
                               },
                               [&](const auto&) { e.GetTipPoint(s, t); }});
}

bool IsFullCurve(const CQoElem& e) {
    if (e.IsArc()) return e.m_Arc.IsCircle(0) != 0;
    if (e.IsEllipse()) return e.m_Ellipse.IsFull(0) != 0;
    return false;
}

double OpenAngle(const CQoElem& e) {
    if (e.IsArc()) return e.m_Arc.GetOpenAngle();
    if (e.IsEllipse()) return e.m_Ellipse.GetOpenAngle();
    return 0.0;
}

// The radius goes to ZEROANGLE next to an angle, so that the angle is judged for the size of the
// curve; an ellipse gives its Rl.
double RadiusOf(const CQoElem& e) {
    if (e.IsArc()) return e.m_Arc.R;
    if (e.IsEllipse()) return e.m_Ellipse.Rl;
    return 0.0;
}


// Callers read the sign as the place of p along the line's direction: positive ahead of its
// starting point, negative behind it, zero level with it.
int PosFB(const StLine& l, const DPoint& p) { return CStLine(&l).PosFB(&p); }
int PosFB(const DPoint& at, double angle, const DPoint& p) { return CStLine(&at, angle).PosFB(&p); }

// Points in the order they come along e (reversed: from its end backwards).
void Along(const CQoElem& e, DPoint* pts, int n, bool reversed) {
    // Sorting needs at least two points. With reversed set, pts[0] is the crossing nearest to e's
    // end: crossings at 10 and 40 degrees on an arc from 0 to 90 come out as 40, 10.
    if (n > 1) e.Sort(pts, n);
    if (reversed) std::reverse(pts, pts + n);
}

// A full curve made a whole turn that starts (and ends) at p.
void OpenFullAt(CQoElem* n, const DPoint& p) {
    if (n->IsArc()) {
        CDtArc& a = n->m_Arc;
        const DPoint c = a.Center;
        // The turn keeps its direction. For a counterclockwise circle and p straight above the
        // centre, As becomes 90 and Ae 450.
        a.As = CDtPoint(p).GetAngle(&c);
        a.Ae = a.IsCW() ? a.As - 360.0 : a.As + 360.0;
        // With kDtFull left set the curve would still count as full, and its start at p would not
        // act as a tip.
        a.Condition = static_cast<std::uint16_t>(a.Condition & ~kDtFull);
    } else if (n->IsEllipse()) {
        CDtEllipse& el = n->m_Ellipse;
        el.As = el.GetAngle(&p);
        el.Ae = el.IsCW() ? el.As - 360.0 : el.As + 360.0;
        el.Condition = static_cast<std::uint16_t>(el.Condition & ~kDtFull);
    }
}

// One of the two candidate crossings of the extended search: the cost of moving E's end
// and N's start there, each 0 when the point already lies on the element.
double Cost(const CQoElem& e, const DPoint& p1, const CQoElem& n, const DPoint& ns, const DPoint& x) {
    // A second argument of 0 asks about the element itself, 1 about its extended carrier. A point
    // 3 away from E's end and 1 away from N's start, on neither element, costs 4.
    const double toE = e.IsOnLine(&x, 0) ? 0.0 : CDtPoint(x).GetDistance(&p1);
    const double toN = n.IsOnLine(&x, 0) ? 0.0 : CDtPoint(x).GetDistance(&ns);
    return toE + toN;
}

// Picks one of the candidates: the first along the element both lie on, else the one of
// smaller cost (equal costs: the second when it lies on onIt).
DPoint PickCandidate(const CQoElem& onIt, const CQoElem& e, const DPoint& p1, const CQoElem& n,
                     const DPoint& ns, const DPoint* c, int count) {
    // Looks at no more than two candidates; callers pass a count of 1 or 2 even when they found
    // more.
    if (count == 1) return c[0];
    if (onIt.IsOnLine(&c[0], 0) && onIt.IsOnLine(&c[1], 0)) {
        DPoint two[2] = {c[0], c[1]};
        Along(onIt, two, 2, false);
        return two[0];
    }
    const double k0 = Cost(e, p1, n, ns, c[0]);
    const double k1 = Cost(e, p1, n, ns, c[1]);
    if (k1 < k0) return c[1];
    if (k1 == k0 && onIt.IsOnLine(&c[1], 0)) return c[1];
    return c[0];
}

// Holds the chain and the caller's parameter for one connection. It does not own the chain. Bridge
// and Append both add at the tail, so a bridge has to be made before N is appended.
class Connector {
public:
    Connector(CQoElemArray* chain, long param) : m_chain(chain), m_param(param) {}

    int Append(const CQoElem& n) { return m_chain->AddElem(n, m_param); }
    void Bridge(const DPoint& p, const DPoint& q, long bits) {
        const DtLine l{p, q};
        m_chain->AddDt(&l, m_param | bits);
    }
    void Store(int i, const CQoElem& e) { m_chain->SetElem(i, e, -1); }
    void Store(int i, const CQoElem& e, long param) {
        // Replaces the parameter too, so a caller that wants to keep the old bits has to pass them
        // in.
        m_chain->SetElem(i, e, -1);
        m_chain->SetParam(i, param);
    }
    void Remove(int i) { m_chain->Remove(i, 1); }

private:
    CQoElemArray* m_chain;
    long m_param;
};

}  // namespace

// --- the line member --------------------------------------------------------------------

int CQoElemArray::ConnectDt(const DtLine* l, long a, unsigned long flags) {
    // N is a working copy whose start may move before it is stored. Flag bit 1 lets pieces on the
    // same carrier merge or cancel, bit 4 allows the search for crossings on the extended curve.
    // The result is that of adding N, or 0 or -1 when N vanishes into the chain.
    CQoElem n(l);
    Connector c(this, a);
    const bool join = (flags & 1) != 0;
    // A round that continues has removed E, except the one that joins both lines at a midpoint;
    // the next round then finds touching tips. So the loop cannot run on without shortening the
    // chain.
    for (;;) {
        CQoElem e;
        const int ei = LastReal(*this, &e);
        if (ei < 0) return c.Append(n);
        const long v = GetParam(ei);
        CDtLine& nl = n.m_Line;
        // Copies taken before nl changes. The tests below need the original tips and angle, and a
        // further round reads them afresh.
        const DPoint ns = nl.Start, ne = nl.End;
        const double nAngle = nl.GetAngle();
        if (!e.IsLine() && !e.IsArc() && !e.IsEllipse()) return c.Append(n);
        DPoint p0{}, p1{};
        Tips(e, &p0, &p1);

        if (Same(p1, ns)) {
            if (!join || !e.IsLine()) return c.Append(n);
            // Has to come before the test for an end on E, which would also hold here and leave E
            // with no length. For E from (0,0) to (10,0) and N straight back, both disappear.
            if (Same(p0, ne)) {
                c.Remove(ei);
                return 0;
            }
            // N retraces part of E: with E from (0,0) to (10,0) and N ending at (6,0), E is
            // shortened to (6,0) and N is not stored.
            if (e.IsOnLine(&ne, 0)) {
                e.m_Line.End = ne;
                c.Store(ei, e);
                return 0;
            }
            // N runs back past E's start. E goes, and what remains of N beyond P0 meets the
            // element before E. If N ends at (-5,0), it becomes (0,0) to (-5,0).
            if (n.IsOnLine(&p0, 0)) {
                c.Remove(ei);
                nl.Start = p0;
                // Keeps only the join bit for the next round, so the extended search is not used
                // against an earlier element.
                flags &= 1;
                continue;
            }
            return c.Append(n);
        }

        if (e.IsLine()) {
            CDtLine& el = e.m_Line;
            const StLine m{p0, el.GetAngle()};
            // N starts where E started, so E is dropped and N is connected to whatever came before
            // it.
            if (Same(p0, ns)) {
                c.Remove(ei);
                flags &= 1;
                continue;
            }
            DPoint x{};
            int onBoth = 0;
            if (el.GetCrossPoint(&nl, &x, &onBoth) == 0) {
                // No crossing point, yet P1 lies on N's carrier: both lines share one carrier, and
                // the cases below depend on how they overlap along it.
                if (nl.IsOnLine(&p1, 1) && join) {
                    if (Same(p0, ne)) {
                        c.Remove(ei);
                        return 0;
                    }
                    if (el.IsOnLine(&ne, 0)) {
                        el.End = ne;
                        c.Store(ei, e);
                        return 0;
                    }
                    if (nl.IsOnLine(&p0, 0)) {
                        c.Remove(ei);
                        nl.Start = p0;
                        flags &= 1;
                        continue;
                    }
                    if (nl.IsOnLine(&p1, 0)) {
                        // N starts inside E and ends beyond it. For E from 0 to 10 and N from 4 to
                        // 15 on the same axis, both meet at 7, and the next round appends N there.
                        const DPoint mid{(p1.x + ns.x) / 2.0, (p1.y + ns.y) / 2.0};
                        el.End = mid;
                        c.Store(ei, e);
                        nl.Start = mid;
                        flags &= 1;
                        continue;
                    }
                    if (PosFB(m, ne) < 0) {
                        c.Remove(ei);
                        return 0;
                    }
                    return c.Append(n);
                }
                // Parallel lines side by side, or any without a crossing when joining is off, are
                // linked straight across.
                c.Bridge(p1, ns, kBridge);
                return c.Append(n);
            }
            // The crossing is that of the carriers, so it may lie outside either line. Its place
            // relative to E's start decides whether E can reach it without turning round.
            const int fb = PosFB(m, x);
            if (fb < 0) {
                // Ns lies on E's carrier behind P0. For E from (0,0) to (10,0) and N starting at
                // (-3,0), E becomes (0,0) to (-3,0). It now runs backwards, so it gets the turned
                // mark on top of its own parameter v.
                if (el.IsOnLine(&ns, 1)) {
                    el.End = x;
                    c.Store(ei, e, v | kTurnedBridge);
                    nl.Start = x;
                    return c.Append(n);
                }
                c.Bridge(p1, ns, kTurnedBridge);
                return c.Append(n);
            }
            // Cutting E at its own start would leave nothing of it.
            if (fb == 0) {
                c.Remove(ei);
                flags &= 1;
                continue;
            }
            // The crossing lies past N's end, and moving N's start there would turn N round. With
            // E along the x axis and N from (15,5) to (15,2), the crossing (15,0) is refused and a
            // turned bridge is laid.
            if (PosFB(ne, nAngle, x) > 0) {
                c.Bridge(p1, ns, kTurnedBridge);
                return c.Append(n);
            }
            if (Same(x, ne)) return 0;
            // The ordinary corner: E from (0,0) to (10,0) and N from (12,3) to (12,9) both move to
            // (12,0).
            el.End = x;
            c.Store(ei, e);
            nl.Start = x;
            return c.Append(n);
        }

        // E an arc or an ellipse.
        const bool isArc = e.IsArc();
        const StLine t = EndTangent(e);
        const StLine lcar{ns, nAngle};
        // N passes over E's end, so only its leading part is cut off. Full curves are left out
        // because their tip is merely the start angle, not a free end.
        if (isArc && !IsFullCurve(e) && n.IsOnLine(&p1, 0)) {
            nl.Start = p1;
            return c.Append(n);
        }
        DPoint pts[CQoElem::kMaxCross];
        int cnt = e.GetCrossPoint(&nl, pts, CQoElem::kMaxCross);
        if (cnt > 0) {
            // An arc is cut at the first crossing from its start, an ellipse at the last one
            // before its end.
            Along(e, pts, cnt, !isArc);
            const DPoint x = pts[0];
            if (PosFB(ne, nAngle, x) > 0) {
                c.Bridge(p1, ns, kTurnedBridge);
                if (!isArc) nl.Start = x;
                return c.Append(n);
            }
            if (Same(x, p0)) {
                c.Remove(ei);
                flags &= 1;
                continue;
            }
            // The cut is tried on a copy, because moving the end can make the arc sweep nearly all
            // the way round. An arc of 90 degrees that would open beyond 270 stays as it is and
            // gets a bridge.
            CQoElem cut(e);
            cut.SetTipPoint(nullptr, &x);
            if (isArc && OpenAngle(cut) > OpenAngle(e) + 180.0) {
                c.Bridge(p1, ns, kTurnedBridge);
                return c.Append(n);
            }
            c.Store(ei, cut);
            // Nothing of N is left, but the cut of E has already been stored.
            if (Same(x, ne)) return isArc ? 0 : -1;
            nl.Start = x;
            return c.Append(n);
        }
        // P1 lies on N's carrier behind Ns, so N is lengthened backwards to it and no bridge is
        // needed.
        if (isArc && nl.IsOnLine(&p1, 1) && PosFB(lcar, p1) < 0) {
            nl.Start = p1;
            return c.Append(n);
        }
        if ((flags & 4) != 0) {
            DPoint cand[CQoElem::kMaxCross];
            int k = 0;
            cnt = e.GetCrossPointEx(&nl, pts, CQoElem::kMaxCross);
            const double open = OpenAngle(e);
            // Up to 90 degrees, within tolerance, the arc counts as small, and a crossing then has
            // to lie ahead of its start tangent or on the arc itself. For larger arcs only the
            // start point is ruled out.
            const bool small = open < 90.0 || ZEROANGLE(90.0 - open, RadiusOf(e));
            const StLine st = StartTangent(e);
            for (int i = 0; i < cnt; ++i) {
                if (PosFB(ne, nAngle, pts[i]) > 0) continue;
                if (isArc) {
                    if (small && !(PosFB(st, pts[i]) > 0) && !e.IsOnLine(&pts[i], 0)) continue;
                    if (!small && Same(pts[i], p0)) continue;
                } else if (PosFB(lcar, pts[i]) > 0) {
                    continue;
                }
                cand[k++] = pts[i];
            }
            if (k > 0) {
                const DPoint x = PickCandidate(e, e, p1, n, ns, cand, std::min(k, 2));
                e.SetTipPoint(nullptr, &x);
                c.Store(ei, e);
                nl.Start = x;
                return c.Append(n);
            }
        }
        // The tangent method.
        DPoint x{};
        // Meets N's carrier with the tangent at E's end. When these have no crossing, x is taken
        // from Perln for Ns on the tangent, so x is set either way.
        if (!CStLine(&lcar).GetCrossPoint(&t, &x)) CStLine(&t).Perln(&ns, &x, nullptr);
        if (PosFB(ne, nAngle, x) > 0) {
            if (PosFB(t, ns) >= 0 && PosFB(lcar, p1) <= 0) {
                c.Bridge(p1, ns, kBridge);
            } else if (e.IsOnLine(&ns, 0)) {
                // Ns lies on E itself, so E is cut back to it and the tips meet without a bridge.
                e.SetTipPoint(nullptr, &ns);
                c.Store(ei, e);
            } else {
                c.Bridge(p1, ns, kTurnedBridge);
            }
            return c.Append(n);
        }
        if (PosFB(t, x) > 0) {
            if (Same(x, ns)) {
                c.Bridge(p1, ns, kBridge);
                return c.Append(n);
            }
            // E goes on straight along its tangent up to x, and N is drawn back to x. From (0,0)
            // heading along +x with N from (8,4) to (8,9), the extension is (0,0) to (8,0) and N
            // starts at (8,0).
            const DtLine ext{p1, x};
            // Inserted right behind E rather than at the tail, so points stored after E follow the
            // extension.
            InsertDt(ei + 1, &ext, a | kBridge);
            nl.Start = x;
            return c.Append(n);
        }
        if (n.IsOnLine(&p0, 0)) {
            nl.Start = p0;
            return c.Append(n);
        }
        // x fell behind E's end. Now crossings with the extended N count, provided they lie on E;
        // the nearer to Ns of the first two becomes the new joint.
        cnt = e.GetCrossPointEx(&nl, pts, CQoElem::kMaxCross);
        int k = 0;
        for (int i = 0; i < cnt; ++i)
            if (e.IsOnLine(&pts[i], 0)) pts[k++] = pts[i];
        if (k == 0) {
            c.Bridge(p1, ns, kTurnedBridge);
            return c.Append(n);
        }
        x = pts[0];
        if (k > 1 && CDtPoint(pts[1]).GetDistance(&ns) < CDtPoint(pts[0]).GetDistance(&ns)) x = pts[1];
        e.SetTipPoint(nullptr, &x);
        c.Store(ei, e);
        nl.Start = x;
        return c.Append(n);
    }
}

// --- the arc and ellipse members ---------------------------------------------------------

namespace {

// The curve members share their steps; the ellipse member differs where the flag says.
int ConnectCurve(CQoElemArray* chain, CQoElem n, long a, unsigned long flags) {
    // n comes by value because its start is moved on the way. The result is that of adding N, 0 or
    // -1 when N vanishes, and also -1 when a full curve finds nothing to start from.
    Connector c(chain, a);
    const bool isEllipse = n.IsEllipse();
    const double nr = RadiusOf(n);
    for (;;) {
        const bool join = (flags & 1) != 0;
        CQoElem e;
        const int ei = LastReal(*chain, &e);
        if (ei < 0) return c.Append(n);
        const bool eCurve = e.IsArc() || e.IsEllipse();
        if (!e.IsLine() && !eCurve) return IsFullCurve(n) ? -1 : c.Append(n);
        DPoint p0{}, p1{};
        Tips(e, &p0, &p1);
        DPoint pts[CQoElem::kMaxCross];

        // Handled before N's tips are used, since a full curve has no free ends. It needs a real
        // crossing: a line from (0,0) to (10,0) and a counterclockwise circle of radius 4 about
        // (10,0) meet at (6,0), where the line ends and the circle runs from 180 to 540 degrees.
        if (IsFullCurve(n)) {
            int cnt = e.GetCrossPoint(n, pts, CQoElem::kMaxCross);
            if (cnt <= 0) return -1;
            Along(e, pts, cnt, false);
            e.SetTipPoint(nullptr, &pts[0]);
            c.Store(ei, e);
            OpenFullAt(&n, pts[0]);
            return c.Append(n);
        }

        DPoint ns{}, ne{};
        Tips(n, &ns, &ne);
        // N replaces E when both start at the same point. For an arc N this is skipped if the tips
        // of N or of E coincide, because an equal start then says nothing about the way they run.
        if (Same(p0, ns) && (isEllipse || (!Same(ns, ne) && !Same(p0, p1)))) {
            c.Remove(ei);
            return c.Append(n);
        }
        if (Same(p1, ns)) {
            // Only curves with equal geometry and opposite directions can retrace each other. The
            // three cases that follow match those for lines: all of E, part of it, or beyond its
            // start.
            bool sameCurve = false;
            if (join && !isEllipse && e.IsArc()) {
                const CDtArc& ea = e.m_Arc;
                sameCurve = CDtPoint(ea.Center) == n.m_Arc.Center && ZERO(ea.R - n.m_Arc.R) &&
                            ea.IsCW() != n.m_Arc.IsCW();
            } else if (join && isEllipse && e.IsEllipse()) {
                const CDtEllipse& ee = e.m_Ellipse;
                const CDtEllipse& nn = n.m_Ellipse;
                sameCurve = CDtPoint(ee.Center) == nn.Center && ZERO(ee.Rl - nn.Rl) && ZERO(ee.Rs - nn.Rs) &&
                            ZEROANGLE(qoCaAngleSub(ee.Angle, nn.Angle), nn.Rl) && ee.IsCW() != nn.IsCW();
            }
            if (!sameCurve) return c.Append(n);
            if (Same(p0, ne)) {
                c.Remove(ei);
                return -1;
            }
            if (e.IsOnLine(&ne, 0)) {
                e.SetTipPoint(nullptr, &ne);
                // An arc that is cut here has its parameter set to 0; an ellipse goes through the
                // plain Store.
                if (isEllipse) c.Store(ei, e);
                else c.Store(ei, e, 0);
                return -1;
            }
            if (n.IsOnLine(&p0, 0)) {
                c.Remove(ei);
                n.SetTipPoint(&p0, nullptr);
                flags &= 1;
                continue;
            }
            return c.Append(n);
        }

        const StLine sLine{ns, StartTangent(n).Angle + 180.0};  // backwards from Ns
        const StLine rLine = EndTangent(e);                     // forwards from P1
        auto onN = [&](const DPoint& p) { return n.IsOnLine(&p, 0) != 0; };
        auto moveStart = [&](const DPoint& x) { n.SetTipPoint(&x, nullptr); };
        // Changes the local E and writes it back at once, while moveStart touches only n, which
        // reaches the chain through Append. Neither refreshes p1, ns or the two tangent lines.
        auto moveEEnd = [&](const DPoint& x) {
            e.SetTipPoint(nullptr, &x);
            c.Store(ei, e);
        };
        // P1 lying on N: N starts there; else a turned bridge.
        auto p1OnNOrTurned = [&]() {
            if (onN(p1)) moveStart(p1);
            else c.Bridge(p1, ns, CQoElemArray::kTurnedBridge);
        };

        if (e.IsLine()) {
            const CDtLine& el = e.m_Line;
            const StLine m{p0, el.GetAngle()};
            int cnt = 0;
            {
                // Arcs that only graze a line need a wider tolerance to meet it.
                CQoErrorDist wide(qoCalErrDistGet() * 10.0);
                // The braces keep the wider tolerance to this one call, so the comparisons below
                // use the normal one.
                cnt = n.GetCrossPoint(&static_cast<const DtLine&>(el), pts, CQoElem::kMaxCross);
            }
            // Ellipses take the first crossing along the line, arcs the first along N itself.
            if (cnt > 0) {
                if (isEllipse) Along(e, pts, cnt, false);
                else Along(n, pts, cnt, false);
                const DPoint x = pts[0];
                if (Same(x, p0)) {
                    // The crossing is at E's start, so E would have no length. N may vanish with
                    // it; otherwise it starts there and is connected to the element before.
                    c.Remove(ei);
                    if (Same(x, ne)) return 0;
                    moveStart(x);
                    flags &= 1;
                    continue;
                }
                if (isEllipse) {
                    moveEEnd(x);
                    if (Same(x, ne)) return 0;
                    moveStart(x);
                    return c.Append(n);
                }
                // Unlike the ellipse above, an arc that would vanish here leaves the line uncut.
                if (Same(x, ne)) return 0;
                if (PosFB(m, x) < 0) {
                    c.Bridge(p1, ns, CQoElemArray::kTurnedBridge);
                    return c.Append(n);
                }
                // As with a line after an arc, the new start is tried on a copy; if the opening
                // grows by more than 180 degrees the arc has swept round the wrong way, and a
                // bridge is used.
                CQoElem moved(n);
                moved.SetTipPoint(&x, nullptr);
                if (OpenAngle(moved) > OpenAngle(n) + 180.0) {
                    c.Bridge(p1, ns, CQoElemArray::kTurnedBridge);
                    return c.Append(n);
                }
                n = moved;
                moveEEnd(x);
                return c.Append(n);
            }
            if (isEllipse) {
                DPoint x{};
                const StLine nt = StartTangent(n);
                // Without a crossing, the line is led to where it meets the tangent at N's start.
                // For a line from (0,0) to (10,0) and an ellipse starting upwards at (14,4), the
                // line ends at (14,0) and a bridge climbs to (14,4).
                if (!CStLine(&m).GetCrossPoint(&nt, &x)) {
                    c.Bridge(p1, ns, CQoElemArray::kBridge);
                } else if (PosFB(m, x) < 0 || PosFB(nt, x) > 0) {
                    c.Bridge(p1, ns, CQoElemArray::kTurnedBridge);
                } else {
                    moveEEnd(x);
                    c.Bridge(x, ns, CQoElemArray::kBridge);
                }
                return c.Append(n);
            }
            // Ns on the line shortens it, Ns on its forward extension lengthens it: with E from
            // (0,0) to (10,0), starts at (6,0) and (13,0) both become its end.
            if (el.IsOnLine(&ns, 0) || (el.IsOnLine(&ns, 1) && PosFB(m, ns) > 0)) {
                moveEEnd(ns);
                return c.Append(n);
            }
            if ((flags & 4) != 0) {
                cnt = n.GetCrossPointEx(&static_cast<const DtLine&>(el), pts, CQoElem::kMaxCross);
                const double open = OpenAngle(n);
                const bool small = open < 90.0 || ZEROANGLE(90.0 - open, nr);
                const StLine nEnd = EndTangent(n);
                DPoint cand[CQoElem::kMaxCross];
                int k = 0;
                for (int i = 0; i < cnt; ++i) {
                    // E can only be moved to points ahead of its own start. For a small arc,
                    // points beyond its end tangent are refused as well, unless they lie on the
                    // arc.
                    if (!(PosFB(m, pts[i]) > 0)) continue;
                    if (small && PosFB(nEnd, pts[i]) > 0 && !onN(pts[i])) continue;
                    cand[k++] = pts[i];
                }
                if (k > 0) {
                    const DPoint x = PickCandidate(n, e, p1, n, ns, cand, std::min(k, 2));
                    moveEEnd(x);
                    moveStart(x);
                    return c.Append(n);
                }
            }
            // The tangent method against a line.
            DPoint x{};
            // The line and the arc's starting tangent are parallel. Only crossings on the arc
            // itself are of use, and the last one along it becomes the joint.
            if (!CStLine(&m).GetCrossPoint(&sLine, &x)) {
                cnt = n.GetCrossPointEx(&static_cast<const DtLine&>(el), pts, CQoElem::kMaxCross);
                int k = 0;
                for (int i = 0; i < cnt; ++i)
                    if (onN(pts[i])) pts[k++] = pts[i];
                if (k == 0) {
                    c.Bridge(p1, ns, CQoElemArray::kTurnedBridge);
                } else {
                    Along(n, pts, k, true);
                    moveEEnd(pts[0]);
                    moveStart(pts[0]);
                }
                return c.Append(n);
            }
            const bool behindE = PosFB(m, x) < 0;
            if (!join) {
                if (behindE || PosFB(sLine, x) < 0) {
                    c.Bridge(p1, ns, CQoElemArray::kTurnedBridge);
                } else {
                    moveEEnd(x);
                    c.Bridge(x, ns, CQoElemArray::kBridge);
                }
                return c.Append(n);
            }
            if (behindE) {
                // Ns on or ahead of the line has been dealt with above, so here it lies behind the
                // start. E is dropped and N tries the element before it, with the flags unchanged.
                if (el.IsOnLine(&ns, 1)) {
                    c.Remove(ei);
                    continue;
                }
                if (PosFB(m, ns) < 0 || PosFB(sLine, p1) < 0) p1OnNOrTurned();
                else c.Bridge(p1, ns, CQoElemArray::kBridge);
                return c.Append(n);
            }
            // The corner x lies behind Ns in the direction of N, so a bridge from x runs smoothly
            // into the arc.
            if (PosFB(sLine, x) >= 0) {
                moveEEnd(x);
                c.Bridge(x, ns, CQoElemArray::kBridge);
            } else if (PosFB(m, ns) >= 0 && PosFB(sLine, p1) >= 0) {
                c.Bridge(p1, ns, CQoElemArray::kBridge);
            } else {
                p1OnNOrTurned();
            }
            return c.Append(n);
        }

        // E an arc or an ellipse.
        if (e.IsArc() && !isEllipse) {
            if (e.IsOnLine(&ns, 0)) {
                moveEEnd(ns);
                return c.Append(n);
            }
            // Both arcs share one circle and N comes back onto E. For E from 0 to 90 degrees and N
            // from 120 back to 60, E ends at 60 and N is not stored.
            if (CDtPoint(e.m_Arc.Center) == n.m_Arc.Center && ZERO(e.m_Arc.R - n.m_Arc.R) && e.IsOnLine(&ne, 0)) {
                moveEEnd(ne);
                return 0;
            }
        }
        int cnt = 0;
        if (e.IsArc() && !isEllipse) {
            // Two arcs that barely touch may miss each other at normal tolerance, so it is widened
            // a hundredfold for this call.
            CQoErrorDist wide(qoCalErrDistGet() * 100.0);
            cnt = e.GetCrossPoint(n, pts, CQoElem::kMaxCross);
            // Crossings at E's start are dropped, as they would leave nothing of E. For a pair of
            // arcs the removal further down is therefore not reached.
            int k = 0;
            for (int i = 0; i < cnt; ++i)
                if (!Same(pts[i], p0)) pts[k++] = pts[i];
            cnt = k;
        } else {
            cnt = e.GetCrossPoint(n, pts, CQoElem::kMaxCross);
        }
        if (cnt > 0) {
            Along(e, pts, cnt, false);
            // Of several crossings the second along E is taken, which keeps more of E: with
            // crossings at 30 and 70 degrees on an arc from 0 to 90, it ends at 70.
            if (cnt >= 2) {
                moveEEnd(pts[1]);
                moveStart(pts[1]);
                return c.Append(n);
            }
            const DPoint x = pts[0];
            if (Same(x, p0)) {
                c.Remove(ei);
                flags &= 1;
                continue;
            }
            // An arc ending on the last arc vanishes and leaves that arc whole; an ellipse,
            // or an arc after an ellipse, cuts the last element there first.
            if (!isEllipse && e.IsArc() && Same(x, ne)) return 0;
            moveEEnd(x);
            if (Same(x, ne)) return 0;
            moveStart(x);
            return c.Append(n);
        }
        if (onN(p1)) {
            moveStart(p1);
            return c.Append(n);
        }
        // For two arcs this was settled earlier; it matters when one of the curves is an ellipse.
        if (e.IsOnLine(&ns, 0)) {
            moveEEnd(ns);
            return c.Append(n);
        }
        if ((flags & 4) != 0 && !isEllipse) {
            cnt = e.GetCrossPointEx(n, pts, CQoElem::kMaxCross);
            if (cnt > 0 && e.IsArc()) {
                // Of the crossings of the full circles, the one that changes the lengths of
                // E and N less (a crossing at E's end is no change of E).
                int k = 0;
                for (int i = 0; i < cnt; ++i)
                    if (!Same(pts[i], p1) || cnt == 1) pts[k++] = pts[i];
                int best = 0;
                double bestCost = 1.7e308;
                for (int i = 0; i < k; ++i) {
                    CQoElem e2(e), n2(n);
                    e2.SetTipPoint(nullptr, &pts[i]);
                    n2.SetTipPoint(&pts[i], nullptr);
                    const double cost =
                        std::fabs(e2.GetLength() - e.GetLength()) + std::fabs(n2.GetLength() - n.GetLength());
                    // The first candidate beats the huge starting cost. Later ones must be cheaper
                    // by more than the tolerance, so a tie keeps the earlier crossing.
                    if (ZEROGR(bestCost - cost)) {
                        bestCost = cost;
                        best = i;
                    }
                }
                if (k > 0) {
                    moveEEnd(pts[best]);
                    moveStart(pts[best]);
                    return c.Append(n);
                }
            } else if (cnt > 0) {
                // E is an ellipse here, and the last crossing along the arc becomes the joint.
                Along(n, pts, cnt, true);
                moveStart(pts[0]);
                moveEEnd(pts[0]);
                return c.Append(n);
            }
        }
        // The two-tangent method.
        const double d = qoCaAngleSub(sLine.Angle, rLine.Angle);
        DPoint x{};
        if (ZEROANGLE(d, nr)) {
            c.Bridge(p1, ns, CQoElemArray::kTurnedBridge);
        } else if (!isEllipse && ZEROANGLE(180.0 - std::fabs(d), nr)) {
            c.Bridge(p1, ns, CQoElemArray::kBridge);
        } else if (!CStLine(&sLine).GetCrossPoint(&rLine, &x)) {
            c.Bridge(p1, ns, CQoElemArray::kBridge);
        } else if (PosFB(sLine, x) > 0 && PosFB(rLine, x) > 0) {
            c.Bridge(p1, x, CQoElemArray::kBridge);
            c.Bridge(x, ns, CQoElemArray::kBridge);
        } else if (isEllipse || (PosFB(rLine, ns) > 0 && PosFB(sLine, p1) > 0)) {
            c.Bridge(p1, ns, CQoElemArray::kBridge);
        } else {
            p1OnNOrTurned();
        }
        return c.Append(n);
    }
}

}  // namespace

int CQoElemArray::ConnectDt(const DtArc* a, long param, unsigned long flags) {
    return ConnectCurve(this, CQoElem(a), param, flags);
}

int CQoElemArray::ConnectDt(const DtEllipse* e, long param, unsigned long flags) {
    return ConnectCurve(this, CQoElem(e), param, flags);
}

int CQoElemArray::ConnectElemEx(const CQoElem& e, long param, unsigned long flags) {
    // The casts choose the overload for the plain data type. Kinds other than line, arc and
    // ellipse give -1 and leave the chain untouched.
    return VisitDtElem(
        e, DtElemCases{[&](const CDtLine& l) {
                           return ConnectDt(static_cast<const DtLine*>(&l), param, flags);
                       },
                       [&](const CDtArc& a) {
                           return ConnectDt(static_cast<const DtArc*>(&a), param, flags);
                       },
                       [&](const CDtEllipse& el) {
                           return ConnectDt(static_cast<const DtEllipse*>(&el), param, flags);
                       },
                       [](const auto&) { return -1; }});
}

// Flag 1 alone: retraced pieces are merged, but curves are not extended in search of a crossing.
int CQoElemArray::ConnectElem(const CQoElem& e, long param) { return ConnectElemEx(e, param, 1); }
