// The Qt face of the message sink: real message boxes and the wait cursor.
#pragma once

#include <QString>

namespace platform::qt {

// Routes platform::ui messages to QMessageBox and the wait cursor to the application's
// override cursor. Call once after the QApplication exists.
void InstallMessageDialogs();

// The caption of message boxes whose message names none (the program's title).
void SetMessageCaption(const QString& Caption);

}  // namespace platform::qt
