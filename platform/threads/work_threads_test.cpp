#include "platform/threads/work_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using platform::threads::OnThreads;

TEST(OnThreads, RunsEveryPartOnceWhateverTheCount) {
    for (const std::size_t count : {0u, 1u, 2u, 7u, 40u}) {
        std::vector<std::atomic<int>> runs(count);
        OnThreads(count, [&](std::size_t k) { ++runs[k]; });
        for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(runs[k].load(), 1) << count << " parts, part " << k;
    }
}

TEST(OnThreads, TheFirstPartRunsOnTheCallingThread) {
    std::thread::id first;
    OnThreads(4, [&](std::size_t k) {
        if (k == 0) first = std::this_thread::get_id();
    });
    EXPECT_EQ(first, std::this_thread::get_id());
}

// A part that splits its own work finds the kept threads busy and starts threads of its
// own: every inner part still runs.
TEST(OnThreads, APartThatSplitsItsWorkAgainRunsAllOfIt) {
    std::atomic<int> inner{0};
    OnThreads(3, [&](std::size_t) { OnThreads(5, [&](std::size_t) { ++inner; }); });
    EXPECT_EQ(inner.load(), 15);
}

TEST(OnThreads, AThrowReachesTheCallerOnceEveryPartHasRun) {
    std::atomic<int> ran{0};
    try {
        OnThreads(6, [&](std::size_t k) {
            ++ran;
            if (k == 2 || k == 4) throw std::runtime_error(k == 2 ? "two" : "four");
        });
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "two");
    }
    EXPECT_EQ(ran.load(), 6);
    // The kept threads serve the next caller.
    std::atomic<int> after{0};
    OnThreads(6, [&](std::size_t) { ++after; });
    EXPECT_EQ(after.load(), 6);
}

}  // namespace
