#include "platform/files/mapped_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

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

// Address space reserved for a temporary file's view to grow into in place: growing then
// maps the new part of the file right after the old, instead of moving the view (which
// moves its page tables and makes every processor drop its translations). The view's
// mapping ends on a multiple of kViewStep of the file, which a page-cache folio never
// spans, so that a fault maps each folio whole.
struct ViewSpace {
    std::uint64_t reserved = 0;  // bytes of address space at the view; 0: none
    std::uint64_t mapped = 0;    // the file's first bytes mapped there, a multiple of kViewStep
};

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

// One thread of the process writes the temporary files' zeros one growth ahead of their
// owners, so that a growth mostly finds its blocks taken and its pages in the cache, and
// the owner's thread neither copies the zeros nor allocates the pages; another gives back
// the files their owners closed, since unmapping a file and dropping its pages takes
// about as long as filling them did; a third faults in the pages of a view just grown,
// which the owner is about to fill, so that its first stores into them take no fault. A
// file's length is what its owner was granted; the file may hold more zeros beyond it. A
// failed write (a full disk) gives back all that was written past what was granted or is
// being waited for. Without the threads, the owners do all of it themselves.
class Background {
public:
    // Never destroyed: a store may close during exit.
    static Background& Get() { return *Current(); }

    void Add(int fd) {
        const std::lock_guard<std::mutex> lock(mutex_);
        files_[fd] = std::make_unique<File>();
    }

    // The granted length of a temporary file; nothing for any other descriptor.
    std::optional<std::uint64_t> LengthOf(int fd) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = files_.find(fd);
        if (found == files_.end()) return {};
        return found->second->length;
    }

    // The zeros in a temporary file: its granted length and what was written ahead.
    std::optional<std::uint64_t> WrittenOf(int fd) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = files_.find(fd);
        if (found == files_.end()) return {};
        return found->second->written;
    }

    // Waits until the file holds `size` bytes, asking for one growth as large again
    // beyond them; false, with the file at its granted length, when they cannot be had.
    bool Grow(int fd, std::uint64_t size) {
        std::unique_lock<std::mutex> lock(mutex_);
        File& file = *files_.at(fd);
        if (!Start()) {
            lock.unlock();
            if (!WriteZeros(fd, file.length, size)) return false;
            lock.lock();
            file.length = file.claimed = file.written = file.target = size;
            return true;
        }
        if (file.failed) {
            file.failed = false;  // the file was cut back: try again from there
            file.written = file.target = file.length;
        }
        file.fresh = file.freshEnd = nullptr;  // the owner is past its view's pages
        file.claimed = size;
        file.target = std::max(file.target, size + (size - file.length));
        wanted_.notify_one();
        file.done.wait(lock, [&] { return file.written >= size || file.failed; });
        if (file.written < size) return false;
        file.length = size;
        return true;
    }

    // The address space of a temporary file's view; null for any other descriptor. Only
    // the file's owner uses it, until it closes the file.
    ViewSpace* SpaceOf(int fd) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = files_.find(fd);
        return found != files_.end() ? &found->second->space : nullptr;
    }

    // Takes the closing of a temporary file (its view unmapped with the space reserved
    // for it, its descriptor closed); false for any other descriptor.
    bool Close(int fd, std::uint8_t* view, std::size_t size) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto found = files_.find(fd);
        if (found == files_.end()) return false;
        const File* file = found->second.get();
        idle_.wait(lock, [&] { return !file->busy && !file->populating; });
        if (file->space.reserved != 0) size = static_cast<std::size_t>(file->space.reserved);
        files_.erase(fd);
        if (!closerStarted_) {
            lock.unlock();
            GiveBack({view, size, fd});
            return true;
        }
        closing_.push_back({view, size, fd});
        closingWanted_.notify_one();
        return true;
    }

    // Asks for the pages of a temporary file's view in [at, at + size) to be faulted in
    // writable, as the owner's first stores into them would; ignored for any other file.
    void Populate(int fd, std::uint8_t* at, std::size_t size) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = files_.find(fd);
        if (found == files_.end() || !started_) return;
        found->second->fresh = at;
        found->second->freshEnd = at + size;
        populateWanted_.notify_one();
    }

    // Drops what is left of a file's populating and waits for a piece under way, so that
    // its view may be moved or unmapped: a populate of an old view's addresses would
    // fault in whatever is mapped there next.
    void StopPopulating(int fd) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto found = files_.find(fd);
        if (found == files_.end()) return;
        File& file = *found->second;
        file.fresh = file.freshEnd = nullptr;
        idle_.wait(lock, [&] { return !file.populating; });
    }

private:
    struct File {
        std::uint64_t length = 0;          // granted to the owner; only the owner changes it
        std::uint64_t claimed = 0;         // what the owner waits for, or its length
        std::uint64_t written = 0;         // zeros in the file, from its start
        std::uint64_t target = 0;          // where the writes stop
        bool failed = false;               // a write failed; the file holds `written`
        bool busy = false;                 // a write into it is under way
        std::uint8_t* fresh = nullptr;     // the view's pages still to be faulted in
        std::uint8_t* freshEnd = nullptr;  //   end of them
        bool populating = false;           // a piece of them is being faulted in
        ViewSpace space;                   // the owner's
        std::condition_variable done;      // the owner waits for its growth
    };
    struct Closing {
        std::uint8_t* view;
        std::size_t size;
        int fd;
    };

    // A child process has none of the threads, and the state they left may be locked or
    // half-done: it starts with nothing of its own. Its copies of the files still to be
    // closed are closed; the files still open are plain files to it, which it grows itself
    // from their length on disk, since the parent may grow them meanwhile.
    static Background*& Current() {
        static Background* current = [] {
            pthread_atfork([] { Current()->mutex_.lock(); }, [] { Current()->mutex_.unlock(); },
                           [] {
                               for (const Closing& closing : Current()->closing_) GiveBack(closing);
                               Current() = new Background;  // the old one stays locked
                           });
            return new Background;
        }();
        return current;
    }

    static void GiveBack(const Closing& closing) {
        if (closing.view != nullptr) munmap(closing.view, closing.size);
        close(closing.fd);
    }

    // Under the lock. One thread writes, one faults views in and one gives files back, so
    // that a large file's closing never holds up another's growth, nor the zeros of a
    // file's next growth the faults of its present view.
    bool Start() {
        if (!started_ && !unavailable_) {
            try {
                if (!closerStarted_) {
                    std::thread([this] { RunClosings(); }).detach();
                    closerStarted_ = true;
                }
                std::thread([this] { RunWrites(); }).detach();
                std::thread([this] { RunPopulates(); }).detach();
                started_ = true;
            } catch (const std::system_error&) {
                unavailable_ = true;
            }
        }
        return started_;
    }

    void RunWrites() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // A file whose owner waits goes first.
            File* next = nullptr;
            int fd = -1;
            for (const auto& [candidate, file] : files_) {
                if (file->failed || file->written >= file->target) continue;
                if (next == nullptr ||
                    (file->written < file->claimed && next->written >= next->claimed)) {
                    next = file.get();
                    fd = candidate;
                }
            }
            if (next != nullptr) {
                Write(lock, fd, *next);
            } else {
                wanted_.wait(lock);
            }
        }
    }

    void RunPopulates() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            File* fresh = nullptr;
            for (const auto& entry : files_) {
                if (entry.second->fresh != entry.second->freshEnd) fresh = entry.second.get();
            }
            if (fresh != nullptr) {
                PopulatePiece(lock, *fresh);
            } else {
                populateWanted_.wait(lock);
            }
        }
    }

    void RunClosings() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (closing_.empty()) {
                closingWanted_.wait(lock);
                continue;
            }
            const Closing closing = closing_.back();
            closing_.pop_back();
            lock.unlock();
            GiveBack(closing);
            lock.lock();
        }
    }

    void PopulatePiece(std::unique_lock<std::mutex>& lock, File& file) {
        std::uint8_t* const at = file.fresh;
        const std::size_t piece =
            std::min<std::size_t>(kPopulatePiece, static_cast<std::size_t>(file.freshEnd - at));
        file.fresh += piece;
        file.populating = true;
        lock.unlock();
        // A failure (an old kernel, no memory) only leaves the faults to the owner.
        static_cast<void>(madvise(at, piece, MADV_POPULATE_WRITE));
        lock.lock();
        file.populating = false;
        idle_.notify_all();
    }

    // Small enough that a remap waits little for the piece under way.
    static constexpr std::size_t kPopulatePiece = std::size_t{1} << 21;

    void Write(std::unique_lock<std::mutex>& lock, int fd, File& file) {
        // A write never spans the end of what the owner waits for, which its view will
        // end at: a page-cache folio across a view's end is not mapped at one fault, and
        // each of its pages' faults then prepares the whole folio anew.
        const std::uint64_t at = file.written;
        const std::uint64_t end = at < file.claimed ? file.claimed : file.target;
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(kZerosPiece, end - at));
        file.busy = true;
        lock.unlock();
        const ssize_t wrote = WriteZerosPiece(fd, piece, at);
        const int error = errno;
        lock.lock();
        file.busy = false;
        idle_.notify_all();
        if (wrote < 0 && error == EINTR) return;
        if (wrote <= 0) {
            // The length waited for is kept when it was reached, else the granted one.
            const std::uint64_t keep = file.written >= file.claimed ? file.claimed : file.length;
            static_cast<void>(ftruncate(fd, static_cast<off_t>(keep)));
            file.written = file.target = keep;
            file.failed = true;
            file.done.notify_all();
            return;
        }
        file.written = at + static_cast<std::uint64_t>(wrote);
        if (file.written >= file.claimed) file.done.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wanted_;          // the writer waits for work
    std::condition_variable closingWanted_;   // the closer waits for work
    std::condition_variable populateWanted_;  // the populater waits for work
    std::condition_variable
        idle_;  // an owner waits for a write into its file or a populate of its view
    std::unordered_map<int, std::unique_ptr<File>> files_;
    std::vector<Closing> closing_;
    bool started_ = false;        // the writer runs
    bool closerStarted_ = false;  // the closer runs
    bool unavailable_ = false;    // no thread could be had
};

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
    Background::Get().Add(fd);
    fd_ = fd;
    writable_ = true;
    return name;
}

std::optional<std::uint64_t> MappedFile::FileSize() const {
    if (fd_ < 0) return {};
    if (const std::optional<std::uint64_t> length = Background::Get().LengthOf(fd_)) return length;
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
    Background& background = Background::Get();
    // More than the disk has free is refused before it is asked for: the allocation
    // would take every free block (other programs' writes failing meanwhile) and fail.
    // Zeros written ahead are no longer free, nor needed; they are counted after the
    // free space, so that the ahead writes meanwhile make the room look larger, not smaller.
    struct statvfs disk;
    if (fstatvfs(fd_, &disk) == 0 && disk.f_frsize != 0) {
        const std::uint64_t written = std::max(*current, background.WrittenOf(fd_).value_or(0));
        if (size > written &&
            size - written > static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize) {
            return false;
        }
    }
    // The new bytes are written as zeros rather than allocated (posix_fallocate) or left
    // as a hole (ftruncate): the blocks are still taken now, so a full disk fails here
    // and not later as a fault on a write into the view, and the written pages sit in the
    // page cache in large folios, which a write into the view maps many pages at a fault
    // instead of one. Allocating instead makes this call cheap but the faults dearer: for
    // stores filled from half a megabyte to a gigabyte it is slower in all, most for small ones.
    if (background.LengthOf(fd_)) return background.Grow(fd_, size);
    return WriteZeros(fd_, *current, size);
}

namespace {

// A temporary file's view of `size` bytes inside its space: `view` (null for none yet,
// else `viewSize` bytes) extended in place, or moved into a larger space when it outgrows
// its own. False, with `view` where the old view's bytes are now, when it cannot be had;
// nothing when the file has no space, whose view is then mapped as any other file's.
std::optional<bool> MapInSpace(int fd, std::uint8_t*& view, std::uint64_t viewSize,
                               std::uint64_t size) {
    Background& background = Background::Get();
    ViewSpace* const space = background.SpaceOf(fd);
    if (space == nullptr || (view != nullptr && space->reserved == 0)) return std::nullopt;
    const std::uint64_t mapping = RoundUp(size, kViewStep);
    if (view == nullptr || mapping > space->reserved) {
        const std::uint64_t reserved =
            mapping <= SIZE_MAX / (2 * kSpaceGrowth) ? mapping * kSpaceGrowth : 0;
        std::uint8_t* const fresh = reserved != 0 ? ReserveSpace(reserved) : nullptr;
        if (fresh == nullptr) {
            if (view == nullptr) return std::nullopt;
            // The view goes on without a space, as any other file's: all past its pages goes.
            const std::uint64_t kept = RoundUp(viewSize, PageSize());
            munmap(view + kept, static_cast<std::size_t>(space->reserved - kept));
            *space = {};
            return std::nullopt;
        }
        if (view != nullptr) {
            background.StopPopulating(fd);
            const std::size_t mapped = static_cast<std::size_t>(space->mapped);
            void* moved = mremap(view, mapped, mapped, MREMAP_MAYMOVE | MREMAP_FIXED, fresh);
            if (moved == MAP_FAILED) {
                // Mappings the kernel kept apart do not move in one: the file is mapped anew.
                moved = mmap(fresh, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
                if (moved == MAP_FAILED) {
                    munmap(fresh, static_cast<std::size_t>(reserved));
                    return false;
                }
                munmap(view, mapped);
            }
            munmap(view + mapped, static_cast<std::size_t>(space->reserved - space->mapped));
        } else {
            space->mapped = 0;
        }
        view = fresh;
        space->reserved = reserved;
    }
    if (mapping > space->mapped) {
        // Past the file's end only in its last step, where nothing is read or written.
        void* p = mmap(view + space->mapped, static_cast<std::size_t>(mapping - space->mapped),
                       PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd,
                       static_cast<off_t>(space->mapped));
        if (p == MAP_FAILED) {
            if (space->mapped == 0) {
                munmap(view, static_cast<std::size_t>(space->reserved));
                *space = {};
                view = nullptr;
            }
            return false;
        }
        space->mapped = mapping;
    }
    return true;
}

}  // namespace

std::uint8_t* MappedFile::Map(std::uint64_t size) {
    if (fd_ < 0 || size == 0) return nullptr;
    const std::optional<std::uint64_t> fileSize = FileSize();
    // A view past the end of the file would fault on its last pages.
    if (!fileSize || *fileSize < size || size > SIZE_MAX) return nullptr;
    void* p;
    const std::uint64_t grown = view_ != nullptr ? viewSize_ : 0;
    const std::optional<bool> inSpace =
        writable_ ? MapInSpace(fd_, view_, viewSize_, size) : std::optional<bool>();
    if (inSpace) {
        if (!*inSpace) return nullptr;
        p = view_;
    } else if (view_ != nullptr) {
        Background::Get().StopPopulating(fd_);
        p = mremap(view_, viewSize_, static_cast<std::size_t>(size), MREMAP_MAYMOVE);
    } else {
        const int protection = writable_ ? PROT_READ | PROT_WRITE : PROT_READ;
        p = mmap(nullptr, static_cast<std::size_t>(size), protection, MAP_SHARED, fd_, 0);
    }
    if (p == MAP_FAILED) return nullptr;
    view_ = static_cast<std::uint8_t*>(p);
    viewSize_ = size;
    if (writable_ && size > grown) {
        // From the page the old view ended in, where the view's pages begin.
        const std::uint64_t from = grown / PageSize() * PageSize();
        Background::Get().Populate(fd_, view_ + from, static_cast<std::size_t>(size - from));
    }
    return view_;
}

bool MappedFile::Flush() {
    if (view_ == nullptr || !writable_) return true;
    // As FlushViewOfFile, this starts the write and does not wait for the disk.
    return msync(view_, static_cast<std::size_t>(viewSize_), MS_ASYNC) == 0;
}

void MappedFile::Unmap() {
    if (view_ != nullptr) {
        Background& background = Background::Get();
        background.StopPopulating(fd_);
        ViewSpace* const space = background.SpaceOf(fd_);
        const std::uint64_t length =
            space != nullptr && space->reserved != 0 ? space->reserved : viewSize_;
        munmap(view_, static_cast<std::size_t>(length));
        if (space != nullptr) *space = {};
    }
    view_ = nullptr;
    viewSize_ = 0;
}

void MappedFile::Close() {
    if (fd_ >= 0 && Background::Get().Close(fd_, view_, static_cast<std::size_t>(viewSize_))) {
        view_ = nullptr;
        viewSize_ = 0;
    } else {
        Unmap();
        if (fd_ >= 0) close(fd_);
    }
    fd_ = -1;
    writable_ = false;
}

}  // namespace platform::files
