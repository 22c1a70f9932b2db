// The class library's drop target: a command target registered for a window, which the
// window layer calls while a drag moves over that window, as OLE calls the target a
// window registered (platform/qt/drop_window.h does so from Qt's drag events). The
// drag's data is a data object read through as it is asked for.
//
// The base answers as the class library's does: it asks the window when the window is a
// window that takes drags (a view that is also a CDragDropView), and it scrolls such a
// view while the cursor rests in the band along the inside of its edges. A derived
// target filters what reaches the view.
//
// One user-interface thread only.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/com/data_object.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/track_messages.h"
#include "platform/mfc/weak_ref.h"
#include "platform/win/types.h"

using platform::win::POINT;
using platform::win::RECT;
using platform::win::SIZE;

// Drop effects, as OLE gives them; the scroll bit rides on one of the others.
using DROPEFFECT = std::uint32_t;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;
inline constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000u;

// Key states of a drag beside the mouse buttons and Shift and Control.
constexpr unsigned MK_MBUTTON = 0x0010;
constexpr unsigned MK_ALT = 0x0020;

// The effect the keys ask for: link with Control and Shift, copy with Control, move
// otherwise.
DROPEFFECT DropEffectOfKeys(std::uint32_t keyState);

// What a view answers while a drag runs over its window (the class library's view has
// these; a view here that takes drags derives from CView and this).
class CDragDropView {
public:
    virtual ~CDragDropView() = default;
    virtual DROPEFFECT OnDragEnter(const platform::com::DataObject&, std::uint32_t, POINT) { return DROPEFFECT_NONE; }
    virtual DROPEFFECT OnDragOver(const platform::com::DataObject&, std::uint32_t, POINT) { return DROPEFFECT_NONE; }
    virtual void OnDragLeave() {}
    // True when the drop was taken.
    virtual bool OnDrop(const platform::com::DataObject&, DROPEFFECT, POINT) { return false; }
    // DROPEFFECT_SCROLL leaves scrolling to the drop target; any other answer is the
    // target's.
    virtual DROPEFFECT OnDragScroll(std::uint32_t, POINT) { return DROPEFFECT_SCROLL; }
    // Scrolls by one line in each direction given (-1, 0 or 1 per axis) when bDoScroll
    // is set; whether the view can scroll so, in any case.
    virtual bool OnScrollBy(SIZE, bool) { return false; }
};

class COleDropTarget : public CCmdTarget {
public:
    // The band along the inside of a view's edges that scrolls it (pixels), the time
    // the cursor rests in it before the first line, and between lines.
    static constexpr int kScrollInset = 11;
    static constexpr std::chrono::milliseconds kScrollDelay{50}, kScrollInterval{50};

    COleDropTarget() = default;
    // Withdraws the registration.
    ~COleDropTarget() override;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Registers the target for the window; false when the window does not exist, has a
    // target already, or this target serves a window.
    bool Register(CWnd* pWnd);
    // Withdraws the registration; nothing without one.
    void Revoke();
    CWnd* GetWindow() const { return m_window.Get(); }
    // The target registered for the window, or null.
    static COleDropTarget* FromWindow(const CWnd* pWnd);

    // The view's answers (none for a window that is not a view taking drags).
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, const platform::com::DataObject& data, std::uint32_t keyState,
                                   POINT point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, const platform::com::DataObject& data, std::uint32_t keyState,
                                  POINT point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual bool OnDrop(CWnd* pWnd, const platform::com::DataObject& data, DROPEFFECT effect, POINT point);
    // In the band of a view that can scroll that way: DROPEFFECT_SCROLL with the keys'
    // effect, the view scrolled by a line once the cursor has rested long enough;
    // otherwise none (the drag goes to the view).
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, std::uint32_t keyState, POINT point);

    // ---- What the window layer calls during a drag over the registered window ----
    // The data stays the layer's until DragLeave or Drop; client is the window's client
    // rectangle; allowed the effects the drag's source offers. The answer is the
    // effect, one the source offers (copy and move stand in for each other), with the
    // scroll bit while the view scrolls; none refuses the drop here.
    DROPEFFECT DragEnter(const platform::com::DataObject& data, std::uint32_t keyState, POINT point, RECT client,
                         DROPEFFECT allowed);
    DROPEFFECT DragOver(std::uint32_t keyState, POINT point, RECT client, DROPEFFECT allowed);
    void DragLeave();
    // The drop with the effect last answered; true when it was taken.
    bool Drop(POINT point);

protected:
    // The data of the drag running over the window, or null.
    const platform::com::DataObject* DragData() const { return m_pData; }

private:
    // Scrolling, or the view's answer: entered anew when the drag comes out of the band
    // (or first arrives), left when the view starts to scroll so that its feedback goes.
    DROPEFFECT Answer(std::uint32_t keyState, POINT point, DROPEFFECT allowed);
    void EndDrag();

    platform::mfc::WeakRef<CWnd> m_window;
    bool m_registered = false;
    const platform::com::DataObject* m_pData = nullptr;
    RECT m_client{};
    // The view scrolls (it has no drag of its own then); the effect last answered.
    bool m_scrolling = false;
    DROPEFFECT m_effect = DROPEFFECT_NONE;
    // The direction the view scrolls in (0, 0: not scrolling), since when the cursor
    // rests in the band and when the view last scrolled.
    SIZE m_scroll{};
    std::chrono::steady_clock::time_point m_scrollSince, m_lastScroll;
};
