// A road route: its station points in route order, each with a name and an additive
// distance (metres from the route's start), the station kind and interval, and the path
// of the route file it was read from or written to. Every station carries a 32-bit hash
// made when it is created; cross sections and soil data refer to stations by it, so a
// station keeps its identity when it is renamed, moved or when others are inserted.
//
// Indexes outside the list raise CInvalidArgException where the members say so, before
// anything changes; refused edits change nothing and report nothing.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/road/zucv_qo_array.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/object.h"

// A station point. A new one has an empty name and no distance (NaN).
struct ZuCvStationData {
    CString sName;
    double dAddDistance = GetQNaN();
};

enum Sp_Kind : std::int32_t {
    Sp_Kind_No = 0,  // numbered at a fixed interval ("NO")
    Sp_Kind_Sp = 1,  // free names ("SP")
};

// The result of reading a route file.
enum FileLoadResult : int {
    LoadFailed = 0,
    NoRouteData = 1,
    NewerVersion = 2,
    NoStationData = 3,
    Loaded = 4,
};

class CZuCvRosenData : public CObject {
public:
    CZuCvRosenData();
    CZuCvRosenData(const CZuCvRosenData& other);
    // The batch of stations of the station batch creator, each placed by its distance.
    explicit CZuCvRosenData(const std::vector<ZuCvStationData>& points);
    CZuCvRosenData& operator=(const CZuCvRosenData& other);
    ~CZuCvRosenData() override;

    // ---- Access ----
    int GetCount() const { return m_aryStation.GetSize(); }
    // A copy; outside the list an empty name and NaN.
    ZuCvStationData GetAt(int index) const;
    // The first station of the same name (letter case aside) whose distance differs by
    // less than 1e-8; -1 when none.
    int Find(const ZuCvStationData& station) const;
    CString GetStationPntName(int index) const;
    void SetStationPntName(int index, const char* name);
    // The station's key; 0 outside the list or when it has none.
    std::uint32_t GetHashValue(int index) const;
    int IsExistHash(std::uint32_t hash) const;
    int GetSPIndex(std::uint32_t hash) const;
    double GetPreStationPntAddDist(int index) const;
    double GetNextStationPntAddDist(int index) const;
    // The single distance (additive distance minus the previous one; 0 for station 0 and
    // outside the list).
    double GetDistanceDouble(int index) const;
    // Display texts with the station decimals of the figure settings; empty for NaN.
    CString GetDistance(int index) const;
    CString GetAddDistance(int index) const;
    // Exactly eight decimals, the form of the route file.
    CString GetAddDistanceReal(int index) const;

    // ---- Editing ----
    int Add();
    void Insert(int index, const char* name, double distance);
    std::uint32_t AutoInsert(const char* name, const char* addDistance);
    void Delete(int index);
    void DeleteAll();
    void Replace(int index1, int index2);
    void SetAddDistance(int index, double value);
    void SetAddDistance(int index, const char* text);
    void SetDistance(int index, double value);
    void SetDistance(int index, const char* text);
    void InsertAddDistance(int index, double value);
    void InsertAddDistance(int index, const char* text);

    int GetSPInterval() const { return m_nSPInterval; }
    void SetSPInterval(int interval) { m_nSPInterval = interval; }
    Sp_Kind GetSPKind() const { return m_eSPKind; }
    void SetSPKind(Sp_Kind kind) { m_eSPKind = kind; }
    const CQoPathString& GetRosenFilePath() const { return m_sFilePath; }
    void SetRosenFilePath(const char* path) { m_sFilePath = path != nullptr ? path : ""; }

    // ---- Names and distances ----
    static int IsKName(const char* name);
    double CalcDistance(int index) const;
    double CalcAddDistance(int index) const;

    // ---- Route file ----
    FileLoadResult LoadXML(const char* path);
    int LoadActivePath();
    int SaveXML(const char* path);
    int SaveActivePath();
    static int IsReadVersion(const char* path);
    static int GetStationPntCount(const char* path);
    static int GetXSectionDataCount(const char* path);
    static int GetSoilDataCount(const char* path);
    static int GetSoilBorderCount(const char* path);

    // The clock of new station hashes (local time); a test sets a fixed one, null
    // restores the system clock.
    static void SetHashClockForTesting(std::function<std::time_t()> clock);

private:
    std::uint32_t CreateNewHash(std::uint32_t before, std::uint32_t after) const;
    // Inserts a new station with a fresh key at the position.
    std::uint32_t InsertStation(int position, const char* name, double distance);
    void CheckIndex(int index) const;
    ZuCvStationData& StationAt(int index) { return *m_aryStation.GetAt(index); }
    const ZuCvStationData& StationAt(int index) const { return *m_aryStation.GetAt(index); }
    void CopyStations(const CZuCvRosenData& other);
    CString DisplayText(double value) const;

    static double CalcKAddDistance(const char* name);
    static CString GetLeftNumToDouble(const char* text);
    static double DoubleRounds(double value);

    int m_nSPInterval = 20;
    Sp_Kind m_eSPKind = Sp_Kind_No;
    CQoPathString m_sFilePath;
    CZuCvAutoDelArray<ZuCvStationData*, ZuCvStationData*, std::uint32_t> m_aryStation;
};
