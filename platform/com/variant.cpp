/*
 * Manages the memory of automation values, which are length-prefixed strings, tagged variants and
 * arrays, and converts variants between types. The parts call one another: clearing or copying a
 * variant destroys or copies the array it holds, and an array treats its elements the same way
 * through ClearElement and CopyElement, so nested values are handled by recursion. Strings and
 * arrays are copied in full, interface pointers gain a reference, and by-reference variants are
 * copied as they are because they own nothing. A locked array refuses to be destroyed, and
 * VariantClear, VariantCopy and VariantChangeType to another variant pass that failure on.
 */
#include "platform/com/variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "platform/com/dispatch.h"

namespace platform::com {

namespace {

// Bytes of one element of a safe array of the type; 0 for a type that arrays do not hold.
ULONG ElementSize(VARTYPE type) {
    // Strings and interface pointers are stored as bare pointers, so their size follows the
    // platform. SafeArrayCreate takes the 0 as a refusal of the type.
    switch (type) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: return 8;
    case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

// Releases what one element owns and leaves strings and interface pointers null. Plain numbers own
// nothing and keep their bytes.
void ClearElement(VARTYPE type, void* element) {
    switch (type) {
    case VT_BSTR: {
        auto* text = static_cast<BSTR*>(element);
        SysFreeString(*text);
        *text = nullptr;
        break;
    }
    case VT_VARIANT: VariantClear(static_cast<VARIANT*>(element)); break;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        auto* object = static_cast<IUnknown**>(element);
        if (*object) (*object)->Release();
        *object = nullptr;
        break;
    }
    default: break;
    }
}

// Treats the target as raw memory: whatever it held is overwritten, not released. A caller that
// replaces a live element has to clear it first, as SafeArrayPutElement does.
HRESULT CopyElement(VARTYPE type, void* to, const void* from, ULONG size) {
    switch (type) {
    case VT_BSTR: {
        BSTR text = *static_cast<const BSTR*>(from);
        // Copying by the stored length keeps zero characters inside the text. A null string stays
        // null and is not taken for a failed allocation.
        BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        if (text && !copy) return E_OUTOFMEMORY;
        *static_cast<BSTR*>(to) = copy;
        return S_OK;
    }
    case VT_VARIANT: {
        auto* target = static_cast<VARIANT*>(to);
        // VariantCopy clears its target first, so the target needs a valid empty state; otherwise
        // stray bytes could be released as a string or an object.
        VariantInit(target);
        return VariantCopy(target, static_cast<const VARIANT*>(from));
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IUnknown* object = *static_cast<IUnknown* const*>(from);
        if (object) object->AddRef();
        *static_cast<IUnknown**>(to) = object;
        return S_OK;
    }
    default: std::memcpy(to, from, size); return S_OK;
    }
}

// The product cannot overflow for an array from SafeArrayCreate, which limits it to 2^31. One
// dimension of 0 elements makes the whole count 0.
std::size_t ElementCount(const SAFEARRAY* array) {
    std::size_t count = 1;
    for (USHORT d = 0; d < array->cDims; ++d) count *= array->rgsabound[d].cElements;
    return count;
}

// The element's place from one index per dimension, the first dimension varying slowest
// as automation's row order does not matter to callers that index element by element.
void* ElementAt(SAFEARRAY* array, const LONG* indices) {
    // Each step multiplies the offset so far by the size of the next dimension. With 2 elements
    // from 0 and 3 elements from 1, the indices {1, 2} give 1, then 1 * 3 + (2 - 1) = 4, the fifth
    // element.
    std::size_t offset = 0;
    for (USHORT d = 0; d < array->cDims; ++d) {
        const SAFEARRAYBOUND& bound = array->rgsabound[d];
        // The subtraction is done in 64 bits because an index and a lower bound at opposite ends
        // of LONG would overflow it. Null tells the caller that an index is out of range.
        std::int64_t i = static_cast<std::int64_t>(indices[d]) - bound.lLbound;
        if (i < 0 || i >= static_cast<std::int64_t>(bound.cElements)) return nullptr;
        offset = offset * bound.cElements + static_cast<std::size_t>(i);
    }
    return static_cast<char*>(array->pvData) + offset * array->cbElements;
}

// The value of a plain number or boolean VARIANT as a double; false for other kinds.
bool NumberOf(const VARIANT& v, double* out) {
    // Flags are part of vt, so arrays and by-reference values match no case here;
    // VariantChangeType resolves references before it asks. True counts as -1, as automation has
    // it, and an empty variant as 0.
    switch (v.vt) {
    case VT_I1: *out = v.cVal; return true;
    case VT_UI1: *out = v.bVal; return true;
    case VT_I2: *out = v.iVal; return true;
    case VT_UI2: *out = v.uiVal; return true;
    case VT_I4: case VT_INT: *out = v.lVal; return true;
    case VT_UI4: case VT_UINT: *out = v.ulVal; return true;
    case VT_R4: *out = v.fltVal; return true;
    case VT_R8: *out = v.dblVal; return true;
    case VT_BOOL: *out = v.boolVal ? -1 : 0; return true;
    case VT_EMPTY: *out = 0; return true;
    default: return false;
    }
}

// Automation rounds a real to an integer half to even.
bool ToInteger(double value, double low, double high, std::int64_t* out) {
    // Infinities and NaN have no integer value and would make the cast below undefined.
    if (!std::isfinite(value)) return false;
    double rounded = std::nearbyint(value);
    // The range is checked after rounding: for a limit of 255, 255.4 becomes 255 and passes, while
    // 255.5 becomes 256 and fails. At half way the even neighbour wins, so 2.5 gives 2 and 3.5
    // gives 4.
    if (rounded < low || rounded > high) return false;
    *out = static_cast<std::int64_t>(rounded);
    return true;
}

BSTR NumberText(double value, bool integral) {
    char buffer[40];
    // Integers are written without an exponent, and reals with up to 15 significant digits, which
    // hides the noise of binary fractions: 0.1 + 0.2 gives 0.3. Large reals switch to an exponent,
    // so 1e15 gives 1E+15.
    if (integral) std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::u16string text(buffer, buffer + std::strlen(buffer));
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

}  // namespace

// ---- BSTR ----

BSTR SysAllocStringLen(const char16_t* text, UINT length) {
    std::size_t bytes = static_cast<std::size_t>(length) * 2;
    // The byte count has to fit the 32-bit prefix, with room left for the prefix and the
    // terminator in the size of the block.
    if (bytes > 0xFFFFFFF0u) return nullptr;
    // The block holds a 4-byte length in bytes, the text and a 2-byte terminator. For a text of 3
    // characters that is 4 + 6 + 2 = 12 bytes with 6 in the prefix. The pointer returned is to the
    // text, not to the start of the block.
    auto* block = static_cast<char*>(std::malloc(4 + bytes + 2));
    if (!block) return nullptr;
    std::uint32_t stored = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &stored, 4);
    auto* result = reinterpret_cast<char16_t*>(block + 4);
    // Without a source text the string is zeroed, so a caller may allocate by length and fill it
    // in afterwards.
    if (text) std::memcpy(result, text, bytes);
    else std::memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

// Measures up to the first zero character, so a text with zeros inside has to go through
// SysAllocStringLen. Null gives null, which is not an allocation failure.
BSTR SysAllocString(const char16_t* text) {
    if (!text) return nullptr;
    UINT length = 0;
    while (text[length]) ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
    // The allocation starts 4 bytes before the text, at the length prefix. Only pointers from the
    // two functions above may come here.
    if (text) std::free(reinterpret_cast<char*>(text) - 4);
}

// Reads the prefix and does not scan the text, so embedded zeros count. Null has length 0, the
// same as an empty string.
UINT SysStringLen(BSTR text) {
    if (!text) return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<char*>(text) - 4, 4);
    return bytes / 2;
}

// ---- VARIANT ----

HRESULT VariantClear(VARIANT* value) {
    if (!value) return E_INVALIDARG;
    // A by-reference variant points at storage that belongs to someone else, so it is only reset
    // and its target stays as it is.
    if (!(value->vt & VT_BYREF)) {
        if (value->vt & VT_ARRAY) {
            if (value->parray) {
                HRESULT hr = SafeArrayDestroy(value->parray);
                // A locked array cannot be destroyed. The variant is left unchanged, so the caller
                // can unlock the array and clear it again.
                if (FAILED(hr)) return hr;
            }
        } else {
            switch (value->vt) {
            case VT_BSTR: SysFreeString(value->bstrVal); break;
            case VT_DISPATCH:
            case VT_UNKNOWN:
                if (value->punkVal) value->punkVal->Release();
                break;
            default: break;
            }
        }
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* to, const VARIANT* from) {
    if (!to || !from) return E_INVALIDARG;
    // Without this, clearing the target would free the very string or array that is about to be
    // copied.
    if (to == from) return S_OK;
    HRESULT hr = VariantClear(to);
    if (FAILED(hr)) return hr;
    // The new value is put together in a local, starting as a bitwise copy whose owned pointers
    // are then replaced or counted. If an allocation fails, the target stays empty as VariantClear
    // left it and never shares the source's pointers.
    VARIANT copy = *from;
    if (!(from->vt & VT_BYREF)) {
        if (from->vt & VT_ARRAY) {
            if (from->parray) {
                hr = SafeArrayCopy(from->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (from->vt == VT_BSTR && from->bstrVal) {
            copy.bstrVal = SysAllocStringLen(from->bstrVal, SysStringLen(from->bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
        } else if ((from->vt == VT_DISPATCH || from->vt == VT_UNKNOWN) && from->punkVal) {
            from->punkVal->AddRef();
        }
    }
    *to = copy;
    return S_OK;
}

// Converts in three steps: find the source value, build the result in a local, and only then clear
// and overwrite the target. A failed conversion therefore leaves the target as it was, and the
// target may be the source itself. The flags argument is ignored.
HRESULT VariantChangeType(VARIANT* to, const VARIANT* from, USHORT, VARTYPE type) {
    if (!to || !from) return E_INVALIDARG;
    VARIANT source;
    VariantInit(&source);
    // A by-reference source converts its target.
    if (from->vt & VT_BYREF) {
        VARTYPE base = from->vt & ~VT_BYREF;
        if (!from->byref) return E_INVALIDARG;
        switch (base) {
        // The source only borrows what the reference points at, also for a string, so it must not
        // be cleared at the end.
        case VT_I2: source.vt = VT_I2; source.iVal = *from->piVal; break;
        case VT_I4: source.vt = VT_I4; source.lVal = *from->plVal; break;
        case VT_R4: source.vt = VT_R4; source.fltVal = *from->pfltVal; break;
        case VT_R8: source.vt = VT_R8; source.dblVal = *from->pdblVal; break;
        case VT_BOOL: source.vt = VT_BOOL; source.boolVal = *from->pboolVal; break;
        case VT_BSTR: source.vt = VT_BSTR; source.bstrVal = *from->pbstrVal; break;
        // A reference to a variant starts over with that variant, which may itself be a
        // by-reference value.
        case VT_VARIANT: return VariantChangeType(to, from->pvarVal, 0, type);
        default: return DISP_E_TYPEMISMATCH;
        }
    } else {
        // A bitwise copy that owns nothing: strings and pointers in it still belong to from.
        source = *from;
    }

    VARIANT result;
    VariantInit(&result);
    result.vt = type;
    double number = 0;
    bool numeric = NumberOf(source, &number);
    // A string becomes a number first and then goes through the same range checks as any other
    // number, so the text 300 overflows VT_UI1 just as the integer does.
    if (!numeric && source.vt == VT_BSTR && type != VT_BSTR) {
        std::string text;
        for (UINT i = 0, n = SysStringLen(source.bstrVal); i < n; ++i) {
            char16_t c = source.bstrVal[i];
            // A number has only ASCII characters, and the cast below would turn others into
            // something else.
            if (c > 0x7F) return DISP_E_TYPEMISMATCH;
            text += static_cast<char>(c);
        }
        // Blanks around the number are allowed, but a null, empty or blank string is a type
        // mismatch, not 0.
        std::size_t start = text.find_first_not_of(' ');
        std::size_t end = text.find_last_not_of(' ');
        if (start == std::string::npos) return DISP_E_TYPEMISMATCH;
        const char* first = text.data() + start;
        const char* last = text.data() + end + 1;
        // from_chars does not accept a leading plus sign, so it is skipped here.
        if (*first == '+') ++first;
        auto parsed = std::from_chars(first, last, number);
        // The whole text has to be used up: 12.5 is accepted, while 12abc stops at the a and is a
        // mismatch.
        if (parsed.ec != std::errc() || parsed.ptr != last) return DISP_E_TYPEMISMATCH;
        numeric = true;
    }
    if (type == VT_BSTR) {
        if (source.vt == VT_BSTR) {
            result.bstrVal = SysAllocStringLen(source.bstrVal, SysStringLen(source.bstrVal));
        } else if (source.vt == VT_BOOL) {
            // A boolean has to be caught before the numeric branch, which would write it as -1 or
            // 0.
            const char16_t* word = source.boolVal ? u"True" : u"False";
            result.bstrVal = SysAllocString(word);
        } else if (numeric) {
            bool integral = source.vt != VT_R4 && source.vt != VT_R8;
            result.bstrVal = NumberText(number, integral);
        } else {
            return DISP_E_TYPEMISMATCH;
        }
        if (!result.bstrVal && source.vt != VT_BSTR) return E_OUTOFMEMORY;
    } else {
        if (!numeric) return DISP_E_TYPEMISMATCH;
        std::int64_t whole = 0;
        // Every integer type shares this rounding and check. The limits are passed as doubles,
        // which hold all 32-bit values exactly, so the casts below cannot go out of range.
        auto integer = [&](double low, double high) { return ToInteger(number, low, high, &whole); };
        switch (type) {
        case VT_I1: if (!integer(-128, 127)) return DISP_E_OVERFLOW; result.cVal = static_cast<std::int8_t>(whole); break;
        case VT_UI1: if (!integer(0, 255)) return DISP_E_OVERFLOW; result.bVal = static_cast<std::uint8_t>(whole); break;
        case VT_I2: if (!integer(-32768, 32767)) return DISP_E_OVERFLOW; result.iVal = static_cast<std::int16_t>(whole); break;
        case VT_UI2: if (!integer(0, 65535)) return DISP_E_OVERFLOW; result.uiVal = static_cast<std::uint16_t>(whole); break;
        case VT_I4:
        case VT_INT:
            if (!integer(-2147483648.0, 2147483647.0)) return DISP_E_OVERFLOW;
            result.lVal = static_cast<std::int32_t>(whole);
            break;
        case VT_UI4:
        case VT_UINT:
            if (!integer(0, 4294967295.0)) return DISP_E_OVERFLOW;
            result.ulVal = static_cast<std::uint32_t>(whole);
            break;
        case VT_R4:
            // An infinity or NaN passes into the float as it is; only a finite number too large
            // for a float is an overflow.
            if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
                return DISP_E_OVERFLOW;
            result.fltVal = static_cast<float>(number);
            break;
        case VT_R8: result.dblVal = number; break;
        // Any value other than 0 is true, also a fraction such as 0.1, because nothing is rounded
        // here.
        case VT_BOOL: result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
        default: return DISP_E_BADVARTYPE;
        }
    }
    if (to == from) VariantClear(to);
    else {
        // Clearing the target can fail when it holds a locked array. The finished string would
        // then have no owner, so it is freed before the error is returned.
        HRESULT hr = VariantClear(to);
        if (FAILED(hr)) {
            if (result.vt == VT_BSTR) SysFreeString(result.bstrVal);
            return hr;
        }
    }
    *to = result;
    return S_OK;
}

// ---- SAFEARRAY ----

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds) {
    ULONG size = ElementSize(type);
    if (!size || dims == 0 || dims > kSafeArrayMaxDims || !bounds) return nullptr;
    std::size_t count = 1;
    for (UINT d = 0; d < dims; ++d) {
        // Dividing the limit avoids an overflow in the product: for 65536 by 65536, the count of
        // 65536 exceeds 2^31 / 65536 = 32768 and is refused. A dimension of 0 elements skips the
        // test, which would divide by zero.
        if (bounds[d].cElements && count > (std::size_t{1} << 31) / bounds[d].cElements) return nullptr;
        count *= bounds[d].cElements;
    }
    auto* array = new (std::nothrow) SAFEARRAY{};
    if (!array) return nullptr;
    array->cDims = static_cast<USHORT>(dims);
    array->cbElements = size;
    array->vt = type;
    for (UINT d = 0; d < dims; ++d) array->rgsabound[d] = bounds[d];
    // An array without elements is valid and has no data block, so pvData is null there.
    if (count) {
        // Zeroed memory makes fresh elements null strings, null pointers and empty variants.
        // Clearing an element that was never set relies on this.
        array->pvData = std::calloc(count, size);
        if (!array->pvData) {
            delete array;
            return nullptr;
        }
    }
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements) {
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(type, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array) return S_OK;
    // Checked before anything is touched, so a locked array stays whole while someone uses the
    // pointer from SafeArrayAccessData.
    if (array->cLocks) return DISP_E_ARRAYISLOCKED;
    if (array->pvData) {
        std::size_t count = ElementCount(array);
        for (std::size_t i = 0; i < count; ++i)
            ClearElement(array->vt, static_cast<char*>(array->pvData) + i * array->cbElements);
        std::free(array->pvData);
    }
    delete array;
    return S_OK;
}

// The copy has the same bounds, so an element lies at the same offset in both blocks and can be
// copied without working out indices. Locks are not carried over: the new array starts unlocked.
HRESULT SafeArrayCopy(const SAFEARRAY* from, SAFEARRAY** to) {
    if (!from || !to) return E_INVALIDARG;
    *to = SafeArrayCreate(from->vt, from->cDims, from->rgsabound);
    if (!*to) return E_OUTOFMEMORY;
    std::size_t count = ElementCount(from);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t offset = i * from->cbElements;
        HRESULT hr = CopyElement(from->vt, static_cast<char*>((*to)->pvData) + offset,
                                 static_cast<const char*>(from->pvData) + offset, from->cbElements);
        if (FAILED(hr)) {
            // The elements not reached yet are still zero, so the half-filled copy can be
            // destroyed like a complete one.
            SafeArrayDestroy(*to);
            *to = nullptr;
            return hr;
        }
    }
    return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* array) { return array ? array->cDims : 0; }

HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* type) {
    if (!array || !type) return E_INVALIDARG;
    *type = array->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* bound) {
    if (!array || !bound) return E_INVALIDARG;
    // Dimensions are numbered from 1 in the interface and stored from 0.
    if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
    *bound = array->rgsabound[dim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* bound) {
    if (!array || !bound) return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
    // The last index is lower bound + elements - 1: 5 elements from 0 end at 4. An empty dimension
    // gives one less than its lower bound, so a loop from lower to upper bound does not run. The
    // sum is made in 64 bits to keep a negative lower bound signed.
    const SAFEARRAYBOUND& b = array->rgsabound[dim - 1];
    *bound = static_cast<LONG>(static_cast<std::int64_t>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value) {
    if (!array || !indices || !value) return E_INVALIDARG;
    void* element = ElementAt(array, indices);
    if (!element) return DISP_E_BADINDEX;
    // The caller gets a string, reference or variant of its own and has to free it. What value
    // pointed at before is overwritten without being released.
    return CopyElement(array->vt, value, element, array->cbElements);
}

// How value is read depends on the element type: strings and interface pointers are passed
// themselves, while other types are passed by address. The array keeps its own copy or reference,
// and the caller keeps what it passed.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value) {
    if (!array || !indices) return E_INVALIDARG;
    void* element = ElementAt(array, indices);
    if (!element) return DISP_E_BADINDEX;
    if (array->vt == VT_BSTR) {
        // The BSTR itself is the value here, not a pointer to one.
        BSTR text = const_cast<BSTR>(static_cast<const char16_t*>(value));
        BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        if (text && !copy) return E_OUTOFMEMORY;
        // The old string is freed only after the copy is made, so a failed allocation keeps the
        // element, and storing an element's own string back into it works.
        ClearElement(VT_BSTR, element);
        *static_cast<BSTR*>(element) = copy;
        return S_OK;
    }
    if (array->vt == VT_DISPATCH || array->vt == VT_UNKNOWN) {
        auto* object = static_cast<IUnknown*>(const_cast<void*>(value));
        // The reference is added before the old one is released. If the element already held this
        // object as its last owner, the other order would destroy it before it is stored.
        if (object) object->AddRef();
        ClearElement(array->vt, element);
        *static_cast<IUnknown**>(element) = object;
        return S_OK;
    }
    // Null is refused only here, since for strings and interface pointers it is a valid value that
    // empties the element.
    if (!value) return E_INVALIDARG;
    if (array->vt == VT_VARIANT) return VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(value));
    std::memcpy(element, value, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data) return E_INVALIDARG;
    // Each call adds a lock that SafeArrayUnaccessData has to take back, and until then
    // SafeArrayDestroy refuses the array. The data pointer is null for an array without elements.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    if (!array) return E_INVALIDARG;
    // A call without a matching access is an error and leaves the count at 0; going below would
    // wrap it and lock the array for good.
    if (!array->cLocks) return E_FAIL;
    --array->cLocks;
    return S_OK;
}

}  // namespace platform::com
