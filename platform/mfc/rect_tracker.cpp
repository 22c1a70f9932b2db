/*
 * Draws a selection rectangle with handles, finds which handle a point hits and lets the mouse
 * drag or resize the rectangle. TrackHandle is the centre: it takes the capture, pulls messages
 * from the installed message source, writes the mouse position straight into the edges of m_rect
 * that GetModifyPointers picked, and has AdjustRect keep the minimum size. The moving frame is
 * drawn inverted, so each frame must be drawn a second time at the same place before the next one
 * appears. m_rect may be turned around, with right less than left, so drawing and hit testing work
 * on a sorted copy.
 */
#include "platform/mfc/rect_tracker.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Read by the constructor only, so a new default affects trackers made afterwards.
int g_defaultHandleSize = 4;

// Sorts the edges: left 50, top 10, right 20, bottom 40 becomes 20, 10, 50, 40.
RECT Normalized(const RECT& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

bool Equal(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The right and bottom edges are outside, as usual for a RECT, so rectangles that touch share no
// point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void Frame(HDC hdc, const RECT& r, HPEN pen, int rop) {
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    // Rectangle also fills with the current brush; the null brush leaves just the outline.
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    const int oldRop = SetROP2(hdc, rop);
    Rectangle(hdc, r.left, r.top, r.right, r.bottom);
    SetROP2(hdc, oldRop);
    SelectObject(hdc, oldBrush);
    // The old pen has to be back in the context before the caller deletes its own.
    SelectObject(hdc, oldPen);
}

}  // namespace

CRectTracker::CRectTracker() {
    m_nHandleSize = g_defaultHandleSize;
    // Twice the handle size lets two corner handles fit side by side: 8 by 8 for handles of 4.
    m_sizeMin = {m_nHandleSize * 2, m_nHandleSize * 2};
}

CRectTracker::CRectTracker(const RECT* lpSrcRect, unsigned nStyle) : CRectTracker() {
    // Without a source rectangle m_rect stays as the default constructor left it; the style is set
    // either way.
    if (lpSrcRect) m_rect = *lpSrcRect;
    m_nStyle = nStyle;
}

CRectTracker::~CRectTracker() = default;

void CRectTracker::SetDefaultHandleSize(int nSize) { g_defaultHandleSize = nSize > 0 ? nSize : 4; }

int CRectTracker::GetHandleSize(const RECT*) const { return m_nHandleSize; }

unsigned CRectTracker::GetHandleMask() const {
    const RECT r = Normalized(m_rect);
    const int size = GetHandleSize() * 3;
    // Bit i stands for handle i. The four corners are always present; a middle handle needs a side
    // longer than three handles. With handles of 4, a width of 12 shows none at top and bottom, a
    // width of 13 does.
    unsigned mask = 0x0F;
    if (r.right - r.left > size) mask |= 0x50;  // top and bottom
    if (r.bottom - r.top > size) mask |= 0xA0;  // right and left
    return mask;
}

void CRectTracker::GetHandleRect(int nHandle, RECT* pHandleRect) const {
    const RECT r = Normalized(m_rect);
    const int s = GetHandleSize(&r);
    const bool outside = (m_nStyle & resizeOutside) != 0;
    // Corners sit inside the rectangle, or outside it against the corner.
    const int left = outside ? r.left - s : r.left;
    const int right = outside ? r.right : r.right - s;
    const int top = outside ? r.top - s : r.top;
    const int bottom = outside ? r.bottom : r.bottom - s;
    const int midX = r.left + (r.right - r.left - s) / 2;
    const int midY = r.top + (r.bottom - r.top - s) / 2;
    POINT at{};
    switch (nHandle) {
        case hitTopLeft: at = {left, top}; break;
        case hitTopRight: at = {right, top}; break;
        case hitBottomRight: at = {right, bottom}; break;
        case hitBottomLeft: at = {left, bottom}; break;
        case hitTop: at = {midX, top}; break;
        case hitRight: at = {right, midY}; break;
        case hitBottom: at = {midX, bottom}; break;
        default: at = {left, midY}; break;
    }
    *pHandleRect = {at.x, at.y, at.x + s, at.y + s};
}

void CRectTracker::GetTrueRect(RECT* lpTrueRect) const {
    RECT r = Normalized(m_rect);
    // Outer handles and a hatched border take up a band one handle wide on each side: 10 to 50
    // becomes 6 to 54 with handles of 4.
    if (m_nStyle & (resizeOutside | hatchedBorder)) {
        const int s = GetHandleSize(&r);
        r = {r.left - s, r.top - s, r.right + s, r.bottom + s};
    }
    *lpTrueRect = r;
}

int CRectTracker::HitTestHandles(POINT point) const {
    const unsigned mask = GetHandleMask();
    if (m_nStyle & (resizeInside | resizeOutside)) {
        // Handles are tried before the body, as inner ones lie on top of it. Corners have the
        // lower numbers and win where handles overlap.
        for (int i = 0; i < 8; ++i) {
            if (!(mask & (1u << i))) continue;
            RECT h;
            GetHandleRect(i, &h);
            if (Inside(h, point)) return i;
        }
    }
    RECT whole;
    GetTrueRect(&whole);
    if (!Inside(whole, point)) return hitNothing;
    return hitMiddle;
}

int CRectTracker::HitTest(POINT point) const {
    const int hit = HitTestHandles(point);
    // The handle was found on the sorted rectangle; NormalizeHit names it by the edges of m_rect
    // as they really are.
    return hit < 0 ? hitNothing : NormalizeHit(hit);
}

int CRectTracker::NormalizeHit(int nHandle) const {
    if (nHandle == hitMiddle || nHandle == hitNothing) return nHandle;
    const bool flipX = m_rect.right < m_rect.left, flipY = m_rect.bottom < m_rect.top;
    // Each handle's mirror across the vertical and the horizontal axis.
    static const int mirrorX[8] = {hitTopRight, hitTopLeft, hitBottomLeft, hitBottomRight, hitTop, hitLeft, hitBottom,
                                   hitRight};
    static const int mirrorY[8] = {hitBottomLeft, hitBottomRight, hitTopRight, hitTopLeft, hitBottom, hitRight, hitTop,
                                   hitLeft};
    // The mirrors combine: with both directions turned, the handle seen at the top left becomes
    // top right, then bottom right.
    if (flipX) nHandle = mirrorX[nHandle];
    if (flipY) nHandle = mirrorY[nHandle];
    return nHandle;
}

void CRectTracker::Draw(HDC hdc) const {
    const RECT r = Normalized(m_rect);
    if (m_nStyle & (solidLine | dottedLine)) {
        HPEN pen = CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
        Frame(hdc, r, pen, R2_COPYPEN);
        DeleteObject(pen);
    }
    const int s = GetHandleSize(&r);
    if (m_nStyle & (hatchInside | hatchedBorder)) {
        HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
        // Transparent mode leaves the gaps between the hatch lines as they were.
        const int oldBk = SetBkMode(hdc, TRANSPARENT);
        if (m_nStyle & hatchInside) {
            RECT inside{r.left + 1, r.top + 1, r.right, r.bottom};
            FillRect(hdc, &inside, hatch);
        }
        if (m_nStyle & hatchedBorder) {
            // The top and bottom bands include the corners and the side bands run only between
            // them, so no area is hatched twice.
            const RECT bands[4] = {{r.left - s, r.top - s, r.right + s, r.top},
                                   {r.left - s, r.bottom, r.right + s, r.bottom + s},
                                   {r.left - s, r.top, r.left, r.bottom},
                                   {r.right, r.top, r.right + s, r.bottom}};
            for (const RECT& band : bands) FillRect(hdc, &band, hatch);
        }
        SetBkMode(hdc, oldBk);
        DeleteObject(hatch);
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        const unsigned mask = GetHandleMask();
        for (int i = 0; i < 8; ++i) {
            if (!(mask & (1u << i))) continue;
            RECT h;
            GetHandleRect(i, &h);
            FillRect(hdc, &h, black);
        }
    }
}

void CRectTracker::DrawTrackerRect(const RECT* lpRect, CWnd*, HDC hdc, CWnd*) {
    // Drawn twice at the same place it is gone again: the dotted frame inverts.
    RECT r = Normalized(*lpRect);
    HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    Frame(hdc, r, pen, R2_NOT);
    DeleteObject(pen);
    m_rectLast = r;
    m_sizeLast = {1, 1};
}

void CRectTracker::OnChangedRect(const RECT&) {}

void CRectTracker::AdjustRect(int nHandle, RECT* lpRect) {
    // Moving the whole rectangle does not change its size, so there is nothing to hold.
    if (nHandle == hitMiddle || nHandle < 0) return;
    RECT& r = *lpRect;
    // length runs from the edge that stays to the one that moves; its sign says on which
    // side the moving edge lies, and only an invertible tracker keeps a turned sign.
    const auto held = [this](int length, int minimum, int normalSign) {
        // Without inversion the moving edge stops at the minimum on its normal side. Right 100,
        // left dragged to 95 and a minimum of 8: the length -5 becomes -8 and left ends at 92.
        if (!m_bAllowInvert) return length * normalSign < minimum ? minimum * normalSign : length;
        if (std::abs(length) >= minimum) return length;
        // With inversion the edge jumps over the gap to the side it was dragged to: left at 105
        // against right 100 gives length 5, held to 8, so left becomes 108. A length of zero
        // counts as the normal side.
        const int sign = length == 0 ? normalSign : (length < 0 ? -1 : 1);
        return minimum * sign;
    };
    const bool movesLeft = nHandle == hitTopLeft || nHandle == hitBottomLeft || nHandle == hitLeft;
    const bool movesRight = nHandle == hitTopRight || nHandle == hitBottomRight || nHandle == hitRight;
    const bool movesTop = nHandle == hitTopLeft || nHandle == hitTopRight || nHandle == hitTop;
    const bool movesBottom = nHandle == hitBottomLeft || nHandle == hitBottomRight || nHandle == hitBottom;
    // The opposite edge is the fixed point, so a held length pushes back only the edge being
    // dragged.
    if (movesLeft) r.left = r.right + held(r.left - r.right, m_sizeMin.cx, -1);
    if (movesRight) r.right = r.left + held(r.right - r.left, m_sizeMin.cx, 1);
    if (movesTop) r.top = r.bottom + held(r.top - r.bottom, m_sizeMin.cy, -1);
    if (movesBottom) r.bottom = r.top + held(r.bottom - r.top, m_sizeMin.cy, 1);
}

void CRectTracker::GetModifyPointers(int nHandle, LONG** ppx, LONG** ppy, int* px, int* py) {
    // A move drags the top left corner; TrackHandle then sets the other two edges from the saved
    // width and height.
    if (nHandle == hitMiddle) nHandle = hitTopLeft;
    *ppx = nullptr;
    *ppy = nullptr;
    switch (nHandle) {
        case hitTopLeft: *ppx = &m_rect.left; *ppy = &m_rect.top; break;
        case hitTopRight: *ppx = &m_rect.right; *ppy = &m_rect.top; break;
        case hitBottomRight: *ppx = &m_rect.right; *ppy = &m_rect.bottom; break;
        case hitBottomLeft: *ppx = &m_rect.left; *ppy = &m_rect.bottom; break;
        case hitTop: *ppy = &m_rect.top; break;
        case hitRight: *ppx = &m_rect.right; break;
        case hitBottom: *ppy = &m_rect.bottom; break;
        case hitLeft: *ppx = &m_rect.left; break;
        default: break;
    }
    // An edge handle moves one axis only. The other pointer stays null and its coordinate is given
    // as 0.
    if (px) *px = *ppx ? static_cast<int>(**ppx) : 0;
    if (py) *py = *ppy ? static_cast<int>(**ppy) : 0;
}

HDC CRectTracker::GetTrackDC(CWnd* pWnd, CWnd* pWndClipTo) {
    CWnd* window = pWndClipTo ? pWndClipTo : pWnd;
    // The clipping window takes precedence, and ReleaseTrackDC must choose the same way so that
    // the context goes back to the window it came from.
    return GetDC(reinterpret_cast<HWND>(window->GetSafeHwnd()));
}

void CRectTracker::ReleaseTrackDC(CWnd* pWnd, CWnd* pWndClipTo, HDC hdc) {
    if (!hdc) return;
    CWnd* window = pWndClipTo ? pWndClipTo : pWnd;
    ReleaseDC(reinterpret_cast<HWND>(window->GetSafeHwnd()), hdc);
}

bool CRectTracker::Track(CWnd* pWnd, POINT point, bool bAllowInvert, CWnd* pWndClipTo) {
    // A point in the body gives hitMiddle and moves the rectangle; only a miss is negative.
    const int nHandle = HitTestHandles(point);
    if (nHandle < 0) return false;
    m_bAllowInvert = bAllowInvert;
    return TrackHandle(nHandle, pWnd, point, pWndClipTo);
}

// A hook for derived trackers, called with the key state of each mouse message before the
// rectangle changes; TrackHandle ignores the answer.
bool CRectTracker::OnTrackKeyState(unsigned) { return false; }

bool CRectTracker::OnTrackShift(bool) { return false; }

bool CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, POINT point, CWnd* pWndClipTo) {
    // Tracking needs the capture for itself, so it does not start while any window holds it.
    if (!pWnd || GetCapture() != nullptr) return false;
    platform::mfc::TrackMessageSource* source = platform::mfc::GetTrackMessageSource();
    const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    const RECT rectSave = m_rect;

    SetCapture(pWnd);
    if (source) {
        // Pending painting is done first: if it came later it could wipe parts of the inverted
        // frame, and the erasing draw would then leave traces.
        source->UpdateWindow(pWnd);
        if (pWndClipTo) source->UpdateWindow(pWndClipTo);
    }
    LONG* px = nullptr;
    LONG* py = nullptr;
    int xDiff = 0, yDiff = 0;
    GetModifyPointers(nHandle, &px, &py, &xDiff, &yDiff);
    // The distance from the grabbed edge to the mouse, kept so that the edge does not jump to the
    // pointer. Pressed at 103 with the edge at 100 it is 3, and a mouse at 113 puts the edge at
    // 110.
    xDiff = point.x - xDiff;
    yDiff = point.y - yDiff;
    HDC dc = GetTrackDC(pWnd, pWndClipTo);

    bool moved = false;
    MSG msg;
    // Without a message source the loop never starts, and the call answers false with the
    // rectangle unchanged.
    while (source && GetCapture() == pWnd && source->GetMessage(&msg)) {
        // GetMessage runs other events while it waits, and these may have taken the capture away.
        if (GetCapture() != pWnd) break;
        const bool mouse = msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP;
        const bool shift = (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == 0x10;
        if (mouse) {
            OnTrackKeyState(static_cast<unsigned>(msg.wParam));
            const RECT rectOld = m_rect;
            if (px) *px = GET_X_LPARAM(msg.lParam) - xDiff;
            if (py) *py = GET_Y_LPARAM(msg.lParam) - yDiff;
            if (nHandle == hitMiddle) {
                // The pointers moved only left and top; right and bottom follow so that the size
                // stays the same.
                m_rect.right = m_rect.left + width;
                m_rect.bottom = m_rect.top + height;
            }
            AdjustRect(nHandle, &m_rect);
            m_bFinalErase = msg.message == WM_LBUTTONUP;
            // The release comes through even without a change, because the last frame still has to
            // be erased.
            if (!Equal(rectOld, m_rect) || m_bFinalErase) {
                // Before the first change no frame is on the screen, and drawing one to erase it
                // would leave it there.
                if (moved) {
                    m_bErase = true;
                    DrawTrackerRect(&rectOld, pWndClipTo, dc, pWnd);
                }
                OnChangedRect(rectOld);
                // The release itself does not count as movement: a click without an earlier change
                // ends with the saved rectangle.
                if (msg.message != WM_LBUTTONUP) moved = true;
            }
            // Leaves after the erasing draw, so no frame remains on the screen.
            if (m_bFinalErase) break;
            if (!Equal(rectOld, m_rect)) {
                m_bErase = false;
                DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
            }
            continue;
        }
        if (shift && OnTrackShift(msg.message == WM_KEYDOWN)) {
            const RECT rectOld = m_rect;
            AdjustRect(nHandle, &m_rect);
            if (!Equal(rectOld, m_rect)) {
                m_bErase = true;
                DrawTrackerRect(&rectOld, pWndClipTo, dc, pWnd);
                OnChangedRect(rectOld);
                m_bErase = false;
                DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
            }
            continue;
        }
        // 0x1B is Escape; the right button cancels as well.
        const bool cancel = (msg.message == WM_KEYDOWN && msg.wParam == 0x1B) || msg.message == WM_RBUTTONDOWN;
        if (cancel) {
            if (moved) {
                m_bErase = m_bFinalErase = true;
                DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
            }
            // Equal to the saved rectangle again, so the final comparison answers false for a
            // cancelled drag.
            m_rect = rectSave;
            break;
        }
        if (msg.message == WM_KEYDOWN) continue;  // other keys are taken without dispatch
        // What is left, such as key releases, goes to its window as usual.
        source->DispatchMessage(msg);
    }

    ReleaseTrackDC(pWnd, pWndClipTo, dc);
    // Released only if still held by this window; another one may have taken it during the loop.
    if (GetCapture() == pWnd) ReleaseCapture();
    if (!moved) m_rect = rectSave;
    m_bFinalErase = false;
    // True only if the rectangle really differs: dragging it away and back to its start answers
    // false.
    return !Equal(rectSave, m_rect);
}
