// The road check's copy of one element's road attribute (where the element is, its
// figure identifier, the decoded attribute with its flag word) and the lists that file
// these records by data type: point, line, area and everything else. The lists own their
// records; findings point into them.
#pragma once

#include <cstdint>

#include "cad/convkernel/roadcheck/zucv_road_attr.h"
#include "platform/mfc/list.h"
#include "platform/mfc/object.h"

class CZuCvRoadECAttr : public CObject {
public:
    CZuCvRoadECAttr() = default;

    int GetElemNo() const { return m_nElemNo; }
    int GetDtbNo() const { return m_nDtbNo; }
    int GetLayNo() const { return m_nLayNo; }
    CString GetId() const { return m_strId; }
    int GetTypeForElemName() const { return m_nTypeForElemName; }
    const RoadAttrData* GetAttr() const { return &m_Data; }
    RoadAttr GetRoadAttr() const { return m_Data.Attr; }

    void SetElemNo(int no) { m_nElemNo = no; }
    void SetDtbNo(int no) { m_nDtbNo = no; }
    void SetLayNo(int no) { m_nLayNo = no; }
    void SetId(const char* id) { m_strId = id ? id : ""; }
    void SetTypeForElemName(int type) { m_nTypeForElemName = type; }
    void SetAttr(const RoadAttrData& data) { m_Data = data; }

    // Amendments replace one value each.
    void SetSettingDate(const char* s) { m_Data.Attr.Common.SettingDate = s; }
    void SetGIS_ID(const char* s) { m_Data.Attr.Common.GIS_ID = s; }
    void SetRouteNum(int v) { m_Data.Attr.DistanceSign.RouteNum = v; }
    void SetGenKyuKbn(int v) { m_Data.Attr.DistanceSign.GenKyuKbn = v; }
    void SetJyoGeKbn(int v) { m_Data.Attr.DistanceSign.JyoGeKbn = v; }
    void SetPrefix(int v) { m_Data.Attr.DistanceSign.Prefix = v; }
    void SetDistance(const char* s) { m_Data.Attr.DistanceSign.Distance = s; }
    void SetKind(int v) { m_Data.Attr.DistanceSign.Kind = v; }
    void SetLongitude(const char* s) { m_Data.Attr.DistanceSign.Longitude = s; }
    void SetLatitude(const char* s) { m_Data.Attr.DistanceSign.Latitude = s; }
    void SetHeight(const char* s) { m_Data.Attr.DistanceSign.Height = s; }
    void SetStationNum(const char* s) { m_Data.Attr.Station.StationNum = s; }
    void SetStationDistance(const char* s) { m_Data.Attr.Station.Distance = s; }
    void SetStationHeight(const char* s) { m_Data.Attr.Station.Height = s; }
    void SetStationRightSlope(const char* s) { m_Data.Attr.Station.RightSlope = s; }
    void SetStationLeftSlope(const char* s) { m_Data.Attr.Station.LeftSlope = s; }

private:
    int m_nElemNo = -1;
    int m_nDtbNo = -1;
    int m_nLayNo = -1;
    CString m_strId;
    int m_nTypeForElemName = ROAD_DATA_NONE;
    RoadAttrData m_Data;
};

class CZuCvRoadECAttrList : public CObject {
public:
    CZuCvRoadECAttrList() = default;
    ~CZuCvRoadECAttrList() override { RemoveAll(); }
    CZuCvRoadECAttrList(const CZuCvRoadECAttrList&) = delete;
    CZuCvRoadECAttrList& operator=(const CZuCvRoadECAttrList&) = delete;

    // The list of the type: 0 point, 1 line, 2 area, any other value the fourth.
    CObList* GetData(int type);
    const CObList* GetData(int type) const;
    // The new record's position. Its type for the figure name is the data's type, or,
    // for a data without a name index, the type the element's own road figure name needs.
    POSITION AddData(int dtbNo, int layNo, int elemNo, const RoadAttrData& data, const char* id);
    POSITION GetHeadPosition(int type) const { return GetData(type)->GetHeadPosition(); }
    // A null position raises CInvalidArgException.
    CZuCvRoadECAttr* GetNext(int type, POSITION& position) const;
    CZuCvRoadECAttr* GetAt(int type, POSITION position) const;
    // The first record of the type's list with these numbers, or null.
    CZuCvRoadECAttr* FindAttr(int type, int dtbNo, int elemNo) const;
    void RemoveAll();

private:
    static int ListIndex(int type) { return type >= 0 && type <= 2 ? type : 3; }
    CObList m_Lists[4];
};
