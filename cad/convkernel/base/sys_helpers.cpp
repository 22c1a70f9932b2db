/*
 * Gathers the kernel's contacts with the system around it: input method state, fonts, OS version,
 * registry flag, mutex probe, file lock and crash report. Two file-level variables carry state
 * between calls, the lazily created CFirstStart object and the load condition;
 * ZuCvUnloadSystemHelpers resets both. Destroying the CFirstStart object is what records that a
 * first start has taken place, so the time of the unload matters. The other functions work from
 * their arguments and what the system reports. SWFilter writes its report into
 * ZuCvCrashTraceFolder and gives up quietly if no file can be made.
 */
#include "cad/convkernel/base/sys_helpers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/text_file.h"
#include "cad/convkernel/base/unload_steps.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/files/files.h"
#include "platform/files/share_lock.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/win/sync/named_mutex.h"
#include "platform/win/system/input_state.h"
#include "platform/win/system/stack_trace.h"
#include "platform/win/system/user_session.h"

namespace win = platform::win;

namespace {

CFirstStart* firstStart = nullptr;
LoadAppCond loadAppCond = LoadAppCondNone;

// data carries the caller's list through the enumeration. A face can be reported several times,
// for instance once per character set, hence the Find before adding. The nonzero result keeps the
// enumeration going.
int CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, std::intptr_t data) {
    auto* list = reinterpret_cast<CStringList*>(data);
    // The bounded length also copes with a name that fills the whole field without a terminator.
    const CString face(font->lfFaceName, static_cast<int>(strnlen(font->lfFaceName, LF_FACESIZE)));
    if (list->Find(face) == nullptr) list->AddTail(face);
    return 1;
}

}  // namespace

int SHGetSpecialFolderIndex(int, unsigned) {
    return -1;
}

int SetIMEEnable(HWND window, int enable) {
    return win::WINNLSEnableIME(window, enable);
}

int SetIMEMode(HWND window, int open) {
    const win::HIMC context = win::ImmGetContext(window);
    if (context == nullptr) return 0;
    const int before = win::ImmGetOpenStatus(context);
    // Both sides are reduced to yes or no, since different nonzero values mean the same state; the
    // status is set just when it really changes.
    if ((before != 0) != (open != 0)) win::ImmSetOpenStatus(context, open);
    win::ImmReleaseContext(window, context);
    // The former state goes back to the caller, who can restore it with a second call. A window
    // without a context also gives 0, the same as closed.
    return before;
}

int GetIMEMode(HWND window) {
    const win::HIMC context = win::ImmGetContext(window);
    if (context == nullptr) return 0;
    const int open = win::ImmGetOpenStatus(context);
    win::ImmReleaseContext(window, context);
    return open;
}

// The ranges include both ends: 0x5A and 0x6F give 1, while 0x5B and 0x70 give 0.
int IsCharVirtualKeyCode(unsigned key) {
    return (key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A) || (key >= 0x60 && key <= 0x6F) ||
                   key == 0x20 || (key >= 0xBA && key <= 0xE2)
               ? 1
               : 0;
}

int IsCharVirtualKey(HWND window) {
    if (window == nullptr) return 0;
    // Once the input method has handled a key, the message carries VK_PROCESSKEY, so the original
    // key is asked of the input method.
    return IsCharVirtualKeyCode(win::ImmGetVirtualKey(window));
}

int GetOSVersionEx(win::OSVERSIONINFOEXA& info) {
    win::RTL_OSVERSIONINFOEXW wide{};
    // The size must be set before the call, because RtlGetVersion tells from it which structure it
    // was given.
    wide.dwOSVersionInfoSize = sizeof wide;
    win::RtlGetVersion(&wide);
    info.dwMajorVersion = wide.dwMajorVersion;
    info.dwMinorVersion = wide.dwMinorVersion;
    info.dwBuildNumber = wide.dwBuildNumber;
    info.dwPlatformId = wide.dwPlatformId;
    info.dwOSVersionInfoSize = sizeof(win::OSVERSIONINFOEXA);
    std::size_t i = 0;
    // Stops one short of the array so that the terminator fits. Just the low byte of each wide
    // character is kept, which preserves ASCII text. Fields of info not assigned in this function
    // keep the caller's values.
    for (; i + 1 < sizeof info.szCSDVersion && wide.szCSDVersion[i] != 0; ++i)
        info.szCSDVersion[i] = static_cast<char>(wide.szCSDVersion[i] & 0xFF);
    info.szCSDVersion[i] = '\0';
    return 1;
}

int GetZuCvEnumFonts(HDC dc, LOGFONTA* font, CStringList* list) {
    if (list == nullptr) return 1;
    // Faces already in the list stay there and count as duplicates, so several calls can collect
    // into one list.
    EnumFontFamiliesExA(dc, font, CollectFace, reinterpret_cast<std::intptr_t>(list), 0);
    return 1;
}

void GetFontInfo(LOGFONTA& font, int bold) {
    font = LOGFONTA{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    // The face name must be set after GetObjectA, which fills the whole structure and would
    // overwrite it.
    qoStrncpy(font.lfFaceName, ZuCvString(16721), LF_FACESIZE);
    if (bold) font.lfWeight = FW_BOLD;
}

int ZuCvAppendStringList(CStringList* to, const CStringList* from) {
    if (to == nullptr || from == nullptr || from->IsEmpty()) return 0;
    for (POSITION pos = from->GetHeadPosition(); pos != nullptr;) to->AddTail(from->GetNext(pos));
    return 1;
}

// ---- Flags and probes ----

CFirstStart::CFirstStart() {
    // The stored flag is 0 until a first session has been recorded, so a missing entry reads as a
    // first start.
    m_nFirstStart = CExtRegistry().ReadBoolean("FirstStart", 0);
    ZuCvDetachAtProcessEnd();
}

CFirstStart::~CFirstStart() {
    // Written at destruction and not at reading, so IsFirstStart gives the same answer for the
    // whole session. If this destructor does not run, the next start counts as the first again.
    if (m_nFirstStart == 0) CExtRegistry().WriteBoolean("FirstStart", 1);
}

int IsFirstStart() {
    // The object is built at the first question; a session that does not ask leaves the registry
    // flag as it was.
    if (firstStart == nullptr) firstStart = new CFirstStart;
    return firstStart->GetValue() == 0 ? 1 : 0;
}

int IsSingleMode() {
    // The handle serves to show that the mutex exists. It is closed at once, since an open handle
    // would keep the mutex alive after its owner has gone.
    win::sync::MutexHandle mutex = win::sync::OpenMutexA("Quennet::QuennetSingleLaunch");
    if (mutex == nullptr) return 0;
    win::sync::CloseHandle(mutex);
    return 1;
}

int IsNightTime() {
    win::SYSTEMTIME now{};
    win::GetLocalTime(&now);
    // Night runs from 22:00 to 4:59: hour 21 gives 0, 22 and 4 give 1, and 5 gives 0.
    return now.wHour < 5 || now.wHour > 21 ? 1 : 0;
}

int GetOEMVersionFromMenuData(const char* folder) {
    CQoPathString path(folder != nullptr && *folder != '\0' ? CString(folder)
                                                            : GetCorlattPath() + "Menu\\Dat\\");
    if (!path.IsFolderString()) path += "\\";
    path += kMenuDataFileName;
    std::vector<std::string> lines;
    if (!ReadTextFileLines(path, lines)) return 0;
    const CString family = ZuCvString(16580);
    const CString edition = ZuCvString(16581);
    for (const std::string& text : lines) {
        CString line(text);
        line.Trim(' ');
        // The first line with either text decides, and the family text wins when both are in one
        // line. The IsEmpty tests are needed because an empty search text would be found in any
        // line. An unreadable file gives 0, like a file without a match.
        if (!family.IsEmpty() && line.Find(family) >= 0) return 0;
        if (!edition.IsEmpty() && line.Find(edition) >= 0) return 1;
    }
    return 0;
}

CZuCvFileLock::CZuCvFileLock(const CQoPathString& path) {
    // The open file is the lock: other readers are admitted as long as the object lives. A failed
    // open is not reported here, and the destructor asks IsOpen for that reason.
    m_file.Open(path.str(), platform::files::kAccessRead, platform::files::kShareRead, false);
}

CZuCvFileLock::~CZuCvFileLock() {
    if (m_file.IsOpen()) m_file.Close();
}

LoadAppCond CZuCvElcStaticInfo::IsLoadApp() {
    return loadAppCond;
}

void CZuCvElcStaticInfo::SetLoadAppFlag(LoadAppCond condition) {
    loadAppCond = condition;
}

// ---- Diagnostics ----

namespace {

// The trace output of the kernel's developers (TRACE): silent in the product.
void ZuCvTrace(const CString&) {}

int DumpRecord(std::uint32_t, CQoDtbRecord* rec, long) {
    CString name, text, line;
    rec->GetDtNode(name);
    // Just character records have a string to fetch; for the others text stays empty and prints as
    // such.
    if (rec->IsCharType()) rec->GetDtCharString(text);
    const char* entity = rec->GetEntityProcName();
    line.Format("  [iElemNo=%d][Name=%s][Str=%s][Entity=%s][Level=%d]\n", static_cast<int>(rec->GetElemNo()),
                name.GetString(), text.GetString(), entity != nullptr ? entity : "", static_cast<int>(rec->GetLevel()));
    ZuCvTrace(line);
    return 0;
}

}  // namespace

void ZuCvDtbDump(CQoFig* fig, int dtbNo) {
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return;
    fig->GetDtbCtrl()->LoopRead(dtbNo, 0, DumpRecord, 0);
    ZuCvTrace("!!!ZuCvDtbDump End!!!\n");
}

CString ZuCvCrashTraceFolder() {
    // The closing slash is needed, because SWFilter appends the file name directly.
    return CString(platform::files::UserDataFolder() + "crash/");
}

long SWFilter(EXCEPTION_POINTERS*) {
    // The context of the exception is not walked: the stack of the calling thread is.
    const std::vector<win::StackFrame> frames = win::CaptureStackTrace(1);
    // Saved before the folder and file calls below can change errno; this is the number that the
    // report prints.
    const int lastError = errno;
    const std::string folder = ZuCvCrashTraceFolder().str();
    platform::files::CreateFolders(folder);
    win::SYSTEMTIME now{};
    win::GetLocalTime(&now);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "SWFilter-%04u%02u%02u-%02u%02u%02u-%d", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond, static_cast<int>(::getpid()));
    int fd = -1;
    // Reports of the same second and process share a stamp, so up to 100 names are tried: the
    // plain one, then "-1" to "-99". O_EXCL makes an existing file fail with EEXIST instead of
    // being overwritten; another error ends the search, as a new name would not help.
    for (int n = 0; n < 100 && fd < 0; ++n) {
        const std::string name = folder + stamp + (n > 0 ? "-" + std::to_string(n) : "") + ".txt";
        fd = ::open(platform::files::NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return 1;
    // On success the stream owns fd, and fclose closes both; on failure fd is still ours and is
    // closed by hand.
    FILE* out = ::fdopen(fd, "w");
    if (out == nullptr) {
        ::close(fd);
        return 1;
    }
    std::fputs("例外発生1。\n", out);
    std::fputs("例外発生2。\n", out);
    std::fputs("例外発生3。\n", out);
    std::fputs("例外発生4。\n", out);
    for (const win::StackFrame& frame : frames) {
        // Symbol names are converted so that they match the CP932 text of the fixed lines.
        if (!frame.symbol.empty())
            std::fprintf(out, "0x%08zx %s() + 0x%zx\n", static_cast<std::size_t>(frame.address),
                         platform::text::Utf8ToCp932(frame.symbol).c_str(),
                         static_cast<std::size_t>(frame.displacement));
        else
            std::fprintf(out, "%08zx, ---", static_cast<std::size_t>(frame.address));
    }
    std::fprintf(out, "GetLastError = %d\n", lastError);
    std::fputs("例外発生5。\n", out);
    std::fclose(out);
    return 1;
}

void ZuCvUnloadSystemHelpers() {
    // Runs the destructor that writes the first-start flag, so the registry has to be usable at
    // this point. With the pointer reset, a repeated call deletes nothing, and a later
    // IsFirstStart reads the flag anew.
    delete firstStart;
    firstStart = nullptr;
    loadAppCond = LoadAppCondNone;
}
