// Window messages over Qt events: the messages that the desktop programs hook, raised
// from the Qt events of a widget, sent to its hooks and then to the widget's own
// handler, and PostMessage as a queued call. Qt widgets have no window procedure, so a
// hook sees the message beside Qt's own handling of the event: a hook that marks a
// message handled keeps it from the widget's WndProc, never from Qt.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;

namespace platform::vcl {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr unsigned WM_SIZE = 0x0005;
inline constexpr unsigned WM_SHOWWINDOW = 0x0018;
inline constexpr unsigned WM_GETMINMAXINFO = 0x0024;
inline constexpr unsigned WM_NEXTDLGCTL = 0x0028;
inline constexpr unsigned WM_SETFONT = 0x0030;
inline constexpr unsigned WM_NCHITTEST = 0x0084;
inline constexpr unsigned WM_NCMOUSEMOVE = 0x00A0;
inline constexpr unsigned WM_SIZING = 0x0214;
inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned CM_BASE = 0xB000;
inline constexpr unsigned CM_MOUSEENTER = CM_BASE + 19;
inline constexpr unsigned CM_MOUSELEAVE = CM_BASE + 20;

inline constexpr LRESULT HTCAPTION = 2;

struct TMessage {
    unsigned Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

struct TPoint {
    int x = 0;
    int y = 0;
};

// The size limits of WM_GETMINMAXINFO, as outer window sizes (client plus frame).
struct TMinMaxInfo {
    TPoint ptReserved;
    TPoint ptMaxSize;
    TPoint ptMaxPosition;
    TPoint ptMinTrackSize;
    TPoint ptMaxTrackSize;
};

// A widget's own handler, after the hooks (forms implement it).
class TMessageReceiver {
public:
    virtual ~TMessageReceiver() = default;
    virtual void WndProc(TMessage& Message) = 0;
};

// A hook returns true when it handled the message.
using TMessageHook = std::function<bool(TMessage&)>;

// Installs a hook in front of the control's handler: the control's events raise
//   Resize: WM_SIZING (only for a resize that the window system made, i.e. the user's)
//           then WM_SIZE (lParam: client width | height << 16);
//   Show / Hide: WM_SHOWWINDOW (wParam 1 / 0);  FontChange: WM_SETFONT;
//   Leave: CM_MOUSELEAVE;  Enter: CM_MOUSEENTER;  a move over the frame: WM_NCMOUSEMOVE;
// and, when hooked, on showing and resizing, WM_GETMINMAXINFO, whose answer (when a hook
// handles it) becomes the widget's minimum and maximum size (a maximum below the minimum
// is raised to it). Hooks run newest first.
// Returns an id for RemoveMessageHook. Hooks of a destroyed control go with it.
int AddMessageHook(QWidget* Control, TMessageHook Hook);
void RemoveMessageHook(QWidget* Control, int Id);

// Asks the hooks for WM_GETMINMAXINFO again and applies the answer, after limits changed.
void UpdateSizeLimits(QWidget* Control);

// Runs the hooks, then (unless handled) the control's WndProc; the message's result.
LRESULT SendMessage(QWidget* Control, unsigned Msg, WPARAM WParam, LPARAM LParam);
// SendMessage from the event loop, after the current event; nothing when the control is
// gone by then.
void PostMessage(QWidget* Control, unsigned Msg, WPARAM WParam, LPARAM LParam);

}  // namespace platform::vcl
