/*
 * Fills the narrow and the wide version record with the same fixed values. Both calls check the
 * size field first, since it tells how much memory the caller really has, and write nothing when
 * it fits neither form.
 */
#include "platform/win/system/os_version.h"

#include <cstring>

namespace platform::win {
namespace {

constexpr char kServicePack[] = "Service Pack 1";

// A template, because the two records share their field names but differ in the character type of
// the text.
template <class Info>
void FillCommon(Info* info) {
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = kVersionPlatformNt;
}

template <class Info>
void FillExtended(Info* info) {
    info->wServicePackMajor = 1;
    info->wServicePackMinor = 0;
    info->wSuiteMask = 0x0100;  // VER_SUITE_SINGLEUSERTS: a workstation
    info->wProductType = VER_NT_WORKSTATION;
    info->wReserved = 0;
}

}  // namespace

LONG RtlGetVersion(RTL_OSVERSIONINFOEXW* info) {
    // The short form ends where the service-pack numbers start: 20 bytes of numbers and 128
    // two-byte characters make 276.
    constexpr DWORD kShort = offsetof(RTL_OSVERSIONINFOEXW, wServicePackMajor);
    if (info == nullptr ||
        (info->dwOSVersionInfoSize != sizeof(RTL_OSVERSIONINFOEXW) && info->dwOSVersionInfoSize != kShort))
        return static_cast<LONG>(0xC000000D);
    FillCommon(info);
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    for (std::size_t i = 0; kServicePack[i] != '\0'; ++i) info->szCSDVersion[i] = kServicePack[i];
    if (info->dwOSVersionInfoSize == sizeof(RTL_OSVERSIONINFOEXW)) FillExtended(info);
    return 0;
}

BOOL GetVersionExA(OSVERSIONINFOEXA* info) {
    constexpr DWORD kShort = offsetof(OSVERSIONINFOEXA, wServicePackMajor);
    if (info == nullptr ||
        (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA) && info->dwOSVersionInfoSize != kShort))
        return 0;
    FillCommon(info);
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::memcpy(info->szCSDVersion, kServicePack, sizeof kServicePack);
    // A short record ends at byte 148, so writing these fields would run past the caller's memory.
    if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA)) FillExtended(info);
    return 1;
}

}  // namespace platform::win
