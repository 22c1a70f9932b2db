// Reaching automation objects by member name: CQoCmdTarget reads, writes and calls the
// members of any of the kernel's automation objects by name (and offers that to clients
// through its own members); CQoDispatchDriver holds another object's IDispatch and calls
// it by member name.
#pragma once

#include <string>
#include <vector>

#include "cad/kernel/automation/aut_object.h"
#include "platform/com/object_table.h"

class CQoCmdTarget : public CAutQoObject {
    VT_DECLARE_DYNCREATE(CQoCmdTarget)

public:
    CQoCmdTarget() = default;
    const platform::com::DispatchTable& GetDispatchTable() const override;

    // The member's value (an indexed property takes the index); empty when the object,
    // the member or a readable function is missing.
    static platform::com::VARIANT sGetProperty(platform::com::DispatchObject* object,
                                               const std::string& name,
                                               const platform::com::VARIANT& index);
    // Writes the value; FALSE without a writable member or for a value that does not fit.
    static bool sSetProperty(platform::com::DispatchObject* object, const std::string& name,
                             const platform::com::VARIANT& value,
                             const platform::com::VARIANT& index);
    // Calls the member: "name@Put" (or "@PropPut") writes, another suffix reads, no suffix
    // calls. Arguments left out or null are empty; each is converted to its parameter's
    // type, and what does not convert becomes 0 or the empty string.
    static platform::com::VARIANT sInvoke(platform::com::DispatchObject* object,
                                          const std::string& name, int count,
                                          platform::com::VARIANT* const* args);

    platform::com::VARIANT mGetProperty(const std::string& name);
    bool mSetProperty(const std::string& name, const platform::com::VARIANT& value);
    platform::com::VARIANT mGetPropertyIndex(const std::string& name, std::int32_t index);
    bool mSetPropertyIndex(const std::string& name, std::int32_t index,
                           const platform::com::VARIANT& value);
};

class CQoDispatchDriver {
public:
    CQoDispatchDriver() = default;
    // Takes the pointer; releases it at the end when `autoRelease` is set.
    CQoDispatchDriver(platform::com::IDispatch* dispatch, bool autoRelease);
    CQoDispatchDriver(const CQoDispatchDriver& other);
    CQoDispatchDriver& operator=(const CQoDispatchDriver& other);
    virtual ~CQoDispatchDriver();

    platform::com::IDispatch* GetDispatch() const { return m_pDispatch; }
    // -9 without an object, -1 for a name it does not know. Names are CP932.
    platform::com::DISPID GetIDsOfName(const std::string& name);
    // Arguments in parameter order. Nothing happens without an object or for an unknown
    // name (DISP_E_UNKNOWNNAME).
    platform::com::HRESULT InvokeHelper(const std::string& name, platform::com::WORD flags,
                                        platform::com::VARIANT* result,
                                        std::vector<platform::com::VARIANT> args);
    platform::com::HRESULT GetProperty(const std::string& name, platform::com::VARIANT* result);
    // An object value is put by reference.
    platform::com::HRESULT SetProperty(const std::string& name,
                                       const platform::com::VARIANT& value);
    platform::com::HRESULT GetActiveObject(const platform::com::CLSID& clsid);
    // "{...}" is a class id, anything else a program name.
    platform::com::HRESULT GetActiveObject(const std::string& text);

private:
    void ReleaseDispatch();

    platform::com::IDispatch* m_pDispatch = nullptr;
    bool m_bAutoRelease = false;
};
