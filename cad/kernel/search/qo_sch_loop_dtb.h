// CQoSchLoopDtb: the work database in which a loop is traced over a figure one picked
// element at a time. Each candidate is joined to the element traced last at their common
// corner (both trimmed there), stored as a copy with a base link to its source, and the
// loop closes when a candidate reaches the first element. The figure is never changed.
//
// ElemAdd results: 0 stored (or closed by crossing the first element), 1 merged into the
// current element, 2 closed by the candidate alone, -1 a cut failed or the element would be
// degenerate, -2 no corner, -3 runs back over the current element, -4 the trimmed current
// element would cross the loop, -5 the candidate cannot be cut at a foot point.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/search/qo_sch.h"

class CDPointArray;
class CDtArc;
class CDtLine;
class CDtPolyLine;

class CQoSchLoopDtb : public CQoWorkDtb {
    VT_DECLARE_DYNCREATE(CQoSchLoopDtb)

public:
    // Condition bits.
    static constexpr std::uint32_t kNoLineFromPoint = 0x2;
    static constexpr std::uint32_t kEndMoveOnly = 0x20;
    static constexpr std::uint32_t kOpenOutline = 0x100;
    static constexpr std::uint32_t kAcceptOverlap = 0x200;
    static constexpr std::uint32_t kExtend = 0x800;
    static constexpr std::uint32_t kNoMerge = 0x4000;
    static constexpr std::uint32_t kBridge = 0x8000;
    // Line-end shapes that mark the trace.
    static constexpr std::uint8_t kTipCurrent = 136;
    static constexpr std::uint8_t kTipOverlap = 132;

    CQoSchLoopDtb();
    ~CQoSchLoopDtb() override;

    // The search's own condition word (the work database's display condition is apart).
    std::uint32_t GetCondition() const { return m_dwCondition; }
    void SetCondition(std::uint32_t c) { m_dwCondition = c; }
    double GetErrDist() const { return m_dErrDist; }
    void SetErrDist(double d) { m_dErrDist = d; }
    int IsZERO(double x) const;
    int IsLoopFirstPoint(const DPoint& p) const;

    CQoDtbRecord* RefCurRecord();
    int GetLastElem(CQoDtbRecord& out) const;
    int GetLoopCurTipPoint(DPoint* first, DPoint* last);
    int LoopFindElemNoCheck(int dtbNo, int elemNo) const;
    int LoopFindElem(const CQoDtbRecord& candidate);

    int AddBindElem(const SchElem& e);
    int FindBindElem(const SchElem& e) const;
    int DelBindElem(int index);
    int GetBindElemCount() const { return static_cast<int>(m_aBindElem.size()); }

    int ElemAdd(const DPoint& pick, CQoDtbRecord* candidate, int step);
    int StartPointAdd(int layer, const DPoint& p);
    int PassPointAdd(int layer, const DPoint& p);
    int EndPointAdd(int layer, const DPoint& p);
    int ElemBack(int steps, int restore);
    int Reset();

    int FigClose(CQoFig* fig) override;
    int Sleep() override;
    int Resume() override;

    int LoopElemCheck(const DPoint* pick, CQoDtbRecord* candidate, int& step);
    int SetCurRecord(CQoDtbRecord* candidate, int step);
    int LoopElemFirstCheck(CQoDtbRecord* candidate);
    int CrossLoopFirstElem(CQoDtbRecord* candidate, DPoint* out);
    int LoopElemCrossCheck(CQoDtbRecord* elem, int unused);

    // The traced loop measured: 1 when it holds an element other than a point. direction 1
    // clockwise, -1 counter-clockwise, 0 undecided; flags 0x40000 when closed; the area
    // only when asked for.
    int Analyze(int* direction, std::uint32_t* flags, DRect* rect, double* length, double* area);
    static constexpr std::uint32_t kLoopClosed = 0x40000;
    // The tangent lines at the arc's start and end in its direction of travel: 1.
    static int ArcToTangent(const CDtArc& arc, StLine* tangents);
    // 1 when the point lies inside the loop (parity of crossings of a ray at 3 degrees).
    int IsInSide(DPoint* p);
    // The same test over any loop: walk hands every loop element in loop order to fn with
    // fnData and returns a negative value when it fails.
    using LoopWalk = int (*)(int (*fn)(std::uint32_t, CQoDtbRecord*, long), long fnData, long walkData);
    static int IsInSideOf(const DPoint& p, LoopWalk walk, long walkData);
    // 1 when the element lies inside the loop; one crossing the loop counts as inside
    // exactly when flag is nonzero.
    int IsInSide(const CQoDtbRecord& elem, int flag);
    // Loop walk callbacks of the two inside tests; the data is their context.
    struct InSidePoint;
    struct InSideElem;
    static int GetCrossIsInSideFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int GetCrossRecIsInSideFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);

    // One point ordered along a polyline: its arc length from the polyline's start.
    struct _tagSortInfo {
        DPoint point;
        double position;
    };
    // The points of a lying on l, ordered along it, replace a's first entries; t has room
    // for every point. 1 when at least one lies on l.
    static int SortByPolyLine(const CDtPolyLine& l, CDPointArray* a, _tagSortInfo* t);
    // l cut at x keeping the part towards the foot of q into r: 1, or 0 (r undefined).
    int DfdrPolyLine(const CDtPolyLine& l, CDtPolyLine* r, DPoint* x, DPoint* q);

    // K's end moved to the foot of p (q null), or K cut there keeping q's side: 0 done, -1 a
    // cut failed, -2 not possible, -5 a kind not handled; K changes only on 0.
    int ExtendPointToElem(DPoint* p, DPoint* q, CQoDtbRecord* k);

    // The corner of an open polyline's end with a line: the last segment lengthened or
    // shortened to the line, or the polyline's own crossing with the line's carrier short
    // of the line's end (then the polyline's last point); the line may be reversed towards
    // the pick. The number of corners (0 or 1).
    static int LoopElemCheckExtendEnable(const DPoint* pick, CDtPolyLine* c, CDtLine* l, CDPointArray* out);

    const DPoint& GetLoopFirst() const { return m_ptLoopFirst; }
    // The loop was started from a free point; the source of its first element.
    int IsPointStart() const { return m_bPointStart; }
    void GetFirstSource(int* dtbNo, int* elemNo) const {
        *dtbNo = m_nFirstDtbNo;
        *elemNo = m_nFirstElemNo;
    }
    // After records were deleted or rewritten behind the trace: packs the database and
    // takes the first and the current element (and their sources) from its first and
    // last records; the loop no longer counts as started from a point. 0 when empty.
    int ResetFirstAndCurRecord();
    int GetLastRecNo() const { return m_nLastRecNo; }

private:
    // Gap bridging: straight connecting lines from the current element towards a
    // candidate that does not meet it; 1 to go on with *r, else the result.
    int Bridge(const DPoint& pick, CQoDtbRecord* k, int& step, int* r);
    // The corner rules by the kind of the current element.
    int CheckFirst(const DPoint& pick, CQoDtbRecord* k);
    // After a start point: K cut at the point's foot towards the pick, the point replaced by
    // a connecting line to K's start.
    int CheckPoint(const DPoint& pick, CQoDtbRecord* k, int& step);
    // A first polyline runs from its segment nearest the pick, away from the pick's side.
    static void OrientPolyLine(const DPoint& pick, CQoDtbRecord* k);
    // The current element or the candidate is a polyline.
    int CheckPolyPair(const DPoint& pick, CQoDtbRecord* k);
    // An open polyline candidate oriented by its segment nearest to the pick, and its
    // corners with the carrier of the current element (or only oriented).
    std::vector<DPoint> NearestSegmentRule(const DPoint& pick, const CQoDtbRecord& carrier, CQoDtbRecord* k,
                                           int* segment, DPoint* nearest, bool orientOnly);
    // The corner of a current polyline's end with an arc or ellipse, reached by its last
    // segment; c's last point may move there.
    std::vector<DPoint> LastSegmentRule(const DPoint& pick, CDtPolyLine* c, const CQoDtbRecord& k);
    // The corner of two open polylines under the extension mode.
    std::vector<DPoint> TwoPolyLineRule(const DPoint& pick, CDtPolyLine* c, CQoDtbRecord* k);
    int CheckLine(const DPoint& pick, CQoDtbRecord* k);
    int CheckLineLine(const DPoint& pick, DtLine& c, CQoDtbRecord* k);
    int CheckLineSameCarrier(const DPoint& pick, DtLine& c, CQoDtbRecord* k);
    int CheckLineArc(const DPoint& pick, DtLine& c, CQoDtbRecord* k);
    int CheckArc(const DPoint& pick, CQoDtbRecord* k);
    int CheckArcLine(const DPoint& pick, DtArc& c, const DPoint& cs, const DPoint& ce, CQoDtbRecord* k);
    int CheckArcArc(const DPoint& pick, DtArc& c, const DPoint& cs, const DPoint& ce, CQoDtbRecord* k);
    int CheckArcSameCircle(const DPoint& pick, DtArc& c, const DPoint& ce, CQoDtbRecord* k);
    int CheckEllipse(const DPoint& pick, CQoDtbRecord* k);
    // What a join of two arcs or elliptic arcs of one carrier gives: merged into the
    // current element, an overlap, or no corner.
    int AfterBind(int bind, CQoDtbRecord* k, const CQoDtbRecord& merged);
    // The plain corner of two pairs without rules of their own: the crossing on both
    // nearer to the pick, else an end of the candidate at the current element's end.
    int CheckOnBoth(const DPoint& pick, CQoDtbRecord* k);
    // The common end of every corner: C's shapes cleared, the first element asked.
    int FinishCorner(CQoDtbRecord* k, std::uint8_t tipe);
    int SameStyle(const CQoDtbRecord& k) const;

    int ExtendPolyLine(DPoint p, const DPoint* q, CQoDtbRecord* k);
    // K is the loop's first element of a trace not started from a point.
    int IsLoopFirstRecord(const CQoDtbRecord& k) const;
    // The first and current element read again from the stored trace.
    void SyncFromRecords();

    std::uint32_t m_dwCondition = 1;
    double m_dErrDist = 0.0;
    DPoint m_ptLoopFirst{};
    CQoDtbRecord m_recFirst;
    int m_nLastRecNo = 0;
    int m_nFirstDtbNo = -1;
    int m_nFirstElemNo = 0;
    int m_nCurDtbNo = -1;
    int m_nCurElemNo = 0;
    int m_bPointStart = 0;
    DPoint m_ptFirstPick{};
    CQoDtbRecord m_recCur;
    std::vector<SchElem> m_aBindElem;
    // Counts the changes of the stored trace, so that a refused candidate can tell whether
    // it left records behind.
    long m_nCommits = 0;
};
