/*
 * Drives the loading and saving of JWW drawings and the loading of JWS symbol files, and works out
 * which files on disk take part. IsLoadEnable and IsSaveEnable decide whether a path is taken;
 * DoLoad and DoSave then fill the library folder and read the settings on first use, resolve a
 * template and pass the work to JwwLoadFile or JwwSaveFile. Template and parameter lookups share
 * one order, the user's settings folder before m_strModuleFolder, so that folder has to be filled
 * before they run. CQoConvJWS reuses this load path with its own names, extension and file tests.
 */
#include "cad/converters/jww/nimbrel.h"

#include <cstring>
#include <string>

#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_session.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/util/path_util.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/files/files.h"
#include "platform/files/share_lock.h"
#include "platform/files/user_folders.h"
#include "platform/mfc/disk_file.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"

VT_IMPLEMENT_DYNCREATE(CQoNimbrel, CQoConverter)
VT_IMPLEMENT_DYNCREATE(CQoConvJWS, CQoNimbrel)

namespace {

namespace files = platform::files;
namespace resources = platform::win::resources;

inline constexpr unsigned kIdsVersionMessage = 8011;
// MB_SETFOREGROUND: the box comes to the front; the sink shows every box in front.
inline constexpr unsigned kMbSetForeground = 0x00010000;

// The extension of a path as the C run time splits it, lower-cased (ASCII letters).
std::string LowerExtension(const char* path) {
    char ext[256] = {};
    // A path that cannot be split gives an empty extension, which matches neither ".jww" nor
    // ".jws", so the callers refuse it.
    if (qoSplitPath(path, nullptr, nullptr, nullptr, ext) == 0) return {};
    std::string lower(ext);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The first bytes of the file begin with the mark; false when it cannot be opened.
bool FileStartsWith(const char* path, const char* mark) {
    CDiskFile file;
    if (!file.Open(path, files::kAccessRead, files::kShareRead, false, nullptr)) return false;
    char head[16] = {};
    const unsigned n = file.Read(head, sizeof head);
    file.Close();
    const std::size_t length = std::strlen(mark);
    // The length is tested first: a file of six bytes "JwwDat" fails against the seven of
    // "JwwData" without a compare. A mark longer than the 16-byte buffer could never match.
    return n >= length && std::memcmp(head, mark, length) == 0;
}

}  // namespace

// ---- CQoNimbrel ----

CQoNimbrel::CQoNimbrel() = default;
CQoNimbrel::~CQoNimbrel() = default;

bool CQoNimbrel::IsSymbolConverter() const {
    // Goes by the run-time class, so the shared load and settings code can ask it without a
    // virtual method of its own.
    return IsKindOf(VT_RUNTIME_CLASS(CQoConvJWS));
}

int CQoNimbrel::GetModuleFolder() {
    // Emptied first, so both failure returns leave an empty folder, which callers read as "not
    // known" and try again.
    m_strModuleFolder.Empty();
    if (GetInstance() == nullptr) return 0;
    const std::string path = resources::ModuleFilePath(GetInstance());
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return 0;
    // The cut keeps the separator: "/opt/x/lib.so" gives "/opt/x/". File names are appended to
    // this folder directly.
    m_strModuleFolder = CString(path.substr(0, cut + 1));
    return 1;
}

CString CQoNimbrel::GetSettingsFolder() {
    return CString(files::UserConfigFolder() + "Nimbrel/");
}

CString CQoNimbrel::ConverterIniPath() const {
    // The run-time class name keeps the two converters apart: CQoNimbrel.ini and CQoConvJWS.ini
    // lie in the same folder.
    return GetSettingsFolder() + GetRuntimeClass()->m_lpszClassName + ".ini";
}

CString CQoNimbrel::ParamFilePath(const char* fileName) const {
    const CString file(fileName != nullptr ? fileName : "");
    const CString own = GetSettingsFolder() + file;
    if (files::FileExists(own.str()) || m_strModuleFolder.IsEmpty()) return own;
    const CString shipped = m_strModuleFolder + file;
    return files::FileExists(shipped.str()) ? shipped : own;
}

CString CQoNimbrel::ResolveTemplate(const char* name) const {
    if (name == nullptr || *name == '\0') return CString();
    // A name that IncPath answers with 0 is returned untouched, without a test that the file
    // exists.
    if (CQoPathString::IncPath(name) == 0) return CString(name);
    CQoPathString own(name);
    // The user's copy wins only when it exists. Otherwise the result is the path under the
    // library's folder, existing or not, so callers must test it themselves.
    if (own.CnvFullPath(GetSettingsFolder()) != 0 && own.IsExist() != 0) return own;
    if (m_strModuleFolder.IsEmpty()) return own;
    CQoPathString shipped(name);
    return shipped.CnvFullPath(m_strModuleFolder) != 0 ? CString(shipped) : CString(own);
}

CString CQoNimbrel::FindWriteTemplate() const {
    // The configured name may be empty, for instance after a parameter file without a write
    // template; it is then skipped and the two fixed names are tried in turn.
    for (const char* name : {m_strWriteTemplate.GetString(), "Jww30Write.jww", "JwwWrite.tpl"}) {
        if (name == nullptr || *name == '\0') continue;
        const CQoPathString path(ResolveTemplate(name));
        if (path.IsFileExist() != 0) return path;
    }
    return CString();
}

int CQoNimbrel::IsPropertyEnable() const {
    // The folder is filled on first need; it only caches what the instance handle gives.
    if (m_strModuleFolder.IsEmpty()) const_cast<CQoNimbrel*>(this)->GetModuleFolder();
    // A null path asks about the attributes alone. CQoConvJWS never saves, so for it the load bit
    // decides by itself.
    return IsLoadEnable(nullptr, 0) == 1 || IsSaveEnable(nullptr, 0) == 1 ? 1 : 0;
}

int CQoNimbrel::IsHelpEnable() const {
    if (GetInstance() == nullptr) return 0;
    CQoPathString help(resources::ModuleFilePath(GetInstance()));
    help.SetFname("JWCConv.chm", 1);
    return help.IsFileExist() != 0 ? 1 : 0;
}

int CQoNimbrel::DoHelp(CWnd* parent) {
    if (IsHelpEnable() == 0) return 0;
    CQoPathString help(resources::ModuleFilePath(GetInstance()));
    help.SetFname("JWCConv.chm", 1);
    qoHtmlHelp(parent, help, 0, 0);
    return 1;
}

int CQoNimbrel::IsLoadEnable(const char* path, int pass) const {
    // Bit 0x1 of the base attributes forbids loading, and bit 0x2 in IsSaveEnable forbids saving.
    // Both are tested before the path, so they hold for a null path too.
    if ((GetBaseAttr() & 0x1) != 0) return 0;
    if (path == nullptr) return 1;
    // Pass 0 goes by extension only and opens no file; any other pass goes by contents only, so a
    // renamed drawing "a.dat" is accepted there.
    if (pass == 0) return LowerExtension(path) == ".jww" ? 1 : 0;
    return FileStartsWith(path, "JwwData") ? 1 : 0;
}

int CQoNimbrel::IsSaveEnable(const char* path, int /*pass*/) const {
    if ((GetBaseAttr() & 0x2) != 0) return 0;
    if (path == nullptr) return 1;
    return LowerExtension(path) == ".jww" ? 1 : 0;
}

int CQoNimbrel::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode /*mode*/) {
    CQoLocalResource scope(this);
    if (m_strModuleFolder.IsEmpty()) GetModuleFolder();
    // Comes before the path test, so even a call with a null path leaves the settings loaded.
    if (m_nInitialized == 0) LoadSettings();
    if (path == nullptr) return -1;
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    m_nStdDtbNo = ctrl != nullptr ? ctrl->FindName(kStandardDtbName) : -1;
    // A null figure, or one whose control lacks the standard entry, ends as 0, while a null path
    // has already given -1.
    if (m_nStdDtbNo < 0) return 0;

    const bool symbol = IsSymbolConverter();
    // A version-100 converter file leaves the template as a bare name, so it is resolved at each
    // load. ReadParamFile stores a resolved path.
    const CString readTemplate = ResolveTemplate(m_strReadTemplate);
    JwwLoadOptions options;
    options.ReadPenColor = m_nReadPenColor;
    options.RemoveControlCharOnRead = m_nRemoveControlCharOnRead;
    options.Sync = sync;
    options.TemplateLoader = this;
    options.ReadTemplate = readTemplate;
    options.PenColorsWithoutTemplate = symbol;
    CJwwData doc;
    CString failure;
    const int result = JwwLoadFile(path, doc, fig, options, &failure);
    // A file that cannot be opened is told apart by -1 and shows no box.
    if (result == -1) return -1;
    const bool shown = sync != nullptr && sync->GetParentWindow() != nullptr;
    if (result == kJwwBadVersion && shown) {
        CString format;
        const int version = static_cast<int>(doc.m_head.Version);
        CString text;
        // Version 701 is passed to the format as the two numbers 7 and 1.
        if (CQoLocalResource::LoadString(GetResourceHandle(), GetInstance(), kIdsVersionMessage, format) != 0)
            text.Format(format, version / 100, version % 100);
        else
            text = JwwVersionMessage(version);  // the library's own text when no table holds it
        platform::ui::ShowMessageBox(text.str(), path, platform::ui::MB_OK | kMbSetForeground);
    }
    // A file that breaks off or is damaged inside: where and why, not its version.
    if (result == kJwwReadFailed && shown)
        platform::ui::ShowMessageBox(failure.str(), path, platform::ui::MB_OK | kMbSetForeground);
    return result == 0 ? 1 : 0;
}

int CQoNimbrel::DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* /*option*/) {
    if (m_strModuleFolder.IsEmpty()) GetModuleFolder();
    if (m_nInitialized == 0) LoadSettings();
    if (path == nullptr || fig == nullptr) return 0;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    // A missing standard entry leaves -1 here but, unlike in DoLoad, does not stop the operation.
    m_nStdDtbNo = ctrl != nullptr ? ctrl->FindName(kStandardDtbName) : -1;
    const CString templatePath = FindWriteTemplate();
    // The save needs an existing file as its template; without one it ends before the target is
    // touched.
    if (templatePath.IsEmpty()) return 0;
    JwwSaveOptions options;
    options.WritePenColor = m_nWritePenColor;
    options.Sync = sync;
    return JwwSaveFile(path, fig, templatePath, options, &m_LayerMap);
}

// ---- CQoConvJWS ----

CQoConvJWS::CQoConvJWS() {
    // The base class's member initializers have already run, so these assignments replace the JWW
    // names and defaults.
    m_strFileType = CQoLocaleHelper::IsJapan() != 0 ? "Jw_cad for Windows シンボル" : "Jw_cad for Windows Symbol";
    m_strFileExt = ".jws";
    m_strWriteTemplate = "Jws30Write.jww";
}

CQoConvJWS::~CQoConvJWS() = default;

int CQoConvJWS::IsLoadEnable(const char* path, int pass) const {
    if ((GetBaseAttr() & 0x1) != 0) return 0;
    if (path == nullptr) return 1;
    // Never by contents, so that a JWW file is never handed to the symbol converter.
    if (pass != 0) return 0;
    // The path's extension is lower-cased but m_strFileExt is not, so that member must stay in
    // lower case: "x.Jws" becomes ".jws" and matches.
    return LowerExtension(path) == m_strFileExt.str() ? 1 : 0;
}
