// Where the running program, the converter kernel's library and the product family's
// installation lie; whether the kernel runs inside an OLE control host or on one of the
// unattended build machines; and the assertion hook through which the whole kernel
// passes its diagnostic messages.
//
// Folders are CP932 paths ending with a separator of the kind the path uses ("/" here).
#pragma once

#include "platform/mfc/mfc_string.h"

// The full file name of the running program (GetModuleFileNameA without a module).
CString GetAppFullPath();
// The folder of the converter kernel's own library file (from its extension-module
// record), with its closing separator; empty while the library is detached.
CString GetZuCvCADPath();
// The parent folder of GetZuCvCADPath, with its closing separator: the root of the
// product family's installation.
CString GetCorlattPath();
// The user's documents folder (SHGetSpecialFolderPathA with CSIDL_PERSONAL), without a
// closing separator.
CString GetMyDocumentFolder();

// 1 when the process's application object exists and is an OLE control module.
int IsOLEApplication();
// IsOLEApplication, and the application's name is "QuaskOCX" without regard to case.
int IsOLECorlattApplication();
// Writes the computer's name and "\n" to the debugger output; 1 when the name is one of
// the unattended build machines' (letter case ignored).
int IsHarvikPC();
// The build machines' computer names.
inline constexpr const char* kHarvikBuildMachines[3] = {"HARVIK-BUILD01", "HARVIK-BUILD02",
                                                        "HARVIK-BUILD03"};

// The kernel's assertion hook: never shows anything and never stops the caller. A failed
// condition hands the message and a line end to the debugger output (the CAD kernel's
// debug sink), where developers see it; a held one passes nothing.
void DebugAssert(int condition, const char* message);

// The folder (with its closing separator) of a library file, and the parent of a folder,
// as GetZuCvCADPath and GetCorlattPath derive them.
CString ZuCvFolderOfFile(const char* path);
CString ZuCvParentFolder(const char* folder);
