#include "cad/convkernel/bindings/small_bindings.h"

#include <cstring>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/bindings/binding_instances.h"
#include "cad/kernel/util/num_string.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_sink.h"

namespace dynlib = platform::win::dynlib;
using platform::ui::MB_ICONINFORMATION;
using platform::ui::MB_OK;

namespace {

// The buffers the import library reads its install root from and writes the route
// file's path into.
constexpr size_t kPathBuffer = 260;
constexpr int kNoLibrary = 1000;

CTrxUtils* g_pTrxUtils = nullptr;
CImportLdDataManager* g_pImportLdDataManager = nullptr;
CZuBatchCreateSPManager* g_pBatchCreateSPManager = nullptr;
CZuBelmoreDLL* g_pZuBelmoreDLL = nullptr;

}  // namespace

std::vector<ZuCvStationData> CZuBatchCreateSPManager::m_BatchCreateStationPnts;

CTrxUtils::CTrxUtils() {
    if (m_library.Load("Common Files/Bin/", "TrxUtils.dll")) {
        m_pShowFAQTopPage = m_library.Find<decltype(m_pShowFAQTopPage)>("ShowFAQTopPage");
        m_pExecuteTeamViewer = m_library.Find<decltype(m_pExecuteTeamViewer)>("ExecuteTeamViewer");
    } else {
        // The framework's own box, not the kernel's.
        platform::ui::ShowMessageBox(ZuCvString(16007), "", MB_OK);
    }
}

int CTrxUtils::ShowFAQTopPage(const char* text) {
    if (m_pShowFAQTopPage == nullptr) return kNoLibrary;
    dynlib::FloatingPointGuard guard;
    return m_pShowFAQTopPage(text);
}

int CTrxUtils::ExecuteTeamViewer() {
    if (m_pExecuteTeamViewer == nullptr) return kNoLibrary;
    dynlib::FloatingPointGuard guard;
    return m_pExecuteTeamViewer();
}

CTrxUtils* GetTrxUtils() {
    if (g_pTrxUtils == nullptr) g_pTrxUtils = new CTrxUtils;
    return g_pTrxUtils;
}

CImportLdDataManager::CImportLdDataManager() {
    // Without the file the feature is simply not there: nothing is said.
    if (!m_library.Load("Common Files/Bin/", "ImportLdData.dll")) {
        if (m_library.IsFileExist()) ZuMessageBox(ZuCvString(16684), MB_ICONINFORMATION, 0);
        return;
    }
    m_pImportLdRosen = m_library.Find<decltype(m_pImportLdRosen)>("ImportLdRosen");
}

int CImportLdDataManager::IsDllValids() const {
    return m_library.IsLoaded() && m_pImportLdRosen != nullptr ? 1 : 0;
}

int CImportLdDataManager::ImportLdRosen(CString& routeFile) {
    char input[kPathBuffer] = {};
    const CString root = GetZuOutsideLibraryRoot();
    std::strncpy(input, root, kPathBuffer - 1);
    char output[kPathBuffer + 1] = {};
    platform::ui::ScopedWaitCursor wait;
    if (!IsDllValids()) return 0;
    bool imported = false;
    const bool returned = dynlib::CallOutside([&] { imported = m_pImportLdRosen(input, output) != 0; });
    if (!returned) {
        ZuMessageBox(ZuCvString(16687), MB_ICONINFORMATION, 0);
        return 0;
    }
    if (!imported) return 0;
    if (!CZuCvRosenData::IsReadVersion(output)) {
        ZuMessageBox(ZuCvString(16685), MB_ICONINFORMATION, 0);
        return 0;
    }
    routeFile = output;
    return 1;
}

CImportLdDataManager* GetImportLdDataManager() {
    if (g_pImportLdDataManager == nullptr) g_pImportLdDataManager = new CImportLdDataManager;
    return g_pImportLdDataManager;
}

CZuBatchCreateSPManager::CZuBatchCreateSPManager() {
    if (m_library.Load("Assembly/", "ZuSktManager.dll"))
        m_pExecute = m_library.Find<decltype(m_pExecute)>("Execute");
}

int CZuBatchCreateSPManager::IsDllValids() const {
    return m_library.IsLoaded() && m_pExecute != nullptr ? 1 : 0;
}

void CZuBatchCreateSPManager::ExecuteCallBackFunc(ZuSktCallBackInfo info) {
    ZuCvStationData point;
    point.sName = info.name != nullptr ? info.name : "";
    point.dAddDistance = CQoNumString(info.value != nullptr ? info.value : "").GetDouble();
    m_BatchCreateStationPnts.push_back(point);
}

int CZuBatchCreateSPManager::BatchCreateSPs(std::vector<ZuCvStationData>& points) {
    if (!IsDllValids()) {
        ZuMessageBox(ZuCvString(16686), MB_OK, 0);
        return 0;
    }
    m_BatchCreateStationPnts.clear();
    points.clear();
    dynlib::FloatingPointGuard guard;
    if (m_pExecute(&CZuBatchCreateSPManager::ExecuteCallBackFunc) == 0) return 0;
    points = m_BatchCreateStationPnts;
    return 1;
}

CZuBatchCreateSPManager* GetBatchCreateSPManager() {
    if (g_pBatchCreateSPManager == nullptr) g_pBatchCreateSPManager = new CZuBatchCreateSPManager;
    return g_pBatchCreateSPManager;
}

CZuBelmoreDLL::CZuBelmoreDLL() {
    if (m_library.Load("Assembly/", "Zu.Belmore.Native.dll")) {
        m_library.KeepLoaded();
        m_pLoadZuEnvironment = m_library.Find<decltype(m_pLoadZuEnvironment)>("LoadZuEnvironment");
    } else {
        DebugAssert(0, "CZuBelmoreDLL::CZuBelmoreDLL()でLoadLibrary失敗。");
    }
}

CZuBelmoreDLL* CZuBelmoreDLL::GetInstance() {
    if (g_pZuBelmoreDLL == nullptr) g_pZuBelmoreDLL = new CZuBelmoreDLL;
    return g_pZuBelmoreDLL;
}

int CZuBelmoreDLL::SetDefaultZuEnvironment() {
    if (m_pLoadZuEnvironment == nullptr) {
        DebugAssert(0, "CZuBelmoreDLL::LoadZuEnvironment()でm_LoadEnvironmentProcがNULL");
        return 0;
    }
    dynlib::FloatingPointGuard guard;
    return m_pLoadZuEnvironment() != 0 ? 1 : 0;
}

void ZuCvUnloadSmallBindings() {
    delete g_pTrxUtils;
    g_pTrxUtils = nullptr;
    delete g_pImportLdDataManager;
    g_pImportLdDataManager = nullptr;
    delete g_pBatchCreateSPManager;
    g_pBatchCreateSPManager = nullptr;
    CZuBatchCreateSPManager::m_BatchCreateStationPnts.clear();
    delete g_pZuBelmoreDLL;
    g_pZuBelmoreDLL = nullptr;
}
