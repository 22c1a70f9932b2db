// GetSysColor: the colours of the user-interface elements, Windows' defaults for a
// standard theme (COLORREF, 0x00BBGGRR). Indexes outside the table answer 0 (black), as
// Windows does for an index it does not know.
#pragma once

#include "platform/win/types.h"

namespace platform::win {

inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_HIGHLIGHT = 13;

DWORD GetSysColor(int index);

}  // namespace platform::win
