/*
 * Reads and writes whole files through POSIX calls and platform/files, and reports failures as a
 * FileResult with a numeric code. A read turns the name into a native path, opens it, rules out
 * folders and loops until the end of the file; a write hands the whole job to WriteFileAtomic.
 * Error is set on failure alone, so it means nothing after Ok.
 */
#include "platform/vcl/rtl/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/files.h"

namespace platform::vcl {

namespace {

using files::FileError;

// Closes the descriptor on every path out of a function.
class FileDescriptor {
public:
    // Takes ownership of fd; -1 from a failed open is allowed and is not closed.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice, perhaps after the number had been given to
    // another file.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::uint32_t Code(FileError error) {
    return static_cast<std::uint32_t>(error);
}

// The Windows code of a failed open or read.
std::uint32_t CodeOfErrno(int error) {
    return Code(files::ErrorFromErrno(error));
}

}  // namespace

bool FileExists(const std::string& FileName) {
    return files::FileExists(FileName);
}

// Bytes is emptied first, so a failed open leaves it empty; after ReadFailed it holds what had
// been read until then.
FileResult ReadFileBytes(const std::string& FileName, std::string& Bytes, std::uint32_t& Error) {
    Bytes.clear();
    const std::string native = files::NativePath(FileName);
    // An empty native path skips the open and has its own error code below, because errno would
    // then be left from some earlier call.
    FileDescriptor fd(native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        Error = native.empty() ? Code(FileError::BadNetPath) : CodeOfErrno(errno);
        return FileResult::OpenFailed;
    }
    struct stat st;
    // On POSIX a folder can be opened for reading, so it has to be recognised here; it is reported
    // as access denied.
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
        Error = Code(FileError::AccessDenied);
        return FileResult::OpenFailed;
    }
    // The size is just a hint for the allocation. The loop reads to the real end, so a file that
    // reports size 0 or grows meanwhile is still read.
    if (st.st_size > 0) Bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before it delivered data, so it is repeated.
            if (errno == EINTR) continue;
            Error = CodeOfErrno(errno);
            return FileResult::ReadFailed;
        }
        Bytes.append(buffer, static_cast<size_t>(n));
    }
    return FileResult::Ok;
}

FileResult WriteFileBytes(const std::string& FileName, std::string_view Bytes,
                          std::uint32_t& Error) {
    FileError error = files::WriteFileAtomic(FileName, Bytes);
    if (error == FileError::Ok) return FileResult::Ok;
    Error = Code(error);
    // A full disk counts as a failed write; the other errors count as a file that could not be
    // opened.
    return error == FileError::DiskFull ? FileResult::WriteFailed : FileResult::OpenFailed;
}

// A code without a case of its own, such as BadNetPath, gets the general text with its number.
std::string FileErrorText(std::uint32_t Error) {
    switch (static_cast<FileError>(Error)) {
        case FileError::FileNotFound:
            return "The file was not found";
        case FileError::PathNotFound:
            return "The folder was not found";
        case FileError::AccessDenied:
            return "Access is denied";
        case FileError::DiskFull:
            return "The disk is full";
        case FileError::FilenameTooLong:
            return "The file name is too long";
        default:
            return "Input/output error " + std::to_string(Error);
    }
}

}  // namespace platform::vcl
