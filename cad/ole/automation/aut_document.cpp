/*
 * Wraps one host document for automation clients and carries their calls out on the document, its
 * first view and the frame around that view. The operations ask GetDocument for the document at
 * each call, because it may have been closed meanwhile; without one they answer empty, false or
 * null, or do nothing. CreateAutDocument makes the wrapper, of the host's own class if the factory
 * names one, and attaches the document afterwards. Each wrapper holds one application lock for its
 * whole life.
 */
#include "cad/ole/automation/aut_document.h"

#include <new>

#include "cad/kernel/automation/aut_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/aut_factory.h"
#include "cad/ole/automation/aut_frame.h"
#include "cad/ole/automation/aut_views.h"
#include "platform/family/Pindar/pindar.h"
#include "platform/mfc/document.h"
#include "platform/mfc/ole_lock.h"
#include "platform/mfc/win_app.h"
#include "platform/text/text.h"

using namespace platform::com;

VT_IMPLEMENT_DYNCREATE(CAutDocument, CAutDorritObject)

namespace {

// The library's own document object has no members: the host's class declares them.
const DispatchMember kNoMembers[] = {DispDefaultValue("ObjTypeName")};

}  // namespace

// Both constructors must lock, since the destructor unlocks whichever one ran. This one serves
// CreateAutDocument, which fills in document and user later.
CAutDocument::CAutDocument() { AfxOleLockApp(); }

CAutDocument::CAutDocument(CDocument* pDocument, std::int32_t nUser) : m_pDocument(pDocument), m_nUser(nUser) {
    AfxOleLockApp();
}

CAutDocument::~CAutDocument() { AfxOleUnlockApp(); }

const DispatchTable& CAutDocument::GetDispatchTable() const {
    // The count of 0 keeps the one entry of kNoMembers out of use; the array has it because C++
    // allows no empty arrays.
    static const DispatchTable table{kNoMembers, 0, nullptr};
    return table;
}

// Returns null when memory runs out or when the host's class is no CAutDocument, so callers must
// check. A class named by the factory is never replaced by the library's own on failure.
CAutDocument* CAutDocument::CreateAutDocument(CDocument* pDocument, std::int32_t nUser) {
    CAutDocument* made = nullptr;
    if (const CRuntimeClass* runtime = CAutApplicationFactory::m_pRuntimeAutDocument) {
        CObject* object = nullptr;
        try {
            object = runtime->CreateObject();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        // The runtime class can make any CObject; one of the wrong type is deleted here, as nobody
        // else holds it.
        made = dynamic_cast<CAutDocument*>(object);
        if (!made) delete object;
    } else {
        made = new (std::nothrow) CAutDocument;
    }
    if (made) {
        made->m_pDocument.Set(pDocument);
        made->m_nUser = nUser;
    }
    return made;
}

IDispatch* CAutDocument::GetApplication() { return dorrit::HandOut(CAutApplication::CreateApplication()); }

std::string CAutDocument::GetFullName() {
    CDocument* doc = GetDocument();
    return doc ? doc->GetPathName().str() : std::string();
}

std::string CAutDocument::GetName() {
    CDocument* doc = GetDocument();
    return doc ? doc->GetTitle().str() : std::string();
}

// Returns the part up to and including the last backslash: "C:\Work\a.dat" gives "C:\Work\". A
// name without one comes back whole, not empty.
std::string CAutDocument::PathOf(const std::string& pathName) {
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < pathName.size(); ++i) {
        // The second byte of a double-byte character can equal the backslash (0x5C), so both bytes
        // are skipped together; otherwise the path could be cut inside a character.
        if (platform::text::IsLeadByte(pathName[i]) && i + 1 < pathName.size()) {
            ++i;
            continue;
        }
        if (pathName[i] == '\\') cut = i;
    }
    return cut == std::string::npos ? pathName : pathName.substr(0, cut + 1);
}

std::string CAutDocument::GetPath() {
    CDocument* doc = GetDocument();
    return doc ? PathOf(doc->GetPathName().str()) : std::string();
}

// False also means that there is no document, not just unsaved changes.
bool CAutDocument::GetSaved() {
    CDocument* doc = GetDocument();
    return doc && !doc->IsModified();
}

CView* CAutDocument::GetFirstView() const {
    CDocument* doc = GetDocument();
    return doc && !doc->GetViews().empty() ? doc->GetViews().front() : nullptr;
}

bool CAutDocument::GetVisible() {
    CView* view = GetFirstView();
    return view && view->IsWindowVisible();
}

// Shows the frame and its main window without activating them, then gives the host to the user, so
// that it stays open when the last automation object goes. The frame must not be null.
void dorrit::ShowFrameForUser(CFrameWnd* frame) {
    if (!frame->IsWindowVisible()) {
        frame->ShowWindow(SW_SHOWNA);
        CWinApp* app = AfxGetApp();
        // Without a profile entry the default 1 maximises the child. This applies to a hidden
        // frame; one already visible keeps its size.
        const int maximized = app ? app->GetProfileInt("General", "ChildFrame Maximized", 1) : 1;
        if (maximized != 0 && dynamic_cast<CMDIChildWnd*>(frame) && frame->GetParent())
            frame->GetParent()->SendMessage(WM_MDIMAXIMIZE, frame->GetSafeHwnd());
    }
    if (CFrameWnd* main = frame->GetParentFrame(); main && !main->IsWindowVisible()) main->ShowWindow(SW_SHOWNA);
    AfxOleSetUserCtrl(true);
}

// Hiding affects the document's frame and leaves user control as it is. Showing sets user control
// even when there is no frame to show.
void CAutDocument::SetVisible(bool bVisible) {
    CView* view = GetFirstView();
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame) {
        if (bVisible) AfxOleSetUserCtrl(true);
        return;
    }
    if (!bVisible) {
        frame->ShowWindow(SW_HIDE);
        return;
    }
    dorrit::ShowFrameForUser(frame);
}

VARIANT CAutDocument::GetFrames(const VARIANT& Item) {
    CDocument* doc = GetDocument();
    auto* frames = new (std::nothrow) CAutFrames(doc);
    if (!frames) dorrit::ThrowNoObject();
    if (dorrit::IsMissing(Item)) return dorrit::DispatchVariant(frames->GetIDispatch());
    // Declared after the early return, where the client receives the collection. From here on the
    // collection is temporary, and the destructor releases it on each way out, exceptions
    // included.
    struct Drop {
        CAutFrames* f;
        ~Drop() { f->Release(); }
    } drop{frames};
    CFrameWnd* frame = frames->GetFrame(Item);
    if (!frame) return dorrit::EmptyVariant();
    return dorrit::DispatchVariant(dorrit::HandOut(new (std::nothrow) CAutFrame(doc, frame)));
}

// The frame is made visible first, as that step does not activate it; the MDI client then brings
// it to the front.
void CAutDocument::ActivateDocument() {
    SetVisible(true);
    CView* view = GetFirstView();
    if (!view) return;
    view->ShowWindow(SW_SHOW);
    CFrameWnd* frame = view->GetParentFrame();
    CFrameWnd* main = frame ? frame->GetParentFrame() : nullptr;
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(main);
    if (mdi) mdi->GetClient()->SendMessage(WM_MDIACTIVATE, frame->GetSafeHwnd());
}

void CAutDocument::PrintDocument() {
    ActivateDocument();
    CWinApp* app = AfxGetApp();
    // The print command goes to the main window and names no document, hence the activation
    // beforehand. Without a view nothing was activated, and another document might be printed.
    if (GetFirstView() && app && app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
}

void CAutDocument::SaveDocument() {
    if (CDocument* doc = GetDocument()) {
        const CString path = doc->GetPathName();
        doc->DoSave(path, true);
    }
}

void CAutDocument::SaveAsDocument(const std::string&, const VARIANT& name) {
    CDocument* doc = GetDocument();
    if (!doc) return;
    const std::string text = dorrit::ConvertedString(name);
    // The path comes first, because SaveDocument takes no name and reads it from the document.
    doc->SetPathName(text.c_str(), true);
    SaveDocument();
}

// Just an explicit false clears the modified mark; a missing or true value leaves it. A file name
// given as a string saves the document in either case.
void CAutDocument::CloseDocument(const VARIANT& SaveChanges, const VARIANT& FileName) {
    CDocument* doc = GetDocument();
    if (!doc) return;
    if (SaveChanges.vt == VT_BOOL && SaveChanges.boolVal == VARIANT_FALSE) doc->SetModifiedFlag(false);
    if (FileName.vt == VT_BSTR) SaveAsDocument("", FileName);
    // The document is fetched again, as the save lies in between. Closing may destroy it, so
    // nothing uses it afterwards.
    if ((doc = GetDocument())) doc->OnCloseDocument();
}

bool CAutDocument::mOpenDocument(const VARIANT& FileName) {
    const VARIANT& name = dorrit::Deref(FileName);
    CDocument* doc = GetDocument();
    if (!dorrit::IsString(name) || !doc) return false;
    const std::string path = dorrit::StringOf(name);
    // Opening may change user control; the old value is put back whether or not it succeeds.
    const bool userCtrl = AfxOleGetUserCtrl();
    const bool opened = doc->OnOpenDocument(path.c_str());
    AfxOleSetUserCtrl(userCtrl);
    return opened;
}

void CAutDocument::mPlotOut() {
    CQoCommandManager* manager = qoGetCommandManager();
    CQoCommand* command = manager ? manager->CreateCommand("CCadPlotterOut") : nullptr;
    if (!command) return;
    // The arguments must be in place before Launch starts the command.
    command->SetArgumentString("AutoRun=1");
    manager->Launch(command, 0);
}

IDispatch* CAutDocument::GetQoFig() {
    CDocument* doc = GetDocument();
    CQoFig* fig = doc ? qoGetFigManager().GetFig(doc) : nullptr;
    if (!fig) return nullptr;
    auto* made = new (std::nothrow) CAutQoFig(fig, false);
    if (!made) dorrit::ThrowNoObject();
    IDispatch* dispatch = made->GetIDispatch();
    CAutQoCollection::Add(made, dispatch);
    return dispatch;
}

// Null means no document. A document without views still gives a wrapper, made over a null view.
CAutView* CAutDocument::GetFirstAutView() const {
    if (!GetDocument()) return nullptr;
    auto* made = new (std::nothrow) CAutView(GetFirstView());
    if (!made) dorrit::ThrowNoObject();
    return made;
}
