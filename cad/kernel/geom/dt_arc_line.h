// CDtArcLine: the kernel's path of straight and circular pieces (outlines, offset results,
// hatch borders, converted polylines), stored as ArcLine items and a close flag.
//
// Piece i runs from item i to item i + 1 and is shaped by the Radius of item i + 1: 0 a
// line, above 0 a clockwise arc, below 0 a counter-clockwise arc, always the shorter arc
// between the two points (at most a half circle; larger arcs take two pieces). A closed
// chain has a closing piece from the last item back to item 0, shaped by item 0's Radius;
// in an open chain item 0's Radius shapes nothing. A piece whose signed radius cannot join
// its points (chord longer than the diameter) reads as a straight line. Reading a piece
// gives a flag word: 0x01 the piece exists, 0x10 piece 0, 0x20 the last piece; 0 when there
// is no such piece.
//
// e is the current error distance; "the same point" is CDtPoint equality (both coordinate
// differences below e) unless an operation says otherwise. Angles are degrees. Results are
// ints: 1 success, 0 failure or nothing found, -1 for a search without a hit. Item access
// with a bad index raises CInvalidArgException as the class library's arrays do; GetPoint
// and SetPoint leave the index to the caller. Operations that fill a caller's point array
// take its capacity and never write past it.
//
// A chain object is not safe for use from two threads at once. The two smallest-corner-arc
// settings are process-wide and read without a lock (set them once, before offsetting); the
// turn point list of an offset run is kept per thread.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_line_arc.h"
#include "platform/mfc/array.h"
#include "platform/mfc/object.h"

// One vertex of a chain and the signed radius of the piece that arrives at it.
struct ArcLine {
    DPoint Point;
    double Radius;
};

static_assert(sizeof(ArcLine) == 24);

class CDtPolyLine;
class CDPointArray;

class CDtArcLine : public CObject {
    VT_DECLARE_DYNCREATE(CDtArcLine)

public:
    // Piece flag words.
    enum : int { kPieceExists = 0x01, kPieceFirst = 0x10, kPieceLast = 0x20 };

    // The turning of a path fed line by line: the last direction and the sum of the signed
    // turns so far (degrees, counter-clockwise positive).
    struct _OffsetAngleInc {
        double LastAngle;
        double AngleSum;
    };

    // A LoopElem callback: the piece's flags (0x10 first, 0x20 last), its ordinal among the
    // pieces handed out, the piece and the caller's value. A negative result stops the walk.
    using LoopElemProc = int (*)(int flags, int ordinal, const CDtLineArc& piece, void* user);

    // The smallest corner arc that the offset inserts: its length and its opening angle
    // (degrees). One value for the process.
    static double m_dMiniInsArcLen;
    static double m_dMiniInsArcAngle;

    CDtArcLine() = default;
    // Copies carry the items and the close flag; the offset source stays unset.
    CDtArcLine(const CDtArcLine& src);
    CDtArcLine& operator=(const CDtArcLine& src);
    ~CDtArcLine() override = default;

    // The three crossing searches: the index of the first piece from start that crosses the
    // element, or -1. At most capacity crossing points go to pts; *count (may be null) gets
    // the number written.
    virtual int FindCrossElem(const DtEllipse* e, int start, DPoint* pts, int capacity,
                              int* count) const;
    virtual int FindCrossElem(const DtArc* a, int start, DPoint* pts, int capacity,
                              int* count) const;
    virtual int FindCrossElem(const DtLine* l, int start, DPoint* pts, int capacity,
                              int* count) const;

    // The piece from start to end with the signed radius: 1 and out, or 0 (out untouched)
    // for a straight piece, coinciding points or a chord longer than the diameter. A chord
    // within e of the diameter gives the half circle over it.
    static int CalArcPPA(const DPoint* start, const DPoint* end, double radius,
                         DtArc* out) noexcept;

    // --- corner arcs -------------------------------------------------------------------
    // The corner arc of radius r from the first element into the second, its centre on
    // side s (+1 right of the travel: clockwise, -1 left). tp[0] is where it leaves the
    // first element, tp[1] where it reaches the second. -1 when there is none, else a flag
    // word: 0 both tangent points on their elements, 1 the first element is used up, 2 the
    // second, 3 both. On -1 the outputs may be partly written.
    static int GetCornerArc(const DtLine* l1, const DtLine* l2, double r, int s, DtArc* arc,
                            DPoint tp[2]);
    static int GetCornerArc(const DtArc* a, const DtLine* l, double r, int s, DtArc* arc,
                            DPoint tp[2]);
    static int GetCornerArc(const DtLine* l, const DtArc* a, double r, int s, DtArc* arc,
                            DPoint tp[2]);
    static int GetCornerArc(const DtArc* a1, const DtArc* a2, double r, int s, DtArc* arc,
                            DPoint tp[2]);
    // GetCornerArc by the kinds of the two pieces; 0 when either is empty.
    static int ElemConerArc(const CDtLineArc& e1, const CDtLineArc& e2, double r, int s,
                            DtArc* arc, DPoint tp[2]);
    // The foot of p on the piece: 0 on it, 1 beyond it, -1 for an empty piece.
    static int ElemPerln(const CDtLineArc& e, const DPoint* p, DPoint* foot, double* dist);
    // A circle of radius r through p touching e on side s (only Center and R written): 1, or
    // 0 when there is none or e is empty. REPD does it against e reversed and turns the
    // result.
    static int CalArcRPED(double r, const DPoint* p, const CDtLineArc& e, int s, DtArc* arc);
    static int CalArcREPD(double r, const CDtLineArc& e, const DPoint* p, int s, DtArc* arc);

    // The first arc of radius r through p and q whose centre lies on side s of p -> q (or on
    // it), copied whole: 1, or 0 when there is none.
    static int ArcThroughPointsOnSide(const DPoint* p, const DPoint* q, double r, int s,
                                      DtArc* out);
    // Rewrites chain for an offset of x (> 0) to side (+-1; +-2 adds merges at the closing
    // point of a closed chain): inner corners get corner arcs of radius x, arcs that the
    // offset would use up become bridges of radius x. 1; the chain may end up empty.
    static int OffsetInitConerArc(CDtArcLine* chain, double x, int side);
    // Prepares a copy of a chain for an offset of distance to side (a negative distance
    // means the other side): bridges of radius distance where the offset band would
    // swallow pieces next to a corner, corner arcs, arcs the offset uses up straightened or
    // cut out (unless mode is 1 or has bit 0x20). 1 prepared (or nothing to do); 0 when the
    // preparation would change whether the chain is closed or leave nothing, with the chain
    // put back as it was.
    static int OffsetInit(CDtArcLine* chain, double distance, int side, int mode);
    // The bridges at the inner corners; always 1.
    static int OffsetInitConerPerln(CDtArcLine* chain, double distance, int side);
    // One bridge between piece i1 (e1) and piece i2 (e2, i2 may be lowered): 0 nothing
    // changed, 1 e1 became the bridge (look further back), 2 the end of e1 and the start of
    // e2 became one (look further forward).
    static int OffsetInitElemPerln(CDtArcLine* chain, const CDtLineArc& e1, int i1, const CDtLineArc& e2,
                                   int& i2, double distance, int side);
    // --- size, items and points -------------------------------------------------------
    int GetCount() const { return static_cast<int>(m_Items.GetSize()); }
    // New items are zero (point (0, 0), Radius 0), surplus ones dropped.
    void SetCount(int count) { m_Items.SetSize(count); }
    int IsClose() const { return m_nClose; }
    int GetClose() const { return m_nClose; }
    static void SetMiniInsArcData(double length, double angle);
    static void GetMiniInsArcData(double* length, double* angle);

    void GetDt(int index, ArcLine* out) const { *out = m_Items.GetAt(index); }
    // An index at or past the end grows the chain with zero items.
    void SetDt(int index, const ArcLine& item) { m_Items.SetAtGrow(index, item); }
    void AddDt(const ArcLine& item) { m_Items.Add(item); }
    // Every point of the polyline with Radius 0, its first point once more when it is
    // closed; the close flag is not touched.
    void AddDt(const CDtPolyLine& pl);
    // All items of other as they are (no junction check).
    void AddDt(const CDtArcLine& other);
    // Before item index; an index below 0 or above count - 1 appends.
    void InsertDt(int index, const ArcLine& item);
    void DelDt(int index) { m_Items.RemoveAt(index); }
    // A negative index removes all items.
    void Remove(int index, int count);
    void GetPoint(int index, DPoint* point, double* radius) const {
        const ArcLine& it = m_Items.GetData()[index];
        *point = it.Point;
        if (radius != nullptr) *radius = it.Radius;
    }
    void SetPoint(int index, const DPoint* point, double radius) {
        m_Items.GetData()[index] = ArcLine{*point, radius};
    }
    void AddPoint(const DPoint* point, double radius) { m_Items.Add(ArcLine{*point, radius}); }
    void InsertPoint(int index, const DPoint* point, double radius) {
        InsertDt(index, ArcLine{*point, radius});
    }

    // --- pieces -----------------------------------------------------------------------
    // The two items bounding piece index; the flag word or 0.
    int GetDt(int index, ArcLine* item, ArcLine* next) const;
    // The piece as an arc: its flag word, or 0 (out untouched) when it is missing or straight.
    int GetDtArc(int index, DtArc* out) const;
    // The piece's chord, whatever its Radius: the flag word or 0.
    int GetDtLine(int index, DtLine* out) const;
    // The arc of piece *index merged with the following arc pieces of its circle; *index is
    // left on the last piece merged. The OR of the merged pieces' flag words, or 0 when
    // piece *index is not an arc. A merge that closes the circle gives a full-circle record
    // (bit 2) starting at the first piece's start.
    int GetDtArc(int* index, DtArc* out) const;
    // Piece i as a line or an arc value; the flag word or 0.
    int GetDt(int i, CDtLineArc* piece) const;
    // The same with consecutive arcs of one circle merged (*i left on the last merged one).
    int GetDt(int* i, CDtLineArc* piece) const;
    // The first and the last point; 0 for a closed or empty chain. Either may be null.
    int GetTipPoint(DPoint* start, DPoint* end) const;
    // Grows r (not reset) by every piece from first on; 1 when a piece was added.
    int GetMaxRect(DRect* r, int first = 0) const;
    double GetLength() const;
    // The tip points with the travel directions there (each may be null); 1.
    int GetTipTangentLine(StLine* atStart, StLine* atEnd) const;

    // --- connected adds ------------------------------------------------------------------
    // Appends the line or the arc so that the chain stays connected: the new piece and the
    // last piece are trimmed or prolonged to their crossing, the last arc prolonged along its
    // circle or by a tangent, or, when nothing fits, a straight connector is inserted (its
    // start recorded in the turn point list). joinMode 0 joins only within the pieces'
    // extents, nonzero to the crossing of their extensions (3: chamfers keep the new line's
    // start); cutBack nonzero cuts the last piece back where the new one runs back over it;
    // tangentOnly nonzero never prolongs the last arc along its circle; a cornerDist above
    // e turns prolonging joins into chamfers. The piece is changed in place to the part that
    // entered the chain. AddDtLine: 1 when the line's end was appended, else 0. AddDtArc: 0
    // nothing appended, else the AddArc result (2 when stored as two items). The chain can
    // change even when the result is 0.
    int AddDtLine(CDtLine& line, int joinMode, int cutBack, int tangentOnly, double cornerDist);
    int AddDtArc(CDtArc& arc, int joinMode, int cutBack, int tangentOnly, double cornerDist);
    // The plain add (1, 0, 1, 0) of a line or an arc piece; an empty piece adds nothing.
    void AddDt(const CDtLineArc& piece);
    // Rebuilds the chain with consecutive arcs of one circle merged (at most a half circle
    // each); unchanged when an add fails.
    void BindArc();
    // Replaces the chain by count arcs along the ellipse or elliptic arc (a span turning by
    // 90 degrees or more is divided into 3 once more): 1, or 0 when a step fell back to a
    // straight piece.
    int DivideEllipse(const DtEllipse& e, int count);

    // --- offset ---------------------------------------------------------------------------
    // Rebuilds this chain as the parallel of source at distance on side (1 right of the
    // travel, -1 left). flags: 0x01 rounded outer corners (else sharp), 0x04 joins may
    // prolong arcs along their circles, 0x40 prolonging joins become chamfers of the
    // distance, 0x80 tiny corner arcs give way to direct joins. Loops left by backward
    // pieces are removed. 1 on success (also for a result of two items or fewer), 0 on
    // failure with the chain as far as it was built. The chain's offset source is set only
    // while the call runs.
    int Offset(const CDtArcLine& source, double distance, int side, int flags);

    // Prepares chain for an offset of distance to side by blunting the sharp corners that
    // turn towards that side (vertices moved onto perpendicular feet), and removes vertices
    // between collinear lines and straight spikes. The number of corners cut; 0 and no
    // change for fewer than 3 items (a closed chain is opened first and closed again).
    static int CutSharpCorner(CDtArcLine* chain, double distance, int side);

    // --- comparison and whole-chain transforms -----------------------------------------
    // The same count, close flag and item bits (no tolerance; -0.0 differs from 0.0).
    int operator==(const CDtArcLine& other) const;
    int operator!=(const CDtArcLine& other) const { return *this == other ? 0 : 1; }
    CDtArcLine& operator+=(const DPoint& v);
    CDtArcLine& operator-=(const DPoint& v);
    // Scales x, y and Radius about the origin.
    CDtArcLine& operator*=(double k);
    CDtArcLine& operator/=(double k);
    void Prll(const DPoint* v) { *this += *v; }
    // Counter-clockwise about c by angle degrees.
    void Rote(const DPoint* c, double angle);
    // Per axis about base (the origin when base is null); Radius scales by f.x.
    void Zoom(const DPoint* f, const DPoint* base);
    // Mirrors every point on the line and reverses every arc.
    void Mirr(const StLine* s);

    // --- clean-up -----------------------------------------------------------------------
    // Removes repeated points; a closed chain whose last point repeats item 0 drops it.
    void Normalize();
    // Removes pieces not longer than length (arcs of at most radius are straightened first
    // when radius > 0); the number of items removed. A short closing piece of a closed
    // chain is merged into item 0.
    int DelMiniData(double length, double radius);
    // Simplifies in place: continuing lines and arcs of one circle are joined, short lines
    // on an arc's circle absorbed; with reverse nonzero spikes are trimmed as well.
    void Bind(int reverse);

    // --- copying, closing, turning -----------------------------------------------------
    void SetDt(const CDtArcLine& src) { *this = src; }
    // All items of other before item index.
    void Insert(int index, const CDtArcLine& other);
    // Concatenation of two open chains, the junction stored once; 0 (nothing changed) when
    // either is closed.
    int Append(const CDtArcLine& other);
    // Opens or closes; a new closing piece gets radius (0 straight).
    void SetClose(int close, double radius = 0.0);
    // Closes when the ends meet: 1 closed (or already closed), else 0.
    int CheckClose();
    // Reverses the direction of travel (arcs keep their circles).
    void Turn();
    // 1 when the chain is one full circle.
    int IsCircle() const;

    // --- searches -----------------------------------------------------------------------
    // The first piece at or after from that holds p (copied to piece when not null), or -1.
    int GetOnLineElem(const DPoint* p, CDtLineArc* piece, int from) const;
    int IsOnLine(const DPoint* p) const { return GetOnLineElem(p, nullptr, 0) >= 0 ? 1 : 0; }
    // The position (counted from from) of the item nearest to p; *dist gets its distance.
    // -1 when no item lies at or after from.
    int FindNear(const DPoint* p, int from, double* dist) const;
    // The first item from start whose point equals p (tol: within e, else exactly), or -1.
    int Find(const DPoint* p, int start, int tol) const;
    // The piece nearest to p from start (the earlier of two within e of each other), or -1;
    // its distance and connecting segment when asked.
    int FindNearElem(const DPoint* p, int start, double* dist, DtLine* link) const;
    // The nearest point of the chain to p (foot) and its distance; always 0.
    int Perln(const DPoint* p, DPoint* foot, double* dist) const;
    // The shortest distance from p to a piece (1.7e308 without pieces); link gets the
    // connecting segment when given.
    double GetDistance(const DPoint* p, DtLine* link) const;
    // Crossings of piece index with the element (at most capacity points written); their
    // number. With an arc, tip touches count when the two do not cross.
    int GetCrossPointElem(int index, const DtLine* l, DPoint* pts, int capacity) const;
    int GetCrossPointElem(int index, const DtArc* a, DPoint* pts, int capacity) const;
    // 1 clockwise, -1 counter-clockwise, 0 undecided; an open chain is judged as if closed.
    int CheckDir2() const;
    static void OffsetAngleInc(_OffsetAngleInc* inc, const StLine* s);

    // --- crossing points, inside tests and direction -------------------------------------
    // The true crossings of the infinite line through p at angle (degrees) with the chain
    // into out (emptied); a vertex that only touches the line adds nothing. Their number.
    int GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const;
    // The crossing points of the two chains in this chain's order (each once), and with
    // distances (may be null) their lengths along this chain from item 0 as (length, 0).
    int GetCrossPoint(const CDtArcLine& other, CDPointArray* points, CDPointArray* distances) const;
    // 1 when chain a, at the vertex that ends its piece ai, passes from one side of chain
    // b's piece bi to the other.
    static int CrossCheckEndPoint(const CDtArcLine& a, int ai, const CDtArcLine& b, int bi);
    // 1 inside the closed chain, 0 outside (a point on the boundary counts its own crossing
    // as lying ahead of it).
    int IsInSide(const DPoint* p) const;
    // 1 inside, -1 outside, 0 crossing the boundary.
    int CheckInseideArea(const DtLine* l) const;
    int CheckInseideArea(const DtArc* a) const;
    // 1 when the chain crosses itself; the crossing points (may be null) in the chain's order.
    int CheckSelfCross(CDPointArray* out) const;
    // 1 clockwise, -1 counter-clockwise from the summed turning, else CheckDir2.
    int CheckDir() const;

    // --- division and walks -------------------------------------------------------------
    // Divides an open chain at p into first and second: 0 (outputs untouched) for a closed
    // or empty chain or p at a tip, else 1 (second stays empty when p lies on no piece).
    int Divide(const DPoint* p, CDtArcLine* first, CDtArcLine* second) const;
    // Hands every piece from start to the callback (arcs of one circle merged first when
    // merge is nonzero): the last nonzero callback result, or a negative one at once.
    int LoopElem(int merge, LoopElemProc proc, void* user, int start = 0) const;

    // --- tip points ---------------------------------------------------------------------
    // Cuts the chain to new tips lying on it (either may be null): 1 when it worked and
    // more than 2 items remain.
    int SetTipPoint(const DPoint* start, const DPoint* end);

    // --- conversion ---------------------------------------------------------------------
    // The polyline as lines and fitted arcs within tol; with angleLimit > 0 it is first cut
    // into smooth runs. 0 when it has no point (or, with a limit, no segment).
    int Convert(const CDtPolyLine& pl, double tol, double angleLimit);

protected:
    // The record of FindLengthElem: the length limit, and the ordinal of the first piece
    // longer than it.
    struct _FindLength {
        double Length;
        int Ordinal;
    };

    // Gives a corner arc whose Center and R are set its Condition (0 or 1), As and Ae from
    // the end of the first element to the start of the second: 1, or 0 when it would be
    // longer than a half circle (or a piece is empty).
    static int CalCornerArcAngle(DtArc* c, const DtLine* a, const DtLine* b);
    static int CalCornerArcAngle(DtArc* c, const DtLine* a, const DtArc* b);
    static int CalCornerArcAngle(DtArc* c, const DtArc* a, const DtLine* b);
    static int CalCornerArcAngle(DtArc* c, const DtArc* a, const DtArc* b);
    static int CalCornerArcAngle(DtArc* c, const CDtLineArc& a, const CDtLineArc& b);

    // The travel direction at the start (atEnd 0) or end of piece i, not folded; 0 when
    // there is no piece.
    double GetTangentAngle(int i, int atEnd) const;
    // Appends the arc's end (and, above 180 degrees, its middle) with its signed radius:
    // the number of items appended (0 for a zero radius). The chain must end at the arc's
    // start already.
    int AddArc(const DtArc* arc);
    // Moves the end of piece k of chain to p: 1 kept, 0 the piece was removed.
    static int UpdateEndPoint(CDtArcLine* chain, int k, const DPoint* p);
    // Inserts the points lying strictly inside piece k (given in order along it); the
    // number inserted.
    static int CutElem(CDtArcLine* chain, int k, const DPoint* pts, int count);
    // Orders the points along piece k of chain.
    static void SortCrossPoint(const CDtArcLine* chain, int k, DPoint* pts, int count);
    // Cuts an open chain back to its last self-crossing and makes it end where it starts.
    void ClosseCloseDelete();

    // The first piece in [max(from, 0), to] (to < 0: the last piece) other than skip that
    // crosses the element, or -1; at most capacity crossing points to pts (may be null) and
    // their number to *count (may be null). The piece overload orders its points along it.
    int FindFirstCrossElem(const DtLine* l, DPoint* pts, int capacity, int* count, int from,
                           int to, int skip) const;
    int FindFirstCrossElem(const DtArc* a, DPoint* pts, int capacity, int* count, int from,
                           int to, int skip) const;
    int FindFirstCrossElem(const CDtLineArc& piece, DPoint* pts, int capacity, int* count,
                           int from, int to, int skip) const;
    // The same search downwards from start (< 0: the last piece) to max(low, 0).
    int FindLastCrossElem(const DtLine* l, DPoint* pts, int capacity, int* count, int start,
                          int low, int skip) const;
    int FindLastCrossElem(const DtArc* a, DPoint* pts, int capacity, int* count, int start,
                          int low, int skip) const;
    int FindLastCrossElem(const CDtLineArc& piece, DPoint* pts, int capacity, int* count,
                          int start, int low, int skip) const;
    // Cuts the chain behind the last piece (other than skip) that crosses the element: 1, or
    // 0 when none does or, for piece 0 of an offset run on a closed source, a crossing does
    // not lie at the offset distance from the source.
    int FindLastCrossElemAfterDelete(const DtLine* l, int skip);
    int FindLastCrossElemAfterDelete(const DtArc* a, int skip);
    int AfterDelete(int b, const DPoint* pts, int n);
    // The crossings of piece k with a piece of this chain that truly cross it (touching does
    // not count), into found (two points); their number.
    int SelfCrossPiece(int k, const CDtLineArc& with, DPoint found[2]) const;
    static int SelfCrossPieces(const CDtLineArc& piece, const CDtLineArc& with, DPoint found[2]);

    int pFindCrossElem(const DPoint* p, double angle, int start, DPoint* pts, int capacity,
                       int* count) const;
    int FindSelfCrossElem(const DtLine* l, int start, DPoint* pts, int capacity, int* count) const;
    int FindSelfCrossElem(const DtArc* a, int start, DPoint* pts, int capacity, int* count) const;
    // Another path arriving at p (a vertex of this chain) in direction inDir with side
    // sideIn (1 clockwise arc, -1 counter-clockwise, 0 line), this chain's piece through p
    // running in lineDir, start the first piece leaving p: 1 the path crosses, 0 it touches.
    // unused is not read.
    int CheckCrossAngle(double inDir, const DPoint* p, int sideIn, const DPoint* unused,
                        double lineDir, int start) const;
    // The crossing decision where this chain's piece j meets other at p near its item i.
    int CheckCrossAngle2(const CDtArcLine& other, const DPoint* p, int i, int j) const;
    // Self-crossing at a vertex p of this chain: arriving in inDir, leaving by piece i,
    // piece j passing through p. 1 crossing, 0 touching.
    int CheckCrossAngle(double inDir, const DPoint* p, int i, int j) const;
    // The tangent lines at both ends of the arc that piece k forms; 1.
    int ArcToTangent(int k, const DtArc* arc, StLine out[2]) const;
    int GetNextIndex(int index) const;
    int GetPrevIndex(int index) const;

    static int FindLengthElem(int flags, int ordinal, const CDtLineArc& piece, void* user);
    static int OffsetFirstCheck(const CDtArcLine& chain, double dist, int side, CDtArcLine* out);
    static int FindArray(const ArcLine* items, int count, const DPoint* p, int tol);
    // -1 for a count below 1.
    static int FindNearArray(const ArcLine* items, int count, const DPoint* p, double* dist);

    // Opens a closed chain at p (on it), keeping the direction: 1, or 0 (unchanged) when p
    // is not on the chain or the chain has fewer than 2 items.
    int SetTipPointClosed(const DPoint* p);

    // The fitting step of Convert: appends the points of pl to this chain (point 0 first,
    // runs on one circle within tol as arcs); 0 when pl has no point.
    int ConvertAdd(const CDtPolyLine& pl, double tol);

    // Cuts away the loops and spurs that the recorded backward pieces left: 1 when an item
    // remains (or the list was empty), else 0. Empties the list.
    int TurnArcDelete();
    struct TurnDeleteState;
    // For a closed chain whose list entry index equals the item count: trims the chain's
    // start back to its first self-crossing. Ends with TurnArcArrayPack: 1 when that
    // dropped an entry. An index outside the list raises CInvalidArgException.
    int TurnArcDeleteStartPoint(int index);
    // The crossing where the pieces from piece a on meet the pieces before it: 1 with the
    // point and the two piece indices, else 0.
    int TurnArcCrossPoint(int a, DPoint* point, int* after, int* before);
    struct OffsetInitScan;
    // The steps of one Offset run and what passes between them.
    struct OffsetRun;
    // Straightens or cuts out the arcs that an offset of distance to side would use up; the
    // number of arcs changed.
    static int OffsetInitChangeDelArc(CDtArcLine* chain, double distance, int side);

    // Appends (p, 0) and records its index in the turn point list; 1.
    int TurnArcPointAdd(const DPoint* p);
    // Drops the trailing entries of the turn point list above the item count; their number.
    int TurnArcArrayPack();
    // The turn point list of the calling thread's offset run: item indices, ascending.
    static CArray<int, int>& TurnArcArray();

    CArray<ArcLine, const ArcLine&> m_Items;
    int m_nClose = 0;
    // The chain being offset while an offset run is under way (not owned), and its distance.
    const CDtArcLine* m_pOffsetSrc = nullptr;
    double m_dOffsetDist = 0.0;

private:
    // A box holding each piece, in piece order (arcs by their chord grown by the sagitta).
    std::vector<DRect> PieceBoxes() const;
    // The items bounding piece index with the chain taken as closed when closed is true.
    int PieceItems(int index, bool closed, ArcLine* item, ArcLine* next) const;
    // Piece index as an arc (kind 2) or a line (kind 1) into piece; 0 when missing.
    int ReadPiece(int index, bool closed, CDtLineArc* piece) const;
    int ReadPiece(int index, CDtLineArc* piece) const {
        return ReadPiece(index, m_nClose != 0, piece);
    }
    int LastPieceIndex() const;
    // ConvertAdd on n points (closed: point 0 follows the last once more).
    int ConvertRun(const DPoint* pts, int n, bool closed, double tol);
    void RemoveItem(int index) { m_Items.RemoveAt(index); }
    ArcLine& Item(int index) { return m_Items.ElementAt(index); }
    const ArcLine& Item(int index) const { return m_Items.GetAt(index); }
};
