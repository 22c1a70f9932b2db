/*
 * Opens files under Windows share rules by testing and setting locks on four marker bytes.
 * OpenShared opens the descriptor, tests the other handles' markers, takes its own and only then
 * truncates. The markers belong to the open file description, so closing its last descriptor
 * releases them and no unlock call is needed.
 */
#include "platform/files/share_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform::files {

namespace {

// Marker bytes: access read, access write, deny read, deny write.
constexpr off_t kMarkerBase = 0x7FFFFFFF00000000LL;
// Index 0 is reading and 1 is writing, matching bit 1 << i of the access and share masks.
constexpr off_t kAccessMarker[2] = {kMarkerBase, kMarkerBase + 1};
constexpr off_t kDenyMarker[2] = {kMarkerBase + 2, kMarkerBase + 3};

// Probes with a write lock because it conflicts with the shared locks of other descriptions; locks
// held through fd itself do not count.
bool MarkerHeld(int fd, off_t at) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = at;
    probe.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
    return probe.l_type != F_UNLCK;
}

// A read lock lets several handles hold the same marker, and needs a descriptor open for reading.
// The call does not wait.
bool TakeMarker(int fd, off_t at) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether this description may hold the markers of `access` and `share`.
bool Granted(int fd, unsigned access, unsigned share) {
    // For read access with kShareRead, this tests the deny-read marker and then the access-write
    // marker.
    for (int i = 0; i < 2; ++i) {
        unsigned bit = 1u << i;
        if ((access & bit) != 0 && MarkerHeld(fd, kDenyMarker[i])) return false;
        if ((share & bit) == 0 && MarkerHeld(fd, kAccessMarker[i])) return false;
    }
    return true;
}

// On failure the markers already taken stay until the caller closes fd.
bool TakeMarkers(int fd, unsigned access, unsigned share) {
    for (int i = 0; i < 2; ++i) {
        unsigned bit = 1u << i;
        if ((access & bit) != 0 && !TakeMarker(fd, kAccessMarker[i])) return false;
        if ((share & bit) == 0 && !TakeMarker(fd, kDenyMarker[i])) return false;
    }
    return true;
}

int OpenNative(const std::string& native, unsigned access, bool create, unsigned mode) {
    int flags = O_CLOEXEC | ((access & kAccessWrite) != 0 ? O_RDWR : O_RDONLY);
    if (create) flags |= O_CREAT;
    return ::open(native.c_str(), flags, static_cast<mode_t>(mode));
}

}  // namespace

int OpenShared(std::string_view path, unsigned access, unsigned share, bool create, FileError* error,
               bool truncate, unsigned newFileMode) {
    FileError ignored = FileError::Ok;
    if (error == nullptr) error = &ignored;
    std::string native = NativePath(path);
    if (native.empty()) {
        *error = FileError::BadNetPath;
        return -1;
    }
    // The markers are tested through a descriptor that reads; a write-only access is
    // not asked for by any caller.
    int fd = OpenNative(native, access, create, newFileMode);
    if (fd < 0) {
        *error = ErrorFromErrno(errno);
        return -1;
    }
    if (!Granted(fd, access, share) || !TakeMarkers(fd, access, share)) {
        ::close(fd);
        *error = FileError::SharingViolation;
        return -1;
    }
    // Truncating here, not with O_TRUNC at the open, leaves the contents alone when sharing is
    // refused. Without write access the request to truncate is ignored.
    if (truncate && (access & kAccessWrite) != 0 && ::ftruncate(fd, 0) != 0) {
        *error = ErrorFromErrno(errno);
        ::close(fd);
        return -1;
    }
    *error = FileError::Ok;
    return fd;
}

// Takes no markers, so the answer holds only for the moment of the test. The file is opened for
// reading whatever access is asked about, and a missing file gives false.
bool CanOpenShared(std::string_view path, unsigned access, unsigned share) {
    std::string native = NativePath(path);
    if (native.empty()) return false;
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool granted = Granted(fd, access, share);
    ::close(fd);
    return granted;
}

}  // namespace platform::files
