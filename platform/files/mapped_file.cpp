#include "platform/files/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/files/files.h"
#include "platform/files/temp_file.h"

namespace platform::files {

namespace {

const std::uint8_t kZeros[1 << 20] = {};

// Writes zeros over [from, to); when a write fails, what was written is taken back and
// the file keeps the length `from`.
bool WriteZeros(int fd, std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t at = from; at < to;) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof kZeros, to - at));
        const ssize_t wrote = pwrite(fd, kZeros, piece, static_cast<off_t>(at));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            static_cast<void>(ftruncate(fd, static_cast<off_t>(from)));
            return false;
        }
        at += static_cast<std::uint64_t>(wrote);
    }
    return true;
}

// A temporary file's zeros, written on a thread of its own one growth ahead of the owner,
// so that a growth mostly finds its blocks taken and its pages in the cache already, and
// the owner's thread neither copies the zeros nor allocates the pages. The owner's length
// is what it was granted; the file may hold more zeros beyond it. A failed write (a full
// disk) gives back all the writer took past what was granted or is being waited for.
class ZeroWriter {
public:
    ~ZeroWriter() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wanted_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    std::uint64_t Length() const { return length_; }

    // The zeros in the file, the granted length and what was written ahead of it.
    std::uint64_t Written() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return running_ ? written_ : length_;
    }

    // Waits until the file holds `size` bytes, asking for one growth as large again
    // beyond them; false, with the file at its granted length, when they cannot be had.
    bool Grow(int fd, std::uint64_t size) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!running_) {
            if (thread_.joinable()) thread_.join();  // a writer that failed earlier
            written_ = target_ = claimed_ = length_;
            try {
                thread_ = std::thread([this, fd] { Run(fd); });
            } catch (const std::system_error&) {
                // No thread to be had: the owner writes its zeros itself.
                if (!WriteZeros(fd, length_, size)) return false;
                length_ = size;
                return true;
            }
            running_ = true;
        }
        claimed_ = size;
        target_ = std::max(target_, size + (size - length_));
        wanted_.notify_all();
        done_.wait(lock, [&] { return written_ >= size || !running_; });
        if (written_ < size) return false;
        length_ = size;
        return true;
    }

private:
    void Run(int fd) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (written_ >= target_) {
                wanted_.wait(lock);
                continue;
            }
            // A write never spans the end of what the owner waits for, which its view will
            // end at: a page-cache folio across a view's end is not mapped at one fault, and
            // each of its pages' faults then prepares the whole folio anew.
            const std::uint64_t at = written_;
            const std::uint64_t end = at < claimed_ ? claimed_ : target_;
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof kZeros, end - at));
            lock.unlock();
            const ssize_t wrote = pwrite(fd, kZeros, piece, static_cast<off_t>(at));
            const int error = errno;
            lock.lock();
            if (wrote < 0 && error == EINTR) continue;
            if (wrote <= 0) {
                // The length waited for is kept when it was reached, else the granted one.
                const std::uint64_t keep = written_ >= claimed_ ? claimed_ : length_;
                static_cast<void>(ftruncate(fd, static_cast<off_t>(keep)));
                written_ = target_ = keep;
                running_ = false;
                done_.notify_all();
                return;
            }
            written_ = at + static_cast<std::uint64_t>(wrote);
            if (written_ >= claimed_) done_.notify_all();
        }
        running_ = false;
    }

    std::mutex mutex_;
    std::condition_variable wanted_;  // the writer waits for more to write
    std::condition_variable done_;    // the owner waits for its growth
    std::thread thread_;
    bool running_ = false;
    bool stop_ = false;
    std::uint64_t length_ = 0;   // granted to the owner; only the owner changes it
    std::uint64_t claimed_ = 0;  // what the owner waits for, or its length
    std::uint64_t written_ = 0;  // zeros in the file, from its start
    std::uint64_t target_ = 0;   // where the writer stops
};

// The temporary files' writers by descriptor, kept beside the objects so that the class's
// layout, which much of the kernel sees, stays as it is. Only a file's owner reaches its
// writer; the lock guards the table. Never destroyed: a store may close during exit.
struct Writers {
    std::mutex mutex;
    std::unordered_map<int, std::unique_ptr<ZeroWriter>> byFd;
};
Writers& TheWriters() {
    static Writers* const writers = new Writers;
    return *writers;
}

ZeroWriter* WriterOf(int fd) {
    Writers& writers = TheWriters();
    const std::lock_guard<std::mutex> lock(writers.mutex);
    const auto found = writers.byFd.find(fd);
    return found != writers.byFd.end() ? found->second.get() : nullptr;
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
    {
        Writers& writers = TheWriters();
        const std::lock_guard<std::mutex> lock(writers.mutex);
        writers.byFd[fd] = std::make_unique<ZeroWriter>();
    }
    fd_ = fd;
    writable_ = true;
    return name;
}

std::optional<std::uint64_t> MappedFile::FileSize() const {
    if (fd_ < 0) return {};
    if (ZeroWriter* writer = WriterOf(fd_)) return writer->Length();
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
    ZeroWriter* writer = WriterOf(fd_);
    // More than the disk has free is refused before it is asked for: the allocation
    // would take every free block (other programs' writes failing meanwhile) and fail.
    // Zeros written ahead are no longer free, nor needed; they are counted after the
    // free space, so that the ahead writes meanwhile make the room look larger, not smaller.
    struct statvfs disk;
    if (fstatvfs(fd_, &disk) == 0 && disk.f_frsize != 0) {
        const std::uint64_t written = writer != nullptr ? std::max(*current, writer->Written()) : *current;
        if (size > written && size - written > static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize) {
            return false;
        }
    }
    // The new bytes are written as zeros rather than allocated (posix_fallocate) or left
    // as a hole (ftruncate): the blocks are still taken now, so a full disk fails here
    // and not later as a fault on a write into the view, and the written pages sit in the
    // page cache in large folios, which a write into the view maps many pages at a fault
    // instead of one. Allocating instead makes this call cheap but the faults dearer: for
    // stores filled from half a megabyte to a gigabyte it is slower in all, most for small ones.
    return writer != nullptr ? writer->Grow(fd_, size) : WriteZeros(fd_, *current, size);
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
    std::unique_ptr<ZeroWriter> writer;
    if (fd_ >= 0) {
        Writers& writers = TheWriters();
        const std::lock_guard<std::mutex> lock(writers.mutex);
        const auto found = writers.byFd.find(fd_);
        if (found != writers.byFd.end()) {
            writer = std::move(found->second);
            writers.byFd.erase(found);
        }
    }
    if (writer) {
        // A temporary file is given back on a thread of its own: unmapping it and dropping
        // its pages takes about as long as filling them did. Its writes stop first.
        const auto giveBack = [view = view_, size = static_cast<std::size_t>(viewSize_), fd = fd_] {
            if (view != nullptr) munmap(view, size);
            close(fd);
        };
        try {
            std::thread([writer = std::move(writer), giveBack]() mutable {
                writer.reset();
                giveBack();
            }).detach();
        } catch (const std::system_error&) {
            giveBack();  // the writer went with the thread that could not start
        }
        view_ = nullptr;
        viewSize_ = 0;
        fd_ = -1;
        writable_ = false;
        return;
    }
    Unmap();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    writable_ = false;
}

}  // namespace platform::files
