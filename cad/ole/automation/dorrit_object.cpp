/*
 * Implements the base that the library's automation objects share, plus helpers for reading
 * arguments and returning results. GetIDsOfNames adds the derivation level to a member's position,
 * and Invoke takes it off again before the call goes on to DispatchObject. The argument helpers
 * first follow a by-reference VARIANT through Deref, and their failures leave as a
 * DispatchException.
 */
#include "cad/ole/automation/dorrit_object.h"

#include "cad/kernel/util/local_resource.h"
#include "cad/ole/automation/dorrit_entry.h"
#include "platform/com/bstr_text.h"
#include "platform/mfc/document.h"

using namespace platform::com;

VT_IMPLEMENT_DYNAMIC(CAutDorritObject, CAutQoObject)

HRESULT CAutDorritObject::GetIDsOfNames(const IID& iid, char16_t** names, UINT count, LCID locale,
                                        DISPID* ids) {
    if (names && ids && count >= 1 && names[0] && DispatchNameEquals("_NewEnum", names[0]) &&
        FindDispatchMember(Members(), "_NewEnum") >= 0) {
        ids[0] = DISPID_NEWENUM;
        // Further names would be argument names, and none are known here; they fail the call
        // although the first id is filled.
        for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    }
    const HRESULT hr = DispatchObject::GetIDsOfNames(iid, names, count, locale, ids);
    // Only table positions are shifted: 0 for the default value and the negative ids stay as they
    // are. At level 1, position 5 becomes 0x10005, and Invoke masks it back to 5.
    if (ids && count >= 1 && ids[0] > 0) ids[0] += DispatchLevel() << 16;
    return hr;
}

HRESULT CAutDorritObject::Invoke(DISPID id, const IID& iid, LCID locale, WORD flags,
                                 DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                 UINT* argumentError) {
    const int level = DispatchLevel();
    if (level > 0 && id > 0xFFFF && (id >> 16) == level) id &= 0xFFFF;
    return DispatchObject::Invoke(id, iid, locale, flags, params, result, exception, argumentError);
}

namespace dorrit {

void ThrowNoObject() {
    std::string text = CQoLocalResource::ToString(DorritExtensionModule(), kNoObjectError);
    throw DispatchException{kNoObjectError, std::move(text)};
}

void ThrowConversionError(HRESULT hr) {
    // A code that is no failure is replaced, so the exception carries a failure in either case.
    throw DispatchException{0, "", FAILED(hr) ? hr : DISP_E_TYPEMISMATCH};
}

const VARIANT& Deref(const VARIANT& value) {
    return value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal ? *value.pvarVal : value;
}

bool IsMissing(const VARIANT& value) {
    const VARIANT& v = Deref(value);
    return v.vt == VT_ERROR || v.vt == VT_EMPTY;
}

bool IsString(const VARIANT& value) {
    const VARIANT& v = Deref(value);
    return v.vt == VT_BSTR || (v.vt == (VT_BYREF | VT_BSTR) && v.pbstrVal);
}

std::string StringOf(const VARIANT& value) {
    const VARIANT& v = Deref(value);
    if (v.vt == VT_BSTR) return BstrToCp932(v.bstrVal);
    if (v.vt == (VT_BYREF | VT_BSTR) && v.pbstrVal) return BstrToCp932(*v.pbstrVal);
    return {};
}

namespace {

// The caller owns the result. A long or boolean holds nothing to free, but a string result must be
// cleared after its text is copied, as ConvertedString does.
VARIANT Converted(const VARIANT& value, VARTYPE type) {
    VARIANT to;
    VariantInit(&to);
    const HRESULT hr = VariantChangeType(&to, &Deref(value), 0, type);
    if (FAILED(hr)) ThrowConversionError(hr);
    return to;
}

}  // namespace

std::int32_t LongOf(const VARIANT& value) { return Converted(value, VT_I4).lVal; }

bool BoolOf(const VARIANT& value) { return Converted(value, VT_BOOL).boolVal != 0; }

std::string ConvertedString(const VARIANT& value) {
    VARIANT v = Converted(value, VT_BSTR);
    std::string text = BstrToCp932(v.bstrVal);
    VariantClear(&v);
    return text;
}

IDispatch* HandOut(CAutDorritObject* made) {
    if (!made) ThrowNoObject();
    return made->GetIDispatch();
}

VARIANT DispatchVariant(IDispatch* dispatch) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = dispatch;
    return v;
}

VARIANT EmptyVariant() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

IDispatch* DocumentDispatch(CDocument* document) {
    return document ? document->GetIDispatch(true) : nullptr;
}

}  // namespace dorrit
