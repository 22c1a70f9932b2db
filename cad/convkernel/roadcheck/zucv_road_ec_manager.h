// The road base-map check as hosts drive it: the manager reads the road attribute of
// every element of a drawing into check data, runs the figure-information, element and
// connection checkers in their fixed order, keeps the findings, and amends and re-checks
// up to five passes. A window given to a run is posted 2028 when it starts and 2027 when
// it ends without being stopped (wParam and lParam 0).
#pragma once

#include <cstdint>

#include "cad/convkernel/base/mvc_observer.h"
#include "cad/convkernel/base/number_set.h"
#include "cad/convkernel/roadcheck/zucv_road_connection_index.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_attr.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_checker_item.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_error.h"
#include "platform/mfc/list.h"

class CQoFig;
class CQoDtbRecord;
class QWidget;

class CZuCvRoadECCheckData : public CObject {
public:
    CZuCvRoadECCheckData() = default;
    CZuCvRoadECCheckData(const CZuCvRoadECCheckData&) = delete;
    CZuCvRoadECCheckData& operator=(const CZuCvRoadECCheckData&) = delete;

    void SetFig(CQoFig* fig) { m_pFig = fig; }
    CQoFig* GetFig() const { return m_pFig; }
    POSITION AddDtbData(int dtbNo, int elemNo);
    POSITION AddLayData(int layNo, int nameIndex);
    POSITION AddAttrData(int dtbNo, int layNo, int elemNo, const RoadAttrData& data, const char* id);
    // 1 when the attribute and both number entries were added.
    int AddData(int dtbNo, int layNo, int elemNo, const RoadAttrData& data, const char* id);
    void RemoveAll();
    CZuCvNumberSetList* GetDtbData() { return &m_DtbData; }
    CZuCvNumberSetList* GetLayData() { return &m_LayData; }
    CZuCvRoadECAttrList* GetAttrData() { return &m_AttrData; }
    // Hosts that compare areas build their own; the check data holds none.
    CZuCvRoadReviseWorkDtb* GetReviseWorkDtb() const { return nullptr; }

private:
    CZuCvNumberSetList m_DtbData;
    CZuCvNumberSetList m_LayData;
    CZuCvRoadECAttrList m_AttrData;
    CQoFig* m_pFig = nullptr;  // not owned
};

// Each list owns its checkers, made in the fixed order of the check.
class CZuCvRoadECFigInfoCheckerList : public CObject {
public:
    CZuCvRoadECFigInfoCheckerList();
    ~CZuCvRoadECFigInfoCheckerList() override;
    CZuCvRoadECFigInfoCheckerList(const CZuCvRoadECFigInfoCheckerList&) = delete;
    CZuCvRoadECFigInfoCheckerList& operator=(const CZuCvRoadECFigInfoCheckerList&) = delete;
    int DoCheck(const RECFigInfoCheckInfo& info);
    const CObList& GetCheckers() const { return m_checkers; }

private:
    CObList m_checkers;
};

class CZuCvRoadECElemCheckDataList : public CObject {
public:
    CZuCvRoadECElemCheckDataList();
    ~CZuCvRoadECElemCheckDataList() override;
    CZuCvRoadECElemCheckDataList(const CZuCvRoadECElemCheckDataList&) = delete;
    CZuCvRoadECElemCheckDataList& operator=(const CZuCvRoadECElemCheckDataList&) = delete;
    int DoCheck(const RECElemCheckInfo& info);
    const CObList& GetCheckers() const { return m_checkers; }

private:
    CObList m_checkers;
};

class CZuCvRoadECElemConnectionCheckDataList : public CObject {
public:
    CZuCvRoadECElemConnectionCheckDataList();
    ~CZuCvRoadECElemConnectionCheckDataList() override;
    CZuCvRoadECElemConnectionCheckDataList(const CZuCvRoadECElemConnectionCheckDataList&) = delete;
    CZuCvRoadECElemConnectionCheckDataList& operator=(const CZuCvRoadECElemConnectionCheckDataList&) = delete;
    int DoCheck(const RECElemConnectionCheckInfo& info);
    const CObList& GetCheckers() const { return m_checkers; }
    // A new run: the partners are indexed afresh.
    void ResetIndex() { m_Index.Reset(); }

private:
    CObList m_checkers;
    CZuCvRoadConnectionIndex m_Index;
};

class CZuCvRoadECChecker : public CObject {
public:
    CZuCvRoadECChecker() = default;
    // 1 when any checker added a finding; 0 also when stopped.
    int DoCheck(CZuCvRoadECCheckData* data, CZuCvRoadECErrorData* errors, CZuCvRoadECCheckOption* option);
    CZuCvRoadECFigInfoCheckerList* GetFigInfoCheckerList() { return &m_FigInfo; }
    CZuCvRoadECElemCheckDataList* GetElemCheckerList() { return &m_Elem; }
    CZuCvRoadECElemConnectionCheckDataList* GetConnectionCheckerList() { return &m_Connection; }

private:
    CZuCvRoadECFigInfoCheckerList m_FigInfo;
    CZuCvRoadECElemCheckDataList m_Elem;
    CZuCvRoadECElemConnectionCheckDataList m_Connection;
};

class CZuCvRoadECManager : public CMVCSubject {
public:
    CZuCvRoadECManager() = default;
    CZuCvRoadECManager(const CZuCvRoadECManager&) = delete;
    CZuCvRoadECManager& operator=(const CZuCvRoadECManager&) = delete;

    // The window may be null. 0 when stopped.
    int DoCheck(CQoFig* fig, CZuCvRoadECCheckOption* option, QWidget* window);
    // 1 when at least one amendment succeeded; 0 when none did or when stopped.
    int DoAmend(CQoFig* fig, CZuCvRoadECCheckOption* option, QWidget* window);
    void Stop() { SetStopZuCvRoadCheck(1); }
    CZuCvRoadECErrorData* GetErrorData() { return &m_ErrorData; }
    CZuCvRoadECCheckData* GetCheckData() { return &m_CheckData; }
    void InitErrorData();
    void Update() { Notify(CMVCSubject::Update); }

private:
    int DoCheckFnc(CQoFig* fig, CZuCvRoadECCheckOption* option, QWidget* window);
    void ReadData(CQoFig* fig, CZuCvRoadECCheckOption* option);
    static int CheckDataLoopFunc(std::uint32_t flags, CQoDtbRecord* record, long user);

    CZuCvRoadECCheckData m_CheckData;
    CZuCvRoadECErrorData m_ErrorData;
    CZuCvRoadECChecker m_Checker;
};
