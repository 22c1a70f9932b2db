// COcxApplication: the application object for a drawing that runs embedded as an OLE
// control. It offers the kernel and manager objects, the version number and the
// documents of the application object, sends and posts messages to the command
// manager's active frame, returns the control that hosts that frame, and creates
// automation objects by their registered names. It takes no application lock.
#pragma once

#include <cstdint>
#include <string>

#include "cad/ole/automation/dorrit_object.h"

class COcxApplication : public CAutDorritObject {
    VT_DECLARE_DYNCREATE(COcxApplication)

public:
    COcxApplication() = default;

    const platform::com::DispatchTable& GetDispatchTable() const override;
    static const platform::com::DispatchTable& DispatchTableOf();

    std::string rGetObjTypeName() { return "OcxApplication"; }
    // The host program's file as the system names it (no long-form conversion).
    std::string rGetFullName();
    std::string rGetName();
    platform::com::IDispatch* rGetQoSupport();
    platform::com::IDispatch* rGetQoCommandManager();
    platform::com::IDispatch* rGetQoCalc();
    platform::com::IDispatch* rGetQoSystemEnv();
    platform::com::IDispatch* rGetQoUserProperty();
    platform::com::IDispatch* rGetQoFigManager();
    platform::com::IDispatch* mGetActiveControl();
    std::int32_t mGetVersionNo();
    std::int32_t mSendMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam);
    void mPostMessage(std::int32_t uMessage, std::int32_t wParam, std::int32_t lParam);
    platform::com::VARIANT GetDocuments(const platform::com::VARIANT& Item);
    platform::com::IDispatch* mCreateElement(const std::string& lpszAutName);
};
