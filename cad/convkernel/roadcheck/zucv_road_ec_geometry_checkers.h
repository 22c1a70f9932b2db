// The element checkers of the road base-map check that judge the geometry of road lines
// and areas so that the SXF output stays valid: very short pieces, self-crossing lines,
// ellipse arcs or splines in area outlines, outlines that are open, short, self-crossing,
// or whose holes cross the outline or each other. Lengths are drawing millimetres.
#pragma once

#include "cad/convkernel/roadcheck/zucv_road_ec_checker_item.h"

// Only a polyline is amendable: its short pieces go when nothing else is wrong then.
class CZuCvRoadECElemLineShortChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemLineShortChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    // 1 when the element fails; *applicable 1 when the test applies to it and its geometry
    // was read.
    virtual int Check(const RECElemCheckInfo& info, CQoDtbRecord* record, int* applicable);
    int IsRevision(CZuCvRoadECAttr* attr) override;
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemLineSelfcrossChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemLineSelfcrossChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    // 1 when the element fails; *applicable 1 when the test applies to it and its geometry
    // was read.
    virtual int Check(const RECElemCheckInfo& info, CQoDtbRecord* record, int* applicable);
};

// Applies to area controls; the other area checkers test only areas that pass it.
class CZuCvRoadECElemAreaSplineChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemAreaSplineChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    // 1 when the element fails; *applicable 1 when the test applies to it and its geometry
    // was read.
    virtual int Check(const RECElemCheckInfo& info, CQoDtbRecord* record, int* applicable);
    int IsRevision(CZuCvRoadECAttr* attr) override;
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemAreaNoCloseChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemAreaNoCloseChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemAreaShortChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemAreaShortChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr* attr) override;
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemAreaSelfcrossChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemAreaSelfcrossChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};

class CZuCvRoadECElemAreaMiddleCrossChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemAreaMiddleCrossChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};

class CZuCvRoadECElemAreaMiddleSameCrossChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemAreaMiddleSameCrossChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};
