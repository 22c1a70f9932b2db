/*
 * Lets automation clients drive the host program through one application object. Calls arrive by
 * name through a dispatch table and act on the MFC application's main window and documents, or on
 * the kernel's managers. The object getters and the version number go through the free functions
 * in namespace dorrit at the end, which need no application object. An application object locks
 * the process from construction until it is registered as the active object or destroyed.
 * UpdateRunningObjectTable ties this together: it registers an object and remembers it in a static
 * pointer, and a later call with null takes it out again.
 */
#include "cad/ole/automation/aut_application.h"

#include <cstring>
#include <iterator>
#include <new>

#include "cad/kernel/automation/aut_calc.h"
#include "cad/kernel/automation/aut_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/file_version_info.h"
#include "cad/ole/automation/aut_document.h"
#include "cad/ole/automation/aut_documents.h"
#include "cad/ole/automation/aut_factory.h"
#include "cad/ole/automation/dorrit_type_lib.h"
#include "platform/family/Pindar/pindar.h"
#include "platform/mfc/document.h"
#include "platform/mfc/ole_lock.h"
#include "platform/mfc/win_app.h"
#include "platform/win/process/process.h"

using namespace platform::com;

namespace {

// Late-bound clients look members up by these strings, so renaming one breaks their scripts, while
// the C++ method behind it can be renamed freely. rGetQoCommandManager serves two entries, the
// property qoCommandManager and the method GetCommandManager, so a change to it reaches both. The
// lists such as "uMessage,wParam,lParam" name the arguments in the order the method takes them.
const DispatchMember kApplicationMembers[] = {
    DispReadOnly<&CAutApplication::GetApplication>("Application"),
    DispReadOnly<&CAutApplication::GetFullName>("FullName"),
    DispReadOnly<&CAutApplication::GetName>("Name"),
    DispReadOnly<&CAutApplication::GetParent>("Parent"),
    DispProperty<&CAutApplication::GetVisible, &CAutApplication::SetVisible>("Visible"),
    DispReadOnly<&CAutApplication::GetActiveDocument>("ActiveDocument"),
    DispReadOnly<&CAutApplication::pGetObjTypeName>("ObjTypeName"),
    DispReadOnly<&CAutApplication::rGetQoCalc>("qoCalc"),
    DispReadOnly<&CAutApplication::rGetQoSupport>("qoSupport"),
    DispReadOnly<&CAutApplication::rGetQoSystemEnv>("qoSystemEnv"),
    DispReadOnly<&CAutApplication::rGetQoCommandManager>("qoCommandManager"),
    DispReadOnly<&CAutApplication::rGetQoUserProperty>("qoUserProperty"),
    DispReadOnly<&CAutApplication::rGetQoFigManager>("qoFigManager"),
    DispMethod<&CAutApplication::Quit>("Quit"),
    DispMethod<&CAutApplication::DisplayMaximize>("DisplayMaximize", "maximize"),
    DispMethod<&CAutApplication::ActivateApp>("Activate"),
    DispMethod<&CAutApplication::DisplayForeground>("DisplayForeground"),
    DispMethod<&CAutApplication::DisplayMinimize>("DisplayMinimize", "minimize"),
    DispMethod<&CAutApplication::mRunCommand>("RunCommand", "vtCommand"),
    DispMethod<&CAutApplication::rGetQoCommandManager>("GetCommandManager"),
    DispMethod<&CAutApplication::mGetVersionNo>("GetVersionNo"),
    DispMethod<&CAutApplication::mSendMessage>("SendMessage", "uMessage,wParam,lParam"),
    DispMethod<&CAutApplication::mPostMessage>("PostMessage", "uMessage,wParam,lParam"),
    DispReadOnly<&CAutApplication::GetDocuments>("Documents", "Item"),
    DispDefaultValue("ObjTypeName"),
};

// Looked up afresh at each use, because the window may not exist yet or may be gone already. The
// result can be null, and callers must check it.
CWnd* MainWindow() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

// Widens without sign extension: where WPARAM has 64 bits, -1 becomes 0x00000000FFFFFFFF. A direct
// cast from the signed value would set the upper half as well.
WPARAM Word(std::int32_t value) { return static_cast<WPARAM>(static_cast<std::uint32_t>(value)); }

}  // namespace

// CreateApplication can make these classes from a runtime class, which needs their default
// constructors.
VT_IMPLEMENT_DYNCREATE(CAutApplication, CAutDorritObject)
VT_IMPLEMENT_DYNCREATE(CAutRegisterApplication, CAutApplication)

CAutApplication* CAutApplication::m_pActiveObject = nullptr;

// The lock keeps the process running while a client holds the object. The flag records that this
// object still owes one unlock.
CAutApplication::CAutApplication() {
    AfxOleLockApp();
    m_bHoldsLock = true;
}

CAutApplication::~CAutApplication() { ReleaseApplicationLock(); }

// Runs at registration and again from the destructor. The flag is cleared before the unlock, so
// the lock is given back once however often this is called.
void CAutApplication::ReleaseApplicationLock() {
    if (!m_bHoldsLock) return;
    m_bHoldsLock = false;
    // After Quit the count is zero already; it is never taken below.
    AfxOleUnlockApp();
}

// The table is built at the first call and then shared by all objects. It points into
// kApplicationMembers, which is static too, so the pointer stays valid.
const DispatchTable& CAutApplication::DispatchTableOf() {
    static const DispatchTable table{kApplicationMembers, std::size(kApplicationMembers),
                                     &dorrit::IID_IAutApplication};
    return table;
}

const DispatchTable& CAutApplication::GetDispatchTable() const { return DispatchTableOf(); }

// The factory may name a derived class to be made in place of CAutApplication; with none set, the
// plain class is made. Returns null when memory runs out or when the class named is not an
// application. In the latter case the object made is deleted here, since nobody else knows of it.
CAutApplication* CAutApplication::CreateApplication() {
    const CRuntimeClass* runtime = CAutApplicationFactory::m_pRuntimeAutApplication;
    if (!runtime) return new (std::nothrow) CAutApplication;
    CObject* made = nullptr;
    try {
        made = runtime->CreateObject();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto* app = dynamic_cast<CAutApplication*>(made);
    if (!app) delete made;
    return app;
}

// Takes over the caller's reference to pApp; no reference is added here. On success the static
// pointer keeps it until a call with null releases it. On failure it is released at once, so the
// caller must not touch pApp after a false result. A null pApp with nothing registered does
// nothing and returns true.
bool CAutApplication::UpdateRunningObjectTable(CAutApplication* pApp, const CLSID& clsid) {
    if (pApp) {
        m_pActiveObject = pApp;
        if (!pApp->RegisterActiveObject(clsid)) {
            m_pActiveObject = nullptr;
            pApp->Release();
            return false;
        }
        return true;
    }
    // The entry is revoked while the reference is still held, and the pointer is cleared before
    // Release, which may destroy the object.
    if (CAutApplication* active = m_pActiveObject) {
        active->RevokeActiveObject();
        m_pActiveObject = nullptr;
        active->Release();
    }
    return true;
}

namespace {

// The registration of an application object under a cookie: the object's own lock goes
// (with the user in control for the moment, so that the host does not close), and the
// table's reference keeps the object alive until it is revoked.
bool RegisterApplication(CAutApplication& app, const CLSID& clsid, ULONG& cookie,
                         void (CAutApplication::*release)()) {
    // The previous setting is put back after the release, so registering does not change who
    // controls the host. The release comes as a member pointer, which lets this free function call
    // it whatever its access.
    const bool userCtrl = AfxOleGetUserCtrl();
    AfxOleSetUserCtrl(true);
    (app.*release)();
    AfxOleSetUserCtrl(userCtrl);
    // A cookie other than 0 means the object is registered already: no second entry is made, whose
    // cookie would overwrite the first and leave that entry impossible to revoke.
    if (cookie != 0) return true;
    return SUCCEEDED(platform::com::RegisterActiveObject(app.GetIDispatch(), clsid, &cookie));
}

// The table's reference may be the object's last: the cookie is cleared before.
bool RevokeApplication(ULONG& cookie) {
    const ULONG registered = cookie;
    if (registered == 0) return false;
    cookie = 0;
    return SUCCEEDED(platform::com::RevokeActiveObject(registered));
}

}  // namespace

bool CAutApplication::RegisterActiveObject(const CLSID& clsid) {
    return RegisterApplication(*this, clsid, m_dwRegister, &CAutApplication::ReleaseApplicationLock);
}

bool CAutApplication::RevokeActiveObject() { return RevokeApplication(m_dwRegister); }

bool CAutRegisterApplication::RegisterActiveObject(const CLSID& clsid) {
    return RegisterApplication(*this, clsid, m_dwRegister, &CAutRegisterApplication::ReleaseApplicationLock);
}

bool CAutRegisterApplication::RevokeActiveObject() { return RevokeApplication(m_dwRegister); }

// A returned interface must carry a reference for the client to release. New wrappers hand over
// the one they are born with; this object exists already, so it adds one.
IDispatch* CAutApplication::GetApplication() {
    AddRef();
    return GetIDispatch();
}

std::string CAutApplication::GetFullName() {
    std::string path = dorrit::HostModuleFileName();
    if (path.empty()) return path;
    // HostModuleFileName gives at most 259 characters, so the path and its terminator fit. If the
    // conversion fails, the path is returned as it was found.
    char buffer[260];
    if (qoGetLongPathName(path.c_str(), buffer, sizeof buffer) != 0) return buffer;
    return path;
}

std::string CAutApplication::GetName() {
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

bool CAutApplication::GetVisible() {
    CWnd* main = MainWindow();
    return main && main->IsWindowVisible();
}

void CAutApplication::SetVisible(bool bVisible) {
    if (CWnd* main = MainWindow()) {
        auto* frame = dynamic_cast<CFrameWnd*>(main);
        if (bVisible && frame) frame->ActivateFrame(-1);
        else if (bVisible) main->ShowWindow(SW_SHOW);
        else main->ShowWindow(SW_HIDE);
    }
    // User control follows visibility even without a main window. A hidden host is thus left to
    // its automation clients and may close when the last of them lets go.
    AfxOleSetUserCtrl(bVisible);
}

IDispatch* CAutApplication::GetActiveDocument() { return dorrit::ActiveDocumentOfHost(); }

IDispatch* CAutApplication::rGetQoCalc() { return dorrit::QoCalcObject(); }
IDispatch* CAutApplication::rGetQoSupport() { return dorrit::QoSupportObject(); }
IDispatch* CAutApplication::rGetQoSystemEnv() { return dorrit::QoSystemEnvObject(); }
IDispatch* CAutApplication::rGetQoCommandManager() { return dorrit::QoCommandManagerObject(); }
IDispatch* CAutApplication::rGetQoUserProperty() { return dorrit::QoUserPropertyObject(); }
IDispatch* CAutApplication::rGetQoFigManager() { return dorrit::QoFigManagerObject(); }

void CAutApplication::Quit() {
    CWinApp* app = AfxGetApp();
    if (app && !app->GetDocTemplates().empty()) app->GetDocTemplates().front()->CloseAllDocuments(false);
    // The count must be zero before WM_CLOSE: an MFC main frame does not exit while automation
    // objects are outstanding. Clients may still hold references at this point, which is why
    // ReleaseApplicationLock can meet a count of zero.
    AfxOleSetObjectCount(0);
    if (CWnd* main = MainWindow()) main->SendMessage(WM_CLOSE);
}

namespace {

void SendSystemCommand(const VARIANT& argument, unsigned command) {
    // A missing argument counts as true. DisplayMaximize() and DisplayMaximize(True) both send
    // SC_MAXIMIZE, while DisplayMaximize(False) sends SC_RESTORE.
    const unsigned chosen = dorrit::IsMissing(argument) ? command
                            : dorrit::BoolOf(argument)  ? command
                                                        : SC_RESTORE;
    if (CWnd* main = MainWindow()) main->SendMessage(WM_SYSCOMMAND, chosen, 0);
}

}  // namespace

void CAutApplication::DisplayMaximize(const VARIANT& maximize) { SendSystemCommand(maximize, SC_MAXIMIZE); }
void CAutApplication::DisplayMinimize(const VARIANT& minimize) { SendSystemCommand(minimize, SC_MINIMIZE); }

void CAutApplication::ActivateApp() {
    if (CWnd* main = MainWindow()) main->SetForegroundWindow();
}

void CAutApplication::DisplayForeground() {
    CWnd* main = MainWindow();
    if (!main) return;
    // Bringing a minimized window to the foreground does not open it, so it is restored first.
    if (main->IsIconic()) main->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    main->SetForegroundWindow();
}

// A string selects the command by name, another value by number. If no command comes of it,
// because the argument is missing or the manager creates none, TerminateAll is called and the
// result is 0. RunCommand without an argument is therefore a way to end what is running.
std::int32_t CAutApplication::mRunCommand(const VARIANT& vtCommand) {
    const VARIANT& command = dorrit::Deref(vtCommand);
    CQoCommandManager* manager = qoGetCommandManager();
    CQoCommand* created = nullptr;
    if (dorrit::IsString(command)) {
        const std::string name = dorrit::StringOf(command);
        if (manager) created = manager->CreateCommand(name.c_str());
    } else if (!dorrit::IsMissing(command)) {
        const std::int32_t number = dorrit::LongOf(command);
        if (manager) created = manager->CreateCommand(static_cast<int>(number));
    }
    if (created) return manager->Launch(created, 0);
    if (manager) manager->TerminateAll();
    return 0;
}

std::int32_t CAutApplication::mGetVersionNo() { return dorrit::VersionNoOfFile(dorrit::HostModuleFileName().c_str()); }

// Waits until the window has handled the message and cuts the result to 32 bits. Without a main
// window it returns 0, which a client cannot tell from a real result of 0.
std::int32_t CAutApplication::mSendMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam) {
    CWnd* main = MainWindow();
    if (!main) return 0;
    return static_cast<std::int32_t>(main->SendMessage(static_cast<unsigned>(uMessage), Word(wParam), lParam));
}

void CAutApplication::mPostMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam) {
    if (CWnd* main = MainWindow()) main->PostMessage(static_cast<unsigned>(uMessage), Word(wParam), lParam);
}

VARIANT CAutApplication::GetDocuments(const VARIANT& Item) { return dorrit::DocumentsOfHost(Item); }

namespace dorrit {

// The new object's first reference passes to the caller. When memory runs out this returns null,
// whereas the functions that call ThrowNoObject raise an error instead.
IDispatch* QoCalcObject() {
    auto* made = new (std::nothrow) CAutQoCalc;
    return made ? made->GetIDispatch() : nullptr;
}

IDispatch* QoSupportObject() {
    if (!qoGetCommandManager()) return nullptr;
    auto* made = new (std::nothrow) CAutQoSupport;
    if (!made) ThrowNoObject();
    return made->GetIDispatch();
}

IDispatch* QoSystemEnvObject() {
    CQoSystemEnv* env = qoGetSystemEnv();
    if (!env) return nullptr;
    auto* made = new (std::nothrow) CAutQoSystemEnv(env);
    return made ? made->GetIDispatch() : nullptr;
}

IDispatch* QoCommandManagerObject() {
    CQoCommandManager* manager = qoGetCommandManager();
    if (!manager) return nullptr;
    auto* made = new (std::nothrow) CAutQoCommandManager(manager);
    if (!made) ThrowNoObject();
    return made->GetIDispatch();
}

IDispatch* QoUserPropertyObject() {
    auto* made = new (std::nothrow) CAutQoUserProperty;
    return made ? made->GetIDispatch() : nullptr;
}

IDispatch* QoFigManagerObject() {
    // qoGetFigManager returns a reference, so there is no null case to test as with the other
    // managers.
    auto* made = new (std::nothrow) CAutQoFigManager(&qoGetFigManager());
    if (!made) ThrowNoObject();
    return made->GetIDispatch();
}

std::int32_t VersionNoOfFile(const char* path) {
    CQoFileVersionInfo info(path);
    VS_FIXEDFILEINFO fixed{};
    if (!info.GetFixedInfo(&fixed)) return 0;
    const std::int32_t major = static_cast<std::int32_t>(fixed.dwFileVersionMS >> 16);
    const std::int32_t minor = static_cast<std::int32_t>(fixed.dwFileVersionMS & 0xFFFF);
    const std::int32_t build = static_cast<std::int32_t>(fixed.dwFileVersionLS >> 16);
    return (major * 10 + minor) * 10 + build;
}

std::string HostModuleFileName() {
    std::string path = platform::win::process::ExecutablePath();
    return path.size() <= 259 ? path : std::string();
}

VARIANT DocumentsOfHost(const VARIANT& Item) {
    CWinApp* app = AfxGetApp();
    CDocTemplate* first = app && !app->GetDocTemplates().empty() ? app->GetDocTemplates().front() : nullptr;
    auto* documents = new (std::nothrow) CAutDocuments(first);
    if (!documents) ThrowNoObject();
    // Without an item the collection itself is the result and its reference goes to the caller.
    // Drop must therefore stay below this return.
    if (IsMissing(Item)) return DispatchVariant(documents->GetIDispatch());
    // With an item the collection serves just for the lookup. Drop releases it on the way out,
    // also when the lookup or the making of the document object throws.
    struct Drop {
        CAutDocuments* d;
        ~Drop() { d->Release(); }
    } drop{documents};
    CDocument* doc = documents->GetDocument(Item);
    if (!doc) return EmptyVariant();
    return DispatchVariant(HandOut(CAutDocument::CreateAutDocument(doc, 0)));
}

IDispatch* ActiveDocumentOfHost() {
    CWinApp* app = AfxGetApp();
    auto* main = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    if (!main) return nullptr;
    CFrameWnd* active = main->GetActiveFrame();
    // Without an active child frame the main frame is asked for the document itself.
    if (!active) active = main;
    CDocument* doc = active->GetActiveDocument();
    if (!doc) return nullptr;
    return HandOut(CAutDocument::CreateAutDocument(doc, 0));
}

}  // namespace dorrit
