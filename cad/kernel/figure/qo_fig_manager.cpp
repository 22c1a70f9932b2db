/*
 * Keeps the process's table of figures, the number of the active one, and the converters that read
 * and write other file forms. The kernel's start builds one manager and publishes it through an
 * atomic pointer; converters made before that wait in a separate list and are taken over by the
 * start. Figures are reached by position, by number, by path or by window, and the active figure
 * is remembered by number. Looking for a converter asks the registered items first and the full
 * converter list second. Requests about entity processes go on to a registry shared by the whole
 * process.
 */
#include "cad/kernel/figure/qo_fig_manager.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/mfc/document.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"

namespace {

// Handed down by the kernel's start, read by any thread after. Constant-initialised, so
// that no initialiser of this library undoes a start made before it runs.
constinit std::atomic<CQoFigManager*> g_manager{nullptr};
// A plain pointer without synchronisation, so it has to be handed down before another thread reads
// it.
constinit const FigServices* g_processServices = nullptr;
// Held only while the manager is being built; readers rely on the atomic pointer alone.
constinit std::mutex g_starting;

// The converters made before the kernel's start: those of the libraries a program links,
// made while they load. Never destroyed, so that a converter that ends after the others
// at the end of the process still finds it.
std::vector<CQoConverter*>& EarlyConverters() {
    // Built on the first call, so a converter constructed during another library's loading can use
    // it whatever the order of static initialisers.
    static auto* early = new std::vector<CQoConverter*>;
    return *early;
}

// Deletes every figure left in the manager's table when the process ends. It is made by
// the start, after the process registries that deleting figures calls on, so it is
// destroyed before them; the manager itself stays for what still asks for it then.
struct ManagerEnd {
    // The returned registry is not needed; the call is there to bring it into being before this
    // object is complete.
    ManagerEnd() { qoGetEntityProcRegistry(); }
    ~ManagerEnd() {
        if (CQoFigManager* manager = g_manager.load(std::memory_order_acquire)) manager->Remove(-1);
    }
    ManagerEnd(const ManagerEnd&) = delete;
    ManagerEnd& operator=(const ManagerEnd&) = delete;
};

// Ends the process instead of returning, which lets qoGetFigManager dereference its pointer right
// after the check.
[[noreturn]] void NotStarted() {
    std::fputs("qoGetFigManager: the CAD kernel is not started: the program's main, or the "
               "plug-in's load, calls qoStartKernel (cad/kernel/services/kernel_start.h) "
               "before it uses the kernel\n",
               stderr);
    std::abort();
}

// The upper end of the range searched for a free number. Add does not hold a number chosen by the
// caller to it.
constexpr int kLastFigureNo = 0xFFFF;

}  // namespace

void qoHandDownProcessFigServices(const FigServices* services) {
    g_processServices = services;
}

const FigServices* qoProcessFigServices() {
    return g_processServices;
}

// For callers that need a started kernel. The acquire load pairs with the release store of the
// start, so a thread that sees the pointer also sees the finished manager and the converters it
// took over.
CQoFigManager& qoGetFigManager() {
    CQoFigManager* manager = g_manager.load(std::memory_order_acquire);
    if (manager == nullptr) NotStarted();
    return *manager;
}

// Gives null before the start instead of aborting, for code that may run that early, such as
// converters enlisting themselves.
CQoFigManager* qoFindFigManager() {
    return g_manager.load(std::memory_order_acquire);
}

// The first call builds the manager; later calls return that same one and ignore the services they
// pass.
CQoFigManager& qoHandDownFigManager(const FigServices& services) {
    const std::lock_guard<std::mutex> lock(g_starting);
    // Checked under the lock, so of two threads starting at once the second finds the manager of
    // the first.
    if (CQoFigManager* manager = g_manager.load(std::memory_order_acquire)) return *manager;
    static ManagerEnd end;
    auto* made = new CQoFigManager(services);
    for (CQoConverter* c : EarlyConverters()) made->AddConverter(c);
    EarlyConverters().clear();
    // Published last: a reader sees either null or a manager that already holds the early
    // converters in their order of making.
    g_manager.store(made, std::memory_order_release);
    return *made;
}

void qoEnlistConverter(CQoConverter* converter) {
    if (CQoFigManager* manager = qoFindFigManager())
        manager->AddConverter(converter);
    else
        EarlyConverters().push_back(converter);
}

void qoWithdrawConverter(CQoConverter* converter) {
    // The list must not keep a converter that dies before the process ends.
    if (CQoFigManager* manager = qoFindFigManager()) {
        manager->RemoveConverter(converter);
    } else {
        std::vector<CQoConverter*>& early = EarlyConverters();
        early.erase(std::remove(early.begin(), early.end(), converter), early.end());
    }
}

// Null means either that there is no manager yet or that no figure is active.
CQoFig* qoGetFigActive() {
    CQoFigManager* manager = qoFindFigManager();
    return manager != nullptr ? manager->GetActive() : nullptr;
}

// Keeps the address of the services, not a copy, so they must outlive the manager.
CQoFigManager::CQoFigManager(const FigServices& services) : m_pServices(&services) {}

// Once a kind has been taken, its services replace those given to the constructor.
const FigServices& CQoFigManager::GetServices() const {
    const FigManagerKind* kind = GetKind();
    return kind != nullptr ? kind->GetServices() : *m_pServices;
}

// The kind can be set once. A failed exchange puts the kind already held into had, so taking the
// same object again still answers 1, while a different one answers 0 and changes nothing: a, a, b
// gives 1, 1, 0. Identity is by address, and the object must outlive the manager.
int CQoFigManager::TakeKind(const FigManagerKind& kind) {
    const FigManagerKind* had = nullptr;
    if (m_pKind.compare_exchange_strong(had, &kind, std::memory_order_acq_rel)) return 1;
    return had == &kind ? 1 : 0;
}

// Without a kind there is no restriction, and each converter serves each mode.
int CQoFigManager::ServesMode(const CQoConverter* converter, ConvMode mode) const {
    const FigManagerKind* kind = GetKind();
    return kind != nullptr ? kind->ServesMode(converter, mode) : 1;
}

CQoFigManager::~CQoFigManager() {
    Remove(-1);
}

void CQoFigManager::InitConvItemCtrl() {
    m_ConvItemCtrl.Clear();
    m_ConvItemCtrl.SetDefault();
}

// ---- The figure table ----

CQoFig& CQoFigManager::operator[](int index) const {
    CQoFig* fig = GetAt(index);
    // Covers both an index out of range and a slot that holds no figure.
    if (fig == nullptr) throw CInvalidArgException();
    return *fig;
}

CQoFig* CQoFigManager::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_aFigures.GetAt(index);
}

int CQoFigManager::GetIndex(int number) const {
    return static_cast<int>(m_aFigures.GetIndexOfNo(number));
}

// Takes the figure's number, whereas GetAt takes its position in the table; the two need not
// agree.
CQoFig* CQoFigManager::GetFig(int number) const {
    return m_aFigures.Lookup(number);
}

int CQoFigManager::GetIndex(const CQoFig* fig) const {
    return static_cast<int>(m_aFigures.Find(fig));
}

CQoFig* CQoFigManager::GetFig(const char* path) const {
    if (path == nullptr) return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CQoFig* fig = GetAt(i);
        if (fig == nullptr) continue;
        const char* own = fig->GetPathName();
        // A nonzero result of CompareUNC counts as a match, the reverse of strcmp. Figures with an
        // empty path are passed over, and the first match in table order wins.
        if (own != nullptr && *own != '\0' && CQoPathString::CompareUNC(own, path) != 0) return fig;
    }
    return nullptr;
}

CQoFig* CQoFigManager::GetFig(HWND window) const {
    if (window == nullptr) return GetActive();
    for (int i = 0; i < GetCount(); ++i) {
        CQoFig* fig = GetAt(i);
        const FigViews* views = fig != nullptr ? fig->GetViews() : nullptr;
        if (views != nullptr && views->ShowsWindow(window) != 0) return fig;
    }
    return nullptr;
}

CQoFig* CQoFigManager::GetFig(CWnd* window) const {
    // A host window's handle is the one its figure's view was given.
    if (window == nullptr) return GetActive();
    const WPARAM handle = window->GetSafeHwnd();
    // A window without a handle must stop here: passed on as null, it would be taken as a request
    // for the active figure.
    return handle != 0 ? GetFig(reinterpret_cast<HWND>(handle)) : nullptr;
}

CQoFig* CQoFigManager::GetFig(CDocument* document) const {
    if (document == nullptr) return GetActive();
    for (CView* view : document->GetViews()) {
        if (CQoFig* fig = GetFig(static_cast<CWnd*>(view))) return fig;
    }
    return nullptr;
}

// Returns the position in the table, not the number, or -1 when the figure is already there, the
// number is taken or no number is free. A negative number asks for a free one, and a null figure
// for a new one. The checks come before NewFig and SetNo, so a refused call creates nothing and
// leaves the caller's figure unchanged. Adding null under 5 twice gives -1 the second time.
int CQoFigManager::Add(CQoFig* fig, int number) {
    if (fig != nullptr && m_aFigures.Find(fig) >= 0) return -1;
    if (number < 0) {
        if (!m_aFigures.GetFreeNo(0, kLastFigureNo, &number, true)) return -1;
    } else if (m_aFigures.Lookup(number) != nullptr) {
        return -1;
    }
    if (fig == nullptr) fig = GetServices().NewFig(number);
    fig->SetNo(number);
    return static_cast<int>(m_aFigures.Add(number, fig));
}

// Adds a copy made by the services, so the source may itself be in the table.
int CQoFigManager::Add(const CQoFig& src, int number) {
    if (number < 0) {
        if (!m_aFigures.GetFreeNo(0, kLastFigureNo, &number, true)) return -1;
    } else if (m_aFigures.Lookup(number) != nullptr) {
        return -1;
    }
    auto* fig = GetServices().NewFig(src);
    fig->SetNo(number);
    return static_cast<int>(m_aFigures.Add(number, fig));
}

// The newcomer takes over the number of the figure it replaces. As the active figure is held by
// number, replacing the active one makes the newcomer active.
int CQoFigManager::SetAt(int index, CQoFig* fig) {
    CQoFig* old = GetAt(index);
    if (old == nullptr || fig == nullptr || m_aFigures.Find(fig) >= 0) return 0;
    const int number = old->GetNo();
    fig->SetNo(number);
    m_aFigures.Replace(index, fig);
    // The table is searched by position and by number; both entries have to change, or GetAt and
    // GetFig would give different figures.
    m_aFigures.Rebind(number, fig);
    return 1;
}

// A negative index removes all figures and answers 1 even for an empty table; an index past the
// end answers 0.
int CQoFigManager::Remove(int index) {
    if (index >= GetCount()) return 0;
    m_aFigures.SetOwning(1);
    if (index < 0) {
        // The links to father figures are cleared while all figures still exist, so none is left
        // pointing at a father deleted before it.
        for (int i = GetCount() - 1; i >= 0; --i)
            if (CQoFig* fig = GetAt(i)) fig->SetFigFather(nullptr, -1, 0, 0);
        m_aFigures.RemoveAll();
        m_nActive = -1;
        return 1;
    }
    CQoFig* fig = GetAt(index);
    // Read before RemoveAt, after which the figure may be gone.
    const int number = fig != nullptr ? fig->GetNo() : -1;
    // Otherwise a later figure given the same number would become active unasked.
    if (fig != nullptr && m_nActive == number) m_nActive = -1;
    m_aFigures.RemoveAt(index, number);
    return 1;
}

int CQoFigManager::Remove(CQoFig* fig) {
    const int index = GetIndex(fig);
    // A figure not found must not reach Remove(int), where a negative index empties the whole
    // table.
    return index < 0 ? 0 : Remove(index);
}

int CQoFigManager::SetActive(int number) {
    CQoFig* fig = GetFig(number);
    if (fig == nullptr) return 0;
    m_nActive = number;
    // The error distance of the calculations is shared by the process, so it has to follow the
    // active figure.
    if (fig->GetFigInt() != nullptr) qoCalErrDistSet(fig->GetFigInt()->GetErrorDist());
    return 1;
}

int CQoFigManager::SetActive(CQoFig* fig) {
    if (fig == nullptr) {
        m_nActive = -1;
        return 1;
    }
    // A figure outside the table may carry the same number as one inside; without this test the
    // other figure would be activated.
    if (GetIndex(fig) < 0) return 0;
    return SetActive(fig->GetNo());
}

// Looked up by number at each call, so no pointer to a removed figure is kept.
CQoFig* CQoFigManager::GetActive() const {
    return m_nActive < 0 ? nullptr : GetFig(m_nActive);
}

CDocument* CQoFigManager::GetOpenDocument(const char*) const {
    return nullptr;
}

CDocument* CQoFigManager::GetDocument(CQoFig*) const {
    return nullptr;
}

int CQoFigManager::CloseChildAll(CQoFig*) {
    // Child figures are closed through their host documents, which this system has none of.
    return 0;
}

// ---- Converters ----

void CQoFigManager::AddConverter(CQoConverter* converter) {
    // Duplicates are not filtered: a converter added twice is listed twice, and RemoveConverter
    // takes out both.
    if (converter != nullptr) m_aConverters.push_back(converter);
}

void CQoFigManager::RemoveConverter(CQoConverter* converter) {
    m_aConverters.erase(std::remove(m_aConverters.begin(), m_aConverters.end(), converter),
                        m_aConverters.end());
    // Registry items keep the class name; the pointer is looked up again when needed.
    m_ConvItemCtrl.ForgetConverter(converter);
}

int CQoFigManager::GetConverter(CObArray& out) const {
    out.RemoveAll();
    for (CQoConverter* c : m_aConverters) out.Add(c);
    return static_cast<int>(out.GetSize());
}

CQoConverter* CQoFigManager::GetConverter(const char* className) const {
    if (className == nullptr) return nullptr;
    for (CQoConverter* c : m_aConverters)
        if (c != nullptr && std::strcmp(c->GetClassStringA(), className) == 0) return c;
    return nullptr;
}

namespace {

// A mode other than ConvSave is treated as loading.
int Claims(const CQoConverter* c, CQoFigManager::ConvMode mode, const char* path, int pass) {
    return mode == CQoFigManager::ConvSave ? c->IsSaveEnable(path, pass) : c->IsLoadEnable(path, pass);
}

}  // namespace

CQoConverter* CQoFigManager::FindConverter(ConvMode mode, const char* path) {
    if (path == nullptr || *path == '\0') return nullptr;
    // The manager's kind is asked first, so a converter it bars is not asked about the path at
    // all.
    const auto serves = [&](CQoConverter* c, int pass) {
        return c != nullptr && ServesMode(c, mode) != 0 && Claims(c, mode, path, pass) != 0;
    };
    // Both passes run over the registered items before the full list gets its turn. A registered
    // item that claims the path only in pass 1 therefore wins over an unregistered converter that
    // would claim it in pass 0.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; m_ConvItemCtrl.GetAtConvItem(i) != nullptr; ++i) {
            CQoConverter* c = m_ConvItemCtrl[i];
            if (serves(c, pass)) return c;
        }
    // Walks a copy, so a converter that enlists or withdraws another while being asked cannot
    // invalidate the loop.
    const std::vector<CQoConverter*> list = m_aConverters;
    for (int pass = 0; pass < 2; ++pass)
        for (CQoConverter* c : list)
            if (serves(c, pass)) return c;
    return nullptr;
}

// Collects the claimants of pass 1 in the order they were added, without giving registered items
// precedence.
int CQoFigManager::FindConverter(ConvMode mode, const char* path, CObArray& out) {
    out.RemoveAll();
    if (path == nullptr || *path == '\0') return 0;
    const std::vector<CQoConverter*> list = m_aConverters;
    for (CQoConverter* c : list)
        if (c != nullptr && ServesMode(c, mode) != 0 && Claims(c, mode, path, 1) != 0) out.Add(c);
    return static_cast<int>(out.GetSize());
}

int CQoFigManager::IsFigFile(const char* path, ConvMode mode, CQoConverter** out) {
    if (path == nullptr || *path == '\0') return 0;
    tagProductInfo product{};
    if (qoGetProductInfo(&product) != 0) {
        const CString own = qoGetProductFigureExt(product);
        // Without the test for empty, a product that has no extension would match a path that has
        // none either.
        if (!own.IsEmpty() &&
            platform::text::CompareIgnoreAsciiCase(CQoPathString(path).GetExt().str(), own.str()) == 0) {
            // The product's own form needs no converter: the answer is 1 with a null converter, so
            // callers must go by the return value. On 0, out is left untouched.
            if (out != nullptr) *out = nullptr;
            return 1;
        }
    }
    const std::vector<CQoConverter*> list = m_aConverters;
    for (CQoConverter* c : list) {
        if (c == nullptr) continue;
        int claims = 0;
        // Pass 0 alone is asked here, and a mode that is neither load nor save accepts a converter
        // able to do either.
        if (mode == ConvLoad)
            claims = c->IsLoadEnable(path, 0);
        else if (mode == ConvSave)
            claims = c->IsSaveEnable(path, 0);
        else
            claims = c->IsLoadEnable(path, 0) != 0 || c->IsSaveEnable(path, 0) != 0;
        if (claims != 0) {
            if (out != nullptr) *out = c;
            return 1;
        }
    }
    return 0;
}

int CQoFigManager::GetBrowserFilterString(CString& filter, ConvMode mode, CObArray* items,
                                          FTypeFilter ftype) {
    CQoConvItemCtrl worker;
    // On failure both filter and items stay as they were. On success the converters are appended
    // to items, which is not emptied first.
    if (m_ConvItemCtrl.GetWorker(worker, mode == ConvSave ? 2 : 1, ftype, 0) == 0) return 0;
    filter = worker.GetFilterString();
    if (items != nullptr)
        for (int i = 0; i < worker.GetSize(); ++i) items->Add(worker[i]);
    return 1;
}

// ---- Entity processes ----

CQoEntityProc* CQoFigManager::GetEntityProc(const char* className) {
    // The registry belongs to the process, not to this manager, so changes made through the
    // methods below are seen by its other users too.
    return qoGetEntityProcRegistry().GetEntityProc(className);
}

CQoSubEntityProc* CQoFigManager::GetSubEntityProc(const char* className) {
    return qoGetEntityProcRegistry().GetSubEntityProc(className);
}

int CQoFigManager::GetEntityProc(CObArray& out) {
    return qoGetEntityProcRegistry().GetEntityProc(out);
}

int CQoFigManager::GetSubEntityProc(CObArray& out) {
    return qoGetEntityProcRegistry().GetSubEntityProc(out);
}

CQoEntityProc* CQoFigManager::SetSuperEntityProc(CQoEntityProc* proc) {
    return qoGetEntityProcRegistry().SetSuperEntityProc(proc);
}

CQoEntityProc* CQoFigManager::GetSuperEntityProc() const {
    return qoGetEntityProcRegistry().GetSuperEntityProc();
}

// Hands out the registry's own list by reference, so editing it takes effect there directly.
CStringList& CQoFigManager::RefExclusionList() {
    return qoGetEntityProcRegistry().GetDisabledList();
}
