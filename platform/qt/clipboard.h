// The Qt face of the clipboard: the system's clipboard through QClipboard.
#pragma once

namespace platform::qt {

// Makes Qt's clipboard the process's platform::ui clipboard. It works while a
// QGuiApplication exists and finds nothing (puts nothing) otherwise.
void InstallClipboard();

}  // namespace platform::qt
