// The views that the database control draws a record on and erases it from, inline for
// the writes and updates of every record, which ask for them first.
#pragma once

#include "cad/kernel/dtb/qo_dtb_view_calls.h"
#include "cad/kernel/dtb/qo_fig_base.h"

namespace dtb_views {

// The views of a figure's part and the calls to them; null when the figure has none or
// the calls are not installed.
inline CQoViewCtrl* ViewsOf(const CQoFigBase& part, const DtbViewCalls** calls) {
    *calls = GetDtbViewCalls();
    CQoViewCtrl* views = part.GetViewCtrl();
    return *calls != nullptr ? views : nullptr;
}

// Whether there is a view to draw on: a record changed on a figure without one would
// otherwise be read again only to be drawn nowhere.
inline bool HasViews(CQoViewCtrl* views, const DtbViewCalls* calls) {
    return calls->HasViews == nullptr || calls->HasViews(views) != 0;
}

// The views when there is one to draw on, else null.
inline CQoViewCtrl* DrawnViews(const CQoFigBase& part, const DtbViewCalls** calls) {
    CQoViewCtrl* views = ViewsOf(part, calls);
    return views != nullptr && HasViews(views, *calls) ? views : nullptr;
}

}  // namespace dtb_views
