// The element checkers of the road base-map check that judge the values of a road
// attribute: the setting date and its validity period, the nine values of a distance sign
// (距離標) and the five of a station (測点). A missing value, or one of the wrong form or
// range, is an error; numbers are amended by reformatting them and writing the road
// attribute anew, latitude and longitude by recomputing them from the drawn point.
//
// Out-of-range station heights and slopes are not amendable: reformatting cannot put a
// value in range, and a made-up "0.000" would pass the check. A distance-sign height out
// of range becomes "9999.999", the value that stands for a height not obtained.
#pragma once

#include "cad/convkernel/roadcheck/zucv_road_ec_checker_item.h"

// The setting date is amended to "不明".
class CZuCvRoadECElemNotSettingDateChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotSettingDateChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    // 1 when the element fails the test.
    virtual int Check(const RECElemCheckInfo& info, CQoDtbRecord* record);
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

// Needs the road setting block of the options: without one there is no period and no finding.
class CZuCvRoadECElemDateChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemDateChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    // 1 when the element fails the test.
    virtual int Check(const RECElemCheckInfo& info, CQoDtbRecord* record);
};

class CZuCvRoadECElemNotRouteNumChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotRouteNumChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};

class CZuCvRoadECElemNotGenkyukbnChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotGenkyukbnChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};

class CZuCvRoadECElemNotJyogekbnChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotJyogekbnChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};

class CZuCvRoadECElemNotPrefixChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotPrefixChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};

class CZuCvRoadECElemNotDistanceChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotDistanceChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemNotKindChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotKindChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};

// Amendable for a point of a drawing with road settings.
class CZuCvRoadECElemNotLatitudeChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotLatitudeChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    // 1 when the element fails the test.
    virtual int Check(const RECElemCheckInfo& info, CQoDtbRecord* record);
    int IsRevision(CZuCvRoadECAttr* attr) override;
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

// Amendable for a point of a drawing with road settings.
class CZuCvRoadECElemNotLongitudeChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotLongitudeChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    // 1 when the element fails the test.
    virtual int Check(const RECElemCheckInfo& info, CQoDtbRecord* record);
    int IsRevision(CZuCvRoadECAttr* attr) override;
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemNotHeightChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotHeightChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemNotStationNumChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotStationNumChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
};

class CZuCvRoadECElemNotStationDistanceChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotStationDistanceChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr*) override { return 1; }
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemNotStationHeightChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotStationHeightChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr* attr) override;
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemNotStationRightSlopeChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotStationRightSlopeChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr* attr) override;
    int DoRevision(CZuCvRoadECAttr* attr) override;
};

class CZuCvRoadECElemNotStationLeftSlopeChecker : public CZuCvRoadECElemCustomCheckerItem {
    VT_DECLARE_DYNCREATE(CZuCvRoadECElemNotStationLeftSlopeChecker)

public:
    CString GetTitle(const ErrorItemPlam& plam) const override;
    int GetKubun() const override;
    CString GetTextInfo(const ErrorItemPlam& plam) const override;
    int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) override;
    int IsRevision(CZuCvRoadECAttr* attr) override;
    int DoRevision(CZuCvRoadECAttr* attr) override;
};
