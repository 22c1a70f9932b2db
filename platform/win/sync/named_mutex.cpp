#include "platform/win/sync/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/files/user_folders.h"
#include "platform/text/text.h"

namespace platform::win::sync {

struct NamedMutex {
    int fd = -1;
};

namespace {

constexpr std::size_t kMaxNameBytes = 120;

// $XDG_RUNTIME_DIR when it is an absolute folder, else the private temporary folder; the
// folder as a native path with a trailing "/".
std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string folder = runtime;
        if (folder.back() != '/') folder += '/';
        return folder;
    }
    const std::string temp = files::PrivateTempFolder();
    return temp.empty() ? std::string() : text::ToUtf8(temp);
}

// The lock file of a name: its bytes with every byte other than a letter, a digit, "-"
// or "_" written as "%" and two hexadecimal digits, so that "\", "/" and "::" in names
// stay in one file name and different names give different files.
std::string LockFile(std::string_view name) {
    const std::string folder = LockFolder();
    if (folder.empty()) return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string file = folder + "mutex-";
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

MutexHandle Hold(int fd) {
    if (FlockRetrying(fd, LOCK_SH) != 0) {
        ::close(fd);
        return nullptr;
    }
    return new NamedMutex{fd};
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
    return Hold(fd);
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
    return Hold(fd);
}

void CloseHandle(MutexHandle mutex) {
    if (mutex == nullptr) return;
    ::close(mutex->fd);
    delete mutex;
}

}  // namespace platform::win::sync
