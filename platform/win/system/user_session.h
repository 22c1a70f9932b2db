// The logged-on user, the computer and the clocks, as GetUserNameA, GetComputerNameA,
// GetLocalTime and GetTickCount give them.
#pragma once

#include "platform/win/types.h"

namespace platform::win {

// The user's login name in CP932 with its terminator. A name that does not fit *size
// bytes is cut at a character boundary, never inside a double-byte character; *size
// becomes the bytes written, the terminator included. 0 for a null argument or a size
// of 0.
BOOL GetUserNameA(char* buffer, DWORD* size);

// The computer's name (the host name) in CP932 with its terminator, cut as GetUserNameA
// cuts; *size becomes the bytes written, the terminator included. 0 for a null argument
// or a size of 0.
BOOL GetComputerNameA(char* buffer, DWORD* size);

// The local time (the process's time zone) to the millisecond.
void GetLocalTime(SYSTEMTIME* out);

// Milliseconds since the system started, wrapping at 2^32 as Windows' counter does.
DWORD GetTickCount();

// Tests that compare stored bytes pin the clock and the user: while a value is pinned the
// calls above give it (null unpins); pinned names are UTF-8, as the system gives them.
// Process-wide, not for concurrent use.
void PinLocalTimeForTesting(const SYSTEMTIME* time);
void PinUserNameForTesting(const char* name);
void PinComputerNameForTesting(const char* name);
void PinTickCountForTesting(const DWORD* ticks);

}  // namespace platform::win
