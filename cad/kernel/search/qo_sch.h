// CQoSch: the element search. It walks the element databases of a figure (or one of them)
// and collects the elements a search shape touches: a pick point with a tolerance, a
// rectangle, a segment, a ray, an arc, a circle, an ellipse, a polyline (path or polygon),
// an element array (area), another element, or every element that passes the filters.
// Each hit is a SchElem in the hit list; a point search also recognises characteristic
// points near the pick (ends, crossings, centres, ...) and keeps them ranked as SchPoints.
//
// Filters run cheapest first: draw mask, element mask, layer rules, the placement of the
// database, the segment map, the outcode window, then the exact distance check. The
// static distance checks read a module-wide copy of the running search's scale, window,
// tolerance, mode and figure, so one search at a time may run in the process, and no
// search may be started from a callback of another.
//
// Check results: 0 a hit, else reason bits (kSchReason*). Search results: 1 or 0.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/sch_point.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/view/qo_grid.h"
#include "cad/kernel/view/qo_sch_codes.h"
#include "cad/kernel/view/sch_host.h"
#include "platform/win/types.h"

class CQoFig;
class CQoLayerCtrl;
class CQoElem;
class CQoElemArray;
class CQoEntityProc;
class CDtPoint;
class CDtLine;

// A full circle as a search shape.
struct DtCircle {
    DPoint Center;
    double R;
};

// One hit: the database, the 1-based record number and the distance (1.7e308 unmeasured).
struct SchElem {
    CQoDtb* pDtb;
    std::uint32_t ElemNo;
    double Dist;
};

// What the static checks read of the running search: the one search of the process.
struct SchModuleState {
    DPoint Scale{1.0, 1.0};
    DRect Window{{0.0, 0.0}, {0.0, 0.0}};
    DPoint Dist{1e-6, 1e-6};
    std::uint32_t Mode = 0;
    CQoFig* Fig = nullptr;
};
SchModuleState& qoSchModuleState();

// The element slot i (0 or 1) of a point as a hit; a slot whose database is gone has a
// null database. Setting from null clears the slot.
SchElem SchPointGetElem(const SchPoint& point, int i);
void SchPointSetElem(SchPoint* point, int i, const SchElem* elem);

// A text element as a closed four-point polyline of its whole laid-out area, divided by
// the scale; 1, or 0 when the layout fails. (The outline and the range checks of a text
// are declared in record_range_checks.h.)
int qoText2CheckElem(CQoFig* fig, const DPoint* scale, const DPoint* base, const ChrInfo* info,
                     const char* text, CQoElem* out);

// Index of the first kind bit set from 0x800 down to 0x2; 0x1000 alone 11; none 0.
extern "C" int qoSchKindIndexGet(std::uint32_t kind);

// The search is the host of the floors below it that are handed one (SchHost): its own
// accessors answer them.
class CQoSch : public CQoDtbObject, public SchHost {
    VT_DECLARE_DYNCREATE(CQoSch)
    // The group search runs the recognition and flips the polygon flag as a friend.
    friend class CQoGroupSch;

public:
    using DistCheckFunc = int (*)(const void* shape, const DtbRecord* rec, const DPoint* scale,
                                  double* dist, CQoSch* sch);
    using ElemEntryCheckFunc = int (*)(CQoSch* sch, CQoDtb* dtb, std::uint32_t elemNo,
                                       const DtbRecord* rec);
    using PointEntryCheckFunc = int (*)(CQoSch* sch, SchPoint* point);
    using LoopReadFunc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, long lParam);

    CQoSch();
    // nDtbNo -1: all databases.
    CQoSch(CQoFig* fig, int nDtbNo);
    CQoSch(const CQoSch&) = delete;
    CQoSch& operator=(const CQoSch&) = delete;
    ~CQoSch() override;

    // Configuration.
    void SetLayNo(int n);
    int GetLayNo() const final { return m_nLayNo; }
    const DPoint& GetScale() const final { return m_dptScale; }
    void SetDist(const DPoint* d);
    DPoint GetDist() const final { return m_dptDist; }
    void SetMode(std::uint32_t dwMode) { m_dwMode = dwMode; }
    void SetMode(std::uint32_t dwCmdType, std::uint32_t dwMode);
    std::uint32_t GetMode() const final { return m_dwMode; }
    void GetMode(std::uint32_t* dwCmdType, std::uint32_t* dwMode) const;
    void SetCmdType(std::uint32_t t) { m_dwCmdType = t; }
    std::uint32_t GetCmdType() const { return m_dwCmdType; }
    void SetSchCond(std::uint32_t c) final { m_dwSchCond = c; }
    std::uint32_t GetSchCond() const final { return m_dwSchCond; }
    void SetSchElemNum(int n) { m_nSchElemNum = n; }
    int GetSchElemNum() const { return m_nSchElemNum; }
    void IncSchElemNum(int n);
    void SetView(int n) { m_nView = n; }
    int GetView() const { return m_nView; }
    void SetArrangeParam(const ArrangeParam* p) final;
    void GetArrangeParam(ArrangeParam* out) const { *out = m_ArrangeParam; }
    const CQoArrangeParam& GetArrangeParam() const final { return m_ArrangeParam; }
    platform::win::POINT& RefCursorOld() { return m_ptCursorOld; }
    void SetElemMask(const CQoElemMask& mask) final;
    void SetElemMask(const ElemMask* mask);
    CQoElemMask& GetElemMask() final { return m_maskElem; }
    void GetElemMask(ElemMask* out) const;
    void SetDrawMask(const CQoElemMask& mask) final;
    void SetDrawMask(const ElemMask* mask);
    CQoElemMask& GetDrawMask() final { return m_maskDraw; }
    void GetDrawMask(ElemMask* out) const;
    void SetSchPointMax(std::uint32_t n) { m_nSchPointMax = n; }
    std::uint32_t GetSchPointMax() const { return m_nSchPointMax; }

    // The search shape, stored as the searches store it (also for entity processes and
    // sibling searches that call the static checks themselves).
    void SetPoint(const DPoint* p);
    int GetPoint(DPoint* out) const;
    void SetLine(const DtLine* l);
    int GetLine(DtLine* out) const;
    void SetArc(const DtArc* a);
    int GetArc(DtArc* out) const;
    void SetEllipse(const DtEllipse* e);
    int GetEllipse(DtEllipse* out) const;
    void SetPolyLine(const DtPolyLine* p);
    int GetPolyLine(DtPolyLine* out) const;
    void SetRect(const DRect* r);
    int GetRect(DRect* out) const;
    void SetElemArray(CQoElemArray* a);
    CQoElemArray* GetElemArray() const;
    const DPoint* GetTip() const { return m_dptTip; }
    DistCheckFunc GetDistCheck() const { return m_pfnDistCheck; }

    void SetCustamFunc(DtbLoopProc fn, long lParam, int bTop);
    void GetCustamFunc(DtbLoopProc* fn, long* lParam, int* bTop) const;
    void SetSchElemEntryCheckFunc(ElemEntryCheckFunc fn) { m_pfnSchElemEntryCheck = fn; }
    ElemEntryCheckFunc GetSchElemEntryCheckFunc() const { return m_pfnSchElemEntryCheck; }
    void SetSchPointEntryCheckFunc(PointEntryCheckFunc fn) { m_pfnSchPointEntryCheck = fn; }
    PointEntryCheckFunc GetSchPointEntryCheckFunc() const { return m_pfnSchPointEntryCheck; }
    int IsPolygonAreaCheck() const final { return m_bPolygonAreaCheck; }

    // The searches: nLayNo the layer whose scale applies (-1 active, -2 none), dDist the
    // tolerance in world units, nMax the hit-list limit.
    int SchElem(int nLayNo, const DPoint* p, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo, const DRect* r, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo, const DtLine* l, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo, const StLine* l, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo, const DtArc* a, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo, const DtCircle* c, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo, const DtEllipse* e, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo, const DtPolyLine* p, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo, CQoElemArray* a, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo, const DtbRecord* rec, double dDist, std::uint32_t nMax = 0xFFFFFFFF);
    int SchElem(int nLayNo);
    // The element search with the fast callback: no layers, scales, placement or entity
    // processes in the check; children are searched too.
    int SchElem2(int nLayNo, const DtbRecord* rec, double dDist, std::uint32_t nMax = 0xFFFFFFFF);

    // Results. The three lists accumulate over searches until emptied.
    int GetSchElemCount() const final { return static_cast<int>(m_arySchElem.size()); }
    int GetSchElem(int i, ::SchElem* out) const;
    int DeleteSchElem(int i, int n);
    std::vector<::SchElem>& GetDataSchElem() { return m_arySchElem; }
    void ResetSchElem() { m_arySchElem.clear(); }
    void ResetSchPoint() { m_arySchPoint.clear(); }
    void ResetSchPointElem() { m_arySchPointElem.clear(); }
    void SortSchElemDist();
    int GetSchPointCount() const { return static_cast<int>(m_arySchPoint.size()); }
    int GetSchElemEntryCount() const { return GetSchPointCount(); }
    int GetSchPoint(int i, SchPoint* out) const;
    int DelSchPoint(int i);
    std::vector<SchPoint>& GetDataSchPoint() { return m_arySchPoint; }
    int GetSchPointElemCount() const { return static_cast<int>(m_arySchPointElem.size()); }
    int GetSchPointElem(int i, ::SchElem* out) const;
    // The database number of a point: that of its first element's database; else (and
    // for null) the bound one when above 0; else -1 when all databases are scanned with
    // their own placements; else the figure's active one (-1 without databases).
    int GetSchPointDtbNo(const SchPoint* point) const;
    int AddSchPoint(int kind, int nLayNo, const DPoint* pt, ::SchElem* e1, ::SchElem* e2);
    int AddSchPoint(const SchPoint* point);
    int SchElemEntry(const ::SchElem* e);
    int SchElemLoopRead(std::uint32_t dwFlags, LoopReadFunc fn, long lParam) final;
    int SchElemLoopPtr(DtbLoopProc fn, long lParam) final;
    int IsSchBreak();

    // For entity processes and sibling searches.
    static int NodeChildCheck(std::uint32_t flags, CQoDtb* dtb, std::uint32_t elemNo,
                              const DtbRecord* rec, CQoSch* sch, double* pDist, int* pBits);
    static int PointDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                              double* pDist, CQoSch* sch);
    static int RectDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                             double* pDist, CQoSch* sch);
    static int LineDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                             double* pDist, CQoSch* sch);
    static int StLineDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                               double* pDist, CQoSch* sch);
    static int ArcDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                            double* pDist, CQoSch* sch);
    static int CirDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                            double* pDist, CQoSch* sch);
    static int EllipseDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                                double* pDist, CQoSch* sch);
    static int PolyLineDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                                 double* pDist, CQoSch* sch);
    static int ElemArrayDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                                  double* pDist, CQoSch* sch);
    static int ElemCheckCallBack(std::uint32_t flags, CQoDtb* dtb, std::uint32_t elemNo,
                                 const DtbRecord* rec, long context);
    static int EasyElemCheckCallBack(std::uint32_t flags, CQoDtb* dtb, std::uint32_t elemNo,
                                     const DtbRecord* rec, long context);
    int DistCheckProcCall(CQoDtbRecord* rec, CQoEntityProc* proc, const DPoint* scale,
                          double* pDist, int* pBits);
    int ElemCheck(::SchElem* cand, const DtbRecord* rec, CQoEntityProc* proc, DPoint* scaleOut,
                  long search);
    int ElemCheck2(::SchElem* cand, const DtbRecord* rec, long search);

    // 1 when an end of the element coincides with the shape's start tip, else its end
    // tip; out = that tip.
    int TipPointCrossCheck(const DtLine* l, DPoint* out) const;
    int TipPointCrossCheck(const DtArc* a, DPoint* out) const;
    int TipPointCrossCheck(const DtEllipse* e, DPoint* out) const;

    // The hit-list order: distance, then element number (ascending under kSchModeTop);
    // never equal (-1 or 1).
    int CompareSchElem(const ::SchElem& l, const ::SchElem& r) const;

private:
    // ---- SchHost: what is not answered above ----
    CQoSch* GetSearch() final { return this; }
    CQoFig* GetSchFig() const final { return GetFig(); }
    int ChildCheck(std::uint32_t flags, CQoDtb* dtb, std::uint32_t elemNo, const DtbRecord* rec,
                   double* dist, int* bits) final {
        return NodeChildCheck(flags, dtb, elemNo, rec, this, dist, bits);
    }

private:
    // The scan and its loop.
    int SchDtb(int nLayNo, const DPoint* pDist, int bTop, DtbLoopProc fn, long lParam);
    int LoopPtrElem(int bTop, DtbLoopProc fn, long lParam);
    int LoopPtrDtb(CQoDtb* dtb, std::uint32_t flags, DtbLoopProc fn, long lParam, int ownParam);
    // Common start of every search: shape, window, segment map, tolerance scaled by the
    // placement of the point's database.
    int RunSearch(int nLayNo, double dDist, std::uint32_t nMax, int bTop, DtbLoopProc fn,
                  long lParam);
    // The same with the caller's element callback, when one is set.
    int RunSearch(int nLayNo, double dDist, std::uint32_t nMax);
    void SetWindow(const DRect& r);
    int QuickWindowCheck(const DtbRecord* rec, const DPoint* scale) const;
    int FindElemNoSchElem(int i, CQoDtb* dtb, std::uint32_t elemNo) const;
    void TreeCheckSchElem();
    DtbLoopProc GetCustamFuncPtr() const { return m_pfnCustam; }
    long GetCustamFuncParam() const { return m_lCustamParam; }
    int GetCustamFuncTop() const { return m_bCustamTop; }

    // Point recognition.
    int FindPoint(int bSort);
    int PointCheckOnLine();
    int PointCheckTip();
    int PointCheckCross();
    int PointCheckCenter();
    int PointCheckMiddle(int bElemDist);
    int PointCheckPole();
    int RecogCheckCorner();
    int GetTipPoint(const DtbRecord* rec, DPoint* start, DPoint* end);
    int GetCornerVector(const CDtPoint& tip, const DtbRecord* rec, CDtLine* out);
    int IsParallel(const DtLine* a, const DtLine* b);
    static int GridCallBack(CQoGrid::GridTranslate* item, unsigned long search);
    void SortSchPoint();
    int SchPointRankCheck();
    int SchPointRankCheckPointRect();
    int GetRank(std::int32_t kind) const;
    int CompareSchPoint(const SchPoint& l, const SchPoint& r) const;
    static int CompareSchPointXY(const SchPoint& l, const SchPoint& r);
    int CompareSchPointRank(const SchPoint& l, const SchPoint& r) const;
    int PolyLine_CrossInit(const DtPolyLine* pl, const DRect* rect, int which, int* count);
    int PolyLine_GetSelfCrossPoint(const DtPolyLine* pl, const DRect* rect);
    int PolyLine_GetCrossPoint(const DtPolyLine* a, const DtPolyLine* b, const DRect* rect);
    DPoint* GetWorkPointArray(int n);
    std::int32_t* GetWorkPolyIndexArray(int n, int which);

    int m_nLayNo = -1;
    DPoint m_dptScale{1.0, 1.0};
    int m_nView = -1;
    DPoint m_dptSchPoint{0.0, 0.0};
    const void* m_pSchData = nullptr;
    DPoint m_dptTip[2]{{kSchNoDist, kSchNoDist}, {kSchNoDist, kSchNoDist}};
    DistCheckFunc m_pfnDistCheck = nullptr;
    DtEllipse m_dtEllipse{};
    std::uint32_t m_dwCmdType = 0;
    std::uint32_t m_dwMode = 0;
    std::uint16_t m_wSegmap = 0;
    DPoint m_dptDist{1e-6, 1e-6};
    CQoElemMask m_maskDraw;
    CQoElemMask m_maskElem;
    std::uint32_t m_nSchPointMax = 50;
    std::vector<::SchElem> m_arySchPointElem;
    std::vector<SchPoint> m_arySchPoint;
    CDPointArray m_aryWorkPoint;
    std::vector<std::int32_t> m_aryWorkIndex[2];
    std::uint32_t m_nSchElemMax = 0xFFFFFFFF;
    std::vector<::SchElem> m_arySchElem;
    std::uint32_t m_dwSchCond = 0;
    int m_nSchElemNum = 0;
    platform::win::POINT m_ptCursorOld{0, 0};
    DRect m_rectSch{{0.0, 0.0}, {0.0, 0.0}};
    CQoArrangeParam m_ArrangeParam;
    DtbLoopProc m_pfnCustam = nullptr;
    long m_lCustamParam = 0;
    int m_bCustamTop = 1;
    ElemEntryCheckFunc m_pfnSchElemEntryCheck = nullptr;
    PointEntryCheckFunc m_pfnSchPointEntryCheck = nullptr;
    std::uint32_t m_nRestartNo = 0;
    CQoDtbRecord m_recWork;
    int m_bPolygonAreaCheck = 0;
    // The closed polygon (scaled as the rectangle is) whose inside and outside decide the
    // points of a polygon point search; the group search sets it around the recognition.
    std::vector<DPoint> m_aryPointArea;
    // Internal copies of shapes that live only during a call (ray, circle, scaled polygon).
    DtLine m_dtLineWork{};
    DtArc m_dtArcWork{};
    DtPolyLine m_dtPolyWork{};
    std::vector<DPoint> m_aryPolyWork;
    // Whether the placement moves anything, kept with every change of it.
    int m_bArrangeMoves = 0;
    // What the layer controller answers for each layer number met, per scan.
    struct LayerAnswer {
        std::int8_t known;
        std::int8_t target;
        std::int8_t shown;  // active or enabled
        DPoint scale;
    };
    const LayerAnswer& AskLayer(CQoLayerCtrl* lc, int layer);
    std::vector<LayerAnswer> m_aryLayerAnswer;
};

// The search behind the host a hit test is handed; null stays null.
inline CQoSch* SearchOf(SchHost* host) {
    return host != nullptr ? host->GetSearch() : nullptr;
}
