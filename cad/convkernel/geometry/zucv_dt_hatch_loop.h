// CZuCvDtHatchLoop: a view that reads a hatching's boundary in place from its information
// block (the kernel's layout: the 343-byte head with the area at byte 267 and the loop
// count at 299, then one 47-byte record per loop, then the loops' 68-byte element cells,
// loop after loop). The view copies nothing; it holds the block's address and is valid
// while the block is unchanged.
//
// Every count is taken from outside bytes and checked before it is walked: the loop and
// cell counts against the block's size, a polyline head's cell count against the cells
// left in its loop and its point count against the slots of those cells (3 in the head,
// 4 in each continuation). A block that does not hold what it claims gives an empty view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/geom/dt_elem_records.h"
#include "cad/kernel/search/qo_hatching.h"

#include <vector>

#include "cad/kernel/elem/qo_elem_array.h"
#include "platform/mfc/object.h"

class CDPointArray;
class CDtLine;
class CDtPolyLine;
class CQoDtbRecord;
class CQoElem;
class CQoElemArray;
class CQoSchLoop;
class CQoWorkDtb;
class CIntArray;
struct _QoSPInfo;

// How one loop lies against another, as the terrain surfaces compare loops.
enum HatchOverlapState {
    kHatchOverlapApart = 0,  // apart or identical
    kHatchOverlapCross = 1,
    kHatchOverlapFirstInSecond = 2,
    kHatchOverlapSecondInFirst = 3
};

// The working copy type of a loop in the boundary checks; a kernel element array with a
// runtime type of its own.
class CZuCvElemArray : public CQoElemArray {
    VT_DECLARE_DYNAMIC(CZuCvElemArray)
public:
    using CQoElemArray::CQoElemArray;
    using CQoElemArray::operator=;
};

class CZuCvDtHatchLoop {
public:
    CZuCvDtHatchLoop() = default;
    // A view of the block of size bytes; empty (no loops) when it is malformed.
    CZuCvDtHatchLoop(const void* block, std::size_t size);

    int IsValid() const { return m_info != nullptr ? 1 : 0; }
    int GetLoopCount() const { return m_loopCount; }
    DRect GetArea() const;
    // Loop i's record (copied, the block need not be aligned); 0 for a bad index.
    int GetLoopRecord(int i, _HatchLoopNum* out) const;
    // The first cell of loop i and, when count is given, its number of cells; null with a
    // diagnostic for an index outside the loops.
    const DtElement* GetLoopEnt(int i, int* count) const;

    // The tips of a cell and the number of cells it spans (1, or a polyline's cells); -1
    // with a diagnostic for other kinds or a polyline that does not fit in cellsLeft.
    static int GetLoopElemSE(const DtElement* cell, int cellsLeft, DPoint* start, DPoint* end);
    static int GetLoopElemPolySE(const DtElement* head, int cellsLeft, DPoint* start, DPoint* end);
    // Appends the points of the polyline at head (its first point once when it equals
    // poly's last); the head's cell count, 0 for a cell that is no head or does not fit.
    static int LoopElemPolyToPolyLine(const DtElement* head, int cellsLeft, CDtPolyLine& poly);
    // The n cells of a loop as one polyline: lines and straight polylines joined, arcs
    // replaced by the straight connection of their neighbours; 1 when all n were taken.
    static int OneLoopToPolyLine(const DtElement* cells, int n, CDtPolyLine& poly);

    // ---- Element operations ----
    // Appends source's elements (continuation items passed over) to target with loop i
    // as their parameter.
    static void MakeElemArray(int i, const CQoElemArray& source, CQoElemArray& target);
    // The same with polylines split into their segments; segments and other elements of no
    // length are dropped, and a closed polyline ends the walk.
    static void DisassemblePolyLineElemArray(int i, const CQoElemArray& source, CQoElemArray& target);
    // Tips of a line, arc or polyline element: 1; other kinds -1 with a diagnostic.
    static int GetQoElemSE(const CQoElem& element, DPoint* start, DPoint* end);
    // The element before i (direction 0, cyclic), after i (1, cyclic) or i itself; 0 when
    // there is none.
    static int GetElem(const CQoElemArray& loop, int i, int direction, CQoElem* element);
    // First and last segment of a line, an arc's road division or a polyline; 1 when both
    // were found, 0 with a diagnostic for other kinds.
    static int GetTipLine(const CQoElem& element, CDtLine* first, CDtLine* last);
    // The arc's tips (exact) or the tips of its road division.
    static void GetArcTipPoint(const DtArc* arc, DPoint* start, DPoint* end, int exact);
    // 1 for the elements before and after i each that link to element (0.001).
    static int GetLinkCount(const CQoElemArray& loop, const CQoElem& element, int i);
    // The last segment of first crosses the first segment of second, or ends where that
    // segment starts; 0 with a diagnostic when a tip segment is missing.
    static int IsCross(const CQoElem& first, const CQoElem& second);
    // The crossing points less those that are only the shared tip of the two elements: the
    // first is arc1 when given, else line; the second line (when arc1 and line are given)
    // or arc2. Arc tips are taken exactly or from the road division.
    static int GetNoTipCrossCount(const CDPointArray& points, const DtArc* arc1, const DtLine* line, const DtArc* arc2,
                                  int exact);
    // How many more crossings the road division of arcs gives at the joint of two
    // neighbours than the exact arcs; 0 when neither is an arc.
    static int GetDifferentialCrossCount(const CQoElem& first, const CQoElem& second);
    static int IsShortLengthArc(const DtArc* arc, double d);
    // Line, arc and polyline shortness; 0 with a diagnostic for other kinds.
    static int IsShortLengthElem(const CQoElem& element, double d);
    // A line, or a polyline of exactly two points, as a line; else 0.
    static int ElemToLine(const CQoElem& element, CDtLine* line);
    // n raised by poly's point count less the joints that are not crossings.
    static int GetPolyLineSelfCount(const CQoElem& element, const CDtPolyLine& poly, int n);

    // ---- Boundary checks: 1 when the defect is present ----
    // A gap of at least x between consecutive elements or between a loop's end and start.
    int IsLoopNoClose(double x) const;
    // A line, arc or plain polyline segment shorter than d.
    int IsShortLengthLineAndArc(double d) const;
    // A kind other than line, arc and plain polyline.
    int IsUseExceptPolyAndArc() const;
    // A tip or vertex within d of a part of its loop that is not its neighbour there.
    int IsOnLinePoint(double d) const;
    // Elements of a loop cross each other (neighbours not at their joint).
    int IsSelfCross(double d) const;
    // Loops i and j, as polylines, cross or come within x; 0 for a bad index.
    int GetLoopsOverlapState(int i, int j, double x) const;
    static int GetLoopsOverlapState(const DtElement* cellsA, int countA, const DtElement* cellsB, int countB, double x);

    // How loop A lies against loop B; the values are bits, combined by the summary.
    enum LoopOverlap {
        kLoopCross = 1,         // parts inside and parts outside
        kLoopOutsideTouch = 2,  // outside, some part on the other's boundary
        kLoopInsideTouch = 4,   // inside, some part on the boundary
        kLoopOutside = 8,
        kLoopInside = 16,
        kLoopSame = 32,         // every sample on the other's boundary
        kLoopUndetermined = 128
    };
    // Each loop as a closed element array (the loop record's index as parameter); false
    // when a loop holds a cell that cannot be taken over (a polyline that does not fit,
    // a polyline reference, a stray continuation cell).
    bool GetDivideLoopArray(std::vector<CQoElemArray>& loops) const;
    // The loops of GetDivideLoopArray classified into outlines and the holes they contain,
    // and oriented; 0 when a loop cannot be taken over.
    int GetLoopArray(CQoElemLoopArray& loops) const;
    // The distance of an element to a loop (a polyline taken segment by segment), and the
    // distance between two loops (0 as soon as they touch); 0 with a diagnostic for
    // elements without a distance here.
    static double GetDistance(const CQoElemArray& loop, const CQoElem& element);
    static double GetDistance(const CQoElemArray& first, const CQoElemArray& second);
    // Two loops touch or cross (their distance is within the error distance).
    int IsLoopCross() const;
    // Two loops have elements that overlap within x.
    int IsLoopOverlap(double x) const;
    static int IsLoopOverlap(const CQoElemArray& first, const CQoElemArray& second, double x);
    // An inner loop crosses the outer loop or comes within x of it (also when there is
    // more than one outer loop).
    int IsMiddleLoopOverOutsideLoop(double x) const;
    // Inner loops cross or come within x of each other, or a loop lies inside an inner one.
    int IsMiddleLoopFriendsOverlap(double x) const;
    static LoopOverlap GetLoopOverlap(const CQoElemArray& first, const CQoElemArray& second);
    // The OR of the pairwise positions (8 with at most one loop, outputs untouched), with
    // the loops' areas and boundary lengths summed into area and length when given.
    int GetLoopOverlapWithSummary(double* area, double* length) const;

    // Area properties of the hatched region: the kernel's analysis of the loops (holes
    // subtracted) when the loops lie apart or properly nested; for loops that only touch
    // from outside the summed length and area with a NaN centroid, second moments and
    // product; 0 for loops that cross or touch from inside. A region far from the origin
    // is analysed moved near it, for precision.
    int Analize(double* length, double* area, DPoint* centroid, DPoint* second, double* third) const;
    // The same as section properties; area (may be null) receives the area. For loops
    // that touch from outside only the area and the length are set, the rest is NaN.
    int Analize(_QoSPInfo* sp, double* area) const;

    // ---- Repairs of a hatching record ----
    // Bridges every gap of at least x in the record's loops with a straight line; each
    // loop keeps its own attributes. 1 when lines were added and the record was rewritten
    // (and written back through its database control when it has one); 0 leaves it as it
    // was.
    static int SetClose(CQoDtbRecord* record, double x);
    // Rebuilds the loops into hatching without short parts: runs of connected lines,
    // polylines and arcs whose tips lie within x become one polyline without its
    // near-duplicate vertices. 1 when anything was removed or converted; 0 also when the
    // boundary holds a circle of diameter below x or a cell that cannot be taken (the
    // hatching is then left partly built).
    int OptimizeShortLengthLineAndArc(CQoHatching& hatching, double x) const;
    // The same on a record: 1 when short parts went; the record is rewritten in memory,
    // and written back through its database control when store is set.
    static int OptimizeShortLengthLineAndArc(CQoDtbRecord* record, double x, int store);
    // Fills hatching with every fixed loop of the search loop; nothing without both.
    static void SchLoopToHatch(CQoSchLoop* loop, CQoHatching* hatching);
    // The box and the area properties of the hatching that the search loop's fixed loops
    // make (an empty box (1, 1, -1, -1) and 0 without a search loop).
    static DRect GetMaxRect(CQoSchLoop* loop);
    static int Analize(CQoSchLoop* loop, double* length, double* area, DPoint* centroid, DPoint* second,
                       double* third);
    static int Analize(CQoSchLoop* loop, _QoSPInfo* sp, double* area);
    // Every arc replaced by its road division; 1 when one was and the record was rewritten.
    static int ConvArc(CQoDtbRecord* record);
    // 1 when ellipses or curves were found; with store, they are replaced by polylines
    // (an ellipse by one segment per degree, a curve as the plain polyline of its points) and the record rewritten.
    static int ConvEllipseAndSpline(CQoDtbRecord* record, int store);

    // The end of first lies nearer than x to the start of second.
    static int IsLink(const DPoint* firstEnd, const DPoint* secondStart, double x);
    // A distance of zero counts as zeroCounts says; others when below limit (1e-6 slack).
    static int IsUnderDistance(double dist, double limit, int zeroCounts);

    // ---- Operations that do no work here: each answers 0 and changes nothing ----
    int GetDivideArea(int i, double x) const;
    int GetMeetLine(double x) const;
    HatchOverlapState GetOtherOverlapState(double x) const;
    int GetSpaceArea(double x) const;
    int IsPushOutArea(double x) const;
    static int LoopElemArcToPolyLine(const DtElement* cell, CDtPolyLine* poly);
    static int ReviseCoord(CQoWorkDtb* work);
    // The outer loop is taken as loop 0 and the middle loops as loop 1: each appends that
    // index and answers 1.
    int GetOuterLoopIndexes(CIntArray& indexes) const;
    int GetMiddleLoopIndexes(int i, CIntArray& indexes) const;

private:
    const std::uint8_t* m_info = nullptr;
    const std::uint8_t* m_loops = nullptr;
    const std::uint8_t* m_cells = nullptr;
    int m_loopCount = 0;
};
