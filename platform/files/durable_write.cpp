/*
 * Carries a replacement file from its temporary name to its target. Open makes the temporary
 * beside the target, Adopt takes a file already filled, and both leave the object holding a
 * descriptor, the two names and a watch. Commit and Abandon are the two ways out, and after either
 * the object can be opened again. The descriptor alone says whether a temporary is owned: once it
 * is -1, Abandon does nothing, so the destructor does not touch a committed file.
 */
#include "platform/files/durable_write.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace platform::files {

namespace {

// Atomic because a commit may run on another thread, such as the worker of a DurableBatch, than
// the one that sets the hook.
std::atomic<void (*)(const std::string&)> g_commitHook{nullptr};

// The folder that holds the entry `path` names.
std::string FolderOf(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    // The search starts at the last character before any trailing slashes: for "/a/b/" `end` is 4
    // and the slash found is at 2, which gives "/a".
    const std::size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Puts the folder's entries on the disk. A file system that cannot sync a folder says
// EINVAL, and a folder we may write in but not read cannot be opened: their renames are
// as durable as the system makes them.
int SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES || errno == EPERM ? 0 : errno;
    int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    // On Linux a close that reports EINTR has released the descriptor all the same, so it is
    // neither repeated nor counted as a failure.
    if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
}

}  // namespace

int RenameNoReplace(const std::string& nativeFrom, const std::string& nativeTo) {
    const char* from = nativeFrom.c_str();
    const char* to = nativeTo.c_str();
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // EINVAL comes from a file system without the flag, ENOSYS from a kernel without the call;
    // another error is the real answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (link(from, to) == 0) {
        unlink(from);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    struct stat st;
    // lstat, so that a dangling link also counts as an entry holding the name.
    if (lstat(to, &st) == 0) return EEXIST;
    return rename(from, to) == 0 ? 0 : errno;
}

DurableWrite::DurableWrite(DurableWrite&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temp_(std::move(other.temp_)),
      target_(std::move(other.target_)),
      watch_(std::move(other.watch_)) {
    other.temp_.clear();
    other.target_.clear();
}

DurableWrite& DurableWrite::operator=(DurableWrite&& other) noexcept {
    if (this != &other) {
        Abandon();
        fd_ = std::exchange(other.fd_, -1);
        temp_ = std::move(other.temp_);
        target_ = std::move(other.target_);
        watch_ = std::move(other.watch_);
        other.temp_.clear();
        other.target_.clear();
    }
    return *this;
}

int DurableWrite::Open(const std::string& nativeTarget, unsigned mode) {
    Abandon();
    if (nativeTarget.empty()) return ENOENT;
    fd_ = OpenTemporaryBeside(nativeTarget, mode, temp_, watch_);
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        return error;
    }
    target_ = nativeTarget;
    return 0;
}

int DurableWrite::Adopt(const std::string& nativeFile, const std::string& nativeTarget) {
    Abandon();
    if (nativeFile.empty() || nativeTarget.empty()) return ENOENT;
    // Read-only is enough: the data are put on the disk through any descriptor.
    fd_ = open(nativeFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) return errno;
    temp_ = nativeFile;
    target_ = nativeTarget;
    watch_.Watch(temp_);
    return 0;
}

int DurableWrite::Commit(Replace replace, Sync sync) {
    if (fd_ < 0) return EBADF;
    if (void (*hook)(const std::string&) = g_commitHook.load()) hook(temp_);
    const bool toDisk = sync == Sync::ToDisk;
    int error = toDisk && fdatasync(fd_) != 0 ? errno : 0;
    if (close(std::exchange(fd_, -1)) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0) {
        if (replace == Replace::Never) {
            error = RenameNoReplace(temp_, target_);
        } else if (rename(temp_.c_str(), target_.c_str()) != 0) {
            error = errno;
        }
    }
    if (error != 0) {
        unlink(temp_.c_str());
    } else if (toDisk) {
        error = SyncFolder(FolderOf(target_));
    }
    // The watch ends only after the temporary has been renamed or unlinked, so a signal before
    // that still finds it watched.
    watch_.Release();
    temp_.clear();
    target_.clear();
    return error;
}

void DurableWrite::Abandon() {
    if (fd_ < 0) return;
    close(std::exchange(fd_, -1));
    unlink(temp_.c_str());
    watch_.Release();
    temp_.clear();
    target_.clear();
}

void SetCommitHookForTesting(void (*hook)(const std::string& nativeTemp)) { g_commitHook.store(hook); }

}  // namespace platform::files
