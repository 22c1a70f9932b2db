#include "platform/threads/work_threads.h"

#include <condition_variable>
#include <mutex>

namespace platform::threads {

namespace {

// Threads kept for the life of the process. Never destroyed, and left waiting at exit, so
// that no caller can find them gone.
class Workers {
public:
    static Workers& Get() {
        static Workers* const workers = new Workers;
        return *workers;
    }

    bool Run(std::size_t count, PartCall call, const void* context) {
        std::unique_lock lock(mutex_);
        if (busy_) return false;
        busy_ = true;
        while (threads_ + 1 < count) {
            try {
                std::thread(&Workers::Serve, this).detach();
            } catch (const std::system_error&) {
                break;
            }
            ++threads_;
        }
        call_ = call;
        context_ = context;
        count_ = count;
        next_ = 1;
        left_ = count - 1;
        lock.unlock();
        for (std::size_t k = 1; k < count; ++k) wake_.notify_one();
        call(context, 0);
        lock.lock();
        while (next_ < count_) {
            const std::size_t k = next_++;
            lock.unlock();
            call(context, k);
            lock.lock();
            --left_;
        }
        done_.wait(lock, [&] { return left_ == 0; });
        busy_ = false;
        return true;
    }

private:
    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return next_ < count_; });
            const std::size_t k = next_++;
            lock.unlock();
            call_(context_, k);
            lock.lock();
            if (--left_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::size_t threads_ = 0;
    bool busy_ = false;
    PartCall call_ = nullptr;
    const void* context_ = nullptr;
    std::size_t count_ = 0, next_ = 0, left_ = 0;
};

}  // namespace

bool RunOnKeptThreads(std::size_t count, PartCall call, const void* context) {
    return Workers::Get().Run(count, call, context);
}

}  // namespace platform::threads
