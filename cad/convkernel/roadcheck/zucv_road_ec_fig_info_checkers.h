// The figure-information checkers of the road base-map check: once per drawing they test
// where the road figures lie (one sheet, not the layout paper), the sheets' coordinate
// system, the three layers a completion plan needs, what the road layers hold and their
// responsibility letter, and that any road figure exists. Findings that list sheets or
// layers carry their names as sub data.
#pragma once

#include "cad/convkernel/roadcheck/zucv_road_ec_checker_item.h"

class CZuCvRoadECFigInfoNoneSheetChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoNoneSheetChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
};

class CZuCvRoadECFigInfoManySheetChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoManySheetChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
};

class CZuCvRoadECFigInfoMakeYoushiChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoMakeYoushiChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
};

// Amends every such sheet to the geodetic system, one undo step each.
class CZuCvRoadECFigInfoMathCoordinateChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoMathCoordinateChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
    int IsRevision() override { return 1; }
    int DoRevision() override;
};

class CZuCvRoadECFigInfoNoneDistanceSignLayerChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoNoneDistanceSignLayerChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
};

class CZuCvRoadECFigInfoNoneStationLayerChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoNoneStationLayerChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
};

class CZuCvRoadECFigInfoNoneCenterlineLayerChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoNoneCenterlineLayerChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
};

class CZuCvRoadECFigInfoNoneDataLayerChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoNoneDataLayerChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
};

// Amends every used road layer to the letter "C"; the host shows other layer names then.
class CZuCvRoadECFigInfoResponsibilityChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoResponsibilityChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
    int IsRevision() override { return 1; }
    int DoRevision() override;
    int IsUIUpdate() override { return 1; }
};

// Runs whatever the switches say.
class CZuCvRoadECFigInfoNoneDataChecker : public CZuCvRoadECFigInfoCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECFigInfoNoneDataChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECFigInfoCheckInfo& info) override;
};
