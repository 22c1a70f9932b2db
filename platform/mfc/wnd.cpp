/*
 * Models windows without a screen: a tree of parent and child objects with existence, visibility
 * and show state kept in fields. Messages reach a window's virtual WindowProc either directly
 * through SendMessage or later through a shared queue that AfxPumpMessages empties. Frames build
 * on this to route closing and activation between views, documents and MDI children. The queue and
 * the foreground window hold weak references, so a destroyed window drops out of both.
 */
#include "platform/mfc/wnd.h"

#include <algorithm>
#include <deque>

#include "platform/mfc/document.h"
#include "platform/mfc/win_app.h"

VT_IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
VT_IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
VT_IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
VT_IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
VT_IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
VT_IMPLEMENT_DYNAMIC(CView, CWnd)
VT_IMPLEMENT_DYNAMIC(COleControl, CWnd)

namespace {

struct PostedMessage {
    platform::mfc::WeakRef<CWnd> window;
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
};

std::deque<PostedMessage>& PostedMessages() {
    static std::deque<PostedMessage> queue;
    return queue;
}

platform::mfc::WeakRef<CWnd>& Foreground() {
    static platform::mfc::WeakRef<CWnd> window;
    return window;
}

}  // namespace

CWnd::~CWnd() {
    // Weak references must answer null before the children are torn down, since the object is
    // already partly destroyed.
    EndLife();
    if (m_bExists) {
        // A window object that ends while its window exists takes the window with it, but
        // runs no PostNcDestroy: it is ending already.
        for (CWnd* child : std::vector<CWnd*>(m_children)) child->DestroyWindow();
        if (m_pParent) std::erase(m_pParent->m_children, this);
        m_bExists = false;
    }
    // The application object must not keep a pointer to a main window that has ended.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

bool CWnd::Create(CWnd* pParent, const char* lpszText, bool visible) {
    if (m_bExists) return false;
    // After an earlier destruction this starts a fresh life flag, so references taken before it
    // stay null even though the object's address is the same.
    BeginLife();
    m_bExists = true;
    m_pParent = pParent;
    m_strText = lpszText ? lpszText : "";
    m_bVisible = visible;
    m_showState = ShowState::Normal;
    if (pParent) pParent->m_children.push_back(this);
    return true;
}

bool CWnd::DestroyWindow() {
    if (!m_bExists) return false;
    // Iterates over a copy, because each child erases itself from m_children as it is destroyed.
    for (CWnd* child : std::vector<CWnd*>(m_children)) child->DestroyWindow();
    if (m_pParent) std::erase(m_pParent->m_children, this);
    m_pParent = nullptr;
    m_bExists = false;
    m_bVisible = false;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    EndLife();
    // Runs last, when the window is detached and its weak references are dead; no member is
    // touched afterwards, so an override may delete the object.
    PostNcDestroy();
    return true;
}

CWnd* CWnd::FromHandle(WPARAM hWnd) { return reinterpret_cast<CWnd*>(hWnd); }

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* parent = m_pParent; parent; parent = parent->m_pParent) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) return frame;
    }
    return nullptr;
}

bool CWnd::IsWindowVisible() const {
    if (!m_bExists) return false;
    // One hidden ancestor is enough: a child with its own flag set still counts as invisible
    // inside a hidden frame.
    for (const CWnd* w = this; w; w = w->m_pParent) {
        if (!w->m_bVisible) return false;
    }
    return true;
}

// Returns whether the window's own flag was set before the call, not whether the command
// succeeded. Hiding leaves the show state alone, so a maximized window shown again with SW_SHOW is
// still maximized.
bool CWnd::ShowWindow(int nCmdShow) {
    const bool was = m_bVisible;
    if (!m_bExists) return false;
    switch (nCmdShow) {
    case SW_HIDE: m_bVisible = false; break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: m_bVisible = true; m_showState = ShowState::Minimized; break;
    case SW_SHOWMAXIMIZED: m_bVisible = true; m_showState = ShowState::Maximized; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: m_bVisible = true; m_showState = ShowState::Normal; break;
    default: m_bVisible = true; break;  // SW_SHOW, SW_SHOWNA keep the state
    }
    return was;
}

LRESULT CWnd::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!m_bExists) return 0;
    return WindowProc(message, wParam, lParam);
}

bool CWnd::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!m_bExists) return false;
    // The weak reference lets the window be destroyed before delivery; its message is then
    // dropped, even if the same object has been created again.
    PostedMessages().push_back({platform::mfc::WeakRef<CWnd>(this), message, wParam, lParam});
    return true;
}

// Runs until the queue is empty, so messages that handlers post meanwhile are delivered in the
// same call. The count leaves out messages whose window has gone.
int AfxPumpMessages() {
    int delivered = 0;
    while (!PostedMessages().empty()) {
        // Copied and popped before delivery, since a handler may post more or pump the queue
        // itself.
        PostedMessage posted = PostedMessages().front();
        PostedMessages().pop_front();
        if (CWnd* window = posted.window.Get()) {
            window->SendMessage(posted.message, posted.wParam, posted.lParam);
            ++delivered;
        }
    }
    return delivered;
}

void CWnd::Invalidate(bool) {
    if (m_bExists) ++m_nInvalidated;
}

// Counts like Invalidate but also records the rectangle; a whole-window Invalidate adds no entry
// to the list.
void CWnd::InvalidateRect(const RECT& rect, bool) {
    if (!m_bExists) return;
    ++m_nInvalidated;
    m_invalidatedRects.push_back(rect);
}

bool CWnd::SetForegroundWindow() {
    if (!m_bExists) return false;
    Foreground().Set(this);
    return true;
}

CWnd* CWnd::GetForegroundWindow() { return Foreground().Get(); }

LRESULT CWnd::WindowProc(unsigned message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before the comparison: 0xF123 is compared as 0xF120.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(SW_RESTORE); break;
        default: break;
        }
        return 0;
    default: return 0;
    }
}

// ---- frames ----

CView* CFrameWnd::GetActiveView() const { return m_pViewActive.Get(); }

void CFrameWnd::SetActiveView(CView* pView, bool) { m_pViewActive.Set(pView); }

// The active view's document wins; m_pDocumentForNoView counts only while no view is active.
CDocument* CFrameWnd::GetActiveDocument() {
    if (CView* view = GetActiveView()) return view->GetDocument();
    return m_pDocumentForNoView;
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    SetForegroundWindow();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    // An active view that is already set is kept; otherwise the document's first view inside this
    // frame takes the role before any OnInitialUpdate runs.
    if (!GetActiveView() && pDoc) {
        for (CView* view : pDoc->GetViews()) {
            if (view->GetParentFrame() == this) {
                SetActiveView(view);
                break;
            }
        }
    }
    if (pDoc) {
        // Works on a copy, so a view's update may change the document's view list without
        // disturbing the loop.
        for (CView* view : std::vector<CView*>(pDoc->GetViews())) {
            if (view->GetParentFrame() == this) view->OnInitialUpdate();
        }
    }
    if (bMakeVisible) ActivateFrame();
}

// Closing a frame closes its document only if no view of that document sits in another frame. With
// one view here and one elsewhere, just this frame is destroyed and the document stays open. A
// document without views is closed too.
LRESULT CFrameWnd::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        OnCommand(wParam, lParam);
        return 0;
    }
    if (message != WM_CLOSE) return CWnd::WindowProc(message, wParam, lParam);
    CDocument* doc = GetActiveDocument();
    if (doc) {
        bool otherFrame = false;
        for (CView* view : doc->GetViews()) {
            if (view->GetParentFrame() != this) otherFrame = true;
        }
        if (!otherFrame) {
            doc->OnCloseDocument();  // destroys this frame too
            return 0;
        }
    }
    DestroyWindow();
    return 0;
}

CFrameWnd* CMDIClientWnd::GetActiveChild() const {
    return dynamic_cast<CFrameWnd*>(m_pActive.Get());
}

LRESULT CMDIClientWnd::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    CWnd* child = CWnd::FromHandle(wParam);
    // Only pointer values are compared before child is used, so a zero or stale handle in wParam
    // is ignored rather than dereferenced.
    const bool isChild =
        child && std::find(GetChildren().begin(), GetChildren().end(), child) != GetChildren().end();
    switch (message) {
    case WM_MDIACTIVATE:
        if (isChild) {
            m_pActive.Set(child);
            child->SetForegroundWindow();
        }
        return 0;
    case WM_MDIMAXIMIZE:
        if (isChild) child->ShowWindow(SW_SHOWMAXIMIZED);
        return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

bool CMDIFrameWnd::CreateMainFrame(const char* lpszText, bool visible) {
    if (!Create(nullptr, lpszText, visible)) return false;
    m_wndMDIClient.Create(this, "", true);
    return true;
}

// Takes WM_CLOSE before the CFrameWnd rule can apply: all documents are asked to close first,
// whichever one is active, and then the main frame goes with its remaining children.
LRESULT CMDIFrameWnd::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CLOSE) return CFrameWnd::WindowProc(message, wParam, lParam);
    if (CWinApp* app = AfxGetApp()) app->CloseAllDocuments(false);
    DestroyWindow();
    return 0;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CFrameWnd* child = MDIGetActive();
    return child ? child : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CFrameWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

// The child's parent is the client window, whose parent is the main frame, hence two steps up;
// null if either step fails.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    CWnd* client = GetParent();
    return client ? dynamic_cast<CMDIFrameWnd*>(client->GetParent()) : nullptr;
}

void CMDIChildWnd::MDIActivate() {
    // The client window records the active child, so activation goes through its message handler,
    // which also makes the child the foreground window.
    if (CWnd* client = GetParent()) client->SendMessage(WM_MDIACTIVATE, GetSafeHwnd());
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    CFrameWnd::ActivateFrame(nCmdShow);
    MDIActivate();
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {}

CView::~CView() {
    // Takes the view out of the document's list, which would otherwise keep a pointer to a
    // destroyed view.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

platform::com::IDispatch* COleControl::GetIDispatch(bool bAddRef) {
    // With bAddRef the caller owns a reference and must release it; without it the pointer is only
    // borrowed.
    if (m_pControlDispatch && bAddRef) m_pControlDispatch->AddRef();
    return m_pControlDispatch;
}
