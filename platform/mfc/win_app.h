// The application object: CWinApp, the one object of a program (or of an OLE control
// module, COleControlModule) that AfxGetApp gives, with the program's name.
//
// The object registers itself while it lives: its constructor makes it the process's
// application object, its destructor withdraws it. A process has one at a time; a second
// one takes the place of the first until it is destroyed. Nothing here runs a message
// loop.
#pragma once

#include <string>

#include "platform/mfc/cmd_target.h"

class CWinApp : public CCmdTarget {
    VT_DECLARE_DYNAMIC(CWinApp)

public:
    // The application name (m_pszAppName); null or empty: none.
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // m_pszAppName: the name given, or null.
    const char* m_pszAppName = nullptr;

private:
    std::string m_strAppName;
    CWinApp* m_pPrevious = nullptr;
};

// The application object of an OLE control library (an ".ocx" hosted by other programs).
class COleControlModule : public CWinApp {
    VT_DECLARE_DYNAMIC(COleControlModule)

public:
    using CWinApp::CWinApp;
};

// The process's application object, or null.
CWinApp* AfxGetApp();
