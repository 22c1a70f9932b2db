#include "platform/mfc/win_app.h"

#include <atomic>

#include "platform/mfc/document.h"
#include "platform/win/registry/registry.h"

VT_IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)
VT_IMPLEMENT_DYNAMIC(COleControlModule, CWinApp)

namespace {

std::atomic<CWinApp*>& CurrentApp() {
    static std::atomic<CWinApp*> app{nullptr};
    return app;
}

}  // namespace

CWinApp::CWinApp(const char* lpszAppName) {
    if (lpszAppName != nullptr && *lpszAppName != '\0') {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.c_str();
    }
    m_pPrevious = CurrentApp().exchange(this);
}

CWinApp::~CWinApp() {
    for (CDocTemplate* t : m_templates) delete t;
    m_templates.clear();
    CWinApp* self = this;
    CurrentApp().compare_exchange_strong(self, m_pPrevious);
}

CWinApp* AfxGetApp() {
    return CurrentApp().load();
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate) m_templates.push_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName) {
    if (m_templates.empty()) return nullptr;
    for (CDocTemplate* t : m_templates) {
        if (CDocument* open = t->FindDocument(lpszFileName)) {
            for (CView* view : open->GetViews()) {
                if (CFrameWnd* frame = view->GetParentFrame()) {
                    frame->ActivateFrame();
                    break;
                }
            }
            return open;
        }
    }
    return m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::CloseAllDocuments(bool bEndSession) {
    for (CDocTemplate* t : m_templates) t->CloseAllDocuments(bEndSession);
}

void CWinApp::SetRegistryKey(const char* lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
}

std::string CWinApp::ProfileKey(const char* lpszSection) const {
    return "Software\\" + m_strRegistryKey + "\\" + m_strAppName + "\\" +
           (lpszSection ? lpszSection : "");
}

int CWinApp::GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault) const {
    namespace registry = platform::win::registry;
    if (m_strRegistryKey.empty() || !lpszEntry) return nDefault;
    try {
        auto value = registry::ReadInteger(registry::Hive::CurrentUser, ProfileKey(lpszSection), lpszEntry);
        return value ? *value : nDefault;
    } catch (const registry::RegistryError&) {
        return nDefault;
    }
}

bool CWinApp::WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue) {
    namespace registry = platform::win::registry;
    if (m_strRegistryKey.empty() || !lpszEntry) return false;
    try {
        registry::WriteInteger(registry::Hive::CurrentUser, ProfileKey(lpszSection), lpszEntry, nValue);
        return true;
    } catch (const registry::RegistryError&) {
        return false;
    }
}
