#include "platform/files/durable_batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace platform::files {

namespace {

thread_local DurableBatch* current = nullptr;

// Files on their way at once: each holds a descriptor and one of the watched slots.
constexpr std::size_t kMostPending = 16;

}  // namespace

DurableBatch::DurableBatch() : previous_(current) { current = this; }

DurableBatch::~DurableBatch() {
    Finish();
    current = previous_;
}

DurableBatch* DurableBatch::Current() { return current; }

void DurableBatch::HandOver(int fd, std::string nativeTemp, std::string nativeTarget, WatchedTemporary watch) {
    Job job{fd, std::move(nativeTemp), std::move(nativeTarget), std::move(watch)};
    // The worker starts with the first file: a batch that writes nothing costs no thread.
    if (!worker_.Started()) {
        queue_.emplace(kMostPending);
        const bool started = worker_.Start([this] {
            while (std::optional<Job> next = queue_->Pop()) Record(PutInPlace(*next), next->target);
        });
        if (!started) {
            // No thread: the file is put in place here; none was handed over before it.
            queue_.reset();
            Record(PutInPlace(job), job.target);
            return;
        }
    }
    queue_->Push(std::move(job));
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

void DurableBatch::Record(int error, const std::string& target) {
    std::lock_guard lock(failureMutex_);
    if (error != 0 && failure_.error == 0) failure_ = Failure{error, target};
}

int DurableBatch::PutInPlace(Job& job) {
    int error = fdatasync(job.fd) == 0 ? 0 : errno;
    if (close(job.fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(job.temp.c_str(), job.target.c_str()) != 0) error = errno;
    if (error != 0) unlink(job.temp.c_str());
    job.watch.Release();
    return error;
}

}  // namespace platform::files
