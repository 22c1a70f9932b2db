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

// The crossings of two offset pieces' full curves (two lines: their one crossing).
int ExCrossings(const CDtLine& a, const CDtLine& b, DPoint x[2]) {
    return a.GetCrossPointEx(&b, &x[0]) ? 1 : 0;
}
template <class A, class B>
int ExCrossings(const A& a, const B& b, DPoint x[2]) {
    return a.GetCrossPointEx(&b, x);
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

// The circle on the segment from a to b as its diameter.
CDtArc HalfwayGap(const DPoint& a, const DPoint& b) {
    return CircleAround(DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}, cad::calc::Distance(a, b) / 2);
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

// One offset run: the source and the flags, and what passes from one piece to the next.
struct CDtArcLine::OffsetRun {
    enum class Kind { kNone, kLine, kArc };
    // What a piece tells the walk: go on, end the walk (the end is still made), or fail.
    enum class Step { kNext, kStop, kFail };

    CDtArcLine& ch;
    const CDtArcLine& source;
    double distance;
    int side;
    int n;
    int u;          // the appends' tangentOnly: 0 with flag 0x04
    double v;       // the appends' cornerDist: the distance with flag 0x40, else 0
    bool rounded;   // flag 0x01
    bool tinyRule;  // flag 0x80: a tiny corner arc is left out where the pieces meet anyway
    bool closedSource;
    CArray<int, int>& turns;
    // The corner arc around the current vertex (radius the distance).
    CDtArc C{};
    Kind prev = Kind::kNone;
    // The last offset line and arc.
    CDtLine H{};
    CDtArc G{};
    // The current piece's start tangent, the previous piece's end tangent.
    CStLine P{}, Q{};
    int J = 1;
    int B = 1;
    int lastR = 0;

    DPoint SourcePoint(int i) const {
        ArcLine it;
        source.GetDt(i, &it);
        return it.Point;
    }
    bool IsTiny(const CDtArc& c) const {
        double len = 0.0, ang = 0.0;
        GetMiniInsArcData(&len, &ang);
        return c.GetLength() < len || c.GetOpenAngle() < ang;
    }
    // Whether the point an arc vanished to lies nearer the source than the offset line f.
    bool VanishedBehind(const CDtArc& g, const CDtLine& f) const {
        const DPoint gc = g.Center;
        return f.Position(&gc) == -side;
    }
    void RemoveLastTwo() {
        const int m = ch.GetCount();
        if (m >= 2) ch.m_Items.RemoveAt(m - 2, 2);
    }
    // Appends the corner arc C; one that turns the result back takes the last two items
    // with it and leaves the next piece unjoined.
    void AddCorner() {
        CDtArc corner(C);
        if (ch.AddDtArc(corner, J, 1, u, v) == 2) {
            RemoveLastTwo();
            J = B = 0;
        } else {
            J = B = 1;
        }
    }
    // The cap of a half turn: the offset of the segment from a to b.
    void AddCap(const DPoint& a, const DPoint& b) {
        CDtLine N(&a, &b);
        N.Offset(distance, side);
        ch.AddDtLine(N, 1, 1, u, v);
    }
    // The tiny-corner rule (flag 0x80): a corner arc C too small to keep is left out where
    // the piece and the one before cross within the gap circle gap(); the piece then
    // joins without the check (noCheck).
    template <class Piece, class Before, class Gap>
    bool TinyCornerLeftOut(const Piece& piece, const Before& before, Gap gap, int* noCheck) {
        if (!tinyRule || !IsTiny(C)) return false;
        DPoint x[2];
        const int m = ExCrossings(piece, before, x);
        if (m <= 0 || !MeetsInGap(x, m, CDtLineArc(piece), CDtLineArc(before), gap())) return false;
        J = B = 1;
        *noCheck = 1;
        return true;
    }

    // The crossings that may end the corner C before an arc L that turned over, P starting
    // the piece after it (TurnedCornerCrossings); none unless it turns to the offset's side.
    int TurnedCornerPoints(const CDtArc& L, DPoint pts[2]) {
        const double T = SnapTurn(qoCaAngleSub(Q.Angle, P.Angle), L);
        if (!(side * T > 0.0)) return 0;
        return TurnedCornerCrossings(&C, T, EndOf(L), Q, pts);
    }

    // The steps, in order; -1: the step does not apply, the run goes on.
    int Circle();
    bool FirstPiece(int* k);
    int ClosedPair(int k);
    Step Piece(int k);
    Step MovedArc(int k, CDtArc& A);
    Step TurnedArc(int k, const CDtArc& L, CDtArc& A);
    Step Line(int k);
    int Close();
    int AppendFirstPiece(int r, int joinMode, double* o1, double* o2);
    void CloseByFirstPiece(int* r, bool closingIsArc, const CDtArc& closing, bool closingOffsetOk,
                           const CDtArc& closingMoved);
    int OpenEnd();
};

// A circle: its concentric circle.
int CDtArcLine::OffsetRun::Circle() {
    CDtArc A;
    if (!source.IsCircle() || !source.GetDtArc(0, &A)) return -1;
    if (A.Offset(distance, side) == 0) return 0;
    A.Condition = static_cast<std::uint16_t>(A.Condition | kDtFull);
    if (ZEROANGLE(A.As, A.R)) {
        A.As = 0.0;
    } else if (ZEROANGLE(360.0 - A.As, A.R)) {
        A.As = 360.0;
    }
    A.Ae = A.IsCW() ? A.As - 360.0 : A.As + 360.0;
    A.Normalize();
    ch.AddDtArc(A, 1, 0, 1, 0.0);
    if (closedSource && ch.GetCount() == 3) {
        ch.Item(0) = ch.Item(2);
        ch.RemoveItem(2);
        ch.m_nClose = 1;
    }
    return 1;
}

// The first piece that gives an offset; false when the source cannot be read.
bool CDtArcLine::OffsetRun::FirstPiece(int* at) {
    int k = 0;
    for (; k < n; ++k) {
        CDtArc A;
        if (source.GetDtArc(k, &A)) {
            const CDtArc L(A);
            const int ok = A.Offset(distance, side);
            if (ok && !ZERO(A.R)) {
                P = Tangent(A, A.Ae);
                lastR = ch.AddDtArc(A, 1, 1, u, v);
                prev = Kind::kArc;
                G = A;
                break;
            }
            if (rounded) {
                CDtArc around = CircleAround(SourcePoint(k), distance);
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
                atEnd.Center = SourcePoint(endIndex);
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
        if (!source.GetDtLine(k, &F)) return false;
        F.Offset(distance, side);
        P = CStLine(&F);
        lastR = ch.AddDtLine(F, 1, 1, u, v);
        prev = Kind::kLine;
        H = F;
        break;
    }
    *at = k + 1;
    Q = P;
    return true;
}

// A closed source of two pieces: the second piece, at k, closes the result.
int CDtArcLine::OffsetRun::ClosedPair(int k) {
    if (n != 2 || !closedSource || k >= n) return -1;
    DPoint pts[4];
    // The two crossings of the pieces' offsets close the result, ordered along the second
    // piece by order(pts); one crossing leaves nothing.
    auto closeAt = [&](int m, auto order, double radius) {
        if (m == 1) {
            ch.m_Items.RemoveAll();
            return 0;
        }
        if (m != 2) return -1;
        if (ch.GetCount() < 2) return 0;
        order(pts);
        ch.Item(0) = ArcLine{pts[0], radius};
        ch.Item(1).Point = pts[1];
        ch.m_nClose = 1;
        return 1;
    };
    CDtArc A;
    if (source.GetDtArc(k, &A)) {
        if (A.Offset(distance, side) == 0) return 0;
        if (ch.GetCount() < 1) return 0;
        if (prev == Kind::kArc && ZeroSame(A.Center, G.Center)) {
            ch.Item(0).Radius = A.IsCW() ? A.R : -A.R;
            ch.m_nClose = 1;
            return 1;
        }
        const int m = ch.GetCrossPointElem(k - 1, &A, pts, 4);
        const DPoint c = A.Center;
        return closeAt(
            m, [&](DPoint* p) { CDPointArray::SortArray(p, 2, &c, A.As, A.IsCW() ? 0 : 1); },
            A.IsCW() ? A.R : -A.R);
    }
    CDtLine F;
    if (!source.GetDtLine(k, &F)) return -1;
    F.Offset(distance, side);
    const int m = ch.GetCrossPointElem(k - 1, &F, pts, 4);
    return closeAt(
        m, [&](DPoint* p) { CDPointArray::SortArray(p, 2, F.GetAngle() - 180.0); }, 0.0);
}

CDtArcLine::OffsetRun::Step CDtArcLine::OffsetRun::Piece(int k) {
    CDtArc A;
    if (!source.GetDtArc(k, &A)) return Line(k);
    const CDtArc L(A);
    const int ok = A.Offset(distance, side);
    if (ok && !ZERO(A.R)) return MovedArc(k, A);
    if (!rounded && !ok) {
        // A turned-over arc in sharp mode: its chord stands in for it.
        CDtLine F;
        if (!source.GetDtLine(k, &F)) return Step::kFail;
        F.Offset(distance, side);
        P = CStLine(&F);
        lastR = ch.AddDtLine(F, 1, 1, u, v);
        prev = Kind::kLine;
        H = F;
        Q = P;
        return Step::kNext;
    }
    // Shrunk to its centre, with sharp corners, where that centre lies nearer the source
    // than the previous offset line: a corner out to it would stick out of the offset, so
    // the arc is passed over and the next piece meets that line.
    if (ok && !rounded && prev == Kind::kLine && VanishedBehind(L, H)) return Step::kNext;
    return TurnedArc(k, L, A);
}

// An arc whose offset keeps a radius: the corner to it from the previous piece, then the
// arc itself.
CDtArcLine::OffsetRun::Step CDtArcLine::OffsetRun::MovedArc(int k, CDtArc& A) {
    int skip = 0;
    C.Center = SourcePoint(k);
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
            if (prev == Kind::kLine)
                AddCap(H.End, StartOf(A));
            else if (prev == Kind::kArc && !Crosses(G, A))
                AddCap(EndOf(G), StartOf(A));
        }
    } else if (!parallel && side * T > 0.0) {
        if (prev == Kind::kArc) {
            if (CalCornerArcAngle(&C, &G, &A)) {
                const bool ended = TinyCornerLeftOut(
                    A, G, [&] { return HalfwayGap(EndOf(G), StartOf(A)); }, &noCheck);
                if (!ended) {
                    if (Crosses(G, A))
                        B = J;
                    else
                        AddCorner();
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
                if (!TinyCornerLeftOut(
                        A, H, [&] { return HalfwayGap(H.End, StartOf(A)); }, &noCheck))
                    AddCorner();
            }
        }
    }
    G = A;
    if (!skip) {
        double O = CcwOpening(A);
        if (qoCalArcAngleIsSame(O, 180.0, A.R)) O = 180.0;
        const int r = ch.AddDtArc(A, (rounded && B == 0) ? 0 : 1, 1, noCheck ? 0 : u, v);
        lastR = r;
        int idx = ch.GetCount() - 3;
        CDtArc merged;
        if (O <= 180.0 && r == 2 && (u == 1 || rounded) && idx >= 0 && ch.GetDtArc(&idx, &merged)) {
            const DPoint ms = StartOf(merged);
            const DPoint as = StartOf(A);
            if (CDtPoint::Compare(&ms, &as) == 0) {
                RemoveLastTwo();
                J = 0;
                B = 0;
            }
        } else {
            J = B = r >= 1 ? 1 : 0;
        }
    }
    prev = Kind::kArc;
    Q = Tangent(G, G.Ae);
    return Step::kNext;
}

// An arc turned over with rounded corners, or shrunk to its centre: the corner is formed
// from the circles of the distance around the arc's ends. L is the source arc, A its offset.
CDtArcLine::OffsetRun::Step CDtArcLine::OffsetRun::TurnedArc(int k, const CDtArc& L, CDtArc& A) {
    A.Condition = L.Condition;
    A.As = L.As + 180.0;
    A.Ae = L.Ae + 180.0;
    A.Normalize();
    C.Center = SourcePoint(k);
    P = Tangent(A, A.As);
    P.Angle += 180.0;
    if (!ZeroSame(P.Pos, Q.Pos)) {
        if (!rounded && prev == Kind::kArc && ZEROUNDER(G.R)) {
            CStLine E = Tangent(G, G.Ae);
            E.Angle += 180.0;
            CDtLine half;
            half.SetDt(&E.Pos, E.Angle, distance / 2.0);
            ch.AddDtLine(half, B, 1, u, v);
            Q = E;
        }
        DPoint pts[2];
        const int m = TurnedCornerPoints(L, pts);
        if (m > 0) {
            const DPoint cc = C.Center;
            const DPoint dc = EndOf(L);
            const CDtLine centres(&cc, &dc);
            const DPoint end = (m == 2 && centres.Position(&pts[1]) == side) ? pts[1] : pts[0];
            C.SetTipPoint(nullptr, &end);
            const double open = CcwOpening(C);
            if (!(open >= 180.0 && !ZEROANGLE(180.0 - open, A.R))) {
                if (rounded) {
                    CDtArc corner(C);
                    ch.AddDtArc(corner, B, 1, u, v);
                } else {
                    StLine s1{}, s2{};
                    C.GetTipTangentLine(&s1, &s2);
                    DPoint K{};
                    CStLine(&s1).GetCrossPoint(&s2, &K);
                    const DPoint cEnd = EndOf(C);
                    CDtLine N(&K, &cEnd);
                    if (prev == Kind::kArc && ZEROUNDER(G.R) && ZEROGR(v)) {
                        N.SetLength(v / 2.0, 1);
                        ch.AddDtLine(N, B, 1, u, v);
                    } else {
                        if (ZEROGR(v) && ZEROGR(N.GetLength() - v)) N.SetLength(v, 1);
                        ch.AddDtLine(N, B ? 3 : 0, 1, u, v);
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
    return Step::kNext;
}

// A straight piece: a sharp corner by prolonging and trimming, or a corner arc.
CDtArcLine::OffsetRun::Step CDtArcLine::OffsetRun::Line(int k) {
    CDtLine F;
    if (!source.GetDtLine(k, &F)) return Step::kStop;
    if (ZeroSame(F.Start, F.End)) return Step::kNext;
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
            if (prev == Kind::kLine && H0.Position(&F.Start) != 0)
                AddCap(H0.End, F.Start);
            else if (prev == Kind::kArc && !Crosses(G, F))
                AddCap(EndOf(G), F.Start);
        }
        const int r = ch.AddDtLine(F, B, 1, u, v);
        lastR = r;
        J = r >= 1 ? 1 : 0;
    } else {
        C.Center = SourcePoint(k);
        int noCheck = 0;
        int skip = 0;
        if (!parallel && side * T > 0.0) {
            if (prev == Kind::kArc) {
                if (!CalCornerArcAngle(&C, &G, &F)) {
                    J = 0;
                } else {
                    const bool ended = TinyCornerLeftOut(
                        F, G,
                        [&] {
                            const DPoint g = EndOf(G);
                            return CircleAround(g, cad::calc::Distance(F.Start, g));
                        },
                        &noCheck);
                    if (!ended && rounded) {
                        AddCorner();
                    } else if (!ended && VanishedBehind(G, F)) {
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
                                ch.AddDtLine(N, 1, 1, 0, v);
                                J = 1;
                            }
                        } else {
                            CDtPoint e(gc);
                            e.Move(Q.Angle, distance);
                            N.End = e;
                            ch.AddDtLine(N, 1, 1, 0, v);
                            J = 1;
                        }
                    }
                }
            } else if (prev == Kind::kLine) {
                if (!CalCornerArcAngle(&C, &H, &F)) {
                    skip = 1;
                    J = 0;
                } else {
                    const bool ended = TinyCornerLeftOut(
                        F, H,
                        [&] { return CircleAround(H.End, cad::calc::Distance(F.Start, H.End)); },
                        &noCheck);
                    if (!ended) AddCorner();
                }
            }
        }
        H = F;
        if (!skip) {
            const int r = ch.AddDtLine(F, J, 1, noCheck ? 0 : u, v);
            lastR = r;
            J = r >= 1 ? 1 : 0;
        }
    }
    Q = P;
    prev = Kind::kLine;
    B = J;
    return Step::kNext;
}

// A closed source: the corner from the last piece to the first, the first piece appended
// again, and the start trimmed to where the end meets it; 0 when nothing is left.
int CDtArcLine::OffsetRun::Close() {
    const int saved = static_cast<int>(turns.GetSize());
    C.Center = SourcePoint(0);
    C.R = distance;
    int r = lastR;
    CDtArc closing;
    const bool closingIsArc = source.GetDtArc(n - 1, &closing) != 0;
    CDtArc closingMoved(closing);
    const bool closingOffsetOk = closingIsArc && closingMoved.Offset(distance, side) != 0;
    const bool closingMoves = closingOffsetOk && !ZERO(closingMoved.R);
    if (!rounded && (!closingIsArc || closingMoves)) {
        CDtLineArc first;
        if (prev == Kind::kArc && ch.GetDt(0, &first) && first.IsArc()) {
            const CDtArc a0(first.m_Arc);
            const CStLine p0 = Tangent(a0, a0.As);
            const double T = qoCaAngleSub(Q.Angle, p0.Angle);
            if (About180(T, C.R) && !Crosses(G, a0)) AddCap(EndOf(G), StartOf(a0));
        }
        double o1 = 0.0, o2 = 0.0;
        r = AppendFirstPiece(r, 1, &o1, &o2);
        if (r > 1 && (o1 < 180.0 || ZEROANGLE(o1 - 180.0, 0.0)) && !ZEROANGLE(o2 - 180.0, 0.0) &&
            o2 > 180.0) {
            const ArcLine copy = ch.Item(ch.GetCount() - 2);
            ch.InsertDt(1, copy);
            ch.Item(0).Point = ch.Item(ch.GetCount() - 3).Point;
        }
    } else {
        CloseByFirstPiece(&r, closingIsArc, closing, closingOffsetOk, closingMoved);
    }
    if (r >= 1) {
        const int m = ch.GetCount();
        if (m >= r) ch.m_Items.RemoveAt(m - r, r);
        if (static_cast<int>(turns.GetSize()) > saved) turns.SetSize(saved);
    }
    if (ch.GetCount() == 0) return 0;
    const ArcLine E = ch.Item(ch.GetCount() - 1);
    if (CDtPoint::Compare(&ch.Item(0).Point, &E.Point)) ch.RemoveItem(ch.GetCount() - 1);
    // A single item left by the closing corner is its own last item: nothing remains.
    if (ch.GetCount() == 0) return 0;
    ch.Item(0) = E;
    ch.m_nClose = 1;
    return ch.TurnArcDelete() == 0 ? 0 : 1;
}

// Appends the result's first piece again, dropping leading items that do not join; what
// the append gave (r when nothing was appended). o1 and o2 (may be null) get an arc's
// opening before and after the append.
int CDtArcLine::OffsetRun::AppendFirstPiece(int r, int joinMode, double* o1, double* o2) {
    int res = r;
    while (ch.GetCount() > 2) {
        CDtLineArc first;
        if (ch.GetDt(0, &first) == 0) break;
        if (first.IsArc()) {
            CDtArc a0(first.m_Arc);
            if (o1 != nullptr) *o1 = a0.GetOpenAngle();
            res = ch.AddDtArc(a0, joinMode, 1, u, v);
            if (o2 != nullptr) *o2 = a0.GetOpenAngle();
            break;
        }
        CDtLine f0(first.m_Line);
        res = ch.AddDtLine(f0, joinMode, 1, u, v);
        if (res >= 1) break;
        ch.RemoveItem(0);
    }
    return res;
}

// The closing with rounded corners, or where the last arc's offset turned over: the last
// piece's end, the corner to the first piece, then the first piece again.
void CDtArcLine::OffsetRun::CloseByFirstPiece(int* r, bool closingIsArc, const CDtArc& closing,
                                              bool closingOffsetOk, const CDtArc& closingMoved) {
    if (closingIsArc) {
        prev = Kind::kArc;
        // An arc whose offset vanished to a point (radius exactly the distance) is that
        // point, as in the walk: the neighbours' offsets meet there, and a half circle
        // around its far end would turn the closing back on itself.
        if (closingOffsetOk) {
            G = closingMoved;
            Q = Tangent(G, G.Ae);
        } else {
            G = closing;
            Q = Tangent(G, G.Ae);
            Q.Pos = G.Center;
            C.Center = SourcePoint(n - 1);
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
                const DPoint at = (m == 2 && centres.Position(&pts[1]) == side) ? pts[1] : pts[0];
                D.SetTipPoint(&at, nullptr);
                D.Ae = D.As - 180.0;
                ch.AddDtArc(D, B, 1, u, v);
                Q = Tangent(D, D.Ae);
            }
            C.Center = SourcePoint(0);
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
                            if (ch.AddDtArc(corner, B, 1, u, v) == 2) RemoveLastTwo();
                        } else {
                            StLine s1{}, s2{};
                            C.GetTipTangentLine(&s1, &s2);
                            DPoint K{};
                            CStLine(&s1).GetCrossPoint(&s2, &K);
                            const DPoint cs = StartOf(C);
                            const DPoint ce = EndOf(C);
                            CDtLine n1(&cs, &K), n2(&K, &ce);
                            ch.AddDtLine(n1, B, 1, u, v);
                            ch.AddDtLine(n2, B, 1, u, v);
                        }
                    }
                } else if (CalCornerArcAngle(&C, &H, &A0)) {
                    CDtArc corner(C);
                    if (ch.AddDtArc(corner, B, 1, u, v) == 2) RemoveLastTwo();
                }
            }
        } else {
            C.Center = SourcePoint(0);
            P = Tangent(A0, L.As);
            P.Angle += 180.0;
            DPoint pts[2];
            const int m = TurnedCornerPoints(L, pts);
            if (m > 0) {
                const DPoint cc = C.Center;
                CDPointArray::SortArray(pts, m, &cc, C.As, C.IsCW());
                C.SetTipPoint(nullptr, &pts[0]);
                const double open = CcwOpening(C);
                if (open < 180.0 || ZEROANGLE(180.0 - open, A0.R)) {
                    CDtArc corner(C);
                    ch.AddDtArc(corner, B, 1, u, v);
                }
            }
        }
    } else {
        CDtLine F0;
        source.GetDtLine(0, &F0);
        F0.Offset(distance, side);
        P = CStLine(&F0);
        const double T = qoCaAngleSub(Q.Angle, P.Angle);
        const bool turn = !qoCalArcAngleIsSame(T, 0.0, C.R) && (About180(T, C.R) || side * T > 0.0);
        const int ok =
            prev == Kind::kArc ? CalCornerArcAngle(&C, &G, &F0) : CalCornerArcAngle(&C, &H, &F0);
        if (turn && ok) {
            B = 1;
            CDtArc corner(C);
            if (ch.AddDtArc(corner, 1, 1, u, v) == 2) RemoveLastTwo();
        }
    }
    // With fewer than three items nothing is appended again, so nothing is taken off.
    *r = ch.GetCount() >= 3 ? AppendFirstPiece(*r, 0, nullptr, nullptr) : 0;
}

// An open source: the loops cut away, and with rounded corners the end capped by the
// corner around the last source point.
int CDtArcLine::OffsetRun::OpenEnd() {
    if (ch.TurnArcDelete() == 0) return 0;
    if (rounded) {
        C.Center = SourcePoint(n - 1);
        CDtLine F;
        const DPoint cc = C.Center;
        F.SetDt(&cc, side > 0 ? Q.Angle + 90.0 : Q.Angle - 90.0, 100.0);
        F.Offset(distance, side);
        const int ok =
            prev == Kind::kArc ? CalCornerArcAngle(&C, &G, &F) : CalCornerArcAngle(&C, &H, &F);
        CDtArc corner(C);
        if (ok && ch.AddDtArc(corner, 1, 1, u, v) > 0) ch.RemoveItem(ch.GetCount() - 1);
    }
    return 1;
}

int CDtArcLine::Offset(const CDtArcLine& source, double distance, int side, int flags) {
    m_Items.RemoveAll();
    m_nClose = 0;
    CArray<int, int>& turns = TurnArcArray();
    turns.RemoveAll();
    const int n = source.GetCount();
    if (n < 2) return 0;
    const OffsetSourceScope scope(&m_pOffsetSrc, &m_dOffsetDist, &source, distance);
    OffsetRun run{*this,
                  source,
                  distance,
                  side,
                  n,
                  (flags & 0x04) ? 0 : 1,
                  (flags & 0x40) ? distance : 0.0,
                  (flags & 0x01) != 0,
                  (flags & 0x80) != 0,
                  source.IsClose() != 0,
                  turns};
    run.C.R = distance;
    const int circle = run.Circle();
    if (circle >= 0) return circle;
    int k = 0;
    if (!run.FirstPiece(&k)) return 0;
    const int pair = run.ClosedPair(k);
    if (pair >= 0) return pair;
    run.B = 1;
    const int pieces = run.closedSource ? n : n - 1;
    for (; k < pieces; ++k) {
        const OffsetRun::Step step = run.Piece(k);
        if (step == OffsetRun::Step::kFail) return 0;
        if (step == OffsetRun::Step::kStop) break;
    }
    if (GetCount() <= 2) return 1;
    if ((run.closedSource ? run.Close() : run.OpenEnd()) == 0) return 0;
    Normalize();
    return 1;
}
