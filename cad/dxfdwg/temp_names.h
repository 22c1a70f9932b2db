// Names for the exchange layer's temporary files: new empty files "QoA" + four hex
// digits + ".tmp" in the private temporary folder (or, when that cannot be had, the
// user's cache folder, where Windows would take its own folder).
#pragma once

#include <cstdint>

extern "C" {
// 1 when the path names an existing folder; 0 also for a null path and a drive letter
// that names no drive.
std::int32_t qoadIsDirectryExist(const char* path);
// buffer: at least 260 bytes. 1 when a new temporary file now exists under the name
// written there.
std::int32_t qoadGetTempFileName(char* buffer);
}
