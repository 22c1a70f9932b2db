#include "platform/threads/work_threads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

namespace platform::threads {

namespace {

// More than this many is taken for this many: a typing error should not start a thread
// for every stretch of a large file.
constexpr unsigned kMostCores = 1024;

std::atomic<int> g_failStarts{0};

}  // namespace

unsigned CoresToUse() {
    if (const char* text = std::getenv("VT_THREADS"); text != nullptr && *text >= '0' && *text <= '9') {
        char* end = nullptr;
        errno = 0;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (*end == '\0' && value >= 1) return errno == ERANGE || value > kMostCores ? kMostCores : static_cast<unsigned>(value);
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
    // A machine with more processors than the set holds.
    const unsigned reported = std::thread::hardware_concurrency();
    return reported > 0 ? std::min(reported, kMostCores) : 1;
}

Thread::~Thread() { Wait(); }

bool Thread::Start(std::function<void()> work) {
    if (started_ || g_failStarts.load(std::memory_order_relaxed) > 0) return false;
    try {
        new (&thread_) std::thread([this, work = std::move(work)] {
            try {
                work();
            } catch (...) {
                thrown_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    started_ = true;
    owner_ = getpid();
    return true;
}

void Thread::Join() {
    const bool child = started_ && getpid() != owner_;
    Wait();
    if (child || !thrown_) return;
    std::rethrow_exception(std::exchange(thrown_, nullptr));
}

void Thread::Wait() noexcept {
    if (!started_) return;
    started_ = false;
    // In a forked child the handle names a thread of the parent's: joining it would wait
    // for ever or free what the child's own threads use. It is left as it is.
    if (getpid() != owner_) return;
    thread_.join();
    thread_.~thread();
}

Crew::~Crew() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Each helper is waited for as it goes.
    helpers_.clear();
}

void Crew::Run(std::size_t count, std::size_t helpers, const Work& work) {
    try {
        while (helpers_.size() < helpers) {
            auto helper = std::make_unique<Thread>();
            helpers_.reserve(helpers_.size() + 1);
            if (!helper->Start([this, part = helpers_.size() + 1] { Help(part); })) break;
            helpers_.push_back(std::move(helper));
        }
    } catch (const std::bad_alloc&) {
        // No room for another helper: those started take the batch with this thread.
    }
    std::uint64_t batch = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        batch = ++batch_;
        count_ = count;
        parts_ = helpers;
        work_ = &work;
        thrown_ = nullptr;
        done_.store(0);
        claims_.store(batch << 32);
    }
    wake_.notify_all();
    done_.fetch_add(Take(batch, count, work, 0));
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return done_.load() == count; });
    work_ = nullptr;
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
}

bool Crew::Claim(std::uint64_t batch, std::size_t count, std::size_t* item) {
    std::uint64_t claims = claims_.load();
    for (;;) {
        if (claims >> 32 != (batch & 0xFFFFFFFFu) || (claims & 0xFFFFFFFFu) >= count) return false;
        if (claims_.compare_exchange_weak(claims, claims + 1)) {
            *item = static_cast<std::size_t>(claims & 0xFFFFFFFFu);
            return true;
        }
    }
}

std::size_t Crew::Take(std::uint64_t batch, std::size_t count, const Work& work, std::size_t part) {
    std::size_t taken = 0;
    for (std::size_t item = 0; Claim(batch, count, &item); ++taken) {
        try {
            work(item, part);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!thrown_) thrown_ = std::current_exception();
        }
    }
    return taken;
}

void Crew::Help(std::size_t part) {
    std::uint64_t seen = 0;
    for (;;) {
        std::uint64_t batch = 0;
        std::size_t count = 0;
        const Work* work = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || batch_ != seen; });
            if (stopping_) return;
            seen = batch = batch_;
            count = count_;
            // A part the batch did not ask for takes none of it.
            if (part <= parts_) work = work_;
        }
        if (work == nullptr) continue;
        const std::size_t taken = Take(batch, count, *work, part);
        if (taken > 0 && done_.fetch_add(taken) + taken == count) {
            const std::lock_guard<std::mutex> lock(mutex_);
            finished_.notify_all();
        }
    }
}

FailThreadStartsForTesting::FailThreadStartsForTesting() { ++g_failStarts; }
FailThreadStartsForTesting::~FailThreadStartsForTesting() { --g_failStarts; }

}  // namespace platform::threads
