// The class library's OLE class factories: COleObjectFactory, which hands new objects of
// a run-time class to clients through the process's class-object table, and
// COleTemplateServer, which makes a new document of a document template; with
// AfxOleRegisterServerClass, which writes a server's classes-root entries.
//
// Everything stays inside the process (platform/com/class_table.h): nothing outside can
// reach a factory registered here or start the program as a server.
#pragma once

#include <string>

#include "platform/com/class_table.h"
#include "platform/mfc/cmd_target.h"

class CDocTemplate;

class COleObjectFactory : public CCmdTarget {
    VT_DECLARE_DYNAMIC(COleObjectFactory)

public:
    COleObjectFactory(const platform::com::CLSID& clsid, const CRuntimeClass* pRuntimeClass,
                      bool bMultiInstance, const char* lpszProgID);
    ~COleObjectFactory() override;
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    // Enters the factory's class object into the process's table (once); false when it
    // has no class id.
    virtual bool Register();
    void Revoke();
    bool IsRegistered() const { return m_dwRegister != 0; }
    // Removes the server's classes-root entries; here: nothing to remove, true.
    virtual bool Unregister() { return true; }

    const platform::com::CLSID& GetClassID() const { return m_clsid; }

    // The IDispatch through which a new object reaches its client: an automation object's
    // own, or a document's (CDocument::GetIDispatch); null when it has none.
    static platform::com::IDispatch* DispatchOf(CCmdTarget* object);

    platform::com::CLSID m_clsid;
    const CRuntimeClass* m_pRuntimeClass;
    bool m_bMultiInstance;
    std::string m_strProgID;

protected:
    // A new object of the run-time class, or null.
    virtual CCmdTarget* OnCreateObject();

private:
    class ClassObject final : public platform::com::IClassFactory {
    public:
        explicit ClassObject(COleObjectFactory& owner) : owner_(owner) {}
        platform::com::HRESULT QueryInterface(const platform::com::IID& iid, void** object) override;
        platform::com::ULONG AddRef() override { return ++references_; }
        platform::com::ULONG Release() override { return --references_; }
        platform::com::HRESULT CreateInstance(platform::com::IUnknown* outer,
                                              const platform::com::IID& iid, void** object) override;
        platform::com::HRESULT LockServer(bool lock) override;

    private:
        COleObjectFactory& owner_;
        platform::com::ULONG references_ = 0;  // the factory lives as long as its owner
    };

    ClassObject m_classObject{*this};
    platform::com::ULONG m_dwRegister = 0;
};

class COleTemplateServer : public COleObjectFactory {
    VT_DECLARE_DYNAMIC(COleTemplateServer)

public:
    COleTemplateServer();
    void ConnectTemplate(const platform::com::CLSID& clsid, CDocTemplate* pDocTemplate,
                         bool bMultiInstance);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

protected:
    // A new, invisible document of the template.
    CCmdTarget* OnCreateObject() override;

private:
    CDocTemplate* m_pDocTemplate = nullptr;
};

// Application types of AfxOleRegisterServerClass.
enum OLE_APPTYPE { OAT_INPLACE_SERVER = 0, OAT_SERVER = 1, OAT_CONTAINER = 2, OAT_DISPATCH_OBJECT = 3 };

// Writes the server's entries: "<ProgID>" (the long type name) with "<ProgID>\CLSID",
// and "CLSID\{id}" (the long type name) with "ProgID", "AuxUserType\2" (the short type
// name) and "LocalServer32" (the program's file); the program name is entered into the
// process's ProgID table. False, writing nothing, for a null class id or an empty class
// name.
bool AfxOleRegisterServerClass(const platform::com::CLSID& clsid, const char* lpszClassName,
                               const char* lpszShortTypeName, const char* lpszLongTypeName,
                               OLE_APPTYPE nAppType = OAT_SERVER,
                               const char** rglpszRegister = nullptr,
                               const char** rglpszOverwrite = nullptr, int nIconIndex = 0,
                               const char* lpszFilterName = nullptr);
