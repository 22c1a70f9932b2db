// Which pieces of a chain cross a line, an arc, an ellipse or a ray; whether two paths
// cross or only touch where they meet at a vertex; the turning direction of a chain; the
// distance from a point.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_pieces.h"
#include "cad/kernel/geom/dt_point.h"

using cad::calc::SamePoint;

namespace {

// Copies the n points found into the caller's array of the given capacity; the number
// written.
int CopyOut(const DPoint* found, int n, DPoint* pts, int capacity) {
    const int w = std::min(n, capacity < 0 ? 0 : capacity);
    for (int i = 0; i < w; ++i) pts[i] = found[i];
    return w;
}

// Directions compared modulo a turn within the error distance taken as degrees.
bool SameDirection(double a, double b) {
    return SAMEANGLE(a, b, 0.0) != 0;
}

using cad::geom::pieces::ArcTravel;
using cad::geom::pieces::ArrivalAtEnd;

double Direction(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

// The perpendicular distance of p from the infinite line through l (0 for a degenerate l).
double LineDistance(const DtLine& l, const DPoint& p) {
    double d = 0.0;
    qoCalPerln(&l, &p, nullptr, &d);
    return d;
}

}  // namespace

// --- crossings of single pieces ------------------------------------------------------------

int CDtArcLine::GetCrossPointElem(int index, const DtLine* l, DPoint* pts, int capacity) const {
    CDtLineArc piece;
    if (ReadPiece(index, &piece) == 0) return 0;
    DPoint found[2];
    int n;
    if (piece.IsArc()) {
        n = piece.m_Arc.GetCrossPoint(l, found);
    } else {
        n = piece.m_Line.GetCrossPoint(l, &found[0]);
    }
    return CopyOut(found, n, pts, capacity);
}

int CDtArcLine::GetCrossPointElem(int index, const DtArc* a, DPoint* pts, int capacity) const {
    CDtLineArc piece;
    if (ReadPiece(index, &piece) == 0) return 0;
    DPoint found[2];
    if (piece.IsLine()) {
        return CopyOut(found, piece.m_Line.GetCrossPoint(a, found), pts, capacity);
    }
    const CDtArc& p = piece.m_Arc;
    int n = p.GetCrossPoint(a, found);
    if (n > 0) return CopyOut(found, n, pts, capacity);
    // No crossing: the arcs may still touch tip to arc.
    DPoint ps;
    DPoint pe;
    p.GetTipPoint(&ps, &pe);
    const CDtArc other(*a);
    const DPoint as = other.GetPoint(other.As);
    const DPoint ae = other.GetPoint(other.Ae);
    if (qoCalOnArc(a, &pe)) found[n++] = pe;
    if (p.IsOnLine(&as, 0)) found[n++] = as;
    if (n == 0) {
        if (CDtPoint::Compare(&ps, &ae)) found[n++] = ps;
        if (CDtPoint::Compare(&pe, &as)) found[n++] = pe;
    }
    return CopyOut(found, n, pts, capacity);
}

namespace {

// The first piece from start to last for which cross(index, found) finds points.
template <class Cross>
int FirstCrossing(int start, int last, DPoint* pts, int capacity, int* count, Cross cross) {
    DPoint found[4];
    for (int k = start < 0 ? 0 : start; k <= last; ++k) {
        const int n = cross(k, found);
        if (n > 0) {
            const int w = CopyOut(found, n, pts, capacity);
            if (count != nullptr) *count = w;
            return k;
        }
    }
    if (count != nullptr) *count = 0;
    return -1;
}

}  // namespace

int CDtArcLine::FindCrossElem(const DtLine* l, int start, DPoint* pts, int capacity,
                              int* count) const {
    return FirstCrossing(start, LastPieceIndex(), pts, capacity, count,
                         [&](int k, DPoint* found) { return GetCrossPointElem(k, l, found, 4); });
}

int CDtArcLine::FindCrossElem(const DtArc* a, int start, DPoint* pts, int capacity,
                              int* count) const {
    return FirstCrossing(start, LastPieceIndex(), pts, capacity, count,
                         [&](int k, DPoint* found) { return GetCrossPointElem(k, a, found, 4); });
}

int CDtArcLine::FindCrossElem(const DtEllipse* e, int start, DPoint* pts, int capacity,
                              int* count) const {
    return FirstCrossing(start, LastPieceIndex(), pts, capacity, count, [&](int k, DPoint* found) {
        CDtLineArc piece;
        ReadPiece(k, &piece);
        return piece.IsArc() ? piece.m_Arc.GetCrossPoint(e, found)
                             : piece.m_Line.GetCrossPoint(e, found);
    });
}

int CDtArcLine::pFindCrossElem(const DPoint* p, double angle, int start, DPoint* pts, int capacity,
                               int* count) const {
    CDtLine ray;
    ray.SetDt(p, angle, 100.0);
    return FirstCrossing(start, LastPieceIndex(), pts, capacity, count, [&](int k, DPoint* found) {
        CDtLineArc piece;
        ReadPiece(k, &piece);
        int n = 0;
        if (piece.IsArc()) {
            const CDtArc& a = piece.m_Arc;
            DPoint cand[2];
            int flags[2];
            const int m = a.GetCrossPoint(&ray, cand, flags);
            if (m == 1) {
                // A tangent ray counts only where it touches the arc's end.
                DPoint end;
                a.GetTipPoint(nullptr, &end);
                if (!CDtPoint::Compare(&cand[0], &end)) return 0;
            }
            for (int i = 0; i < m; ++i) {
                if (a.IsOnLine(&cand[i], 0)) found[n++] = cand[i];
            }
        } else {
            DPoint c;
            int onBoth = 0;
            if (piece.m_Line.GetCrossPoint(&ray, &c, &onBoth) && piece.m_Line.IsOnLine(&c, 0)) {
                found[n++] = c;
            }
        }
        return n;
    });
}

int CDtArcLine::SelfCrossPiece(int k, const CDtLineArc& with, DPoint found[2]) const {
    CDtLineArc piece;
    if (ReadPiece(k, &piece) == 0) return 0;
    return SelfCrossPieces(piece, with, found);
}

int CDtArcLine::SelfCrossPieces(const CDtLineArc& piece, const CDtLineArc& with, DPoint found[2]) {
    if (with.IsLine()) {
        const DtLine* l = &with.m_Line;
        if (piece.IsLine()) return piece.m_Line.GetCrossPoint(l, &found[0]);
        const CDtArc& a = piece.m_Arc;
        const int n = a.GetCrossPoint(l, found);
        if (n == 1 && ZERO(LineDistance(*l, a.Center) - a.R)) return 0;  // tangent: a touch
        return n;
    }
    const CDtArc& other = with.m_Arc;
    const DtArc* arc = &with.m_Arc;
    if (piece.IsLine()) {
        const int n = piece.m_Line.GetCrossPoint(arc, found);
        if (n == 1 && ZERO(LineDistance(piece.m_Line, other.Center) - other.R)) return 0;
        return n;
    }
    const CDtArc& a = piece.m_Arc;
    DPoint cand[2];
    if (a.GetCrossPointEx(arc, cand) != 2) return 0;
    int flags[2];
    const int m = a.GetCrossPoint(arc, cand, flags);
    int n = 0;
    // The circles truly cross, so each of their points that lies on both arcs is a
    // crossing, even when the other one falls outside either arc (two circles, each kept
    // as two half arcs, meet one point per pair of halves).
    for (int i = 0; i < m; ++i) {
        if (flags[i]) found[n++] = cand[i];
    }
    return n;
}

int CDtArcLine::FindSelfCrossElem(const DtLine* l, int start, DPoint* pts, int capacity,
                                  int* count) const {
    const CDtLineArc with(*l);
    return FirstCrossing(start, LastPieceIndex(), pts, capacity, count,
                         [&](int k, DPoint* found) { return SelfCrossPiece(k, with, found); });
}

int CDtArcLine::FindSelfCrossElem(const DtArc* arc, int start, DPoint* pts, int capacity,
                                  int* count) const {
    const CDtLineArc with(*arc);
    return FirstCrossing(start, LastPieceIndex(), pts, capacity, count,
                         [&](int k, DPoint* found) { return SelfCrossPiece(k, with, found); });
}

// --- crossing or touching at a vertex ----------------------------------------------------

int CDtArcLine::CheckCrossAngle(double inDir, const DPoint*, int sideIn, const DPoint*,
                                double lineDir, int start) const {
    const int last = LastPieceIndex();
    if (last < 0 || start < 0) return 0;
    // The departure: the first piece from start that is an arc or a line not parallel to
    // lineDir, wrapping to piece 0 after the closing piece of a closed chain. A chain with
    // no such piece (an open one ending at p, a closed one of lines all parallel to lineDir)
    // has no departure and counts as touching.
    double outDir = 0.0;
    int sideOut = 0;
    double r = 0.0;
    bool found = false;
    int k = start;
    for (int tries = 0; tries <= last && !found; ++tries, ++k) {
        if (k > last) {
            if (!m_nClose) return 0;
            k = 0;
        }
        CDtLineArc piece;
        if (ReadPiece(k, &piece) == 0) return 0;
        if (piece.IsArc()) {
            const double as = piece.m_Arc.As;
            outDir = ArcTravel(piece.m_Arc, as);
            sideOut = piece.m_Arc.IsCW() ? 1 : -1;
            r = piece.m_Arc.R;
            found = true;
        } else if (!PARALLELANGLE(lineDir, piece.m_Line.GetAngle(), 0.0)) {
            outDir = piece.m_Line.GetAngle();
            found = true;
        }
    }
    if (!found) return 0;
    const auto sideOf = [r](double from, double to, int s) {
        const double t = qoCaAngleSub(from, to);
        if (qoCalArcAngleIsSame(t, 0.0, r)) return s;
        if (qoCalArcAngleIsSame(std::fabs(t), 180.0, r)) return -s;
        return t > 0.0 ? -1 : 1;
    };
    return sideOf(inDir, lineDir, sideIn) != sideOf(lineDir, outDir, sideOut) ? 1 : 0;
}

int CDtArcLine::CheckCrossAngle2(const CDtArcLine& other, const DPoint* p, int i, int j) const {
    CDtLineArc pj;
    if (ReadPiece(j, &pj) == 0) return 0;
    double g;
    if (pj.IsArc()) {
        const DPoint c = pj.m_Arc.Center;
        g = ArcTravel(pj.m_Arc, Direction(c, *p));
    } else {
        g = pj.m_Line.GetAngle();
    }
    const int n = other.GetCount();
    if (i < 0 || i >= n) return 0;
    // At a vertex of other the arrival is the piece before it.
    while (i > 0 && CDtPoint::Compare(p, &other.Item(i).Point)) --i;
    double dir;
    int side;
    CDtLineArc arrival;
    if (CDtPoint::Compare(p, &other.Item(i).Point)) {
        if (!other.m_nClose || other.ReadPiece(n - 1, &arrival) == 0) return 0;
        ArrivalAtEnd(arrival, &dir, &side);
        return other.CheckCrossAngle(dir, p, side, p, g, 0) ? 1 : 0;
    }
    if (!other.m_nClose && i == n - 1) return 0;
    const int f = i + 1 < n ? i + 1 : 0;
    if (!CDtPoint::Compare(&other.Item(f).Point, p)) return 1;  // p inside other's piece i
    if (other.ReadPiece(i, &arrival) == 0) return 0;
    ArrivalAtEnd(arrival, &dir, &side);
    return other.CheckCrossAngle(dir, p, side, p, g, f) ? 1 : 0;
}

int CDtArcLine::CheckCrossAngle(double inDir, const DPoint* p, int i, int j) const {
    if (i == j) return 0;
    CDtLineArc pi;
    CDtLineArc pj;
    if (ReadPiece(i, &pi) == 0 || ReadPiece(j, &pj) == 0) return 0;
    double outDir;
    if (pi.IsArc()) {
        const double as = pi.m_Arc.As;
        outDir = ArcTravel(pi.m_Arc, as);
    } else {
        outDir = pi.m_Line.GetAngle();
        if (qoCalArcAngleIsSame(outDir, 360.0, 0.0)) outDir = 0.0;
    }
    // Two paths running on through p in one direction: they cross unless they run together
    // or back along each other.
    const auto straightThrough = [inDir](double e) {
        const double t = std::fabs(qoCaAngleSub(inDir, e));
        if (qoCalArcAngleIsSame(t, 0.0, 0.0) || qoCalArcAngleIsSame(t, 180.0, 0.0)) return 0;
        return 1;
    };
    // The window of directions at p that piece j bounds, its radius for qoCalAngleCorrect
    // and the radius of the bound test.
    double lo;
    double hi;
    double rj = 0.0;
    double rb;
    double toJCentre = 0.0;
    if (pj.IsArc()) {
        const CDtArc& a = pj.m_Arc;
        const DPoint c = a.Center;
        const double o = Direction(*p, c);
        toJCentre = o;
        rj = a.R;
        rb = rj;
        const bool cw = a.IsCW() != 0;
        if (SAMEANGLE(o + 180.0, a.As, rj)) {
            lo = cw ? o : o - 90.0;
            hi = cw ? o + 90.0 : o;
        } else if (SAMEANGLE(o + 180.0, a.Ae, rj)) {
            const double e = ArcTravel(a, a.Ae);
            if (SameDirection(e, GetTangentAngle(GetNextIndex(j), 0)) &&
                SameDirection(inDir, outDir)) {
                return straightThrough(e);
            }
            lo = cw ? o - 90.0 : o;
            hi = cw ? o : o + 90.0;
        } else {
            lo = o - 90.0;
            hi = o + 90.0;
        }
    } else {
        const CDtLine& l = pj.m_Line;
        const double g = l.GetAngle();
        rb = l.GetLength();
        if (SamePoint(*p, l.End)) {
            if (SameDirection(g, GetTangentAngle(GetNextIndex(j), 0)) &&
                SameDirection(inDir, outDir)) {
                return straightThrough(g);
            }
            const double d = qoCaAngleSub(inDir, g - 180.0);
            lo = d > 0.0 ? inDir : inDir + d;
            hi = d > 0.0 ? inDir + d : inDir;
        } else {
            const double d = qoCaAngleSub(inDir, g);
            lo = d > 0.0 ? g - 180.0 : g;
            hi = d > 0.0 ? g : g + 180.0;
            if (pi.IsLine() && qoCalArcAngleIsSame(std::fabs(d), 180.0, 0.0) &&
                SamePoint(*p, l.Start)) {
                return 0;  // j leaves p straight back along the arrival
            }
        }
    }
    double in = inDir;
    double out = outDir;
    const int a = qoCalAngleCorrect(lo, hi, rj, &in);
    const int b = qoCalAngleCorrect(lo, hi, rj, &out);
    if (a != b) return 0;
    if (!SAMEANGLE(lo, outDir, rb) && !SAMEANGLE(hi, outDir, rb)) return 1;
    if (pi.IsLine()) return 0;
    if (pj.IsArc()) return SameDirection(outDir, toJCentre) ? 1 : 0;
    if (SAMEANGLE(inDir, outDir, rb)) return 0;
    const DPoint ci = pi.m_Arc.Center;
    double toICentre = Direction(*p, ci);
    return qoCalAngleCorrect(lo, hi, rj, &toICentre) == a ? 1 : 0;
}

// --- direction ---------------------------------------------------------------------------

void CDtArcLine::OffsetAngleInc(_OffsetAngleInc* inc, const StLine* s) {
    const double d = qoCaAngleSub(inc->LastAngle, s->Angle);
    if (!qoCalArcAngleIsSame(180.0, std::fabs(d), 0.0)) inc->AngleSum += d;
    inc->LastAngle = s->Angle;
}

int CDtArcLine::CheckDir2() const {
    // Judged as closed; the chain itself is not touched.
    _OffsetAngleInc inc{0.0, 0.0};
    const auto turnTo = [&inc](double dir) {
        const StLine s{{0.0, 0.0}, dir};
        OffsetAngleInc(&inc, &s);
    };
    ArcLine from;
    ArcLine to;
    CDtLineArc piece;
    if (ReadPiece(0, true, &piece) == 0) return 0;
    PieceItems(0, true, &from, &to);
    double firstDir;
    bool afterArc = false;
    CDtArc lastArc;
    if (piece.IsArc()) {
        // An arc turns like its two chords through its middle point.
        const DPoint m = piece.m_Arc.GetMiddlePoint();
        firstDir = Direction(from.Point, m);
        inc.LastAngle = firstDir;
        turnTo(Direction(m, to.Point));
        lastArc = piece.m_Arc;
        afterArc = true;
    } else {
        firstDir = piece.m_Line.GetAngle();
        inc.LastAngle = firstDir;
    }
    for (int k = 1, n = GetCount(); k < n; ++k) {
        ReadPiece(k, true, &piece);
        PieceItems(k, true, &from, &to);
        if (piece.IsArc()) {
            const DPoint m = piece.m_Arc.GetMiddlePoint();
            turnTo(Direction(from.Point, m));
            turnTo(Direction(m, to.Point));
            lastArc = piece.m_Arc;
            afterArc = true;
            continue;
        }
        const CDtLine& l = piece.m_Line;
        if (SamePoint(l.Start, l.End)) continue;
        const double a = l.GetAngle();
        const double t = 180.0 - std::fabs(qoCaAngleSub(inc.LastAngle, a));
        if (ZEROANGLE(t, afterArc ? lastArc.R : 0.0)) {
            // Straight back: the arc before tells which way the path turned round.
            if (afterArc) inc.AngleSum += lastArc.IsCW() ? 180.0 : -180.0;
            inc.LastAngle = a;
        } else {
            turnTo(a);
        }
        afterArc = false;
    }
    turnTo(firstDir);
    if (qoCalArcAngleIsSame(0.0, inc.AngleSum, 0.0)) return 0;
    return inc.AngleSum < 0.0 ? 1 : -1;
}

// --- small helpers -------------------------------------------------------------------------

int CDtArcLine::ArcToTangent(int k, const DtArc* arc, StLine out[2]) const {
    const DtArc a = *arc;
    out[0] = StLine{Item(k).Point, ArcTravel(a, a.As)};
    out[1] = StLine{Item(GetNextIndex(k)).Point, ArcTravel(a, a.Ae)};
    return 1;
}

int CDtArcLine::GetNextIndex(int index) const {
    return index + 1 < GetCount() ? index + 1 : 0;
}

int CDtArcLine::GetPrevIndex(int index) const {
    if (index == 0) return m_nClose ? GetCount() - 1 : -1;
    return index - 1;
}

double CDtArcLine::GetDistance(const DPoint* p, DtLine* link) const {
    double best = 1.7e308;
    CDtLineArc piece;
    for (int k = 0; ReadPiece(k, &piece) != 0; ++k) {
        DtLine seg{*p, Item(k).Point};
        const double d = piece.GetDistance(p, &seg);
        if (d < best) {
            best = d;
            if (link != nullptr) *link = seg;
        }
    }
    return best;
}
