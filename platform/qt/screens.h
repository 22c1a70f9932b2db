// The screens (Windows' monitors) of the desktop, in place of MonitorFromPoint.
#pragma once

#include <QPoint>

namespace platform::qt {

// MonitorFromPoint with MONITOR_DEFAULTTONULL: true when the point (global pixels) lies
// on one of the screens; false on none, and without a running application.
bool IsOnAnyScreen(const QPoint& point);

}  // namespace platform::qt
