/*
 * Converts between VARIANTs and stored bytes in two forms: bare typed values, whose type the
 * reader must supply, and tagged entries, which carry their own. Input values first pass through
 * ReadThrough, so by-reference arguments act like direct ones. Storing a bare value takes two
 * steps: PrepareTyped converts it and gives its size, so a caller can make room, and StoreTyped
 * then writes it. A failed conversion thus happens before any byte is changed. Returned strings
 * and arrays are new and belong to the caller, while ArrayBytes only points into the caller's
 * array.
 */
#include "cad/kernel/automation/aut_bytes.h"

#include <cstring>

#include "platform/com/bstr_text.h"
#include "platform/com/dispatch_object.h"

using namespace platform::com;

namespace aut_bytes {

namespace {

constexpr char kTag[4] = {'Q', 'K', 'E', 'X'};
// Three 4-byte words: the tag, the VARTYPE and a zero word.
constexpr std::uint32_t kTagBytes = 12;

// The value itself (shallow, nothing owned): a by-reference VARIANT followed once, a
// by-reference plain value, string or array read through its reference. False for a
// reference to anything else.
bool ReadThrough(const VARIANT& in, VARIANT* out) {
    // One level only: a VARIANT reference found inside the first has a PlainSize of 0 below and
    // gives false.
    const VARIANT& v = in.vt == (VT_BYREF | VT_VARIANT) && in.pvarVal ? *in.pvarVal : in;
    if (!(v.vt & VT_BYREF)) {
        *out = v;
        return true;
    }
    if (!v.byref) return false;
    VARTYPE base = v.vt & ~VT_BYREF;
    VariantInit(out);
    if (base & VT_ARRAY) {
        out->vt = base;
        // The pointer is borrowed, so clearing the result would free the caller's array.
        out->parray = *v.pparray;
        return true;
    }
    if (base == VT_BSTR) {
        out->vt = VT_BSTR;
        out->bstrVal = *v.pbstrVal;
        return true;
    }
    std::size_t n = PlainSize(base);
    if (!n) return false;
    out->vt = base;
    std::memcpy(&out->dblVal, v.byref, n);
    return true;
}

// The one dimension of an array of plain elements; false for another shape or element.
bool PlainArray(const SAFEARRAY* array, ArrayBytes* out) {
    if (!array || SafeArrayGetDim(array) != 1) return false;
    std::size_t element = PlainSize(array->vt);
    // The byte count below uses the width held in the array, so that width must agree with the
    // element type.
    if (!element || array->cbElements != element) return false;
    // Multiplied in 64 bits so that it cannot wrap; the limit leaves room for the tag within a
    // 32-bit entry size.
    std::uint64_t bytes = std::uint64_t{array->cbElements} * array->rgsabound[0].cElements;
    if (bytes > 0xFFFFFFFFu - kTagBytes) return false;
    out->data = static_cast<const std::uint8_t*>(array->pvData);
    out->size = static_cast<std::uint32_t>(bytes);
    return true;
}

void PutU32(std::uint8_t* to, std::uint32_t value) {
    // Low byte first on any machine: 0x2003 is stored as 03 20 00 00.
    for (int i = 0; i < 4; ++i) to[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* from) {
    return from[0] | (from[1] << 8) | (from[2] << 16) | (static_cast<std::uint32_t>(from[3]) << 24);
}

}  // namespace

VARIANT EmptyVariant() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

// Also the gate against pointers: strings, objects and VARIANTs get 0, and callers refuse them or
// treat them separately.
std::size_t PlainSize(VARTYPE type) {
    switch (type) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8: return 8;
    default: return 0;
    }
}

VARIANT ReadTyped(const std::uint8_t* data, std::uint32_t size, std::int32_t type,
                  std::int32_t start, std::int32_t length) {
    VARIANT result = EmptyVariant();
    // With start below size, the subtraction that follows cannot wrap and leaves at least one
    // byte.
    if (!data || start < 0 || static_cast<std::uint32_t>(start) >= size) return result;
    const std::uint8_t* at = data + start;
    std::uint32_t left = size - static_cast<std::uint32_t>(start);
    if (type == VT_BSTR) {
        // A length of 0, below 0 or beyond the data means all that is left. For the bytes "AB" and
        // two zeros, length 0 gives "AB" and length 1 gives "A".
        std::uint32_t n = length > 0 && static_cast<std::uint32_t>(length) <= left
                              ? static_cast<std::uint32_t>(length)
                              : left;
        std::size_t text = strnlen(reinterpret_cast<const char*>(at), n);
        result.vt = VT_BSTR;
        result.bstrVal = SysAllocStringCp932(std::string_view(reinterpret_cast<const char*>(at), text));
        return result;
    }
    if (type != VT_I2 && type != VT_I4 && type != VT_R4 && type != VT_R8 && type != VT_I1)
        return result;
    std::size_t n = PlainSize(static_cast<VARTYPE>(type));
    // A value that would reach past the data is not read.
    if (n > left) return result;
    result.vt = static_cast<VARTYPE>(type);
    // The value members of a VARIANT share one address, so copying n bytes there fills the member
    // that belongs to the type.
    std::memcpy(&result.dblVal, at, n);
    return result;
}

bool PrepareTyped(std::int32_t type, const VARIANT& value, TypedValue* out) {
    VARIANT v;
    if (!ReadThrough(value, &v)) return false;
    // An array passed with type 0 yields a type with the array bit set, which ends in the default
    // case.
    std::int32_t t = type > 0 ? type : v.vt;
    out->type = t;
    switch (t) {
    case VT_BSTR:
        if (v.vt != VT_BSTR) return false;
        out->text = BstrToCp932(v.bstrVal);
        // Keeps the terminator added below from wrapping the 32-bit size.
        if (out->text.size() >= 0xFFFFFFFFu) return false;
        out->size = static_cast<std::uint32_t>(out->text.size() + 1);
        return true;
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_I1: {
        out->size = static_cast<std::uint32_t>(PlainSize(static_cast<VARTYPE>(t)));
        VariantInit(&out->number);
        HRESULT hr = VariantChangeType(&out->number, &v, 0, static_cast<VARTYPE>(t));
        // The HRESULT travels as the scode, so a script can tell an overflow from a type mismatch.
        if (FAILED(hr)) throw DispatchException{0, "", hr};
        return true;
    }
    default:
        return false;
    }
}

void StoreTyped(const TypedValue& value, std::uint8_t* to) {
    if (value.type == VT_BSTR) {
        std::memcpy(to, value.text.data(), value.text.size());
        std::memset(to + value.text.size(), 0, value.size - value.text.size());
    } else {
        std::memcpy(to, &value.number.dblVal, value.size);
    }
}

VARIANT ByteArray(const std::uint8_t* data, std::uint32_t size) {
    VARIANT result = EmptyVariant();
    if (!data || !size) return result;
    SAFEARRAY* array = SafeArrayCreateVector(VT_I1, 0, size);
    if (!array) return result;
    std::memcpy(array->pvData, data, size);
    result.vt = VT_ARRAY | VT_I1;
    result.parray = array;
    return result;
}

bool NumberArray(const VARIANT& value, ArrayBytes* out) {
    VARIANT v;
    if (!ReadThrough(value, &v) || !(v.vt & VT_ARRAY) || !v.parray) return false;
    VARTYPE element = v.parray->vt;
    // Narrower than PlainSize: currency, dates, booleans and error codes are left out.
    if (!((element >= VT_I2 && element <= VT_R8) || (element >= VT_I1 && element <= VT_UI8)))
        return false;
    return PlainArray(v.parray, out);
}

bool MakeTagged(const VARIANT& value, std::vector<std::uint8_t>* entry) {
    VARIANT v;
    if (!ReadThrough(value, &v)) return false;
    ArrayBytes bytes;
    if (v.vt & VT_ARRAY) {
        // Arrays of strings, objects or VARIANTs hold pointers of this process: refused.
        if (!PlainArray(v.parray, &bytes)) return false;
    } else if (v.vt == VT_BSTR) {
        bytes.data = reinterpret_cast<const std::uint8_t*>(v.bstrVal);
        // Counts units and not characters up to a zero, so embedded zeros are kept.
        bytes.size = SysStringLen(v.bstrVal) * 2;
    } else {
        bytes.data = reinterpret_cast<const std::uint8_t*>(&v.dblVal);
        bytes.size = static_cast<std::uint32_t>(PlainSize(v.vt));
    }
    if (bytes.size == 0) return false;
    entry->assign(kTagBytes + bytes.size, 0);
    std::memcpy(entry->data(), kTag, 4);
    // The array bit is stored too: four 32-bit integers get type 0x2003.
    PutU32(entry->data() + 4, v.vt);
    std::memcpy(entry->data() + kTagBytes, bytes.data, bytes.size);
    return true;
}

VARIANT ReadTagged(const std::uint8_t* entry, std::uint32_t size) {
    // The size is tested first, so a short or empty entry is never compared with the tag.
    if (size < kTagBytes || std::memcmp(entry, kTag, 4) != 0) return ByteArray(entry, size);
    std::uint32_t type = GetU32(entry + 4);
    const std::uint8_t* value = entry + kTagBytes;
    std::uint32_t n = size - kTagBytes;
    if (type == VT_BSTR) {
        VARIANT result = EmptyVariant();
        result.vt = VT_BSTR;
        // An odd last byte is dropped: 5 value bytes give 2 units.
        result.bstrVal = SysAllocStringLen(nullptr, n / 2);
        if (result.bstrVal) std::memcpy(result.bstrVal, value, n / 2 * 2);
        return result;
    }
    // A type with the array bit is above the mask and gets 0, so arrays come back as bytes.
    std::size_t plain = type <= VT_TYPEMASK ? PlainSize(static_cast<VARTYPE>(type)) : 0;
    if (!plain) return ByteArray(value, n);
    VARIANT result = EmptyVariant();
    if (n < plain) return result;
    result.vt = static_cast<VARTYPE>(type);
    std::memcpy(&result.dblVal, value, plain);
    return result;
}

}  // namespace aut_bytes
