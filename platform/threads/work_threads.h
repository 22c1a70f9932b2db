// The one home of work that runs at once on several threads: how many cores to use, a
// thread for the life of an object, a crew of helpers for batches of work one after
// another, and an ordered hand-over between two threads. Nothing else in the tree starts a
// thread.
//
// How many cores: the environment variable VT_THREADS, when it holds a whole number from 1
// on, is the number of cores the process uses (1: no thread is started); otherwise the
// processors the process may run on (its affinity, as `taskset` sets it).
//
// Every thread started here is joined before the call or object that started it is done:
// none is detached, none outlives its owner, and every wait sleeps. A thread that cannot be
// started leaves its work to the calling thread. A child process made by fork() while such
// a thread ran never waits for it: the thread exists only in the parent, and so does its
// work.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform::threads {

// The cores the process spreads its work over, at least 1 (see above).
unsigned CoresToUse();

// Work on a thread of its own, started by Start and waited for by Join or the destructor.
class Thread {
public:
    Thread() noexcept {}
    // Waits for the work, dropping what it threw.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts work() on a thread of its own. False, with nothing started, where the system
    // gives no thread or this one holds a thread already: the caller then does the work.
    bool Start(std::function<void()> work);
    bool Started() const noexcept { return started_; }
    // Waits for the work to end and throws what it threw. At once where nothing was
    // started, and in a child process forked while the work ran.
    void Join();

private:
    void Wait() noexcept;

    // Held without its destructor: a forked child lets go of it without joining.
    union {
        std::thread thread_;
    };
    bool started_ = false;
    pid_t owner_ = 0;
    std::exception_ptr thrown_;
};

// Helpers that take the items of one batch of work after another beside the calling
// thread, for as long as the crew lives: each is started once, with the first batch that
// asks for it, and sleeps between batches, so that a run of many short batches starts no
// thread each. A batch ends once each of its items is done; a helper that wakes after the
// calling thread took the last item holds nothing up, and takes nothing of a later batch
// (each claim names its batch). A helper whose part a batch does not ask for sleeps
// through it, so that a batch that asks for fewer helpers than an earlier one runs on no
// more parts than it asked for.
class Crew {
public:
    using Work = std::function<void(std::size_t item, std::size_t part)>;

    Crew() = default;
    // Wakes the helpers to end and waits for them.
    ~Crew();
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // work(k, part) for each k below `count`, each item once: part 0 on this thread and
    // parts 1 to `helpers` on helpers of their own, each part always on the same thread;
    // fewer where no more start (then this thread does what they would). Returns once all
    // are done. What an item throws is thrown here then, the first one caught.
    void Run(std::size_t count, std::size_t helpers, const Work& work);

private:
    bool Claim(std::uint64_t batch, std::size_t count, std::size_t* item);
    // Runs the batch's items it claims; the number done.
    std::size_t Take(std::uint64_t batch, std::size_t count, const Work& work, std::size_t part);
    void Help(std::size_t part);

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    bool stopping_ = false;
    std::uint64_t batch_ = 0;
    std::size_t count_ = 0;
    // The highest part the batch runs on.
    std::size_t parts_ = 0;
    const Work* work_ = nullptr;
    std::exception_ptr thrown_;
    // The batch in the high half, the next item to take in the low one.
    std::atomic<std::uint64_t> claims_{0};
    std::atomic<std::size_t> done_{0};
    std::vector<std::unique_ptr<Thread>> helpers_;
};

// Items handed from one thread to another in the order given, at most `room` waiting at a
// time. Both sides sleep while they wait.
template <class T>
class HandOver {
public:
    explicit HandOver(std::size_t room) : room_(room > 0 ? room : 1) {}

    // Waits while `room` items wait; false, with the item dropped, once closed.
    bool Push(T item) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || items_.size() < room_; });
        if (closed_) return false;
        items_.push_back(std::move(item));
        lock.unlock();
        changed_.notify_all();
        return true;
    }
    // The next item, waiting for one; nothing once closed with none left.
    std::optional<T> Pop() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || !items_.empty(); });
        if (items_.empty()) return std::nullopt;
        std::optional<T> item(std::move(items_.front()));
        items_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return item;
    }
    // No more items: pushes fail, pops take those left and then nothing.
    void Close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }

private:
    const std::size_t room_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> items_;
    bool closed_ = false;
};

// State that one thread uses without a lock: the first thread to ask owns it.
class FirstThread {
public:
    bool Mine() noexcept {
        const std::thread::id self = std::this_thread::get_id();
        std::thread::id owner = owner_.load(std::memory_order_relaxed);
        if (owner == self) return true;
        return owner == std::thread::id() && owner_.compare_exchange_strong(owner, self);
    }

private:
    std::atomic<std::thread::id> owner_{};
};

// For tests: while one lives, no thread can be started (Thread::Start answers false).
class FailThreadStartsForTesting {
public:
    FailThreadStartsForTesting();
    ~FailThreadStartsForTesting();
    FailThreadStartsForTesting(const FailThreadStartsForTesting&) = delete;
    FailThreadStartsForTesting& operator=(const FailThreadStartsForTesting&) = delete;
};

}  // namespace platform::threads
