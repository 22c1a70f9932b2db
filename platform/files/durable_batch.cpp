#include "platform/files/durable_batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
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
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    current = previous_;
}

DurableBatch* DurableBatch::Current() { return current; }

void DurableBatch::HandOver(int fd, std::string nativeTemp, std::string nativeTarget, WatchedTemporary watch) {
    Job job{fd, std::move(nativeTemp), std::move(nativeTarget), std::move(watch)};
    std::unique_lock lock(mutex_);
    try {
        // The worker starts with the first file: a batch that writes nothing costs no thread.
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        changed_.wait(lock, [this] { return jobs_.size() < kMostPending; });
        jobs_.push_back(std::move(job));
    } catch (const std::exception&) {
        // No thread or no memory for the queue: the file is put in place here, after
        // those handed over before it.
        changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        lock.unlock();
        const int error = PutInPlace(job);
        lock.lock();
        if (error != 0 && failure_.error == 0) failure_ = Failure{error, job.target};
        return;
    }
    lock.unlock();
    changed_.notify_all();
}

DurableBatch::Failure DurableBatch::Finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    return std::exchange(failure_, Failure{});
}

int DurableBatch::PutInPlace(Job& job) {
    int error = fdatasync(job.fd) == 0 ? 0 : errno;
    if (close(job.fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(job.temp.c_str(), job.target.c_str()) != 0) error = errno;
    if (error != 0) unlink(job.temp.c_str());
    job.watch.Release();
    return error;
}

void DurableBatch::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        changed_.notify_all();

        const int error = PutInPlace(job);
        lock.lock();
        if (error != 0 && failure_.error == 0) failure_ = Failure{error, job.target};
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace platform::files
