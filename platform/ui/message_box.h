// The Windows message box (MessageBoxA, AfxMessageBox) on the message sink: its type
// word of buttons, icon and default button becomes a Message, and the answer is the
// Windows answer code of the button pressed (IDOK 1 ... IDNO 7, the sink's Result values).
#pragma once

#include <string_view>

#include "platform/ui/message_sink.h"

namespace platform::ui {

// Buttons (the low four bits of the type).
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
// Icons.
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
// Default buttons: the first (0), second or third of the set.
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_HELP = 0x4000;

// The message that a box of this type shows: the buttons in Windows' order (OK Cancel;
// Abort Retry Ignore; Yes No Cancel; Yes No; Retry Cancel), the default one of them
// (a default past the set falls back to the first), the icon as the message type (no
// icon: Custom), and the help context. Unknown button codes give an OK box.
Message MessageBoxMessage(std::string_view text, std::string_view caption, unsigned type,
                          int helpContext = 0);

// Shows the box through the sink (modally; headless: the default button) and gives the
// answer code.
int ShowMessageBox(std::string_view text, std::string_view caption, unsigned type,
                   int helpContext = 0);

}  // namespace platform::ui
