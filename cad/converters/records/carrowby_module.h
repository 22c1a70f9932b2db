// The start-up of the converter records library Carrowby: its extension-module record, its
// attach and detach, and its one export. Attaching registers the library's element
// converters with the converter kernel's manager in their fixed order and its SXF overlap
// check items with the SXF checker; detaching withdraws the converters in the reverse
// order (the checker keeps its items, as the check items stay in the process); a later
// attach registers them again.
#pragma once

#include "platform/win/resources/modules.h"

extern "C" {

extern platform::win::resources::AFX_EXTENSION_MODULE CarrowbyDLL;

// One CDynLinkLibrary for the record in the calling module's chain; 0.
int _Carrowby_InitInstance();

// The library's process attach and detach (platform/win/dynlib's names).
int VtProcessAttach();
void VtProcessDetach();

}  // extern "C"

// 1 while the library's registrations are in force.
int CarrowbyIsAttached();
