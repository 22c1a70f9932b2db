#include "platform/mfc/ole_lock.h"

#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"

namespace {

struct OleLockState {
    int count = 0;
    bool userCtrl = true;  // a program started by the user is the user's
};

OleLockState& State() {
    static OleLockState state;
    return state;
}

}  // namespace

void AfxOleLockApp() { ++State().count; }

void AfxOleUnlockApp() {
    OleLockState& s = State();
    if (s.count <= 0) return;
    if (--s.count > 0 || s.userCtrl) return;
    // The last object that kept the program running has gone: the program closes.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxOleGetObjectCount() { return State().count; }
void AfxOleSetObjectCount(int count) { State().count = count < 0 ? 0 : count; }
bool AfxOleGetUserCtrl() { return State().userCtrl; }
void AfxOleSetUserCtrl(bool bUserCtrl) { State().userCtrl = bUserCtrl; }
