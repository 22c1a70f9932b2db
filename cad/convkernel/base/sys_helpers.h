// The converter kernel's meeting points with the system: the special-folder icon, the
// input method, the system version, fonts, the first-start flag, the probe whether the
// family's CAD program runs in single mode, a read lock on a file, the edition test of
// the family's menu data, and the crash trace of an unhandled exception.
#pragma once

#include <cstdint>

#include "cad/kernel/util/path_string.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/disk_file.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win/system/os_version.h"

// ---- Special folder ----

// The icon index of the special folder in the system image list
// (SHGetSpecialFolderLocation, SHGetFileInfoA with the caller's SHGetFileInfo flags); -1 for a negative CSIDL
// value or a folder whose location cannot be had. The desktop here keeps no system image
// list, so no folder's location can be had: -1.
int SHGetSpecialFolderIndex(int csidl, unsigned flags);

// ---- Input method and keys (the window first) ----

// WINNLSEnableIME's result.
int SetIMEEnable(HWND window, int enable);
// 0 when the window has no input context; else the open status before the call, after
// opening or closing it as asked.
int SetIMEMode(HWND window, int open);
// The open status of the window's input context, 0 without one.
int GetIMEMode(HWND window);
// 0 for no window; else whether the key the input method took (ImmGetVirtualKey) is a
// character key (IsCharVirtualKeyCode).
int IsCharVirtualKey(HWND window);
// A digit 0x30-0x39, a letter 0x41-0x5A, a numeric-pad key 0x60-0x6F, the space bar
// 0x20 or a key from 0xBA to 0xE2: 1, else 0.
int IsCharVirtualKeyCode(unsigned virtualKey);

// ---- System and fonts ----

// The true system version (RtlGetVersion): major, minor, build, platform and the
// service-pack text (low byte of each unit) into the record, whose size field becomes
// 156; the record's other fields stay. 1.
int GetOSVersionEx(platform::win::OSVERSIONINFOEXA& info);
// Adds to the list every face name of the screen's font families that match the font
// description (EnumFontFamiliesExA) and that the list lacks, at its end. 1.
int GetZuCvEnumFonts(HDC dc, LOGFONTA* font, CStringList* list);
// The description of the system's default GUI font with the face name "MS UI Gothic"
// (string 16721), bold (700) when asked.
void GetFontInfo(LOGFONTA& font, int bold);
// Appends every string of `from` to the end of `to`: 1 when it appended any.
int ZuCvAppendStringList(CStringList* to, const CStringList* from);

// ---- Flags and probes ----

// The registry flag "FirstStart" of the converter kernel's store as this process first
// asked for it.
class CFirstStart {
public:
    CFirstStart();
    // Writes "FirstStart" = 1 when the flag read 0.
    virtual ~CFirstStart();
    CFirstStart(const CFirstStart&) = delete;
    CFirstStart& operator=(const CFirstStart&) = delete;
    int GetValue() const { return m_nFirstStart; }

private:
    int m_nFirstStart = 0;
};
// 1 when "FirstStart" was 0 (or missing) when the process first asked: every process
// that asks before the library unloads in the first one sees 1; the flag is set when the
// library goes.
int IsFirstStart();

// 1 when a mutex named "Quennet::QuennetSingleLaunch" exists.
int IsSingleMode();
// 1 from 22:00 to 4:59 local time.
int IsNightTime();
// 1 when the family's menu data file (in `folder`, else in "Menu\Dat\" of the install
// root) names the OEM edition (string 16581) on a line before any line that names the
// family (string 16580); 0 otherwise, also without the file. An empty edition name never
// matches.
int GetOEMVersionFromMenuData(const char* folder);
inline constexpr char kMenuDataFileName[] = "ZuMenu.dat";

// Holds the file open for reading (CStdioFile, typeText | shareDenyWrite) while it
// lives, so that nobody writes it meanwhile; an open that fails holds nothing.
class CZuCvFileLock {
public:
    explicit CZuCvFileLock(const CQoPathString& path);
    virtual ~CZuCvFileLock();
    CZuCvFileLock(const CZuCvFileLock&) = delete;
    CZuCvFileLock& operator=(const CZuCvFileLock&) = delete;
    bool IsLocked() const { return m_file.IsOpen(); }

private:
    CDiskFile m_file;
};

enum LoadAppCond : int { LoadAppCondNone = -1 };

// One process-wide load condition that a host may set (-1 at the start).
class CZuCvElcStaticInfo : public CObject {
public:
    static LoadAppCond IsLoadApp();
    static void SetLoadAppFlag(LoadAppCond condition);
};

// ---- Diagnostics ----

class CQoFig;

// Reads every record of the figure's element database and passes a line of each
// ("  [iElemNo=%d][Name=%s][Str=%s][Entity=%s][Level=%d]\n": number, node name, text,
// entity process, level) and "!!!ZuCvDtbDump End!!!\n" to the trace output, which is
// silent in the product: nothing is written anywhere.
void ZuCvDtbDump(CQoFig* fig, int dtbNo);

struct EXCEPTION_POINTERS;

// The unhandled-exception filter: writes the stack of the calling thread (the one that
// failed, when a handler calls it) with the function names it finds to a new file of its
// own in ZuCvCrashTraceFolder(), and returns 1 (EXCEPTION_EXECUTE_HANDLER). Nothing is
// shown; when no file can be made, nothing is written.
long SWFilter(EXCEPTION_POINTERS* info);
// The folder of the crash traces: "crash/" in the user's data folder.
CString ZuCvCrashTraceFolder();
