/*
 * Tracks the current application object in one atomic pointer. Each constructor swaps itself in
 * and remembers what it replaced, and the destructor puts that back.
 */
#include "platform/mfc/win_app.h"

#include <atomic>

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
    CWinApp* self = this;
    // Restores the predecessor only if this object is still the current one; otherwise the pointer
    // stays unchanged.
    CurrentApp().compare_exchange_strong(self, m_pPrevious);
}

CWinApp* AfxGetApp() {
    return CurrentApp().load();
}
