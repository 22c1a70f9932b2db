// The input state in place of GetAsyncKeyState and GetKeyState: what the keys are doing,
// as the host's event loop reports it. The window layer feeds key presses and releases
// (SetKeyDown); without one (headless runs, libraries used from a tool) nobody does and
// every key is up. The state is process-wide and may be fed from any thread.
#pragma once

#include "platform/win/types.h"

namespace platform::win {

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

// The feed of the window layer: a key went down or up.
void SetKeyDown(int vk, bool down);
// Every key up, no press pending, no toggles (for tests and a new session).
void ResetInputState();

}  // namespace platform::win
