// Crossing points of a chain with a straight line and with another chain, its
// self-crossings, the inside tests and the winding direction.
//
// Inside tests cast the infinite line through the point at 3 degrees and count the true
// crossings ahead of the point; a vertex where the chain only touches the line counts for
// nothing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_pieces.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/piece_grid.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

using cad::geom::pieces::ArcTravel;
using cad::geom::pieces::ArrivalAtEnd;
using cad::geom::pieces::DepartureAtStart;

namespace {

// Equality is CDtPoint::Compare's, not exact coordinates; GetCrossPoint sets a wider distance
// tolerance before it relies on this test.
bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

// Orders points along the piece: along a line's direction, around an arc from As in its
// own direction.
void SortAlong(const CDtLineArc& piece, DPoint* pts, int n) {
    if (n < 2) return;
    if (piece.IsArc()) {
        const DPoint c = piece.m_Arc.Center;
        CDPointArray::SortArray(pts, n, &c, piece.m_Arc.As, piece.m_Arc.IsCW());
    } else {
        CDPointArray::SortArray(pts, n, piece.m_Line.GetAngle());
    }
}

// Copies at most capacity points and returns how many were written. The count gets that same
// number, except when pts is null: then nothing is written and it gets the full n. With n = 2 and
// capacity 1, one point is copied and the count is 1.
int CopyOut(const DPoint* found, int n, DPoint* pts, int capacity, int* count) {
    const int w = pts == nullptr ? 0 : std::min(n, std::max(capacity, 0));
    for (int i = 0; i < w; ++i) pts[i] = found[i];
    if (count != nullptr) *count = pts == nullptr ? n : w;
    return w;
}

// The length along the piece from its start to p (p on the piece).
double LengthTo(const CDtLineArc& piece, const DPoint& p) {
    // For an arc the result is radius times the angle swept from As to p in the arc's own
    // direction. A clockwise arc with As = 180 and R = 1 and p at 90 degrees sweeps 90, so the
    // length is about 1.571.
    DPoint s{};
    piece.GetTipPoint(&s, nullptr);
    if (piece.IsLine()) return cad::calc::Distance(s, p);
    const CDtArc& a = piece.m_Arc;
    const DPoint c = a.Center;
    const double t = atan2d(p.y - c.y, p.x - c.x);
    // Subtracting in the arc's direction makes the sweep positive for points ahead of the start;
    // the loops below bring it into [0, 360), so an arc passing through 0 degrees needs no special
    // case.
    double sweep = cad::calc::NearTurn(a.IsCW() ? a.As - t : t - a.As);
    while (sweep < 0.0) sweep += 360.0;
    while (sweep >= 360.0) sweep -= 360.0;
    return a.R * sweep * cad::calc::detail::kPi / 180.0;
}

// The travel direction of the piece at p (a point of it).
double TangentAt(const CDtLineArc& piece, const DPoint& p) {
    // A line has one direction throughout. On an arc the direction depends on where p lies, so the
    // angle of p seen from the centre is worked out first.
    if (piece.IsLine()) return piece.m_Line.GetAngle();
    const DPoint c = piece.m_Arc.Center;
    return ArcTravel(piece.m_Arc, atan2d(p.y - c.y, p.x - c.x));
}

// The direction in which the piece leaves the vertex v (at its start: forwards; at its end:
// backwards), and the direction towards a point a little along it, used where two tangents
// coincide.
struct Leave {
    // In degrees and not reduced to one turn: it can exceed 360 after the 180 added at a piece's
    // end. Ccw reduces it before comparing.
    double tangent;
    double chord;
};

// Both directions point away from v, whichever way the piece is travelled. A line travelling at 30
// degrees that ends at v leaves it at 210.
Leave LeaveFrom(const CDtLineArc& piece, const DPoint& v, bool atStart) {
    Leave out{};
    const double t = TangentAt(piece, v);
    out.tangent = atStart ? t : t + 180.0;
    const double len = piece.GetLength();
    DPoint q{};
    if (piece.IsLine()) {
        // A thousandth of the length, and no more than 0.001, so q stays on the piece and close to
        // v even when the piece is short.
        const double d = std::min(len, 1.0) * 1e-3;
        q = DPoint{v.x + d * cosd(out.tangent), v.y + d * sind(out.tangent)};
    } else {
        const CDtArc& a = piece.m_Arc;
        const DPoint c = a.Center;
        // The same idea in degrees: a thousandth of the opening angle, at most 0.001 degrees, so
        // the step cannot run past the arc's other end.
        const double step = std::min(a.GetOpenAngle(), 1.0) * 1e-3;
        const double at = atan2d(v.y - c.y, v.x - c.x);
        // A step in the direction of travel lowers the angle on a clockwise arc. At the piece's
        // end the step is taken the other way, back into the arc.
        const double forward = a.IsCW() ? -step : step;
        q = a.GetPoint(atStart ? at + forward : at - forward);
    }
    out.chord = atan2d(q.y - v.y, q.x - v.x);
    return out;
}

// The counter-clockwise angle from base to d in [0, 360).
double Ccw(double base, double d) {
    // fmod keeps the sign of its first argument, so a negative result is lifted by one turn. From
    // base 350 to d = 10 it gives -340, which becomes 20.
    double t = std::fmod(d - base, 360.0);
    if (t < 0.0) t += 360.0;
    return t;
}

// Two neighbouring pieces meet at their shared vertex, which never counts as a crossing;
// true when they cannot meet anywhere else: two lines, or a line whose infinite line meets
// the arc's circle a second time only off the line (checked with a margin of 10 e).
bool OnlyShareTheirVertex(const CDtLineArc& p, const CDtLineArc& q, const DPoint& vertex,
                          double e) {
    if (p.IsLine() && q.IsLine()) return true;
    // Two arcs can meet a second time, so they go to the full crossing test. A false result here
    // costs time but loses no crossing.
    if (p.IsLine() == q.IsLine()) return false;
    const CDtLine& l = p.IsLine() ? p.m_Line : q.m_Line;
    const CDtArc& a = p.IsLine() ? q.m_Arc : p.m_Arc;
    const bool atStart = Same(l.Start, vertex);
    // The vertex has to match exactly one end of the line. If both ends match, or neither does,
    // the direction away from the vertex is undefined and the shortcut is not taken.
    if (atStart == Same(l.End, vertex)) return false;
    const DPoint v = atStart ? l.Start : l.End;
    const DPoint w = atStart ? l.End : l.Start;
    const double len = cad::calc::Distance(v, w);
    // A line this short leaves no room between the 10 e margins at its two ends.
    if (len <= 20.0 * e) return false;
    const double ux = (w.x - v.x) / len, uy = (w.y - v.y) / len;
    const DPoint c = a.Center;
    // The line's points are v + t u; the circle through v meets it again at t.
    const double t = -2.0 * ((v.x - c.x) * ux + (v.y - c.y) * uy);
    // Setting |v + t u - c| equal to |v - c| leaves t = 0 and this t. For centre (0,0), v = (1,0)
    // and a line of length 5 heading along -x, t is 2: on the line, so the answer is false.
    // Heading along +x, t is -2, behind the vertex, and the answer is true.
    return t <= 10.0 * e || t >= len + 10.0 * e;
}

}  // namespace

// --- first and last crossing pieces ------------------------------------------------------

namespace {

// Tries pieces in rising order and stops at the first one with a crossing, returning its index.
// Points go through a local buffer, so a null pts or a small capacity limits what the caller
// receives but not which piece is found. With no hit the result is -1 and the count 0.
template <class Cross>
int SearchUp(int from, int to, int skip, DPoint* pts, int capacity, int* count, Cross cross) {
    DPoint found[4];
    for (int k = std::max(from, 0); k <= to; ++k) {
        // Piece indices start at 0, so a negative skip leaves nothing out.
        if (k == skip) continue;
        const int n = cross(k, found);
        if (n > 0) {
            CopyOut(found, n, pts, capacity, count);
            return k;
        }
    }
    if (count != nullptr) *count = 0;
    return -1;
}

// Mirror of SearchUp: it walks from start down to low and returns the highest crossed piece in
// that range. A start below low gives -1.
template <class Cross>
int SearchDown(int start, int low, int skip, DPoint* pts, int capacity, int* count, Cross cross) {
    DPoint found[4];
    for (int k = start; k >= std::max(low, 0); --k) {
        if (k == skip) continue;
        const int n = cross(k, found);
        if (n > 0) {
            CopyOut(found, n, pts, capacity, count);
            return k;
        }
    }
    if (count != nullptr) *count = 0;
    return -1;
}

// The crossings of the chain's piece k with the piece, ordered along the piece.
int CrossAlong(const CDtArcLine& chain, int k, const CDtLineArc& piece, DPoint* found) {
    // Whatever is not a line is treated as an arc, so callers must turn away an empty piece first.
    // The points are ordered along the given piece, not along the chain's piece k.
    const int n = piece.IsLine() ? chain.GetCrossPointElem(k, &piece.m_Line, found, 4)
                                 : chain.GetCrossPointElem(k, &piece.m_Arc, found, 4);
    SortAlong(piece, found, n);
    return n;
}

}  // namespace

int CDtArcLine::FindFirstCrossElem(const DtLine* l, DPoint* pts, int capacity, int* count,
                                   int from, int to, int skip) const {
    // A negative upper bound stands for the last piece and a larger one is cut back to it, so
    // callers can search the whole chain without knowing its length.
    const int last = LastPieceIndex();
    return SearchUp(from, to < 0 ? last : std::min(to, last), skip, pts, capacity, count,
                    [&](int k, DPoint* f) { return GetCrossPointElem(k, l, f, 4); });
}

int CDtArcLine::FindFirstCrossElem(const DtArc* a, DPoint* pts, int capacity, int* count,
                                   int from, int to, int skip) const {
    const int last = LastPieceIndex();
    return SearchUp(from, to < 0 ? last : std::min(to, last), skip, pts, capacity, count,
                    [&](int k, DPoint* f) { return GetCrossPointElem(k, a, f, 4); });
}

int CDtArcLine::FindFirstCrossElem(const CDtLineArc& piece, DPoint* pts, int capacity,
                                   int* count, int from, int to, int skip) const {
    // An empty piece has neither a valid line nor a valid arc for CrossAlong to read, so it is
    // answered as no crossing.
    if (piece.GetEtype() == CDtLineArc::kEmpty) {
        if (count != nullptr) *count = 0;
        return -1;
    }
    const int last = LastPieceIndex();
    return SearchUp(from, to < 0 ? last : std::min(to, last), skip, pts, capacity, count,
                    [&](int k, DPoint* f) { return CrossAlong(*this, k, piece, f); });
}

int CDtArcLine::FindLastCrossElem(const DtLine* l, DPoint* pts, int capacity, int* count,
                                  int start, int low, int skip) const {
    // Here a negative start means the last piece; a start beyond the end is cut back to it.
    const int last = LastPieceIndex();
    return SearchDown(start < 0 ? last : std::min(start, last), low, skip, pts, capacity, count,
                      [&](int k, DPoint* f) { return GetCrossPointElem(k, l, f, 4); });
}

int CDtArcLine::FindLastCrossElem(const DtArc* a, DPoint* pts, int capacity, int* count,
                                  int start, int low, int skip) const {
    const int last = LastPieceIndex();
    return SearchDown(start < 0 ? last : std::min(start, last), low, skip, pts, capacity, count,
                      [&](int k, DPoint* f) { return GetCrossPointElem(k, a, f, 4); });
}

int CDtArcLine::FindLastCrossElem(const CDtLineArc& piece, DPoint* pts, int capacity,
                                  int* count, int start, int low, int skip) const {
    if (piece.GetEtype() == CDtLineArc::kEmpty) {
        if (count != nullptr) *count = 0;
        return -1;
    }
    const int last = LastPieceIndex();
    return SearchDown(start < 0 ? last : std::min(start, last), low, skip, pts, capacity, count,
                      [&](int k, DPoint* f) { return CrossAlong(*this, k, piece, f); });
}

// Cuts the chain off behind its last crossed piece b. It returns 0, with the chain untouched, when
// there was no crossing or when the crossing is rejected below.
int CDtArcLine::AfterDelete(int b, const DPoint* pts, int n) {
    if (b < 0) return 0;
    // A crossing on the very first piece would remove nearly the whole chain. When the chain was
    // offset from a closed source, it is accepted only if each crossing point lies at the offset
    // distance from that source.
    if (b == 0 && m_pOffsetSrc != nullptr && m_pOffsetSrc->IsClose()) {
        for (int i = 0; i < n; ++i) {
            if (!ZERO(m_dOffsetDist - m_pOffsetSrc->GetDistance(&pts[i], nullptr))) return 0;
        }
    }
    // Piece b runs from item b to item b + 1, so b + 2 items must stay: for b = 2, items 0 to 3.
    // The kept piece is not shortened to the crossing point. If b is the closing piece there is
    // nothing behind it to remove.
    const int keep = b + 2;
    if (GetCount() > keep) m_Items.RemoveAt(keep, GetCount() - keep);
    return 1;
}

// Searches the whole chain from its last piece down, so what gets removed holds no further
// crossing with l, apart from the skipped piece.
int CDtArcLine::FindLastCrossElemAfterDelete(const DtLine* l, int skip) {
    DPoint pts[4];
    int n = 0;
    const int b = FindLastCrossElem(l, pts, 4, &n, -1, 0, skip);
    return AfterDelete(b, pts, n);
}

int CDtArcLine::FindLastCrossElemAfterDelete(const DtArc* a, int skip) {
    DPoint pts[4];
    int n = 0;
    const int b = FindLastCrossElem(a, pts, 4, &n, -1, 0, skip);
    return AfterDelete(b, pts, n);
}

// --- crossings with a straight line and the inside tests -----------------------------------

int CDtArcLine::GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const {
    // Crossings at vertices are decided by point equality, which needs a looser tolerance
    // than the default.
    const CQoErrorDist wider(std::max(qoCalErrDistGet(), 0.00001));
    // Declared before the loop so that the wider tolerance covers every point comparison and
    // crossing search in this function.
    out->RemoveAll();
    int counted = 0;
    int start = 0;
    int first = -1;
    for (;;) {
        DPoint pts[4];
        int n = 0;
        const int k = pFindCrossElem(p, angle, start, pts, 4, &n);
        // Ends on no further hit, or when the first crossed piece is reported again, so a search
        // that came round to its beginning could not loop forever or count points twice.
        if (k < 0 || k == first) break;
        if (first < 0) first = k;
        CDtLineArc piece;
        GetDt(k, &piece);
        DPoint s{}, e{};
        piece.GetTipPoint(&s, &e);
        for (int i = 0; i < n; ++i) {
            // A point at a piece's start is also the end of the piece before it and is judged
            // there. Counting it here as well would count one vertex twice and upset the inside
            // test.
            if (Same(pts[i], s)) continue;
            if (Same(pts[i], e)) {
                double dir = 0.0;
                int side = 0;
                ArrivalAtEnd(piece, &dir, &side);
                // At a vertex the line may pass through the chain or only touch it. The arrival
                // direction and side of this piece are compared with how the chain leaves from
                // piece k + 1 on; a touch is dropped.
                if (CheckCrossAngle(dir, p, side, p, angle, k + 1) == 0) continue;
            }
            out->Add(pts[i]);
            ++counted;
        }
        start = k + 1;
    }
    return counted;
}

int CDtArcLine::IsInSide(const DPoint* p) const {
    CDPointArray pts;
    const int n = GetCrossPoint(p, 3.0, &pts);
    return cad::geom::pieces::InsideByCrossings(&pts, n, *p);
}

// Returns 0 when the line crosses the boundary, 1 when it lies inside and -1 when outside. In a
// square from (0,0) to (10,10), the line (5,5)-(15,5) crosses at (10,5) and gives 0; (2,2)-(8,8)
// has no crossing, and its middle (5,5) gives 1.
int CDtArcLine::CheckInseideArea(const DtLine* l) const {
    const CDtLine line(*l);
    int start = 0;
    for (;;) {
        DPoint pts[4];
        int n = 0;
        const int k = FindCrossElem(l, start, pts, 4, &n);
        if (k < 0) break;
        CDtLineArc piece;
        GetDt(k, &piece);
        DPoint touch[2];
        // One point alone does not prove a touch: a secant also gives one when its other hit lies
        // off the arc or beyond the line. GetCrossPointEx must report a single point too.
        const bool tangent =
            n == 1 && piece.IsArc() && piece.m_Arc.GetCrossPointEx(l, touch) == 1;
        if (!tangent) {
            for (int i = 0; i < n; ++i)
                if (!Same(pts[i], line.Start) && !Same(pts[i], line.End)) return 0;
        }
        start = k + 1;
    }
    // With no real crossing the whole line is on one side, so one point decides. The middle is
    // used because the ends may lie on the boundary.
    const DPoint mid = line.GetMiddlePoint();
    return IsInSide(&mid) ? 1 : -1;
}

// Gives the same 0, 1 and -1 as the line version. Pieces are searched against the full circle, and
// hits are then compared with the real arc.
int CDtArcLine::CheckInseideArea(const DtArc* a) const {
    const CDtArc arc(*a);
    CDtArc full(arc);
    // Only the copy becomes a full circle; arc keeps its own range for the IsOnLine test and the
    // middle point below.
    full.Condition = static_cast<std::uint16_t>(full.Condition | kDtFull);
    DPoint tips[2]{};
    const bool hasTips = arc.GetTipPoint(&tips[0], &tips[1]) != 0;
    int start = 0;
    for (;;) {
        DPoint pts[4];
        int n = 0;
        const int k = FindCrossElem(&full, start, pts, 4, &n);
        if (k < 0) break;
        CDtLineArc piece;
        GetDt(k, &piece);
        if (n == 1) {
            DPoint s{}, e{};
            piece.GetTipPoint(&s, &e);
            if (full.IsInSide(&s) != full.IsInSide(&e)) return 0;
        } else {
            for (int i = 0; i < n; ++i) {
                const bool tip = hasTips && (Same(pts[i], tips[0]) || Same(pts[i], tips[1]));
                // A hit on the full circle matters only if it lies on the real arc and is not one
                // of its tips, where the arc may merely rest on the boundary.
                if (!tip && arc.IsOnLine(&pts[i], 0)) return 0;
            }
        }
        start = k + 1;
    }
    const DPoint mid = arc.GetMiddlePoint();
    return IsInSide(&mid) ? 1 : -1;
}

// --- self-crossings and crossings with another chain --------------------------------------

std::vector<DRect> CDtArcLine::PieceBoxes() const {
    // From the items alone, without reading the arcs: an arc of at most a half circle lies
    // within its sagitta of its chord.
    std::vector<DRect> boxes;
    const int last = LastPieceIndex();
    const int n = GetCount();
    boxes.reserve(static_cast<std::size_t>(std::max(last + 1, 0)));
    for (int k = 0; k <= last; ++k) {
        const ArcLine& a = Item(k);
        // The closing piece has no item after it and ends at item 0. The radius of a piece is
        // stored with its end item, hence b.Radius below.
        const ArcLine& b = Item(k + 1 < n ? k + 1 : 0);
        const double r = std::fabs(b.Radius);
        const double half = cad::calc::Distance(a.Point, b.Point) / 2.0;
        // For r = 5 and a chord of length 8, half is 4 and the sagitta 5 - 3 = 2, so the box grows
        // by 2 on each side. Where half reaches r, the root could get a negative argument, so r
        // itself is used. A radius of 0 marks a line, whose box needs no growth.
        const double grow = r == 0.0 ? 0.0 : (half >= r ? r : r - std::sqrt(r * r - half * half));
        boxes.push_back(DRect{{std::min(a.Point.x, b.Point.x) - grow, std::min(a.Point.y, b.Point.y) - grow},
                              {std::max(a.Point.x, b.Point.x) + grow, std::max(a.Point.y, b.Point.y) + grow}});
    }
    return boxes;
}

// Returns 1 if the chain crosses itself and, given out, collects the points piece by piece in
// travel order. The loop does not limit k to later pieces, so a pair is looked at from both of its
// sides. With a null out the first true crossing ends the search.
int CDtArcLine::CheckSelfCross(CDPointArray* out) const {
    if (out != nullptr) out->RemoveAll();
    if (GetCount() == 0 || IsCircle()) return 0;
    const double e = qoCalErrDistGet();
    // The boxes come from bare coordinates while crossings are found within a tolerance; the
    // margin keeps pieces that just touch among each other's candidates.
    const cad::geom::PieceGrid grid(PieceBoxes(), 10.0 * e);
    // Pieces are read once here because the inner loop uses the same piece as a candidate of
    // several others.
    std::vector<CDtLineArc> pieces(static_cast<std::size_t>(grid.Size()));
    for (int k = 0; k < grid.Size(); ++k) GetDt(k, &pieces[static_cast<std::size_t>(k)]);
    std::vector<int> near;
    std::vector<DPoint> found;
    int any = 0;
    const int last = LastPieceIndex();
    for (int a = 0; a < grid.Size(); ++a) {
        // The piece that follows the end of a, needed to judge a crossing at that end: piece 0
        // after the last piece of a closed chain, -1 where an open chain stops.
        const int next = a + 1 <= last ? a + 1 : (m_nClose ? 0 : -1);
        const CDtLineArc& piece = pieces[static_cast<std::size_t>(a)];
        // The piece's tips are its items (the same points as its computed tips).
        const DPoint s = Item(a).Point;
        const DPoint end = Item(a + 1 < GetCount() ? a + 1 : 0).Point;
        double dirAtEnd = 0.0;
        int side = 0;
        ArrivalAtEnd(piece, &dirAtEnd, &side);
        found.clear();
        grid.Candidates(grid.Box(a), &near);
        for (int k : near) {
            // A piece never crosses itself, and two straight neighbours meet only at their
            // shared vertex, which never counts.
            if (k == a) continue;
            const CDtLineArc& other = pieces[static_cast<std::size_t>(k)];
            if (k == a + 1 && OnlyShareTheirVertex(piece, other, end, e)) continue;
            if (k + 1 == a && OnlyShareTheirVertex(piece, other, s, e)) continue;
            DPoint pts[2];
            const int n = SelfCrossPieces(other, piece, pts);
            for (int i = 0; i < n; ++i) {
                // The start of a is the end of the piece before it and is judged there, so each
                // vertex is handled from one side.
                if (Same(pts[i], s)) continue;
                if (Same(pts[i], end)) {
                    // At the end of a the path turns into piece next, so the test is whether
                    // arrival and departure lie on different sides of piece k. Elsewhere on a, the
                    // turning point can only belong to k, which CheckCrossAngle2 handles.
                    if (CheckCrossAngle(dirAtEnd, &pts[i], next, k) == 0) continue;
                } else if (CheckCrossAngle2(*this, &pts[i], k, a) == 0) {
                    continue;
                }
                found.push_back(pts[i]);
            }
        }
        if (found.empty()) continue;
        CDPointArray sorted(found.data(), static_cast<int>(found.size()));
        SortAlong(piece, sorted, sorted.GetCount());
        // A point on the vertex between two candidates can be found with both of them; sorting
        // puts the copies side by side and one is kept.
        sorted.RemoveSameAll(1);
        if (out == nullptr) return 1;
        out->Append(sorted);
        any = 1;
    }
    // The test of any comes first because out may be null; in that case any is still 0 here and
    // out is not read.
    return any != 0 && out->GetCount() > 0 ? 1 : 0;
}

// Walks this chain piece by piece and looks for crossings with all of other. The two arrays run in
// parallel: entry i of distances holds in x the length from this chain's start to point i. points
// must not be null, distances may be.
int CDtArcLine::GetCrossPoint(const CDtArcLine& other, CDPointArray* points,
                              CDPointArray* distances) const {
    points->RemoveAll();
    if (distances != nullptr) distances->RemoveAll();
    if (GetCount() == 0) return 0;
    double walked = 0.0;
    CDtLineArc piece;
    for (int f = 0; GetDt(f, &piece) != 0; ++f) {
        DPoint s{}, e{};
        piece.GetTipPoint(&s, &e);
        std::vector<DPoint> found;
        int start = 0;
        for (;;) {
            DPoint pts[4];
            int n = 0;
            const int m = piece.IsLine()
                              ? other.FindSelfCrossElem(&piece.m_Line, start, pts, 4, &n)
                              : other.FindSelfCrossElem(&piece.m_Arc, start, pts, 4, &n);
            if (m < 0) break;
            for (int i = 0; i < n; ++i) {
                if (Same(pts[i], s)) continue;
                // A crossing at the end of this piece must pass two tests: this chain has to go
                // through the other at its vertex, and the check on the next line must agree.
                if (Same(pts[i], e) && CrossCheckEndPoint(*this, f, other, m) == 0) continue;
                if (CheckCrossAngle2(other, &pts[i], m, f) == 0) continue;
                found.push_back(pts[i]);
            }
            start = m + 1;
        }
        if (!found.empty()) {
            CDPointArray sorted(found.data(), static_cast<int>(found.size()));
            // Hits arrive in the order of the other chain's pieces, so they are sorted along this
            // piece. As pieces are visited in order, the complete list then follows this chain.
            SortAlong(piece, sorted, sorted.GetCount());
            sorted.RemoveSameAll(1);
            for (int i = 0; i < sorted.GetCount(); ++i) {
                if (distances != nullptr)
                    distances->Add(DPoint{walked + LengthTo(piece, sorted.GetAt(i)), 0.0});
                points->Add(sorted.GetAt(i));
            }
        }
        // Added for pieces without a crossing too, otherwise later distances would come out short.
        walked += piece.GetLength();
    }
    return points->GetCount();
}

// --- passing through another chain at a vertex ------------------------------------------------

int CDtArcLine::CrossCheckEndPoint(const CDtArcLine& A, int ai, const CDtArcLine& B, int bi) {
    // Decides whether A goes from one side of B to the other at the end of A's piece ai. It
    // returns 0 for a touch, for a path that runs along B, and where A is open and ends at that
    // vertex.
    CDtLineArc in, out, bp;
    if (A.GetDt(ai, &in) == 0 || B.GetDt(bi, &bp) == 0) return 0;
    const int next = ai + 1 <= A.LastPieceIndex() ? ai + 1 : (A.m_nClose ? 0 : -1);
    if (next < 0 || A.GetDt(next, &out) == 0) return 0;
    DPoint v{};
    in.GetTipPoint(nullptr, &v);
    DPoint bs{}, be{};
    bp.GetTipPoint(&bs, &be);

    // Vertex on vertex: B turns at v as well, so its two pieces at v bound two sectors of
    // directions; A passes through B when its two pieces leave v into different sectors.
    const bool atStart = Same(v, bs);
    const bool atEnd = !atStart && Same(v, be);
    if (atStart || atEnd) {
        CDtLineArc bIn, bOut;
        bool twoSided = false;
        // If v is the start of bp, then bp is B's outgoing piece and the one before it is
        // incoming; at the end it is the reverse. Where B is open and stops at v only one piece
        // exists, and the tangent test further down decides instead.
        if (atStart) {
            bOut = bp;
            const int prev = bi > 0 ? bi - 1 : (B.m_nClose ? B.LastPieceIndex() : -1);
            twoSided = prev >= 0 && B.GetDt(prev, &bIn) != 0;
        } else {
            bIn = bp;
            const int nb = bi + 1 <= B.LastPieceIndex() ? bi + 1 : (B.m_nClose ? 0 : -1);
            twoSided = nb >= 0 && B.GetDt(nb, &bOut) != 0;
        }
        if (twoSided) {
            const Leave b0 = LeaveFrom(bOut, v, true);
            const Leave b1 = LeaveFrom(bIn, v, false);
            const Leave a0 = LeaveFrom(in, v, false);
            const Leave a1 = LeaveFrom(out, v, true);
            // Which sector (0: counter-clockwise from B's outgoing to its incoming piece, 1:
            // the rest) a direction falls in; -1 on a boundary.
            auto sector = [](double base, double other, double d) {
                // With B leaving at 0 and its incoming piece lying at 90, width is 90: a direction
                // of 45 falls in sector 0, 200 in sector 1, and 0 or 90 on a boundary. If A's
                // pieces lie at 180 and 45, their sectors differ and A crosses.
                const double width = Ccw(base, other);
                const double t = Ccw(base, d);
                const double eps = 1e-9;
                if (t < eps || std::fabs(t - width) < eps || t > 360.0 - eps) return -1;
                return t < width ? 0 : 1;
            };
            auto place = [&](const Leave& a) {
                int k = sector(b0.tangent, b1.tangent, a.tangent);
                // A tangent shared with B does not show a side, so the directions to points
                // slightly further along are compared instead.
                if (k < 0) k = sector(b0.chord, b1.chord, a.chord);
                return k;
            };
            const int sa = place(a0);
            const int sb = place(a1);
            // Still on a boundary means that A runs along B here, which is not taken as a
            // crossing.
            if (sa < 0 || sb < 0) return 0;
            return sa != sb ? 1 : 0;
        }
    }

    // Here v lies inside bp or at an open end of B. B is replaced by its tangent line at v, and A
    // crosses when its two pieces lie on different sides of it.
    const double tAngle = TangentAt(bp, v);
    const CStLine T(&v, tAngle);
    // Sets the side on which a piece of A lies. A false result means the piece runs along bp and
    // has no side, which makes the whole answer 0.
    auto sideOf = [&](const CDtLineArc& p, bool incoming, int* side) {
        if (p.IsLine()) {
            if (T.IsParallel(p.m_Line.GetAngle(), p.GetLength())) return false;
            const DPoint far = incoming ? p.m_Line.Start : p.m_Line.End;
            *side = T.Position(&far);
            return true;
        }
        const CDtArc& a = p.m_Arc;
        const double t = TangentAt(p, v);
        if (!PARALLELANGLE(t, tAngle, a.R)) {
            // An outgoing piece lies on the side its direction points to, an incoming one on the
            // side it came from, hence the opposite signs.
            const double d = qoCaAngleSub(tAngle, t);
            *side = incoming ? (d > 0.0 ? 1 : -1) : (d > 0.0 ? -1 : 1);
            return true;
        }
        const DPoint c = a.Center;
        // With equal tangents the direction shows nothing, but the arc bends away from T towards
        // its own centre.
        const int cs = T.Position(&c);
        if (bp.IsArc()) {
            const DPoint bc = bp.m_Arc.Center;
            if (T.Position(&bc) == cs) {
                // Same tangent, same side and same radius put both arcs on one circle, so there is
                // no side to report.
                if (ZERO(a.R - bp.m_Arc.R)) {
                    *side = 0;
                    return false;
                }
                *side = a.R < bp.m_Arc.R ? cs : -cs;
                return true;
            }
        }
        *side = cs;
        return true;
    };
    int s1 = 0, s2 = 0;
    if (!sideOf(in, true, &s1) || !sideOf(out, false, &s2)) return 0;
    // Opposite sides give a product of -1 and a crossing, equal sides give 1 and a touch. A side
    // of 0, an end point on T itself, also counts as crossing.
    return s1 * s2 <= 0 ? 1 : 0;
}

// --- winding direction ------------------------------------------------------------------------

int CDtArcLine::CheckDir() const {
    // Adds up the turning along the path: arc sweeps, turns at the vertices and the turn back to
    // the first direction. The result is 1 for clockwise and -1 for counter-clockwise. A closed
    // counter-clockwise square turns four times by 90, and a sum of 360 gives -1. If the first
    // piece cannot be read the result is 0.
    CDtLineArc piece;
    if (ReadPiece(0, true, &piece) == 0) return 0;
    auto signedSweep = [](const CDtLineArc& p) {
        const double open = p.m_Arc.GetOpenAngle();
        return p.m_Arc.IsCW() ? -open : open;
    };
    auto endDir = [](const CDtLineArc& p) {
        double d = 0.0;
        int side = 0;
        ArrivalAtEnd(p, &d, &side);
        return d;
    };
    _OffsetAngleInc inc{0.0, 0.0};
    // Kept until the end, where the turn from the last piece back into this direction completes
    // the sum.
    const double firstDir = DepartureAtStart(piece);
    if (piece.IsArc()) inc.AngleSum += signedSweep(piece);
    inc.LastAngle = endDir(piece);
    bool prevArc = piece.IsArc() != 0;
    bool prevCW = prevArc && piece.m_Arc.IsCW();
    double prevR = prevArc ? piece.m_Arc.R : 0.0;
    for (int k = 1, n = GetCount(); k < n; ++k) {
        if (ReadPiece(k, true, &piece) == 0) break;
        // A line of no length has no direction. Skipping it before any state changes means the
        // next turn is measured from the last real piece.
        if (piece.IsLine() && ZERO(piece.m_Line.End.x - piece.m_Line.Start.x) &&
            ZERO(piece.m_Line.End.y - piece.m_Line.Start.y))
            continue;
        const double sd = DepartureAtStart(piece);
        const bool arc = piece.IsArc() != 0;
        // The radius only feeds the angle comparison below. A line after an arc borrows that arc's
        // radius; after another line it is 0.
        const double r = arc ? piece.m_Arc.R : prevR;
        const double turn = qoCaAngleSub(inc.LastAngle, sd);
        if (qoCalArcAngleIsSame(std::fabs(turn), 180.0, r)) {
            // A cusp: the curvature on either side tells which way the path turned round.
            if (arc) {
                const bool cw = piece.m_Arc.IsCW() != 0;
                // Arcs of opposite direction meeting in a cusp bend to the same side, so the radii
                // decide. After a clockwise arc of radius 1, a counter-clockwise one of radius 3
                // leaves on the outer side, a left turn of +180; with the radii swapped it is
                // -180.
                if (prevArc && prevCW != cw) {
                    if (prevCW) {
                        inc.AngleSum += prevR < piece.m_Arc.R ? 180.0 : -180.0;
                    } else {
                        inc.AngleSum += prevR >= piece.m_Arc.R ? 180.0 : -180.0;
                    }
                } else {
                    // After a line, or an arc of the same direction, the new arc's bend alone
                    // decides: a clockwise arc leaves to the left of the arrival, which is +180.
                    inc.AngleSum += cw ? 180.0 : -180.0;
                }
            } else if (prevArc) {
                // A line leaving back from an arc passes on its outer side, left of a clockwise
                // arrival. Two lines that fold back on each other add nothing, as neither side can
                // be told.
                inc.AngleSum += prevCW ? 180.0 : -180.0;
            }
            inc.LastAngle = sd;
        } else {
            const StLine s{{0.0, 0.0}, sd};
            OffsetAngleInc(&inc, &s);
        }
        // The turn at the vertex comes first, then the sweep; LastAngle must afterwards be the
        // direction at the piece's end, not at its start.
        if (arc) inc.AngleSum += signedSweep(piece);
        inc.LastAngle = endDir(piece);
        prevArc = arc;
        prevCW = arc && piece.m_Arc.IsCW();
        prevR = arc ? piece.m_Arc.R : 0.0;
    }
    const StLine back{{0.0, 0.0}, firstDir};
    OffsetAngleInc(&inc, &back);
    // Turns can cancel, as in a figure eight with +360 and -360. The sum then names no direction
    // and CheckDir2 gives the answer.
    if (qoCalArcAngleIsSame(inc.AngleSum, 0.0, 0.0)) return CheckDir2();
    return inc.AngleSum < 0.0 ? 1 : -1;
}
