// CQoSchLoop: the loop tracing. A closed outline (a loop) is traced through the connected
// elements of a figure in a loop search database, element by element as the user picks
// them or automatically along the chain of connected elements, then fixed: written into
// the fixed-loop database as a node ("BaseModule::SchLoop") whose children are the loop's
// elements and whose extended attribute "BaseModule::SchLoopNode" (56 bytes, below) holds
// its direction, flags, rectangle, length and area. The node readers take a node of any
// fixed-loop database. The inside operations test and edit the figure against a fixed
// loop; the outline and island searches combine the embedded area search with fixing.
//
// Tracing results: 2 closed, 0 open, -2 no current element or a crossing away from the
// ends, -5 nothing could be added, else the loop database's refusal. Fixing results: 0
// fixed, -1 empty loop or node not written, -3 a single line cannot be closed, -4 the loop
// crosses itself, 5 an equal loop existed (mode 1, deleted), 6 an equal loop exists.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/search/qo_sch_area.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"

class CDPointArray;
class CDtPolyLine;
class CQoDtb;
class CQoDtbRecord;
class CQoElemArray;
class CQoElemMask;
class CQoFig;
class CQoLoop;
class CQoSch;
struct DtbRecord;

// The stored attribute of a loop node, byte for byte.
struct VT_PACKED SchLoopNodeInfo {
    std::int32_t Dir;
    std::uint32_t Flags;
    DRect Rect;
    double Length;
    double Area;
};
static_assert(sizeof(SchLoopNodeInfo) == 56);

class CQoSchLoop : public CQoFigObject {
    VT_DECLARE_DYNCREATE(CQoSchLoop)

public:
    static constexpr const char* kNodeName = "BaseModule::SchLoop";
    static constexpr const char* kNodeInfoName = "BaseModule::SchLoopNode";
    // Flags: the loop is closed; its polylines were rebuilt when it was fixed.
    static constexpr std::uint32_t kNodeClosed = 0x40000;
    static constexpr std::uint32_t kNodePolyRebuilt = 0x80000;
    // The fixing request: the mode in the low 4 bits, and the polyline rebuild.
    static constexpr std::uint32_t kFixModeMask = 0xf;
    static constexpr std::uint32_t kFixRebuildPoly = 0x80000;
    // Display and conditions of the two databases.
    static constexpr int kFixedLoopColor = 0x50002;
    static constexpr int kCurLoopColor = 0x50003;
    static constexpr std::uint32_t kLoopDtbCondition = 0x20001;

    CQoSchLoop();
    ~CQoSchLoop() override;
    // The databases and the area search are embedded and own their records.
    CQoSchLoop(const CQoSchLoop&) = delete;
    CQoSchLoop& operator=(const CQoSchLoop&) = delete;

    // ---- lifetime and binding (1 success, 0 failure) ----
    void SetFig(FigHost* host) override;
    int FigClose(CQoFig* fig) override;
    int Reset();
    int Sleep(int flags);
    int Resume(int flags);
    int SetSch(CQoSch* sch);
    CQoSch* GetSch() const { return m_pSch; }
    static int SchElemEntryCheckFunc(CQoSch* sch, CQoDtb* dtb, std::uint32_t elemNo, const DtbRecord* record);
    int Init(CQoSch* sch, std::uint32_t condition, double errDist);
    int GetDtbNoCurLoop() const;
    int GetDtbNoFixedLoop() const;
    CQoSchLoopDtb& GetCurLoopDtb() { return m_CurLoopDtb; }
    CQoWorkDtb& GetFixedLoopDtb() { return m_FixedLoopDtb; }
    CQoSchArea& GetSchArea() { return m_SchArea; }

    // The condition word and error distance are the current-loop database's.
    std::uint32_t GetCondition() const { return m_CurLoopDtb.GetCondition(); }
    void SetCondition(std::uint32_t c) { m_CurLoopDtb.SetCondition(c); }
    double GetErrDist() const { return m_CurLoopDtb.GetErrDist(); }
    void SetErrDist(double d) { m_CurLoopDtb.SetErrDist(d); }
    int IsZERO(double x) const { return m_CurLoopDtb.IsZERO(x); }
    int GetLastElem(CQoDtbRecord& out) const { return m_CurLoopDtb.GetLastElem(out); }
    int GetJointClose() const { return m_bJointClose; }

    // ---- building the loop ----
    int StartPointAdd(int layer, const DPoint& point);
    int PassPointAdd(int layer, const DPoint& point);
    int EndPointAdd(int layer, const DPoint& point);
    int ElemAdd(const DPoint& point, CQoDtbRecord* record, int step, int autoTrace);
    int OperationGo();
    int OperationFindForward(int step);
    int OperationBack(int n);
    int OperationFixed(int mode, int closeOpen, std::uint32_t request);
    int OperationFixed2(int keepLast, int closeOpen, std::uint32_t request, int* outElemNo);
    int IsClosed(int index);
    int IsEnableMenuBack();
    int IsEnableMenuEndPoint();
    int IsEnableMenuFixed(int ignored, int closeOpen);

    // ---- writing loops directly: the node's record number, 0 on failure ----
    long WriteDtbFix(int step, const CQoLoop& loop, const LinAttr* attr, int arg);
    long WriteDtbFix(int step, CQoElemArray& array, const LinAttr* attr, int arg);

    // ---- fixed-loop queries ----
    int GetCountFixedLoop();
    int GetNodeFixedLoop(int index, CQoDtbRecord* record);
    // Copies the node's fields into the outputs that are not null: 1, or 0 (outputs
    // untouched) when the record has no such attribute or a shorter one.
    static int GetNodeInfoEx(const CQoDtbRecord* rec, int* dir, std::uint32_t* flags, DRect* rect,
                             double* length, double* area);
    static int GetNodeInfoEx(const CQoDtbRecord* rec, int* dir, std::uint32_t* flags, DRect* rect,
                             double* length) {
        return GetNodeInfoEx(rec, dir, flags, rect, length, nullptr);
    }
    // As GetNodeInfoEx with closed = 1 when the closed flag is set, else 0.
    static int GetNodeInfo(const CQoDtbRecord* rec, int* dir, int* closed, DRect* rect, double* length);
    // The index of the equal fixed loop (area < 0: any area), -1 when none.
    int FindFixedLoop(const DRect& rect, double length, double area, CQoDtbRecord* outRecord);
    static int ResetLoopMaxRect(CQoWorkDtb* dtb);
    static int ResetLoopMaxRectFunc(std::uint32_t flags, CQoDtbRecord* record, int baseDtb, int baseElem,
                                    int step, long context);
    // The layer of the node's first child that has one; 0xffff when none has.
    static int GetLoopNodeLayNo(const CQoDtbRecord& node);

    // ---- inside operations (modes: 0 wholly inside, 1 inside or crossing, 2 cut) ----
    struct SortByPolyLineInfo {
        DPoint Point;
        double Position;
    };
    static int CheckLoopInSide(const CQoDtbRecord& node, const DPoint& point);
    // 0 outside, 1 inside, 2 crossing.
    static int CheckLoopInSide(const CQoDtbRecord& node, const CQoDtbRecord& record);
    static int InSideRecFunc(std::uint32_t flags, CQoDtbRecord* child, long context);
    static int GetCrossPoint(const CQoDtbRecord& node, const CQoDtbRecord& record, CDPointArray* points);
    static int SortCrossPointArray(const CQoDtbRecord& record, CDPointArray* points);
    static int SortByPolyLine(const CDtPolyLine& polyline, CDPointArray* points, SortByPolyLineInfo* info);
    int DeleteCurLoopInside(int mode, int dtbNo, const CQoElemMask* mask);
    static int DeleteLoopInside(const CQoDtbRecord& node, int mode, int dtbNo, const CQoElemMask* mask);
    static int DeleteLoopInsideFunc(std::uint32_t flags, CQoDtbRecord* record, long context);
    static int DeleteLoopInside(CQoWorkDtb& workDtb, int mode, int dtbNo, const CQoElemMask* mask);
    static int DeleteLoopAllInsideFunc(std::uint32_t flags, CQoDtbRecord* record, int baseDtb, int baseElem,
                                       int step, long context);
    static int EchgLoopInside(const CQoDtbRecord& node, int mode, int dtbNo, const CQoElemMask* mask, int pen,
                              int color, int lineStyle);
    static int EchgLoopInsideFunc(std::uint32_t flags, CQoDtbRecord* record, long context);
    static int EchgLoopInside(CQoWorkDtb& workDtb, int mode, int dtbNo, const CQoElemMask* mask, int pen,
                              int color, int lineStyle);
    static int EchgLoopAllInsideFunc(std::uint32_t flags, CQoDtbRecord* record, int baseDtb, int baseElem,
                                     int step, long context);
    int LoopInsideSch(CQoWorkDtb* workDtb, const CQoDtbRecord& node, int mode, int dtbNo, const CQoElemMask* mask);
    static int LoopInsideSchFunc(std::uint32_t flags, CQoDtbRecord* record, long context);

    // ---- outline and island search ----
    int AreaSch(CQoFig* fig, int dtbNo, int layer, const DPoint& point);
    int OutLineSch(CQoFig* fig, int dtbNo, int layer, std::uint32_t request, int frameIfNone);
    int AreaSch2(CQoFig* fig, int dtbNo, int layer, const DPoint& point, std::uint32_t request);

protected:
    // Rectangle completion of an open loop of a line-arc-line, two lines or one arc.
    int JointCloseRect();
    // 1 when the candidate leads back to the loop's current end through unique
    // continuations; the chain's element numbers in outElemNos.
    int LoopElemFindReverseConnect(const CQoDtbRecord& record, std::vector<int>* outElemNos);
    int NodeBegin(long* outNo, int direction, std::uint32_t flags, const DRect& rect, double length, double area,
                  int step);
    int NodeEnd();

private:
    // 1 exactly one continuation (in out), 0 none, -1 more than one, -2 crossed away from
    // the ends.
    int LoopElemFindEx(const CQoDtbRecord& record, CQoDtbRecord* out);
    int LoopElemFind(const CQoDtbRecord& record, CQoDtbRecord* out);
    int LoopElemFindForward(CQoDtbRecord* out);
    void LoopSchElem(const CQoDtbRecord& record);
    int LoopSchElemCheckCrossRec(const CQoDtbRecord& record);
    int AreaGo();
    // Adds unique continuations from end on: 2 closed onto the first point without a
    // crossing element, the database's refusal, else result (0 once anything was added).
    int FollowChain(DPoint end, int result, int stopWhenCrossed);
    // The source (figure database and element) of a record of the current loop, or the
    // record's own.
    void SourceOf(const CQoDtbRecord& record, int* dtbNo, int* elemNo) const;
    // Writes the loop's elements as children of the open node.
    int WriteChildren(int closed, std::uint32_t request);
    int ActiveLayer() const;
    // Ends the node written directly: its number, or 0 (node deleted) when no child was
    // written.
    long EndWrittenNode(long nodeNo, long firstChild);
    // Appends a closing line from the current end to the first point (line style 1).
    int AppendLine(const DPoint& from, const DPoint& to, const CQoDtbRecord* attrFrom);

    CQoSch* m_pSch = nullptr;
    CQoWorkDtb m_FixedLoopDtb;
    CQoSchLoopDtb m_CurLoopDtb;

protected:
    // A derived class may ask that open loops be completed to rectangles first.
    int m_bJointClose = 0;

private:
    CQoSchArea m_SchArea;
};

