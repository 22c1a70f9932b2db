/*
 * Reaches automation members by name from two sides. CQoCmdTarget looks a name up in the dispatch
 * table of an object in this process and calls the member's get or put function directly, after
 * checking or converting the VARIANT arguments. Its instance methods apply the same static
 * functions to the object itself, which is how clients get at them. CQoDispatchDriver works on an
 * IDispatch pointer instead: it asks the object for the id of a name, then calls Invoke, and its
 * flag decides whether the held reference is released.
 */
#include "cad/kernel/automation/qo_cmd_target.h"

#include <memory>

using namespace platform::com;

namespace {
using T = CQoCmdTarget;

// The index of a by-name read or write: a reference followed once, empty or missing
// meaning none (0), anything else converted to I4 (0 when it does not convert).
VARIANT IndexOf(const VARIANT& given) {
    const VARIANT* from = &given;
    if (from->vt == (VT_BYREF | VT_VARIANT) && from->pvarVal) from = from->pvarVal;
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    // Converted into a separate variant, so a failed conversion cannot disturb the index. An I4
    // owns nothing and needs no clearing.
    VARIANT converted;
    VariantInit(&converted);
    if (from->vt != VT_EMPTY && from->vt != VT_ERROR &&
        SUCCEEDED(VariantChangeType(&converted, from, 0, VT_I4)))
        index.lVal = converted.lVal;
    return index;
}

// Returns a reference, not a copy, so the result is valid only as long as the variant given or the
// one it points to. A reference of another kind, such as VT_BYREF | VT_I4, comes back unfollowed.
const VARIANT& Followed(const VARIANT& given) {
    return given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal ? *given.pvarVal : given;
}

// Reads test the member's declared type with this, by-name writes the type of the value given.
// Other types, VT_EMPTY among them, are turned away.
bool ReadableType(VARTYPE type) {
    switch (type) {
    case VT_BOOL: case VT_I2: case VT_I1: case VT_I4: case VT_BSTR: case VT_DISPATCH:
    case VT_R4: case VT_R8: return true;
    default: return false;
    }
}

// A value of a kind the by-name write carries: strings, truth values, integers, objects
// and reals (converted as numbers, not through their integer part).
bool WritableValue(VARTYPE type) { return ReadableType(type); }

// The pointer returned leads into the object's dispatch table and is not owned by the caller.
const DispatchMember* MemberOf(DispatchObject* object, const std::string& name) {
    if (!object) return nullptr;
    const DispatchTable& table = object->GetDispatchTable();
    int found = FindDispatchMember(table, name.c_str());
    return found < 0 ? nullptr : &table.members[found];
}

// The argument made to fit the parameter: what does not convert becomes 0, 0.0 or the
// empty string; other kinds pass as they stand.
VARIANT Coerced(const VARIANT* given, VARTYPE type) {
    VARIANT empty;
    VariantInit(&empty);
    const VARIANT& from = given ? Followed(*given) : empty;
    VARIANT to;
    VariantInit(&to);
    switch (type) {
    case VT_I4: case VT_R8: case VT_BOOL:
        // A failed conversion still yields the declared type: the text "abc" for a VT_I4 parameter
        // arrives as an I4 of 0.
        if (FAILED(VariantChangeType(&to, &from, 0, type))) {
            VariantInit(&to);
            to.vt = type;
        }
        return to;
    case VT_BSTR:
        // Only a string is accepted for a string parameter. A number is not turned into text: an
        // I4 of 5 becomes the empty string.
        if (from.vt == VT_BSTR) VariantCopy(&to, &from);
        else {
            to.vt = VT_BSTR;
            to.bstrVal = SysAllocString(u"");
        }
        return to;
    default:
        // Covers objects among others. A missing argument stays VT_EMPTY here instead of getting
        // the parameter's type.
        VariantCopy(&to, &from);
        return to;
    }
}

}  // namespace

// Only the instance methods are offered by name; the static functions, sInvoke included, are for
// C++ callers.
const DispatchMember autMembers_CQoCmdTarget[] = {
    DispMethod<&T::mGetProperty>("mGetProperty"),
    DispMethod<&T::mSetProperty>("mSetProperty"),
    DispMethod<&T::mGetPropertyIndex>("mGetPropertyIndex"),
    DispMethod<&T::mSetPropertyIndex>("mSetPropertyIndex"),
};

VT_IMPLEMENT_DYNCREATE(CQoCmdTarget, CAutQoObject)

namespace {
// Built on the first call and then shared by all objects of the class.
const DispatchTable& QoCmdTargetTable() {
    static const DispatchTable table{autMembers_CQoCmdTarget, std::size(autMembers_CQoCmdTarget),
                                     AutDispatchIID("QoCmdTarget")};
    return table;
}
const AutDispatchTableEntry kQoCmdTargetTable{"QoCmdTarget", &QoCmdTargetTable};
}  // namespace

const DispatchTable& CQoCmdTarget::GetDispatchTable() const { return QoCmdTargetTable(); }

// The caller owns the result and clears it, since a string or object property hands back a
// resource.
VARIANT CQoCmdTarget::sGetProperty(DispatchObject* object, const std::string& name,
                                   const VARIANT& index) {
    VARIANT result;
    VariantInit(&result);
    const DispatchMember* member = MemberOf(object, name);
    if (!member || !member->get || !ReadableType(member->type)) return result;
    VARIANT at = IndexOf(index);
    VARIANT* args[] = {&at};
    // The index is passed only to a member that takes one; for a plain property it is ignored.
    UINT count = member->params ? 1 : 0;
    // There is just one index to give, so a member with more parameters reads as empty.
    if (member->params > 1) return result;
    if (FAILED(CallDispatchMember(*object, *member, false, args, count, &result, nullptr))) {
        VariantClear(&result);
        VariantInit(&result);
    }
    return result;
}

bool CQoCmdTarget::sSetProperty(DispatchObject* object, const std::string& name,
                                const VARIANT& value, const VARIANT& index) {
    const DispatchMember* member = MemberOf(object, name);
    // The reference is followed before the checks, so a variant that points to a string is judged
    // as a string.
    const VARIANT& given = Followed(value);
    if (!member || !member->put || !WritableValue(given.vt) || member->params > 1) return false;
    bool propertyIsRef = member->type == VT_BSTR || member->type == VT_DISPATCH;
    bool valueIsRef = given.vt == VT_BSTR || given.vt == VT_DISPATCH;
    // Strings and objects must match the property's type exactly, while the numeric kinds may mix.
    // A BSTR "5" for an I4 property is refused, but an I4 of 5 for an R8 property goes through.
    if ((propertyIsRef || valueIsRef) && member->type != given.vt) return false;
    VARIANT at = IndexOf(index);
    // A plain struct copy that shares the caller's string or object without a reference of its
    // own, so it must not be cleared here.
    VARIANT copy = given;  // read only by the thunk
    // The new value goes last, after the index.
    VARIANT* withIndex[] = {&at, &copy};
    VARIANT* plain[] = {&copy};
    try {
        HRESULT hr = member->params
                         ? CallDispatchMember(*object, *member, true, withIndex, 2, nullptr, nullptr)
                         : CallDispatchMember(*object, *member, true, plain, 1, nullptr, nullptr);
        return SUCCEEDED(hr);
    } catch (const DispatchException&) {
        return false;
    }
}

VARIANT CQoCmdTarget::sInvoke(DispatchObject* object, const std::string& name, int count,
                              VARIANT* const* args) {
    VARIANT result;
    VariantInit(&result);
    // The limit counts the whole name, suffix included.
    if (!object || name.size() > 127) return result;
    std::string member = name;
    // kCall and kGet lead to the same function; only kPut makes a difference below.
    enum { kCall, kGet, kPut } mode = kCall;
    // For "x@Put" the suffix becomes "PUT" and the member name is cut back to "x". The suffix is
    // compared in upper case, so its case does not matter.
    if (auto at = member.find('@'); at != std::string::npos) {
        std::string suffix = member.substr(at + 1);
        for (char& c : suffix) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        mode = suffix == "PROPPUT" || suffix == "PUT" ? kPut : kGet;
        member.resize(at);
    }
    const DispatchMember* found = MemberOf(object, member);
    if (!found) return result;
    bool put = mode == kPut;
    if (!(put ? found->put : found->get)) return result;

    // One type for each value the member expects; a write adds the property's own type at the end.
    // Writing a plain I4 property thus needs exactly one value.
    std::vector<VARTYPE> types(found->paramTypes, found->paramTypes + found->params);
    if (put) types.push_back(found->type);
    std::vector<VARIANT> values;
    values.reserve(types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Arguments beyond the expected number are ignored, and absent ones are filled in by
        // Coerced.
        const VARIANT* given = static_cast<int>(i) < count && args ? args[i] : nullptr;
        values.push_back(Coerced(given, types[i]));
    }
    // Addresses are taken only once the vector is complete, because growth would move the
    // variants.
    std::vector<VARIANT*> pointers;
    for (VARIANT& v : values) pointers.push_back(&v);
    try {
        HRESULT hr = CallDispatchMember(*object, *found, put, pointers.data(),
                                        static_cast<UINT>(pointers.size()),
                                        put ? nullptr : &result, nullptr);
        if (FAILED(hr)) {
            VariantClear(&result);
            VariantInit(&result);
        } else if (put) {
            // The type lets the caller tell a successful write from a failure, which returns
            // VT_EMPTY.
            result.vt = found->type;  // its value means nothing
        }
    } catch (const DispatchException&) {
        VariantInit(&result);
    }
    // Reached after a caught DispatchException as well, so the converted copies are released on
    // both paths.
    for (VARIANT& v : values) VariantClear(&v);
    return result;
}

// The empty index counts as 0, so an indexed property gives its element 0.
VARIANT CQoCmdTarget::mGetProperty(const std::string& name) {
    VARIANT none;
    VariantInit(&none);
    return sGetProperty(this, name, none);
}

bool CQoCmdTarget::mSetProperty(const std::string& name, const VARIANT& value) {
    VARIANT none;
    VariantInit(&none);
    return sSetProperty(this, name, value, none);
}

VARIANT CQoCmdTarget::mGetPropertyIndex(const std::string& name, std::int32_t index) {
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    return sGetProperty(this, name, at);
}

bool CQoCmdTarget::mSetPropertyIndex(const std::string& name, std::int32_t index,
                                     const VARIANT& value) {
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    return sSetProperty(this, name, value, at);
}

// ---- driver ----
CQoDispatchDriver::CQoDispatchDriver(IDispatch* dispatch, bool autoRelease)
    : m_pDispatch(dispatch), m_bAutoRelease(autoRelease) {}

// The copy takes a reference of its own and so always releases it, even when the source was told
// not to release.
CQoDispatchDriver::CQoDispatchDriver(const CQoDispatchDriver& other)
    : m_pDispatch(other.m_pDispatch), m_bAutoRelease(other.m_pDispatch != nullptr) {
    if (m_pDispatch) m_pDispatch->AddRef();
}

CQoDispatchDriver& CQoDispatchDriver::operator=(const CQoDispatchDriver& other) {
    if (this == &other) return *this;
    // Added before the old object is released: both drivers may hold the same object, and
    // releasing first could destroy it.
    if (other.m_pDispatch) other.m_pDispatch->AddRef();
    ReleaseDispatch();
    m_pDispatch = other.m_pDispatch;
    m_bAutoRelease = m_pDispatch != nullptr;
    return *this;
}

CQoDispatchDriver::~CQoDispatchDriver() { ReleaseDispatch(); }

void CQoDispatchDriver::ReleaseDispatch() {
    if (m_pDispatch && m_bAutoRelease) m_pDispatch->Release();
    m_pDispatch = nullptr;
}

DISPID CQoDispatchDriver::GetIDsOfName(const std::string& name) {
    // -9 keeps a missing object apart from an unknown name, whose -1 is DISPID_UNKNOWN.
    if (!m_pDispatch) return -9;
    std::unique_ptr<char16_t, void (*)(BSTR)> wide(SysAllocStringCp932(name), SysFreeString);
    if (!wide) return -1;
    char16_t* names[] = {wide.get()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(m_pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) return -1;
    return id;
}

HRESULT CQoDispatchDriver::InvokeHelper(const std::string& name, WORD flags, VARIANT* result,
                                        std::vector<VARIANT> args) {
    if (!m_pDispatch) return E_POINTER;
    DISPID id = GetIDsOfName(name);
    if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
    // DISPPARAMS takes the arguments last first, so {a, b, c} is sent as {c, b, a}. The variants
    // are copied as plain structs, and what they hold stays the caller's to clear.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A put must name its value with DISPID_PROPERTYPUT. The value is the last parameter, so after
    // the reversal it stands first, where named arguments belong.
    DISPID put = DISPID_PROPERTYPUT;
    bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr,
                      static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    EXCEPINFO exception{};
    HRESULT hr = m_pDispatch->Invoke(id, IID_NULL, 0, flags, &params, result, &exception, nullptr);
    // The exception's strings belong to the caller of Invoke. They are freed unread, and only the
    // HRESULT gets out.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

HRESULT CQoDispatchDriver::GetProperty(const std::string& name, VARIANT* result) {
    return InvokeHelper(name, DISPATCH_PROPERTYGET, result, {});
}

HRESULT CQoDispatchDriver::SetProperty(const std::string& name, const VARIANT& value) {
    WORD flags = value.vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    return InvokeHelper(name, flags, nullptr, {value});
}

HRESULT CQoDispatchDriver::GetActiveObject(const CLSID& clsid) {
    // Dropped before the search, so a failed lookup leaves the driver empty.
    ReleaseDispatch();
    IUnknown* unknown = nullptr;
    HRESULT hr = platform::com::GetActiveObject(clsid, &unknown);
    if (FAILED(hr)) return hr;
    void* dispatch = nullptr;
    hr = unknown->QueryInterface(IID_IDispatch, &dispatch);
    unknown->Release();
    if (FAILED(hr)) return hr;
    m_pDispatch = static_cast<IDispatch*>(dispatch);
    // The reference from QueryInterface belongs to this driver, whatever the flag was before.
    m_bAutoRelease = true;
    return S_OK;
}

HRESULT CQoDispatchDriver::GetActiveObject(const std::string& text) {
    std::unique_ptr<char16_t, void (*)(BSTR)> wide(SysAllocStringCp932(text), SysFreeString);
    if (!wide) return E_OUTOFMEMORY;
    CLSID clsid{};
    HRESULT hr = !text.empty() && text[0] == '{' ? CLSIDFromString(wide.get(), &clsid)
                                                  : CLSIDFromProgID(wide.get(), &clsid);
    // Text that yields no class id returns before the driver lets go of the object it holds.
    if (FAILED(hr)) return hr;
    return GetActiveObject(clsid);
}
