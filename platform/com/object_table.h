// The process's table of running objects and its registered program names: what a
// client finds by class id (GetActiveObject) and what a program name stands for
// (CLSIDFromProgID). One table per process; objects are held by reference while
// registered.
#pragma once

#include "platform/com/dispatch.h"

namespace platform::com {

using CLSID = GUID;

// Enters the object under the class id (taking a reference); the cookie revokes it.
HRESULT RegisterActiveObject(IUnknown* object, const CLSID& clsid, ULONG* cookie);
HRESULT RevokeActiveObject(ULONG cookie);
// The most recently registered object of that class, with a new reference;
// MK_E_UNAVAILABLE when there is none.
HRESULT GetActiveObject(const CLSID& clsid, IUnknown** object);
constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

// Program names: exact-case keys as the registry holds them, ignoring case in lookup.
void RegisterProgID(const char16_t* progId, const CLSID& clsid);
HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid);
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"; CO_E_CLASSSTRING otherwise.
HRESULT CLSIDFromString(const char16_t* text, CLSID* clsid);

}  // namespace platform::com
