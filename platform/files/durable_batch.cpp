#include "platform/files/durable_batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace platform::files {

namespace {

// Files on their way at once: each holds a descriptor and one of the watched slots.
constexpr std::size_t kMostPending = 16;

}  // namespace

DurableBatch::~DurableBatch() { Finish(); }

DurableBatch::DataSync::~DataSync() {
    if (fd >= 0) close(fd);
}

bool DurableBatch::StartWorker() {
    // The worker starts with the first job: a batch that writes nothing costs no thread.
    if (worker_.Started()) return true;
    queue_.emplace(kMostPending);
    const bool started = worker_.Start([this] {
        while (std::optional<Job> next = queue_->Pop()) {
            if (auto* file = std::get_if<DurableWrite>(&*next)) {
                PutInPlace(*file);
                continue;
            }
            // A later call may queue the next sync once this one has begun: it covers what
            // is written meanwhile. A failure is the commit's to report.
            syncWaiting_.store(false);
            fdatasync(std::get<DataSync>(*next).fd);
        }
    });
    if (!started) queue_.reset();
    return started;
}

void DurableBatch::HandOver(DurableWrite file) {
    // No thread: the file is put in place here; none was handed over before it.
    if (!StartWorker()) {
        PutInPlace(file);
        return;
    }
    queue_->Push(std::move(file));
}

void DurableBatch::SyncWritten(const DurableWrite& file) {
    if (!file.IsOpen() || syncWaiting_.load() || !StartWorker()) return;
    // A descriptor of its own, not a duplicate: a write error is reported once to each
    // open of the file, and the commit's sync must still hear of it.
    const int fd = open(file.TempPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    syncWaiting_.store(true);
    queue_->Push(Job(std::in_place_type<DataSync>, fd));
}

DurableBatch::Failure DurableBatch::Finish() {
    if (worker_.Started()) {
        queue_->Close();
        worker_.Join();
        queue_.reset();
    }
    std::lock_guard lock(failureMutex_);
    return std::exchange(failure_, Failure{});
}

void DurableBatch::PutInPlace(DurableWrite& file) {
    std::string target = file.Target();
    const int error = file.Commit();
    if (error == 0) return;
    std::lock_guard lock(failureMutex_);
    if (failure_.error == 0) failure_ = Failure{error, std::move(target)};
}

}  // namespace platform::files
