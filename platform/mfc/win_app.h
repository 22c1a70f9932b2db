// The application object: CWinApp, the one object of a program (or of an OLE control
// module, COleControlModule) that AfxGetApp gives, with the program's name.
//
// The object registers itself while it lives: its constructor makes it the process's
// application object, its destructor withdraws it. A process has one at a time; a second
// one takes the place of the first until it is destroyed. Nothing here runs a message
// loop (posted messages wait for AfxPumpMessages, platform/mfc/wnd.h).
//
// A document/view program adds its document templates (the application owns and deletes
// them) and sets its main window; the main window's pointer is cleared when that window
// is destroyed.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/cmd_target.h"

class CDocTemplate;
class CDocument;
class CWnd;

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
    // The main window, or null.
    CWnd* m_pMainWnd = nullptr;

    void AddDocTemplate(CDocTemplate* pTemplate);
    const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_templates; }
    // The document already open for the path in any template, or a new one that the
    // first template reads from it; null when the file cannot be read or there is no
    // template.
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    void CloseAllDocuments(bool bEndSession);

    // The profile: HKEY_CURRENT_USER "Software\<registry key>\<application name>\<section>"
    // once SetRegistryKey was called; the default without it, or when the
    // value is missing or is no integer.
    void SetRegistryKey(const char* lpszRegistryKey);
    int GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault) const;
    bool WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue);

private:
    std::string ProfileKey(const char* lpszSection) const;

    std::string m_strAppName;
    std::string m_strRegistryKey;
    std::vector<CDocTemplate*> m_templates;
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
