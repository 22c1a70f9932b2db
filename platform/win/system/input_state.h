// The input state in place of GetAsyncKeyState, GetKeyState, GetCursorPos and
// GetMessagePos: what the keys and the mouse are doing, as the host's event loop reports
// it. The window layer feeds key presses and releases (SetKeyDown) and mouse positions
// (SetCursorPosition, SetMessagePosition); without one (headless runs, libraries used from
// a tool) nobody does: every key is up and the mouse rests at a fixed point (0, 0 until
// a test sets another). The state is process-wide and may be fed from any thread.
#pragma once

#include "platform/win/types.h"

// The window handle of the window layer (the same type as platform/gdi's HWND).
struct HWND__;

namespace platform::win {

using HWND = ::HWND__*;

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;

// Bit 15 (0x8000) while the key is down; bit 0 when it went down since the last call
// that asked about it. 0 for a key code outside 0 to 255.
SHORT GetAsyncKeyState(int vk);
// Bit 15 while the key is down; bit 0 the toggle state, which flips at each press.
SHORT GetKeyState(int vk);

// The mouse in screen pixels, now and at the last message taken from the queue.
BOOL GetCursorPos(POINT* point);
// x in the low word, y in the high word, each a signed 16-bit value.
DWORD GetMessagePos();

// The feed of the window layer: a key went down or up; the mouse moved; a message was
// taken at a mouse position.
void SetCursorPosition(int x, int y);
void SetMessagePosition(int x, int y);
void SetKeyDown(int vk, bool down);
// Every key up, no press pending, no toggles, the mouse at 0, 0 (for tests and a new
// session).
void ResetInputState();

// ---- The input method ----
// Qt drives the input method of each widget itself: no window has an input context of
// its own that a program could open or query, so the calls answer as for a window
// without one.
struct HIMC__;
using HIMC = HIMC__*;
inline constexpr UINT VK_PROCESSKEY = 0xE5;

// WINNLSEnableIME: switches the program's input method on or off (the window is not
// used) and gives the previous state; on at the start.
BOOL WINNLSEnableIME(HWND window, BOOL enable);
// ImmGetContext: null, no window has a context here.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
// ImmGetOpenStatus, ImmSetOpenStatus: 0 for a null context.
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
// ImmGetVirtualKey: the key the input method took for itself; 0 (none) without a context.
UINT ImmGetVirtualKey(HWND window);

}  // namespace platform::win
