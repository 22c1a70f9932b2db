// Top-level windows of other programs, on the X display that $DISPLAY names: finding one
// by the start of its title, whether it is shown, bringing it to the front, restoring it
// and asking it to close (in place of EnumWindows, IsWindowVisible, SetForegroundWindow,
// the restore command and WM_CLOSE of another process's window). Without a display, or
// where the display refuses the connection, nothing is found and every request fails
// without harm.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::qt {

// An X window; 0 is none.
using OtherWindow = std::uint32_t;

// The topmost top-level window whose title (CP932, its first 255 characters) begins with
// one of the prefixes (CP932); 0 when there is none. The window manager's client list is
// searched where one runs, else the children of the root window.
OtherWindow FindTopLevelWindow(const std::vector<std::string>& titlePrefixes);

// True while the window is mapped and viewable: neither withdrawn nor iconified.
bool IsTopLevelWindowShown(OtherWindow window);

// The window it is transient for (its owner), else the window itself; 0 for none.
OtherWindow OwnerOfWindow(OtherWindow window);

// Makes the window the active one: the window manager's active-window request where a
// window manager runs (which also de-iconifies it), else mapped, raised to the top and
// given the input focus. False when there is no display or the window is gone; whether a
// window manager grants the request is its own affair.
bool ActivateTopLevelWindow(OtherWindow window);

// Restores a withdrawn or iconified window: the active-window request where a window
// manager runs, else mapped and raised (without the focus).
bool RestoreTopLevelWindow(OtherWindow window);

// Asks the window to close, as posting it WM_CLOSE does: the window manager's close
// request where one runs and keeps the window, else the window's own close protocol
// (WM_DELETE_WINDOW) sent to its program. False when there is no display, the window is
// gone, or it takes no close request and no window manager closes it; what its program
// does with the request is its own affair.
bool CloseTopLevelWindow(OtherWindow window);

}  // namespace platform::qt
