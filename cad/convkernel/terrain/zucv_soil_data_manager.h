// The soil data manager: amounts per search point (the stations of a route held inside
// it) for the area and the slope borders, the border colours, the symbol and name master
// list, the grids' titles and active cells, and a modified flag. Every change goes to the
// attached observers as a numbered event:
//   1 border symbol or name changed, colour set (border index); 2 border added (index);
//   3 border removed (index, -1 all); 4 area, 5 slope amount changed (border index);
//   6 cleared; 7 saved; 8 initialised, amounts removed (active search point), soil
//   digits stored; 9 border kind set (kind); 10 active border cell moved; 11 colour row
//   set (row); 12, 13 active amount row set with the area, slope kind active (previous
//   row); 14 search point set (index); 22 to 27 the master list (init, stored, added,
//   removed, active cell, fixed); 28 draw setting set.
// Events 0 to 6 mark the data modified and 7 unmodified.
//
// The soil data live in the route file as "SoilData" beside the stations; the older
// soil data file and the master file are tree settings files.
#pragma once

#include <cstdint>

#include "cad/convkernel/road/zucv_rosen_data.h"
#include "cad/convkernel/terrain/zucv_soil_manager_base.h"

class CQoFig;
class CZuTreeIni;
class CZuXmlNode;

class CZuCvSoilDataManager : public CZuCvSoilManagerBase {
public:
    enum BorderType { BorderTypeArea = 0, BorderTypeSlope = 1 };
    enum AmountInfoType { AmountInfoArea = 0, AmountInfoSlope = 1, AmountInfoActive = 2 };

    CZuCvSoilDataManager();
    ~CZuCvSoilDataManager() override = default;
    CZuCvSoilDataManager(const CZuCvSoilDataManager&) = delete;
    CZuCvSoilDataManager& operator=(const CZuCvSoilDataManager&) = delete;

    int OnZuCvSubjectEvent(std::uint32_t id, std::int32_t param) override;

    // ---- Search points (-1: the active one) ----
    const CZuCvRosenData& GetRosenData() const { return m_RosenData; }
    const CZuCvSearchPointList& GetSearchPointList() const { return m_SearchPoints; }
    int GetSearchPointCount() const { return m_RosenData.GetCount(); }
    int GetActiveSearchPointIndex() const { return m_nActiveSearchPoint; }
    void SetActiveSearchPointIndex(int index, int notify);
    CString GetSearchName(int index) const;
    CString GetDistance(int index) const;
    CString GetRealDistance(int index) const;
    std::uint32_t GetSPHashValue(int index) const;
    int GetSPIndex(std::uint32_t hash) const { return m_RosenData.GetSPIndex(hash); }
    int SaveRosenXML(const char* path) { return m_RosenData.SaveXML(path); }
    void GetSPFigureInfo(int& decimals, int& kept) const;
    void GetSoilFigureInfo(int& decimals, int& kept) const;
    int SetSoilFigureInfo(int decimals, int kept);

    // ---- Master list ----
    CZuCvSoilMasterData* GetMasterData() { return m_pMasterData; }
    const CZuCvSoilMasterData* GetConstMasterData() const { return m_pMasterData; }

    // ---- Borders ----
    CZuCvBorders* GetActiveBorders() { return m_nActiveBorder ? m_pAreaBorders : m_pSlopeBorders; }
    const CZuCvBorders* GetActiveConstBorders() const { return m_nActiveBorder ? m_pAreaBorders : m_pSlopeBorders; }
    CZuCvBorders* GetAreaBorders() { return m_pAreaBorders; }
    const CZuCvBorders* GetConstAreaBorders() const { return m_pAreaBorders; }
    CZuCvBorders* GetSlopeBorders() { return m_pSlopeBorders; }
    const CZuCvBorders* GetConstSlopeBorders() const { return m_pSlopeBorders; }

    // ---- Amounts (the border's row, the search point; -1 the active one) ----
    void SetAmount(int borderIndex, const char* text, int notify, int searchPoint = -1);
    void SetArea(int borderIndex, const char* text, int notify, int searchPoint = -1);
    void SetSlope(int borderIndex, const char* text, int notify, int searchPoint = -1);
    int SetActiveAmount(const char* text, int notify);
    CString GetAmount(int borderIndex, int searchPoint = -1) const;
    CString GetArea(int borderIndex, int searchPoint = -1) const;
    CString GetSlope(int borderIndex, int searchPoint = -1) const;
    CString GetRealAmount(int borderIndex, int searchPoint = -1) const;
    const AmountInfo* GetAreaAmountInfo(int borderIndex, int searchPoint = -1) const;
    const AmountInfo* GetSlopeAmountInfo(int borderIndex, int searchPoint = -1) const;
    void RemoveAllAmount(int notify);

    // ---- State ----
    int IsModifyData() const { return m_bModify; }
    void SetModifyFlag(int flag) { m_bModify = flag; }
    void Initialize() { OnZuCvSubjectEvent(8, 0); }
    void Clear() { OnZuCvSubjectEvent(6, 0); }
    // Both border lists, the amounts and the colours go; stations and master list stay.
    void RemoveAllSoilData();

    // ---- Files ----
    // The soil part into the route file at the path, the rest of the file kept: 1.
    int SaveXML(const char* path);
    // Route and soil part; non-zero when a border or an amount was read. The model
    // changes only when the route file could be read.
    int LoadXML(const char* path);
    // Takes over an old soil data file as stations and amounts: 1 when it had search
    // points. The model changes only then.
    int LoadFromDataFile(const char* path);

private:
    int Resolve(int searchPoint) const { return searchPoint == -1 ? m_nActiveSearchPoint : searchPoint; }
    // The search point (-1 the active one), or -1 with the diagnostic of the function.
    int CheckedIndex(int index, const char* function) const;
    CZuCvAmountInfoArray* GetInfoArray(int searchPoint, AmountInfoType type) const;
    CString AmountCell(int isArea, int row) const override { return isArea ? GetArea(row, -1) : GetSlope(row, -1); }
    const CZuCvBorders* BordersOf(AmountInfoType type) const;
    void StoreAmount(AmountInfoType type, int borderIndex, const char* text, int notify, int searchPoint);
    CString AmountText(AmountInfoType type, int borderIndex, int searchPoint, int digits) const;
    const AmountInfo* AmountInfoOf(AmountInfoType type, int borderIndex, int searchPoint) const;
    static int SetAmount(std::uint32_t key, const char* text, CZuCvAmountInfoArray& array);
    static CString GetAmount(std::uint32_t key, const CZuCvAmountInfoArray* array, int digits);
    static CString GetRealAmount(std::uint32_t key, const CZuCvAmountInfoArray* array);

    int SaveBorderToXML(BorderType type, CZuXmlNode& node) const;
    int SaveAmountData(BorderType type, CZuXmlNode& node) const;
    // Some search point has an amount of a current border of the kind.
    int HasAmounts(BorderType type) const;
    int LoadBorderFromXML(BorderType type, const CZuXmlNode& node);
    int LoadAmountData(BorderType type, const CZuXmlNode& node);
    std::vector<CString> LoadBorderFromDataFile(CZuTreeIni& ini, BorderType type);
    void SaveBorderToDataFile(CZuTreeIni& ini, BorderType type) const;
    // The data of a manager that finished loading become this one's (observers, master
    // list, titles and kind stay).
    void TakeSoilData(CZuCvSoilDataManager& loaded);

    CZuCvRosenData m_RosenData;
    CZuCvSearchPointList m_SearchPoints;
    int m_nActiveSearchPoint = -1;
    int m_bModify = 0;
};
