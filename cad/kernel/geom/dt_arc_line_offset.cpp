// The parallel of a chain at a distance: straight pieces shift sideways, arcs keep their
// centres and change their radii, and the gaps and overlaps at the vertices are closed by
// corner arcs around the vertex (rounded corners) or by prolonging and trimming the
// neighbours (sharp corners). Pieces go in through the connected adds, which record
// backward pieces in the turn point list; their loops are cut away at the end.
//
// J (join) and B (link) carry, from one piece to the next, whether the last append joined
// properly; they decide the joinMode of the following appends.
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

enum class Kind { kNone, kLine, kArc };

bool ZeroSame(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

CStLine Tangent(const CDtArc& a, double at) {
    StLine s{};
    a.GetTangentLine(at, &s);
    return CStLine(&s);
}

DPoint StartOf(const CDtArc& a) { return a.GetPoint(a.As); }
DPoint EndOf(const CDtArc& a) { return a.GetPoint(a.Ae); }

bool Crosses(const CDtArc& a, const DtArc& b) {
    DPoint pts[2];
    return a.GetCrossPoint(&b, pts) >= 1;
}
bool Crosses(const CDtLine& l, const DtArc& b) {
    DPoint pts[2];
    return l.GetCrossPoint(&b, pts) >= 1;
}
bool Crosses(const CDtArc& a, const DtLine& l) {
    DPoint pts[2];
    return a.GetCrossPoint(&l, pts) >= 1;
}

bool About180(double t, double r) { return qoCalArcAngleIsSame(std::fabs(t), 180.0, r) != 0; }

double CcwOpening(const CDtArc& a) {
    double s = 0.0, e = 0.0;
    a.GetAngleCCW(&s, &e);
    return e - s;
}

CDtArc CircleAround(const DPoint& c, double r) {
    CDtArc k;
    k.Center = c;
    k.R = r;
    k.As = 0.0;
    k.Ae = 360.0;
    k.Condition = kDtFull;
    return k;
}

// The tiny-corner rule: the two offset pieces meet within the gap, so the corner arc is
// left out. crossings are those of the two pieces' full curves, checked from the last.
bool MeetsInGap(const DPoint* pts, int n, const CDtLineArc& a, const CDtLineArc& b,
                const CDtArc& gap) {
    for (int i = n - 1; i >= 0; --i) {
        if (a.IsOnLine(&pts[i], 0) || b.IsOnLine(&pts[i], 0) || gap.IsInSide(&pts[i])) return true;
    }
    return false;
}

// The corner around a vertex whose arc turned over: C (centred on the vertex) starts at the
// foot of its centre on Q and ends where it meets the circle of the same radius around the
// arc's far end L. Sets C's Condition and As; the crossings of the two full circles go to
// pts, their number is the result.
int TurnedCornerCrossings(CDtArc* C, double T, const DPoint& L, const CStLine& Q, DPoint pts[2]) {
    C->Condition = static_cast<std::uint16_t>(T > 0.0 ? 0 : 1);
    DPoint foot{};
    const DPoint cc = C->Center;
    Q.Perln(&cc, &foot, nullptr);
    C->As = atan2d(foot.y - cc.y, foot.x - cc.x);
    int fl[2];
    const CDtArc fc = CircleAround(cc, C->R);
    const CDtArc fd = CircleAround(L, C->R);
    return fc.GetCrossPoint(&fd, pts, fl);
}

// The angle of a turned arc's corner snapped to 0 or a half turn within the arc's
// tolerance.
double SnapTurn(double T, const CDtArc& L) {
    if (ZEROANGLE(T, L.R)) return 0.0;
    if (ZEROANGLE(180.0 - std::fabs(T), L.R)) return L.IsCW() ? 180.0 : -180.0;
    return T;
}

// Keeps the chain's offset source set only while an offset runs.
class OffsetSourceScope {
public:
    OffsetSourceScope(const CDtArcLine** slot, double* dist, const CDtArcLine* src, double d)
        : m_slot(slot) {
        *slot = src;
        *dist = d;
    }
    ~OffsetSourceScope() { *m_slot = nullptr; }
    OffsetSourceScope(const OffsetSourceScope&) = delete;
    OffsetSourceScope& operator=(const OffsetSourceScope&) = delete;

private:
    const CDtArcLine** m_slot;
};

}  // namespace

int CDtArcLine::Offset(const CDtArcLine& source, double distance, int side, int flags) {
    m_Items.RemoveAll();
    m_nClose = 0;
    const int n = source.GetCount();
    const int u = (flags & 0x04) ? 0 : 1;
    const double v = (flags & 0x40) ? distance : 0.0;
    const bool rounded = (flags & 0x01) != 0;
    const bool tinyRule = (flags & 0x80) != 0;
    CArray<int, int>& turns = TurnArcArray();
    turns.RemoveAll();
    CDtArc C;
    C.R = distance;
    if (n < 2) return 0;
    const OffsetSourceScope scope(&m_pOffsetSrc, &m_dOffsetDist, &source, distance);
    const bool closedSource = source.IsClose() != 0;
    auto sourcePoint = [&](int i) {
        ArcLine it;
        source.GetDt(i, &it);
        return it.Point;
    };
    auto isTiny = [&](const CDtArc& c) {
        double len = 0.0, ang = 0.0;
        GetMiniInsArcData(&len, &ang);
        return c.GetLength() < len || c.GetOpenAngle() < ang;
    };
    // Whether the point an arc vanished to lies nearer the source than the offset line f.
    auto vanishedBehind = [&](const CDtArc& g, const CDtLine& f) {
        const DPoint gc = g.Center;
        return f.Position(&gc) == -side;
    };
    auto removeLastTwo = [&]() {
        const int m = GetCount();
        if (m >= 2) m_Items.RemoveAt(m - 2, 2);
    };

    // A circle: its concentric circle.
    {
        CDtArc A;
        if (source.IsCircle() && source.GetDtArc(0, &A)) {
            if (A.Offset(distance, side) == 0) return 0;
            A.Condition = static_cast<std::uint16_t>(A.Condition | kDtFull);
            if (ZEROANGLE(A.As, A.R)) {
                A.As = 0.0;
            } else if (ZEROANGLE(360.0 - A.As, A.R)) {
                A.As = 360.0;
            }
            A.Ae = A.IsCW() ? A.As - 360.0 : A.As + 360.0;
            A.Normalize();
            AddDtArc(A, 1, 0, 1, 0.0);
            if (closedSource && GetCount() == 3) {
                Item(0) = Item(2);
                RemoveItem(2);
                m_nClose = 1;
            }
            return 1;
        }
    }

    Kind prev = Kind::kNone;
    CDtLine H;
    CDtArc G;
    CStLine P, Q;
    int J = 1;
    int B = 1;
    int lastR = 0;
    int k = 0;

    // The first piece.
    for (; k < n; ++k) {
        CDtArc A;
        if (source.GetDtArc(k, &A)) {
            const CDtArc L(A);
            const int ok = A.Offset(distance, side);
            if (ok && !ZERO(A.R)) {
                P = Tangent(A, A.Ae);
                lastR = AddDtArc(A, 1, 1, u, v);
                prev = Kind::kArc;
                G = A;
                break;
            }
            if (rounded) {
                CDtArc around = CircleAround(sourcePoint(k), distance);
                P = Tangent(L, L.As);
                P.Angle += 180.0;
                P.Offset(distance, side);
                around.Condition = static_cast<std::uint16_t>((L.Condition & kDtClockwise) ^ 1);
                DPoint foot{};
                const DPoint c = around.Center;
                P.Perln(&c, &foot, nullptr);
                around.As = atan2d(foot.y - c.y, foot.x - c.x);
                around.Ae = around.As + 360.0;
                around.Normalize();
                const int endIndex = k + 1 < n ? k + 1 : 0;
                CDtArc atEnd(around);
                atEnd.Center = sourcePoint(endIndex);
                DPoint pts[2];
                const int m = around.GetCrossPoint(&atEnd, pts);
                if (m < 1) continue;
                CDPointArray::SortArray(pts, m, &c, around.As, around.IsCW());
                atEnd.SetTipPoint(&pts[0], nullptr);
                atEnd.Ae = atEnd.As;
                atEnd.Normalize();
                prev = Kind::kArc;
                G = atEnd;
                P = Tangent(atEnd, atEnd.As);
                break;
            }
        }
        CDtLine F;
        if (!source.GetDtLine(k, &F)) return 0;
        F.Offset(distance, side);
        P = CStLine(&F);
        lastR = AddDtLine(F, 1, 1, u, v);
        prev = Kind::kLine;
        H = F;
        break;
    }
    ++k;
    Q = P;

    // A closed source of two pieces: the second piece closes the result.
    if (n == 2 && closedSource && k < n) {
        CDtArc A;
        DPoint pts[4];
        if (source.GetDtArc(k, &A)) {
            if (A.Offset(distance, side) == 0) return 0;
            if (GetCount() < 1) return 0;
            if (prev == Kind::kArc && ZeroSame(A.Center, G.Center)) {
                Item(0).Radius = A.IsCW() ? A.R : -A.R;
                m_nClose = 1;
                return 1;
            }
            const int m = GetCrossPointElem(k - 1, &A, pts, 4);
            if (m == 1) {
                m_Items.RemoveAll();
                return 0;
            }
            if (m == 2) {
                if (GetCount() < 2) return 0;
                const DPoint c = A.Center;
                CDPointArray::SortArray(pts, 2, &c, A.As, A.IsCW() ? 0 : 1);
                Item(0) = ArcLine{pts[0], A.IsCW() ? A.R : -A.R};
                Item(1).Point = pts[1];
                m_nClose = 1;
                return 1;
            }
        } else {
            CDtLine F;
            if (source.GetDtLine(k, &F)) {
                F.Offset(distance, side);
                const int m = GetCrossPointElem(k - 1, &F, pts, 4);
                if (m == 1) {
                    m_Items.RemoveAll();
                    return 0;
                }
                if (m == 2) {
                    if (GetCount() < 2) return 0;
                    CDPointArray::SortArray(pts, 2, F.GetAngle() - 180.0);
                    Item(0) = ArcLine{pts[0], 0.0};
                    Item(1).Point = pts[1];
                    m_nClose = 1;
                    return 1;
                }
            }
        }
    }

    // The main loop.
    B = 1;
    const int pieces = closedSource ? n : n - 1;
    for (; k < pieces; ++k) {
        CDtArc A;
        if (source.GetDtArc(k, &A)) {
            const CDtArc L(A);
            const int ok = A.Offset(distance, side);
            if (ok && !ZERO(A.R)) {
                int skip = 0;
                C.Center = sourcePoint(k);
                P = Tangent(A, A.As);
                double T = qoCaAngleSub(Q.Angle, P.Angle);
                int parallel = P.IsParallel(&Q, 0.0);
                if (parallel && !qoCalArcAngleIsSame(T, 0.0, 0.0)) {
                    const DPoint gc = G.Center;
                    const DPoint ac = A.Center;
                    const bool sameCircle =
                        prev == Kind::kArc && ZERO(G.R - A.R) && CDtPoint::Compare(&gc, &ac);
                    if (!sameCircle) {
                        T = std::fabs(T) * side;
                        parallel = 0;
                    }
                }
                int noCheck = 0;
                const bool prevZeroArc = prev == Kind::kArc && ZERO(G.R);
                if (!rounded && !prevZeroArc) {
                    if (About180(T, C.R)) {
                        CDtLine N;
                        bool cap = false;
                        const DPoint aStart = StartOf(A);
                        if (prev == Kind::kLine) {
                            N = CDtLine(&H.End, &aStart);
                            cap = true;
                        } else if (prev == Kind::kArc && !Crosses(G, A)) {
                            const DPoint gEnd = EndOf(G);
                            N = CDtLine(&gEnd, &aStart);
                            cap = true;
                        }
                        if (cap) {
                            N.Offset(distance, side);
                            AddDtLine(N, 1, 1, u, v);
                        }
                    }
                } else if (!parallel && side * T > 0.0) {
                    if (prev == Kind::kArc) {
                        if (CalCornerArcAngle(&C, &G, &A)) {
                            bool ended = false;
                            if (tinyRule && isTiny(C)) {
                                DPoint x[2];
                                const int m = A.GetCrossPointEx(&G, x);
                                if (m > 0) {
                                    const DPoint g = EndOf(G);
                                    const DPoint a = StartOf(A);
                                    const CDtArc gap = CircleAround(
                                        DPoint{(g.x + a.x) / 2, (g.y + a.y) / 2},
                                        cad::calc::Distance(g, a) / 2);
                                    if (MeetsInGap(x, m, CDtLineArc(A), CDtLineArc(G), gap)) {
                                        noCheck = 1;
                                        J = 1;
                                        B = 1;
                                        ended = true;
                                    }
                                }
                            }
                            if (!ended) {
                                if (Crosses(G, A)) {
                                    B = J;
                                } else {
                                    CDtArc corner(C);
                                    const int r = AddDtArc(corner, J, 1, u, v);
                                    if (r == 2) {
                                        removeLastTwo();
                                        J = 0;
                                        B = 0;
                                    } else {
                                        J = 1;
                                        B = 1;
                                    }
                                }
                            }
                        } else if (!Crosses(G, A) && !A.IsOnLine(&Q.Pos, 0)) {
                            skip = 1;
                            J = 0;
                            B = 0;
                        }
                    } else if (prev == Kind::kLine && !Crosses(H, A)) {
                        if (!CalCornerArcAngle(&C, &H, &A)) {
                            skip = 1;
                            J = 0;
                            B = 0;
                        } else {
                            bool ended = false;
                            if (tinyRule && isTiny(C)) {
                                DPoint x[2];
                                const int m = A.GetCrossPointEx(&H, x);
                                const DPoint a = StartOf(A);
                                const CDtArc gap = CircleAround(
                                    DPoint{(H.End.x + a.x) / 2, (H.End.y + a.y) / 2},
                                    cad::calc::Distance(H.End, a) / 2);
                                if (m > 0 && MeetsInGap(x, m, CDtLineArc(A), CDtLineArc(H), gap)) {
                                    noCheck = 1;
                                    J = 1;
                                    B = 1;
                                    ended = true;
                                }
                            }
                            if (!ended) {
                                CDtArc corner(C);
                                const int r = AddDtArc(corner, J, 1, u, v);
                                if (r == 2) {
                                    removeLastTwo();
                                    J = 0;
                                    B = 0;
                                } else {
                                    J = 1;
                                    B = 1;
                                }
                            }
                        }
                    }
                }
                G = A;
                if (!skip) {
                    double O = CcwOpening(A);
                    if (qoCalArcAngleIsSame(O, 180.0, A.R)) O = 180.0;
                    const int r = AddDtArc(A, (rounded && B == 0) ? 0 : 1, 1, noCheck ? 0 : u, v);
                    lastR = r;
                    int idx = GetCount() - 3;
                    CDtArc merged;
                    if (O <= 180.0 && r == 2 && (u == 1 || rounded) && idx >= 0 &&
                        GetDtArc(&idx, &merged)) {
                        const DPoint ms = StartOf(merged);
                        const DPoint as = StartOf(A);
                        if (CDtPoint::Compare(&ms, &as) == 0) {
                            removeLastTwo();
                            J = 0;
                            B = 0;
                        }
                    } else {
                        J = B = r >= 1 ? 1 : 0;
                    }
                }
                prev = Kind::kArc;
                Q = Tangent(G, G.Ae);
                continue;
            }
            if (!rounded && !ok) {
                // A turned-over arc in sharp mode: its chord stands in for it.
                CDtLine F;
                if (!source.GetDtLine(k, &F)) return 0;
                F.Offset(distance, side);
                P = CStLine(&F);
                lastR = AddDtLine(F, 1, 1, u, v);
                prev = Kind::kLine;
                H = F;
                Q = P;
                continue;
            }
            // Shrunk to its centre, with sharp corners, where that centre lies nearer the
            // source than the previous offset line: a corner out to it would stick out of
            // the offset, so the arc is passed over and the next piece meets that line.
            if (ok && !rounded && prev == Kind::kLine && vanishedBehind(L, H)) continue;
            // Turned over with rounded corners, or shrunk to its centre: the corner is
            // formed from the circles of the distance around the arc's ends.
            A.Condition = L.Condition;
            A.As = L.As + 180.0;
            A.Ae = L.Ae + 180.0;
            A.Normalize();
            C.Center = sourcePoint(k);
            P = Tangent(A, A.As);
            P.Angle += 180.0;
            if (!ZeroSame(P.Pos, Q.Pos)) {
                if (!rounded && prev == Kind::kArc && ZEROUNDER(G.R)) {
                    CStLine E = Tangent(G, G.Ae);
                    E.Angle += 180.0;
                    CDtLine half;
                    half.SetDt(&E.Pos, E.Angle, distance / 2.0);
                    AddDtLine(half, B, 1, u, v);
                    Q = E;
                }
                const double T = SnapTurn(qoCaAngleSub(Q.Angle, P.Angle), L);
                if (side * T > 0.0) {
                    DPoint pts[2];
                    const int m = TurnedCornerCrossings(&C, T, EndOf(L), Q, pts);
                    if (m > 0) {
                        const DPoint cc = C.Center;
                        const DPoint dc = EndOf(L);
                        const CDtLine centres(&cc, &dc);
                        const DPoint end = (m == 2 && centres.Position(&pts[1]) == side) ? pts[1]
                                                                                         : pts[0];
                        C.SetTipPoint(nullptr, &end);
                        const double open = CcwOpening(C);
                        if (!(open >= 180.0 && !ZEROANGLE(180.0 - open, A.R))) {
                            if (rounded) {
                                CDtArc corner(C);
                                AddDtArc(corner, B, 1, u, v);
                            } else {
                                StLine s1{}, s2{};
                                C.GetTipTangentLine(&s1, &s2);
                                DPoint K{};
                                CStLine(&s1).GetCrossPoint(&s2, &K);
                                const DPoint cEnd = EndOf(C);
                                CDtLine N(&K, &cEnd);
                                if (prev == Kind::kArc && ZEROUNDER(G.R) && ZEROGR(v)) {
                                    N.SetLength(v / 2.0, 1);
                                    AddDtLine(N, B, 1, u, v);
                                } else {
                                    if (ZEROGR(v) && ZEROGR(N.GetLength() - v)) N.SetLength(v, 1);
                                    AddDtLine(N, B ? 3 : 0, 1, u, v);
                                }
                            }
                        }
                    }
                }
            }
            prev = Kind::kArc;
            G = A;
            Q = Tangent(G, G.Ae);
            Q.Angle += 180.0;
            J = 0;
            B = 0;
            continue;
        }

        // A straight piece.
        CDtLine F;
        if (!source.GetDtLine(k, &F)) break;
        if (ZeroSame(F.Start, F.End)) continue;
        F.Offset(distance, side);
        P = CStLine(&F);
        double T = qoCaAngleSub(Q.Angle, P.Angle);
        int parallel = P.IsParallel(&Q, 0.0);
        if (parallel && !qoCalArcAngleIsSame(T, 0.0, C.R) && prev != Kind::kLine) {
            parallel = 0;
            T = std::fabs(T) * side;
        }
        const bool prevZeroArc = prev == Kind::kArc && ZERO(G.R);
        if (!rounded && !prevZeroArc) {
            const CDtLine H0 = H;
            H = F;
            if (About180(T, C.R)) {
                CDtLine N;
                bool cap = false;
                if (prev == Kind::kLine && H0.Position(&F.Start) != 0) {
                    N = CDtLine(&H0.End, &F.Start);
                    cap = true;
                } else if (prev == Kind::kArc && !Crosses(G, F)) {
                    const DPoint gEnd = EndOf(G);
                    N = CDtLine(&gEnd, &F.Start);
                    cap = true;
                }
                if (cap) {
                    N.Offset(distance, side);
                    AddDtLine(N, 1, 1, u, v);
                }
            }
            const int r = AddDtLine(F, B, 1, u, v);
            lastR = r;
            J = r >= 1 ? 1 : 0;
        } else {
            C.Center = sourcePoint(k);
            int noCheck = 0;
            int skip = 0;
            if (!parallel && side * T > 0.0) {
                if (prev == Kind::kArc) {
                    if (!CalCornerArcAngle(&C, &G, &F)) {
                        J = 0;
                    } else {
                        bool ended = false;
                        if (tinyRule && isTiny(C)) {
                            DPoint x[2];
                            const int m = F.GetCrossPointEx(&G, x);
                            const DPoint g = EndOf(G);
                            const CDtArc gap = CircleAround(g, cad::calc::Distance(F.Start, g));
                            if (m > 0 && MeetsInGap(x, m, CDtLineArc(F), CDtLineArc(G), gap)) {
                                noCheck = 1;
                                J = 1;
                                ended = true;
                            }
                        }
                        if (!ended && rounded) {
                            CDtArc corner(C);
                            const int r = AddDtArc(corner, J, 1, u, v);
                            if (r == 2) {
                                removeLastTwo();
                                J = 0;
                            } else {
                                J = 1;
                            }
                        } else if (!ended && vanishedBehind(G, F)) {
                            // The point the arc vanished to lies nearer the source than this
                            // offset line: a sharp corner from it would stick out of the
                            // offset, so the previous piece is trimmed to this line instead.
                            J = 1;
                        } else if (!ended) {
                            const DPoint gc = G.Center;
                            CDtLine N;
                            N.Start = gc;
                            if (ZERO(v)) {
                                DPoint x{};
                                if (Q.GetCrossPointEx(&F, &x)) {
                                    N.End = x;
                                    AddDtLine(N, 1, 1, 0, v);
                                    J = 1;
                                }
                            } else {
                                CDtPoint e(gc);
                                e.Move(Q.Angle, distance);
                                N.End = e;
                                AddDtLine(N, 1, 1, 0, v);
                                J = 1;
                            }
                        }
                    }
                } else if (prev == Kind::kLine) {
                    if (!CalCornerArcAngle(&C, &H, &F)) {
                        skip = 1;
                        J = 0;
                    } else {
                        bool ended = false;
                        if (tinyRule && isTiny(C)) {
                            DPoint x{};
                            const CDtArc gap = CircleAround(H.End, cad::calc::Distance(F.Start, H.End));
                            if (F.GetCrossPointEx(&H, &x) &&
                                MeetsInGap(&x, 1, CDtLineArc(F), CDtLineArc(H), gap)) {
                                noCheck = 1;
                                J = 1;
                                ended = true;
                            }
                        }
                        if (!ended) {
                            CDtArc corner(C);
                            const int r = AddDtArc(corner, J, 1, u, v);
                            if (r == 2) {
                                removeLastTwo();
                                J = 0;
                            } else {
                                J = 1;
                            }
                        }
                    }
                }
            }
            H = F;
            if (!skip) {
                const int r = AddDtLine(F, J, 1, noCheck ? 0 : u, v);
                lastR = r;
                J = r >= 1 ? 1 : 0;
            }
        }
        Q = P;
        prev = Kind::kLine;
        B = J;
    }

    if (GetCount() <= 2) return 1;

    if (closedSource) {
        const int saved = static_cast<int>(turns.GetSize());
        C.Center = sourcePoint(0);
        C.R = distance;
        int r = lastR;
        CDtArc closing;
        const bool closingIsArc = source.GetDtArc(n - 1, &closing) != 0;
        CDtArc closingMoved(closing);
        const bool closingOffsetOk = closingIsArc && closingMoved.Offset(distance, side) != 0;
        const bool closingMoves = closingOffsetOk && !ZERO(closingMoved.R);
        // Appends the result's first piece again, dropping leading items that do not join.
        auto appendFirstPiece = [&](int joinMode, double* o1, double* o2) {
            int res = r;
            while (GetCount() > 2) {
                CDtLineArc first;
                if (GetDt(0, &first) == 0) break;
                if (first.IsArc()) {
                    CDtArc a0(first.m_Arc);
                    if (o1 != nullptr) *o1 = a0.GetOpenAngle();
                    res = AddDtArc(a0, joinMode, 1, u, v);
                    if (o2 != nullptr) *o2 = a0.GetOpenAngle();
                    break;
                }
                CDtLine f0(first.m_Line);
                res = AddDtLine(f0, joinMode, 1, u, v);
                if (res >= 1) break;
                RemoveItem(0);
            }
            return res;
        };
        if (!rounded && (!closingIsArc || closingMoves)) {
            CDtLineArc first;
            if (prev == Kind::kArc && GetDt(0, &first) && first.IsArc()) {
                const CDtArc a0(first.m_Arc);
                const CStLine p0 = Tangent(a0, a0.As);
                const double T = qoCaAngleSub(Q.Angle, p0.Angle);
                if (About180(T, C.R) && !Crosses(G, a0)) {
                    const DPoint gEnd = EndOf(G);
                    const DPoint aStart = StartOf(a0);
                    CDtLine N(&gEnd, &aStart);
                    N.Offset(distance, side);
                    AddDtLine(N, 1, 1, u, v);
                }
            }
            double o1 = 0.0, o2 = 0.0;
            r = appendFirstPiece(1, &o1, &o2);
            if (r > 1 && (o1 < 180.0 || ZEROANGLE(o1 - 180.0, 0.0)) && !ZEROANGLE(o2 - 180.0, 0.0) &&
                o2 > 180.0) {
                const ArcLine copy = Item(GetCount() - 2);
                InsertDt(1, copy);
                Item(0).Point = Item(GetCount() - 3).Point;
            }
        } else {
            if (closingIsArc) {
                prev = Kind::kArc;
                // An arc whose offset vanished to a point (radius exactly the distance) is
                // that point, as in the loop above: the neighbours' offsets meet there, and
                // a half circle around its far end would turn the closing back on itself.
                if (closingOffsetOk) {
                    G = closingMoved;
                    Q = Tangent(G, G.Ae);
                } else {
                    G = closing;
                    Q = Tangent(G, G.Ae);
                    Q.Pos = G.Center;
                    C.Center = sourcePoint(n - 1);
                    C.Condition = static_cast<std::uint16_t>(G.Condition ^ 1);
                    CDtArc D(C);
                    D.Center = EndOf(G);
                    DPoint pts[2];
                    int fl[2];
                    const CDtArc fc = CircleAround(C.Center, C.R);
                    const CDtArc fd = CircleAround(D.Center, D.R);
                    const int m = fc.GetCrossPoint(&fd, pts, fl);
                    if (m > 0) {
                        const DPoint cc = C.Center;
                        const DPoint dc = D.Center;
                        const CDtLine centres(&cc, &dc);
                        const DPoint at =
                            (m == 2 && centres.Position(&pts[1]) == side) ? pts[1] : pts[0];
                        D.SetTipPoint(&at, nullptr);
                        D.Ae = D.As - 180.0;
                        AddDtArc(D, B, 1, u, v);
                        Q = Tangent(D, D.Ae);
                    }
                    C.Center = sourcePoint(0);
                }
            } else {
                CDtLine h;
                source.GetDtLine(n - 1, &h);
                h.Offset(distance, side);
                H = h;
                prev = Kind::kLine;
                Q = CStLine(&H);
            }
            CDtArc A0;
            if (source.GetDtArc(0, &A0)) {
                const CDtArc L(A0);
                if (A0.Offset(distance, side) && !ZERO(A0.R)) {
                    P = Tangent(A0, A0.As);
                    const double T = qoCaAngleSub(Q.Angle, P.Angle);
                    if (!qoCalArcAngleIsSame(T, 0.0, C.R) && (About180(T, C.R) || side * T > 0.0)) {
                        if (prev == Kind::kArc) {
                            if (CalCornerArcAngle(&C, &G, &A0) && !Crosses(G, A0)) {
                                if (rounded) {
                                    CDtArc corner(C);
                                    if (AddDtArc(corner, B, 1, u, v) == 2) removeLastTwo();
                                } else {
                                    StLine s1{}, s2{};
                                    C.GetTipTangentLine(&s1, &s2);
                                    DPoint K{};
                                    CStLine(&s1).GetCrossPoint(&s2, &K);
                                    const DPoint cs = StartOf(C);
                                    const DPoint ce = EndOf(C);
                                    CDtLine n1(&cs, &K), n2(&K, &ce);
                                    AddDtLine(n1, B, 1, u, v);
                                    AddDtLine(n2, B, 1, u, v);
                                }
                            }
                        } else if (CalCornerArcAngle(&C, &H, &A0)) {
                            CDtArc corner(C);
                            if (AddDtArc(corner, B, 1, u, v) == 2) removeLastTwo();
                        }
                    }
                } else {
                    C.Center = sourcePoint(0);
                    P = Tangent(A0, L.As);
                    P.Angle += 180.0;
                    const double T = SnapTurn(qoCaAngleSub(Q.Angle, P.Angle), L);
                    if (side * T > 0.0) {
                        DPoint pts[2];
                        const int m = TurnedCornerCrossings(&C, T, EndOf(L), Q, pts);
                        if (m > 0) {
                            const DPoint cc = C.Center;
                            CDPointArray::SortArray(pts, m, &cc, C.As, C.IsCW());
                            C.SetTipPoint(nullptr, &pts[0]);
                            const double open = CcwOpening(C);
                            if (open < 180.0 || ZEROANGLE(180.0 - open, A0.R)) {
                                CDtArc corner(C);
                                AddDtArc(corner, B, 1, u, v);
                            }
                        }
                    }
                }
            } else {
                CDtLine F0;
                source.GetDtLine(0, &F0);
                F0.Offset(distance, side);
                P = CStLine(&F0);
                const double T = qoCaAngleSub(Q.Angle, P.Angle);
                const bool turn = !qoCalArcAngleIsSame(T, 0.0, C.R) &&
                                  (About180(T, C.R) || side * T > 0.0);
                const int ok = prev == Kind::kArc ? CalCornerArcAngle(&C, &G, &F0)
                                                  : CalCornerArcAngle(&C, &H, &F0);
                if (turn && ok) {
                    B = 1;
                    CDtArc corner(C);
                    if (AddDtArc(corner, 1, 1, u, v) == 2) removeLastTwo();
                }
            }
            if (GetCount() >= 3) r = appendFirstPiece(0, nullptr, nullptr);
        }
        if (r >= 1) {
            const int m = GetCount();
            if (m >= r) m_Items.RemoveAt(m - r, r);
            if (static_cast<int>(turns.GetSize()) > saved) turns.SetSize(saved);
        }
        if (GetCount() == 0) return 0;
        const ArcLine E = Item(GetCount() - 1);
        if (CDtPoint::Compare(&Item(0).Point, &E.Point)) RemoveItem(GetCount() - 1);
        Item(0) = E;
        m_nClose = 1;
        if (TurnArcDelete() == 0) return 0;
    } else {
        if (TurnArcDelete() == 0) return 0;
        if (rounded) {
            C.Center = sourcePoint(n - 1);
            CDtLine F;
            const DPoint cc = C.Center;
            F.SetDt(&cc, side > 0 ? Q.Angle + 90.0 : Q.Angle - 90.0, 100.0);
            F.Offset(distance, side);
            const int ok = prev == Kind::kArc ? CalCornerArcAngle(&C, &G, &F)
                                              : CalCornerArcAngle(&C, &H, &F);
            CDtArc corner(C);
            if (ok && AddDtArc(corner, 1, 1, u, v) > 0) RemoveItem(GetCount() - 1);
        }
    }
    Normalize();
    return 1;
}
