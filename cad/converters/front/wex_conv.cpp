#include "cad/converters/front/wex_conv.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "cad/converters/front/fig_conv_family.h"
#include "cad/converters/front/import_base.h"
#include "cad/converters/front/import_work.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"

VT_IMPLEMENT_DYNCREATE(CZuCvWEXConverter, CQoConverter)

namespace dynlib = platform::win::dynlib;

namespace {

constexpr char kLoadMutex[] = "Quennet::CZuCvWEXConverter::DoLoad";
constexpr char kWorkKind[] = "WexConv";
constexpr char kSfcName[] = "WexConv_WexToSfc.sfc";
constexpr char kWexName[] = "WexConv_SfcToWex.wex";

bool IsWexPath(const char* path) { return CQoPathString(path).GetExt().CompareNoCase(".wex") == 0; }

template <class F>
F Bind(dynlib::ModuleHandle library, const char* name) {
    return reinterpret_cast<F>(dynlib::GetProcAddress(library, name));
}

// Set as the process ends. The vendor library is loaded after the converter objects are
// made, so its own objects are destroyed before theirs: a converter destroyed at the end
// of the process leaves the library alone, whose session ends with the process.
std::atomic<bool> g_processEnding{false};
void MarkProcessEnding() { g_processEnding = true; }

void Report(CQoSyncUI* sync, int code, int reading) {
    if (sync == nullptr || code == 0) return;
    CString message;
    CZuCvWEXConverter::GetResultMessage(message, code, reading);
    sync->OutputLog(2, message);
}

}  // namespace

CZuCvWEXConverter::CZuCvWEXConverter(const char* library) : m_strLibrary(library != nullptr ? library : "") {}

CZuCvWEXConverter::~CZuCvWEXConverter() {
    TrevaneDeleteWorkFolder(m_strWorkRoot);
    if (!g_processEnding) CloseWexLibrary();
}

const char* CZuCvWEXConverter::GetFileTypeString() { return TrevaneString(10322); }

int CZuCvWEXConverter::IsLoadEnable(const char* path, int second) const {
    TrevaneResetFloatingPoint();
    if (path == nullptr) return 1;
    if (second != 0) return 0;
    return IsWexPath(path) ? 1 : 0;
}

int CZuCvWEXConverter::IsSaveEnable(const char* path, int /*second*/) const {
    if (path == nullptr) return 1;
    return IsWexPath(path) ? 1 : 0;
}

int CZuCvWEXConverter::OpenWexLibrary() {
    if (m_hLibrary == nullptr) {
        const CString own = TrevaneLibraryFolder();
        const CString kernel = GetZuCvCADPath();
        const std::string_view folders[] = {static_cast<const char*>(own), static_cast<const char*>(kernel)};
        m_hLibrary = dynlib::LoadLibrary(static_cast<const char*>(m_strLibrary), folders);
        static const bool watching = std::atexit(MarkProcessEnding) == 0;
        (void)watching;
    }
    if (m_hLibrary != nullptr) {
        if (m_pWexLibOpen == nullptr) {
            m_pWexLibOpen = Bind<TWexLibOpen>(m_hLibrary, "WexLibOpen");
            if (m_pWexLibOpen != nullptr)
                m_nHandle = dynlib::CallOutside(std::int32_t{-1}, [this] { return m_pWexLibOpen(""); });
        }
        if (m_pWexLibClose == nullptr) m_pWexLibClose = Bind<TWexLibClose>(m_hLibrary, "WexLibClose");
    }
    if (m_hLibrary == nullptr || m_pWexLibOpen == nullptr) return 0;
    return m_nHandle;
}

int CZuCvWEXConverter::CloseWexLibrary() {
    if (m_hLibrary == nullptr) return 1;
    int result = 1;
    if (m_pWexLibClose == nullptr) {
        DebugAssert(0, "ライブラリのClose失敗");
        result = 0;
    } else {
        dynlib::CallOutside(std::int32_t{-1}, [this] { return m_pWexLibClose(); });
    }
    dynlib::FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    m_pWexToSxf = nullptr;
    m_pSxfToWex = nullptr;
    m_pWexLibOpen = nullptr;
    m_pWexLibClose = nullptr;
    m_nHandle = -1;
    return result;
}

TExportOptions CZuCvWEXConverter::MakeExportOptions() {
    TExportOptions options;
    std::memset(&options, 0, sizeof options);
    options.DataScope = 0;
    options.CoordSystem = 0;
    options.AuxiliaryLines = 0;
    options.SheetGroup = 15;
    std::strncpy(options.Author, "Unknown", sizeof options.Author - 1);
    std::strncpy(options.Organization, "Unknown", sizeof options.Organization - 1);
    options.BlackWhiteSwap = 0;
    std::strncpy(options.SxfVersion, "3.1", sizeof options.SxfVersion - 1);
    return options;
}

// The session is opened once: a handle of 0 is a session like any other, so the entries
// are bound whenever the library and its open entry are there.
template <class F>
bool CZuCvWEXConverter::BindEntry(F& entry, const char* name) {
    if (entry == nullptr) {
        OpenWexLibrary();
        if (m_hLibrary != nullptr && m_pWexLibOpen != nullptr) entry = Bind<F>(m_hLibrary, name);
    }
    return m_hLibrary != nullptr && entry != nullptr;
}

int CZuCvWEXConverter::ConvertWexToSfc(const char* source, const char* target, int* code) {
    if (!BindEntry(m_pWexToSxf, "WexToSxf")) {
        *code = kWexLoadDllError;
        return 0;
    }
    const TExportOptions options = MakeExportOptions();
    *code = dynlib::CallOutside(std::int32_t{kWexRaisedError},
                                [&] { return m_pWexToSxf(m_nHandle, source, target, &options, 1); });
    return *code == 0 ? 1 : 0;
}

int CZuCvWEXConverter::ConvertSfcToWex(const char* source, const char* target, int* code) {
    if (!BindEntry(m_pSxfToWex, "SxfToWex")) {
        *code = kWexLoadDllError;
        return 0;
    }
    *code = dynlib::CallOutside(std::int32_t{kWexRaisedError}, [&] { return m_pSxfToWex(m_nHandle, source, target, 1, 1); });
    return *code == 0 ? 1 : 0;
}

void CZuCvWEXConverter::GetResultMessage(CString& out, int code, int reading) {
    out.Empty();
    if (code == 0) return;
    unsigned id;
    switch (code) {
        case -2: id = 10330; break;
        case -1: id = 10324; break;
        case 1: id = 10328; break;
        case 2: id = 10332; break;
        case kWexLoadDllError: id = 10326; break;
        case kWexNativeError: id = 10329; break;
        case kWexRaisedError: id = 10327; break;
        default: id = code > 0 ? 10325 : 10331; break;
    }
    const CString word = TrevaneString(reading != 0 ? 10321 : 10323);
    out.Format(TrevaneString(id), static_cast<const char*>(word));
}

CString CZuCvWEXConverter::MakeRunFolder(CString base) { return TrevaneFirstFreeFolder(base); }

int CZuCvWEXConverter::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode /*mode*/) {
    TrevaneResetFloatingPoint();
    if (path == nullptr || fig == nullptr) return 0;
    if (sync != nullptr) sync->ShowProgress(TrevaneString(10302), 100);
    int code = 0;
    {
        const TrevaneLoadLock lock(kLoadMutex, sync);
        if (!lock.IsAcquired()) {
            if (sync != nullptr) sync->HideProgress();
            return 0;
        }
        if (m_strWorkRoot.IsEmpty()) m_strWorkRoot = TrevaneWorkRoot(kWorkKind);
        const CString run = m_strWorkRoot.IsEmpty() ? CString() : MakeRunFolder(m_strWorkRoot);
        const CString sfc = run + kSfcName;
        if (run.IsEmpty() || CQoPathString(run).CreateDirectoryExA(nullptr, 1) == 0) {
            code = kWexNativeError;
        } else if (ConvertWexToSfc(path, sfc, &code) != 0) {
            std::unique_ptr<CQoFig> loaded(new CZuCvFig(-1));
            CQoConverter* sfcConverter = qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, sfc);
            if (GetZuCvFigManager().DoLoad(sfc, loaded.get(), sfcConverter, nullptr, 1, 0) != 0) {
                // Everything but the view, which stays the caller's.
                fig->Copy(*loaded, ~static_cast<unsigned>(CQoFig::CopyView));
                fig->SetPathName(path);
            } else {
                code = kWexNativeError;
            }
        }
        TrevaneDeleteWorkFolder(run);
    }
    Report(sync, code, 1);
    if (sync != nullptr) sync->HideProgress();
    return code == 0 ? 1 : 0;
}

int CZuCvWEXConverter::DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* /*extra*/) {
    if (path == nullptr || fig == nullptr) return 0;
    if (sync != nullptr) sync->ShowProgress(TrevaneString(10303), 100);
    int code = 0;
    // A save has a run folder of its own, as a load has, so that saves and loads of
    // several programs never share a file.
    if (m_strWorkRoot.IsEmpty()) m_strWorkRoot = TrevaneWorkRoot(kWorkKind);
    const CString run = m_strWorkRoot.IsEmpty() ? CString() : MakeRunFolder(m_strWorkRoot);
    if (run.IsEmpty() || CQoPathString(run).CreateDirectoryExA(nullptr, 1) == 0) {
        code = kWexNativeError;
    } else {
        const CString sfc = run + kSfcName;
        CQoConverter* sfcConverter = qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, sfc);
        if (sfcConverter == nullptr) {
            code = kWexNativeError;
        } else {
            const CTrevanePropertySetter version(*sfcConverter, "OutputVer", IntVariant(2));
            if (qoGetFigManager().DoSave(sfc, fig, sfcConverter, nullptr, nullptr) == 0) code = kWexNativeError;
        }
        if (code == 0) {
            const CString out = run + kWexName;
            // The vendor file reaches the caller's path whole or not at all.
            if (ConvertSfcToWex(sfc, out, &code) != 0 &&
                platform::files::CopyFile(static_cast<const char*>(out), path, false) != platform::files::FileError::Ok)
                code = kWexNativeError;
        }
        TrevaneDeleteWorkFolder(run);
    }
    Report(sync, code, 0);
    if (sync != nullptr) sync->HideProgress();
    return code == 0 ? 1 : 0;
}
