// The three operations of the pack library: pack the files of a list into one pack file,
// tell the unpacked size of a pack, restore a pack into a folder. Each call builds its
// own coder, so calls on different threads share nothing. Results are those of
// gastrell_api.h; nothing is ever shown.
//
// A pack is written beside its target and renamed into place when complete, so a failed
// or cancelled pack leaves no pack file of its own (an earlier file there stays as it
// was). Each restored file is written the same way: a file that cannot be restored whole
// is not left behind.
#pragma once

#include <cstdint>

#include "desktop/launch/pack/gastrell_api.h"

// Packs the non-empty lines of the list file (full paths beginning with the packing root)
// in their order. 5 when the list is missing or cannot be read; 4 when a listed file
// cannot be opened, does not begin with the root, has a stored name that would not
// restore inside an output folder (255 bytes at most, relative, no "..") or is 4 GiB or
// larger; 3 when cancelled; 100 when the pack cannot be written.
std::int32_t PackFiles(const TPackParams& Params, PackProgressCallback Callback, std::intptr_t User);

// The sum of the unpacked sizes of the pack's entries (32 bits). The data area is not
// examined.
std::int32_t ReadPackSize(const TPackParams& Params, std::int32_t* Size);

// Restores every entry into the output folder, creating folders as needed, with the
// entries' last-write times. A pack whose table or data area does not fit the file, or
// that holds a name that would not restore inside the output folder, is damaged (6)
// before anything is written; so is an entry that decodes to more or fewer bytes than its
// size. A restored file that starts as a program (an ELF image or "#!") gets the
// executable bits where it is readable, as a file on a Windows medium is runnable.
std::int32_t UnpackFiles(const TPackParams& Params, PackProgressCallback Callback, std::intptr_t User);
