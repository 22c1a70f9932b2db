// The start-up of the entity processor library: while it attaches (when a program that
// links it starts, or when platform/win/dynlib hands out its first reference) it enters
// every process class of its table with the kernel's entity-process registry, in table
// order, hands its SXF attribute tag classes to the converter kernel's attribute manager
// and joins the class library's resource chain with its string table. At its detach the
// registrations are withdrawn in reverse order, each deleting the process its entry had
// made, so that no lookup reaches a deleted process; a later attach enters them again.
#pragma once

#include <span>

struct CRuntimeClass;

// One row of the registration table: the class name that records store, and the class,
// null for a process that this build does not hold yet.
struct BramwickProcEntry {
    const char* name;
    const CRuntimeClass* cls;
};

// The 115 rows in registration order.
std::span<const BramwickProcEntry> BramwickProcTable();

// Whether the library is attached now.
bool BramwickIsAttached();

// The library also exports platform/win/dynlib's VtProcessAttach and VtProcessDetach,
// its process attach and detach; nothing else.
