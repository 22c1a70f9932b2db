// The start-up of the converter kernel library Corvath: its extension-module record, by
// which every text of its string table is looked up, its attach and detach, and its one
// exported start-up function.
//
// The library attaches when it is loaded: when a program that links it starts, or when
// platform/win/dynlib's LoadLibrary hands out its first reference (VtProcessAttach); an
// attach while attached changes nothing. It detaches when FreeLibrary takes its last
// reference back (VtProcessDetach), or at the end of a process that still has it
// attached: every process-wide object of the library is destroyed and its getter's
// pointer cleared, and the record leaves the class library's chain. A later load attaches
// it afresh, so the library starts again with new objects, as a reloaded library does.
#pragma once

#include "platform/win/resources/modules.h"

using platform::win::resources::AFX_EXTENSION_MODULE;

extern "C" {

// The library's extension-module record: its own module and the module its texts come
// from (its language library "CorvathJPN.dll" when there is one, else itself).
extern AFX_EXTENSION_MODULE CorvathDLL;

// Creates one CDynLinkLibrary for the record (never freed), which makes the library's
// run-time classes and resources part of the calling module's chain; returns 0.
int _ZuCvKernel_InitInstance();

// The library's process attach and detach (platform/win/dynlib's names).
int VtProcessAttach();
void VtProcessDetach();

}  // extern "C"

// The instance handle given at attach time: the library's own module; null while it is
// detached.
platform::win::resources::ModuleHandle ZuCvInstanceHandle();
bool ZuCvIsAttached();

// Called by the objects that write to the registry when they are destroyed: makes sure
// the library detaches at the end of a process that still has it attached, after their
// registry reads and so before the registry's own state goes.
void ZuCvDetachAtProcessEnd();
