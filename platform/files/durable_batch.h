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

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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

    // Waits until every file handed over has taken its place or gone; the first failure
    // since the last Finish.
    Failure Finish();

    // The native path of a file of the batch's writer (NativeNames: each folder is read
    // once for the batch, where a new file's name would have its folder read again).
    // For the writer's thread only.
    std::string NativeTarget(std::string_view path) { return names_.NativePath(path); }

private:
    // Commits the file and records a failure.
    void PutInPlace(DurableWrite& file);

    // The files on their way, while the worker runs.
    std::optional<threads::HandOver<DurableWrite>> queue_;
    std::mutex failureMutex_;
    Failure failure_;
    threads::Thread worker_;
    NativeNames names_;
};

}  // namespace platform::files
