// Measures of closed-loop search results and points placed along them: the length and
// area of the fixed loops of a loop search (holes counted against the loops around
// them), the length and middle point of loop arrays, and points at a fixed pitch along
// loops. CZuCvSchLoop adds the tests and clean-ups of a search's loop elements that hosts
// use before taking the loops over.
#pragma once

#include <vector>

#include "cad/kernel/search/qo_sch_loop.h"
#include "platform/mfc/object.h"

class CDtPolyLine;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoLoop;
class CQoLoopArray;
class CQoWorkDtb;
struct ArrangeParam;
struct ZuCvLinAttr;

class CZuCvSchLoop : public CQoSchLoop {
public:
    // 1 when the record is a loop node ("BaseModule::SchLoop").
    static int IsLoopNode(const CQoDtbRecord* rec);
    // The record becomes the polyline (approximation off), with the attribute when given
    // and the layer when not negative, its extended and sub-entity entries cleared; the
    // update's result.
    static int UpdatePolyline(CQoDtbRecord* rec, CDtPolyLine& poly, const ZuCvLinAttr* attr,
                              int layer, CQoDtbCtrl* ctrl);
    // 1 when an element of the loops is neither a line, an arc, a polyline nor a node.
    int IsUseExceptPolyAndArc();
    // 1 when an arc starts and ends within the tolerance; full circles count only with
    // circle 0.
    int IsArcSameSEPoint(double tolerance, int circle);
    // Arcs that start and end within the tolerance (full circles apart) become lines; 1
    // when one was updated.
    int ArcSameSEToLine(double tolerance);
    // Every ellipse becomes its polyline; 1 when one was updated.
    int EllipseToPoly();
    // 1 when a polyline of the loops has a segment shorter than the tolerance, a vertex on
    // a straight run, or crosses itself.
    int IsShortLengthLine(double tolerance);
    int IsOnLinePoint(double tolerance);
    int IsSelfCross(double tolerance);
    // Closed-up arcs become lines joined into polylines, then short segments leave the
    // polylines; 1 when anything changed.
    int OptimizeShortLengthLine(double lineTolerance, double arcTolerance);
    // Each run of lines, ellipses and polylines of a loop becomes one polyline in the
    // run's last record, with the attribute when given and the layer when not negative;
    // the earlier records of the run are deleted.
    int LineToPolyline(int layer, const ZuCvLinAttr* attr);
    // The loops' points in order (arcs and ellipses in parts of at most 10 degrees); 1 when
    // there is at least one, 0 also for an element of an unexpected kind.
    int GetComposedPoints(CDPointArray* out);
    // The loop of a fixed loop node as it looks under the placements: lines, arcs and
    // polylines re-expressed from the element placement into the view placement, an arc
    // that the placements make elliptic and an ellipse divided into 16 arcs a quarter turn
    // (at least 16), polylines thinned by passCount when it is above 0. 0 without a
    // database behind the node or when its children cannot be read.
    static int CreateLoopLook(const CQoDtbRecord* node, CQoLoop* loop, const ArrangeParam* element,
                              const ArrangeParam* view, int passCount);
    // A loop of every fixed loop node (those that cannot be made are left out), bound and
    // sorted into outlines and holes by the kernel; 1.
    int TranslateLoopArray(CQoLoopArray* loops, const ArrangeParam* element, const ArrangeParam* view,
                           int passCount);

protected:
    template <class Visit>
    int WalkLoopElements(Visit visit);
};

class CZuCvSearchLoopCalculator {
public:
    // The sum of the fixed loops' lengths; a work database given is opened anew on the
    // loops' figure with the search's loops added.
    static double GetSearchLoopLength(CQoSchLoop* search, CQoWorkDtb* work);
    // The enclosed area: loops around count positive, holes negative.
    static double GetSearchLoopArea(CQoSchLoop* search, CQoWorkDtb* work);
    static double GetLoopArrayLength(const CQoLoopArray* loops);
    // The two ends of an open loop whose ends differ; 0 otherwise.
    static int GetLoopTipPoint(const CQoLoop* loop, DPoint* start, DPoint* end);
    // The point half way along the array's loops; (0, 0) without one.
    static DPoint GetLoopArrayMidPoint(const CQoLoopArray* loops);
    // -∫ x dy along the element in its stored direction.
    static double GetArea_Line(const DtLine& line);
    static double GetArea_Arc(const DtArc& arc);
    static double GetArea_Ellipse(const DtEllipse& ellipse);
    static double GetArea_PolyLine(const CDtPolyLine& poly);
};

class CZuCvCalcDistPoint : public CObject {
public:
    CZuCvCalcDistPoint() = default;

    // Points at the pitch from the start of each run, at most maximum (0 or less: no
    // limit); the number placed. Points accumulate until Clear.
    int Calculate(const CQoLoopArray* loops, double pitch, int maximum);
    int Calculate(CQoSchLoop* search, double pitch, int maximum);
    // count parts of equal length: the count - 1 inner points.
    int Calculate(CQoSchLoop* search, int count);

    int GetCount() const { return static_cast<int>(Points.size()); }
    // An index outside the list throws std::out_of_range.
    DPoint GetAt(int index) const { return Points.at(static_cast<std::size_t>(index)); }
    int GetSkipCount() const { return static_cast<int>(Skips.size()); }
    DPoint GetSkipAt(int index) const { return Skips.at(static_cast<std::size_t>(index)); }
    void Clear() { Points.clear(); }
    void ClearSkip() { Skips.clear(); }
    // 1: elements without a point leave no skip point.
    void SetSkip(int flag) { Skip = flag; }

protected:
    int AddDistPoint(const DtLine& line, double first, double* out);
    int AddDistPoint(const DtArc& arc, double first, double* out);
    int AddDistPoint(const CDtPolyLine& poly, double first, double* out);
    int AddDistPoint(CQoDtbRecord* rec, double first, double* out);
    int AddDistPointClothoidCenter(const CDtPolyLine& poly, double first, double* out,
                                   double length);
    int MakePoints(CQoSchLoop* search);
    int MakePoints(const CQoLoopArray* loops);
    int IsCountMax() const { return Maximum > 0 && GetCount() >= Maximum ? 1 : 0; }

    std::vector<DPoint> Points;
    std::vector<DPoint> Skips;
    double Pitch = 0.0;
    int Maximum = -1;
    int Skip = 0;
    int Limit = 0;
};
