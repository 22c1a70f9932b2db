/*
 * Sets up a complete little MDI application whose windows, documents and command manager record
 * what reaches them. HostApp's constructor registers the template, the automation document class
 * and the command manager; NewDocument and Application then give a test its documents and its
 * client object. The save list, the command manager pointer and the factory's runtime classes are
 * shared by the whole process, so the constructor sets or clears what it uses and the destructor
 * takes its registrations back.
 */
#include "cad/ole/automation/testdata/ole_host.h"

#include <algorithm>
#include <iterator>

#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/aut_factory.h"
#include "cad/ole/automation/aut_views.h"
#include "platform/mfc/ole_lock.h"

using namespace platform::com;

namespace ole_testing {

VT_IMPLEMENT_DYNCREATE(HostDocument, COleDocument)
VT_IMPLEMENT_DYNCREATE(HostView, CView)
VT_IMPLEMENT_DYNCREATE(HostChildFrame, CMDIChildWnd)
VT_IMPLEMENT_DYNCREATE(HostAutDocument, CAutDocument)

namespace {

// The document's own interface: Name.
class DocumentDispatch : public DispatchObject {
public:
    // Holds the document without owning it. A client may keep this object longer than the document
    // lives, which is why doc_ can become null and GetName has an answer for that case.
    explicit DocumentDispatch(CDocument* doc) : doc_(doc) {}
    std::string GetName() { return doc_ ? doc_->GetTitle().str() : std::string("<gone>"); }
    const DispatchTable& GetDispatchTable() const override {
        static const DispatchMember members[] = {DispReadOnly<&DocumentDispatch::GetName>("Name")};
        static const DispatchTable table{members, std::size(members), nullptr};
        return table;
    }
    CDocument* doc_;
};

// Nearly all rows bind CAutDocument's own methods, some under a shorter name; "Activate" runs
// ActivateDocument. FirstView is the host's addition, and only Visible can be set.
const DispatchMember kHostDocumentMembers[] = {
    DispReadOnly<&CAutDocument::GetApplication>("Application"),
    DispReadOnly<&CAutDocument::GetParent>("Parent"),
    DispReadOnly<&CAutDocument::GetName>("Name"),
    DispReadOnly<&CAutDocument::GetFullName>("FullName"),
    DispReadOnly<&CAutDocument::GetPath>("Path"),
    DispReadOnly<&CAutDocument::GetSaved>("Saved"),
    DispProperty<&CAutDocument::GetVisible, &CAutDocument::SetVisible>("Visible"),
    DispReadOnly<&CAutDocument::GetFrames>("Frames", "Item"),
    DispMethod<&CAutDocument::ActivateDocument>("Activate"),
    DispMethod<&CAutDocument::PrintDocument>("Print"),
    DispMethod<&CAutDocument::SaveDocument>("Save"),
    DispMethod<&CAutDocument::SaveAsDocument>("SaveAs", "Format,Name"),
    DispMethod<&CAutDocument::CloseDocument>("Close", "SaveChanges,FileName"),
    DispMethod<&CAutDocument::mOpenDocument>("Open", "FileName"),
    DispMethod<&CAutDocument::mPlotOut>("PlotOut"),
    DispReadOnly<&CAutDocument::GetQoFig>("qoFig"),
    DispReadOnly<&CAutDocument::pGetObjTypeName>("ObjTypeName"),
    DispReadOnly<&CAutDocument::GetDocumentKind>("DocumentKind"),
    DispReadOnly<&HostAutDocument::FirstViewObject>("FirstView"),
    DispDefaultValue("ObjTypeName"),
};

}  // namespace

HostDocument::~HostDocument() {
    if (m_pDispatch) {
        // The link is cut before the release: a client's reference may keep the object alive, and
        // without one the release may destroy it, after which it must not be written to. The cast
        // holds because GetIDispatch stores nothing but a DocumentDispatch here.
        static_cast<DocumentDispatch*>(m_pDispatch)->doc_ = nullptr;
        m_pDispatch->Release();
    }
}

// Made on first use. The reference that comes with new belongs to the document and is given back
// in the destructor; bAddRef adds a separate one for the caller.
IDispatch* HostDocument::GetIDispatch(bool bAddRef) {
    if (!m_pDispatch) m_pDispatch = new DocumentDispatch(this);
    if (bAddRef) m_pDispatch->AddRef();
    return m_pDispatch->GetIDispatch();
}

bool HostDocument::OnSaveDocument(const char* lpszPathName) {
    // Noted before the save runs, so a path whose save fails is listed too. The call below names
    // CDocument, which passes over any override in COleDocument.
    Saves().push_back(lpszPathName);
    return CDocument::OnSaveDocument(lpszPathName);
}

std::vector<std::string>& HostDocument::Saves() {
    static std::vector<std::string> saves;
    return saves;
}

LRESULT HostView::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    // Messages below WM_USER go to the framework, which needs them to create and run the window.
    // Above that, WM_USER + 1 (1025) gives 2025 here and 3025 from the main frame, so a test can
    // tell which window answered.
    if (message < WM_USER) return CView::WindowProc(message, wParam, lParam);
    messages.push_back(message);
    return static_cast<LRESULT>(message) + 1000;
}

LRESULT HostMainFrame::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message < WM_USER) return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    messages.push_back(message);
    return static_cast<LRESULT>(message) + 2000;
}

const DispatchTable& HostAutDocument::GetDispatchTable() const {
    static const DispatchTable table{kHostDocumentMembers, std::size(kHostDocumentMembers), nullptr};
    return table;
}

IDispatch* HostAutDocument::FirstViewObject() {
    CAutView* view = GetFirstAutView();
    return view ? view->GetIDispatch() : nullptr;
}

// A command made by name keeps number 0, and one made by number keeps an empty name. Launch tells
// them apart by this: "12" answers 200, the number 12 answers 112. Unknown names and numbers give
// null.
CQoCommand* HostCommandManager::CreateCommand(const char* lpszName) {
    const std::string name = lpszName;
    if (name != "Redraw" && name != "12" && name != "CCadPlotterOut") return nullptr;
    auto* command = new HostCommand;
    command->name = name;
    return command;
}

CQoCommand* HostCommandManager::CreateCommand(int nNumber) {
    if (nNumber != 12 && nNumber != 30) return nullptr;
    auto* command = new HostCommand;
    command->number = nNumber;
    return command;
}

int HostCommandManager::Launch(CQoCommand* pCommand, long) {
    auto* command = static_cast<HostCommand*>(pCommand);
    // The manager owns the command from here on and keeps it until the manager itself goes, so the
    // caller must not delete it. The cast relies on commands coming from CreateCommand.
    launched.emplace_back(command);
    return command->name.empty() ? 100 + command->number : 200;
}

HostApp::HostApp() : CWinApp("DrawHost") {
    AfxOleSetObjectCount(0);
    AfxOleSetUserCtrl(true);
    mainFrame.CreateMainFrame("DrawHost", true);
    m_pMainWnd = &mainFrame;
    m_pTemplate = new CMultiDocTemplate(VT_RUNTIME_CLASS(HostDocument), VT_RUNTIME_CLASS(HostChildFrame),
                                        VT_RUNTIME_CLASS(HostView));
    AddDocTemplate(m_pTemplate);
    CAutApplicationFactory::SetDocumentRuntime(VT_RUNTIME_CLASS(HostAutDocument));
    // The list is static and would otherwise still hold an earlier host's paths.
    HostDocument::Saves().clear();
    qoSetCommandManager(&commands);
}

HostApp::~HostApp() {
    // The manager is a member of this object, so the global pointer must go before the member
    // does.
    qoSetCommandManager(nullptr);
    CAutApplicationFactory::SetDocumentRuntime(nullptr);
    // The constructor never sets this one; clearing it drops a class that a test may have
    // registered.
    CAutApplicationFactory::SetApplicationRuntime(nullptr);
    AfxOleSetUserCtrl(true);
    // A test may have closed the main window already, which Running sees as a null m_pMainWnd.
    if (m_pMainWnd) mainFrame.DestroyWindow();
    CloseAllDocuments(true);
}

CDocument* HostApp::NewDocument(const char* title, const char* path) {
    CDocument* doc = m_pTemplate->OpenDocumentFile(nullptr, false, true);
    if (!doc) return nullptr;
    if (path) doc->SetPathName(path, false);
    // Comes after the path because MFC's SetPathName also sets the title from the file name.
    doc->SetTitle(title);
    for (CFrameWnd* frame : FramesOf(doc)) frame->SetWindowText(title);
    return doc;
}

DispatchHost HostApp::Application() {
    CAutApplication* app = CAutApplication::CreateApplication();
    return DispatchHost::Owning(app ? app->GetIDispatch() : nullptr);
}

std::vector<CFrameWnd*> FramesOf(CDocument* doc) {
    std::vector<CFrameWnd*> frames;
    for (CView* view : doc->GetViews()) {
        CFrameWnd* frame = view->GetParentFrame();
        // Views in one splitter window share a parent frame, which is listed once; a view without
        // a frame is left out.
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
    }
    return frames;
}

}  // namespace ole_testing
