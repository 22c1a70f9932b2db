// Automation values in place of the OLE automation run time: BSTR, VARIANT and
// SAFEARRAY with the calls that the kernel's automation helpers make.
//
// The layouts are ours (pointers are 8 bytes here); the VT codes, HRESULTs, the
// VARIANT_BOOL convention (true is -1) and the ownership rules are automation's:
// VariantClear frees what a VARIANT owns (a BSTR, a safe array, a reference to an
// interface) and never what a by-reference VARIANT points to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

namespace platform::com {

using win::LONG;
using win::UINT;
using win::ULONG;
using win::USHORT;
using win::WORD;

using HRESULT = std::int32_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
// A BSTR points at UTF-16 text with its byte length in the 32 bits before it and a
// terminator after it; null is the empty string.
using BSTR = char16_t*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
    VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_CY = 6, VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_UNKNOWN = 13,
    VT_I1 = 16, VT_UI1 = 17, VT_UI2 = 18, VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21, VT_INT = 22, VT_UINT = 23,
    VT_LPSTR = 30,
    VT_ARRAY = 0x2000, VT_BYREF = 0x4000, VT_TYPEMASK = 0x0FFF
};

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1, wReserved2, wReserved3;
    union {
        std::int8_t cVal;
        std::uint8_t bVal;
        std::int16_t iVal;
        std::uint16_t uiVal;
        std::int32_t lVal;
        std::uint32_t ulVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        char* pszVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        std::int16_t* piVal;
        std::int32_t* plVal;
        float* pfltVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
    };
};

// ---- BSTR ----
BSTR SysAllocString(const char16_t* text);
BSTR SysAllocStringLen(const char16_t* text, UINT length);  // null text: zeros
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);  // in UTF-16 units

// ---- VARIANT ----
// Inline: every call through dispatch starts a few of them.
inline void VariantInit(VARIANT* value) {
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->dblVal = 0;
}
HRESULT VariantClear(VARIANT* value);
// A deep copy: the BSTR and the array copied, an interface referenced once more.
HRESULT VariantCopy(VARIANT* to, const VARIANT* from);
// Converts between the number types, VT_BOOL (-1 for true) and VT_BSTR (C-locale
// numbers); DISP_E_TYPEMISMATCH for a kind that does not convert, DISP_E_OVERFLOW for a
// value out of the target's range. `to` may be `from`.
HRESULT VariantChangeType(VARIANT* to, const VARIANT* from, USHORT flags, VARTYPE type);

// ---- SAFEARRAY ----
struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};
// Up to this many dimensions; a wider array is refused at creation.
constexpr USHORT kSafeArrayMaxDims = 8;
struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    VARTYPE vt;  // the element type
    SAFEARRAYBOUND rgsabound[kSafeArrayMaxDims];  // in dimension order, first dimension first
};

// Element types VT_I1 ... VT_R8, VT_BOOL, VT_BSTR, VT_VARIANT, VT_ERROR, VT_DISPATCH and
// VT_UNKNOWN; the elements start zeroed (empty). Null for another type, no dimension,
// too many, or more elements than memory allows.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements);
// Frees the elements as VariantClear would; DISP_E_ARRAYISLOCKED while locked.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(const SAFEARRAY* from, SAFEARRAY** to);
UINT SafeArrayGetDim(const SAFEARRAY* array);
HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* type);
// Dimensions count from 1.
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* bound);
// One index per dimension. Get copies the element out (a BSTR or VARIANT deeply, the
// caller frees it); Put copies the value in (for VT_BSTR `value` is the BSTR, for
// VT_VARIANT a VARIANT*, otherwise the plain value) and frees the old element.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

}  // namespace platform::com
