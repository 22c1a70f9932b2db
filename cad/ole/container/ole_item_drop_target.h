// COleItemDropTarget: the drop target a view helper registers for its view. It lets
// through to the view only drags whose data offers an object descriptor or the host's
// private item format, and the static pictures that a drop from the desktop brings
// without a descriptor (the helper takes those as it pastes them); it scrolls the view
// only for such drags.
#pragma once

#include "platform/mfc/ole_drop_target.h"

class COleItemDropTarget : public COleDropTarget {
public:
    // The data offers a descriptor, the host's item or a static picture.
    static bool OffersItem(const platform::com::DataObject& data);

    // None for other data; else the view's answer.
    DROPEFFECT OnDragEnter(CWnd* pWnd, const platform::com::DataObject& data, std::uint32_t keyState,
                           POINT point) override;
    // None (no scrolling) for other data; else the base's scrolling.
    DROPEFFECT OnDragScroll(CWnd* pWnd, std::uint32_t keyState, POINT point) override;
};
