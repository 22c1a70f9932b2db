// Durable writes of a run of files whose waits for the disk overlap the writer's work.
// A file written through a temporary name reaches the disk before it is renamed onto its
// target; a writer of many files in a row (one per page of a drawing) would wait for the
// disk once a file. While a DurableBatch is open on a thread, such a writer hands each
// filled temporary to the batch instead: a worker of the batch flushes it to the disk and
// only then renames it onto its target, in the order handed over, while the writer goes
// on. What stood under a target stays whole until the new file is complete; a process
// that ends before the rename leaves the temporary, removed as temporaries.h says.
// Paths are native (UTF-8).
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/files/temporaries.h"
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

    // Opens the batch as the thread's current one, in place of any open before it.
    DurableBatch();
    // Waits as Finish() does, and gives the thread back the batch that was current.
    ~DurableBatch();
    DurableBatch(const DurableBatch&) = delete;
    DurableBatch& operator=(const DurableBatch&) = delete;

    // The batch open on the calling thread, or null.
    static DurableBatch* Current();

    // Takes over the descriptor of a filled temporary (the batch closes it), its name and
    // its watch; the file is renamed onto `nativeTarget` once its data are on the disk, or
    // removed when they cannot be. Waits while many files are still on their way, so that
    // descriptors and watched temporaries stay few.
    void HandOver(int fd, std::string nativeTemp, std::string nativeTarget, WatchedTemporary watch);

    // Waits until every file handed over has taken its place or gone; the first failure
    // since the last Finish.
    Failure Finish();

private:
    struct Job {
        int fd;
        std::string temp, target;
        WatchedTemporary watch;
    };
    // Flushes, closes and renames the job's file, or removes it; 0 or the errno value.
    static int PutInPlace(Job& job);
    void Record(int error, const std::string& target);

    DurableBatch* previous_;
    // The files on their way, while the worker runs.
    std::optional<threads::HandOver<Job>> queue_;
    std::mutex failureMutex_;
    Failure failure_;
    threads::Thread worker_;
};

}  // namespace platform::files
