/*
 * Publishes COcxApplication's methods to automation clients by name and passes most calls on to
 * the dorrit helpers, the command manager or the automation collection. A dispatch table built
 * once from kOcxMembers links each name to its method. The active control and the two message
 * methods all start from ActiveFrame, so each has to cope with there being no frame. Only
 * mCreateElement makes an object and has to clean up when a later step fails.
 */
#include "cad/ole/automation/ocx_application.h"

#include <iterator>

#include "cad/kernel/automation/aut_collection.h"
#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/dorrit_type_lib.h"
#include "platform/family/Pindar/pindar.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"

using namespace platform::com;

VT_IMPLEMENT_DYNCREATE(COcxApplication, CAutDorritObject)

namespace {

// Argument names stand in the order of the method's parameters. The default value refers to its
// member by name, so the "ObjTypeName" row and the last row must change together.
const DispatchMember kOcxMembers[] = {
    DispReadOnly<&COcxApplication::rGetObjTypeName>("ObjTypeName"),
    DispReadOnly<&COcxApplication::rGetFullName>("FullName"),
    DispReadOnly<&COcxApplication::rGetName>("Name"),
    DispReadOnly<&COcxApplication::rGetQoSupport>("qoSupport"),
    DispReadOnly<&COcxApplication::rGetQoCommandManager>("qoCommandManager"),
    DispReadOnly<&COcxApplication::rGetQoCalc>("qoCalc"),
    DispReadOnly<&COcxApplication::rGetQoSystemEnv>("qoSystemEnv"),
    DispReadOnly<&COcxApplication::rGetQoUserProperty>("qoUserProperty"),
    DispReadOnly<&COcxApplication::rGetQoFigManager>("qoFigManager"),
    DispMethod<&COcxApplication::mGetActiveControl>("GetActiveControl"),
    DispMethod<&COcxApplication::mGetVersionNo>("GetVersionNo"),
    DispMethod<&COcxApplication::mSendMessage>("SendMessage", "uMessage,wParam,lParam"),
    DispMethod<&COcxApplication::mPostMessage>("PostMessage", "uMessage,wParam,lParam"),
    DispReadOnly<&COcxApplication::GetDocuments>("Documents", "Item"),
    DispMethod<&COcxApplication::mCreateElement>("CreateElement", "lpszAutName"),
    DispDefaultValue("ObjTypeName"),
};

// Asks the manager anew on each call, so a change of frame is seen at once. The result is null
// both without a manager and without an active frame.
CWnd* ActiveFrame() {
    CQoCommandManager* manager = qoGetCommandManager();
    return manager ? manager->GetActiveFrame(0) : nullptr;
}

}  // namespace

// The table is built on the first call and shared by all instances; the virtual GetDispatchTable
// returns this same one.
const DispatchTable& COcxApplication::DispatchTableOf() {
    static const DispatchTable table{kOcxMembers, std::size(kOcxMembers), &dorrit::IID_IOcxApplication};
    return table;
}

const DispatchTable& COcxApplication::GetDispatchTable() const { return DispatchTableOf(); }

std::string COcxApplication::rGetFullName() { return dorrit::HostModuleFileName(); }

std::string COcxApplication::rGetName() {
    CWinApp* app = AfxGetApp();
    // A null application name becomes an empty string, since std::string can't be built from a
    // null pointer.
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

IDispatch* COcxApplication::rGetQoSupport() { return dorrit::QoSupportObject(); }
IDispatch* COcxApplication::rGetQoCommandManager() { return dorrit::QoCommandManagerObject(); }
IDispatch* COcxApplication::rGetQoCalc() { return dorrit::QoCalcObject(); }
IDispatch* COcxApplication::rGetQoSystemEnv() { return dorrit::QoSystemEnvObject(); }
IDispatch* COcxApplication::rGetQoUserProperty() { return dorrit::QoUserPropertyObject(); }
IDispatch* COcxApplication::rGetQoFigManager() { return dorrit::QoFigManagerObject(); }

// The control is the parent window of the active frame. A missing parent or one of another class
// gives null through the dynamic_cast. Passing true asks for a reference on the caller's behalf.
IDispatch* COcxApplication::mGetActiveControl() {
    CWnd* frame = ActiveFrame();
    auto* control = frame ? dynamic_cast<COleControl*>(frame->GetParent()) : nullptr;
    return control ? control->GetIDispatch(true) : nullptr;
}

std::int32_t COcxApplication::mGetVersionNo() {
    return dorrit::VersionNoOfFile(dorrit::HostModuleFileName().c_str());
}

std::int32_t COcxApplication::mSendMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam) {
    CWnd* frame = ActiveFrame();
    if (!frame) return 0;
    // wParam passes through an unsigned 32-bit type so that it widens with zeros: -1 arrives as
    // 0xFFFFFFFF in a 64-bit WPARAM, while lParam keeps its sign and arrives as -1. The answer is
    // cut to 32 bits, and a 0 may also mean that there was no frame.
    return static_cast<std::int32_t>(frame->SendMessage(static_cast<unsigned>(uMessage),
                                                        static_cast<WPARAM>(static_cast<std::uint32_t>(wParam)), lParam));
}

// Doesn't wait for the window and reports nothing back, so a caller can't tell that a message had
// no frame to go to.
void COcxApplication::mPostMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam) {
    if (CWnd* frame = ActiveFrame())
        frame->PostMessage(static_cast<unsigned>(uMessage), static_cast<WPARAM>(static_cast<std::uint32_t>(wParam)), lParam);
}

VARIANT COcxApplication::GetDocuments(const VARIANT& Item) { return dorrit::DocumentsOfHost(Item); }

IDispatch* COcxApplication::mCreateElement(const std::string& lpszAutName) {
    CObject* made = CAutQoCollection::CreateAutObject(lpszAutName.c_str());
    if (!made) return nullptr;
    IDispatch* dispatch = CAutQoCollection::DispatchOf(made);
    if (!dispatch) {
        // Nothing else holds the object yet, so it is deleted here. Only objects with a dispatch
        // interface reach the collection.
        delete made;
        return nullptr;
    }
    CAutQoCollection::Add(made, dispatch);
    return dispatch;
}
