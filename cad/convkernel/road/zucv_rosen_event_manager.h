// The model behind a route editing screen: it owns the route being edited, keeps the
// selected station, forwards every edit to the route and tells the attached observers
// what happened by an event number:
//   0 station added, 1 inserted, 2 deleted (index), 3 all deleted, 4 name or distance
//   changed (index), 5 stations exchanged, 6 name confirmed (index), 7 station kind about
//   to change, 8 interval changed, 9 stations imported from a table or SIMA data, 10 from
//   another route, 11 saved, 12 loaded, 13 initialised, 14 new route file, 15 route file
//   deleted, 16 selection changed (index), 17 defaults, 18 renamed, 19 decimals changed.
// Events 0 to 10 mark the route modified, 11 to 15 unmodified.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/base/csv_list.h"
#include "cad/convkernel/road/zucv_rosen_data.h"
#include "cad/convkernel/road/zucv_xsections.h"
#include "platform/mfc/array.h"

class CZuCvSimaOud;

struct ZuCvPairRosenParam {
    std::uint32_t hash = 0;       // the station in this route
    std::uint32_t otherHash = 0;  // the corresponding station in the other route
};

struct ZuCvImpRosenParam {
    const CZuCvRosenData* pRosen = nullptr;
    CDWordArray hashes;  // the source stations to import
};

struct ZuCvImpXSectionParam {
    CZuCvXSections* pXSections = nullptr;
    std::vector<ZuCvPairRosenParam> pairs;
};

class CZuCvRosenEventManager : public CMVCEventSubject {
public:
    CZuCvRosenEventManager();
    ~CZuCvRosenEventManager() override;
    CZuCvRosenEventManager(const CZuCvRosenEventManager&) = delete;
    CZuCvRosenEventManager& operator=(const CZuCvRosenEventManager&) = delete;

    // Marks the route modified or not by the event, then asks every observer: the OR of
    // their answers.
    int OnZuCvSubjectEvent(std::uint32_t code, std::int32_t param) override;

    const CZuCvRosenData& GetRosenData() const { return m_RosenData; }
    int IsModified() const { return m_bModified; }

    // ---- Stations ----
    int IsEnableIndex(int index) const { return index >= 0 && index < m_RosenData.GetCount() ? 1 : 0; }
    int AddSP();
    void InsertSP(int index, const char* name, double distance);
    void DeleteSP(int index);
    void DeleteAllSP();
    void ReplaceSP(int index1, int index2);
    void SelChangeStationPnt(int index);
    int GetActiveIndex() const { return m_nActiveIndex; }
    static int GetStationPntCount(const char* path) { return CZuCvRosenData::GetStationPntCount(path); }
    std::uint32_t GetHashValue(int index) const { return m_RosenData.GetHashValue(index); }
    void SetStationPntName(int index, const char* name, int notify);
    CString GetStationPntName(int index) const;
    CString GetDistance(int index) const;
    double GetDistanceDouble(int index) const;
    double GetAddDistanceDouble(int index) const;
    CString GetAddDistance(int index) const;
    void SetDistance(int index, const char* text);
    void SetAddDistance(int index, const char* text);
    CString CalcDistance(int index);
    CString CalcAddDistance(int index);

    // ---- Route settings ----
    Sp_Kind GetSPKind() const { return m_RosenData.GetSPKind(); }
    void SetSPKind(Sp_Kind kind);
    CQoNumString GetInterval() const;
    void SetInterval(const char* interval);
    int GetFigure() const;
    int SetFigure(int decimals);
    void SetDefault() { OnZuCvSubjectEvent(17, 0); }

    // ---- Files ----
    CQoPathString GetActivePath() const;
    void Initialize();
    int Load(const char* path = nullptr);
    int Save(const char* path = nullptr);
    int NewRosen(const char* path);
    int Rename(const char* path);
    void DeleteRosen();
    static int IsExistRosenFile(const char* folder);
    static int IsExistXSectionData(const char* path);
    static int IsExistSoilData(const char* path);
    int IsValidData() const { return m_bValidData; }

    // ---- Imports ----
    void ImportSktMgrCSV(const CZuCvCSVList& table);
    // From SIMA cross-section records (terrain data).
    void ImportSIMA(const std::vector<CZuCvSimaOud*>& records);
    int ImportRosen(const ZuCvImpRosenParam& param, std::vector<ZuCvPairRosenParam>& pairs);
    int ImportXSection(const ZuCvImpXSectionParam& param);
    void GetMatchingSPs(const CZuCvRosenData& other, std::vector<ZuCvPairRosenParam>& pairs,
                        std::vector<std::uint32_t>& unmatched) const;
    const CZuCvXSections& GetPendingXSections() const { return m_XSections; }

private:
    // Whether a SIMA record's points go into the named set: asked once per import (the
    // answer is kept), 0 for a record without points (terrain data).
    int IsAppendCrossData(const CZuCvSimaOud& record, int& answer, const char* setName);
    // The cross-section set last active for the active route file (registry).
    int GetImportXSectionIndex() const;
    void ForgetRosenFile();

    CZuCvRosenData m_RosenData;
    CZuCvXSections m_XSections;
    std::int32_t m_nActiveIndex = -1;
    std::int32_t m_bModified = 0;
    std::int32_t m_bValidData = 1;
};
