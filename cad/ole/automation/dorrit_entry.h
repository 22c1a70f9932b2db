// The library's entry points and what it registers when it loads: its extension-module
// record (filled at load, its resources searched by the host once _Dorrit_InitInstance
// has run), the application classes entered by name with the kernel's automation
// collection ("AutApplication", then "OcxApplication"), and its type library.
#pragma once

#include <cstdint>

#include "platform/win/resources/modules.h"

// The library's record; its resource handle is the library's language library when one
// was found, else the library itself.
platform::win::resources::AFX_EXTENSION_MODULE& DorritExtensionModule();

extern "C" {
// Joins the library to the host's resource chain and loads its language resource; 0.
std::int32_t _Dorrit_InitInstance();
// The library's own module, as recorded at load.
platform::win::resources::ModuleHandle _Dorrit_GetModuleHandle();
// Stores the flag and returns the one it replaces (initially 1). Nothing reads it: the
// kernel objects are handed out whatever it holds.
std::int32_t _Dorrit_EnableKernelObjects(std::int32_t bEnable);
}
