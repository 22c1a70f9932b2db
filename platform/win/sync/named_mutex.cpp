#include "platform/win/sync/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/files/user_folders.h"
#include "platform/text/text.h"

namespace platform::win::sync {

struct NamedMutex {
    int fd = -1;
    std::string ownerFile;  // the lock file of ownership
    int ownerFd = -1;       // open while the handle owns
    int owned = 0;          // counts of ownership taken
};

namespace {

constexpr std::size_t kMaxNameBytes = 120;

// The user's runtime folder as a native path with a trailing "/".
std::string LockFolder() {
    const std::string folder = files::UserRuntimeFolder();
    return folder.empty() ? std::string() : text::ToUtf8(folder);
}

// The lock file of a name: its bytes with every byte other than a letter, a digit, "-"
// or "_" written as "%" and two hexadecimal digits, so that "\", "/" and "::" in names
// stay in one file name and different names give different files.
std::string LockFile(std::string_view name, const char* kind = "mutex-") {
    const std::string folder = LockFolder();
    if (folder.empty()) return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string file = folder + kind;
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (plain) {
            file += static_cast<char>(c);
        } else {
            file += '%';
            file += kHex[c >> 4];
            file += kHex[c & 0xF];
        }
    }
    return file;
}

int FlockRetrying(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// True when some handle holds the lock file open: an exclusive lock cannot be had.
bool Held(int fd) {
    if (FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0) {
        FlockRetrying(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

MutexHandle Hold(int fd, std::string_view name) {
    if (FlockRetrying(fd, LOCK_SH) != 0) {
        ::close(fd);
        return nullptr;
    }
    return new NamedMutex{fd, LockFile(name, "owner-"), -1, 0};
}

}  // namespace

MutexHandle CreateMutexA(std::string_view name, bool* alreadyExisted) {
    if (alreadyExisted != nullptr) *alreadyExisted = false;
    if (name.empty() || name.size() > kMaxNameBytes) return nullptr;
    const std::string file = LockFile(name);
    if (file.empty()) return nullptr;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    if (alreadyExisted != nullptr) *alreadyExisted = Held(fd);
    return Hold(fd, name);
}

MutexHandle OpenMutexA(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return nullptr;
    const std::string file = LockFile(name);
    if (file.empty()) return nullptr;
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (!Held(fd)) {
        ::close(fd);
        return nullptr;
    }
    return Hold(fd, name);
}

void CloseHandle(MutexHandle mutex) {
    if (mutex == nullptr) return;
    if (mutex->ownerFd >= 0) ::close(mutex->ownerFd);
    ::close(mutex->fd);
    delete mutex;
}

std::uint32_t WaitForSingleObject(MutexHandle mutex, std::uint32_t milliseconds) {
    if (mutex == nullptr) return kWaitFailed;
    if (mutex->owned > 0) {
        ++mutex->owned;
        return kWaitObject0;
    }
    const int fd = ::open(mutex->ownerFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return kWaitFailed;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Short polls first, so that an uncontended or briefly held mutex is taken at once.
    std::chrono::milliseconds pause(1);
    for (;;) {
        if (FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0) {
            mutex->ownerFd = fd;
            mutex->owned = 1;
            return kWaitObject0;
        }
        if (errno != EWOULDBLOCK) break;
        const Clock::time_point now = Clock::now();
        if (milliseconds != kInfinite && now >= end) {
            ::close(fd);
            return kWaitTimeout;
        }
        std::chrono::milliseconds step = pause;
        if (milliseconds != kInfinite)
            step = std::min(step, std::chrono::ceil<std::chrono::milliseconds>(end - now));
        std::this_thread::sleep_for(step);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    ::close(fd);
    return kWaitFailed;
}

bool ReleaseMutex(MutexHandle mutex) {
    if (mutex == nullptr || mutex->owned == 0) return false;
    if (--mutex->owned == 0) {
        ::close(mutex->ownerFd);
        mutex->ownerFd = -1;
    }
    return true;
}

}  // namespace platform::win::sync
