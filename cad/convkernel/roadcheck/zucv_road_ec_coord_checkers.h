// The element checkers of the road base-map check that compare positions with the road
// settings of the drawing: road elements outside the latitude/longitude range, and
// distance signs drawn 10 cm or more from their latitude and longitude, amended by
// recomputing both from the drawn point. Both need the road setting block of the options.
#pragma once

#include "cad/convkernel/roadcheck/zucv_road_ec_checker_item.h"

class CZuCvRoadECElemCoordChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemCoordChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};

class CZuCvRoadECElemPointCoordChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemPointCoordChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr* attr) override;
    int DoRevision(CZuCvRoadECAttr* attr) override;
};
