// WinSys: the operating-system helpers of the desktop programs: starting programs and
// opening documents with optional waiting, the user's special folders, the search path
// and the system version.
//
// The version is that of the Windows the programs were made for, fixed: Windows NT 6.3
// (build 9600), a workstation, 64-bit. So every Windows 9x and NT 4 branch of the
// callers is dead, and every "Vista, 7 or 8 and later" test holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

// ---- Starting programs and opening documents ----

// The Windows text of a system error code (the file errors a program meets); "エラー n"
// for any other code.
std::string SysErrorMessage(std::uint32_t Code);

// Starts the program (Arguments[0]) with the other arguments. The command line quotes
// every argument that does not begin with a double quote (inner quotes doubled) and is
// at most 1023 bytes: a longer one is not started. With Wait, waits in steps of 100 ms
// until the program ends, pumping the program's messages; with Minimize as well, the
// program is minimised meanwhile and cannot be closed or restored. True when the
// program started. The last program started is kept once per process.
bool RunProgram(const std::vector<std::string>& Arguments, bool Wait, bool Minimize);
// Starts the program without a window of its own and waits for it at most Timeout
// milliseconds; one that does not end in time is ended. True when it started and ended
// by itself (whatever its exit code).
bool RunProgramHidden(const std::vector<std::string>& Arguments, std::uint32_t Timeout);
// An outside program of the installation: Name + ".exe" or Name in Folder (ending with
// its separator), else Fallback (the program found on the search path, or empty).
std::string FindToolProgram(const std::string& Folder, const std::string& Name,
                            const std::string& Fallback);
// The command line RunProgram starts, empty when it would be longer than 1023 bytes.
std::string BuildCommandLine(const std::vector<std::string>& Arguments);

// Opens the file with the desktop's program for it; waits as RunProgram does. Shows the
// "no application" box for a file nothing opens, a warning with the error otherwise.
// True when the file was handed over.
bool ShellOpenFile(const std::string& FileName, bool Wait, bool Minimize);

// ---- Folders and the search path ----

// Shell folder numbers (CSIDL).
inline constexpr int kFolderPersonal = 0x05;
inline constexpr int kFolderNetHood = 0x13;
inline constexpr int kFolderAppData = 0x1A;
inline constexpr int kFolderLocalAppData = 0x1C;
inline constexpr int kFolderDesktop = 0x10;

// The folder with a trailing separator; empty for a number the shell does not know here.
std::string GetSpecialFolder(int Folder);
// The documents folder: $XDG_DOCUMENTS_DIR, else ~/Documents.
std::string GetPersonalFolder();
// Network neighbourhood: Linux desktops have none, so this is always empty.
std::string GetNetHoodFolder();
// The path with a separator added unless its last character (never a trail byte) is "/"
// or "\": "\" when the path already uses "\", else "/" (the run-time library's rule).
std::string IncludeTrailingDelimiter(const std::string& Path);
// Appends the program folder (without trailing separator) and Folder to the search path,
// as ";" + program folder + ";" + Folder in the Windows programs; here the separator of
// the search path is ":". False when the search path cannot be read.
bool AddToPathEnv(const std::string& Folder);

// ---- The system version ----

// RtlGetVersion's record (OSVERSIONINFOEXA with its size 284 in the first field of the
// Windows layout; the fields here are the ones the callers read).
struct TOSVersionInfoEx {
    std::uint32_t dwOSVersionInfoSize = 284;
    std::uint32_t dwMajorVersion = 0;
    std::uint32_t dwMinorVersion = 0;
    std::uint32_t dwBuildNumber = 0;
    std::uint32_t dwPlatformId = 0;  // 2: Windows NT
    std::uint8_t wProductType = 0;   // 1 workstation, 2 domain controller, 3 server
};
inline constexpr std::uint8_t kNtWorkstation = 1;

bool GetOSVersionInfo(TOSVersionInfoEx& Info);
// The product type matches (a workstation when asked for one, else anything but one),
// major.minor is at least the given one and, for a non-zero build, the build number is
// at least the given one too (also under a newer major.minor).
bool IsWindowsVersionOrGreater(std::uint32_t Major, std::uint32_t Minor, std::uint32_t Build,
                               bool Workstation);
// The same test on a given version record, for the callers' own records.
bool VersionIsAtLeast(const TOSVersionInfoEx& Info, std::uint32_t Major, std::uint32_t Minor,
                      std::uint32_t Build, bool Workstation);
bool IsWindowsVistaOrLater();
bool IsWindows7OrLater();
bool IsWindows8OrLater();
bool IsWin9x();
bool IsWinNT4();
bool Is64BitWindows();
// The free system resources in percent, which only the 16-bit "User.exe" of the Windows
// 95 family can tell; callers ask only there (IsWin9x). Here that module is missing, so
// the call raises Exception "Faild to call User.exe", as it does on Windows when the
// module cannot be loaded.
int GetFreeSystemResources(int Kind);
