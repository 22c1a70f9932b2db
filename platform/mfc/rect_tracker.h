// CRectTracker: the rubber frame around a selected object, with its eight handles, that
// the user drags to move or resize the object. The rectangle is in the device pixels of
// the window it is tracked in; handles are numbered top-left 0, top-right 1,
// bottom-right 2, bottom-left 3, top 4, right 5, bottom 6, left 7, the inside 8, none -1.
//
// Track runs a private loop over the mouse messages of the installed message source
// (track_messages.h) while the window holds the capture; the rectangle follows the
// mouse, never smaller than m_sizeMin (unless m_bAllowInvert lets it turn over, when
// its size still keeps the minimum), and is drawn as a dotted frame with the XOR raster
// operation in the window's DC at each change. Esc and the right button cancel.
//
// Drawing goes through platform/gdi.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/mfc/track_messages.h"
#include "platform/mfc/wnd.h"

class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16, hatchInside = 32
    };
    enum TrackerHit {
        hitNothing = -1, hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2, hitBottomLeft = 3,
        hitTop = 4, hitRight = 5, hitBottom = 6, hitLeft = 7, hitMiddle = 8
    };

    CRectTracker();
    CRectTracker(const RECT* lpSrcRect, unsigned nStyle);
    CRectTracker(const CRectTracker&) = default;
    CRectTracker& operator=(const CRectTracker&) = default;

    virtual void DrawTrackerRect(const RECT* lpRect, CWnd* pWndClipTo, HDC hdc, CWnd* pWnd);
    // The minimum-size rule for the handle being dragged.
    virtual void AdjustRect(int nHandle, RECT* lpRect);
    virtual void OnChangedRect(const RECT& rectOld);
    // Bit n: handle n is shown. Handles of a side shorter than three handles are left out.
    virtual unsigned GetHandleMask() const;
    virtual ~CRectTracker();
    virtual int GetHandleSize(const RECT* lpRect = nullptr) const;

    void Draw(HDC hdc) const;
    // The rectangle with its outside handles.
    void GetTrueRect(RECT* lpTrueRect) const;
    int HitTest(POINT point) const;
    // With an inverted rectangle, the handle that the point shows on screen.
    int NormalizeHit(int nHandle) const;
    bool Track(CWnd* pWnd, POINT point, bool bAllowInvert = false, CWnd* pWndClipTo = nullptr);

    // The width of the in-place border that the system sets, from which new trackers take
    // their handle size (4 unless set otherwise).
    static void SetDefaultHandleSize(int nSize);

    RECT m_rect{};
    SIZE m_sizeMin{};
    int m_nHandleSize = 0;
    unsigned m_nStyle = 0;
    bool m_bAllowInvert = false;
    RECT m_rectLast{};
    SIZE m_sizeLast{};
    bool m_bErase = false;
    bool m_bFinalErase = false;

protected:
    int HitTestHandles(POINT point) const;
    void GetHandleRect(int nHandle, RECT* pHandleRect) const;
    // The coordinates of m_rect that follow the mouse for the handle (null: none) and the
    // offsets between the point and them.
    void GetModifyPointers(int nHandle, LONG** ppx, LONG** ppy, int* px, int* py);
    virtual bool TrackHandle(int nHandle, CWnd* pWnd, POINT point, CWnd* pWndClipTo);
    // Hooks of the loop for trackers that react to keys: the key-state flags of each mouse
    // message, and Shift going down or up (true: the rectangle is adjusted again at once).
    virtual bool OnTrackKeyState(unsigned nFlags);
    virtual bool OnTrackShift(bool bDown);
    // Drawing context of the loop: the clip window's, else the tracking window's.
    static HDC GetTrackDC(CWnd* pWnd, CWnd* pWndClipTo);
    static void ReleaseTrackDC(CWnd* pWnd, CWnd* pWndClipTo, HDC hdc);

    friend class CRectTrackerTesting;
};
