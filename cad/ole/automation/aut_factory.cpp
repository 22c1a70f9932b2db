/*
 * Creates the host's application object for clients, keeps the host's server entries, and guards
 * the creation of documents. The host names its own classes in the two static pointers and gives
 * the factory a class id, under which the entries are written. UpdateRegistry registers the server
 * class first and only then reads LocalServer32 back to add the switch. The document factory works
 * apart from this and refuses to create while an item is active in place.
 */
#include "cad/ole/automation/aut_factory.h"

#include "cad/kernel/util/local_resource.h"
#include "cad/ole/automation/aut_application.h"
#include "cad/ole/automation/dorrit_entry.h"
#include "platform/mfc/document.h"
#include "platform/mfc/win_app.h"
#include "platform/ui/message_box.h"

using namespace platform::com;

VT_IMPLEMENT_DYNAMIC(CAutApplicationFactory, COleObjectFactory)
VT_IMPLEMENT_DYNAMIC(CAutDocumentFactory, COleTemplateServer)

const CRuntimeClass* CAutApplicationFactory::m_pRuntimeAutApplication = nullptr;
const CRuntimeClass* CAutApplicationFactory::m_pRuntimeAutDocument = nullptr;

namespace {

constexpr unsigned kFailedToAutoRegister = 0xF18A;  // the framework's prompt number
constexpr char kSwitch[] = " /Automation";

}  // namespace

CAutApplicationFactory::CAutApplicationFactory()
    : COleObjectFactory(IID_NULL, VT_RUNTIME_CLASS(CAutApplication), false, nullptr) {}

void CAutApplicationFactory::SetApplicationRuntime(const CRuntimeClass* pRuntime) {
    m_pRuntimeAutApplication = pRuntime;
}

void CAutApplicationFactory::SetDocumentRuntime(const CRuntimeClass* pRuntime) {
    m_pRuntimeAutDocument = pRuntime;
}

void CAutApplicationFactory::ConnectApplication(const CLSID& clsid) {
    // Has to come before Register when no id was set yet, since the constructor leaves the id at
    // IID_NULL.
    m_clsid = clsid;
    m_bMultiInstance = false;
}

bool CAutApplicationFactory::Register() { return COleObjectFactory::Register(); }

CCmdTarget* CAutApplicationFactory::OnCreateObject() { return CAutApplication::CreateApplication(); }

void CAutApplicationFactory::UpdateRegistry(const CLSID& clsid, const char* lpszClassName,
                                            const char* lpszShortTypeName,
                                            const char* lpszLongTypeName) {
    // The first id stays: a later call with another clsid still writes under the one held.
    if (m_clsid == IID_NULL) m_clsid = clsid;
    if (!AfxOleRegisterServerClass(m_clsid, lpszClassName, lpszShortTypeName, lpszLongTypeName,
                                   OAT_DISPATCH_OBJECT)) {
        CQoLocalResource scope(DorritExtensionModule());
        const char* text = CQoLocalResource::ToString(DorritExtensionModule(), kFailedToAutoRegister);
        platform::ui::ShowMessageBox(text, "", platform::ui::MB_OK);
        return;
    }
    const std::string key = "CLSID\\" + GuidToString(m_clsid) + "\\LocalServer32";
    const std::optional<std::string> value = QueryClassesRootValue(key);
    if (!value || value->size() + 1 > dorrit::kServerValueBuffer) return;  // the read fails
    const std::string extended = dorrit::WithAutomationSwitch(*value);
    if (extended != *value) SetClassesRootValue(key, extended);
}

void CAutApplicationFactory::UpdateRegistry(const CLSID& clsid, unsigned nResourceId) {
    // The resource number travels as a pointer value, the Windows convention for naming a resource
    // by number.
    const char* text = CQoLocalResource::ToString(
        reinterpret_cast<const char*>(static_cast<std::uintptr_t>(nResourceId)));
    if (!text || !*text) return;
    std::string fields[3];
    std::string_view rest(text);
    for (std::string& field : fields) {
        // A text of two lines fills the first two fields and leaves the third empty; with four
        // lines the fourth is ignored.
        const std::size_t cut = rest.find('\n');
        field = std::string(rest.substr(0, cut));
        if (cut == std::string_view::npos) {
            rest = {};
            break;
        }
        rest.remove_prefix(cut + 1);
    }
    UpdateRegistry(clsid, fields[0].c_str(), fields[1].c_str(), fields[2].c_str());
}

bool CAutApplicationFactory::Unregister() {
    const std::string id = GuidToString(m_clsid);
    for (const char* sub : {"\\InprocHandler32", "\\LocalServer32", "\\ProgID", ""})
        DeleteClassesRootKey("CLSID\\" + id + sub);
    // The results of the deletions are not looked at, so an entry that does not exist is no
    // failure.
    return true;
}

bool CAutDocumentFactory::IsItemActiveInPlace() {
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    for (CDocTemplate* t : app->GetDocTemplates()) {
        if (!dynamic_cast<CMultiDocTemplate*>(t)) continue;
        for (CDocument* doc : t->GetDocuments()) {
            auto* ole = dynamic_cast<COleDocument*>(doc);
            if (!ole) continue;
            for (COleClientItem* item : ole->GetClientItems()) {
                const auto state = item->GetItemState();
                // An in-place window and an active state are both needed. An item that is only
                // loaded, or open in a window of its own, does not count.
                if (item->GetInPlaceWindow() &&
                    (state == COleClientItem::activeState || state == COleClientItem::activeUIState))
                    return true;
            }
        }
    }
    return false;
}

CCmdTarget* CAutDocumentFactory::OnCreateObject() {
    if (IsItemActiveInPlace()) return nullptr;
    return COleTemplateServer::OnCreateObject();
}

namespace dorrit {

std::string WithAutomationSwitch(const std::string& value) {
    // The switch counts as present anywhere in the value, so applying the rule twice does not add
    // it twice.
    if (value.empty() || value.find("/Automation") != std::string::npos) return value;
    // sizeof counts the 12 characters and the terminator, 13 in all. A value of 243 characters
    // becomes 255 plus terminator, exactly 256; one of 244 is returned unchanged.
    if (value.size() + sizeof kSwitch > kServerValueBuffer) return value;  // would not fit
    return value + kSwitch;
}

}  // namespace dorrit
