// Four small bindings of the family's outside libraries (pattern of outside_library.h):
//   CTrxUtils               "Common Files/Bin/TrxUtils.dll"      FAQ page, remote support
//   CImportLdDataManager    "Common Files/Bin/ImportLdData.dll"  import of a sibling
//                                                                product's route data
//   CZuBatchCreateSPManager "Assembly/ZuSktManager.dll"          station points in one go
//   CZuBelmoreDLL           "Assembly/Zu.Belmore.Native.dll"     default environment
// One instance each per process, made with its library by the getter's first call and
// deleted when the converter kernel unloads (which frees each library but Belmore's, that
// stays loaded). User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/bindings/outside_library.h"
#include "cad/convkernel/road/zucv_rosen_data.h"
#include "platform/mfc/object.h"

class CTrxUtils {
public:
    CTrxUtils();
    virtual ~CTrxUtils() = default;
    // The library's answers; 1000 without the library or the export.
    int ShowFAQTopPage(const char* text);
    int ExecuteTeamViewer();

private:
    CZuOutsideLibrary m_library;
    std::int32_t (*m_pShowFAQTopPage)(const char*) = nullptr;
    std::int32_t (*m_pExecuteTeamViewer)() = nullptr;
};
CTrxUtils* GetTrxUtils();

class CImportLdDataManager : public CObject {
public:
    CImportLdDataManager();
    int IsDllValids() const;
    // 1 and the path of the route file the library made, or 0 (routeFile unchanged).
    int ImportLdRosen(CString& routeFile);

private:
    CZuOutsideLibrary m_library;
    std::uint8_t (*m_pImportLdRosen)(char*, char*) = nullptr;
};
CImportLdDataManager* GetImportLdDataManager();

// A station point as the library hands it to the callback: name and number as texts.
struct ZuSktCallBackInfo {
    const char* name;
    const char* value;
};

class CZuBatchCreateSPManager : public CObject {
public:
    CZuBatchCreateSPManager();
    int IsDllValids() const;
    // 1 and the created points in the order the library reported them, or 0 with the
    // caller's points empty (or, without the library, unchanged).
    int BatchCreateSPs(std::vector<ZuCvStationData>& points);
    std::vector<ZuCvStationData> NewVector() const { return {}; }
    // The library's callback: one station point more for the running batch.
    static void ExecuteCallBackFunc(ZuSktCallBackInfo info);
    // The points of the last run, kept until the next one.
    static std::vector<ZuCvStationData> m_BatchCreateStationPnts;

private:
    CZuOutsideLibrary m_library;
    std::uint8_t (*m_pExecute)(void (*)(ZuSktCallBackInfo)) = nullptr;
};
CZuBatchCreateSPManager* GetBatchCreateSPManager();

class CZuBelmoreDLL : public CObject {
public:
    static CZuBelmoreDLL* GetInstance();
    CZuBelmoreDLL();
    // The library's answer as 0 or 1; 0 without it.
    int SetDefaultZuEnvironment();

private:
    CZuOutsideLibrary m_library;
    std::uint8_t (*m_pLoadZuEnvironment)() = nullptr;
};
