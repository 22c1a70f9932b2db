// Windows share modes between open file descriptions, on OFD locks.
//
// An open names what it does with the file (access) and what it lets others do meanwhile
// (share). It succeeds when no open handle denies what it asks for, and no open handle
// does what it denies. Each handle holds shared locks on marker bytes far beyond any
// data: one per access it has, one per access it denies; an open tests the markers of the
// other side before it takes its own. The locks are advisory: they bind the programs that
// open files through here, within one process and between processes alike.
#pragma once

#include <string_view>

#include "platform/files/files.h"

namespace platform::files {

enum ShareAccess : unsigned { kAccessRead = 0x1, kAccessWrite = 0x2 };
enum ShareMode : unsigned { kShareNone = 0x0, kShareRead = 0x1, kShareWrite = 0x2 };

// A descriptor (close with ::close), or -1 with *error set: SharingViolation when another
// handle's share mode refuses the open. create makes a missing file (newFileMode less the
// umask); truncate empties an existing one once the open is granted.
int OpenShared(std::string_view path, unsigned access, unsigned share, bool create, FileError* error,
               bool truncate = false, unsigned newFileMode = 0666);

// Whether an open with this access and share mode would be granted now.
bool CanOpenShared(std::string_view path, unsigned access, unsigned share);

}  // namespace platform::files
