#include "platform/files/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/files/files.h"
#include "platform/files/temp_file.h"

namespace platform::files {

namespace {

// Zeros are written a megabyte at a time, from one small block given again and again, so
// that copying them reads the block from the processor's nearest cache.
const std::uint8_t kZeros[1 << 14] = {};
constexpr std::size_t kZerosPiece = std::size_t{1} << 20;

// Writes up to a piece of zeros at `at`; returns what pwrite returns.
ssize_t WriteZerosPiece(int fd, std::size_t size, std::uint64_t at) {
    iovec blocks[kZerosPiece / sizeof kZeros];
    std::size_t count = 0;
    for (std::size_t left = std::min(size, kZerosPiece); left > 0; ++count) {
        blocks[count].iov_base = const_cast<std::uint8_t*>(kZeros);
        blocks[count].iov_len = std::min(left, sizeof kZeros);
        left -= blocks[count].iov_len;
    }
    return pwritev(fd, blocks, static_cast<int>(count), static_cast<off_t>(at));
}

// The step a temporary file's view is mapped in (see ViewSpace).
constexpr std::uint64_t kViewStep = std::uint64_t{1} << 21;
// A view's space holds it 64 times over (128 MB at least): a store growing by an eighth
// of itself moves once in about 35 growths. A move shifts the page tables a table at a
// time (the view and its space both start on a multiple of kViewStep), but each table's
// shift makes every processor drop its translations.
constexpr std::uint64_t kSpaceGrowth = 64;

std::uint64_t RoundUp(std::uint64_t bytes, std::uint64_t step) {
    return (bytes + step - 1) / step * step;
}

// `bytes` of inaccessible address space starting on a multiple of kViewStep, or null.
std::uint8_t* ReserveSpace(std::uint64_t bytes) {
    if (bytes > SIZE_MAX / 2) return nullptr;
    const std::size_t length = static_cast<std::size_t>(bytes + kViewStep);
    void* p = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t start = static_cast<std::uintptr_t>(RoundUp(from, kViewStep));
    if (start > from) munmap(p, start - from);
    const std::uintptr_t end = start + static_cast<std::uintptr_t>(bytes);
    if (from + length > end) munmap(reinterpret_cast<void*>(end), from + length - end);
    return reinterpret_cast<std::uint8_t*>(start);
}

// Writes zeros over [from, to); when a write fails, what was written is taken back and
// the file keeps the length `from`.
bool WriteZeros(int fd, std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t at = from; at < to;) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(kZerosPiece, to - at));
        const ssize_t wrote = WriteZerosPiece(fd, piece, at);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            static_cast<void>(ftruncate(fd, static_cast<off_t>(from)));
            return false;
        }
        at += static_cast<std::uint64_t>(wrote);
    }
    return true;
}

std::uint64_t PageSize() {
    static const std::uint64_t size = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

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
    temporary_ = true;
    return name;
}

std::optional<std::uint64_t> MappedFile::FileSize() const {
    if (fd_ < 0) return {};
    struct stat st;
    if (fstat(fd_, &st) != 0) return {};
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
    return WriteZeros(fd_, *current, size);
}

std::optional<bool> MappedFile::MapInSpace(std::uint64_t size) {
    if (!temporary_ || (view_ != nullptr && space_.reserved == 0)) return std::nullopt;
    const std::uint64_t mapping = RoundUp(size, kViewStep);
    if (view_ == nullptr || mapping > space_.reserved) {
        const std::uint64_t reserved =
            mapping <= SIZE_MAX / (2 * kSpaceGrowth) ? mapping * kSpaceGrowth : 0;
        std::uint8_t* const fresh = reserved != 0 ? ReserveSpace(reserved) : nullptr;
        if (fresh == nullptr) {
            if (view_ == nullptr) return std::nullopt;
            // The view goes on without a space, as any other file's: all past its pages goes.
            const std::uint64_t kept = RoundUp(viewSize_, PageSize());
            munmap(view_ + kept, static_cast<std::size_t>(space_.reserved - kept));
            space_ = {};
            return std::nullopt;
        }
        if (view_ != nullptr) {
            const std::size_t mapped = static_cast<std::size_t>(space_.mapped);
            void* moved = mremap(view_, mapped, mapped, MREMAP_MAYMOVE | MREMAP_FIXED, fresh);
            if (moved == MAP_FAILED) {
                // Mappings the kernel kept apart do not move in one: the file is mapped anew.
                moved = mmap(fresh, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd_, 0);
                if (moved == MAP_FAILED) {
                    munmap(fresh, static_cast<std::size_t>(reserved));
                    return false;
                }
                munmap(view_, mapped);
            }
            munmap(view_ + mapped, static_cast<std::size_t>(space_.reserved - space_.mapped));
        } else {
            space_.mapped = 0;
        }
        view_ = fresh;
        space_.reserved = reserved;
    }
    if (mapping > space_.mapped) {
        // Past the file's end only in its last step, where nothing is read or written.
        void* p = mmap(view_ + space_.mapped, static_cast<std::size_t>(mapping - space_.mapped),
                       PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd_,
                       static_cast<off_t>(space_.mapped));
        if (p == MAP_FAILED) {
            if (space_.mapped == 0) {
                munmap(view_, static_cast<std::size_t>(space_.reserved));
                space_ = {};
                view_ = nullptr;
            }
            return false;
        }
        space_.mapped = mapping;
    }
    return true;
}

std::uint8_t* MappedFile::Map(std::uint64_t size) {
    if (fd_ < 0 || size == 0) return nullptr;
    const std::optional<std::uint64_t> fileSize = FileSize();
    // A view past the end of the file would fault on its last pages.
    if (!fileSize || *fileSize < size || size > SIZE_MAX) return nullptr;
    void* p;
    const std::optional<bool> inSpace = writable_ ? MapInSpace(size) : std::optional<bool>();
    if (inSpace) {
        if (!*inSpace) return nullptr;
        p = view_;
    } else if (view_ != nullptr) {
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

void MappedFile::LetGo(std::uint64_t from, std::uint64_t to) {
    if (view_ == nullptr) return;
    const std::uint64_t page = PageSize();
    from = RoundUp(from, page);
    to = std::min(to, viewSize_) / page * page;
    // The view is shared with the file: the pages' bytes stay in it.
    if (to > from) madvise(view_ + from, static_cast<std::size_t>(to - from), MADV_DONTNEED);
}

void MappedFile::Prepare(std::uint64_t from, std::uint64_t to) {
    if (view_ == nullptr || !writable_) return;
    const std::uint64_t page = PageSize();
    from = from / page * page;
    to = std::min(RoundUp(to, page), viewSize_ / page * page);
    if (to > from) madvise(view_ + from, static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE);
}

bool MappedFile::Flush() {
    if (view_ == nullptr || !writable_) return true;
    // As FlushViewOfFile, this starts the write and does not wait for the disk.
    return msync(view_, static_cast<std::size_t>(viewSize_), MS_ASYNC) == 0;
}

void MappedFile::Unmap() {
    if (view_ != nullptr) munmap(view_, static_cast<std::size_t>(space_.reserved != 0 ? space_.reserved : viewSize_));
    space_ = {};
    view_ = nullptr;
    viewSize_ = 0;
}

void MappedFile::Close() {
    Unmap();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    writable_ = false;
    temporary_ = false;
}

}  // namespace platform::files
