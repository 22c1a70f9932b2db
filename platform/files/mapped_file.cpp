#include "platform/files/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/files.h"
#include "platform/files/temp_file.h"

namespace platform::files {

MappedFile::~MappedFile() {
    Close();
}

bool MappedFile::Open(std::string_view path, bool writable) {
    Close();
    const std::string native = NativePath(path);
    if (native.empty()) return false;
    const int fd = open(native.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    fd_ = fd;
    writable_ = writable;
    return true;
}

std::string MappedFile::OpenTemporary(std::string_view folder, std::string_view prefix) {
    Close();
    // The file is made open: no second look-up of its name, no second open.
    int fd = -1;
    const std::string name = MakeTempFile(folder, prefix, &fd);
    if (name.empty()) return {};
    fd_ = fd;
    writable_ = true;
    return name;
}

std::optional<std::uint64_t> MappedFile::FileSize() const {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return {};
    return static_cast<std::uint64_t>(st.st_size);
}

bool MappedFile::Reserve(std::uint64_t size) {
    if (fd_ < 0 || size == 0 || size > static_cast<std::uint64_t>(INT64_MAX)) return false;
    const std::optional<std::uint64_t> current = FileSize();
    if (!current) return false;
    if (*current >= size) return true;
    if (!writable_) return false;
    // More than the disk has free is refused before it is asked for: the allocation
    // would take every free block (other programs' writes failing meanwhile) and fail.
    struct statvfs disk;
    if (fstatvfs(fd_, &disk) == 0 && disk.f_frsize != 0 &&
        size - *current > static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize) {
        return false;
    }
    // The new bytes are written as zeros rather than allocated (posix_fallocate) or left
    // as a hole (ftruncate): the blocks are still taken now, so a full disk fails here
    // and not later as a fault on a write into the view, and the written pages sit in the
    // page cache in large folios, which a write into the view maps many pages at a fault
    // instead of one. Allocating instead makes this call cheap but the faults dearer: for
    // stores filled from half a megabyte to a gigabyte it is slower in all, most for small ones.
    static const std::uint8_t zeros[1 << 20] = {};
    for (std::uint64_t at = *current; at < size;) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof zeros, size - at));
        const ssize_t wrote = pwrite(fd_, zeros, piece, static_cast<off_t>(at));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // What was written is taken back: the file keeps the length it had.
            static_cast<void>(ftruncate(fd_, static_cast<off_t>(*current)));
            return false;
        }
        at += static_cast<std::uint64_t>(wrote);
    }
    return true;
}

std::uint8_t* MappedFile::Map(std::uint64_t size) {
    if (fd_ < 0 || size == 0) return nullptr;
    const std::optional<std::uint64_t> fileSize = FileSize();
    // A view past the end of the file would fault on its last pages.
    if (!fileSize || *fileSize < size || size > SIZE_MAX) return nullptr;
    void* p;
    if (view_ != nullptr) {
        p = mremap(view_, viewSize_, static_cast<std::size_t>(size), MREMAP_MAYMOVE);
    } else {
        const int protection = writable_ ? PROT_READ | PROT_WRITE : PROT_READ;
        p = mmap(nullptr, static_cast<std::size_t>(size), protection, MAP_SHARED, fd_, 0);
    }
    if (p == MAP_FAILED) return nullptr;
    view_ = static_cast<std::uint8_t*>(p);
    viewSize_ = size;
    return view_;
}

bool MappedFile::Flush() {
    if (view_ == nullptr || !writable_) return true;
    // As FlushViewOfFile, this starts the write and does not wait for the disk.
    return msync(view_, static_cast<std::size_t>(viewSize_), MS_ASYNC) == 0;
}

void MappedFile::Unmap() {
    if (view_ != nullptr) munmap(view_, static_cast<std::size_t>(viewSize_));
    view_ = nullptr;
    viewSize_ = 0;
}

void MappedFile::Close() {
    Unmap();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    writable_ = false;
}

}  // namespace platform::files
