// The logged-on user and the local clock, as GetUserNameA and GetLocalTime give them.
#pragma once

#include "platform/win/types.h"

namespace platform::win {

// The user's login name in CP932 with its terminator. A name that does not fit *size
// bytes is cut at a character boundary, never inside a double-byte character; *size
// becomes the bytes written, the terminator included. 0 for a null argument or a size
// of 0.
BOOL GetUserNameA(char* buffer, DWORD* size);

// The local time (the process's time zone) to the millisecond.
void GetLocalTime(SYSTEMTIME* out);

// Tests that compare stored bytes pin the clock and the user: while a value is pinned the
// two calls above give it (null unpins). Process-wide, not for concurrent use.
void PinLocalTimeForTesting(const SYSTEMTIME* time);
void PinUserNameForTesting(const char* name);

}  // namespace platform::win
