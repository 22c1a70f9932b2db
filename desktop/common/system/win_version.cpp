// The system version of win_sys.h, apart from the program and window helpers so that
// a caller of the version tests alone (the file helpers) needs no user interface.
#include "desktop/common/system/win_sys.h"

#include "platform/vcl/rtl/exceptions.h"

namespace {

// The version the programs were made for (see the header).
constexpr TOSVersionInfoEx kFixedVersion{284, 6, 3, 9600, 2, kNtWorkstation};

}  // namespace

// ---- The system version ----

bool GetOSVersionInfo(TOSVersionInfoEx& Info) {
    Info = kFixedVersion;
    return true;
}

bool VersionIsAtLeast(const TOSVersionInfoEx& Info, std::uint32_t Major, std::uint32_t Minor,
                      std::uint32_t Build, bool Workstation) {
    const bool isWorkstation = Info.wProductType == kNtWorkstation;
    if (isWorkstation != Workstation) return false;
    const bool versionAtLeast =
        Info.dwMajorVersion != Major ? Info.dwMajorVersion > Major : Info.dwMinorVersion >= Minor;
    return versionAtLeast && (Build == 0 || Info.dwBuildNumber >= Build);
}

bool IsWindowsVersionOrGreater(std::uint32_t Major, std::uint32_t Minor, std::uint32_t Build,
                               bool Workstation) {
    TOSVersionInfoEx info;
    return GetOSVersionInfo(info) && VersionIsAtLeast(info, Major, Minor, Build, Workstation);
}

bool IsWindowsVistaOrLater() {
    return IsWindowsVersionOrGreater(6, 0, 0, true);
}
bool IsWindows7OrLater() {
    return IsWindowsVersionOrGreater(6, 1, 0, true);
}
bool IsWindows8OrLater() {
    return IsWindowsVersionOrGreater(6, 2, 0, true);
}

bool IsWin9x() {
    TOSVersionInfoEx info;
    return GetOSVersionInfo(info) && info.dwPlatformId == 1;
}

bool IsWinNT4() {
    TOSVersionInfoEx info;
    return GetOSVersionInfo(info) && info.dwPlatformId == 2 && info.dwMajorVersion == 4;
}

bool Is64BitWindows() {
    return sizeof(void*) == 8;
}

int GetFreeSystemResources(int /*Kind*/) {
    // The 16-bit "User.exe" that answers this exists only on the Windows 95 family.
    throw vcl::Exception("Faild to call User.exe");
}
