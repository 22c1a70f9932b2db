// Offset preparation: corner arcs at inner corners and bridges for collapsing arcs.
//
// For an offset by x to side c, every inner corner is rounded with a corner arc of radius
// x and every arc that the offset would use up (centre on the offset side, radius at most
// x) is replaced by a bridge: an arc of radius x (Radius sx = +-x, turning about a centre
// on the offset side) through the neighbouring vertices or touching the neighbouring
// pieces. A bridge offsets to a single point, where the offsets of its neighbours meet.
//
// Corner i joins piece i (E1) and the piece after it (E2) at the vertex item b; E2 ends at
// item m. J counts the corners left to look at and follows every insertion and removal.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_pieces.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/st_line.h"

namespace {

using cad::geom::pieces::EndOf;
using cad::geom::pieces::Same;
using cad::geom::pieces::StartOf;

// Direction of the chord from the first point to the second, on the scale of the tangent angles,
// so that both can go into qoCaAngleSub.
double Dir(const DPoint& from, const DPoint& to) { return CDtPoint(to).GetAngle(&from); }

// Adds the kDtFull bit to a copy, so that an arc found as a bridge can also be tested as a whole
// circle while the bridge itself stays as it is.
CDtArc Full(const DtArc& a) {
    CDtArc f(a);
    f.Condition = static_cast<std::uint16_t>(f.Condition | kDtFull);
    return f;
}

}  // namespace

// State of one run over a chain. The Case methods edit the chain in place through ch, while the
// CDtLineArc arguments they get are copies read before the edit. After an insertion or removal
// these copies still hold the old geometry, but the item indexes may have moved.
struct CDtArcLine::OffsetInitScan {
    CDtArcLine& ch;
    double x;
    // Sign of the side: -1 for left, 1 for right, 0 when the caller passes 0. Multiplying a radius
    // or a turn by c makes one test serve both sides.
    int c;
    // Radius given to every bridge and corner arc. As c * sx equals x, a bridge passes Collapses
    // again and can later be merged with its neighbours.
    double sx;
    int J;
    // Ends the main loop and also keeps the end passes from running. Set when the chain has been
    // emptied, or when CaseB finds no piece before the arc and no further corner to work with.
    bool stop = false;

    int Count() const { return ch.GetCount(); }
    // Wraps to 0 without asking whether the chain is closed. In the main loop an open chain does
    // not reach the wrap, since i stays below the count minus 2.
    int Next(int i) const { return i + 1 < Count() ? i + 1 : 0; }
    // Gives -1 before item 0 of an open chain. Piece and CollapsesAt both turn that value down, so
    // it may be handed to them unchecked.
    int Prev(int i) const { return i > 0 ? i - 1 : (ch.m_nClose ? Count() - 1 : -1); }
    ArcLine& It(int i) { return ch.Item(i); }
    // Piece k runs from item k to the next one, and its radius is stored at the item where it
    // ends. An index outside the chain gives false, which covers the -1 from Prev.
    bool Piece(int k, CDtLineArc* p) const {
        return k >= 0 && k <= ch.LastPieceIndex() && ch.GetDt(k, p) != 0;
    }
    // With x = 3 and c = -1 a radius of -2 gives c * r = 2, which is positive and not above 3, so
    // the arc collapses. A radius of 2 turns the other way and a radius of 0 is a line; neither
    // collapses.
    bool Collapses(double r) const { return ZEROGR(c * r) && ZEROOVER(x - std::fabs(c * r)); }
    // Tests just the side of the centre, so an arc larger than x counts as well.
    bool Shrinks(double r) const { return ZEROGR(c * r) != 0; }
    // Whether the piece ending at item i collapses.
    bool CollapsesAt(int i) { return i >= 0 && i < Count() && Collapses(It(i).Radius); }
    bool About0(double v) const { return ZEROANGLE(v, x) != 0; }
    // The absolute value is taken so that a reversal counts whether it comes out as 180 or -180.
    bool About180(double v) const { return ZEROANGLE(180.0 - std::fabs(v), x) != 0; }
    // Returns false and leaves *a untouched when the piece has no tangent at its start.
    static bool StartTangent(const CDtLineArc& p, double* a) {
        StLine s{};
        if (p.GetTipTangentLine(&s, nullptr) == 0) return false;
        *a = s.Angle;
        return true;
    }
    static bool EndTangent(const CDtLineArc& p, double* a) {
        StLine e{};
        if (p.GetTipTangentLine(nullptr, &e) == 0) return false;
        *a = e.Angle;
        return true;
    }
    static bool Contains(const DtArc& a, const DPoint& p) { return CDtArc(a).IsInSide(&p) != 0; }
    // Fails when no such arc exists, for example when p and q are further apart than 2x, the
    // diameter of the circle.
    bool Through(const DPoint& p, const DPoint& q, DtArc* out) const {
        return ArcThroughPointsOnSide(&p, &q, x, c, out) > 0;
    }
    // The arc starts at p and touches e. The touching point is not returned; callers get it as the
    // foot of the arc's centre on e.
    bool Rped(const DPoint& p, const CDtLineArc& e, DtArc* out) const {
        return CalArcRPED(x, &p, e, c, out) > 0;
    }
    // The mirror of Rped: the arc touches e first and ends at p.
    bool Repd(const CDtLineArc& e, const DPoint& p, DtArc* out) const {
        return CalArcREPD(x, e, &p, c, out) > 0;
    }
    // ElemPerln reports success as 0, which is turned into true here.
    static bool Foot(const CDtLineArc& e, const DPoint& p, DPoint* t) {
        return ElemPerln(e, &p, t, nullptr) == 0;
    }
    // Every item above i moves down by one, so a caller that goes on using indexes has to adjust
    // its own, or remove the highest first. J falls with the count to keep the main loop's limit
    // right.
    void Remove(int i) {
        ch.RemoveItem(i);
        --J;
    }
    void RemoveAll() {
        ch.m_Items.RemoveAll();
        J = 0;
        stop = true;
    }
    // The turn from the end of p to the start of q, or false when a tangent is missing.
    static bool Turn(const CDtLineArc& p, const CDtLineArc& q, double* z) {
        double a = 0.0, b = 0.0;
        if (!EndTangent(p, &a) || !StartTangent(q, &b)) return false;
        *z = qoCaAngleSub(a, b);
        return true;
    }

    bool CaseA(int b, int m, const CDtLineArc& E1, const CDtLineArc& E2);
    void CaseB(int i, int b, int m, CDtLineArc C, const CDtLineArc& En);
    void CaseBInner(int s, int v, int e, const CDtLineArc& E0, const CDtLineArc& C,
                    const CDtLineArc& En);
    void CaseBOuter(int s, int v, int e, const CDtLineArc& E0, const CDtLineArc& C,
                    const CDtLineArc& En);
    void CaseC(int i, int b, int m, const CDtLineArc& E1, const CDtLineArc& E2);
    int CaseD(int i, int b, int m, const CDtLineArc& E1, const CDtLineArc& E2);
    void EndPassesClosed(bool wrap);
    void EndPassesOpen();
};

// Both pieces at the corner collapse. Tries to replace them with a single bridge from the start of
// E1 to the end of E2. Returns false when nothing was changed, and the caller then goes on with
// CaseB.
bool CDtArcLine::OffsetInitScan::CaseA(int b, int m, const CDtLineArc& E1, const CDtLineArc& E2) {
    // With fewer than three corners left on a closed chain, two collapsing neighbours leave
    // nothing to offset.
    if (ch.m_nClose && J < 3) {
        RemoveAll();
        return true;
    }
    const DPoint v = It(b).Point;
    const DPoint e2 = EndOf(E2);
    if (ZEROOVER(2.0 * x - cad::calc::Distance(v, e2))) {
        CDtArc B;
        // The joint must not lie strictly inside the new arc, though it may lie on it. For x = 3
        // and ends (0, 0) and (4, 0) the centre is at (2, 2.24), so the joint (2, 0) is inside and
        // both arcs stay.
        if (Through(StartOf(E1), e2, B) && !(B.IsInSide(&v) && !B.IsOnLine(&v, 1))) {
            // The radius goes to m before b is removed, because the removal moves m when it lies
            // above b.
            It(m).Radius = sx;
            Remove(b);
            return true;
        }
    }
    return false;
}

// C, from item s to item v, collapses and En follows it, ending at item e. A first bridge from the
// start of C is laid against En; then the piece before C decides the rest. If there is none or it
// collapses too, the matter is settled here, otherwise the turn from that piece to En leads to
// CaseBInner or CaseBOuter.
void CDtArcLine::OffsetInitScan::CaseB(int i, int b, int m, CDtLineArc C, const CDtLineArc& En) {
    int s = i, v = b, e = m;
    const DPoint cs0 = StartOf(C);
    {
        CDtArc A;
        DPoint T{};
        const DPoint vp = It(v).Point;
        // For a line to (0, 0), an arc to (2, 0) and a line up to (2, 10), with x = 3 on the left,
        // the circle through (0, 0) touching x = 2 has its centre at (-1, 2.83), so v moves to (2,
        // 2.83). CaseBInner refines this afterwards.
        if (Rped(cs0, En, A) && !Contains(A, vp) && Foot(En, A.Center, &T) && !Same(T, vp)) {
            It(v) = ArcLine{T, sx};
            const int before = Prev(s);
            if (before >= 0 && before != v) {
                const DPoint q = It(before).Point;
                const CDtLine chord(&cs0, &T);
                DPoint f{};
                // The vertex before s lies away from the offset side of the new chord and has a
                // foot on it, so s is dropped and the bridge starts at that earlier vertex.
                if (chord.Position(&q) * c < 0 && chord.Perln(&q, &f, nullptr) == 0) {
                    Remove(s);
                    if (v > s) --v;
                    if (e > s) --e;
                    // On a closed chain s can be 0 and the item before it the last one, which has
                    // just moved down. With 5 items, 4 becomes 3.
                    s = before < s ? before : before - 1;
                }
            }
            // Item v has moved and perhaps s is gone, so C is read again as the piece that now
            // ends at v.
            Piece(Prev(v), &C);
        }
    }
    const DPoint vp = It(v).Point;
    const DPoint ce = EndOf(En);
    // En ends inside the collapsing arc, so it is used up along with it: one bridge now runs from
    // s to the end of En.
    if (C.IsArc() && Contains(C.m_Arc, ce)) {
        It(e).Radius = sx;
        Remove(v);
        return;
    }
    const DPoint cs = It(s).Point;
    const int e0Index = Prev(s);
    CDtLineArc E0;
    // C opens an open chain, so there is nothing before it to touch. The bridge can then do no
    // more than start at C's own start and touch En.
    if (e0Index < 0 || !Piece(e0Index, &E0)) {
        if (J < 2) {
            stop = true;
            return;
        }
        CDtArc A;
        DPoint T{};
        if (Rped(cs, En, A) && Foot(En, A.Center, &T) && !Contains(A, vp)) It(v) = ArcLine{T, sx};
        return;
    }
    // The piece before C collapses as well. One bridge over both is tried first, then one from C's
    // start against En, and last one over C and En together.
    if (CollapsesAt(s)) {
        CDtArc B;
        if (Through(StartOf(E0), vp, B) && !Contains(B, cs)) {
            It(v).Radius = sx;
            Remove(s);
            return;
        }
        CDtArc A;
        if (Rped(cs, En, A)) {
            if (Contains(A, StartOf(E0))) {
                Remove(s);
            } else {
                DPoint T{};
                if (!Contains(A, vp) && Foot(En, A.Center, &T)) It(v).Point = T;
            }
            return;
        }
        const CDtLine chord(&cs, &ce);
        if (chord.Position(&vp) == -c && Through(cs, ce, B) && !Contains(B, vp)) {
            It(e).Radius = sx;
            Remove(v);
        }
        return;
    }
    double z0 = 0.0;
    if (!Turn(E0, En, &z0)) return;
    // The turn is measured from E0 to En as if C were not there. A turn away from the offset side
    // goes to CaseBOuter; a reversal has no dependable sign and is treated as an inner corner.
    if (c * z0 > 0.0 && !About180(z0)) {
        CaseBOuter(s, v, e, E0, C, En);
    } else {
        CaseBInner(s, v, e, E0, C, En);
    }
}

// E0 and En turn towards the offset side, so the corner arc between them can take the place of C.
// Bit 1 of F means that E0 is used up, bit 2 that En is; 0 means that both keep some length, and
// other values fall through to the trials at the end.
void CDtArcLine::OffsetInitScan::CaseBInner(int s, int v, int e, const CDtLineArc& E0,
                                            const CDtLineArc& C, const CDtLineArc& En) {
    const DPoint cs = It(s).Point;
    const DPoint vp = It(v).Point;
    const DPoint ce = EndOf(En);
    const DPoint e0s = StartOf(E0);
    CDtArc corner;
    DPoint P[2]{};
    int F = ElemConerArc(E0, En, x, c, &corner, P);
    const CDtLine chord(&cs, &vp);
    // No corner arc was found, but En ends nearer to s than v does and not on the offset side of
    // the chord, so it is handled as used up.
    if (F == -1 && chord.Position(&ce) != c &&
        ZEROGR(chord.GetLength() - cad::calc::Distance(ce, cs)))
        F = 2;
    // A tangent point that falls on the far end of a piece leaves that piece without length. The
    // bits are added so that such a piece is removed rather than kept as a degenerate one.
    if (F >= 0) {
        if (Same(P[0], e0s)) F |= 1;
        if (Same(P[1], ce)) F |= 2;
    }
    CDtArc A, B;
    DPoint T{};
    switch (F) {
        case 0:
            // With the lines ending at (0, 0) and (2, 10) and x = 3 on the left, the tangent
            // points are (-1, 0) and (2, 3). Item s goes to the first and v to the second, with
            // radius -3; the centre (-1, 3) is where the two offsets meet.
            It(s).Point = P[0];
            It(v) = ArcLine{P[1], sx};
            return;
        // E0 is used up, so s goes and the bridge starts where E0 started. It ends where it
        // touches En, else at the foot of that start on En, else at v.
        case 1:
            if (Rped(e0s, En, A) && !Contains(A, cs) && Foot(En, A.Center, &T)) {
                It(v) = ArcLine{T, sx};
                Remove(s);
                return;
            }
            if (Foot(En, e0s, &T)) {
                if (!Through(e0s, T, B)) {
                    Remove(s);
                } else if (!Contains(B, cs)) {
                    It(v) = ArcLine{T, sx};
                    Remove(s);
                }
            } else if (Through(e0s, vp, B) && !Contains(B, cs)) {
                It(v).Radius = sx;
                Remove(s);
            }
            return;
        case 2: {
            CDtLineArc E3;
            double z3 = 0.0;
            // En is used up and runs smoothly into another collapsing arc, so a bridge from E0 to
            // the end of that arc may replace C, En and the arc at once.
            if (CollapsesAt(Next(e)) && Piece(e, &E3) && Turn(En, E3, &z3) && About0(z3)) {
                if (Repd(E0, EndOf(E3), B)) {
                    const CDtArc full = Full(B);
                    if (!Contains(full, ce)) {
                        DPoint q[2];
                        if (E0.GetCrossPoint(static_cast<const DtArc*>(&full), q) > 0) {
                            It(Next(e)).Radius = sx;
                            It(s).Point = q[0];
                        }
                        // Radius and point are written before the removals, and the higher index
                        // goes first so that the lower one stays valid.
                        const int hi = std::max(v, e), lo = std::min(v, e);
                        Remove(hi);
                        Remove(lo);
                        return;
                    }
                }
            }
            const bool haveB = Repd(E0, ce, B) || Through(cs, ce, B);
            if (haveB && !Contains(B, vp) && Foot(E0, B.Center, &T)) {
                It(s).Point = T;
                It(e).Radius = sx;
                Remove(v);
                return;
            }
            It(e).Radius = sx;
            if (Foot(E0, ce, &T)) {
                It(s).Point = T;
                Remove(v);
            } else if (C.IsArc() && Contains(C.m_Arc, ce)) {
                Remove(v);
            }
            return;
        }
        case 3:
            // Both neighbours are used up and start and end at the same point. They form a closed
            // loop with C, and all three items are dropped.
            if (Same(e0s, ce)) {
                // Descending order keeps the remaining indexes valid. The middle one is the sum
                // less the largest and the smallest: for 4, 0 and 1 that is 5 - 4 - 0 = 1.
                const int order[3] = {std::max({s, v, e}), s + v + e - std::max({s, v, e}) -
                                                               std::min({s, v, e}),
                                      std::min({s, v, e})};
                for (int k : order) Remove(k);
            } else {
                It(e).Radius = sx;
                Remove(std::max(v, s));
                Remove(std::min(v, s));
            }
            return;
        default:
            break;
    }
    // No corner arc fits, so bridges over ever more of the neighbourhood are tried and the first
    // that fits is taken. Each must leave the vertices it skips outside, and a bridge that would
    // move nothing is passed over.
    if (Rped(cs, En, A) && !Contains(A, vp) && Foot(En, A.Center, &T) && !Same(T, vp)) {
        It(v) = ArcLine{T, sx};
    } else if (Repd(E0, vp, B) && !Contains(B, cs) && Foot(E0, B.Center, &T) && !Same(T, cs)) {
        It(v).Radius = sx;
        It(s).Point = T;
    } else if (Repd(E0, ce, B) && !Contains(B, cs) && !Contains(B, vp) &&
               Foot(E0, B.Center, &T) && !Same(T, cs)) {
        It(e).Radius = sx;
        It(s).Point = T;
        Remove(v);
    } else if (Through(e0s, vp, B) && !Contains(B, cs)) {
        It(v).Radius = sx;
        Remove(s);
    } else if (Through(cs, ce, B) && !Contains(B, vp)) {
        It(e).Radius = sx;
        Remove(v);
    }
}

// E0 and En turn away from the offset side, so no corner arc joins them. The numbered attempts run
// in order of preference, and apart from the first each one returns once it has applied.
void CDtArcLine::OffsetInitScan::CaseBOuter(int s, int v, int e, const CDtLineArc& E0,
                                            const CDtLineArc& C, const CDtLineArc& En) {
    const DPoint cs = It(s).Point;
    const DPoint vp = It(v).Point;
    const DPoint ce = EndOf(En);
    const DPoint e0s = StartOf(E0);
    // Strictly less than 2x: only then can a circle of radius x pass through both points without
    // them being its diameter.
    auto reach = [this](const DPoint& a, const DPoint& b) {
        return ZEROGR(2.0 * x - cad::calc::Distance(a, b)) != 0;
    };
    auto tangentAt = [](const CDtLineArc& p, const DPoint& at) {
        return CStLine(&at, p.GetTangentAngle(&at));
    };
    // The results need no test here, since CaseB has already read these two tangents through Turn
    // before calling.
    double e0End = 0.0, enStart = 0.0;
    EndTangent(E0, &e0End);
    StartTangent(En, &enStart);
    // 1. The nearest points of E0 and En.
    {
        DtLine link{};
        const double D = E0.GetDistance(En, &link);
        DPoint n0 = link.Start, n1 = link.End;
        // The link between the pieces may be given either way round. After the swap n0 belongs to
        // E0 and n1 to En.
        if (E0.IsOnLine(&n1, 0) && !E0.IsOnLine(&n0, 0)) std::swap(n0, n1);
        if (reach(n0, n1) && tangentAt(E0, n0).Position(&n1) == c &&
            tangentAt(En, n1).Position(&n0) != -c && D >= 0.0) {
            // A moved s forces a look at v too, as one bridge has to join both nearest points.
            // Once s has been removed, the later attempts, which rely on it, must not run.
            bool changed = false;
            bool removed = false;
            if (qoCaAngleSub(e0End, Dir(vp, cs)) * c < 0.0) {
                if (Same(n0, e0s)) {
                    Remove(s);
                    if (v > s) --v;
                    if (e > s) --e;
                    changed = removed = true;
                } else if (!Same(n0, cs)) {
                    It(s).Point = n0;
                    changed = true;
                }
            }
            if (qoCaAngleSub(Dir(vp, cs), enStart) * c < 0.0 || changed) {
                if (Same(n1, ce)) {
                    It(e).Radius = sx;
                    Remove(v);
                    return;
                }
                if (!Same(n1, vp)) It(v) = ArcLine{n1, sx};
            }
            if (removed) return;
        }
    }
    DPoint T{};
    // 2. E0 straight.
    if (E0.IsLine() && Foot(En, e0s, &T) && reach(T, e0s) && E0.Position(&T) == c &&
        tangentAt(En, T).Position(&e0s) == c) {
        Remove(s);
        if (v > s) --v;
        if (e > s) --e;
        if (Same(T, ce)) {
            It(e).Radius = sx;
            Remove(v);
        } else if (!Same(T, vp)) {
            It(v) = ArcLine{T, sx};
        }
        return;
    }
    // 3. En straight.
    if (En.IsLine() && Foot(E0, ce, &T) && reach(T, ce) && En.Position(&T) == c &&
        tangentAt(E0, T).Position(&ce) == c) {
        // The mirror of the second attempt: En is used up and the bridge runs from the foot on E0
        // to item e. Both indexes are adjusted because on a closed chain v may lie below s.
        Remove(v);
        if (s > v) --s;
        if (e > v) --e;
        if (Same(T, e0s)) {
            It(e).Radius = sx;
            Remove(s);
        } else if (!Same(T, cs)) {
            It(s).Point = T;
            It(e).Radius = sx;
        }
        return;
    }
    // 4. The foot of C's start on En.
    if (Foot(En, cs, &T) && reach(T, cs) && CStLine(&cs, e0End).Position(&T) == c &&
        tangentAt(En, T).Position(&cs) == c) {
        if (Same(T, ce)) {
            It(e).Radius = sx;
            Remove(v);
        } else if (!Same(T, vp)) {
            It(v) = ArcLine{T, sx};
        }
        return;
    }
    CDtArc A;
    DPoint q[2];
    // 5. and 6. Circles of radius x touching one neighbour through the other's end.
    if (Rped(cs, En, A)) {
        const CDtArc full = Full(A);
        // The whole circle is tested, not the arc, and it has to meet En in exactly one point; two
        // crossings would mean that it cuts through.
        if (!Contains(full, e0s) && !Contains(full, vp) &&
            En.GetCrossPoint(static_cast<const DtArc*>(&full), q) == 1) {
            It(v).Point = q[0];
            return;
        }
    }
    {
        CDtLineArc back(E0);
        // Reversing E0 swaps its sides, hence -c. The search that starts at a point can then be
        // used from v back towards E0.
        back.Turn();
        if (CalArcRPED(x, &vp, back, -c, A) > 0) {
            const CDtArc full = Full(A);
            if (!Contains(full, ce) && !Contains(full, cs) &&
                E0.GetCrossPoint(static_cast<const DtArc*>(&full), q) == 1) {
                It(s).Point = q[0];
                return;
            }
        }
    }
    // 7.
    if (qoCaAngleSub(Dir(vp, cs), enStart) * c < 0.0) {
        const CDtLine chord(&cs, &vp);
        DPoint f{};
        // En ends within the length of C's chord and beside it, so it is covered by a single
        // bridge from s to e.
        if (chord.Perln(&ce, &f, nullptr) == 0 &&
            ZEROOVER(chord.GetLength() - cad::calc::Distance(cs, ce))) {
            It(e).Radius = sx;
            Remove(v);
        } else if (C.IsArc() && !ZERO(x - std::fabs(C.m_Arc.R))) {
            // Nothing else fits, so the arc keeps its ends and just takes radius x. It is left
            // alone if it has that radius already.
            It(v).Radius = sx;
        }
    }
}

// E1 is followed by a collapsing arc E2. For a line from (0, 10) to (0, 0), an arc to (2, 0) and x
// = 3 on the left, the circle touching x = 0 through (2, 0) has its centre at (3, 2.83), so b
// moves to (0, 2.83). The next corner then brings the bridge to its final place through CaseB.
void CDtArcLine::OffsetInitScan::CaseC(int i, int b, int m, const CDtLineArc& E1,
                                       const CDtLineArc& E2) {
    const DPoint vp = It(b).Point;
    const DPoint e2 = EndOf(E2);
    CDtArc A;
    DPoint T{};
    if (Repd(E1, e2, A) && !Contains(A, vp) && Foot(E1, A.Center, &T) && !Same(T, vp)) {
        It(b).Point = T;
        It(m).Radius = sx;
        return;
    }
    if (Through(StartOf(E1), e2, A) && !Contains(A, vp)) {
        Remove(b);
        (void)i;
    }
}

// The result: how far the scan moves on (0 looks at the same corner again).
int CDtArcLine::OffsetInitScan::CaseD(int i, int b, int m, const CDtLineArc& E1,
                                      const CDtLineArc& E2) {
    CDtArc corner;
    DPoint T[2]{};
    int F = ElemConerArc(E1, E2, x, c, &corner, T);
    // As in CaseBInner, a tangent point at the far end of a piece marks that piece as used up: bit
    // 1 for E1, bit 2 for E2.
    if (F == 0) {
        if (Same(T[0], StartOf(E1))) F |= 1;
        if (Same(T[1], EndOf(E2))) F |= 2;
    }
    CDtArc A;
    DPoint f{};
    switch (F) {
        case 0:
            // Pieces that meet all but tangentially (a bulge stored to six digits) give a
            // corner arc whose two tangent points are one point: a piece of no length whose
            // chord has no direction, which would turn the offset over. Such a corner is
            // smooth already.
            if (Same(T[0], T[1])) return 1;
            // The new item ends E1 at the first tangent point and keeps its radius; the old vertex
            // becomes the end of the corner arc. For (0, 0), (10, 0), (10, 10) and x = 1 on the
            // left, the two are (9, 0) and (10, 1), the latter with radius -1.
            ch.InsertDt(b, ArcLine{T[0], It(b).Radius});
            It(b + 1) = ArcLine{T[1], sx};
            ++J;
            // Skips the new arc and goes on with E2. On a closed triangle i takes the values 0, 2
            // and 4 while J grows from 3 to 6.
            return 2;
        case 1: {
            const DPoint e1s = StartOf(E1);
            if (Rped(e1s, E2, A)) {
                const DPoint ac = A.Center;
                ElemPerln(E2, &ac, &f, nullptr);
                It(b).Point = f;
            } else if (Foot(E2, e1s, &f)) {
                It(b).Point = f;
            }
            It(b).Radius = sx;
            // E1 is now a bridge itself. If the piece before it runs on smoothly or fits under one
            // common bridge, the vertex between them goes and the same index is looked at again.
            if (CollapsesAt(i)) {
                const int before = Prev(i);
                CDtLineArc E0, E1now;
                double z = 0.0;
                CDtArc B;
                if (before >= 0 && Piece(before, &E0) && Piece(i, &E1now)) {
                    const bool straight = Turn(E0, E1now, &z) && About0(z);
                    if (straight || (Through(StartOf(E0), It(b).Point, B) && !Contains(B, e1s))) {
                        Remove(i);
                        return 0;
                    }
                }
            }
            return 1;
        }
        case 2: {
            CDtLineArc E3;
            CDtArc B;
            double z = 0.0;
            // E2 is used up and runs smoothly into a collapsing arc, so their joint is dropped
            // first and the corner is then solved against the merged piece.
            if (CollapsesAt(Next(m)) && Piece(m, &E3) && Through(It(b).Point, EndOf(E3), B) &&
                !Contains(B, EndOf(E2)) && Turn(E2, E3, &z) && About0(z)) {
                Remove(m);
                return 0;
            }
            It(m).Radius = sx;
            const DPoint e2 = EndOf(E2);
            if (Repd(E1, e2, A)) {
                const DPoint ac = A.Center;
                ElemPerln(E1, &ac, &f, nullptr);
                It(b).Point = f;
            } else if (Foot(E1, e2, &f)) {
                It(b).Point = f;
            }
            return 1;
        }
        case 3:
            // Both pieces are used up. One bridge replaces them, unless they lead back to their
            // own start, in which case both items vanish.
            if (!Same(StartOf(E1), EndOf(E2))) {
                It(m).Radius = sx;
                Remove(b);
            } else {
                Remove(std::max(b, m));
                Remove(std::min(b, m));
            }
            return 0;
        default:
            return 1;
    }
}

// Treats the place where a closed chain starts and ends, since merges there involve items at both
// ends of the list. These passes call RemoveItem directly, as J no longer matters after the main
// loop.
void CDtArcLine::OffsetInitScan::EndPassesClosed(bool wrap) {
    if (Count() > 2) {
        const int rounds = Count() - 2;
        for (int k = 0; k < rounds && Count() > 2; ++k) {
            if (!Collapses(It(1).Radius)) break;
            // Moving item 0 to the end leaves the closed shape unchanged and shifts only its
            // start, so the former first vertex can be dropped like an inner one. The number of
            // rounds is fixed beforehand so that the rotation ends.
            const ArcLine first = It(0);
            ch.RemoveItem(0);
            ch.AddDt(first);
            const int moved = Count() - 1;
            if (!Collapses(It(moved).Radius)) break;
            CDtLineArc ending, starting;
            double z = 0.0;
            CDtArc B;
            const bool ok = Piece(moved - 1, &ending) && Piece(moved, &starting);
            const bool straight = ok && Turn(ending, starting, &z) && ZEROANGLE(z, x);
            if (ok && (straight || (Through(StartOf(ending), It(0).Point, B) &&
                                    !Contains(B, It(moved).Point)))) {
                ch.RemoveItem(moved);
                continue;
            }
            break;
        }
    }
    if (Count() < 3) return;
    if (Collapses(It(0).Radius)) {
        CDtLineArc closing;
        // The piece that closes the chain collapses, and if its arc contains all the vertices
        // between its ends, nothing of the chain survives the offset.
        if (Piece(Count() - 1, &closing) && closing.IsArc()) {
            bool all = true;
            for (int k = 1; k <= Count() - 2 && all; ++k)
                all = closing.m_Arc.IsInSide(&It(k).Point) != 0;
            if (all) {
                ch.m_Items.RemoveAll();
                return;
            }
        }
    }
    if (!wrap) return;
    // Works on the bridge between the last item and item 0. It is merged with collapsing
    // neighbours first, then fitted between the pieces on either side as CaseBInner does, and this
    // repeats while a neighbour is used up.
    while (Collapses(It(0).Radius) && Count() >= 3) {
        const int n = Count();
        CDtArc B;
        if (Collapses(It(n - 1).Radius) && Through(It(n - 2).Point, It(0).Point, B) &&
            !Contains(B, It(n - 1).Point)) {
            ch.RemoveItem(n - 1);
        }
        if (Count() >= 3 && Collapses(It(1).Radius) &&
            Through(It(Count() - 1).Point, It(1).Point, B) && !Contains(B, It(0).Point)) {
            ch.RemoveItem(0);
        }
        if (Count() < 3) return;
        const int last = Count() - 1;
        CDtLineArc E0, En;
        double z = 0.0;
        if (!Piece(last - 1, &E0) || !Piece(0, &En) || !Turn(E0, En, &z)) return;
        if (z * c > 0.0) return;
        CDtArc corner;
        DPoint P[2]{};
        const int F = ElemConerArc(E0, En, x, c, &corner, P);
        CDtArc A;
        DPoint T{};
        if (F == 0) {
            // An end already inside the corner arc stays put; the others slide to their tangent
            // points.
            if (!Contains(corner, It(0).Point)) It(0).Point = P[1];
            if (!Contains(corner, It(last).Point)) It(last).Point = P[0];
            return;
        }
        if (F == 1) {
            if (Rped(It(last - 1).Point, En, A) && !Contains(A, It(last).Point) &&
                Foot(En, A.Center, &T))
                It(0) = ArcLine{T, sx};
            ch.RemoveItem(last);
        } else if (F == 2) {
            // Item 1 has to be written before item 0 is removed, because it becomes item 0 then.
            if (Repd(E0, It(1).Point, A) && Foot(E0, A.Center, &T)) {
                It(last).Point = T;
                It(1).Radius = sx;
            }
            ch.RemoveItem(0);
        } else if (F == 3) {
            It(1).Radius = sx;
            ch.RemoveItem(last);
            ch.RemoveItem(0);
        } else {
            return;
        }
        if ((F == 3 && Count() < 3) || (F != 3 && Count() < 4)) return;
    }
}

// Treats the first and last pieces of an open chain, which have a neighbour on one side only. A
// collapsing end piece is cut off where its bridge touches the neighbour, or else merged with that
// neighbour.
void CDtArcLine::OffsetInitScan::EndPassesOpen() {
    int guard = 0;
    while (Count() > 2 && guard++ < 4 * Count() + 8) {
        CDtLineArc p1;
        CDtArc A, B;
        DPoint T{};
        bool front = true;
        if (Collapses(It(1).Radius)) {
            if (Piece(1, &p1) && Rped(It(0).Point, p1, A) && Foot(p1, A.Center, &T)) {
                // The touching point becomes the new start of the chain, since the bridge before
                // it offsets to a single point.
                It(1).Point = T;
                ch.RemoveItem(0);
                front = false;
            } else if (Through(It(0).Point, It(2).Point, B) && !Contains(B, It(1).Point)) {
                It(2).Radius = sx;
                ch.RemoveItem(1);
                continue;
            }
        }
        (void)front;
        if (Count() < 3) break;
        const int n = Count();
        if (!Collapses(It(n - 1).Radius)) break;
        CDtLineArc before;
        if (Piece(n - 3, &before) && Repd(before, It(n - 1).Point, A) && Foot(before, A.Center, &T)) {
            It(n - 2).Point = T;
            ch.RemoveItem(n - 1);
            break;
        }
        if (Through(It(n - 3).Point, It(n - 1).Point, B) && !Contains(B, It(n - 2).Point)) {
            ch.RemoveItem(n - 2);
            continue;
        }
        break;
    }
    // A single collapsing piece is all that is left, so the result is an empty chain.
    if (Count() == 2 && Collapses(It(1).Radius)) ch.m_Items.RemoveAll();
}

// Prepares the chain in place and returns 1 in every case, also when the chain ends up empty or
// has fewer than two items. The sign of side selects the side, and the bit of value 2 in its
// absolute value turns on the wrap pass: -3 means left with wrap, 1 means right without.
int CDtArcLine::OffsetInitConerArc(CDtArcLine* chain, double x, int side) {
    CDtArcLine& ch = *chain;
    if (ch.GetCount() < 2) return 1;
    const int c = side > 0 ? 1 : (side < 0 ? -1 : 0);
    const bool wrap = (std::abs(side) & 2) != 0;
    // On a closed chain every item is a corner; on an open one the two ends are not, so 3 items
    // give one corner.
    OffsetInitScan st{ch, x, c, c < 0 ? -x : x, ch.m_nClose ? ch.GetCount() : ch.GetCount() - 2};
    int guard = 0;
    // Some steps look at the same corner again or go back by one, so the number of rounds is
    // capped.
    for (int i = 0; i < st.J && !st.stop && guard++ < 16 * (ch.GetCount() + 4);) {
        if (ch.GetCount() < 2) break;
        CDtLineArc E1;
        if (!st.Piece(i, &E1)) break;
        double t1 = 0.0;
        if (!OffsetInitScan::EndTangent(E1, &t1)) {
            ++i;
            continue;
        }
        const int b = st.Next(i);
        const int count0 = ch.GetCount();
        // A line without length has no direction to measure a turn from. Its end item is dropped
        // and the same index is tried again.
        if (E1.IsLine() && ZERO(E1.m_Line.End.x - E1.m_Line.Start.x) &&
            ZERO(E1.m_Line.End.y - E1.m_Line.Start.y)) {
            st.Remove(b);
            continue;
        }
        const double r1 = st.It(b).Radius;
        // A smaller arc is first widened to radius x, for example from -2 to -3 for x = 3. The
        // exact comparison with x is enough to stop a second round, as the radius was set to that
        // very value.
        if (st.Shrinks(r1) && E1.IsArc() && ZEROGR(x - E1.m_Arc.R) && std::fabs(r1) != x) {
            st.It(b).Radius = r1 > 0.0 ? x : -x;
            continue;
        }
        CDtLineArc E2;
        if (!st.Piece(b, &E2)) break;
        double t2 = 0.0;
        if (!OffsetInitScan::StartTangent(E2, &t2)) {
            ++i;
            continue;
        }
        const int m = st.Next(b);
        double Z = qoCaAngleSub(t1, t2);
        const bool col1 = st.Collapses(st.It(b).Radius);
        const bool col2 = st.Collapses(st.It(m).Radius);
        auto chordDir = [](const CDtLineArc& p) { return Dir(StartOf(p), EndOf(p)); };
        bool pass = false;
        if (st.About0(Z) || st.About180(Z)) {
            if (col1 || col2) {
                // For a collapsing arc the chord counts instead of the tangent. A line running
                // down and a half circle from (0, 0) to (2, 0) that starts downwards have equal
                // tangents, but the chord gives a turn of 90, so the corner is still treated.
                Z = col1 ? qoCaAngleSub(chordDir(E1), t2) : qoCaAngleSub(t1, chordDir(E2));
                pass = st.About0(Z) || st.About180(Z);
            } else if (st.About0(Z)) {
                pass = true;
            } else {
                // The path turns back on itself, and the angle alone cannot tell on which side.
                // Two lines count as an inner corner; with arcs, the centre, the sense of turning
                // or the radii decide.
                bool inner = false;
                if (E1.IsLine() && E2.IsLine()) {
                    inner = true;
                } else if (E1.IsArc() && E2.IsLine()) {
                    const DPoint cc = E1.m_Arc.Center;
                    const DPoint at = StartOf(E2);
                    inner = CStLine(&at, t2).Position(&cc) == c;
                } else if (E1.IsLine() && E2.IsArc()) {
                    const DPoint cc = E2.m_Arc.Center;
                    const DPoint at = EndOf(E1);
                    inner = CStLine(&at, t1).Position(&cc) == c;
                } else {
                    const bool opposite = E1.m_Arc.IsCW() != E2.m_Arc.IsCW();
                    inner = (opposite && !ZEROGR((E2.m_Arc.R - E1.m_Arc.R) * c)) || !opposite;
                }
                if (inner) {
                    // Gives the reversal the sign of an inner corner, so that c * Z is negative in
                    // the test below.
                    Z = -c * std::fabs(Z);
                } else {
                    pass = true;
                }
            }
        }
        // Outer corners need no preparation. The exception is a collapsing E1 whose chord does not
        // turn outwards towards E2: the arc is going to vanish, so the corner has to be judged
        // without it.
        if (!pass && c * Z > 0.0) {
            const bool chord = !Same(StartOf(E1), EndOf(E1));
            pass = !(col1 && chord && qoCaAngleSub(chordDir(E1), t2) * c <= 0.0);
        }
        if (pass) {
            ++i;
            continue;
        }
        CDtArc probe;
        DPoint tp[2]{};
        // Two pieces are left on a closed chain and no arc of radius x fits between them, so the
        // whole contour is used up.
        if (ch.m_nClose && st.J == 2 && ElemConerArc(E1, E2, x, c, &probe, tp) != 0) {
            st.RemoveAll();
            break;
        }
        if (ch.m_nClose && st.J == 3) {
            const DPoint e2end = EndOf(E2);
            if (col1 && E1.IsArc() && E1.m_Arc.IsInSide(&e2end)) {
                st.RemoveAll();
                break;
            }
            CDtLineArc E3;
            if (st.Piece(m, &E3) && ElemConerArc(E1, E2, x, c, &probe, tp) != 0 &&
                ElemConerArc(E2, E3, x, c, &probe, tp) != 0 &&
                ElemConerArc(E3, E1, x, c, &probe, tp) != 0) {
                // No corner of the three takes an arc. The contour may still survive if one of its
                // arcs shrinks but keeps a positive radius after the offset; otherwise the chain
                // is emptied.
                bool keeps = false;
                for (const CDtLineArc* p : {&E1, &E2, &E3}) {
                    if (!p->IsArc()) continue;
                    CDtArc moved(p->m_Arc);
                    moved.Offset(x, c);
                    if (ZEROGR(moved.R) && ZEROGR(p->m_Arc.R - moved.R)) keeps = true;
                }
                if (!keeps) {
                    st.RemoveAll();
                    break;
                }
            }
        }
        int step = 1;
        if (col1 && col2) {
            if (!st.CaseA(b, m, E1, E2)) st.CaseB(i, b, m, E1, E2);
        } else if (col1) {
            st.CaseB(i, b, m, E1, E2);
        } else if (col2) {
            st.CaseC(i, b, m, E1, E2);
        } else {
            step = st.CaseD(i, b, m, E1, E2);
        }
        if (st.stop) break;
        // A removal changes the neighbourhood of the corner before, so the scan goes back by one,
        // though not below 0. An insertion by CaseD also changes the count but reports step 2 and
        // goes on forwards.
        if (ch.GetCount() != count0 && step != 2) {
            i = std::max(i - 1, 0);
        } else {
            i += step;
        }
    }
    if (ch.GetCount() >= 2 && !st.stop) {
        if (ch.m_nClose) {
            st.EndPassesClosed(wrap);
        } else {
            st.EndPassesOpen();
        }
    }
    return 1;
}
