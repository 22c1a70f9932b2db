// CRectItemTracker: the tracker around a selected container item. Beside the class
// library's tracker it can keep the item's width-to-height ratio while a handle is
// dragged (Shift switches it: on while Shift is held, or, with the mode bit 0x8000, off
// while Shift is held), keeps handles of at least 6 pixels, and hatches the inside of an
// item that is open or active in place in blue.
#pragma once

#include <cstdint>

#include "platform/mfc/rect_tracker.h"

class CRectItemTracker : public CRectTracker {
public:
    static constexpr unsigned kKeepAspect = 0x0004;          // keep the ratio now
    static constexpr unsigned kKeepAspectDefault = 0x8000;  // keeping it is the default

    explicit CRectItemTracker(unsigned nMode = 0);

    // The ratio and, at the first tracking of this tracker, the first rectangle are
    // taken; false when the point hits no handle or the drag changed nothing.
    bool Track(CWnd* pWnd, POINT point, bool bAllowInvert = false, CWnd* pWndClipTo = nullptr);
    void Draw(HDC hdc) const;
    void AdjustRect(int nHandle, RECT* lpRect) override;

    unsigned m_nTrackMode;
    double m_dAspect = 1.0;
    std::int32_t m_bOrgSaved = 0;
    RECT m_rectOrg{};

protected:
    bool OnTrackKeyState(unsigned nFlags) override;
    bool OnTrackShift(bool bDown) override;
};
