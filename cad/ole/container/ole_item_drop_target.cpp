/*
 * Filters drags before the base drop target sees them. Entering and scrolling both ask OffersItem
 * and answer DROPEFFECT_NONE for data it turns down; otherwise the base class decides.
 */
#include "cad/ole/container/ole_item_drop_target.h"

#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/pasted_picture.h"

bool COleItemDropTarget::OffersItem(const platform::com::DataObject& data) {
    // StaticFormatOf returns 0 when the data has none of the four picture formats.
    return data.IsDataAvailable(CDorritViewHelper::m_cfObjectDescriptor) ||
           data.IsDataAvailable(CDorritViewHelper::m_cfItemPrivate) || cntr_paste::StaticFormatOf(data) != 0;
}

DROPEFFECT COleItemDropTarget::OnDragEnter(CWnd* pWnd, const platform::com::DataObject& data, std::uint32_t keyState,
                                           POINT point) {
    if (!OffersItem(data)) return DROPEFFECT_NONE;
    return COleDropTarget::OnDragEnter(pWnd, data, keyState, point);
}

DROPEFFECT COleItemDropTarget::OnDragScroll(CWnd* pWnd, std::uint32_t keyState, POINT point) {
    const platform::com::DataObject* data = DragData();
    // Scrolling gets no data argument, so a null DragData() is refused as well.
    if (!data || !OffersItem(*data)) return DROPEFFECT_NONE;
    return COleDropTarget::OnDragScroll(pWnd, keyState, point);
}
