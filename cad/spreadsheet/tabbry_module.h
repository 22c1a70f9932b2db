// The library's start-up in its host: the extension module joins the resource chain and
// takes its language library at load; TabbryDLL_InitInstance joins the chain of a host
// library once more.
#pragma once

#include "platform/win/resources/modules.h"

extern platform::win::resources::AFX_EXTENSION_MODULE TabbryDLL;

extern "C" int TabbryDLL_InitInstance();
