/*
 * Implements file access over a POSIX descriptor. Open obtains a descriptor that the object owns,
 * while Attach borrows one that the object never closes; both first let go of the descriptor held
 * before. Reading, writing, positioning and Close report system errors by throwing CFileException,
 * whereas Open and Sync return false and Abort stays silent.
 */
#include "platform/mfc/disk_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/share_lock.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNAMIC(CDiskFile, CFile)

namespace {

int CauseOf(int error) {
    switch (error) {
        case ENOENT: return CFileException::fileNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return CFileException::accessDenied;
        case ENOSPC:
        case EDQUOT: return CFileException::diskFull;
        case EINVAL: return CFileException::badSeek;
        default: return CFileException::hardIO;
    }
}

}  // namespace

// Abort rather than Close, because Close can throw and a destructor must not.
CDiskFile::~CDiskFile() { Abort(); }

bool CDiskFile::Open(const std::string& path, unsigned access, unsigned share, bool create,
                     platform::files::FileError* error, bool truncate) {
    Abort();
    m_hFile = platform::files::OpenShared(path, access, share, create, error, truncate);
    m_bOwned = true;
    if (m_hFile < 0) return false;
    m_strFileName = path;
    return true;
}

void CDiskFile::Attach(int fd, const std::string& path) {
    Abort();
    m_hFile = fd;
    m_bOwned = false;
    m_strFileName = path;
}

// Hands the descriptor to the caller without closing it, or returns -1 when none is held.
int CDiskFile::Detach() {
    int fd = m_hFile;
    m_hFile = -1;
    m_bOwned = true;
    return fd;
}

void CDiskFile::Fail(int error) const { throw CFileException(CauseOf(error), error, m_strFileName); }

std::uint64_t CDiskFile::GetPosition() const {
    off_t at = ::lseek(m_hFile, 0, SEEK_CUR);
    if (at < 0) Fail(errno);
    return static_cast<std::uint64_t>(at);
}

std::uint64_t CDiskFile::Seek(std::int64_t offset, unsigned from) {
    // Any origin other than current or end counts from the start of the file.
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t at = ::lseek(m_hFile, offset, whence);
    // Does not go through CauseOf, so every failed seek has the cause badSeek whatever errno says.
    if (at < 0) throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<std::uint64_t>(at);
}

void CDiskFile::SetLength(std::uint64_t newLength) {
    if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0) Fail(errno);
}

std::uint64_t CDiskFile::GetLength() const {
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0) Fail(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

unsigned CDiskFile::Read(void* buffer, unsigned count) {
    auto* at = static_cast<char*>(buffer);
    unsigned done = 0;
    while (done < count) {
        // One read may deliver less than asked, so the loop runs until count is reached or the
        // file ends: asking for 10 bytes with 6 left returns 6.
        ssize_t n = ::read(m_hFile, at + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (n == 0) break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void CDiskFile::Write(const void* buffer, unsigned count) {
    const auto* at = static_cast<const char*>(buffer);
    unsigned done = 0;
    while (done < count) {
        ssize_t n = ::write(m_hFile, at + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        done += static_cast<unsigned>(n);
    }
}

// fsync gives EINVAL for descriptors that do not support syncing, such as pipes, and that counts
// as success.
bool CDiskFile::Sync() { return m_hFile >= 0 && (::fsync(m_hFile) == 0 || errno == EINVAL); }

void CDiskFile::Close() {
    if (m_hFile < 0) return;
    // Detach resets m_bOwned to true, so the flag must be read first or a borrowed descriptor
    // would be closed. Detaching before ::close also means that a throw from Fail leaves no
    // descriptor behind to be closed twice.
    const bool owned = m_bOwned;
    int fd = Detach();
    if (owned && ::close(fd) != 0 && errno != EINTR) Fail(errno);
}

void CDiskFile::Abort() {
    const bool owned = m_bOwned;
    int fd = Detach();
    if (fd >= 0 && owned) ::close(fd);
}
