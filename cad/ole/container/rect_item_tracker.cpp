/*
 * Corrects each rectangle the base tracker proposes during a drag so that it keeps the
 * width-to-height ratio measured when the drag began. Track measures that ratio and hands over to
 * TrackHandle; while the drag runs, OnTrackKeyState and OnTrackShift keep the Shift bit in
 * m_nTrackMode current, and AdjustRect reads it. AdjustRect also compares against m_rectOrg, so
 * Track must have run first. Draw lays a hatch over the base drawing.
 */
#include "cad/ole/container/rect_item_tracker.h"

#include <algorithm>
#include <cmath>

CRectItemTracker::CRectItemTracker(unsigned nMode) : m_nTrackMode(nMode) {
    if (m_nHandleSize < 6) {
        m_nHandleSize = 6;
        m_sizeMin = {12, 12};
    }
}

bool CRectItemTracker::Track(CWnd* pWnd, POINT point, bool bAllowInvert, CWnd* pWndClipTo) {
    const RECT r{std::min(m_rect.left, m_rect.right), std::min(m_rect.top, m_rect.bottom),
                 std::max(m_rect.left, m_rect.right), std::max(m_rect.top, m_rect.bottom)};
    // Taken even when the point then hits no handle, and kept for later drags until m_bOrgSaved is
    // cleared.
    if (!m_bOrgSaved) {
        m_rectOrg = r;
        m_bOrgSaved = 1;
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    m_dAspect = w != 0 && h != 0 ? static_cast<double>(w) / h : 1.0;
    const int nHandle = HitTestHandles(point);
    if (nHandle < 0) return false;
    m_bAllowInvert = bAllowInvert;
    return TrackHandle(nHandle, pWnd, point, pWndClipTo);
}

bool CRectItemTracker::OnTrackKeyState(unsigned nFlags) {
    // MK_SHIFT is 0x0004, the same bit as kKeepAspect, so the mouse flags switch the ratio
    // directly; the mask protects bit 0x8000.
    m_nTrackMode = (m_nTrackMode & kKeepAspectDefault) | (nFlags & 0x7FFF);
    return true;
}

bool CRectItemTracker::OnTrackShift(bool bDown) {
    const bool keeping = (m_nTrackMode & kKeepAspect) != 0;
    if (bDown == keeping) return false;
    m_nTrackMode ^= kKeepAspect;
    return true;
}

void CRectItemTracker::AdjustRect(int nHandle, RECT* lpRect) {
    CRectTracker::AdjustRect(nHandle, lpRect);
    bool keep = (m_nTrackMode & kKeepAspect) != 0;
    if (m_nTrackMode & kKeepAspectDefault) keep = !keep;
    if (!keep) return;
    RECT r = *lpRect;
    switch (nHandle) {
        case hitBottomRight:
        case hitBottomLeft:
        case hitRight:
        case hitLeft:
        case hitMiddle: {
            // Width leads: with a ratio of 2, a width of 142 gives a height of 71. The bottom edge
            // gives way unless the top lies below its first position.
            const int h = static_cast<int>(std::trunc((r.right - r.left) / m_dAspect));
            if (m_rectOrg.top < r.top) {
                r.top = r.bottom - h;
            } else {
                r.bottom = r.top + h;
            }
            break;
        }
        case hitTopLeft:
        case hitTopRight:
        case hitTop:
        case hitBottom: {
            // Height leads: with a ratio of 2, a height of 70 gives a width of 140. Top left holds
            // the right edge, since its left one is being dragged.
            const int w = static_cast<int>(std::trunc((r.bottom - r.top) * m_dAspect));
            if (nHandle == hitTopLeft) {
                r.left = r.right - w;
            } else if (m_rectOrg.left >= r.left) {
                r.right = r.left + w;
            } else {
                r.left = r.right - w;
            }
            break;
        }
        default:
            break;
    }
    *lpRect = r;
}

void CRectItemTracker::Draw(HDC hdc) const {
    CRectTracker::Draw(hdc);
    if (!(m_nStyle & hatchInside)) return;
    const RECT r{std::min(m_rect.left, m_rect.right), std::min(m_rect.top, m_rect.bottom),
                 std::max(m_rect.left, m_rect.right), std::max(m_rect.top, m_rect.bottom)};
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0xFF));
    HGDIOBJ oldBrush = SelectObject(hdc, hatch);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    const int oldBk = SetBkMode(hdc, TRANSPARENT);
    // Raster operation 3: what lies beneath keeps all but the hatch's blue.
    const int oldRop = SetROP2(hdc, R2_MASKNOTPEN);
    // With a null pen GDI fills one pixel less at the right and bottom: for 20 to 120, columns 21
    // to 118.
    Rectangle(hdc, r.left + 1, r.top + 1, r.right, r.bottom);
    SetROP2(hdc, oldRop);
    SetBkMode(hdc, oldBk);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(hatch);
}
