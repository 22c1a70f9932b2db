// A figure drawn into a device context through a temporary view: CQoFig::Preview, which
// the figure reaches through its view calls.
#pragma once

#include "platform/win/types.h"

struct HDC__;
class CQoFig;
class CQoSyncUI;

namespace cad::kernel::view {

int PreviewFigure(CQoFig* fig, HDC__* dc, const platform::win::RECT* rect, int flags,
                  CQoSyncUI* sync);

}  // namespace cad::kernel::view
