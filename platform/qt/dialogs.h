// The Qt face of the message sink: real message boxes and the wait cursor.
#pragma once

namespace platform::qt {

// Routes platform::ui messages to QMessageBox and the wait cursor to the application's
// override cursor. Call once after the QApplication exists.
void InstallMessageDialogs();

}  // namespace platform::qt
