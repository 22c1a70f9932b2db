/*
 * Converts between kernel numbers, text and CArray buffers and automation VARIANTs, in both
 * directions. The scalar setters write through the pointer inside a by-reference VARIANT and
 * refuse other targets before changing anything. Reading an array first finds a one-dimensional
 * safe array, converting a script object into a temporary one if needed, then gathers all elements
 * as doubles and last copies them into the caller's array. The script conversion recurses into
 * nested objects and hands back an array that its caller must destroy. No state is kept between
 * calls.
 */
#include "cad/kernel/util/automation_value.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/mfc/array.h"
#include "platform/com/bstr_text.h"

using namespace platform::com;

namespace {

using DoubleArray = CArray<double, double>;
using IntArray = CArray<int, int>;

constexpr unsigned kVariantElements = 0x1000;
// Nested script arrays deeper than this stay as objects: a script array may hold itself.
constexpr int kMaxScriptNesting = 32;

// Truncation toward zero to 32 bits as the processor's conversion does it: a value that
// does not fit (or NaN) becomes 0x80000000.
std::int32_t Truncate(double value) {
    // The test is negated so that NaN, which fails both comparisons, takes this branch too. The
    // lower bound lets -2147483648.9 through, because it truncates to -2147483648, which still
    // fits.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Shared by both number setters. Integer and boolean targets take the truncated value, real
// targets the original one. A real that does not fit 32 bits becomes 0x80000000, so VT_I2 then
// stores its low half, 0, and VT_BOOL stores true.
template <class Number>
int StoreNumber(VARIANT* target, Number value) {
    if (!target || !(target->vt & VT_BYREF) || !target->byref) return 0;
    constexpr bool real = std::is_floating_point_v<Number>;
    std::int32_t whole = real ? Truncate(static_cast<double>(value)) : static_cast<std::int32_t>(value);
    // Only the by-reference bit is removed, so a reference to an array keeps VT_ARRAY and falls to
    // the default.
    switch (target->vt & ~VT_BYREF) {
    case VT_I2: *target->piVal = static_cast<std::int16_t>(whole); return 1;
    case VT_I4: *target->plVal = whole; return 1;
    case VT_R4: *target->pfltVal = static_cast<float>(value); return 1;
    case VT_R8: *target->pdblVal = static_cast<double>(value); return 1;
    // The truncated value decides: 0.4 stores false and 2.9 stores true.
    case VT_BOOL: *target->pboolVal = whole ? VARIANT_TRUE : VARIANT_FALSE; return 1;
    case VT_VARIANT: {
        VARIANT* to = target->pvarVal;
        // Releases a string, object or array the VARIANT holds; overwriting vt first would lose
        // it.
        VariantClear(to);
        if constexpr (real) {
            to->vt = VT_R8;
            to->dblVal = value;
        } else {
            to->vt = VT_I4;
            to->lVal = value;
        }
        return 1;
    }
    default: return 0;
    }
}

SAFEARRAY* ScriptArray(IDispatch* object, int depth);

// Returns an enumerator reference that the caller must release, or null when neither the property
// nor the object itself supplies one.
IEnumVARIANT* EnumeratorOf(IDispatch* object) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    IEnumVARIANT* enumerator = nullptr;
    HRESULT hr = object->Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_SYSTEM_DEFAULT,
                                DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    if (SUCCEEDED(hr) && (result.vt == VT_UNKNOWN || result.vt == VT_DISPATCH) && result.punkVal)
        result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator));
    // The enumerator holds its own reference from QueryInterface, so the property's result can be
    // released here.
    VariantClear(&result);
    if (!enumerator) object->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator));
    return enumerator;
}

// Makes two passes over the enumerator, one to learn the size and one to fill. A script array [1,
// [2, 3]] becomes two VARIANTs, the second holding a safe array of two.
SAFEARRAY* ScriptArray(IDispatch* object, int depth) {
    if (!object) return nullptr;
    IEnumVARIANT* enumerator = EnumeratorOf(object);
    if (!enumerator) return nullptr;
    ULONG count = 0;
    for (;;) {
        VARIANT item;
        VariantInit(&item);
        ULONG fetched = 0;
        HRESULT hr = enumerator->Next(1, &item, &fetched);
        // This pass needs only the count, but each fetched item may own a string or object and
        // must be released.
        VariantClear(&item);
        if (hr != S_OK || fetched != 1) break;
        ++count;
    }
    enumerator->Reset();
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, count);
    if (!array) {
        enumerator->Release();
        return nullptr;
    }
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        VARIANT item;
        VariantInit(&item);
        ULONG fetched = 0;
        // The array keeps its counted size when filling stops early, and the remaining elements
        // stay VT_EMPTY.
        if (enumerator->Next(1, &item, &fetched) != S_OK || fetched != 1 || item.vt == VT_EMPTY) {
            VariantClear(&item);
            break;
        }
        // The outermost array has depth 0, so objects found at depth 32 are stored as they are. An
        // object without an enumerator also stays an object.
        if (item.vt == VT_DISPATCH && depth < kMaxScriptNesting) {
            if (SAFEARRAY* nested = ScriptArray(item.pdispVal, depth + 1)) {
                // The object is released only after its elements were read; the item then owns the
                // nested array.
                VariantClear(&item);
                item.vt = VT_ARRAY | VT_VARIANT;
                item.parray = nested;
            }
        }
        // The safe array stores its own copy, nested arrays included, so the local item is cleared
        // afterwards.
        SafeArrayPutElement(array, &i, &item);
        VariantClear(&item);
    }
    enumerator->Release();
    return array;
}

// One element of the array as a number; false when a VARIANT element does not convert,
// which ends the reading.
bool ElementNumber(SAFEARRAY* array, VARTYPE type, LONG index, double* out) {
    *out = 0;
    // SafeArrayGetElement writes as many bytes as the element type has, so each type needs a local
    // of its own size.
    switch (type) {
    case VT_I2: {
        std::int16_t v = 0;
        SafeArrayGetElement(array, &index, &v);
        *out = v;
        return true;
    }
    case VT_I4: {
        std::int32_t v = 0;
        SafeArrayGetElement(array, &index, &v);
        *out = v;
        return true;
    }
    case VT_R4: {
        float v = 0;
        SafeArrayGetElement(array, &index, &v);
        *out = v;
        return true;
    }
    case VT_R8: SafeArrayGetElement(array, &index, out); return true;
    case VT_VARIANT: {
        VARIANT v;
        VariantInit(&v);
        if (FAILED(SafeArrayGetElement(array, &index, &v))) return false;
        bool read = true;
        // Reals are taken as they are and strings stay 0. The other kinds pass through VT_I4, so
        // VARIANT_TRUE reads as -1.
        if (v.vt == VT_R8) *out = v.dblVal;
        else if (v.vt == VT_R4) *out = v.fltVal;
        else if (v.vt != VT_BSTR) {
            VARIANT whole;
            VariantInit(&whole);
            read = SUCCEEDED(VariantChangeType(&whole, &v, 0, VT_I4));
            if (read) *out = whole.lVal;
        }
        VariantClear(&v);
        return read;
    }
    default: return true;  // strings and other kinds count as 0
    }
}

}  // namespace

extern "C" {

int vtSetVariantDouble(VARIANT* target, double value) { return StoreNumber(target, value); }

int vtSetVariantInt(VARIANT* target, int value) { return StoreNumber(target, value); }

// The VARIANT comes by value, but its pointer still leads to the caller's storage.
int vtSetVariantString(VARIANT target, const char* text) {
    if (!(target.vt & VT_BYREF) || !target.byref) return 0;
    VARTYPE base = target.vt & ~VT_BYREF;
    if (base != VT_BSTR && base != VT_VARIANT) return 0;
    BSTR made = platform::com::SysAllocStringCp932(text ? text : "");
    // The new string exists before the old one is freed, so a failed allocation leaves the target
    // unchanged.
    if (!made) return 0;
    if (base == VT_BSTR) {
        SysFreeString(*target.pbstrVal);
        *target.pbstrVal = made;
    } else {
        VariantClear(target.pvarVal);
        target.pvarVal->vt = VT_BSTR;
        target.pvarVal->bstrVal = made;
    }
    return 1;
}

int vtSetArrayValue(VARIANT* result, unsigned kind, void* array) {
    if (!result) return 0;
    // Initialized, not cleared: the caller may pass an uninitialized VARIANT, and anything it
    // owned would not be released.
    VariantInit(result);
    unsigned base = kind & 0xFFF;
    if (!array || base < 100 || base > 102) return 0;
    bool integers = base == 102;
    INT_PTR count = integers ? static_cast<IntArray*>(array)->GetSize() : static_cast<DoubleArray*>(array)->GetSize();
    if (count < 1 || count > INT32_MAX) return 0;
    VARTYPE plain = integers ? VARTYPE{VT_I4} : VARTYPE{VT_R8};
    VARTYPE element = (kind & kVariantElements) ? VARTYPE{VT_VARIANT} : plain;
    SAFEARRAY* made = SafeArrayCreateVector(element, 0, static_cast<ULONG>(count));
    if (!made) return 0;
    for (LONG i = 0; i < count; ++i) {
        VARIANT value;
        VariantInit(&value);
        value.vt = plain;
        if (integers) value.lVal = static_cast<IntArray*>(array)->GetAt(i);
        else value.dblVal = static_cast<DoubleArray*>(array)->GetAt(i);
        // SafeArrayPutElement wants the address of the whole VARIANT for VT_VARIANT elements, but
        // of the bare number for plain ones.
        const void* from = element == VT_VARIANT ? static_cast<const void*>(&value)
                         : integers              ? static_cast<const void*>(&value.lVal)
                                                 : static_cast<const void*>(&value.dblVal);
        SafeArrayPutElement(made, &i, from);
    }
    result->vt = VT_ARRAY | element;
    result->parray = made;
    return 1;
}

int vtGetArrayValue(VARIANT value, int kind, void* array) {
    const VARIANT* v = &value;
    // One level of VARIANT reference is followed, so what it refers to may be an array, a
    // reference to one, or a script object.
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
    SAFEARRAY* source = nullptr;
    SAFEARRAY* made = nullptr;
    // The by-reference form is tested first, since its VT_ARRAY bit would also match the next test
    // and a pointer to a pointer would be taken for the array.
    if ((v->vt & VT_ARRAY) && (v->vt & VT_BYREF)) source = v->pparray ? *v->pparray : nullptr;
    else if (v->vt & VT_ARRAY) source = v->parray;
    else if (v->vt == VT_DISPATCH) source = made = ScriptArray(v->pdispVal, 0);
    int result = -1;
    if (!source) {
        result = -1;
    } else if (SafeArrayGetDim(source) != 1) {
        result = -2;
    } else if (kind < 100 || kind > 102 || !array) {
        result = -1;
    } else {
        VARTYPE type = VT_EMPTY;
        SafeArrayGetVartype(source, &type);
        LONG low = 0, high = -1;
        SafeArrayGetLBound(source, 1, &low);
        SafeArrayGetUBound(source, 1, &high);
        // Computed in 64 bits because the bounds may span more than a 32-bit range. Bounds 1 to 5
        // give 5, and the initial 0 and -1 give 0.
        std::int64_t count = static_cast<std::int64_t>(high) - low + 1;
        // Prefilled with zeros, so elements after an early stop read as 0 while the returned count
        // stays complete.
        std::vector<double> numbers(static_cast<std::size_t>(count), 0.0);
        try {
            for (std::int64_t i = 0; i < count; ++i)
                if (!ElementNumber(source, type, static_cast<LONG>(low + i), &numbers[i])) break;
        } catch (...) {
            // A failing element ends the reading; the rest count as 0.
        }
        if (kind == 102) {
            auto* ints = static_cast<IntArray*>(array);
            ints->SetSize(count);
            for (std::int64_t i = 0; i < count; ++i) ints->SetAt(i, Truncate(numbers[i]));
        } else {
            auto* doubles = static_cast<DoubleArray*>(array);
            doubles->SetSize(count);
            for (std::int64_t i = 0; i < count; ++i) doubles->SetAt(i, numbers[i]);
        }
        result = static_cast<int>(count);
    }
    // Only the array built from a script object belongs to this function; one found in the value
    // stays the caller's.
    if (made) SafeArrayDestroy(made);
    return result;
}

SAFEARRAY* vtJsArrayToSafeArray(IDispatch* object) { return ScriptArray(object, 0); }

}  // extern "C"
