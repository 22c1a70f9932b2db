// The least window frame of the class library that a document/view program is built
// of: CWnd with its text, visibility, show state and messages; frame windows with their
// active view; the MDI main frame with its client window and the MDI child frames; the
// splitter window that holds several views in one frame; the view; the OLE control
// window. No screen is behind them: a window is an object in a tree of parents and
// children, messages are calls of WindowProc (PostMessage queues them until
// AfxPumpMessages), and what a window does with a message is what the program's classes
// make of it.
//
// Ownership: a window's children are destroyed with it; frames and views delete
// themselves after their window is destroyed (PostNcDestroy), as the class library's do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/weak_ref.h"
#include "platform/win/types.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using platform::win::RECT;

constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_MDIACTIVATE = 0x0222;
constexpr unsigned WM_MDIMAXIMIZE = 0x0225;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_MAXIMIZE = 0xF030;
constexpr unsigned SC_RESTORE = 0xF120;
constexpr unsigned ID_FILE_PRINT_DIRECT = 0xE108;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

class CDocument;
class CFrameWnd;
class CMDIFrameWnd;
class CView;

class CWnd : public CCmdTarget, public platform::mfc::WeakTarget {
    VT_DECLARE_DYNAMIC(CWnd)

public:
    enum class ShowState { Normal, Minimized, Maximized };

    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Makes the window exist as a child of the parent (null: a top-level window), hidden
    // unless `visible`. False when it exists already.
    bool Create(CWnd* pParent, const char* lpszText, bool visible = false);
    // Destroys the children, then the window; PostNcDestroy runs last. False when the
    // window does not exist.
    bool DestroyWindow();
    bool IsWindow() const { return m_bExists; }
    // The window as a message parameter (its HWND), and back.
    WPARAM GetSafeHwnd() const { return m_bExists ? reinterpret_cast<WPARAM>(this) : 0; }
    static CWnd* FromHandle(WPARAM hWnd);

    CWnd* GetParent() const { return m_pParent; }
    const std::vector<CWnd*>& GetChildren() const { return m_children; }
    // The nearest frame window among the parents, or null.
    CFrameWnd* GetParentFrame() const;

    CString GetWindowText() const { return m_strText; }
    void SetWindowText(const char* lpszText) { m_strText = lpszText; }

    // Visible when its own visible style is set and every parent is visible, as Windows
    // answers.
    bool IsWindowVisible() const;
    bool IsIconic() const { return m_showState == ShowState::Minimized; }
    bool IsZoomed() const { return m_showState == ShowState::Maximized; }
    ShowState GetShowState() const { return m_showState; }
    // Whether the window's own visible style was set before.
    bool ShowWindow(int nCmdShow);

    LRESULT SendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued until AfxPumpMessages; false when the window does not exist.
    bool PostMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

    void Invalidate(bool bErase = true);
    // A part of the client area to repaint; counted as Invalidate is, and kept so that
    // one can see which part was asked for.
    void InvalidateRect(const RECT& rect, bool bErase = true);
    int GetInvalidateCount() const { return m_nInvalidated; }
    const std::vector<RECT>& GetInvalidatedRects() const { return m_invalidatedRects; }
    bool SetForegroundWindow();
    static CWnd* GetForegroundWindow();

protected:
    // WM_CLOSE destroys the window; WM_SYSCOMMAND minimises, maximises or restores it;
    // other messages answer 0.
    virtual LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy() {}

private:
    CString m_strText;
    CWnd* m_pParent = nullptr;
    std::vector<CWnd*> m_children;
    bool m_bExists = false;
    bool m_bVisible = false;
    ShowState m_showState = ShowState::Normal;
    int m_nInvalidated = 0;
    std::vector<RECT> m_invalidatedRects;
};

// Delivers the posted messages whose windows still exist, in the order posted; the
// number delivered.
int AfxPumpMessages();

class CFrameWnd : public CWnd {
    VT_DECLARE_DYNCREATE(CFrameWnd)

public:
    CView* GetActiveView() const;
    void SetActiveView(CView* pView, bool bNotify = true);
    // The frame in which the user works: itself here, the active MDI child in an MDI
    // main frame.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // The active view's document, else the document the frame was made for.
    virtual CDocument* GetActiveDocument();
    // Shows the frame (-1: SW_SHOW keeping a minimised or maximised state) and brings it
    // to the front.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Makes the first view active when none is, and shows the frame when asked.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);

    CDocument* m_pDocumentForNoView = nullptr;

protected:
    // WM_CLOSE: a frame that shows the last views of its document closes the document
    // (which destroys its frames); any other frame is destroyed alone.
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }
    // WM_COMMAND reaches it; nothing is done here.
    virtual bool OnCommand(WPARAM, LPARAM) { return false; }

private:
    platform::mfc::WeakRef<CView> m_pViewActive;
};

// The MDI client window of a main frame: it keeps the active child frame, activates
// (WM_MDIACTIVATE) and maximises (WM_MDIMAXIMIZE) children.
class CMDIClientWnd : public CWnd {
public:
    CFrameWnd* GetActiveChild() const;

protected:
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    platform::mfc::WeakRef<CWnd> m_pActive;
};

class CMDIFrameWnd : public CFrameWnd {
    VT_DECLARE_DYNCREATE(CMDIFrameWnd)

public:
    // Creates the frame and its MDI client window.
    bool CreateMainFrame(const char* lpszText, bool visible = false);
    CMDIClientWnd* GetClient() { return &m_wndMDIClient; }
    // The active MDI child, or null.
    CFrameWnd* MDIGetActive() const { return m_wndMDIClient.GetActiveChild(); }
    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;

protected:
    // WM_CLOSE closes every document of the program, then the main frame.
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override {}  // the program owns its main frame

private:
    CMDIClientWnd m_wndMDIClient;
};

class CMDIChildWnd : public CFrameWnd {
    VT_DECLARE_DYNCREATE(CMDIChildWnd)

public:
    // The main frame, through the MDI client.
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void ActivateFrame(int nCmdShow = -1) override;
};

// The window that splits a frame into panes; each pane is a view, a child of the
// splitter, whose parent frame is the splitter's frame.
class CSplitterWnd : public CWnd {
    VT_DECLARE_DYNAMIC(CSplitterWnd)
};

class CView : public CWnd {
    VT_DECLARE_DYNAMIC(CView)

public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate() {}
    // The document's UpdateAllViews reaches every view but the sender: lHint and pHint
    // say what changed (0 and null: everything).
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

    CDocument* m_pDocument = nullptr;  // set when the document adds the view

protected:
    void PostNcDestroy() override { delete this; }
};

// The window of an OLE control: a program that embeds the drawing as a control gives its
// frames this window as parent. The control's dispatch interface is its own.
class COleControl : public CWnd {
    VT_DECLARE_DYNAMIC(COleControl)

public:
    // The control's IDispatch, with a reference added when asked; null when it has none.
    platform::com::IDispatch* GetIDispatch(bool bAddRef);

    platform::com::IDispatch* m_pControlDispatch = nullptr;  // not owned
};
