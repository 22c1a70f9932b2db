// Path helpers of the kernel: splitting paths, joining a relative path to a base file,
// the kernel's temporary folder and temporary files, the file of a module, and loading a
// library with its folder in front of the search path for the time of the load.
//
// Paths are CP932 texts of at most 259 bytes (buffers of 260, MAX_PATH). Every search for
// a separator is double-byte aware: the trail byte 0x5C of "表" is never a backslash.
// Paths written with "\" (Windows' form, as deliverables and parameter files hold them)
// and paths written with "/" (this platform's) are both taken; a result is written in
// the form its input used.
//
// The temporary folder and the search path are process-wide and not locked; the kernel
// uses them from its user-interface thread.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win/resources/modules.h"
#include "platform/win/types.h"

using platform::win::DWORD;

inline constexpr int kQoMaxPath = 260;  // MAX_PATH, with the terminating zero

// The four parts of a path as the C run time splits it: drive ("C:", at most 2
// characters), folder (with its leading and closing separator), file name, extension
// (with its point). Each output may be null; drive needs 3 bytes, the others 256, and a
// part that does not fit is cut at a character boundary. 0 for a null path, else 1.
int qoSplitPath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Joins the relative path to the base (a file path, or a folder path ending in a
// separator): "." steps are dropped, ".." steps climb, but never above the root. A path
// with a drive or starting with a separator is copied unchanged. The result (260 bytes)
// is cut at a character boundary when it is longer.
void qoRelPathToAbs(char* result, const char* relative, const char* base);

// The file of the module (null: the program), its links resolved, into the buffer. As
// Windows' long-path function: the length without the terminating zero; the size needed
// with it when the buffer is too small (nothing copied); 0 when the module has no file
// (a data module) or the buffer is null.
DWORD qoGetModuleFileName(platform::win::resources::ModuleHandle module, char* buffer, DWORD size);

// Sets the kernel's temporary folder (at most 259 bytes, used as given; null clears it).
void qoSetTempPath(const char* folder);
// The kernel's temporary folder when it exists, else this user's private temporary
// folder, else the user's cache folder, with a closing separator; at most size - 1 bytes
// are written. The length written.
DWORD qoGetTempPath(DWORD size, char* buffer);
CString qoGetTempPath();
// A new empty file in qoGetTempPath(): the first three characters of the prefix (null:
// "Temp"), four hexadecimal digits, ".tmp". The caller deletes it; empty on failure.
CString qoGetTempFileName(const char* prefix = nullptr);

// Puts the folder in front of the process's search path "PATH" (this platform's list
// separator ":"; a missing PATH becomes the folder). The value before the change.
CString qoAttachEnvPath(const char* folder);
// Takes the first entry that is the folder out of "PATH". The value before the change.
CString qoDetachEnvPath(const char* folder);

// Loads the library at the path (platform/win/dynlib's LoadLibrary) with its folder in
// front of "PATH" during the load only, in the default floating-point environment, the
// caller's restored after it. Null when it does not load
// (platform::win::resources::LastLoadError tells why).
platform::win::resources::ModuleHandle qoLoadLibrary(const char* path);
