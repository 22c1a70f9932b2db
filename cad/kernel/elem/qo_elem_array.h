// CQoElemArray: an ordered list of elements, each a 64-byte DtElem item with its kind
// (0 to 7, dt_elem.h) and a 32-bit parameter of the caller's. A polyline takes a head item
// (kind 6) and its continuation items (kind 7), so that its points run on contiguously in
// the item storage; the views that GetElem hands out point there and are valid until the
// array next changes. Beside the items: the closed flag (cleared by every change of the
// items), an extent, a length and a direction cache, and three values of the loop arrays.
//
// Reading answers an index out of range with -1; insertion and replacement out of range
// append. A head whose counts do not fit the continuation items behind it is refused by
// the readers (GetElem -1, the walks pass over it). Walk callbacks stop a walk with a
// negative result, which the walk returns. Scaling takes (base, scale) here, the reverse
// of CQoElem::Zoom. Not safe for use from two threads at once.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/geom/dt_rect.h"
#include "platform/mfc/object.h"

class CArchive;

class CDtArcLine;
class CDPointArray;

class CQoElemArray : public CObject {
    VT_DECLARE_DYNCREATE(CQoElemArray)

public:
    using LoopProc = int (*)(int index, int kind, DtElem* item, long user);
    using LoopExProc = int (*)(int index, int kind, DtElem* item, long param, long user);
    using LoopElemProc = int (*)(int index, const CQoElem& e, long param, long user);

    // Section properties of an outline: length, area, first moments Sx (of y) and Sy (of
    // x), second moments Ix, Iy and the product moment Ixy.
    struct Section {
        double Length = 0.0;
        double Area = 0.0;
        double Sx = 0.0;
        double Sy = 0.0;
        double Ix = 0.0;
        double Iy = 0.0;
        double Ixy = 0.0;
    };

    CQoElemArray() = default;
    CQoElemArray(const CQoElemArray& o) : CObject() { Copy(o); }
    CQoElemArray& operator=(const CQoElemArray& o) {
        Copy(o);
        return *this;
    }
    CQoElemArray& operator=(const CDtArcLine& chain) {
        Copy(chain);
        return *this;
    }
    ~CQoElemArray() override = default;

    // The tag "@QoElemArray@", version 1, the item count, the raw items and the raw kinds
    // (parameters are not stored and read back as 0). Loading refuses another tag (bad
    // index), a later version (bad schema), a short file (end of file) and kinds an array
    // never holds (bad index); it clears the closed flag.
    void Serialize(CArchive& ar) override;

    // --- size and flags -------------------------------------------------------------
    int GetCount() const { return static_cast<int>(m_kinds.size()); }
    int GetSize() const { return GetCount(); }
    void SetCount(unsigned long n);
    void SetSize(unsigned long n) { SetCount(n); }
    int IsClose() const { return m_nClose; }
    void SetClose(int c) { m_nClose = c; }
    int GetNextIndex(int i) const { return i + 1 < GetCount() ? i + 1 : 0; }
    int GetPrevIndex(int i) const { return i - 1 < 0 ? GetCount() - 1 : i - 1; }
    // The stored kind of item i (6 and 7 as stored), -1 out of range.
    int GetKind(int i) const { return i >= 0 && i < GetCount() ? m_kinds[i] : -1; }

    // --- reading --------------------------------------------------------------------
    // A head gives a kind-5 view onto its points (5); any other item its bytes and kind.
    int GetElem(int i, DtElem* out, long* param) const;
    // 1 when the item is an element (a polyline's points copied); 0 out of range, for a
    // continuation item or a refused run.
    int GetElem(int i, CQoElem* out, long* param) const;
    long GetParam(int i) const { return i >= 0 && i < GetCount() ? m_params[i] : -1; }

    // --- adding and inserting ----------------------------------------------------------
    int AddElem(int kind, const DtElem* item, long param);
    int InsertElem(int i, int kind, const DtElem* item, long param);
    int AddDt(const DPoint* p, long param);
    int AddDt(const DtLine* l, long param);
    int AddDt(const DtArc* a, long param);
    int AddDt(const DRect* r, long param);
    int AddDt(const DtEllipse* e, long param);
    int AddDt(const DPoint* points, unsigned long n, unsigned short condition, float curve, long param);
    int AddDt(const DtPolyLine* p, long param);
    int InsertDt(int i, const DPoint* p, long param);
    int InsertDt(int i, const DtLine* l, long param);
    int InsertDt(int i, const DtArc* a, long param);
    int InsertDt(int i, const DRect* r, long param);
    int InsertDt(int i, const DtEllipse* e, long param);
    int InsertDt(int i, const DPoint* points, unsigned long n, unsigned short condition, float curve,
                 long param);
    int InsertDt(int i, const DtPolyLine* p, long param);
    // A kind-5 view enters as the polyline it shows. An empty element adds nothing (-1).
    int AddElem(const CQoElem& e, long param);
    // An empty element inserts nothing (-1).
    int InsertElem(int i, const CQoElem& e, long param);

    // --- replacing --------------------------------------------------------------------
    // param -1 keeps the old parameter (0 when appending).
    int SetElem(int i, int kind, const DtElem* item, long param);
    int SetDt(int i, const DPoint* p, long param);
    int SetDt(int i, const DtLine* l, long param);
    int SetDt(int i, const DtArc* a, long param);
    int SetDt(int i, const DRect* r, long param);
    int SetDt(int i, const DtEllipse* e, long param);
    // A polyline overwrites the continuation items that follow, inserts what it needs more
    // and removes the surplus items of a longer polyline that stood there.
    int SetElem(int i, const CQoElem& e, long param);
    // An index outside the items changes nothing.
    void SetParam(int i, long value);
    // A negative i removes everything and resets the caches.
    void Remove(int i, int n);

    // --- whole arrays -------------------------------------------------------------------
    void Copy(const CQoElemArray& o);
    int Append(const CQoElemArray& o);
    void Insert(int i, const CQoElemArray& o);
    // Each piece of the chain as a line or arc item, parameter 0; the count before.
    int Append(const CDtArcLine& chain);
    void Copy(const CDtArcLine& chain);

    // --- walks ---------------------------------------------------------------------------
    int Loop(LoopProc fn, long user, int start = 0);
    int LoopEx(LoopExProc fn, long user, int start = 0);
    int LoopElem(LoopElemProc fn, long user, int start = 0) const;

    // --- transforms --------------------------------------------------------------------
    // One item (kinds 0 to 6): 1, or 0 for another kind. A head's points must run on behind
    // it (n points from byte 16).
    static int DtElemPrll(int kind, DtElem* item, const DPoint* v);
    static int DtElemRote(int kind, DtElem* item, const DPoint* centre, double angle);
    static int DtElemMirr(int kind, DtElem* item, const DtLine* axis);
    // 1, 2 when the item changed kind (written to *kind), 0 for a kind outside 0 to 6.
    static int DtElemZoom(int* kind, DtElem* item, const DPoint* base, const DPoint* scale);
    int Prll(const DPoint* v);
    int Rote(const DPoint* centre, double angle);
    int Zoom(const DPoint* base, const DPoint* scale);
    int Mirr(const DtLine* axis);

    // --- corner and tangent arcs ---------------------------------------------------------
    // The arc of radius r through p touching the line or arc e, its centre on side (its
    // Condition bit 0 set for a side not negative; As and Ae not set): 1, or 0 when there
    // is none or e is another kind. REPD works on e reversed and ends the arc at p.
    static int CalArcRPED(double r, const DPoint* p, const CQoElem& e, int side, DtArc* out);
    static int CalArcREPD(double r, const CQoElem& e, const DPoint* p, int side, DtArc* out);
    // The corner arc of radius r between two lines or arcs and its tangent points: the
    // chain's corner-arc result word, or -1 for another pair of kinds.
    static int ElemConerArc(const CQoElem& a, const CQoElem& b, double r, int side, DtArc* out, DPoint* points);

    // --- offset preparation -----------------------------------------------------------------
    // Rewrites the chain for an offset by x to side (negative x: the other side): inner
    // corners get corner arcs of radius |x|, arcs the offset would use up become arcs of
    // radius |x|. 1; 0 when a closed chain of two elements had nothing left and was emptied.
    static int OffsetInit(CQoElemArray* chain, double x, int side);
    static int OffsetInitConerArc(CQoElemArray* chain, double x, int side);

    // --- measures ----------------------------------------------------------------------
    double GetLength();
    // 1 with the extent, 0 (out left with min x 1, max x -1) for nothing to measure.
    int GetMaxRect(DRect* out);
    // Refills the extent (bit 0), length (bit 1) and direction (bit 2) caches.
    void ResetInfo(int flags);
    // The extent cache, empty while unknown.
    const CDtRect& GetRectCache() const { return m_rcExtent; }

    // --- direction, closing, searches (queries) ------------------------------------------
    int CheckDir(int convex);
    int CheckDir() { return CheckDir(0); }
    int GetDir();
    int IsCircle() const;
    int CheckClose(int full);
    int GetTipPoint(DPoint* start, DPoint* end) const;
    int GetTipTangentLine(StLine* start, StLine* end) const;
    int GetOnLineElem(const DPoint* p, CQoElem* e, int from) const;
    int IsOnLine(const DPoint* p) const { return GetOnLineElem(p, nullptr, 0) >= 0 ? 1 : 0; }
    int FindElem(const CQoElem& e, int from) const;
    int FindElem(long mask, int from) const;
    int FindBackElem(long mask, int from) const;
    // The first element from from crossing the infinite line; its crossings (capacity
    // points) to pts and their number to *count.
    int FindCrossElem(const StLine* s, DPoint* pts, int capacity, int* count, int from) const;
    int FindCrossElem(const CQoElem& e, DPoint* pts, int capacity, int* count, int from) const;
    int FindNearElem(const DPoint* p, int from, double* dist, DtLine* foot, int backwards) const;
    int FindNearElem(const CQoElem& e, int from, double* dist, DtLine* foot, int backwards) const;
    double GetDistance(const DPoint* p, DtLine* foot) const;
    double GetDistance(const CQoElem& e, DtLine* foot) const;
    int Perln(const DPoint* p, DPoint* out, double* dist) const;

    // --- crossing points and inside tests -------------------------------------------------
    int FindCrossElem(const CQoElem& e, CDPointArray* points, int from) const;
    int FindBackCrossElem(const CQoElem& e, CDPointArray* points, int from) const;
    int FindCrossElem(const CQoElemArray& o, CDPointArray* points, int from) const;
    int GetCrossPoint(const StLine* s, CDPointArray* out) const;
    int GetCrossPoint(const CQoElemArray& o, CDPointArray* out) const;
    int GetCrossPoint(const CQoElem& e, CDPointArray* out) const;
    int IsInSide(const DPoint* p) const;
    int IsInSide(const DPoint* p, int boundary) const;
    int CheckInseideArea(const CDtPoint& p) const { return IsInSide(&p) != 0 ? 1 : 0; }
    int CheckInseideArea(const CDtLine& l, int detail) const;
    int CheckInseideArea(const CDtArc& a, int detail) const;
    int CheckInseideArea(const CDtRect& r, int unused) const;
    int CheckInseideArea(const CDtEllipse& e, int detail) const;
    int CheckInseideArea(const CDtPolyLine& pl, int detail) const;
    int CheckInseideArea(const CQoElem& e, int unused) const;

    // --- conversion and area ---------------------------------------------------------------
    // Appends the elements to the chain (lines and arcs joined on, rectangles as sides,
    // ellipses as arcs, polylines as their points), closing it when its ends meet: 1.
    int ConvertArcLine(CDtArcLine* chain) const;
    // Length, area, centroid, second moments (Ix, Iy) and Ixy of the region (each may be
    // null): 1, or 0 (centroid untouched) when the area is zero.
    int Analize(double* length, double* area, DPoint* centroid, DPoint* moments, double* ixy) const;
    int AnalizeSum(Section* out) const;

    // The direction cache as it stands (0 while unknown), and setting it.
    int GetDirCache() const { return m_nDir; }
    void SetDir(int dir) { m_nDir = dir; }

    // --- connecting elements to the chain's end -------------------------------------------
    // Parameter bits of pieces that connections and offsets add: a bridge without a source
    // element, and a piece running against the chain that TurnDelete removes.
    static constexpr long kBridge = 0x80000000L;
    static constexpr long kTurned = 0x40000000L;
    static constexpr long kTurnedBridge = 0xC0000000L;
    // Appends the line, arc or ellipse so that the chain stays connected: cut or extended
    // to the last element, merged with or cancelling a piece it retraces (flags bit 0), or
    // joined by bridge lines; flags bit 2 first looks for crossings of the carriers. The
    // index appended, 0 when nothing was appended, -1 when it cannot be joined (and, for arcs
    // and ellipses, when it merged into the last element).
    int ConnectDt(const DtLine* l, long param, unsigned long flags);
    int ConnectDt(const DtArc* a, long param, unsigned long flags);
    int ConnectDt(const DtEllipse* e, long param, unsigned long flags);
    // By the element's kind (line, arc, ellipse) with flags 1 or the caller's; -1 for
    // another kind.
    int ConnectElem(const CQoElem& e, long param);
    int ConnectElemEx(const CQoElem& e, long param, unsigned long flags);

    // --- offsets ---------------------------------------------------------------------------
    // Empties this array and builds the offset of src by x to side a (flags bit 0 rounded
    // corners, bit 2 extended crossings): 1, 0 when a step fails or a lone arc collapses,
    // -1 when the corner after a collapsed arc cannot be joined.
    int Offset(const CQoElemArray& src, double x, int a, int flags);
    // One offset step appended to this chain; dir carries the end point and direction of
    // the previous offset element (an angle of 1000 or more: none). lengthened (may be null;
    // the pointer value -1 forbids lengthening) tells whether the line's end was moved on.
    // The final ConnectDt's result, negative on failure.
    int Offset(const CDtLine& src, long param, double x, int b, int flags, StLine* dir, int* lengthened);
    int Offset2(const CDtLine& src, long param, double x, int b, StLine* dir, int* lengthened);
    int Offset(const CDtArc& src, long param, double x, int b, int flags, StLine* dir);
    int Offset(const CQoElem& src, long param, double x, int b, int flags, StLine* dir);
    // Cuts away the turned pieces at the crossings they cause: 1; 0 only in mode 0 when the
    // chain is open and turned pieces remain (the chain is then unchanged; mode 1 empties it).
    int TurnDelete(int mode);

    // --- conversion to arcs and lines ------------------------------------------------------
    // The chain with its short lines, polylines and ellipses fitted by arcs and lines into
    // out (emptied): t tolerance (<= 0 the error distance), L longest line taken as a sample
    // (<= 0 no limit), c corner angle, q length ratio, k tangent check, d start direction
    // (degrees, 1.7e308 none), g length check. 1, or 0 when a fitting step fails.
    int ConvertAL(CQoElemArray* out, double t, double L, double c, double q, int k, double d, int g) const;
    // Replaces this array by arcs and lines fitted to the polyline's points (e the largest
    // gap between points, <= 0 none) or by m arcs through points of the ellipse.
    int SetArcLine(const CDtPolyLine& pl, double t, double e, int k, double d, int g);
    int SetArcLine(const DtEllipse* el, int m);
    // Merges runs of arcs (and lines) that keep within x of one arc; x <= 0 merges arcs of
    // one circle. The runs merged.
    int BindArc(double x);
    // Joins neighbours of one kind that continue each other; the joins made.
    int Bind(int mode);
    // Breaks polylines into their segments as lines; the polylines broken.
    int Resolve();

    // --- division, trimming, reversal --------------------------------------------------------
    int Divide(const DPoint* p, CQoElemArray* a, CQoElemArray* b) const;
    int Divide(const DPoint* p1, const DPoint* p2, CQoElemArray* a, CQoElemArray* b) const;
    int SetLoopStart(const DPoint* p);
    int SetLoopEnd(const DPoint* p);
    int SetTipPoint(const DPoint* start, const DPoint* end);
    int Shorten(double x);
    int CutOff(const DPoint* p, double x, CQoElemArray* a) const;
    static int Turn(const CQoElemArray& src, CQoElemArray* out);
    void Turn();

    // --- spiral ----------------------------------------------------------------------------
    // Appends a path that winds inwards inside the closed loop at the spacing x and ends on
    // the loop itself: 1 when a whole lap was made, else 0.
    int Spiral(const CQoElemArray& loop, double x);

    // --- shapes, relations, morphing ------------------------------------------------------------
    // The code of the outline's simple shape (0 none) with its line and arc counts and its
    // characteristic sizes; every pointer may be null.
    int Pattern(int* lineCount, int* arcCount, double* size1, double* size2) const;
    static int RelationPoint(CQoElemArray& a, CQoElemArray& b);
    static int RelationPerln(CQoElemArray& a, CQoElemArray& b);
    static int RelationCircle(CQoElemArray& a, CQoElemArray& b);
    static int RelationLength(CQoElemArray& a, CQoElemArray& b);
    // Elements of out between a's (t = 0) and b's (t = 1), index by index, with the largest
    // and smallest distance of corresponding points (either may be null): 1.
    static int Morphing(const CQoElemArray& a, const CQoElemArray& b, double t, CQoElemArray* out,
                        double* largest, double* smallest);

    // Loop-array bookkeeping.
    int m_nOuterLoop = -1;
    int m_nHoleCount = 0;
    int m_nSourceIndex = -1;
    // The generation of a repeated offset that made this loop.
    int m_nDepth = 0;

protected:
    friend class CQoElemLoopArray;

    // The stored items and their kinds, for arrays that hand parts of them out.
    DtElem* RefItems() { return m_items.data(); }
    std::int16_t* RefKinds() { return m_kinds.data(); }

    // The searches above over the listed indices only (ascending; null: all), for callers
    // that know which elements a line can meet.
    int FindCrossElem(const StLine* s, DPoint* pts, int capacity, int* count, int from,
                      const std::vector<int>* only) const;
    int GetCrossPoint(const StLine* s, CDPointArray* out, const std::vector<int>* only) const;

    // The number of items a head at i occupies when its run fits behind it, else 0.
    int HeadItems(int i) const;
    int CheckCrossAngle(double inDir, const DPoint* p, const StLine* s, int inSign, int next) const;
    int GetElemCount(long mask, int from) const;
    // FindCrossElem of an element that stops (-1) at an element marked as a turned piece
    // (0x40000000) when stop is set; -2 when nothing crosses.
    int FindCrossElemTurnDelete(const CQoElem& e, DPoint* pts, int capacity, int* count, int from,
                                int stop) const;
    // 1 when the outline, passing from the incoming to the outgoing element at p, goes
    // from one side of the crossed element to the other.
    static int CheckCrossAngle(const CQoElem& crossed, const DPoint* p, const CQoElem& in, const CQoElem& out);
    // The next element from from that truly crosses e (not only touching it); its points
    // (at most capacity) to pts and their number to *count; -1 when none.
    int FindSelfCrossElem(const CQoElem& e, int from, DPoint* pts, int capacity, int* count) const;
    // 1 when the outline crosses itself; the crossing points (may be null) element by
    // element and along each.
    int CheckSelfCross(CDPointArray* out) const;
    // With the extent known: whether the infinite line crosses a diagonal of the extent
    // grown by the error distance, and whether the element's box so grown overlaps it.
    // Without it both answer true.
    bool ExtentMeets(const StLine* s) const;
    bool ExtentMeets(const CQoElem& e) const;

    // The record of the arc-binding walk: the array, the arc that the elements must keep
    // near, the tolerance, a value of the caller's and the index at which the walk stops.
    struct BindCheck {
        BindCheck(CQoElemArray* array, const DtArc& arc, double tolerance, std::int32_t value, std::int32_t limit)
            : Array(array), Arc(arc), Tolerance(tolerance), Value(value), Limit(limit) {}
        BindCheck(const BindCheck&) = default;
        BindCheck& operator=(const BindCheck&) = default;
        CQoElemArray* Array;
        CDtArc Arc;
        double Tolerance;
        std::int32_t Value;
        std::int32_t Limit;
    };
    // A LoopElem callback, user pointing to a BindCheck: -100 (stop) from the limit on; for
    // a line or an arc -1 when its middle or then its end point lies farther than the
    // tolerance from the arc; else 0.
    static int BindCheckFunc(int index, const CQoElem& e, long param, long user);
    // The Loop callbacks of Prll, Rote, Zoom and Mirr: user points to the array and the
    // operation's arguments; FuncZoom writes a changed kind back into the kinds list.
    static int FuncPrll(int index, int kind, DtElem* item, long user);
    static int FuncRote(int index, int kind, DtElem* item, long user);
    static int FuncZoom(int index, int kind, DtElem* item, long user);
    static int FuncMirr(int index, int kind, DtElem* item, long user);
    // Points along a line's direction, or around an arc's centre from its start in its
    // direction; other kinds leave them.
    static void Sort(CDPointArray* pts, const CQoElem& e);

private:
    static DtElem Zeroed();
    int Put(int i, int kind, const DtElem& item, long param, bool insert);
    int PutPolyLine(int i, const DPoint* points, unsigned long n, unsigned short condition,
                    float curve, long param, bool insert, bool everyParam);
    void DropCaches();
    void Measure(DRect* extent, double* length) const;

    std::vector<DtElem> m_items;
    std::vector<std::int16_t> m_kinds;
    std::vector<long> m_params;
    int m_nClose = 0;
    CDtRect m_rcExtent;
    double m_dLength = 0.0;
    int m_nDir = 0;
};
