// Durable writes of a run of files whose waits for the disk overlap the writer's work.
// A file written through a temporary name reaches the disk before it is renamed onto its
// target; a writer of many files in a row (one per page of a drawing) would wait for the
// disk once a file. Given a DurableBatch, such a writer hands each filled DurableWrite to
// the batch instead: a worker of the batch commits it (its data on the disk, the rename,
// the folder synced), in the order handed over, while the writer goes on. What stood
// under a target stays whole until the new file is complete; a process that ends before
// the rename leaves the temporary, removed as temporaries.h says.
// Paths are native (UTF-8).
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/files/durable_write.h"
#include "platform/files/files.h"
#include "platform/threads/work_threads.h"

namespace platform::files {

class DurableBatch {
public:
    // The first file that could not be flushed or renamed: its target and the errno
    // value; `error` is 0 when every file took its place.
    struct Failure {
        int error = 0;
        std::string nativeTarget;
    };

    DurableBatch() = default;
    // Waits as Finish() does.
    ~DurableBatch();
    DurableBatch(const DurableBatch&) = delete;
    DurableBatch& operator=(const DurableBatch&) = delete;

    // Takes over a filled write and commits it on the worker; a write that cannot be
    // committed is removed (DurableWrite::Commit). Waits while many files are still on
    // their way, so that descriptors and watched temporaries stay few.
    void HandOver(DurableWrite file);

    // Sends the data written so far through `file` (open, not yet handed over) on their
    // way to the disk on the worker while the writer goes on, so that the wait at its
    // commit is only for what came after: a writer of a large file calls it every few
    // megabytes. The commit syncs the whole file as before; this sync reads the file
    // through a descriptor of its own, so that a write error it meets is still reported
    // to the commit. Nothing while an earlier call waits for the worker (the next call
    // covers its data) or where no worker can start.
    void SyncWritten(const DurableWrite& file);

    // Waits until every file handed over has taken its place or gone; the first failure
    // since the last Finish.
    Failure Finish();

    // The native path of a file of the batch's writer (NativeNames: each folder is read
    // once for the batch, where a new file's name would have its folder read again).
    // For the writer's thread only.
    std::string NativeTarget(std::string_view path) { return names_.NativePath(path); }

private:
    // A descriptor of a file being written, opened for its early sync; closed after it.
    struct DataSync {
        explicit DataSync(int descriptor) : fd(descriptor) {}
        DataSync(DataSync&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
        DataSync& operator=(DataSync&&) = delete;
        ~DataSync();
        int fd;
    };
    using Job = std::variant<DurableWrite, DataSync>;

    // Starts the worker with the first job; false where no thread can start.
    bool StartWorker();
    // Commits the file and records a failure.
    void PutInPlace(DurableWrite& file);

    // The jobs on their way, while the worker runs.
    std::optional<threads::HandOver<Job>> queue_;
    // A data sync waits in the queue.
    std::atomic<bool> syncWaiting_{false};
    std::mutex failureMutex_;
    Failure failure_;
    threads::Thread worker_;
    NativeNames names_;
};

}  // namespace platform::files
