// The connection checkers of the road base-map check, which compare the element under
// check with the other road elements: points and lines of one figure name that lie on
// each other, and stations (測点) that lie on no road centreline (道路中心線) of their
// sheet or on more than one (the end points of two that meet are allowed). The area and
// road-surface checkers describe their findings only; the check does not run them. None
// is amendable. Distances are drawing millimetres.
#pragma once

#include <memory>

#include "cad/convkernel/roadcheck/zucv_road_ec_checker_item.h"

class CQoDtbRecord;

// Compares one element (a segment, polyline or arc) with others; reads it once.
class CThisErrChk {
public:
    explicit CThisErrChk(CQoDtbRecord* record);
    ~CThisErrChk();
    CThisErrChk(const CThisErrChk&) = delete;
    CThisErrChk& operator=(const CThisErrChk&) = delete;
    // 1 when the two lie on each other within 0.01.
    int ErrorCheck(CQoDtbRecord* other);

    struct Geometry;

private:
    CQoDtbRecord* m_pRecord;  // not owned
    bool m_bRead = false;
    std::unique_ptr<Geometry> m_pGeometry;
    std::unique_ptr<Geometry> m_pOther;
};

class CZuCvRoadECElemPointOverlapChecker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemPointOverlapChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
};

// Lines are compared across sheets.
class CZuCvRoadECElemLineOverlapChecker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemLineOverlapChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
};

// Tests nothing: 0, no finding.
class CZuCvRoadECElemAreaOverlapChecker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemAreaOverlapChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
};

// Tests nothing: 0, no finding.
class CZuCvRoadECElemDouroPlantChecker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemDouroPlantChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
};

// Tests nothing: 0, no finding.
class CZuCvRoadECElemDouroSidewalkDivide0Checker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemDouroSidewalkDivide0Checker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
};

// Tests nothing: 0, no finding.
class CZuCvRoadECElemDouroSidewalkDivide2OverChecker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemDouroSidewalkDivide2OverChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
};

// Tests nothing: 0, no finding.
class CZuCvRoadECElemDouroOverlapChecker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemDouroOverlapChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
};

// Tests nothing: 0, no finding.
class CZuCvRoadECElemDouroSpaceChecker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemDouroSpaceChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
};

// A station closer than 5 to a sound centreline of its sheet is on it.
class CZuCvRoadECElemStationUnUpperCenterlineChecker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemStationUnUpperCenterlineChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
};

class CZuCvRoadECElemStationUpperPluralCenterlineChecker : public CZuCvRoadECElemConnectionCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemStationUpperPluralCenterlineChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) override;
    // 0 on none, 1 on the end of one, 2 on the ends of two, 3 on the middle of one, 4 more.
    enum UpperCondition { kUpperNone = 0, kUpperTip = 1, kUpperTwoTips = 2, kUpperMiddle = 3, kUpperTooMany = 4 };
    private:
    static UpperCondition OrUpperCondition(UpperCondition current, UpperCondition added);
};
