#include "platform/files/durable_batch.h"

#include <utility>

namespace platform::files {

namespace {

// Files on their way at once: each holds a descriptor and one of the watched slots.
constexpr std::size_t kMostPending = 16;

}  // namespace

DurableBatch::~DurableBatch() { Finish(); }

void DurableBatch::HandOver(DurableWrite file) {
    // The worker starts with the first file: a batch that writes nothing costs no thread.
    if (!worker_.Started()) {
        queue_.emplace(kMostPending);
        const bool started = worker_.Start([this] {
            while (std::optional<DurableWrite> next = queue_->Pop()) PutInPlace(*next);
        });
        if (!started) {
            // No thread: the file is put in place here; none was handed over before it.
            queue_.reset();
            PutInPlace(file);
            return;
        }
    }
    queue_->Push(std::move(file));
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
