// A test host that knows nothing but IDispatch: members are found with GetIDsOfNames and
// called with Invoke, arguments given in parameter order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/automation/aut_testing.h"
#include "platform/com/bstr_text.h"

namespace aut_testing {

inline platform::com::VARIANT Text(const char* cp932) {
    platform::com::VARIANT v = None();
    v.vt = platform::com::VT_BSTR;
    v.bstrVal = platform::com::SysAllocStringCp932(cp932);
    return v;
}
inline platform::com::VARIANT Object(platform::com::IDispatch* d) {
    platform::com::VARIANT v = None();
    v.vt = platform::com::VT_DISPATCH;
    v.pdispVal = d;  // borrowed: the host keeps its reference
    return v;
}

class DispatchHost {
public:
    explicit DispatchHost(platform::com::IDispatch* d) : d_(d) {}
    // Takes the object's reference and releases it at the end.
    static DispatchHost Owning(platform::com::IDispatch* d) {
        DispatchHost host(d);
        host.owned_ = true;
        return host;
    }
    DispatchHost(DispatchHost&& other) noexcept : d_(other.d_), owned_(other.owned_) {
        other.owned_ = false;
    }
    DispatchHost& operator=(DispatchHost&& other) noexcept {
        std::swap(d_, other.d_);
        std::swap(owned_, other.owned_);
        return *this;
    }
    DispatchHost(const DispatchHost&) = delete;
    ~DispatchHost() {
        platform::com::SysFreeString(exception.bstrDescription);
        if (owned_ && d_) d_->Release();
    }

    platform::com::IDispatch* get() const { return d_; }

    platform::com::DISPID Id(const char* name) {
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        char16_t* names[] = {wide.data()};
        platform::com::DISPID id = -99;
        last = d_->GetIDsOfNames(platform::com::IID_NULL, names, 1, 0, &id);
        return id;
    }
    // The arguments are cleared after the call.
    platform::com::VARIANT Invoke(platform::com::DISPID id, platform::com::WORD flags,
                                  std::vector<platform::com::VARIANT> args = {}) {
        using namespace platform::com;
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID put = DISPID_PROPERTYPUT;
        bool isPut = flags == DISPATCH_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), isPut ? &put : nullptr,
                          static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
        VARIANT result;
        VariantInit(&result);
        SysFreeString(exception.bstrDescription);
        exception = EXCEPINFO{};
        last = d_->Invoke(id, IID_NULL, 0, flags, &params, &result, &exception, nullptr);
        for (VARIANT& v : args) {
            if (v.vt != VT_DISPATCH) VariantClear(&v);
        }
        return result;
    }
    platform::com::VARIANT Call(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        return Invoke(Id(name), platform::com::DISPATCH_METHOD, std::move(args));
    }
    platform::com::VARIANT Get(const char* name, std::vector<platform::com::VARIANT> index = {}) {
        return Invoke(Id(name), platform::com::DISPATCH_PROPERTYGET, std::move(index));
    }
    void Put(const char* name, std::vector<platform::com::VARIANT> args) {
        platform::com::VARIANT v =
            Invoke(Id(name), platform::com::DISPATCH_PROPERTYPUT, std::move(args));
        platform::com::VariantClear(&v);
    }
    std::int32_t I4(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        platform::com::VARIANT v = Call(name, std::move(args));
        EXPECT_EQ(v.vt, platform::com::VT_I4) << name;
        return v.lVal;
    }
    double R8(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        platform::com::VARIANT v = Call(name, std::move(args));
        EXPECT_EQ(v.vt, platform::com::VT_R8) << name;
        return v.dblVal;
    }
    bool Bool(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        platform::com::VARIANT v = Call(name, std::move(args));
        EXPECT_EQ(v.vt, platform::com::VT_BOOL) << name;
        return v.boolVal != 0;
    }
    // "<none>" when the result is no string.
    std::string Str(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        platform::com::VARIANT v = Call(name, std::move(args));
        std::string text = v.vt == platform::com::VT_BSTR ? platform::com::BstrToCp932(v.bstrVal)
                                                          : "<none>";
        platform::com::VariantClear(&v);
        return text;
    }
    // The object a member returns, owned by the new host.
    DispatchHost Obj(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        platform::com::VARIANT v = Call(name, std::move(args));
        return Owning(v.vt == platform::com::VT_DISPATCH ? v.pdispVal : nullptr);
    }

    platform::com::HRESULT last = platform::com::S_OK;
    platform::com::EXCEPINFO exception{};

private:
    platform::com::IDispatch* d_;
    bool owned_ = false;
};

// An object made by registered name, as a host gets it.
inline DispatchHost MakeByName(const char* name) {
    CObject* made = CAutQoCollection::CreateAutObject(name);
    auto* object = made ? dynamic_cast<platform::com::DispatchObject*>(made) : nullptr;
    return DispatchHost::Owning(object ? object->GetIDispatch() : nullptr);
}

}  // namespace aut_testing
