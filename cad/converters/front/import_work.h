// The work folders and the load lock of the import converters that convert through an
// outside library into temporary SXF files (the vendor format, PDF).
//
// Work files lie in the user's private temporary folder, never in the program's folder
// nor in a folder that other users or processes share: each process has a root of its own,
// "Work/<kind>/<process id>/", and each conversion a numbered run folder in it, which the
// converter deletes when the conversion is over. Nothing outside a process's own root is
// ever deleted. Paths are CP932 with "/" and a closing separator.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc_string.h"
#include "platform/win/sync/named_mutex.h"

class CQoSyncUI;

// The process's work root for the kind ("WexConv", "Brennick"); empty when the user has
// no private temporary folder. Not created.
CString TrevaneWorkRoot(const char* kind);

// base followed by n and "/" for n = 1, 2, ...: the first that does not exist yet.
CString TrevaneFirstFreeFolder(const CString& base);

// Deletes the folder with everything below it; nothing for an empty path.
void TrevaneDeleteWorkFolder(const CString& folder);

// The folder of the converter front's own library, where the outside libraries that it
// loads are looked for after the program's folder; with its closing separator.
CString TrevaneLibraryFolder();

// The named mutex that lets one load of a kind run at a time among the user's processes,
// held for the object's life. The wait is bounded: a load that cannot have the lock in
// time does not run, and says so through the progress object (kind 2, string 10360).
// Without a lock file (no runtime folder) the load runs unlocked: its work folders are its
// own process's in any case.
class TrevaneLoadLock {
public:
    TrevaneLoadLock(const char* name, CQoSyncUI* sync);
    ~TrevaneLoadLock();
    TrevaneLoadLock(const TrevaneLoadLock&) = delete;
    TrevaneLoadLock& operator=(const TrevaneLoadLock&) = delete;

    // False when the wait ran out.
    bool IsAcquired() const { return acquired; }

    // The longest wait in milliseconds, for all locks of the process; the previous value.
    static std::uint32_t SetWaitLimit(std::uint32_t milliseconds);

private:
    platform::win::sync::MutexHandle mutex = nullptr;
    bool owned = false;
    bool acquired = true;
};
