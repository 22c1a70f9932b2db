/*
 * Turns a PDF into SXF work files through a library bound at run time, then loads one of those
 * files into the caller's figure. The constructor binds the library and makes its handle; without
 * that handle a load fails early. DoLoad clears the state of the previous load and takes a named
 * lock, and Load then checks the file, settles password and figure name, converts and reads the
 * result. The output list and the run folder belong together: they outlast DoLoad only while
 * further files wait, and OpenOtherFigures, called after a successful load, uses them up.
 */
#include "cad/converters/front/pdf_import_conv.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "cad/converters/front/import_base.h"
#include "cad/converters/front/import_work.h"
#include "cad/converters/front/pdf_password_dialog.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/mfc/document.h"
#include "platform/mfc/win_app.h"
#include "platform/ui/message_box.h"

VT_IMPLEMENT_DYNCREATE(CZuCvWendleerter, CQoConverter)

namespace dynlib = platform::win::dynlib;

namespace {

// Imports exclude each other through this name. The test that holds the lock from outside spells
// out the same string, so the two must change together.
constexpr char kLoadMutex[] = "Quennet::CZuCvWendleerter::DoLoad";
constexpr char kWorkKind[] = "Brennick";
constexpr char kSxfName[] = "Brennikc.sfc";

// The library's exports in the order of their ordinals, as its callers bound them.
constexpr dynlib::OrdinalEntry kBrennickOrdinals[] = {
    {101, "brennick_create"},
    {102, "brennick_init"},
    {103, "brennick_release"},
    {104, "brennick_getpagecount"},
    {105, "brennick_addtargetpage"},
    {106, "brennick_brennick"},
    {108, "brennick_getoutsxffilecount"},
    {109, "brennick_getoutsxffilename"},
    {112, "brennick_clearall"},
    {114, "brennick_cleartargetpage"},
    {116, "brennick_geterrormsg"},
    {117, "brennick_setiserrmaxover"},
    {118, "brennick_getversion"},
};

// Looks the ordinal up in the table above and casts the address to the type of the entry it is
// stored in. Nothing checks that ordinal and entry match, so a swapped pair in Bind would compile
// and call the wrong function.
template <class F>
bool BindOrdinal(dynlib::ModuleHandle module, std::uint16_t ordinal, F& entry) {
    entry = reinterpret_cast<F>(dynlib::GetProcAddress(module, kBrennickOrdinals, ordinal));
    return entry != nullptr;
}

void Trace(std::string_view text) { cad::util::DebugOutput(text); }

}  // namespace

bool BrennickEntries::Bind(const char* library) {
    const CString own = TrevaneLibraryFolder();
    const CString kernel = GetZuCvCADPath();
    // The views point into the two strings above, which must stay alive until LoadLibrary has
    // returned.
    const std::string_view folders[] = {static_cast<const char*>(own), static_cast<const char*>(kernel)};
    module = dynlib::LoadLibrary(library != nullptr ? library : "", folders);
    if (module == nullptr) return false;
    // The chain stops at the first export that is not found. Unbind then drops those already
    // bound, so that a half-filled table is never left behind.
    const bool bound = BindOrdinal(module, 101, create) && BindOrdinal(module, 102, init) &&
                       BindOrdinal(module, 103, release) && BindOrdinal(module, 104, getpagecount) &&
                       BindOrdinal(module, 105, addtargetpage) && BindOrdinal(module, 106, brennick) &&
                       BindOrdinal(module, 108, getoutsxffilecount) && BindOrdinal(module, 109, getoutsxffilename) &&
                       BindOrdinal(module, 112, clearall) && BindOrdinal(module, 114, cleartargetpage) &&
                       BindOrdinal(module, 116, geterrormsg) && BindOrdinal(module, 117, setiserrmaxover) &&
                       BindOrdinal(module, 118, getversion);
    if (!bound) Unbind();
    return bound;
}

void BrennickEntries::Unbind() {
    // The module is freed before the reset, which clears the handle along with the entries.
    // Afterwards all pointers are null and none leads into the unloaded library, so a second call
    // does nothing.
    if (module != nullptr) dynlib::FreeLibrary(module);
    *this = BrennickEntries();
}

CZuCvWendleerter::CZuCvWendleerter(const char* library) {
    if (m_Entries.Bind(library))
        m_hBrennick = dynlib::CallOutside(BRENNICKHANDLE{}, [this] { return m_Entries.create(); });
    // Covers both a library that did not bind and a create call that gave no handle. The object
    // stays usable either way: IsLoadEnable still answers, and Load returns 0 at its first check.
    if (m_hBrennick == nullptr) {
        DebugAssert(0, "CZuCvWendleerter::CZuCvWendleerter() brennick_create失敗");
        return;
    }
    const CString settings = GetZuCvCADPath() + "Convert/Trevane/Brennick/";
    const bool hasSettings = !GetZuCvCADPath().IsEmpty() && CQoPathString(settings).IsFolderExist() != 0;
    const int r = dynlib::CallOutside(-1, [&] {
        // Without a settings folder the library gets null instead of a path that does not exist. A
        // negative answer is only traced and the handle is kept.
        return m_Entries.init(m_hBrennick, hasSettings ? static_cast<const char*>(settings) : nullptr);
    });
    if (r < 0) Trace("CZuCvWendleerter::CZuCvWendleerter() Initが失敗の可能性有り \n");
}

CZuCvWendleerter::~CZuCvWendleerter() {
    TrevaneDeleteWorkFolder(m_strWorkRoot);
    // The release entry lies in the library, so it has to be called before Unbind frees the module
    // and clears the pointer.
    if (m_hBrennick != nullptr) dynlib::CallOutside([this] { m_Entries.release(m_hBrennick); });
    m_Entries.Unbind();
}

int CZuCvWendleerter::IsLoadEnable(const char* path, int second) const {
    TrevaneResetFloatingPoint();
    if (path == nullptr) return 1;
    if (second != 0) return 0;
    return CQoPathString(path).GetExt().CompareNoCase(".pdf") == 0 ? 1 : 0;
}

int CZuCvWendleerter::IsPdfFile(const char* path) {
    if (m_hBrennick == nullptr) return 0;
    const int n = dynlib::CallOutside(-1, [&] { return m_Entries.getpagecount(m_hBrennick, path, nullptr); });
    // A password error counts as a PDF, so that Load goes on to QueryPassword. Any other negative
    // answer, and a count of 0, lead to the message about an unreadable file.
    return n > 0 || n == kBrennickPasswordError ? 1 : 0;
}

int CZuCvWendleerter::QueryPassword(const char* path, CString& password, CQoSyncUI* sync) {
    const auto pages = [&] { return dynlib::CallOutside(-1, [&] { return m_Entries.getpagecount(m_hBrennick, path, password); }); };
    if (sync == nullptr) return pages() > 0 ? 1 : 0;
    // The dialog gets the address of password, which the lambda above reads again at each call. A
    // text confirmed with OK is therefore what the next pages() tries.
    CZuCvPDFPasswordDialog dialog(&password, path);
    int r = pages();
    while (r == kBrennickPasswordError) {
        if (dialog.DoModal() != IDOK) return 0;
        r = pages();
    }
    return 1;
}

int CZuCvWendleerter::ConvertPages(const char* pdf, const char* sxf, const char* password, const std::vector<int>& pages) {
    return dynlib::CallOutside(0, [&] {
        // Targets are cleared first so that pages added for an earlier conversion do not join this
        // one. A page that is refused ends the call before anything is converted.
        m_Entries.cleartargetpage(m_hBrennick);
        if (m_Entries.getpagecount(m_hBrennick, pdf, password) < 0) return 0;
        for (int page : pages)
            if (m_Entries.addtargetpage(m_hBrennick, page) < 0) return 0;
        return m_Entries.brennick(m_hBrennick, pdf, password, sxf) >= 0 ? 1 : 0;
    });
}

CString CZuCvWendleerter::MakeUniqueWorkFolder(const CString& base) { return TrevaneFirstFreeFolder(base); }

void CZuCvWendleerter::ClearOutput() {
    m_aOutput.clear();
    // DoLoad also comes here before any run folder exists, so the delete has to cope with an empty
    // name.
    TrevaneDeleteWorkFolder(m_strRunFolder);
    m_strRunFolder.Empty();
}

void CZuCvWendleerter::ShowUnreadableMessage(const char* /*path*/) {
    platform::ui::ShowMessageBox(TrevaneString(10347), TrevaneString(10348),
                                 platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
}

int CZuCvWendleerter::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode /*mode*/) {
    TrevaneResetFloatingPoint();
    if (m_hBrennick != nullptr) dynlib::CallOutside([this] { m_Entries.clearall(m_hBrennick); });
    // Path and failure text are cleared along with the output before the arguments are checked, so
    // even a call with a null path or figure leaves nothing of the previous load.
    ClearOutput();
    m_strFigPath.Empty();
    m_strFailure.Empty();
    if (path == nullptr || fig == nullptr) return 0;
    if (sync != nullptr) sync->ShowProgress(TrevaneString(10302), 100);
    int result = 0;
    {
        const TrevaneLoadLock lock(kLoadMutex, sync);
        if (lock.IsAcquired()) {
            result = Load(path, fig, sync);
            if (result == 0 && sync != nullptr) {
                // A text set by Load goes before the library's own, which knows nothing of a name
                // that is already open. When the lock was not acquired, this whole branch is
                // skipped.
                if (!m_strFailure.IsEmpty()) {
                    sync->OutputLog(2, m_strFailure);
                } else if (m_hBrennick != nullptr) {
                    const char* message = dynlib::CallOutside(static_cast<const char*>(nullptr),
                                                              [this] { return m_Entries.geterrormsg(m_hBrennick); });
                    sync->OutputLog(2, message != nullptr ? message : "");
                } else {
                    // Without the library there is no error text of its own.
                    CString message;
                    message.Format(TrevaneString(10326), TrevaneString(10321));
                    sync->OutputLog(2, message);
                }
            }
        }
    }
    if (sync != nullptr) sync->HideProgress();
    // The run folder goes with the load, unless further files of it wait for
    // OpenOtherFigures, which deletes it then (as does the next load).
    if (result == 0 || m_aOutput.size() <= 1) {
        TrevaneDeleteWorkFolder(m_strRunFolder);
        m_strRunFolder.Empty();
    }
    return result;
}

// The steps of a load while the lock is held; 1 when fig was filled.
int CZuCvWendleerter::Load(const char* path, CQoFig* fig, CQoSyncUI* sync) {
    if (m_hBrennick == nullptr) return 0;
    int version = -1;
    const char* text = dynlib::CallOutside(static_cast<const char*>(nullptr),
                                           [&] { return m_Entries.getversion(m_hBrennick, &version); });
    if (version < 0) return 0;
    CString line;
    line.Format("%s\n%08d\n", text != nullptr ? text : "", version);
    Trace(static_cast<const char*>(line));
    if (dynlib::CallOutside(-1, [this] { return m_Entries.setiserrmaxover(m_hBrennick, 0); }) < 0) return 0;

    // The root is kept for later loads of this converter and deleted in the destructor; the run
    // folder below it is new for each load.
    if (m_strWorkRoot.IsEmpty()) m_strWorkRoot = TrevaneWorkRoot(kWorkKind);
    if (m_strWorkRoot.IsEmpty()) return 0;
    m_strRunFolder = MakeUniqueWorkFolder(m_strWorkRoot);
    if (CQoPathString(m_strRunFolder).CreateDirectoryExA(nullptr, 1) == 0) return 0;
    // The name is appended without a separator, so the folder string must end with one.
    const CString sxf = m_strRunFolder + kSxfName;

    if (IsPdfFile(path) == 0) {
        if (sync != nullptr) ShowUnreadableMessage(path);
        return 0;
    }
    CString password;
    if (QueryPassword(path, password, sync) == 0) return 0;

    std::vector<int> pages;
    const int n = dynlib::CallOutside(-1, [&] {
        m_Entries.cleartargetpage(m_hBrennick);
        return m_Entries.getpagecount(m_hBrennick, path, password);
    });
    // However many pages the PDF has, the first alone is marked for conversion.
    if (n > 0) pages.push_back(1);
    m_strFigPath = path;
    if (n > 1) {
        CString name;
        // With two pages plan.pdf becomes plan_1.pdf, while a PDF of one page keeps its path. The
        // search below compares this full path exactly, upper and lower case included, with the
        // figures in the manager.
        name.Format("%s_%d", static_cast<const char*>(m_strFigPath.GetFname(0)), pages.front());
        m_strFigPath.SetFname(name, 0);
        const CQoFigManager& figures = qoGetFigManager();
        for (int i = 0; i < figures.GetCount(); ++i) {
            const CQoFig* open = figures.GetAt(i);
            if (open != nullptr && open->GetPathName() != nullptr && std::strcmp(open->GetPathName(), m_strFigPath) == 0) {
                // The library has no error of its own to tell here.
                m_strFailure.Format(TrevaneString(10361), static_cast<const char*>(m_strFigPath.GetFname(1)));
                return 0;
            }
        }
    }

    Trace("Brennick start\n");
    if (ConvertPages(path, sxf, password, pages) == 0) {
        if (sync != nullptr) ShowUnreadableMessage(path);
        return 0;
    }
    Trace("Print converted files\n");
    dynlib::CallOutside([this] {
        const int count = m_Entries.getoutsxffilecount(m_hBrennick);
        for (int i = 0; i < count; ++i)
            if (const char* name = m_Entries.getoutsxffilename(m_hBrennick, i)) m_aOutput.emplace_back(name);
    });

    CZuCvFigManager& manager = GetZuCvFigManager();
    while (!m_aOutput.empty()) {
        // A fresh drawing for each file: a file that fails half-way leaves nothing behind
        // for the next.
        std::unique_ptr<CQoFig> loaded(new CZuCvFig(-1));
        if (loaded == nullptr) return 0;
        ZuCvFig(loaded.get())->InitZuCvFig();
        const CString file = m_aOutput.back();
        CQoConverter* converter = qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, file);
        if (manager.DoLoad(file, loaded.get(), converter, nullptr, 1, 0) != 0) {
            // Copies everything but the view part, so the caller's figure keeps its own.
            fig->Copy(*loaded, ~static_cast<unsigned>(CQoFig::CopyView));
            // The drawing is named after the PDF, not after the work file, which goes.
            fig->SetPathName(m_strFigPath);
            return 1;
        }
        // A file that failed is dropped, while one that loaded stays last because the function
        // returns before this line. OpenOtherFigures relies on that when it leaves out the last
        // entry.
        m_aOutput.pop_back();
    }
    return 0;
}

void CZuCvWendleerter::OpenOtherFigures(CQoFig* fig) {
    const CString base = m_strFigPath.GetFname(0);
    const CString ext = m_strFigPath.GetExt();
    int k = 0;
    CWinApp* app = AfxGetApp();
    // Written as i + 1 < size because size() - 1 would wrap round on an empty list. The last entry
    // is skipped, being the drawing that fig already holds.
    for (std::size_t i = 0; i + 1 < m_aOutput.size(); ++i) {
        CDocument* document = app != nullptr ? app->OpenDocumentFile(m_aOutput[i]) : nullptr;
        if (document == nullptr) continue;
        // Counts opened documents, not files, so the numbers have no gaps. Of four outputs with
        // the second unreadable, the first and third become _1 and _2 and the loaded figure _3.
        ++k;
        CString name;
        name.Format("%s_%d%s", static_cast<const char*>(base), k, static_cast<const char*>(ext));
        if (CZuCvFig* opened = GetZuCvFigManager().GetZuCvFig(document)) {
            opened->SetSummaryName("");
            opened->SetZuCvPathName(name, nullptr);
            opened->SetModifiedFlag(1);
            opened->SetReadOnly(1);
        }
        document->SetPathName(name, false);
        document->SetTitle(name);
    }
    if (fig != nullptr) {
        if (k == 0) {
            fig->SetPathName(m_strFigPath);
        } else {
            CString name;
            name.Format("%s_%d%s", static_cast<const char*>(base), k + 1, static_cast<const char*>(ext));
            fig->SetPathName(name);
        }
    }
    // Comes last because the documents above are read from the run folder that this deletes.
    ClearOutput();
}
