// What every automation object of the library shares: its base class, the reading of
// optional and by-reference arguments, the hand-out of new wrappers with their creation
// reference, and exception 503 ("メモリが確保できませんでした", string 503 of the
// library's string table) when a wrapper cannot be made.
//
// Member DISPIDs are positions in each class's table from 1, `_ObjTypeName` is 0 and a
// collection's `_NewEnum` is -4. A class that derives from another and keeps the base's
// table answers names with the position plus 0x10000 per level of derivation
// (DispatchLevel); Invoke takes both those and the plain positions.
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/automation/aut_object.h"
#include "platform/com/variant.h"

class CDocument;

class CAutDorritObject : public CAutQoObject {
    VT_DECLARE_DYNAMIC(CAutDorritObject)

public:
    platform::com::HRESULT GetIDsOfNames(const platform::com::IID& iid, char16_t** names,
                                         platform::com::UINT count, platform::com::LCID locale,
                                         platform::com::DISPID* ids) override;
    platform::com::HRESULT Invoke(platform::com::DISPID id, const platform::com::IID& iid,
                                  platform::com::LCID locale, platform::com::WORD flags,
                                  platform::com::DISPPARAMS* params, platform::com::VARIANT* result,
                                  platform::com::EXCEPINFO* exception,
                                  platform::com::UINT* argumentError) override;

protected:
    CAutDorritObject() = default;
    // Levels of derivation below the class that declares the member table.
    virtual int DispatchLevel() const { return 0; }
};

namespace dorrit {

// The error code of the library's one automation exception.
constexpr platform::com::WORD kNoObjectError = 503;
// Raises exception 503 with the library's text.
[[noreturn]] void ThrowNoObject();
// Raises the platform's conversion error (DISP_E_TYPEMISMATCH) for an argument of
// another type than the member reads.
[[noreturn]] void ThrowConversionError(platform::com::HRESULT hr);

// The argument with one level of VARIANT reference followed.
const platform::com::VARIANT& Deref(const platform::com::VARIANT& value);
// Left out by the caller (VT_ERROR) or empty.
bool IsMissing(const platform::com::VARIANT& value);
// A string given directly or by reference.
bool IsString(const platform::com::VARIANT& value);
// The string of such an argument in CP932.
std::string StringOf(const platform::com::VARIANT& value);
// The argument converted to a long, a boolean or a string; the conversion error when it
// does not convert.
std::int32_t LongOf(const platform::com::VARIANT& value);
bool BoolOf(const platform::com::VARIANT& value);
std::string ConvertedString(const platform::com::VARIANT& value);

// The new object's IDispatch with its creation reference; exception 503 for null.
platform::com::IDispatch* HandOut(CAutDorritObject* made);
// The same as a VARIANT; VT_EMPTY for null when `emptyForNull`.
platform::com::VARIANT DispatchVariant(platform::com::IDispatch* dispatch);
platform::com::VARIANT EmptyVariant();

// A host document's own IDispatch with one reference added; null without one.
platform::com::IDispatch* DocumentDispatch(CDocument* document);

}  // namespace dorrit
