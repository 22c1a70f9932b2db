// The identities of the kernel's automation classes as clients that bind early know
// them: each coclass (named after the registered name), the id of its dispinterface
// ("I" + the name) and its class id. The classes' objects answer their dispinterface id.
#pragma once

#include <span>

#include "platform/com/dispatch_object.h"
#include "platform/com/type_info.h"

struct AutTypeInfo {
    const char* coclass;  // "AutQoFig"
    platform::com::IID iid;
    platform::com::GUID clsid;
    bool creatable;  // registered for creation by name
};

// Null for a name the library does not describe.
const AutTypeInfo* FindAutTypeInfo(const char* coclass);
std::span<const AutTypeInfo> AutTypeInfos();

// Each automation class enters its member table under its registered name while the
// library loads, so that the type library describes classes of which no object exists.
struct AutDispatchTableEntry {
    using Table = const platform::com::DispatchTable& (*)();
    AutDispatchTableEntry(const char* coclass, Table table);
};
// The member table entered under the name; null for none.
const platform::com::DispatchTable* FindAutDispatchTable(const char* coclass);

// The kernel's type library ("Morvane", version 1.0, locale 1033): for each row of the
// identity table in order its dispinterface "I" + name and its coclass, the members as the
// class's member table lists them. Built on first use, it lives as long as the process and
// is registered with the platform, so the objects hand out their types from it. Borrowed:
// the caller takes no reference.
platform::com::ITypeLib* AutTypeLib();
inline constexpr platform::com::GUID kAutTypeLibId =
    platform::com::MakeGuid("6965e3a1-32b9-11d3-9ef4-006067322866");
