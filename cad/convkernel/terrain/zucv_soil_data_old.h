// The earlier form of the soil data manager: the same borders, amounts, colours, master
// list and titles, but with search points of its own (a name and a distance each)
// instead of the stations of a route. It reads and writes the soil data file, through
// which its data reach the current manager. Events:
//   1 initialised; 2 border changed or colour set (border index); 3 border added; 4
//   border removed (-1 all); 5 border kind set; 6 area, 7 slope amount set (border
//   index); 8 border cell moved; 9 colour row set; 10, 11 active amount row set (area,
//   slope active; previous row); 12 search point set; 13 added or inserted; 14 removed
//   (-1 all); 15, 16 moved up, down (new index); 17 name set (active index); 18 name
//   set, second notice; 19 distance set (active index); 20 to 25 the master list; 26
//   draw setting set.
#pragma once

#include <cmath>
#include <cstdint>

#include "cad/convkernel/terrain/zucv_soil_manager_base.h"
#include "platform/mfc/list.h"

class CQoFig;
class CZuTreeIni;

using AmountInfoOld = AmountInfo;
using BorderInfoOld = BorderInfo;
using MasterInfoOld = MasterInfo;
using BorderClassifyOld = BorderClassify;
using SoilDrawSetOld = SoilDrawSet;

class CZuCvSoilDataStrOld : public CZuCvSoilDataStr {};

class CZuCvAmountInfoArrayOld : public CZuCvAmountInfoArray {
public:
    CZuCvAmountInfoArrayOld() : CZuCvAmountInfoArray(kZuCvSoilFamilyOld) {}
};

class CZuCvBordersOld : public CZuCvBorders {
public:
    explicit CZuCvBordersOld(CMVCEventSubject* parent) : CZuCvBorders(parent, kZuCvSoilFamilyOld) {}
    // Always a new key.
    int AddInfo(int notify) { return CZuCvBorders::AddInfo(notify, nullptr); }
};

class CZuCvSoilMasterDataOld : public CZuCvSoilMasterData {
public:
    explicit CZuCvSoilMasterDataOld(CMVCEventSubject* parent) : CZuCvSoilMasterData(parent, kZuCvSoilFamilyOld) {}
};

class CZuCvSearchPointOld {
public:
    CString GetSearchName() const { return m_strName; }
    void SetSearchName(const char* name) { m_strName = name != nullptr ? name : ""; }
    // One decimal, empty without a distance.
    CString GetDistance() const;
    // A negative distance is refused.
    void SetDistance(double distance);
    // Empty: no distance; a negative one is refused.
    void SetDistance(const char* text);
    CZuCvAmountInfoArrayOld* GetAreaInfo() { return &m_Area; }
    CZuCvAmountInfoArrayOld* GetSlopeInfo() { return &m_Slope; }

private:
    CZuCvAmountInfoArrayOld m_Area;
    CZuCvAmountInfoArrayOld m_Slope;
    CString m_strName;
    double m_dDistance = std::nan("");
};

// The search points in display order; owns them.
class CZuCvSearchPointListOld {
public:
    CZuCvSearchPointListOld() : m_list(10) {}
    ~CZuCvSearchPointListOld() { RemoveAllData(); }
    CZuCvSearchPointListOld(const CZuCvSearchPointListOld&) = delete;
    CZuCvSearchPointListOld& operator=(const CZuCvSearchPointListOld&) = delete;

    POSITION CreateTail();
    POSITION InsertData(POSITION position);
    POSITION InsertData(int index);
    CZuCvSearchPointOld* GetData(POSITION position) const;
    CZuCvSearchPointOld* GetData(int index) const;
    int GetDataCount() const { return static_cast<int>(m_list.GetCount()); }
    int ReplaceData(int a, int b);
    int RemoveData(int index);
    int RemoveAllData();

private:
    CPtrList m_list;
};

class CZuCvSoilDataManagerOld : public CZuCvSoilManagerBase {
public:
    CZuCvSoilDataManagerOld();
    ~CZuCvSoilDataManagerOld() override = default;
    CZuCvSoilDataManagerOld(const CZuCvSoilDataManagerOld&) = delete;
    CZuCvSoilDataManagerOld& operator=(const CZuCvSoilDataManagerOld&) = delete;

    // ---- Search points (-1: the active one where noted) ----
    int GetSearchPointCount() const { return m_SearchPoints.GetDataCount(); }
    int GetActiveSearchPointIndex() const { return m_nActiveSearchPoint; }
    POSITION AddSearchPoint(int notify);
    POSITION InsertSearchPoint(int index, int notify);
    int RemoveSearchPoint(int index, int notify);
    int RemoveSearchPointAll(int notify);
    void SetActiveSearchPointIndex(int index, int notify);
    int MoveUpActiveSearchPoint(int notify);
    int MoveDownActiveSearchPoint(int notify);
    void SetSearchName(const char* name, int notify, int notify2);
    CString GetSearchName(int index) const;
    void SetDistance(double distance, int notify);
    void SetDistance(const char* text, int notify);
    CString GetDistance(int index) const;

    // ---- Amounts, always set on the active search point ----
    void SetAmount(int borderIndex, const char* text, int notify);
    void SetArea(int borderIndex, const char* text, int notify);
    void SetSlope(int borderIndex, const char* text, int notify);
    int SetActiveAmount(const char* text, int notify);
    CString GetAmount(int borderIndex, int searchPoint = -1) const;
    CString GetArea(int borderIndex, int searchPoint = -1) const;
    CString GetSlope(int borderIndex, int searchPoint = -1) const;
    // ---- Borders, colours, titles, master list ----
    CZuCvBordersOld* GetActiveBorders() { return static_cast<CZuCvBordersOld*>(ActiveBordersBase()); }
    const CZuCvBordersOld* GetActiveConstBorders() const { return static_cast<CZuCvBordersOld*>(ActiveBordersBase()); }
    CZuCvBordersOld* GetAreaBorders() { return static_cast<CZuCvBordersOld*>(m_pAreaBorders); }
    CZuCvBordersOld* GetSlopeBorders() { return static_cast<CZuCvBordersOld*>(m_pSlopeBorders); }
    const CZuCvBordersOld* GetConstAreaBorders() const { return static_cast<CZuCvBordersOld*>(m_pAreaBorders); }
    const CZuCvBordersOld* GetConstSlopeBorders() const { return static_cast<CZuCvBordersOld*>(m_pSlopeBorders); }
    CZuCvSoilMasterDataOld* GetMasterData() { return static_cast<CZuCvSoilMasterDataOld*>(m_pMasterData); }
    const CZuCvSoilMasterDataOld* GetConstMasterData() const { return static_cast<CZuCvSoilMasterDataOld*>(m_pMasterData); }
    void Initialize() { OnZuCvSubjectEvent(1, 0); }

    // ---- Files ----
    // The whole model as a soil data file ("Default" for a null name): the save result.
    int SaveToDataFile(const char* path, const char* fileName);
    // 1 when the file had search points; the model changes only then.
    int LoadFromDataFile(const char* path);

private:
    CZuCvSearchPointOld* Active() const { return m_SearchPoints.GetData(m_nActiveSearchPoint); }
    void StoreAmount(int area, int borderIndex, const char* text, int notify);
    CString AmountText(int area, int borderIndex, int searchPoint) const;
    CString AmountCell(int isArea, int row) const override { return isArea ? GetArea(row) : GetSlope(row); }

    CZuCvSearchPointListOld m_SearchPoints;
    int m_nActiveSearchPoint = -1;
};
