#include "platform/com/dispatch_driver.h"

#include <string>

#include "platform/com/dispatch_object.h"
#include "platform/text/text.h"

using namespace platform::com;

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(true) {
    if (m_lpDispatch != nullptr) m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
    if (this == &other) return *this;
    if (other.m_lpDispatch != nullptr) other.m_lpDispatch->AddRef();
    ReleaseDispatch();
    m_lpDispatch = other.m_lpDispatch;
    m_bAutoRelease = true;
    return *this;
}

void COleDispatchDriver::AttachDispatch(IDispatch* dispatch, bool autoRelease) {
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

IDispatch* COleDispatchDriver::DetachDispatch() {
    IDispatch* d = m_lpDispatch;
    m_lpDispatch = nullptr;
    return d;
}

void COleDispatchDriver::ReleaseDispatch() {
    if (m_lpDispatch != nullptr && m_bAutoRelease) m_lpDispatch->Release();
    m_lpDispatch = nullptr;
}

DISPID COleDispatchDriver::GetIdOfName(const char* name) const {
    if (m_lpDispatch == nullptr || name == nullptr) return 0;
    std::u16string wide = platform::text::ToUtf16(name);
    char16_t* names[] = {wide.data()};
    DISPID id = 0;
    if (FAILED(m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) return 0;
    return id;
}

VARIANT COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, std::vector<VARIANT> args) const {
    VARIANT result;
    VariantInit(&result);
    if (m_lpDispatch == nullptr || id == 0) return result;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    if (FAILED(m_lpDispatch->Invoke(id, IID_NULL, 0, flags, &params, &result, nullptr, nullptr))) {
        VariantClear(&result);
        VariantInit(&result);
    }
    return result;
}

void COleDispatchDriver::SetProperty(DISPID id, const VARIANT& value) const {
    VARIANT r = InvokeHelper(id, DISPATCH_PROPERTYPUT, {value});
    VariantClear(&r);
}
