// Values that the automation tests pass as arguments, and a host that reaches objects
// only through GetIDsOfNames and Invoke.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cad/kernel/automation/aut_collection.h"
#include "platform/com/dispatch_object.h"
#include "platform/com/variant.h"
#include "platform/mfc/object.h"

namespace aut_testing {

// VT_EMPTY, which a FindIndex argument counts as omitted. The other makers start from it.
inline platform::com::VARIANT None() {
    platform::com::VARIANT x;
    platform::com::VariantInit(&x);
    return x;
}
inline platform::com::VARIANT I4(std::int32_t v) {
    platform::com::VARIANT x = None();
    x.vt = platform::com::VT_I4;
    x.lVal = v;
    return x;
}
inline platform::com::VARIANT R8(double v) {
    platform::com::VARIANT x = None();
    x.vt = platform::com::VT_R8;
    x.dblVal = v;
    return x;
}
inline platform::com::VARIANT Bool(bool v) {
    platform::com::VARIANT x = None();
    x.vt = platform::com::VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so a C++ bool cannot be stored directly.
    x.boolVal = v ? platform::com::VARIANT_TRUE : platform::com::VARIANT_FALSE;
    return x;
}
// An object argument, borrowed: no reference is taken.
inline platform::com::VARIANT Obj(platform::com::IDispatch* d) {
    // Do not pass the result to VariantClear: it would release a reference that was never taken.
    platform::com::VARIANT x = None();
    x.vt = platform::com::VT_DISPATCH;
    x.pdispVal = d;
    return x;
}
// A CP932 string argument; the caller clears it.
inline platform::com::VARIANT Str(const std::string& text) {
    platform::com::VARIANT x = None();
    x.vt = platform::com::VT_BSTR;
    // Host::Call copies the VARIANT but not the string, and does not free it, so it stays valid
    // for further calls until cleared.
    x.bstrVal = platform::com::SysAllocStringCp932(text);
    return x;
}

// An object made by its registered name, with its single reference; null when none.
inline platform::com::IDispatch* Make(const char* name) {
    return CAutQoCollection::DispatchOf(CAutQoCollection::CreateAutObject(name));
}

// Calls one object by member name: Call looks up the id, invokes it and leaves the outcome in last
// and exception, to be read before the next call replaces them. The object is held as a plain
// pointer, with no AddRef or Release, so the caller must keep its reference for as long as the
// host is used.
class Host {
public:
    explicit Host(platform::com::IDispatch* d) : d_(d) {}
    ~Host() { platform::com::SysFreeString(exception.bstrDescription); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    // Exchanges the objects and the last results, the exception text included.
    Host& operator=(Host&& other) noexcept {
        // After the swap the other host holds the old exception text and frees it in its
        // destructor, so no text is lost or freed twice.
        std::swap(d_, other.d_);
        std::swap(last, other.last);
        std::swap(exception, other.exception);
        return *this;
    }

    platform::com::DISPID Id(const char* name) {
        // Widens char by char, which is right for ASCII names only.
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        char16_t* names[] = {wide.data()};
        // A value of -99 in the result means that the lookup wrote no id.
        platform::com::DISPID id = -99;
        last = d_->GetIDsOfNames(platform::com::IID_NULL, names, 1, 0, &id);
        return id;
    }
    platform::com::VARIANT Call(const char* name, platform::com::WORD flags,
                                std::vector<platform::com::VARIANT> args = {}) {
        using namespace platform::com;
        // DISPPARAMS lists arguments last first: index, solid, space are passed as space, solid,
        // index.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        // A property put must name its new value with DISPID_PROPERTYPUT. The named argument comes
        // first in the reversed list, so callers give the new value last, after any index.
        DISPID put = DISPID_PROPERTYPUT;
        bool isPut = flags == DISPATCH_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), isPut ? &put : nullptr,
                          static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
        VARIANT result;
        VariantInit(&result);
        // The text of the previous call must be freed before the structure is reset, or its
        // pointer would be lost.
        SysFreeString(exception.bstrDescription);
        exception = EXCEPINFO{};
        // Id also sets last, but the result of Invoke then overwrites it. Call Id directly to see
        // how the lookup itself went.
        last = d_->Invoke(Id(name), IID_NULL, 0, flags, &params, &result, &exception, nullptr);
        return result;
    }
    platform::com::VARIANT Method(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        return Call(name, platform::com::DISPATCH_METHOD, std::move(args));
    }
    // With index values it reads an indexed property, without them a plain one. A wrong type fails
    // the test but does not stop it.
    std::int32_t GetI4(const char* name, std::vector<platform::com::VARIANT> index = {}) {
        platform::com::VARIANT v = Call(name, platform::com::DISPATCH_PROPERTYGET, index);
        EXPECT_EQ(v.vt, platform::com::VT_I4) << name;
        return v.lVal;
    }
    double GetR8(const char* name, std::vector<platform::com::VARIANT> index = {}) {
        platform::com::VARIANT v = Call(name, platform::com::DISPATCH_PROPERTYGET, index);
        EXPECT_EQ(v.vt, platform::com::VT_R8) << name;
        return v.dblVal;
    }
    bool GetBool(const char* name) {
        platform::com::VARIANT v = Call(name, platform::com::DISPATCH_PROPERTYGET);
        EXPECT_EQ(v.vt, platform::com::VT_BOOL) << name;
        // Any nonzero value counts as true, so this does not check for exactly VARIANT_TRUE.
        return v.boolVal != 0;
    }
    std::string GetString(const char* name) {
        platform::com::VARIANT v = Call(name, platform::com::DISPATCH_PROPERTYGET);
        std::string text = v.vt == platform::com::VT_BSTR ? platform::com::BstrToCp932(v.bstrVal)
                                                          : "<none>";
        platform::com::VariantClear(&v);
        return text;
    }
    // The object a property or method gives, with the reference passed to the caller;
    // null for nothing.
    platform::com::IDispatch* GetObject(const char* name,
                                        std::vector<platform::com::VARIANT> args = {},
                                        platform::com::WORD flags =
                                            platform::com::DISPATCH_PROPERTYGET) {
        platform::com::VARIANT v = Call(name, flags, std::move(args));
        EXPECT_EQ(v.vt, platform::com::VT_DISPATCH) << name;
        // For an object returned by a method, pass DISPATCH_METHOD as the flags; the default reads
        // a property.
        return v.vt == platform::com::VT_DISPATCH ? v.pdispVal : nullptr;
    }
    // Invokes by id without a name lookup, so it can ask for the default value, id 0. No EXCEPINFO
    // is passed, so exception still holds what the last Call left.
    std::string GetText(platform::com::DISPID id) {
        using namespace platform::com;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT v;
        VariantInit(&v);
        last = d_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr);
        std::string text = v.vt == VT_BSTR ? BstrToCp932(v.bstrVal) : "<none>";
        VariantClear(&v);
        return text;
    }
    // Nothing is returned or checked here: a refused put shows only in last and exception.
    void Put(const char* name, std::vector<platform::com::VARIANT> args) {
        Call(name, platform::com::DISPATCH_PROPERTYPUT, std::move(args));
    }

    platform::com::HRESULT last = platform::com::S_OK;
    platform::com::EXCEPINFO exception{};

private:
    platform::com::IDispatch* d_;
};

}  // namespace aut_testing
