// Dispatch over member tables: an object lists its members once, in order, and IDispatch
// is answered from that list. A member's DISPID is its 1-based position; names match
// without regard to case; an alias entry makes a named member the default value (DISPID
// 0). Members are plain C++ member functions; typed thunks convert the VARIANT
// arguments to the function's parameter types and its result back, so nothing is passed
// through untyped stack words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/bstr_text.h"
#include "platform/com/dispatch.h"

namespace platform::com {

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000Fu);
// Automation's error for writing a property that has no put function.
constexpr HRESULT CTL_E_SETNOTSUPPORTED = static_cast<HRESULT>(0x800A017Fu);
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;

// Raised by a member to report an automation exception; Invoke turns it into
// DISP_E_EXCEPTION with the EXCEPINFO filled in.
struct DispatchException {
    WORD code;
    std::string description;  // CP932
    HRESULT scode = 0;  // an error code instead of `code` (which is 0 then)
};
// The exception a member raises when it cannot make the object it returns.
[[noreturn]] void ThrowDispatchException(WORD code);

class DispatchObject;

// Arguments in parameter order, each followed once when passed by reference to a
// VARIANT; a missing argument is VT_ERROR with DISP_E_PARAMNOTFOUND.
using DispatchThunk = HRESULT (*)(DispatchObject& self, VARIANT* const* args, UINT count,
                                  VARIANT* result, UINT* argumentError);

// A hash of a name with the ASCII letters folded to capitals: names that match without
// regard to case hash alike, so a lookup compares names only where the hashes agree.
template <class C>
constexpr std::uint32_t DispatchNameHash(const C* text) {
    std::uint32_t hash = 2166136261u;
    for (; text && *text; ++text) {
        std::uint32_t c = static_cast<std::make_unsigned_t<C>>(*text);
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

struct DispatchMember {
    const char* name;
    bool property;   // false: a method
    bool alias;      // the default-value entry: `name` is the member it stands for
    VARTYPE type;    // result or property type
    UINT params;     // parameters of the get function or method
    const VARTYPE* paramTypes;  // their types, `params` of them
    DispatchThunk get;  // get function or method
    DispatchThunk put;  // null for a read-only property
    std::uint32_t nameHash;  // DispatchNameHash(name)
    // The parameters' names for type information, comma-separated ("DtbNo,FatherNo"), in
    // parameter order; a put's value has none. Null: no names given. Invoke never reads it.
    const char* paramNames = nullptr;
};

struct DispatchTable {
    const DispatchMember* members;
    std::size_t count;
    const IID* iid;  // the object's dispinterface, may be null
};

// Case-insensitive ASCII comparison of a member name with UTF-16 text.
bool DispatchNameEquals(const char* name, const char16_t* text);
// The position (from 0) of the first member whose name matches, the alias skipped; -1.
int FindDispatchMember(const DispatchTable& table, const char* name);

// Calls one member through its thunks: get (method or property read) or put. `args`
// holds the parameters and, for a put, the value last. Used by Invoke and by the
// by-name helpers of the kernel.
HRESULT CallDispatchMember(DispatchObject& self, const DispatchMember& member, bool put,
                           VARIANT* const* args, UINT count, VARIANT* result,
                           UINT* argumentError);

// An object that answers IDispatch from its member table. It starts with one reference
// and deletes itself when the last is released (after OnFinalRelease).
class DispatchObject : public IDispatch {
public:
    DispatchObject() = default;
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, void** info) override;
    HRESULT GetIDsOfNames(const IID& iid, char16_t** names, UINT count, LCID locale,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID id, const IID& iid, LCID locale, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    IDispatch* GetIDispatch() { return this; }
    ULONG ReferenceCount() const { return references_; }
    virtual const DispatchTable& GetDispatchTable() const = 0;
    // The same table, asked for once per object: a class's member table never changes.
    const DispatchTable& Members() const {
        if (!table_) table_ = &GetDispatchTable();
        return *table_;
    }

    // The object behind an IDispatch of this process, or null for a foreign one.
    static DispatchObject* FromIDispatch(IDispatch* dispatch);

    // Runs before each member call, through Invoke and by name alike, so an object can
    // bring its state up to date first (let go of data that has ended, for one).
    virtual void BeforeMember() {}

protected:
    virtual ~DispatchObject() = default;
    // Interfaces beyond IUnknown, IDispatch and the table's IID; null when not answered.
    virtual void* QueryExtraInterface(const IID& iid);
    // Runs when the last reference goes, before the object is deleted.
    virtual void OnFinalRelease() {}

private:
    ULONG references_ = 1;
    mutable const DispatchTable* table_ = nullptr;
};

// ---- typed thunks ----
namespace dispatch_detail {

template <class T> struct Arg;
// A number or truth value: the argument converted to the parameter's variant type.
template <class T, VARTYPE V, auto Field> struct ConvertedArg {
    static constexpr VARTYPE vt = V;
    T value{};
    HRESULT Load(const VARIANT& v) {
        // An argument of the parameter's own type converts to itself.
        if (v.vt == V) {
            value = static_cast<T>(v.*Field);
            return S_OK;
        }
        VARIANT to;
        VariantInit(&to);
        HRESULT hr = VariantChangeType(&to, &v, 0, V);
        if (SUCCEEDED(hr)) value = static_cast<T>(to.*Field);
        return hr;
    }
};
template <> struct Arg<std::int32_t> : ConvertedArg<std::int32_t, VT_I4, &VARIANT::lVal> {};
template <> struct Arg<double> : ConvertedArg<double, VT_R8, &VARIANT::dblVal> {};
template <> struct Arg<bool> : ConvertedArg<bool, VT_BOOL, &VARIANT::boolVal> {};
// Strings reach the members in CP932.
template <> struct Arg<std::string> {
    static constexpr VARTYPE vt = VT_BSTR;
    std::string value;
    HRESULT Load(const VARIANT& v) {
        VARIANT to;
        VariantInit(&to);
        HRESULT hr = VariantChangeType(&to, &v, 0, VT_BSTR);
        if (FAILED(hr)) return hr;
        value = BstrToCp932(to.bstrVal);
        VariantClear(&to);
        return S_OK;
    }
};
// An object argument is borrowed: no reference is taken.
template <> struct Arg<IDispatch*> {
    static constexpr VARTYPE vt = VT_DISPATCH;
    IDispatch* value = nullptr;
    HRESULT Load(const VARIANT& v);
};
template <> struct Arg<const VARIANT&> {
    static constexpr VARTYPE vt = VT_VARIANT;
    const VARIANT* value = nullptr;
    HRESULT Load(const VARIANT& v) {
        value = &v;
        return S_OK;
    }
};
template <class T> struct Arg<const T&> : Arg<T> {};

template <class T> VARTYPE ResultType() {
    if constexpr (std::is_void_v<T>) return VT_EMPTY;
    else if constexpr (std::is_same_v<T, bool>) return VT_BOOL;
    else if constexpr (std::is_same_v<T, std::int32_t>) return VT_I4;
    else if constexpr (std::is_same_v<T, double>) return VT_R8;
    else if constexpr (std::is_same_v<T, std::string>) return VT_BSTR;
    else if constexpr (std::is_same_v<T, IDispatch*>) return VT_DISPATCH;
    else return VT_VARIANT;
}
void Store(VARIANT* result, bool value);
void Store(VARIANT* result, std::int32_t value);
void Store(VARIANT* result, double value);
void Store(VARIANT* result, const std::string& value);
void Store(VARIANT* result, IDispatch* value);  // the caller takes the reference
void Store(VARIANT* result, VARIANT value);      // moved in

// The member function is a template argument, so the call is direct and may be inlined.
template <auto Fn, class C, class R, class... A, std::size_t... I>
HRESULT CallWith(C& self, VARIANT* const* args, VARIANT* result, UINT* argumentError,
                 std::index_sequence<I...>) {
    std::tuple<Arg<A>...> values;
    HRESULT hr = S_OK;
    [[maybe_unused]] auto load = [&](auto& holder, UINT position) {
        if (FAILED(hr)) return;
        const VARIANT& v = *args[position];
        if (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND &&
            !std::is_same_v<std::decay_t<decltype(holder)>, Arg<const VARIANT&>>) {
            hr = DISP_E_PARAMNOTOPTIONAL;
        } else {
            hr = holder.Load(v);
            if (FAILED(hr)) hr = DISP_E_TYPEMISMATCH;
        }
        if (FAILED(hr) && argumentError) *argumentError = position;
    };
    (load(std::get<I>(values), static_cast<UINT>(I)), ...);
    if (FAILED(hr)) return hr;
    [[maybe_unused]] auto pass = [](auto& holder) -> decltype(auto) {
        if constexpr (std::is_pointer_v<decltype(holder.value)> &&
                      !std::is_same_v<decltype(holder.value), IDispatch*>)
            return *holder.value;
        else
            return (holder.value);
    };
    if constexpr (std::is_void_v<R>) {
        (self.*Fn)(pass(std::get<I>(values))...);
    } else {
        R value = (self.*Fn)(pass(std::get<I>(values))...);
        if (result) Store(result, std::move(value));
        else if constexpr (std::is_same_v<R, IDispatch*>) {
            if (value) value->Release();
        } else if constexpr (std::is_same_v<R, VARIANT>) {
            VariantClear(&value);
        }
    }
    return S_OK;
}

template <auto Fn> struct Thunk;
template <class C, class R, class... A> struct ThunkOf {
    using Class = C;
    using Result = R;
    static constexpr UINT kParams = sizeof...(A);
    static constexpr VARTYPE kTypes[sizeof...(A) + 1] = {Arg<A>::vt..., VT_EMPTY};
    template <auto Fn>
    static HRESULT CallFn(DispatchObject& self, VARIANT* const* args, UINT count,
                          VARIANT* result, UINT* argumentError) {
        if (count != kParams) return DISP_E_BADPARAMCOUNT;
        return CallWith<Fn, C, R, A...>(static_cast<C&>(self), args, result, argumentError,
                                        std::index_sequence_for<A...>{});
    }
};
template <class C, class R, class... A, R (C::*Fn)(A...)> struct Thunk<Fn> : ThunkOf<C, R, A...> {
    static constexpr auto Call = &ThunkOf<C, R, A...>::template CallFn<Fn>;
};
// A const member reads as well as any other.
template <class C, class R, class... A, R (C::*Fn)(A...) const> struct Thunk<Fn> : ThunkOf<C, R, A...> {
    static constexpr auto Call = &ThunkOf<C, R, A...>::template CallFn<Fn>;
};

}  // namespace dispatch_detail

// A read-write property: `Get` takes the index parameters, `Put` the same and the value.
// `paramNames` names the parameters, comma-separated (see DispatchMember).
template <auto Get, auto Put>
constexpr DispatchMember DispProperty(const char* name, const char* paramNames = nullptr) {
    using G = dispatch_detail::Thunk<Get>;
    return {name, true, false, dispatch_detail::ResultType<typename G::Result>(), G::kParams,
            G::kTypes, G::Call, dispatch_detail::Thunk<Put>::Call, DispatchNameHash(name),
            paramNames};
}
template <auto Get>
constexpr DispatchMember DispReadOnly(const char* name, const char* paramNames = nullptr) {
    using G = dispatch_detail::Thunk<Get>;
    return {name, true, false, dispatch_detail::ResultType<typename G::Result>(), G::kParams,
            G::kTypes, G::Call, nullptr, DispatchNameHash(name), paramNames};
}
template <auto Fn>
constexpr DispatchMember DispMethod(const char* name, const char* paramNames = nullptr) {
    using F = dispatch_detail::Thunk<Fn>;
    return {name, false, false, dispatch_detail::ResultType<typename F::Result>(),
            F::kParams, F::kTypes, F::Call, nullptr, DispatchNameHash(name), paramNames};
}
// The default-value entry: DISPID 0 reaches the member of that name.
constexpr DispatchMember DispDefaultValue(const char* name) {
    return {name, true, true, VT_EMPTY, 0, nullptr, nullptr, nullptr, DispatchNameHash(name)};
}

}  // namespace platform::com
