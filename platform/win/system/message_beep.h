// MessageBeep: the system sound that goes with a message box. The sound is the terminal
// bell on the error stream; a handler (the Qt half, or a test that counts the beeps)
// takes its place.
#pragma once

#include <functional>

#include "platform/win/types.h"

namespace platform::win {

inline constexpr UINT MB_OK_SOUND = 0x00000000;

BOOL MessageBeep(UINT type);

using BeepHandler = std::function<void(UINT type)>;
// Installs the handler (empty restores the bell); returns the previous one. Process-wide.
BeepHandler SetBeepHandler(BeepHandler handler);

}  // namespace platform::win
