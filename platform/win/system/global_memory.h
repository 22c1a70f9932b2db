// The global-memory heap in place of GlobalAlloc and its family: blocks that libraries
// hand one another by handle (packed DIBs, clipboard data).
//
// A fixed block's handle is the address of its bytes; a moveable block's handle is an
// id of its own, and GlobalLock gives the bytes and counts a lock. The bytes of a
// moveable block stay where they are while it lives (nothing is ever moved here), but
// callers must lock it to reach them. Every handle is checked against the heap's table:
// an unknown handle makes each call fail as Windows does (null, 0 or false) and never
// touches memory. The table is process-wide and guarded, as the handles cross threads.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

namespace platform::win {

using HGLOBAL = void*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// A new block of `bytes` bytes (zeroed with GMEM_ZEROINIT); null when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// A new size for a block that is not locked (a fixed block may move: its handle changes).
// Grown bytes are zero with GMEM_ZEROINIT. Null on failure; the old block then stays.
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags);
// The bytes of the block; a moveable block counts one more lock. Null for an unknown handle.
void* GlobalLock(HGLOBAL block);
// One lock less; true while locks remain. False (also for a fixed block) otherwise.
BOOL GlobalUnlock(HGLOBAL block);
// The block's size in bytes; 0 for an unknown handle.
std::size_t GlobalSize(HGLOBAL block);
// The lock count in the low byte; GMEM_INVALID_HANDLE for an unknown handle.
UINT GlobalFlags(HGLOBAL block);
// The handle of a block from the address of its bytes; null when no block starts there.
HGLOBAL GlobalHandle(const void* bytes);
// Frees the block: null when freed, the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);

}  // namespace platform::win
