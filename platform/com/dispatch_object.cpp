#include "platform/com/dispatch_object.h"

#include <memory>
#include <type_traits>

#include "platform/com/type_info.h"

namespace platform::com {

void ThrowDispatchException(WORD code) {
    // No resource text exists for the code, so the description says what happened.
    throw DispatchException{code, "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x82\xf0"
                                  "\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1"
                                  "\x81\x42"};  // オブジェクトを作成できません。
}

namespace {

// Case-insensitive ASCII comparison of a member name with narrow or UTF-16 text.
template <class C>
bool NameEquals(const char* name, const C* text) {
    if (!name || !text) return false;
    for (;; ++name, ++text) {
        char16_t a = static_cast<unsigned char>(*name);
        char16_t b = static_cast<std::make_unsigned_t<C>>(*text);
        if (a >= 'a' && a <= 'z') a = static_cast<char16_t>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char16_t>(b - 'a' + 'A');
        if (a != b) return false;
        if (a == 0) return true;
    }
}

}  // namespace

bool DispatchNameEquals(const char* name, const char16_t* text) { return NameEquals(name, text); }

namespace {

template <class C>
int FindMember(const DispatchTable& table, const C* name) {
    if (!name) return -1;
    const std::uint32_t hash = DispatchNameHash(name);
    for (std::size_t i = 0; i < table.count; ++i) {
        const DispatchMember& member = table.members[i];
        if (member.nameHash == hash && !member.alias && NameEquals(member.name, name))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int FindDispatchMember(const DispatchTable& table, const char* name) { return FindMember(table, name); }

namespace {

inline HRESULT CallMember(DispatchObject& self, const DispatchMember& member, bool put, VARIANT* const* args,
                          UINT count, VARIANT* result, UINT* argumentError) {
    DispatchThunk thunk = put ? member.put : member.get;
    if (!thunk) return put && member.property ? CTL_E_SETNOTSUPPORTED : DISP_E_MEMBERNOTFOUND;
    self.BeforeMember();
    return thunk(self, args, count, result, argumentError);
}

}  // namespace

HRESULT CallDispatchMember(DispatchObject& self, const DispatchMember& member, bool put,
                           VARIANT* const* args, UINT count, VARIANT* result,
                           UINT* argumentError) {
    return CallMember(self, member, put, args, count, result, argumentError);
}

namespace dispatch_detail {

HRESULT Arg<IDispatch*>::Load(const VARIANT& v) {
    const VARIANT* from = &v;
    if (from->vt == (VT_BYREF | VT_VARIANT)) from = from->pvarVal;
    if (!from) return DISP_E_TYPEMISMATCH;
    switch (from->vt) {
    case VT_DISPATCH: value = from->pdispVal; return S_OK;
    case VT_BYREF | VT_DISPATCH: value = from->ppdispVal ? *from->ppdispVal : nullptr; return S_OK;
    case VT_EMPTY:
    case VT_NULL: value = nullptr; return S_OK;
    default: return DISP_E_TYPEMISMATCH;
    }
}

void Store(VARIANT* result, bool value) {
    result->vt = VT_BOOL;
    result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
void Store(VARIANT* result, std::int32_t value) {
    result->vt = VT_I4;
    result->lVal = value;
}
void Store(VARIANT* result, double value) {
    result->vt = VT_R8;
    result->dblVal = value;
}
void Store(VARIANT* result, const std::string& value) {
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringCp932(value);
}
void Store(VARIANT* result, IDispatch* value) {
    result->vt = VT_DISPATCH;
    result->pdispVal = value;
}
void Store(VARIANT* result, VARIANT value) { *result = value; }

}  // namespace dispatch_detail

HRESULT DispatchObject::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    const IID* own = Members().iid;
    void* found = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || (own && iid == *own))
        found = static_cast<IDispatch*>(this);
    else
        found = QueryExtraInterface(iid);
    *object = found;
    if (!found) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

void* DispatchObject::QueryExtraInterface(const IID&) { return nullptr; }

ULONG DispatchObject::AddRef() { return ++references_; }

ULONG DispatchObject::Release() {
    ULONG left = --references_;
    if (left == 0) {
        OnFinalRelease();
        delete this;
    }
    return left;
}

// The type information is that of the object's dispinterface in the libraries of the
// process; an object whose interface no library describes has none.
HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    const IID* own = GetDispatchTable().iid;
    ITypeInfo* info = nullptr;
    *count = own && SUCCEEDED(FindRegisteredTypeInfo(*own, TKIND_DISPATCH, &info)) ? 1 : 0;
    if (info) info->Release();
    return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT index, LCID, void** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    const IID* own = GetDispatchTable().iid;
    if (index != 0 || !own) return DISP_E_BADINDEX;
    ITypeInfo* found = nullptr;
    if (FAILED(FindRegisteredTypeInfo(*own, TKIND_DISPATCH, &found))) return DISP_E_BADINDEX;
    *info = found;
    return S_OK;
}

HRESULT DispatchObject::GetIDsOfNames(const IID&, char16_t** names, UINT count, LCID,
                                      DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    const int found = FindMember(Members(), names[0]);
    ids[0] = found < 0 ? DISPID_UNKNOWN : static_cast<DISPID>(found + 1);
    // Parameters are passed by position only.
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

namespace {

// The member that DISPID 0 (the default value) or DISPID_NEWENUM stands for, or null.
const DispatchMember* SpecialMember(const DispatchTable& table, DISPID id) {
    if (id == DISPID_VALUE) {
        for (std::size_t i = 0; i < table.count; ++i) {
            if (!table.members[i].alias) continue;
            int target = FindDispatchMember(table, table.members[i].name);
            if (target >= 0) return &table.members[target];
        }
    } else if (id == DISPID_NEWENUM) {
        int target = FindDispatchMember(table, "_NewEnum");
        if (target >= 0) return &table.members[target];
    }
    return nullptr;
}

// One level of reference to a VARIANT is followed.
VARIANT* Followed(VARIANT* arg) {
    return arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal ? arg->pvarVal : arg;
}

}  // namespace

HRESULT DispatchObject::Invoke(DISPID id, const IID&, LCID, WORD flags, DISPPARAMS* params,
                               VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    const DispatchTable& table = Members();
    const DispatchMember* member =
        id >= 1 && static_cast<std::size_t>(id) <= table.count && !table.members[id - 1].alias
            ? &table.members[id - 1]
            : SpecialMember(table, id);
    if (!member) return DISP_E_MEMBERNOTFOUND;

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (put && !member->property) return DISP_E_MEMBERNOTFOUND;
    if (!put && !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return E_INVALIDARG;
    // A put names its value DISPID_PROPERTYPUT; no other named argument is known.
    if (params->cNamedArgs > (put ? 1u : 0u)) return DISP_E_PARAMNOTFOUND;
    if (put && (params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
                params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT || params->cArgs == 0))
        return DISP_E_PARAMNOTOPTIONAL;

    const UINT count = params->cArgs;
    const UINT expected = member->params + (put ? 1 : 0);
    if (count > expected) return DISP_E_BADPARAMCOUNT;
    // The arguments in natural order with the trailing ones left out as missing ones, and
    // a put's value last; the usual few stay on the stack.
    constexpr UINT kOnStack = 8;
    VARIANT* argsOnStack[kOnStack];
    VARIANT missingOnStack[kOnStack];
    std::unique_ptr<VARIANT*[]> argsOnHeap;
    std::unique_ptr<VARIANT[]> missingOnHeap;
    VARIANT** args = argsOnStack;
    VARIANT* missing = missingOnStack;
    if (expected > kOnStack) {
        argsOnHeap = std::make_unique<VARIANT*[]>(expected);
        missingOnHeap = std::make_unique<VARIANT[]>(expected);
        args = argsOnHeap.get();
        missing = missingOnHeap.get();
    }
    // The rgvarg array runs backwards, a put's value comes first in it.
    const UINT given = put ? count - 1 : count;
    UINT n = 0;
    for (UINT i = 0; i < given; ++i) args[n++] = Followed(&params->rgvarg[count - 1 - i]);
    for (UINT i = 0; i < expected - count; ++i) {
        VariantInit(&missing[i]);
        missing[i].vt = VT_ERROR;
        missing[i].scode = DISP_E_PARAMNOTFOUND;
        args[n++] = &missing[i];
    }
    if (put) args[n++] = Followed(&params->rgvarg[0]);

    // A get without a place for its result puts it into scratch and lets it go.
    VARIANT scratch;
    VARIANT* out = nullptr;
    if (!put) {
        out = result ? result : &scratch;
        VariantInit(out);
    } else if (result) {
        VariantInit(result);
    }
    HRESULT hr;
    try {
        hr = CallMember(*this, *member, put, args, expected, out, argumentError);
    } catch (const DispatchException& raised) {
        if (exception) {
            *exception = EXCEPINFO{};
            exception->wCode = raised.code;
            exception->scode = raised.scode;
            exception->bstrDescription = SysAllocStringCp932(raised.description);
        }
        hr = DISP_E_EXCEPTION;
    }
    if (hr == CTL_E_SETNOTSUPPORTED) {
        if (exception) {
            *exception = EXCEPINFO{};
            exception->scode = CTL_E_SETNOTSUPPORTED;
        }
        hr = DISP_E_EXCEPTION;
    }
    if (out == &scratch) VariantClear(&scratch);
    return hr;
}

DispatchObject* DispatchObject::FromIDispatch(IDispatch* dispatch) {
    return dynamic_cast<DispatchObject*>(dispatch);
}

}  // namespace platform::com
