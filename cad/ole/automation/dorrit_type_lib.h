// The library's type library, built in memory from the objects' member tables: library
// "Dorrit", version 1.0, locale 1033, seven dispatch interfaces each followed by its
// class. Where the library declares another type than an object implements (the
// documents' Item, the frame's Visible and Activate, the view's Activate) or another set
// of members (no `_NewEnum`; `CreateElement` at 25 of the application, none of the
// control-host application), the declaration says so, and Invoke keeps to the object.
#pragma once

#include "platform/com/type_info.h"

namespace dorrit {

using platform::com::MakeGuid;

inline constexpr platform::com::GUID kLibId = MakeGuid("6965E3A2-32B9-11D3-9EF4-006067322866");
inline constexpr platform::com::IID IID_IAutDocuments = MakeGuid("DE04E72F-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::GUID CLSID_AutDocuments = MakeGuid("DE04E72E-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::IID IID_IAutFrames = MakeGuid("DE04E735-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::GUID CLSID_AutFrames = MakeGuid("DE04E734-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::IID IID_IAutFrame = MakeGuid("DE04E732-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::GUID CLSID_AutFrame = MakeGuid("DE04E731-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::IID IID_IAutViews = MakeGuid("DE04E73B-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::GUID CLSID_AutViews = MakeGuid("DE04E73A-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::IID IID_IAutView = MakeGuid("DE04E738-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::GUID CLSID_AutView = MakeGuid("DE04E737-FD72-11D0-BB43-0800094F88F7");
inline constexpr platform::com::IID IID_IOcxApplication = MakeGuid("6825910E-AE64-4ECE-AA0B-ECB6CB3C7A1B");
inline constexpr platform::com::GUID CLSID_OcxApplication = MakeGuid("F1D2AC09-60E2-4216-8A68-B7EFF3153E60");
inline constexpr platform::com::IID IID_IAutApplication = MakeGuid("6965E300-32B9-11D3-9EF4-006067322866");
inline constexpr platform::com::GUID CLSID_AutApplication = MakeGuid("F1D2AC0A-60E2-4216-8A68-B7EFF3153E60");

}  // namespace dorrit

// The library, built on first use and alive as long as the process; borrowed.
platform::com::ITypeLib* DorritTypeLib();
