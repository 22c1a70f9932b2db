// Offset preparation of a chain: before a chain is offset, the pieces next to an inner
// corner that the offset band would swallow become short bridges (a piece of Radius equal
// to +-distance whose offset collapses to a point), inner corners get corner arcs, and
// arcs that the offset would use up are straightened or cut out. A preparation that
// changes whether the chain is closed is undone.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_pieces.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

using cad::geom::pieces::EndOf;
using cad::geom::pieces::Same;
using cad::geom::pieces::StartOf;

// The offset to side shrinks an arc turning about a centre on that side.
bool Shrinks(const CDtLineArc& p, int side) { return p.IsArc() && (p.m_Arc.IsCW() ? -1 : 1) * side < 0; }

// Whether the pieces, walked as the element layer reads them, start where they end: the
// closedness that the preparation must keep; -1 when there is no piece.
int ClosesOnItself(const CDtArcLine& chain) {
    struct Ends {
        bool any = false;
        DPoint first{}, last{};
    } ends;
    chain.LoopElem(0, [](int, int, const CDtLineArc& piece, void* user) {
        auto* e = static_cast<Ends*>(user);
        if (!e->any) e->first = StartOf(piece);
        e->any = true;
        e->last = EndOf(piece);
        return 0;
    }, &ends);
    if (!ends.any) return -1;
    return Same(ends.first, ends.last) ? 1 : 0;
}

}  // namespace

int CDtArcLine::OffsetInit(CDtArcLine* chain, double distance, int side, int mode) {
    if (chain->GetCount() <= 1 || std::fabs(distance) < 1e-8) return 1;
    if (distance < 0.0) {
        side = -side;
        distance = -distance;
    }
    const CDtArcLine kept(*chain);
    OffsetInitConerPerln(chain, distance, side);
    int r = OffsetInitConerArc(chain, distance, side);
    if (r != 0 && mode != 1 && (mode & 0x20) == 0) OffsetInitChangeDelArc(chain, distance, side);
    if (chain->GetCount() > 0 && r != 0) {
        const int now = ClosesOnItself(*chain);
        if (now < 0 || now != ClosesOnItself(kept)) r = 0;
    }
    if (chain->GetCount() == 0) r = 0;
    if (r == 0) {
        *chain = kept;
        return 0;
    }
    return 1;
}

namespace {

// The two cases of a bridge. Each returns -1 when the band does not reach (the distance
// test), 0 when the corner arc may not be used there, else its result.
struct BridgeCase {
    CDtArcLine* chain;
    double distance;
    int side;
    bool flag;

    double Radius(double d) const {
        if (!ZEROGR(d - distance)) return 0.0;
        return flag ? distance : -distance;
    }
};

}  // namespace

int CDtArcLine::OffsetInitElemPerln(CDtArcLine* chain, const CDtLineArc& e1, int i1, const CDtLineArc& e2,
                                    int& i2, double distance, int side) {
    const bool flag = side >= 0;
    const DPoint e1s = StartOf(e1), e1e = EndOf(e1), e2s = StartOf(e2), e2e = EndOf(e2);
    DPoint F1{}, F2{};
    double d1 = 0.0, d2 = 0.0;
    int s1 = ElemPerln(e2, &e1s, &F1, &d1);
    if (Same(F1, e1e)) s1 = -1;
    int s2 = ElemPerln(e1, &e2e, &F2, &d2);
    if (Same(F2, e2s)) s2 = -1;
    if (e1.IsArc() && e2.IsArc() && ZERO(e1.m_Arc.R - e2.m_Arc.R) &&
        ZERO(e1.m_Arc.Center.x - e2.m_Arc.Center.x) && ZERO(e1.m_Arc.Center.y - e2.m_Arc.Center.y))
        return 0;
    const BridgeCase bc{chain, distance, side, flag};
    // The items between e1 and e2 go; i2 then names the vertex that ends e1.
    auto removeBetween = [&](bool clearAfter) {
        const int n = chain->GetNextIndex(i1);
        if (n < i2) {
            chain->Remove(n + 1, i2 - n);
            i2 = n;
        } else if (i2 == 0 && n > 0) {
            chain->RemoveItem(n);
            if (clearAfter) chain->Item(chain->GetNextIndex(n - 1)).Radius = 0.0;
        }
    };
    auto cornerAllows = [&](int bit) {
        DtArc corner;
        DPoint tp[2];
        const int r = ElemConerArc(e1, e2, distance, side, &corner, tp);
        return r >= 0 && (r & bit) != 0;
    };
    auto startCase = [&]() -> int {
        if (!ZEROOVER(2.0 * distance - d1)) return -1;
        if (ZEROGR(d1 - distance) && !cornerAllows(1)) return 0;
        removeBetween(false);
        if (i2 >= chain->GetCount()) i2 = 0;
        chain->Item(i2).Point = F1;
        chain->Item(i2).Radius = bc.Radius(d1);
        return 1;
    };
    auto endCase = [&]() -> int {
        if (!ZEROOVER(2.0 * distance - d2)) return -1;
        if (ZEROGR(d2 - distance) && !cornerAllows(2)) return 0;
        removeBetween(true);
        if (i2 >= chain->GetCount()) i2 = 0;
        chain->Item(i2).Point = F2;
        chain->Item(chain->GetNextIndex(i2)).Radius = bc.Radius(d2);
        return 2;
    };
    auto keep = [](int r) { return r > 0 ? r : 0; };
    if (e1.IsLine()) {
        if (s1 == 0 && (s2 != 0 || d1 <= d2)) {
            const int r = startCase();
            if (r != -1) return keep(r);
            return s2 != 0 ? 0 : keep(endCase());
        }
        if (s1 == 0) return keep(endCase());
        return s2 != 0 ? 0 : keep(endCase());
    }
    if (e2.IsLine()) {
        if (s1 == 0 && s2 != 0) return keep(startCase());
        if (s1 == 0) {
            const int r = endCase();
            if (r == -1 && d1 <= d2) return keep(startCase());
            return keep(r);
        }
        return s2 == 0 ? keep(endCase()) : 0;
    }
    if (s2 == 0) {
        const int r = endCase();
        if (r == -1 && s1 == 0) return keep(startCase());
        return keep(r);
    }
    return s1 == 0 ? keep(startCase()) : 0;
}

int CDtArcLine::OffsetInitConerPerln(CDtArcLine* chain, double distance, int side) {
    CDtArcLine& ch = *chain;
    if (ch.GetCount() <= 2 || ch.IsCircle()) return 1;
    int corners = ch.m_nClose ? ch.GetCount() : ch.GetCount() - 2;
    if (corners <= 1) return 1;
    const int c = side > 0 ? 1 : (side < 0 ? -1 : 0);
    for (int i = 0; i < corners; ++i) {
        CDtLineArc e1, e2;
        if (ch.GetDt(i, &e1) == 0) return 1;
        StLine t1{}, t2{};
        if (e1.GetTipTangentLine(nullptr, &t1) == 0) continue;
        if (e1.IsLine() && ZERO(e1.m_Line.End.x - e1.m_Line.Start.x) && ZERO(e1.m_Line.End.y - e1.m_Line.Start.y)) {
            ch.RemoveItem(ch.GetNextIndex(i));
            --corners;
            --i;
            continue;
        }
        const int next = ch.GetNextIndex(i);
        if (ch.GetDt(next, &e2) == 0) return 1;
        if (e2.GetTipTangentLine(&t2, nullptr) == 0) continue;
        const double T = qoCaAngleSub(t1.Angle, t2.Angle);
        if (ZEROANGLE(T, distance)) continue;
        if (c * T > 0.0) {
            // An outer corner, unless e1 is an arc that the band uses up and whose chord
            // turns inwards into e2.
            if (!Shrinks(e1, c) || !ZEROOVER(distance - e1.m_Arc.R)) continue;
            DPoint s, e;
            if (e1.GetTipPoint(&s, &e) == 0 || Same(s, e)) continue;
            if (qoCaAngleSub(CDtPoint(e).GetAngle(&s), t2.Angle) * c > 0.0) continue;
        }
        int j1 = i, j2 = next;
        CDtLineArc E1 = e1, E2 = e2;
        // Each bridge removes items or moves the vertex onto a foot; the guard keeps a
        // degenerate chain from going round for ever.
        for (int guard = ch.GetCount() + 2; guard > 0 && ch.GetCount() > 2; --guard) {
            const int o = OffsetInitElemPerln(chain, E1, j1, E2, j2, distance, c);
            if (o != 1 && o != 2) break;
            DtLine N{ch.Item(j2).Point, ch.Item(ch.GetNextIndex(j2)).Point};
            DPoint v{};
            if (o == 1) {
                j1 = ch.GetPrevIndex(j1);
                if (j1 < 0 || ch.GetDt(j1, &E1) == 0 || ch.GetDt(j2, &E2) == 0) break;
                v = StartOf(E1);
            } else {
                j2 = ch.GetNextIndex(j2);
                if (ch.GetDt(j1, &E1) == 0 || ch.GetDt(j2, &E2) == 0) break;
                v = EndOf(E2);
            }
            if (CDtLine(N).Position(&v) != c) break;
        }
    }
    return 1;
}

int CDtArcLine::OffsetInitChangeDelArc(CDtArcLine* chain, double distance, int side) {
    CDtArcLine& ch = *chain;
    int changed = 0;
    for (int k = 0; k <= ch.LastPieceIndex(); ++k) {
        const bool closing = ch.m_nClose && k == ch.GetCount() - 1;
        if (!closing && k >= ch.GetCount() - 1) break;
        const int e = k;
        int f = k;
        CDtArc A;
        if (closing) {
            if (ch.GetDtArc(k, &A) == 0) continue;
        } else if (ch.GetDtArc(&f, &A) == 0) {
            continue;
        }
        k = f;
        if ((A.IsCW() ? -1 : 1) * side >= 0) continue;
        if (closing ? !ZEROOVER(distance - A.R) : ZEROGR(A.R - distance)) continue;
        const int before = ch.GetPrevIndex(e);
        CDtLineArc pb, pa;
        if (before < 0 || ch.GetDt(before, &pb) == 0) continue;
        const int afterPiece = closing ? 0 : f + 1;
        if (afterPiece > ch.LastPieceIndex() || ch.GetDt(afterPiece, &pa) == 0) continue;
        StLine Tb{}, Ta{};
        if (pb.GetTipTangentLine(nullptr, &Tb) == 0 || pa.GetTipTangentLine(&Ta, nullptr) == 0) continue;
        const double T = qoCaAngleSub(Tb.Angle, Ta.Angle);
        const double Kc = CDtPoint(Tb.Pos).GetAngle(&Ta.Pos);
        const bool straight = CStLine(&Tb).IsOnLine(&Ta.Pos) &&
                              (ZEROANGLE(T, distance) || ZEROANGLE(180.0 - std::fabs(T), distance));
        const bool bulges = side * T > 0.0 && side * qoCaAngleSub(Tb.Angle, Kc) > 0.0 &&
                            side * qoCaAngleSub(Kc, Ta.Angle) > 0.0;
        const int endItem = closing ? 0 : f + 1;
        if (straight || bulges) {
            ch.Item(endItem).Radius = 0.0;
            ++changed;
            if (!closing && f > e) {
                // The inner vertices of an arc stored as several pieces go, so that the
                // group becomes one straight piece.
                ch.Remove(e + 1, f - e);
                k = e;
            }
            continue;
        }
        if (side * T >= 0.0) continue;
        DPoint found[2];
        const int n = pb.GetCrossPoint(pa, found);
        CDPointArray cand(found, n);
        if (closing) {
            const DPoint c = A.Center;
            cand.Sort(&c, A.As, A.IsCW());
        }
        for (int j = cand.GetCount() - 1; j >= 0; --j) {
            const DPoint P = cand[j];
            if (!A.IsInSide(&P)) continue;
            auto opensTooFar = [&P](const CDtLineArc& piece, bool atEnd) {
                if (!piece.IsArc()) return false;
                CDtArc moved(piece.m_Arc);
                if (atEnd) moved.SetTipPoint(nullptr, &P);
                else moved.SetTipPoint(&P, nullptr);
                return ZEROGR(moved.GetOpenAngle() - 180.0) != 0;
            };
            if (opensTooFar(pb, true) || opensTooFar(pa, false)) break;
            // The arc goes and its neighbours meet at P.
            if (closing) {
                ch.Item(ch.GetCount() - 1).Point = P;
                ch.RemoveItem(0);
            } else {
                ch.Item(e).Point = P;
                ch.Remove(e + 1, f - e + 1);
                k = e - 1;
            }
            ++changed;
            break;
        }
    }
    return changed;
}
