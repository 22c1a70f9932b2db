// The host application as an automation object (CAutApplication), and the variant that
// the host enters into the running object table (CAutRegisterApplication).
//
// Locks: an application object holds one application lock from its construction until
// it is registered as the active object (a registered object alone does not keep the
// host running) or until it is destroyed, whichever comes first; every lock it takes is
// released exactly once.
#pragma once

#include <cstdint>
#include <string>

#include "cad/ole/automation/dorrit_object.h"
#include "platform/com/object_table.h"

class CAutApplication : public CAutDorritObject {
    VT_DECLARE_DYNCREATE(CAutApplication)

public:
    CAutApplication();
    ~CAutApplication() override;

    const platform::com::DispatchTable& GetDispatchTable() const override;
    static const platform::com::DispatchTable& DispatchTableOf();

    // A new object of the class that the factory names (SetApplicationRuntime), else of
    // this class; null when it cannot be made.
    static CAutApplication* CreateApplication();
    static CAutApplication* GetActiveApplication() { return m_pActiveObject; }
    // With an object (whose reference the caller hands over): registers it as the active
    // object; with null: revokes the active object and lets go of it.
    static bool UpdateRunningObjectTable(CAutApplication* pApp, const platform::com::CLSID& clsid);

    bool RegisterActiveObject(const platform::com::CLSID& clsid);
    bool RevokeActiveObject();
    platform::com::ULONG GetCookie() const { return m_dwRegister; }
    bool HoldsApplicationLock() const { return m_bHoldsLock; }

    // The dispatch operations.
    platform::com::IDispatch* GetApplication();
    std::string GetFullName();
    std::string GetName();
    platform::com::IDispatch* GetParent() { return GetApplication(); }
    bool GetVisible();
    void SetVisible(bool bVisible);
    platform::com::IDispatch* GetActiveDocument();
    std::string pGetObjTypeName() { return "AutApplication"; }
    platform::com::IDispatch* rGetQoCalc();
    platform::com::IDispatch* rGetQoSupport();
    platform::com::IDispatch* rGetQoSystemEnv();
    platform::com::IDispatch* rGetQoCommandManager();
    platform::com::IDispatch* rGetQoUserProperty();
    platform::com::IDispatch* rGetQoFigManager();
    void Quit();
    void DisplayMaximize(const platform::com::VARIANT& maximize);
    void ActivateApp();
    void DisplayForeground();
    void DisplayMinimize(const platform::com::VARIANT& minimize);
    std::int32_t mRunCommand(const platform::com::VARIANT& vtCommand);
    std::int32_t mGetVersionNo();
    std::int32_t mSendMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam);
    void mPostMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam);
    platform::com::VARIANT GetDocuments(const platform::com::VARIANT& Item);

    static CAutApplication* m_pActiveObject;

protected:
    // Lets go of this object's application lock, once.
    void ReleaseApplicationLock();

private:
    platform::com::ULONG m_dwRegister = 0;
    bool m_bHoldsLock = false;
};

class CAutRegisterApplication : public CAutApplication {
    VT_DECLARE_DYNCREATE(CAutRegisterApplication)

public:
    CAutRegisterApplication() = default;
    // The same registration over this object's own cookie.
    bool RegisterActiveObject(const platform::com::CLSID& clsid);
    bool RevokeActiveObject();
    platform::com::ULONG GetCookie() const { return m_dwRegister; }

protected:
    int DispatchLevel() const override { return 1; }

private:
    platform::com::ULONG m_dwRegister = 0;
};

namespace dorrit {

// The kernel and manager objects that the application objects hand out; each call makes
// a new wrapper. Null where the object's precondition fails; exception 503 where the
// manager exists but its object cannot be made.
platform::com::IDispatch* QoCalcObject();
platform::com::IDispatch* QoSupportObject();
platform::com::IDispatch* QoSystemEnvObject();
platform::com::IDispatch* QoCommandManagerObject();
platform::com::IDispatch* QoUserPropertyObject();
platform::com::IDispatch* QoFigManagerObject();

// (major × 10 + minor) × 10 + build of the file's version record; 0 without one.
std::int32_t VersionNoOfFile(const char* path);
// The host program's file, or "" when its name does not fit 259 bytes.
std::string HostModuleFileName();

// Documents of the host's first template: the collection, or with an item the document
// it names (VT_EMPTY when none).
platform::com::VARIANT DocumentsOfHost(const platform::com::VARIANT& Item);
// A new wrapper of the document of the main frame's active frame, or null.
platform::com::IDispatch* ActiveDocumentOfHost();

}  // namespace dorrit
