#include "platform/threads/work_threads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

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

FailThreadStartsForTesting::FailThreadStartsForTesting() { ++g_failStarts; }
FailThreadStartsForTesting::~FailThreadStartsForTesting() { --g_failStarts; }

}  // namespace platform::threads
