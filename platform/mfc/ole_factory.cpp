/*
 * Hands new objects to clients that ask the process's class-object table for a class id. Register
 * enters the factory's nested class object there; its CreateInstance calls the virtual
 * OnCreateObject, finds the new object's IDispatch through DispatchOf and queries that for the
 * interface the client wants. The base class makes the object from a run-time class, the derived
 * one from a document template. AfxOleRegisterServerClass stands apart and writes the entries that
 * tie a program name to a class id.
 */
#include "platform/mfc/ole_factory.h"

#include "platform/com/bstr_text.h"
#include "platform/com/dispatch_object.h"
#include "platform/mfc/document.h"
#include "platform/mfc/ole_lock.h"
#include "platform/text/text.h"
#include "platform/win/process/process.h"

VT_IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)
VT_IMPLEMENT_DYNAMIC(COleTemplateServer, COleObjectFactory)

using namespace platform::com;

COleObjectFactory::COleObjectFactory(const CLSID& clsid, const CRuntimeClass* pRuntimeClass,
                                     bool bMultiInstance, const char* lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance),
      m_strProgID(lpszProgID ? lpszProgID : "") {}

// The class-object table was given the address of a member, so the entry has to go before that
// member does.
COleObjectFactory::~COleObjectFactory() { Revoke(); }

bool COleObjectFactory::Register() {
    // A non-zero cookie means the class object is already entered, so a repeated call succeeds
    // without a second entry.
    if (m_dwRegister != 0) return true;
    if (m_clsid == IID_NULL) return false;
    return SUCCEEDED(CoRegisterClassObject(m_clsid, &m_classObject, &m_dwRegister));
}

void COleObjectFactory::Revoke() {
    if (m_dwRegister == 0) return;
    CoRevokeClassObject(m_dwRegister);
    m_dwRegister = 0;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
    CObject* made = m_pRuntimeClass ? m_pRuntimeClass->CreateObject() : nullptr;
    auto* target = dynamic_cast<CCmdTarget*>(made);
    // Deletes an object that is no command target; when nothing was made, deleting null does
    // nothing.
    if (!target) delete made;
    return target;
}

IDispatch* COleObjectFactory::DispatchOf(CCmdTarget* object) {
    if (auto* dispatch = dynamic_cast<DispatchObject*>(object)) return dispatch->GetIDispatch();
    if (auto* doc = dynamic_cast<CDocument*>(object)) return doc->GetIDispatch(false);
    return nullptr;
}

HRESULT COleObjectFactory::ClassObject::QueryInterface(const IID& iid, void** object) {
    return QueryOneInterface<IClassFactory>(this, IID_IClassFactory, iid, object);
}

HRESULT COleObjectFactory::ClassObject::CreateInstance(IUnknown* outer, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    CCmdTarget* made = owner_.OnCreateObject();
    if (!made) return E_OUTOFMEMORY;
    IDispatch* dispatch = DispatchOf(made);
    if (!dispatch) {
        // A document stays with its template; any other object goes.
        if (!dynamic_cast<CDocument*>(made)) delete made;
        return E_NOINTERFACE;
    }
    // The client's reference comes from this query, so it must precede the Release below. If the
    // query fails, that Release gives up an automation object's only reference, and hr carries the
    // failure to the client.
    const HRESULT hr = dispatch->QueryInterface(iid, object);
    // An automation object was made with one reference, which the client's replaces.
    if (dynamic_cast<DispatchObject*>(made)) dispatch->Release();
    return hr;
}

HRESULT COleObjectFactory::ClassObject::LockServer(bool lock) {
    if (lock) AfxOleLockApp();
    else AfxOleUnlockApp();
    return S_OK;
}

// Starts with a null class id, so Register answers false until ConnectTemplate has supplied a real
// one.
COleTemplateServer::COleTemplateServer() : COleObjectFactory(IID_NULL, nullptr, false, nullptr) {}

void COleTemplateServer::ConnectTemplate(const CLSID& clsid, CDocTemplate* pDocTemplate,
                                         bool bMultiInstance) {
    m_clsid = clsid;
    m_pDocTemplate = pDocTemplate;
    m_bMultiInstance = bMultiInstance;
}

CCmdTarget* COleTemplateServer::OnCreateObject() {
    if (!m_pDocTemplate) return nullptr;
    return m_pDocTemplate->OpenDocumentFile(nullptr, false, false);
}

bool AfxOleRegisterServerClass(const CLSID& clsid, const char* lpszClassName,
                               const char* lpszShortTypeName, const char* lpszLongTypeName,
                               OLE_APPTYPE, const char**, const char**, int, const char*) {
    // Checked ahead of the first write, so a refused call leaves no partial entries.
    if (clsid == IID_NULL || !lpszClassName || !*lpszClassName) return false;
    const std::string id = GuidToString(clsid);
    const std::string progId = lpszClassName;
    const std::string longName = lpszLongTypeName ? lpszLongTypeName : "";
    SetClassesRootValue(progId, longName);
    // The entries point both ways: from the program name to the class id here, and from the class
    // id back to the name under ProgID below.
    SetClassesRootValue(progId + "\\CLSID", id);
    SetClassesRootValue("CLSID\\" + id, longName);
    SetClassesRootValue("CLSID\\" + id + "\\ProgID", progId);
    SetClassesRootValue("CLSID\\" + id + "\\AuxUserType\\2", lpszShortTypeName ? lpszShortTypeName : "");
    SetClassesRootValue("CLSID\\" + id + "\\LocalServer32", platform::win::process::ExecutablePath());
    const std::u16string wide = platform::text::ToUtf16(progId);
    RegisterProgID(wide.c_str(), clsid);
    return true;
}
