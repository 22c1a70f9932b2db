/*
 * Converts between kernel and automation forms: index errors to E_INVALIDARG, values to VARIANTs,
 * and a FindIndex argument to a name, a number or nothing. AutIndexCall asks AutIsInvalidArgument
 * about a caught exception before it raises the automation error.
 */
#include "cad/kernel/automation/aut_table.h"

#include "platform/com/bstr_text.h"
#include "platform/com/dispatch_object.h"
#include "platform/mfc/exceptions.h"

using namespace platform::com;

[[noreturn]] void AutThrowInvalidArgument() { throw DispatchException{0, "", E_INVALIDARG}; }

// Rethrowing lets the catch clauses test the type, and keeps the MFC exception header out of the
// template header.
bool AutIsInvalidArgument(const std::exception_ptr& raised) {
    try {
        std::rethrow_exception(raised);
    } catch (const CInvalidArgException&) {
        return true;
    } catch (...) {
        return false;
    }
}

VARIANT AutVariantArray(std::vector<VARIANT> values) {
    VARIANT result;
    VariantInit(&result);
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
    if (array) {
        auto* elements = static_cast<VARIANT*>(array->pvData);
        // A plain copy hands strings and objects over to the array, so the sources must not be
        // cleared afterwards.
        for (std::size_t i = 0; i < values.size(); ++i) elements[i] = values[i];
        result.vt = VT_ARRAY | VT_VARIANT;
        result.parray = array;
    } else {
        // Without an array the values are still owned here; the result stays VT_EMPTY.
        for (VARIANT& v : values) VariantClear(&v);
    }
    return result;
}

VARIANT AutI4(std::int32_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT AutR8(double value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

AutFindItem AutResolveFindItem(const VARIANT& item) {
    const VARIANT& value =
        item.vt == (VT_BYREF | VT_VARIANT) && item.pvarVal ? *item.pvarVal : item;
    AutFindItem found;
    if (value.vt == VT_BSTR || (value.vt == (VT_BYREF | VT_BSTR) && value.pbstrVal)) {
        found.kind = AutFindItem::kName;
        found.name = BstrToCp932(value.vt == VT_BSTR ? value.bstrVal : *value.pbstrVal);
        return found;
    }
    if (value.vt == VT_EMPTY || value.vt == VT_ERROR) return found;
    VARIANT number;
    VariantInit(&number);
    // A string such as "2" has already returned as a name and is never read as a number.
    if (FAILED(VariantChangeType(&number, &value, 0, VT_I4))) return found;
    found.kind = AutFindItem::kNumber;
    found.number = number.lVal;
    return found;
}
