// The test host of aut_testing.h as a value that owns its object's reference, with
// shorthands that call a member as a method and read its result.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/automation/aut_testing.h"

namespace aut_testing {

class DispatchHost : public Host {
public:
    // Borrows the object.
    explicit DispatchHost(platform::com::IDispatch* d) : Host(d), d_(d) {}
    // Takes the object's reference and releases it at the end.
    static DispatchHost Owning(platform::com::IDispatch* d) {
        DispatchHost host(d);
        host.owned_ = true;
        return host;
    }
    DispatchHost(DispatchHost&& other) noexcept : Host(other.d_), d_(other.d_), owned_(other.owned_) {
        other.owned_ = false;
    }
    DispatchHost& operator=(DispatchHost&& other) noexcept {
        Host::operator=(std::move(other));
        std::swap(d_, other.d_);
        std::swap(owned_, other.owned_);
        return *this;
    }
    ~DispatchHost() {
        if (owned_ && d_) d_->Release();
    }

    platform::com::IDispatch* get() const { return d_; }

    using Host::Call;
    // A member called as a method; the arguments are cleared afterwards (objects are
    // borrowed and left alone).
    platform::com::VARIANT Call(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        platform::com::VARIANT v = Host::Call(name, platform::com::DISPATCH_METHOD, args);
        for (platform::com::VARIANT& arg : args) {
            if (arg.vt != platform::com::VT_DISPATCH) platform::com::VariantClear(&arg);
        }
        return v;
    }
    void Put(const char* name, std::vector<platform::com::VARIANT> args) {
        platform::com::VARIANT v = Host::Call(name, platform::com::DISPATCH_PROPERTYPUT, args);
        platform::com::VariantClear(&v);
        for (platform::com::VARIANT& arg : args) {
            if (arg.vt != platform::com::VT_DISPATCH) platform::com::VariantClear(&arg);
        }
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
    std::string Text(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        platform::com::VARIANT v = Call(name, std::move(args));
        std::string text = v.vt == platform::com::VT_BSTR ? platform::com::BstrToCp932(v.bstrVal)
                                                          : "<none>";
        platform::com::VariantClear(&v);
        return text;
    }
    // The object a member returns, owned by the new host.
    DispatchHost Object(const char* name, std::vector<platform::com::VARIANT> args = {}) {
        platform::com::VARIANT v = Call(name, std::move(args));
        return Owning(v.vt == platform::com::VT_DISPATCH ? v.pdispVal : nullptr);
    }

private:
    platform::com::IDispatch* d_;
    bool owned_ = false;
};

// An object made by registered name, as a host gets it.
inline DispatchHost MakeByName(const char* name) { return DispatchHost::Owning(Make(name)); }

// A VARIANT holding an array of 32-bit integers from index 0; the callee or the caller
// clears it.
inline platform::com::VARIANT IntArray(std::initializer_list<std::int32_t> values) {
    using namespace platform::com;
    VARIANT v = None();
    v.vt = VT_ARRAY | VT_I4;
    v.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
    LONG i = 0;
    for (std::int32_t n : values) {
        SafeArrayPutElement(v.parray, &i, &n);
        ++i;
    }
    return v;
}

// The 32-bit integers of a VARIANT holding an array of them or of VARIANTs (an element
// that is no integer reads -999); the VARIANT is cleared. Empty for anything else.
inline std::vector<int> IntsOf(platform::com::VARIANT v) {
    using namespace platform::com;
    std::vector<int> out;
    if (v.vt == (VT_ARRAY | VT_I4) || v.vt == (VT_ARRAY | VT_VARIANT)) {
        LONG upper = -1;
        SafeArrayGetUBound(v.parray, 1, &upper);
        for (LONG i = 0; i <= upper; ++i) {
            VARIANT e;
            VariantInit(&e);
            if (v.vt == (VT_ARRAY | VT_I4)) {
                e.vt = VT_I4;
                SafeArrayGetElement(v.parray, &i, &e.lVal);
            } else {
                SafeArrayGetElement(v.parray, &i, &e);
            }
            out.push_back(e.vt == VT_I4 ? e.lVal : -999);
            VariantClear(&e);
        }
    }
    VariantClear(&v);
    return out;
}

// Stands for the figure object a host gets from the figure manager: it answers only
// GetAutFig, with the figure while that lives.
class TestFigureObject : public CAutQoObject {
public:
    explicit TestFigureObject(CQoFig* fig) : m_Fig(fig) {}
    CQoFig* GetAutFig() override { return m_Fig.Get(); }
    const platform::com::DispatchTable& GetDispatchTable() const override {
        static const platform::com::DispatchTable none{nullptr, 0, nullptr};
        return none;
    }
    // A new one, entered in the collection, owned by the host.
    static DispatchHost Make(CQoFig* fig) {
        auto* made = new TestFigureObject(fig);
        CAutQoCollection::Add(made, made->GetIDispatch());
        return DispatchHost::Owning(made->GetIDispatch());
    }

private:
    CAutQoFigRef m_Fig;
};

}  // namespace aut_testing
