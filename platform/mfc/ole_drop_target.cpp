/*
 * Routes a drag over a registered window to that window's view, or scrolls the view while the
 * cursor is in the edge band. DragEnter stores the data and client rectangle that later steps use,
 * and it and DragOver go through Answer, which picks between scrolling and the view and remembers
 * the effect for Drop. DragLeave and Drop finish by clearing that state. Registered targets are
 * found through one process-wide list without locking, so everything belongs on one thread.
 */
#include "platform/mfc/ole_drop_target.h"

#include <algorithm>
#include <vector>

using platform::com::DataObject;

namespace {

// The list does not own its targets; the destructor's Revoke takes each one out, so no pointer
// outlives its target.
std::vector<COleDropTarget*>& Targets() {
    static std::vector<COleDropTarget*> targets;
    return targets;
}

// A cross-cast: CWnd and CDragDropView are unrelated bases, so this gives null unless the window's
// actual class derives from both.
CDragDropView* DragViewOf(CWnd* pWnd) { return dynamic_cast<CDragDropView*>(pWnd); }

// An effect the source offers: copy and move stand in for each other, a link does not.
DROPEFFECT Offered(DROPEFFECT effect, DROPEFFECT allowed) {
    // With copy and move allowed (3), a link (4) gives 4 & 3 = 0 and ends as none; with only move
    // allowed, a copy becomes a move.
    if (effect == DROPEFFECT_NONE || (effect & allowed) == effect) return effect;
    if (effect == DROPEFFECT_COPY && (allowed & DROPEFFECT_MOVE)) return DROPEFFECT_MOVE;
    if (effect == DROPEFFECT_MOVE && (allowed & DROPEFFECT_COPY)) return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

}  // namespace

DROPEFFECT DropEffectOfKeys(std::uint32_t keyState) {
    const bool control = (keyState & MK_CONTROL) != 0, shift = (keyState & MK_SHIFT) != 0;
    if (control && shift) return DROPEFFECT_LINK;
    if (control) return DROPEFFECT_COPY;
    return DROPEFFECT_MOVE;
}

COleDropTarget::~COleDropTarget() { Revoke(); }

bool COleDropTarget::Register(CWnd* pWnd) {
    if (!pWnd || !pWnd->IsWindow() || m_registered || FromWindow(pWnd)) return false;
    m_window.Set(pWnd);
    m_registered = true;
    Targets().push_back(this);
    return true;
}

void COleDropTarget::Revoke() {
    if (!m_registered) return;
    std::erase(Targets(), this);
    m_registered = false;
    m_window.Set(nullptr);
    EndDrag();
}

COleDropTarget* COleDropTarget::FromWindow(const CWnd* pWnd) {
    // Without this test, null would match a target whose own window reference is null.
    if (!pWnd) return nullptr;
    for (COleDropTarget* target : Targets())
        if (target->m_window.Get() == pWnd) return target;
    return nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, const DataObject& data, std::uint32_t keyState, POINT point) {
    CDragDropView* view = DragViewOf(pWnd);
    return view ? view->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, const DataObject& data, std::uint32_t keyState, POINT point) {
    CDragDropView* view = DragViewOf(pWnd);
    return view ? view->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd) {
    if (CDragDropView* view = DragViewOf(pWnd)) view->OnDragLeave();
}

bool COleDropTarget::OnDrop(CWnd* pWnd, const DataObject& data, DROPEFFECT effect, POINT point) {
    CDragDropView* view = DragViewOf(pWnd);
    return view && view->OnDrop(data, effect, point);
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd* pWnd, std::uint32_t keyState, POINT point) {
    CDragDropView* view = DragViewOf(pWnd);
    if (!view) return DROPEFFECT_NONE;
    const DROPEFFECT own = view->OnDragScroll(keyState, point);
    // Any answer but the bare scroll bit goes back unchanged; Answer then looks only at whether
    // that bit is set in it.
    if (own != DROPEFFECT_SCROLL) return own;
    const RECT& c = m_client;
    SIZE direction{0, 0};
    if (point.x >= c.left && point.x < c.right && point.y >= c.top && point.y < c.bottom) {
        // For a client area from 0 to 200 across, x from 0 to 10 scrolls left and 189 to 199
        // scrolls right. Both axes can be set at once in a corner.
        if (point.x < c.left + kScrollInset) direction.cx = -1;
        else if (point.x >= c.right - kScrollInset) direction.cx = 1;
        if (point.y < c.top + kScrollInset) direction.cy = -1;
        else if (point.y >= c.bottom - kScrollInset) direction.cy = 1;
    }
    // The false argument only asks whether the view can scroll this way. Clearing m_scroll makes
    // the next entry into the band wait the full delay again.
    if ((direction.cx == 0 && direction.cy == 0) || !view->OnScrollBy(direction, false)) {
        m_scroll = {};
        return DROPEFFECT_NONE;
    }
    const auto now = std::chrono::steady_clock::now();
    // A new direction, also from an edge into a corner, restarts the delay; clearing m_lastScroll
    // leaves that delay as the only wait before the first line.
    if (direction.cx != m_scroll.cx || direction.cy != m_scroll.cy) {
        m_scroll = direction;
        m_scrollSince = now;
        m_lastScroll = {};
    }
    // No timer runs here, so lines scroll only as calls keep arriving. With calls at 0, 30, 60, 90
    // and 120 ms, the view scrolls at 60 and 120.
    if (now - m_scrollSince >= kScrollDelay && now - m_lastScroll >= kScrollInterval) {
        view->OnScrollBy(direction, true);
        m_lastScroll = now;
    }
    return DROPEFFECT_SCROLL | DropEffectOfKeys(keyState);
}

DROPEFFECT COleDropTarget::Answer(std::uint32_t keyState, POINT point, DROPEFFECT allowed) {
    CWnd* pWnd = GetWindow();
    if (!pWnd || !m_pData) return DROPEFFECT_NONE;
    const DROPEFFECT scroll = OnDragScroll(pWnd, keyState, point);
    DROPEFFECT effect;
    if (scroll & DROPEFFECT_SCROLL) {
        // m_scrolling still holds the previous answer here, so the view is told to leave once, and
        // not at all if it was never entered.
        if (!m_scrolling) OnDragLeave(pWnd);
        m_scrolling = true;
        effect = scroll & ~DROPEFFECT_SCROLL;
    } else {
        effect = m_scrolling ? OnDragEnter(pWnd, *m_pData, keyState, point) : OnDragOver(pWnd, *m_pData, keyState, point);
        m_scrolling = false;
    }
    // Kept without the scroll bit that the return value adds, because Drop passes this effect on
    // to the view.
    m_effect = Offered(effect, allowed);
    return m_effect | (m_scrolling ? DROPEFFECT_SCROLL : DROPEFFECT_NONE);
}

DROPEFFECT COleDropTarget::DragEnter(const DataObject& data, std::uint32_t keyState, POINT point, RECT client,
                                     DROPEFFECT allowed) {
    m_pData = &data;
    m_client = client;
    m_scroll = {};
    // Not entered yet: the view is entered unless the drag arrives in the band.
    m_scrolling = true;
    return Answer(keyState, point, allowed);
}

DROPEFFECT COleDropTarget::DragOver(std::uint32_t keyState, POINT point, RECT client, DROPEFFECT allowed) {
    m_client = client;
    return Answer(keyState, point, allowed);
}

void COleDropTarget::DragLeave() {
    CWnd* pWnd = GetWindow();
    // While scrolling, the view has already been left or was never entered, so it gets no second
    // leave.
    if (pWnd && m_pData && !m_scrolling) OnDragLeave(pWnd);
    EndDrag();
}

bool COleDropTarget::Drop(POINT point) {
    CWnd* pWnd = GetWindow();
    if (!pWnd || !m_pData) {
        EndDrag();
        return false;
    }
    // A refused drop ends as a leave, so that an entered view can remove its feedback.
    if (m_effect == DROPEFFECT_NONE) {
        DragLeave();
        return false;
    }
    // Copied out first because EndDrag clears both members. DragData() is therefore already null
    // inside OnDrop, and an override must use its data argument.
    const DROPEFFECT effect = m_effect;
    const DataObject& data = *m_pData;
    EndDrag();
    return OnDrop(pWnd, data, effect, point);
}

void COleDropTarget::EndDrag() {
    m_pData = nullptr;
    m_scrolling = false;
    m_effect = DROPEFFECT_NONE;
    m_scroll = {};
}
