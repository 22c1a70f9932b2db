// The identities of the kernel's automation classes as clients that bind early know
// them: each coclass (named after the registered name), the id of its dispinterface
// ("I" + the name) and its class id. The classes' objects answer their dispinterface id.
#pragma once

#include <span>

#include "platform/com/dispatch.h"

struct AutTypeInfo {
    const char* coclass;  // "AutQoFig"
    platform::com::IID iid;
    platform::com::GUID clsid;
    bool creatable;  // registered for creation by name
};

// Null for a name the library does not describe.
const AutTypeInfo* FindAutTypeInfo(const char* coclass);
std::span<const AutTypeInfo> AutTypeInfos();
