// Preparing an element chain for an offset by x to side a: inner corners get corner arcs of
// radius x, and arcs that the offset would use up (radius not above x, centre on the offset
// side) are replaced by arcs of radius exactly x, which the offset turns into single points.
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/circles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"

namespace {

// Repairs the chain in place. Run walks the junctions; Junction measures the turn at each and
// hands inner corners to CaseA to CaseD according to which of the two arcs collapse, and EndPasses
// then tidies the ends. Each case returns the junction to examine next. Elements are worked on as
// copies, while indices shift with each removal or insertion, so they must be carried along
// through Remove.
class Prep {
public:
    Prep(CQoElemArray* arr, double x, int a) : m_arr(arr), m_x(x), m_a(a) {}

    int Count() const { return m_arr->GetCount(); }
    // Junction i joins element i to Next(i): four elements have four junctions when closed and
    // three when open.
    int Junctions() const { return m_closed ? Count() : Count() - 1; }
    int Next(int i) const { return i + 1 < Count() ? i + 1 : (m_closed ? 0 : -1); }
    int Prev(int i) const { return i > 0 ? i - 1 : (m_closed ? Count() - 1 : -1); }

    bool Elem(int i, CQoElem* e) const {
        if (i < 0 || i >= Count()) return false;
        return m_arr->GetElem(i, e, nullptr) == 1;
    }
    void Store(int i, const CQoElem& e) { m_arr->SetElem(i, e, -1); }
    // param -1 keeps the element's own.
    void StoreArc(int i, const CDtArc& arc, long param) {
        const DtArc rec = arc;
        CQoElem e(&rec);
        m_arr->SetElem(i, e, param);
    }
    void StoreArc(int i, const CDtArc& arc) { StoreArc(i, arc, m_arr->GetParam(i)); }
    // Removes element k; *i, *j and *l follow the elements they named.
    void Remove(int k, int* i = nullptr, int* j = nullptr, int* l = nullptr) {
        m_arr->Remove(k, 1);
        // An index equal to k is left alone, so it then names the element that followed k, or
        // Count() if k was the last.
        for (int* p : {i, j, l})
            if (p != nullptr && *p > k) --*p;
    }
    // The junction leading into element i, used to go back one step after i has changed. An index
    // past the end is taken as 0, and the start of an open chain gives 0.
    int Before(int i) const {
        const int b = Prev(i < Count() ? i : 0);
        return b < 0 ? 0 : b;
    }

    // The caller must know that e is an arc. When the product with m_a is positive, the offset
    // makes the arc smaller.
    static int Sign(const CQoElem& e) { return e.m_Arc.IsCW() ? 1 : -1; }
    // With x = 5 and side 1, a clockwise arc of radius 3 collapses (5 - 3 is not negative), while
    // one of radius 8 only shrinks.
    bool Collapsing(const CQoElem& e) const {
        return e.IsArc() && ZEROOVER(m_x - e.m_Arc.R) && m_a * Sign(e) > 0;
    }
    bool Shrinking(const CQoElem& e) const { return e.IsArc() && m_a * Sign(e) > 0; }
    bool Near0(double v) const { return ZEROANGLE(v, m_x) != 0; }
    bool Near180(double v) const { return ZEROANGLE(180.0 - std::fabs(v), m_x) != 0; }
    bool Straight(double v) const { return Near0(v) || Near180(v); }

    static DPoint Start(const CQoElem& e) {
        DPoint s{}, t{};
        e.GetTipPoint(&s, &t);
        return s;
    }
    static DPoint End(const CQoElem& e) {
        DPoint s{}, t{};
        e.GetTipPoint(&s, &t);
        return t;
    }
    // The direction from start to end. It replaces the tangent where an arc will vanish, or where
    // the tangent cannot tell to which side the chain turns.
    static double Chord(const CQoElem& e) {
        const DPoint s = Start(e);
        return CDtPoint(End(e)).GetAngle(&s);
    }
    // Fails for kinds such as points and rectangles; Junction then leaves that junction as it is.
    static bool StartTangent(const CQoElem& e, StLine* t) {
        StLine end{};
        return (e.IsLine() || e.IsArc() || e.IsEllipse() || e.IsPolyLine()) && e.GetTipTangentLine(t, &end) != 0;
    }
    static bool EndTangent(const CQoElem& e, StLine* t) {
        StLine start{};
        return (e.IsLine() || e.IsArc() || e.IsEllipse() || e.IsPolyLine()) && e.GetTipTangentLine(&start, t) != 0;
    }
    static DPoint CentreOf(const CDtArc& a) { return a.Center; }
    static bool Same(const DPoint& p, const DPoint& q) { return CDtPoint::Compare(&p, &q) != 0; }
    static bool Inside(const CDtArc& c, const DPoint& p) { return c.IsInSide(&p) != 0; }
    // The foot of p on e; true when it lies on e.
    static bool FootOn(const CQoElem& e, const DPoint& p, DPoint* foot) {
        double d = 0.0;
        return e.Perln(&p, foot, &d) == 0;
    }

    // The arc of radius x from p to q, centre on side a of p->q (the other candidate when
    // the first lies on the wrong side); false when |pq| > 2x.
    bool ReplaceArc(const DPoint& p, const DPoint& q, CDtArc* out) const { return Through(p, q, false, out); }
    // The first circle of radius x through p and q whose centre is not on side -a.
    bool CircleThrough(const DPoint& p, const DPoint& q, CDtArc* out) const { return Through(p, q, true, out); }

    // The arc of radius x that starts at p and touches e; CalREPD is the mirror case, touching e
    // first and ending at p. Both give false when there is no such arc, and the touching point
    // still has to be found with CentreFoot.
    bool CalRPED(const DPoint& p, const CQoElem& e, CDtArc* out) const {
        DtArc a{};
        if (!CQoElemArray::CalArcRPED(m_x, &p, e, m_a, &a)) return false;
        *out = CDtArc(a);
        return true;
    }
    bool CalREPD(const CQoElem& e, const DPoint& p, CDtArc* out) const {
        DtArc a{};
        if (!CQoElemArray::CalArcREPD(m_x, e, &p, m_a, &a)) return false;
        *out = CDtArc(a);
        return true;
    }
    static void Tips(CDtArc* arc, const DPoint& p, const DPoint& q) { arc->SetTipPoint(&p, &q); }
    // A circle touches an element at the foot of the perpendicular from its centre, which is how
    // the touching points are found.
    static bool CentreFoot(const CQoElem& e, const CDtArc& arc, DPoint* out) { return FootOn(e, CentreOf(arc), out); }
    // Changes a copy of e and stores that, so e must match what is at index k now; an outdated
    // copy would undo earlier changes. The caller's e keeps its old tips.
    void MoveStart(int k, const CQoElem& e, const DPoint& to) {
        CQoElem m(e);
        m.SetTipPoint(&to, nullptr);
        Store(k, m);
    }
    void MoveEnd(int k, const CQoElem& e, const DPoint& to) {
        CQoElem m(e);
        m.SetTipPoint(nullptr, &to);
        Store(k, m);
    }
    // The arc of radius x touching e1 and ending at q: e1's end moves to where it touches
    // and element i2 becomes the arc from there to q. False when there is none.
    bool TouchingArcTo(int i1, const CQoElem& e1, int i2, const DPoint& q) {
        CDtArc arc;
        DPoint t{};
        if (!CalREPD(e1, q, &arc)) return false;
        CentreFoot(e1, arc, &t);
        MoveEnd(i1, e1, t);
        Tips(&arc, t, q);
        StoreArc(i2, arc);
        return true;
    }

    int Run();

private:
    bool Through(const DPoint& p, const DPoint& q, bool loose, CDtArc* out) const;
    // One junction; the next junction to examine.
    int Junction(int i, bool* stop);
    int CaseA(int i, int i2, const CQoElem& e1, const CQoElem& e2);
    int CaseB(int i, int i2, const CQoElem& c, const CQoElem& en, bool* stop);
    int CaseC(int i, int i2, const CQoElem& e1, const CQoElem& e2);
    int CaseD(int i, int i2, const CQoElem& e1, const CQoElem& e2);
    int CornerB3(int i0, int ic, int in, const CQoElem& e0, const CQoElem& c, const CQoElem& en);
    int OuterB4(int i0, int ic, int in, const CQoElem& e0, const CQoElem& c, const CQoElem& en);
    int EndPasses();

    CQoElemArray* m_arr;
    // The offset distance, which is also the radius of the arcs made here. OffsetInit passes it as
    // a positive number.
    double m_x;
    // The offset side, 1 or -1. It is multiplied into turn angles and arc directions and compared
    // with the result of Position.
    int m_a;
    // Set by Run; until then Next and Prev treat the chain as open.
    bool m_closed = false;
};

// Two points closer than 2x have two circles of radius x through them. For p = (0, 0), q = (6, 0)
// and x = 5 the centres are (3, 4) and (3, -4), one on each side of pq, and m_a picks between
// them.
bool Prep::Through(const DPoint& p, const DPoint& q, bool loose, CDtArc* out) const {
    DtArc c[2]{};
    const int m = qoCalArcRPP(m_x, &p, &q, c);
    if (m <= 0) return false;
    const CDtLine pq(&p, &q);
    int pick = -1;
    if (loose) {
        // The loose choice also accepts a centre on the chord itself, and fails when no candidate
        // qualifies.
        for (int k = 0; k < m && pick < 0; ++k) {
            const DPoint cc = c[k].Center;
            if (pq.Position(&cc) * m_a >= 0) pick = k;
        }
        if (pick < 0) return false;
    } else {
        const DPoint c0 = c[0].Center;
        // The strict choice takes the second circle only when the first centre is clearly on the
        // wrong side, so it succeeds whenever a circle exists.
        pick = (m == 2 && pq.Position(&c0) != 0 && pq.Position(&c0) != m_a) ? 1 : 0;
    }
    *out = CDtArc(c[pick]);
    // The radius is set to exactly x, so that the offset leaves a single point and no tiny arc.
    out->R = m_x;
    // The direction follows the side, so Collapsing holds for the new arc and later junctions
    // treat it as one that vanishes.
    out->Condition = static_cast<std::uint16_t>(m_a >= 0 ? kDtClockwise : 0);
    Tips(out, p, q);
    return true;
}

// Both arcs collapse. They merge into one arc from the first start to the second end, unless their
// common point lies inside that circle. Returning i examines the merged arc against its new
// neighbour.
int Prep::CaseA(int i, int i2, const CQoElem& e1, const CQoElem& e2) {
    CDtArc arc;
    if (!CircleThrough(Start(e1), End(e2), &arc) || Inside(arc, End(e1))) return i + 1;
    StoreArc(i, arc);
    Remove(i2, &i);
    return i;
}

// Only the second arc collapses. First e1 is shortened to an arc that touches it; failing that,
// one arc swallows e1 as well; last, e1 is cut at the foot of q. The swallowing case steps back,
// since the junction before has changed.
int Prep::CaseC(int i, int i2, const CQoElem& e1, const CQoElem& e2) {
    const DPoint p0 = Start(e1), p1 = End(e1), q = End(e2);
    CDtArc arc;
    if (TouchingArcTo(i, e1, i2, q)) return i + 1;
    if (CircleThrough(p0, q, &arc) && !Inside(arc, p1)) {
        StoreArc(i2, arc);
        Remove(i, &i2);
        return Before(i2);
    }
    DPoint foot{};
    if (!FootOn(e1, q, &foot)) return i + 1;
    if (!Same(p0, q)) {
        MoveEnd(i, e1, foot);
        // If the foot is more than 2x from q there is no such arc; e2 then stays as it was
        // although e1 has been cut.
        if (ReplaceArc(foot, q, &arc)) StoreArc(i2, arc);
    } else if (ZEROGR(e2.m_Arc.GetOpenAngle() - 180.0)) {
        if (CircleThrough(Start(e2), End(e2), &arc)) StoreArc(i2, arc);
    }
    return i + 1;
}

// Neither element collapses, so a new arc is fitted between them. A negative r means there is
// none. Otherwise bit 1 says that e1 is used up and bit 2 that e2 is, which selects the case
// below.
int Prep::CaseD(int i, int i2, const CQoElem& e1, const CQoElem& e2) {
    DtArc f{};
    DPoint t[2]{};
    int r = CQoElemArray::ElemConerArc(e1, e2, m_x, m_a, &f, t);
    if (r < 0) return i + 1;
    // A touching point that falls on the far end of its element leaves nothing of that element,
    // which counts as used up.
    if (Same(t[0], Start(e1))) r |= 1;
    if (Same(t[1], End(e2))) r |= 2;
    CDtArc arc;
    switch (r) {
    case 0: {
        MoveEnd(i, e1, t[0]);
        MoveStart(i2, e2, t[1]);
        CQoElem corner(&f);
        // When i2 is 0 the corner closes the loop, and its arc belongs after the last element, not
        // before the first.
        m_arr->InsertElem(i2 == 0 ? Count() : i2, corner, m_arr->GetParam(i2));
        // Steps over the junction between the new arc and e2, which meet where the arc touches e2.
        return i + 2;
    }
    case 1: {
        DPoint p = Start(e1), q{};
        // With e1 used up, an arc from its start takes its place. It ends where it touches e2,
        // else at the foot of e1's start on e2, else at e1's old end.
        if (CalRPED(Start(e1), e2, &arc)) {
            CentreFoot(e2, arc, &q);
            MoveStart(i2, e2, q);
        } else {
            DPoint foot{};
            if (!FootOn(e2, Start(e1), &foot)) {
                q = End(e1);
            } else {
                MoveStart(i2, e2, foot);
                // The start of e1 already lies on e2, so no gap is left to bridge and e1 simply
                // goes.
                if (Same(foot, Start(e1))) {
                    Remove(i, &i2);
                    return Before(i2);
                }
                q = foot;
            }
        }
        CDtArc made;
        if (ReplaceArc(p, q, &made)) StoreArc(i, made);
        const int i0 = Prev(i);
        CQoElem e0, now;
        // The arc just stored may join a collapsing arc before it. The check against i2 excludes a
        // closed chain of two, where the element before is also the one after.
        if (i0 >= 0 && i0 != i2 && Elem(i0, &e0) && Collapsing(e0) && Elem(i, &now)) {
            CDtArc merged;
            if (CircleThrough(Start(e0), End(now), &merged) && !Inside(merged, End(e0)) &&
                ReplaceArc(Start(e0), End(now), &merged)) {
                StoreArc(i, merged);
                Remove(i0, &i);
                return Before(i);
            }
        }
        return i;
    }
    case 2: {
        // The mirror of case 1: e2 is used up, and an arc running from e1 to e2's end replaces it.
        if (TouchingArcTo(i, e1, i2, End(e2))) return i + 1;
        DPoint foot{};
        if (!FootOn(e1, End(e2), &foot)) return i + 1;
        MoveEnd(i, e1, foot);
        if (Same(foot, End(e2))) {
            Remove(i2, &i);
            return i;
        }
        if (ReplaceArc(foot, End(e2), &arc)) StoreArc(i2, arc);
        return i + 1;
    }
    default: {
        // Both are used up. One arc spans the pair; it takes e2's place and param if the joint is
        // clear of the circle, otherwise e1's. If the outer ends coincide, the pair encloses
        // nothing that survives and both are removed.
        if (!Same(Start(e1), End(e2))) {
            if (CircleThrough(Start(e1), End(e2), &arc) && !Inside(arc, End(e1)) && !Inside(arc, Start(e2)) &&
                ReplaceArc(Start(e1), End(e2), &arc)) {
                StoreArc(i2, arc);
                Remove(i, &i2);
                i = i2;
            } else if (ReplaceArc(Start(e1), End(e2), &arc)) {
                StoreArc(i, arc);
                Remove(i2, &i);
            }
        } else {
            // The higher index goes first, so that the lower one still names its element.
            const int hi = i > i2 ? i : i2, lo = i > i2 ? i2 : i;
            Remove(hi);
            Remove(lo);
            i = lo;
        }
        return Before(i);
    }
    }
}

// The collapsing arc c lies between e0 and en, and the repair depends on all three. The start arc
// of an open chain has no e0 and is left to EndPasses.
int Prep::CaseB(int i, int in, const CQoElem& c, const CQoElem& en, bool* stop) {
    if (!m_closed && i == 0) return i + 1;
    int i0 = Prev(i);
    // In a closed chain of two, the elements before and after c are the same, so the walk stops
    // and EndPasses decides.
    if (i0 == in) {
        *stop = true;
        return i;
    }
    CQoElem e0;
    StLine t0{};
    if (!Elem(i0, &e0) || !EndTangent(e0, &t0)) return i + 1;
    int ic = i;
    if (Collapsing(e0)) {
        CDtArc a;
        if (CircleThrough(Start(e0), End(c), &a)) {
            // The joint of e0 and c lies inside the circle, so these two cannot merge. The arc c
            // is stretched towards en instead, or takes en over entirely.
            if (Inside(a, End(e0))) {
                CDtArc b;
                if (CalRPED(Start(c), en, &b) && !Inside(b, Start(en))) {
                    DPoint t{};
                    const DPoint bc = b.Center;
                    FootOn(en, bc, &t);
                    // Nothing would move, so the walk goes on; returning ic would examine the same
                    // junction again without progress.
                    if (Same(t, Start(en))) return ic + 1;
                    MoveStart(in, en, t);
                    Tips(&b, Start(c), t);
                    StoreArc(ic, b);
                    return ic;
                }
                if (CircleThrough(Start(c), End(en), &b) && !Inside(b, Start(en))) {
                    StoreArc(ic, b);
                    Remove(in, &ic);
                    return ic;
                }
                return ic + 1;
            }
            CDtArc made;
            DPoint p{};
            if (ZEROOVER(2.0 * m_x - cad::calc::Distance(Start(e0), End(c)))) {
                if (ReplaceArc(Start(e0), End(c), &made)) StoreArc(i0, made);
                Remove(ic, &i0);
                return i0;
            }
            if ((en.IsLine() || en.IsArc()) && FootOn(en, Start(e0), &p)) {
                if (Same(p, End(en))) {
                    if (ReplaceArc(Start(e0), End(c), &made)) StoreArc(ic, made);
                    Remove(in, &ic, &i0);
                } else {
                    MoveEnd(in, en, p);
                }
                Remove(i0, &ic);
                return ic + 1;
            }
            if (ZEROOVER(2.0 * m_x - cad::calc::Distance(Start(e0), End(en)))) {
                if (ReplaceArc(Start(e0), End(en), &made)) StoreArc(i0, made);
                const int hi = ic > in ? ic : in, lo = ic > in ? in : ic;
                Remove(hi, &i0);
                Remove(lo, &i0);
                return i0;
            }
        }
    }
    StLine ts{}, te{};
    if (!StartTangent(en, &ts)) return ic + 1;
    // Once c has vanished, e0 meets en directly, so the turn is measured between those two.
    double z0 = qoCaAngleSub(t0.Angle, ts.Angle);
    if (m_a * z0 > 0.0 && !Near180(z0) && en.IsArc() && EndTangent(en, &te)) {
        const double z1 = qoCaAngleSub(t0.Angle, te.Angle);
        // When en is an arc that starts towards the outer side but ends towards the inner one, its
        // end direction decides.
        if (m_a * z1 < 0.0) z0 = z1;
    }
    if (m_a * z0 <= 0.0 || Near180(z0)) return CornerB3(i0, ic, in, e0, c, en);
    return OuterB4(i0, ic, in, e0, c, en);
}

// Fits a corner arc between e0 and en as if c were not there. The bits of r mean the same as in
// CaseD, with e0 as the first element and en as the second.
int Prep::CornerB3(int i0, int ic, int in, const CQoElem& e0, const CQoElem& c, const CQoElem& en) {
    DtArc f{};
    DPoint t[2]{};
    int r = CQoElemArray::ElemConerArc(e0, en, m_x, m_a, &f, t);
    if (r < 0 && e0.IsLine() && en.IsLine()) {
        StLine s0{}, sn{};
        // Two lines running in opposite directions without a corner arc are treated as both used
        // up.
        if (StartTangent(e0, &s0) && StartTangent(en, &sn) && Near180(qoCaAngleSub(s0.Angle, sn.Angle))) r = 3;
    }
    if (r >= 0) {
        if (Same(t[0], Start(e0))) r |= 1;
        if (Same(t[1], End(en))) r |= 2;
    }
    CDtArc a, b;
    DPoint p{}, q{};
    if (r < 0) {
        if (CalRPED(End(e0), en, &a) && !Inside(a, Start(en))) {
            CentreFoot(en, a, &q);
            Tips(&a, End(e0), q);
            StoreArc(ic, a);
            MoveStart(in, en, q);
        }
        return ic + 1;
    }
    // The corner arc takes over c's place, so the number of elements stays the same and no index
    // moves.
    if (r == 0) {
        MoveEnd(i0, e0, t[0]);
        StoreArc(ic, CDtArc(f));
        MoveStart(in, en, t[1]);
        return ic + 1;
    }
    // With e0 used up, the attempts go from an arc that starts at e0's start, which removes e0, to
    // arcs that start at c's start and leave e0 for a later step.
    if (r == 1) {
        if (CalRPED(Start(e0), en, &a) && !Inside(a, Start(c))) {
            CentreFoot(en, a, &q);
            MoveStart(in, en, q);
            if (ReplaceArc(Start(e0), q, &b)) {
                StoreArc(ic, b);
                Remove(i0, &ic);
            }
            return ic;
        }
        if (FootOn(en, Start(e0), &p) && CircleThrough(Start(e0), p, &a) && !Inside(a, Start(c))) {
            MoveStart(in, en, p);
            if (ReplaceArc(Start(e0), p, &b)) {
                StoreArc(ic, b);
                Remove(i0, &ic);
            }
            return ic;
        }
        if (CalRPED(Start(c), en, &a) && !Inside(a, End(c))) {
            CentreFoot(en, a, &q);
            if (Same(q, End(c))) return ic + 1;
            MoveStart(in, en, q);
            Tips(&a, Start(c), q);
            StoreArc(ic, a);
            return ic;
        }
        if (CircleThrough(Start(c), End(en), &a) && !Inside(a, End(c))) {
            DPoint x[CQoElem::kMaxCross];
            const DtArc rec = a;
            const CQoElem circle(&rec);
            // The circle may meet en at en's own end. A second crossing would mean that en also
            // cuts through it, and then en cannot be dropped whole.
            if (circle.GetCrossPoint(en, x, CQoElem::kMaxCross) < 2 && ReplaceArc(Start(c), End(en), &b)) {
                StoreArc(ic, b);
                Remove(in, &ic);
                return ic;
            }
        }
        const DPoint s0 = Start(e0);
        // If en passes through e0's start, the chain can go straight on from there, and both e0
        // and c drop out.
        if (en.IsOnLine(&s0, 0)) {
            MoveStart(in, en, s0);
            const int hi = i0 > ic ? i0 : ic, lo = i0 > ic ? ic : i0;
            Remove(hi, &in);
            Remove(lo, &in);
            return Before(in);
        }
        if (FootOn(en, Start(c), &p) && CircleThrough(Start(c), p, &a) && !Inside(a, End(c))) {
            StoreArc(ic, a);
            MoveStart(in, en, p);
            return ic;
        }
        return ic + 1;
    }
    // The mirror of the previous case: en is used up. The branches look for the point from which
    // an arc to en's end can start, and toFour marks that it was found and the common ending
    // applies.
    if (r == 2) {
        DPoint at{};
        bool toFour = false;
        if (CalREPD(e0, End(en), &a) && !Inside(a, Start(c)) && !Inside(a, End(c))) {
            CentreFoot(e0, a, &at);
            MoveEnd(i0, e0, at);
            toFour = true;
        } else if (CircleThrough(Start(c), End(en), &b) && !Inside(b, End(c)) && CentreFoot(e0, b, &p)) {
            StoreArc(ic, b);
            Remove(in, &ic);
            return ic;
        } else if (!FootOn(e0, End(en), &p)) {
            CDtArc a2;
            if (CalREPD(e0, End(c), &a2) && !Inside(a2, Start(c))) {
                CentreFoot(e0, a2, &q);
                if (Same(q, Start(c))) return ic + 1;
                MoveEnd(i0, e0, q);
                Tips(&a2, q, End(c));
                StoreArc(ic, a2);
                return ic;
            }
            at = Start(c);
            toFour = true;
        } else {
            MoveEnd(i0, e0, p);
            if (Same(p, End(en))) {
                const int hi = ic > in ? ic : in, lo = ic > in ? in : ic;
                Remove(hi, &i0);
                Remove(lo, &i0);
                return i0;
            }
            at = p;
            toFour = true;
        }
        if (toFour && ReplaceArc(at, End(en), &b)) {
            StoreArc(ic, b);
            Remove(in, &ic);
            return ic;
        }
        return ic + 1;
    }
    // Both used up.
    if (CalREPD(e0, End(en), &a) && !Inside(a, Start(en))) {
        CentreFoot(e0, a, &q);
        Tips(&a, q, End(en));
        StoreArc(ic, a);
        Remove(in, &ic, &i0);
        return Before(ic);
    }
    if (CalRPED(Start(e0), en, &a) && !Inside(a, End(e0)) && !Inside(a, Start(en))) {
        CentreFoot(en, a, &q);
        if (ReplaceArc(Start(e0), q, &b)) {
            StoreArc(i0, b, m_arr->GetParam(ic));
            Remove(ic, &i0);
            return Before(i0);
        }
    }
    // The loose circle decides whether the joints stay clear, and the strict one is what gets
    // stored.
    if (CircleThrough(Start(e0), End(en), &a) && !Inside(a, End(e0)) && !Inside(a, Start(en)) &&
        ReplaceArc(Start(e0), End(en), &b)) {
        StoreArc(ic, b);
        Remove(in, &ic, &i0);
        Remove(i0, &ic);
        return Before(ic);
    }
    if (CircleThrough(End(e0), End(en), &a) && !Inside(a, Start(en))) {
        StoreArc(ic, a);
        Remove(in, &ic, &i0);
        return Before(ic);
    }
    if (CircleThrough(Start(e0), Start(en), &a) && !Inside(a, End(e0))) {
        StoreArc(ic, a);
        Remove(i0, &ic);
        return Before(ic);
    }
    // Last resort, by distance: d1 runs from e0's start to en, d2 from en's end to e0. An arc of
    // radius x spans at most 2x. For x = 5, d1 = 8 and d2 = 9 the first branch applies, since 10 -
    // 8 is positive and 9 exceeds 8; a tie goes to the second.
    DPoint p1{}, p2{};
    double d1 = 0.0, d2 = 0.0;
    if (FootOn(en, Start(e0), &p1)) {
        d1 = cad::calc::Distance(Start(e0), p1);
    } else {
        p1 = Start(en);
        d1 = cad::calc::Distance(Start(e0), Start(en));
    }
    if (FootOn(e0, End(en), &p2)) {
        d2 = cad::calc::Distance(End(en), p2);
    } else {
        p2 = End(e0);
        d2 = cad::calc::Distance(End(e0), End(en));
    }
    auto both = [&]() {
        if (ReplaceArc(Start(e0), End(en), &b)) StoreArc(ic, b);
        // The first removal may shift i0 and ic, so both are passed along before e0 is removed.
        Remove(in, &ic, &i0);
        Remove(i0, &ic);
        return Before(ic);
    };
    if (ZEROOVER(2.0 * m_x - d1) && d2 > d1) {
        if (Same(p1, End(en))) return both();
        MoveStart(in, en, p1);
        if (ReplaceArc(Start(e0), p1, &b)) StoreArc(ic, b);
        Remove(i0, &ic);
        return Before(ic);
    }
    if (ZEROOVER(2.0 * m_x - d2) && d2 <= d1) {
        if (Same(p2, Start(e0))) return both();
        MoveEnd(i0, e0, p2);
        if (ReplaceArc(p2, End(en), &b)) StoreArc(ic, b);
        Remove(in, &ic, &i0);
        return Before(ic);
    }
    return ic + 1;
}

// The chain turns to the outer side from e0 to en. Here f and g are the ends of e0, h and l those
// of en. Arcs that replace a whole neighbour are tried first, then arcs that only trim one, and
// feet of perpendiculars last.
int Prep::OuterB4(int i0, int ic, int in, const CQoElem& e0, const CQoElem& c, const CQoElem& en) {
    (void)c;
    const DPoint f = Start(e0), g = End(e0), h = Start(en), l = End(en);
    CDtArc a;
    DPoint t{};
    if (CalREPD(e0, l, &a) && !Inside(a, h)) {
        CentreFoot(e0, a, &t);
        MoveEnd(i0, e0, t);
        Tips(&a, t, l);
        StoreArc(ic, a);
        Remove(in, &ic);
        return ic;
    }
    if (CalRPED(f, en, &a) && !Inside(a, g)) {
        CentreFoot(en, a, &t);
        Tips(&a, f, t);
        StoreArc(ic, a);
        MoveStart(in, en, t);
        Remove(i0, &ic);
        return ic;
    }
    // The three elements return to their starting point and vanish together. Sorting the indices
    // downwards keeps the remaining ones valid during removal.
    if (Same(f, l)) {
        int ks[3] = {i0, ic, in};
        for (int x = 0; x < 3; ++x)
            for (int y = x + 1; y < 3; ++y)
                if (ks[y] > ks[x]) std::swap(ks[x], ks[y]);
        for (int k : ks) Remove(k);
        return Before(ks[2] < Count() ? ks[2] : 0);
    }
    if (CircleThrough(f, l, &a) && !Inside(a, g) && !Inside(a, h)) {
        StoreArc(ic, a);
        Remove(in, &ic, &i0);
        Remove(i0, &ic);
        return Before(ic);
    }
    if (CalRPED(g, en, &a) && !Inside(a, f)) {
        CentreFoot(en, a, &t);
        // The touching point is en's present start, so no progress is possible here and the walk
        // moves on.
        if (Same(t, h)) return ic + 1;
        Tips(&a, g, t);
        StoreArc(ic, a);
        MoveStart(in, en, t);
        return i0;
    }
    if (CalREPD(e0, h, &a) && !Inside(a, l)) {
        CentreFoot(e0, a, &t);
        if (Same(t, g)) return ic + 1;
        MoveEnd(i0, e0, t);
        Tips(&a, t, h);
        StoreArc(ic, a);
        return ic;
    }
    if (CircleThrough(g, l, &a) && !Inside(a, h)) {
        StoreArc(ic, a);
        Remove(in, &ic, &i0);
        return i0;
    }
    DPoint p{};
    if (FootOn(en, f, &p) && CircleThrough(f, p, &a) && !Inside(a, g)) {
        StoreArc(ic, a);
        MoveStart(in, en, p);
        Remove(i0, &ic);
        return ic;
    }
    if (FootOn(e0, l, &p) && CircleThrough(p, l, &a) && !Inside(a, h)) {
        MoveEnd(i0, e0, p);
        StoreArc(ic, a);
        Remove(in, &ic);
        return ic;
    }
    if (FootOn(en, g, &p)) {
        if (Same(p, l)) return ic + 1;
        if (Same(p, h)) {
            if (ReplaceArc(Start(c), h, &a)) StoreArc(ic, a);
            return ic + 1;
        }
        if (ReplaceArc(g, p, &a)) StoreArc(ic, a);
        MoveStart(in, en, p);
        return ic;
    }
    return ic + 1;
}

// Decides whether the corner between element i and the next is an inner one. The turn z is the
// angle from the end tangent to the start tangent, and a negative m_a * z marks an inner corner.
int Prep::Junction(int i, bool* stop) {
    CQoElem e1, e2;
    StLine t1{}, t2{};
    if (!Elem(i, &e1) || !EndTangent(e1, &t1)) return i + 1;
    const int i2 = Next(i);
    // A single closed element or the end of an open chain has no next element, which ends the
    // walk.
    if (i2 == i || i2 < 0) {
        *stop = true;
        return i;
    }
    if (!Elem(i2, &e2) || !StartTangent(e2, &t2)) return i + 1;
    double z = qoCaAngleSub(t1.Angle, t2.Angle);
    if (Near0(z)) z = 0.0;
    const bool c1 = Collapsing(e1), c2 = Collapsing(e2);
    // At a reversal the sign of the angle is unreliable. The arc's chord replaces its tangent, and
    // if that is straight too the junction is left alone.
    if (Near180(z)) {
        if (e1.IsArc()) {
            z = qoCaAngleSub(Chord(e1), t2.Angle);
            if (Straight(z)) return i + 1;
        } else if (e2.IsArc()) {
            z = qoCaAngleSub(t1.Angle, Chord(e2));
            if (Straight(z)) return i + 1;
        } else if (e1.IsLine() && e2.IsLine()) {
            // Forces an inner corner for two lines folding back: with side 1, z = 180 becomes
            // -180; with side -1 it becomes 180, and m_a * z is -180 both times.
            z = -m_a * std::fabs(z);
        } else {
            // A reversal at an ellipse or a polyline gets no corner arc; the element offset
            // deals with it.
            return i + 1;
        }
    }
    // At a smooth joint a collapsing arc still leaves a corner once it is gone, so the turn is
    // measured again with its chord.
    if (Straight(z)) {
        if (c1) {
            z = qoCaAngleSub(Chord(e1), t2.Angle);
            if (Straight(z)) return i + 1;
        }
        if (c2) {
            z = qoCaAngleSub(t1.Angle, Chord(e2));
            if (Straight(z)) return i + 1;
        }
    }
    // An outer corner normally needs no arc. Next to a collapsing arc it is checked again with the
    // chord, and goes on to the repair only if that shows an inner corner.
    if (m_a * z >= 0.0) {
        double z1 = z;
        if (c1) {
            double d = t2.Angle;
            if (e2.IsArc()) {
                const DPoint s = Start(e1), e = End(e1), q = End(e2);
                // If the neighbouring arc ends on the offset side of the collapsing arc's chord,
                // its own chord describes the turn better than its tangent.
                if (CDtLine(&s, &e).Position(&q) == m_a) d = Chord(e2);
            }
            z1 = qoCaAngleSub(Chord(e1), d);
        } else if (c2) {
            double d = t1.Angle;
            if (e1.IsArc()) {
                const DPoint s = Start(e2), e = End(e2), q = Start(e1);
                if (CDtLine(&s, &e).Position(&q) == m_a) d = Chord(e1);
            }
            z1 = qoCaAngleSub(d, Chord(e2));
        }
        if (m_a * z1 >= 0.0) return i + 1;
    }
    if (c1 && c2) return CaseA(i, i2, e1, e2);
    if (c1) return CaseB(i, i2, e1, e2, stop);
    if (c2) return CaseC(i, i2, e1, e2);
    return CaseD(i, i2, e1, e2);
}

int Prep::EndPasses() {
    CQoElem e, k;
    if (m_closed) {
        // Rotates the loop until it starts with an element that survives. The cyclic order is
        // kept, and the limit ends the rotation when every element collapses.
        for (int moves = 0; moves < Count() - 1; ++moves) {
            if (!Elem(0, &e) || !Collapsing(e)) break;
            const long param = m_arr->GetParam(0);
            m_arr->Remove(0, 1);
            m_arr->AddElem(e, param);
        }
        if (Count() == 2) {
            int weight = 0;
            for (int i = 0; i < 2; ++i) {
                Elem(i, &e);
                // A collapsing arc weighs 0, an arc that shrinks but survives 2, and anything else
                // 1. An arc that vanishes beside a line gives 0 + 1 and the chain is emptied;
                // beside a surviving shrinking arc it gives 2 and the chain stays.
                weight += Collapsing(e) ? 0 : (Shrinking(e) && ZEROGR(e.m_Arc.R - m_x)) ? 2 : 1;
            }
            if (weight < 2) {
                m_arr->SetCount(0);
                return 0;
            }
        }
        return 1;
    }
    // The open ends: an arc used up at the start or the end is cut away or merged.
    for (int guard = 0; guard < 4 * Count() + 4 && Count() >= 2; ++guard) {
        bool again = false;
        CDtArc a;
        DPoint t{};
        if (Elem(0, &e) && Collapsing(e) && Elem(1, &k)) {
            // If an arc from the chain's start can touch the next element, that element is trimmed
            // to the touching point and the first one is cut away.
            if (CalRPED(Start(e), k, &a) && CentreFoot(k, a, &t)) {
                MoveStart(1, k, t);
                Remove(0);
            } else if (CircleThrough(Start(e), End(k), &a) && !Inside(a, Start(k))) {
                StoreArc(0, a);
                // The merged arc stands for two elements, so its param is set to -1 instead of
                // keeping the first one's.
                m_arr->SetParam(0, -1);
                Remove(1);
                continue;
            }
        }
        const int last = Count() - 1;
        if (last >= 1 && Elem(last, &e) && Collapsing(e) && Elem(last - 1, &k)) {
            // The same at the other end, with the touching order reversed. A trimmed end is final,
            // whereas a merged arc may collapse against its new neighbour and needs another round.
            if (CalREPD(k, End(e), &a) && CentreFoot(k, a, &t)) {
                MoveEnd(last - 1, k, t);
                Remove(last);
                break;
            }
            if (CircleThrough(Start(k), End(e), &a) && !Inside(a, End(k))) {
                StoreArc(last - 1, a);
                m_arr->SetParam(last - 1, -1);
                Remove(last);
                again = true;
            }
        }
        if (!again) break;
    }
    return 1;
}

// Returns 1 when the chain can be offset and 0 when EndPasses has emptied it. Fewer than two
// elements have no junction to repair.
int Prep::Run() {
    if (Count() < 2) return 1;
    // The closed state is read before the repairs and set again afterwards, since elements are
    // removed and added in between.
    const int closed = m_arr->IsClose();
    m_closed = closed != 0;
    bool stop = false;
    // Every repair shortens the chain or settles a junction; the bound only guards against
    // a repair that undoes another.
    const int bound = 8 * Count() + 16;
    for (int i = 0, steps = 0; !stop && i < Junctions() && steps < bound; ++steps) {
        i = Junction(i, &stop);
        if (i < 0) i = 0;
    }
    const int r = EndPasses();
    m_arr->SetClose(closed);
    return r;
}

}  // namespace

// A negative distance to one side is the same offset as the positive distance to the other: x = -2
// with side 1 becomes 2 with side -1. A zero distance needs no preparation.
int CQoElemArray::OffsetInit(CQoElemArray* chain, double x, int side) {
    if (ZERO(x)) return 1;
    return x < 0.0 ? OffsetInitConerArc(chain, -x, -side) : OffsetInitConerArc(chain, x, side);
}

int CQoElemArray::OffsetInitConerArc(CQoElemArray* chain, double x, int side) {
    if (chain == nullptr) return 1;
    return Prep(chain, x, side).Run();
}

// A callback for walking elements; user carries the address of a BindCheck, which must stay alive
// meanwhile. It gives -100 once index reaches Limit, -1 when a line or arc strays from the arc by
// more than Tolerance at its middle or end, and 0 otherwise. Other kinds are not measured.
int CQoElemArray::BindCheckFunc(int index, const CQoElem& e, long /*param*/, long user) {
    const auto* check = reinterpret_cast<const BindCheck*>(user);
    if (index >= check->Limit) return -100;
    if (!e.IsLine() && !e.IsArc()) return 0;
    DPoint mid{}, start{}, end{};
    e.GetMiddlePoint(&mid);
    e.GetTipPoint(&start, &end);
    if (check->Arc.GetDistance(&mid, nullptr) > check->Tolerance) return -1;
    if (check->Arc.GetDistance(&end, nullptr) > check->Tolerance) return -1;
    return 0;
}

// Accepts a null pts. Points on kinds other than lines and arcs keep their order.
void CQoElemArray::Sort(CDPointArray* pts, const CQoElem& e) {
    if (pts != nullptr && (e.IsLine() || e.IsArc())) e.Sort(*pts);
}
