// CQoSchArea: the area search. It finds the closed area around a point: the smallest loop
// of figure elements that encloses it, also where elements cross or overhang. It works on
// a private copy of the target elements (the search database, polylines split into lines)
// so that it may cut and delete pieces while it traces: a horizontal line from the point
// meets the nearest element, and the loop is traced from there always turning most to the
// left. The loop is built in the owner's loop search database; when the search succeeds
// that database holds the boundary with base links to the figure elements.
//
// Results of AreaSch: 2 area found, 3 cancelled with the Escape key, -5 no closed area
// around the point. A trace that runs into a piece it has already taken (away from its
// start) is a dead end like any other, not a cancel.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/search/qo_sch_corner.h"

class CQoDtbRecord;
class CQoElemMask;
class CQoFig;
class CQoSch;
class CQoSchLoopDtb;
class CQoWorkDtb;

// The extent of the copied elements and the search-database records that reach it. An
// empty extent has min x 1 and max x -1, every other field 0.
struct MaxRectInfo {
    DRect Rect;
    std::int32_t MaxY;
    std::int32_t MinY;
    std::int32_t MaxX;
    std::int32_t MinX;

    static MaxRectInfo Empty() { return MaxRectInfo{{{1, 0}, {-1, 0}}, 0, 0, 0, 0}; }
    bool IsEmpty() const { return Rect.Min.x > Rect.Max.x; }
};

class CQoSchArea : public CQoFigObject, public CQoSchAreaCorner {
    VT_DECLARE_DYNCREATE(CQoSchArea)

public:
    // Search-database settings: order 5, colour -1, condition 0x201.
    static constexpr int kSchDtbOrder = 5;
    static constexpr int kSchDtbColor = -1;
    static constexpr std::uint32_t kSchDtbCondition = 0x201;

    CQoSchArea();
    ~CQoSchArea() override;
    // The search database is owned: a copy would give it two owners.
    CQoSchArea(const CQoSchArea&) = delete;
    CQoSchArea& operator=(const CQoSchArea&) = delete;

    void SetFig(FigHost* host) override;
    int FigClose(CQoFig* fig) override;
    int SetSch(CQoSch* sch);
    CQoSch* GetSch() const { return m_pSch; }
    int Reset();
    int Sleep();
    int Resume();

    // The loop database is the owner's (not owned); its error distance is the search's.
    void SetLoopDtb(CQoSchLoopDtb* dtb) { m_pLoopDtb = dtb; }
    CQoSchLoopDtb* GetLoopDtb() const { return m_pLoopDtb; }
    double GetErrDist() const;
    void SetErrDist(double d);
    int IsZERO(double x) const;

    // The search database (owned). The outline search swaps in a second one between its
    // passes: the old one is handed back.
    CQoWorkDtb* GetSchDtb() const { return m_pSchDtb.get(); }
    std::unique_ptr<CQoWorkDtb> ExchangeSchDtb(std::unique_ptr<CQoWorkDtb> dtb);

    // Empties (same figure) or closes the search database and binds fig; 0 for null fig.
    int SetTarget(CQoFig* fig, int layer);
    // Copies the elements of database dtbNo (all when negative) on the target layers of
    // layer (-1 the active one) into the search database; mask given: it is the element
    // mask and every kind counts. The walk's result (-27 cancelled with Escape: emptied).
    int CopyTarget(CQoFig* fig, int dtbNo, int layer, MaxRectInfo* rectInfo, const CQoElemMask* mask,
                   int topOnly);
    // mode 0 the loop must contain the point; 1 outline mode; 2 outline mode without the
    // restart on a downward first element.
    int AreaSch(int layer, const DPoint& point, int mode);
    // Traces from the loop's current element turning left until it closes (2), fails
    // (-5: backed out to nothing; 0: a step back failed) or is cancelled with Escape (3).
    int AutoGoRoundLeft(int arg);

    // Binds the search to fig and database dtbNo (-1 all), empties its hits and sets its
    // mode flags to those of the loop searches (node records, entry check).
    static void PrepareSch(CQoSch* sch, CQoFig* fig, int dtbNo);

    static void CopySchDtbMaxRectInfo(MaxRectInfo* rectInfo, const DRect& rect, int recordNo);
    static int CopySchDtbFunc(std::uint32_t flags, CQoDtbRecord* record, long context);

protected:
    static void SetSchDtbAttr(CQoWorkDtb* dtb);
    // Every search-database element within the error distance of record, sorted by distance.
    int LoopSchElem2(const CQoDtbRecord& record);
    // The best corner onto the next element (side -1: to the left): 1 with out cut to
    // leave it and the loop's current element cut to end there, else 0.
    int LoopElemFind2(int side, CQoDtbRecord* current, CQoDtbRecord* out, int allowAll);
    // 3 when the loop already holds the element, else the commit's result (2 or 4 closed).
    int AddCurRecord(CQoDtbRecord* record, int step);
    // Removes the traced piece record from the element it was cut from in the search
    // database; the delete or update result, 0 on failure.
    int ElemDeleteSchDtb(const CQoDtbRecord& record, int* outDtbNo, int* outElemNo, std::uint32_t* outFlags,
                         int redraw);
    // Backs the dead end out of the trace: 0, or -1.
    int ElemBack();
    // Cleans the seam where the loop closes on the element it started inside; 2.
    int AreaSchFixedCheck();
    // Re-points the loop's base links at the figure elements.
    void AreaSchFixedLink();

private:
    struct CopyContext;
    static int CompareCorner(const CornerInfo& c, const CornerInfo& best);
    // The direction in which a hit leaves the hit point upwards, and -1/r of an arc.
    static void LeavingDirection(const CQoDtbRecord& rec, const DPoint& hit, double errDist, double* dir,
                                 double* curvature);
    int TryCandidates(int layer, const DPoint& point, int mode, int& restartMode, double& restartY);
    int EscapePressed() const;

    CQoSch* m_pSch = nullptr;
    std::unique_ptr<CQoWorkDtb> m_pSchDtb;
    CQoSchLoopDtb* m_pLoopDtb = nullptr;
};
