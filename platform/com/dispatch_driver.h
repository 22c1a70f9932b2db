// COleDispatchDriver: a holder of one IDispatch that reaches its members by identifier,
// as MFC's driver does. With automatic release (the default) the driver releases the
// interface when it is detached or destroyed; copies share the interface and take a
// reference of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace platform::com {
// Arguments of the driver's calls.
inline VARIANT I4Variant(std::int32_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}
inline VARIANT R8Variant(double value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}
}  // namespace platform::com

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    explicit COleDispatchDriver(platform::com::IDispatch* dispatch, bool autoRelease = true)
        : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}
    COleDispatchDriver(const COleDispatchDriver& other);
    COleDispatchDriver& operator=(const COleDispatchDriver& other);
    virtual ~COleDispatchDriver() { ReleaseDispatch(); }

    void AttachDispatch(platform::com::IDispatch* dispatch, bool autoRelease = true);
    // Gives the interface up without releasing it.
    platform::com::IDispatch* DetachDispatch();
    void ReleaseDispatch();
    platform::com::IDispatch* m_lpDispatch = nullptr;
    bool m_bAutoRelease = true;

    // The identifier of a member name (CP932); 0 without an interface or when the object
    // does not know the name.
    platform::com::DISPID GetIdOfName(const char* name) const;
    // The member's answer (VT_EMPTY when the call fails); the caller clears it. Arguments
    // are in their natural order.
    platform::com::VARIANT InvokeHelper(platform::com::DISPID id, platform::com::WORD flags,
                                        std::vector<platform::com::VARIANT> args = {}) const;
    platform::com::VARIANT GetProperty(platform::com::DISPID id) const {
        return InvokeHelper(id, platform::com::DISPATCH_PROPERTYGET);
    }
    void SetProperty(platform::com::DISPID id, const platform::com::VARIANT& value) const;
};
