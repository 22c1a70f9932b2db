// The element checkers of the road base-map check that judge the AttributeSet tag of a
// road attribute (its name, version and designer, and tags that do not belong to the set)
// from the flag word the reader recorded. All four amend by writing the road attribute
// anew, which writes one correct tag with only the set's groups and attributes.
#pragma once

#include "cad/convkernel/roadcheck/zucv_road_ec_checker_item.h"

class CZuCvRoadECElemNotAttributeSetNameChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotAttributeSetNameChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemNotAttributeSetVersionChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotAttributeSetVersionChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemNotDesigneByChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotDesigneByChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemNotAttributesetChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotAttributesetChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};
