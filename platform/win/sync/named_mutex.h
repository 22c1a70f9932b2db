// Named mutexes, in place of CreateMutexA and OpenMutexA: a name that every process of
// the user sees, which programs use to tell whether another program runs ("a mutex of
// that name exists").
//
// A mutex is a lock file below $XDG_RUNTIME_DIR (else the private temporary folder): each
// handle holds a shared flock on it, and the mutex exists while any handle of any process
// holds one. The lock goes with the handle when it is closed or its process ends, so a
// crashed program leaves no mutex behind; the file itself stays and means nothing.
// Names are compared byte for byte, as Windows compares them.
//
// Ownership is a second lock file beside the first, held exclusively by the owning handle;
// a wait polls for it. Each handle owns on its own (two handles of one process exclude
// each other), and a handle that owns already takes it again, counting, as the owning
// thread does on Windows. Closing the handle or ending the process gives ownership up.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::win::sync {

struct NamedMutex;
using MutexHandle = NamedMutex*;

// CreateMutexA without ownership: a handle to the mutex of the name, made when it does
// not exist; *alreadyExisted (may be null) tells whether it existed before (Windows'
// ERROR_ALREADY_EXISTS). Null for an empty name, a name too long for a file name (more
// than 120 bytes) or a lock file that cannot be made.
MutexHandle CreateMutexA(std::string_view name, bool* alreadyExisted = nullptr);

// OpenMutexA: a handle when a mutex of the name exists, else null (ERROR_FILE_NOT_FOUND).
MutexHandle OpenMutexA(std::string_view name);

// CloseHandle: gives the handle up, with any ownership it holds; the mutex ends with its
// last handle. Null is ignored.
void CloseHandle(MutexHandle mutex);

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
inline constexpr std::uint32_t kWaitObject0 = 0;
inline constexpr std::uint32_t kWaitTimeout = 258;
inline constexpr std::uint32_t kWaitFailed = 0xFFFFFFFF;

// WaitForSingleObject: takes ownership within `milliseconds` (kInfinite: no limit) and
// answers kWaitObject0, else kWaitTimeout; kWaitFailed for a null handle or a lock file
// that cannot be opened.
std::uint32_t WaitForSingleObject(MutexHandle mutex, std::uint32_t milliseconds);

// ReleaseMutex: gives one count of ownership back; false when the handle does not own.
bool ReleaseMutex(MutexHandle mutex);

}  // namespace platform::win::sync
