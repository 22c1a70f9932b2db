// FileAccessLog: who touched a figure and when, as the user log and the settings' update
// and creation data store it (48 bytes, the same in memory and in files).
#pragma once

#include <cstdint>

#include "platform/win/types.h"

#pragma pack(push, 1)
struct FileAccessLog {
    platform::win::SYSTEMTIME Time;  // local time
    char User[32];                   // user name, zero-terminated, system code page
};
#pragma pack(pop)
static_assert(sizeof(FileAccessLog) == 48);
