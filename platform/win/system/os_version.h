// The version of the system, in place of RtlGetVersion and GetVersionEx: a fixed
// Windows NT 6.1 (build 7601, Service Pack 1), the system the programs were made for, so
// that every branch for older platforms stays unused.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

namespace platform::win {

inline constexpr DWORD VER_NT_WORKSTATION = 1;
inline constexpr DWORD kVersionPlatformNt = 2;  // VER_PLATFORM_WIN32_NT

// OSVERSIONINFOEXA: 156 bytes.
struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXA) == 156);
static_assert(offsetof(OSVERSIONINFOEXA, wServicePackMajor) == 148);

// RTL_OSVERSIONINFOEXW: the wide record of the run-time library, 284 bytes.
struct RTL_OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
static_assert(sizeof(RTL_OSVERSIONINFOEXW) == 284);

// RtlGetVersion: fills every field when the size field is that of the wide record (284)
// or of its short form without the service-pack numbers (276); 0 (STATUS_SUCCESS), else
// 0xC000000D (STATUS_INVALID_PARAMETER) and the record is untouched.
LONG RtlGetVersion(RTL_OSVERSIONINFOEXW* info);

// GetVersionExA on the extended record: the same values in narrow text; 0 when the size
// field is neither 156 nor the short 148, else 1.
BOOL GetVersionExA(OSVERSIONINFOEXA* info);

}  // namespace platform::win
