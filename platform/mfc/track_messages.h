// The mouse capture and the message source of the class library's private tracking loops
// (the rectangle tracker's drag). Windows here have no screen: the window layer of the
// program (platform/mfc/qt for Qt widgets) turns its mouse and key events into messages
// for the window they belong to and hands them out one at a time through the installed
// source. Without a source (a headless run) there is no mouse: a loop ends at once.
//
// One user-interface thread only.
#pragma once

#include "platform/mfc/wnd.h"

constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_CANCELMODE = 0x001F;

// Key-state flags of the mouse messages' wParam.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;

// Mouse positions in lParam: x in the low word, y in the high word, signed 16 bits.
constexpr LPARAM MAKELPARAM_POINT(int x, int y) {
    return static_cast<LPARAM>((static_cast<unsigned>(y & 0xFFFF) << 16) | static_cast<unsigned>(x & 0xFFFF));
}
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<short>(lp & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<short>((lp >> 16) & 0xFFFF); }

struct MSG {
    CWnd* hwnd = nullptr;
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

namespace platform::mfc {

class TrackMessageSource {
public:
    virtual ~TrackMessageSource() = default;
    // Waits for the next message; false when none can come any more (the window has
    // gone), which ends the loop as a lost capture does.
    virtual bool GetMessage(MSG* pMsg) = 0;
    // Hands a message that the loop does not take to its window.
    virtual void DispatchMessage(const MSG& msg) = 0;
    // Repaints what the window has pending, at once.
    virtual void UpdateWindow(CWnd*) {}
};

// Installs the source (not owned; null: none); the previous one.
TrackMessageSource* SetTrackMessageSource(TrackMessageSource* pSource);
TrackMessageSource* GetTrackMessageSource();

}  // namespace platform::mfc

// The window that holds the mouse capture, or null. A window that ends loses it.
CWnd* GetCapture();
// The previous holder.
CWnd* SetCapture(CWnd* pWnd);
bool ReleaseCapture();
