// A small drawing host for the tests: an MDI application "DrawHost" with one document
// template (an OLE document, its MDI child frame and one view), its own document
// automation class, and a command manager that knows a few commands. Only one host lives
// at a time; it resets the OLE lock state when it starts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/ole/automation/aut_document.h"
#include "platform/family/Pindar/pindar.h"
#include "platform/mfc/document.h"
#include "platform/mfc/win_app.h"

namespace ole_testing {

using aut_testing::DispatchHost;

// The host's document: its own dispatch interface answers Name (the document's title).
class HostDocument : public COleDocument {
    VT_DECLARE_DYNCREATE(HostDocument)

public:
    ~HostDocument() override;
    platform::com::IDispatch* GetIDispatch(bool bAddRef) override;
    bool OnSaveDocument(const char* lpszPathName) override;
    // The paths saved to, in order, by every host document.
    static std::vector<std::string>& Saves();

private:
    platform::com::DispatchObject* m_pDispatch = nullptr;
};

// Answers every message with message + 1000 and keeps them.
class HostView : public CView {
    VT_DECLARE_DYNCREATE(HostView)

public:
    std::vector<unsigned> messages;

protected:
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
};

class HostChildFrame : public CMDIChildWnd {
    VT_DECLARE_DYNCREATE(HostChildFrame)
};

class HostMainFrame : public CMDIFrameWnd {
public:
    std::vector<WPARAM> commands;  // WM_COMMAND ids received
    std::vector<unsigned> messages;  // user messages (WM_USER and above) received

protected:
    bool OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(wParam);
        return true;
    }
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
};

// The host's document automation class: the library's operations bound to names.
class HostAutDocument : public CAutDocument {
    VT_DECLARE_DYNCREATE(HostAutDocument)

public:
    const platform::com::DispatchTable& GetDispatchTable() const override;
    platform::com::IDispatch* FirstViewObject();
};

class HostCommand : public CQoCommand {
public:
    void SetArgumentString(const char* lpszArgument) override { argument = lpszArgument; }
    std::string name;
    int number = 0;
    std::string argument;
};

// Knows the commands named "Redraw" and "12" and the numbers 12 and 30; Launch answers
// 100 + the number (or 200 for a named command) and keeps what it launched.
class HostCommandManager : public CQoCommandManager {
public:
    CQoCommand* CreateCommand(const char* lpszName) override;
    CQoCommand* CreateCommand(int nNumber) override;
    int Launch(CQoCommand* pCommand, long lParam) override;
    void TerminateAll() override { ++terminated; }
    CWnd* GetActiveFrame(long) override { return activeFrame; }

    std::vector<std::unique_ptr<HostCommand>> launched;
    int terminated = 0;
    CWnd* activeFrame = nullptr;
};

class HostApp : public CWinApp {
public:
    HostApp();
    ~HostApp() override;

    CDocTemplate* Template() const { return m_pTemplate; }
    // A new document of the template titled `title` (and with the path, when given).
    CDocument* NewDocument(const char* title, const char* path = nullptr);
    // The application object, as a client gets it from the factory.
    DispatchHost Application();
    // Whether the main window still exists.
    bool Running() const { return m_pMainWnd != nullptr; }

    HostMainFrame mainFrame;
    HostCommandManager commands;

private:
    CDocTemplate* m_pTemplate = nullptr;
};

// The child frames of a document, in view order, each once.
std::vector<CFrameWnd*> FramesOf(CDocument* doc);

}  // namespace ole_testing
