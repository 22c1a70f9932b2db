// The converter kernel's ties to its surroundings: where the CAD application and its
// plug-ins live, whether a folder lies in the user's synchronised cloud folder, a
// recursive file search, starting another program, the message box, the network folder
// of the family's database engine, and the FAQ page of an application.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

// Inside an OLE control host "Quennet.exe" in the converter kernel's folder, else the
// running program.
CString GetZuCvCADAppFullPath();
// "ZuPlugins" in the converter kernel's folder, with its closing separator.
CString GetZuCvCADPluginsPath();

// 1 when the folder exists and is the user's cloud folder (the registry's "UserFolder"
// of "Software\Microsoft\Windows\CurrentVersion\SkyDrive") or lies below it; folders
// are compared whole, without letter case, so "C:\OneDrive2" is not inside "C:\OneDrive".
int IsSKyDriveFolder(const char* folder);

// Appends to the list the full path of every entry of the folder (every subfolder's
// first, with recursive) whose extension with its dot equals `extension` without letter
// case; an empty extension takes every entry, folders too. The list's count afterwards.
int ZuSearchFile(const char* folder, const char* extension, CStringList& list, int recursive);

// Starts the program of the first text with the other texts as its arguments, each as it
// stands (blanks and quotes included; empty texts are left out), while the main window
// shows the wait cursor (and, with hide, is hidden); with wait, waits until the program
// ends. Non-zero when the program started. A command line that Windows would have needed
// for the texts (each non-empty one in double quotes, one blank between texts) of more
// than 519 bytes is refused: nothing starts and the result is 0.
int ExecuteApplication(const CStringArray& texts, int hide, int wait);
int ExecuteApplication(const CStringArray& texts, int flag);
inline constexpr int kMaxCommandLineBytes = 519;

// The application's message box (the message sink; MB_ type flags) and its answer.
// Unattended builds: when the environment variable "ZUCV_UNATTENDED" is "1" and the
// computer is one of the build machines (IsHarvikPC), nothing is shown, the text goes to
// the debugger output and the answer is 5 (IDIGNORE).
int ZuMessageBox(const char* text, unsigned type, int helpContext);

// Writes the family's database network folder as "NetDir" of the key
// "SoftWare\Corlatt\Quennet\Paradox": the install root, or the "NetDir" of section
// "Paradox" of "BDESetting.ini" there when that is set (whole, however long). 1 the first
// time in the process (until the library unloads), 0 afterwards without writing.
int SetNetFileDirManager();

// Opens the "URL" of the application's section of "Setting\FAQURL.ini" in the converter
// kernel's folder with the desktop's opener: 1, else 0 (no file, no address, the opener
// failed).
int ShowFaqUrl(const char* application);
