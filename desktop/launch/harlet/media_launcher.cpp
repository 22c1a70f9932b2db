#include "desktop/launch/harlet/media_launcher.h"

#include <QDir>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/launch/common/launch_checks.h"
#include "desktop/launch/common/work_folders.h"
#include "desktop/launch/harlet/state_view.h"
#include "platform/qt/qt_text.h"
#include "platform/text/text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/rtl/format.h"
#include "platform/win/sync/named_mutex.h"

namespace mutexes = platform::win::sync;
namespace win = platform::win;

int GetWindowsVersionCode(const win::OSVERSIONINFOEXA& Info, bool ServerR2) {
    const win::DWORD major = Info.dwMajorVersion;
    const win::DWORD minor = Info.dwMinorVersion;
    const bool workstation = Info.wProductType == win::VER_NT_WORKSTATION;
    if (Info.dwPlatformId == 1) {  // VER_PLATFORM_WIN32_WINDOWS
        if (major != 4) return -1;
        if (minor == 0) return 0;
        if (minor == 10) return Info.szCSDVersion[1] == 'A' ? 2 : 1;
        if (minor == 90) return 3;
        return -1;
    }
    if (Info.dwPlatformId != win::kVersionPlatformNt) return -1;
    if (major <= 4) return 4;
    if (major == 5) {
        if (minor == 0) return 5;
        if (minor == 1) return 6;
        if (minor == 2) return ServerR2 ? 12 : 7;
        return -1;
    }
    if (major == 6) {
        switch (minor) {
            case 0: return workstation ? 8 : 10;
            case 1: return workstation ? 9 : 11;
            case 2: return workstation ? 13 : 14;
            case 3: return workstation ? 15 : 16;
            default: return -1;
        }
    }
    return -1;
}

int GetWindowsVersionCode() {
    win::OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!win::GetVersionExA(&info)) return -1;
    // The launcher declares no newer system: a later one reports itself as 6.2.
    if (info.dwPlatformId == win::kVersionPlatformNt &&
        (info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion > 2))) {
        info.dwMajorVersion = 6;
        info.dwMinorVersion = 2;
    }
    return GetWindowsVersionCode(info);
}

int GetServicePackNumber(const char* ServicePackText) {
    const std::string_view text(ServicePackText, strnlen(ServicePackText, 128));
    if (text.size() <= 12) return 0;
    std::string rest(text.substr(12));
    const auto first = rest.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    rest = rest.substr(first, rest.find_last_not_of(' ') - first + 1);
    char* end = nullptr;
    const long value = std::strtol(rest.c_str(), &end, 10);
    return end && *end == '\0' && end != rest.c_str() ? static_cast<int>(value) : 0;
}

int GetServicePackNumber() {
    win::OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!win::GetVersionExA(&info)) return 0;
    return GetServicePackNumber(info.szCSDVersion);
}

bool IsOsUnsupported(int VersionCode, int ServicePack) {
    return VersionCode <= 5 || (VersionCode == 6 && ServicePack <= 1);
}

bool IsOsUnsupported() {
    const int code = GetWindowsVersionCode();
    return IsOsUnsupported(code, code == 6 ? GetServicePackNumber() : 0);
}

bool ConfirmStart() {
    platform::vcl::Application()->SetTitle(kLauncherTitle);
    return ConfirmAction("起動します");
}

void CopyPackToWorkFolder(const std::string& LauncherFolder, const std::string& TemporaryBase) {
    const std::string work = TemporaryBase + "VETTORE/";
    ForceDirectoriesEx(work);
    CopyFileOverwrite(LauncherFolder + kMediaPackName, work + kMediaPackName);
}

void ExtractInspector(const std::string& LauncherFolder, const std::string& WorkFolder,
                      const TInspectorUser::FreeSpaceQuery& FreeSpace, UNGastrell_DLL::TGastrellBinding& Binding) {
    const std::string pack = WorkFolder + kMediaPackName;
    TInspectorUser user(LauncherFolder, Binding);
    if (FreeSpace) user.FreeSpace = FreeSpace;
    if (!user.Bound()) {
        ShowError("Gastrell.DLL が見つかりません。");
        return;
    }
    user.SetPackFile(pack);
    user.SetOutputFolder(WorkFolder + "Execute/");
    const std::uint32_t needed = user.GetNeededSize();
    if (!user.HasEnoughSpace(WorkFolder, needed)) {
        ShowWarning(ExtractDriveRoot(WorkFolder) + " ドライブ内に " + FormatByteSize(needed) +
                    " 以上の空き領域が無いため、「アルヴェン」が起動できません。\r\r"
                    "空き領域を確保した後に、再度実行してください。");
        return;
    }
    std::int32_t result;
    {
        TfrmInspStateView view(nullptr);
        view.SetTitle("アルヴェン 起動準備中...");
        view.show();
        SetExtractProgressView(&view);
        user.Callback = ExtractProgress;
        result = user.Extract();
        SetExtractProgressView(nullptr);
        view.Close();
    }
    if (result != kPackOk)
        ShowError(platform::vcl::Format("アルヴェン 起動準備中にエラーが発生しました。(%d)", static_cast<int>(result)));
    ForceDeleteFile(pack);
}

bool StartStarter(const std::string& UnpackFolder, const std::string& LauncherFolder) {
    return RunProgram({UnpackFolder + "Pellory.exe", LauncherFolder}, false, false);
}

void LaunchFromMedia(const std::string& LauncherFolder, const TInspectorUser::FreeSpaceQuery& FreeSpace,
                     UNGastrell_DLL::TGastrellBinding& Binding) {
    if (IsOsUnsupported()) {
        ShowInformation(
            "動作環境外の「OS」のため、「アルヴェン」を起動することができません。\r\r"
            "以下の「OS」でご使用ください。\r"
            "Windows XP SP2 以上 / Windows Vista / Windows 7");
        return;
    }
    if (RefuseSpecialFolder(LauncherFolder)) return;
    if (mutexes::MutexHandle other = mutexes::OpenMutexA(kLauncherMutexName)) {
        mutexes::CloseHandle(other);
        return;
    }
    if (!NoInspectorWindow() || !ConfirmStart()) return;
    mutexes::MutexHandle mutex = mutexes::CreateMutexA(kLauncherMutexName);

    const std::string base = TemporaryBase();
    const std::string work = base + "VETTORE/";
    // The work folder is ours alone: it goes without following a link out of it.
    DeleteTreeNoFollow(work);
    ProcessMessages();
    CopyPackToWorkFolder(LauncherFolder, base);
    ProcessMessages();
    // The programs started later inherit the work folder as their current folder.
    QDir::setCurrent(QString::fromStdString(platform::text::ToUtf8(work)));
    ExtractInspector(LauncherFolder, work, FreeSpace, Binding);
    ProcessMessages();
    StartStarter(work + "Execute/", LauncherFolder);
    mutexes::CloseHandle(mutex);
}
