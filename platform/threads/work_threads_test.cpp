#include "platform/threads/work_threads.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::threads::CoresToUse;
using platform::threads::Crew;
using platform::threads::FailThreadStartsForTesting;
using platform::threads::FirstThread;
using platform::threads::HandOver;
using platform::threads::Thread;

// Batch after batch of every size, each item done once and only in its own batch, part 0
// on the calling thread; a batch's items are all done when Run returns.
TEST(Crew, EachBatchDoesEachItemOnce) {
    Crew crew;
    const std::thread::id caller = std::this_thread::get_id();
    for (int batch = 0; batch < 100; ++batch) {
        const std::size_t count = static_cast<std::size_t>(batch % 7 == 0 ? 0 : batch % 50 + 1);
        std::vector<std::atomic<int>> runs(count);
        std::atomic<int> partZeroElsewhere{0};
        crew.Run(count, 3, [&](std::size_t k, std::size_t part) {
            // Items long enough for the helpers to take some, and theirs end last.
            std::this_thread::sleep_for(std::chrono::microseconds(part == 0 ? 20 : 100));
            ++runs[k];
            if (part == 0 && std::this_thread::get_id() != caller) ++partZeroElsewhere;
        });
        for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(runs[k].load(), 1) << "batch " << batch << ", item " << k;
        EXPECT_EQ(partZeroElsewhere.load(), 0) << batch;
    }
}

// Who takes which item is the scheduler's affair: on a busy machine the helpers may take
// every item of a batch, or none. What holds is that each part keeps its one thread, part 0
// the caller's, each helper's its own.
TEST(Crew, HelpersKeepTheirPartsAndAThrowReachesTheCaller) {
    Crew crew;
    std::mutex lock;
    std::vector<std::set<std::thread::id>> threadsOf(3);
    for (int batch = 0; batch < 50; ++batch) {
        std::vector<std::atomic<int>> runs(64);
        crew.Run(64, 2, [&](std::size_t k, std::size_t part) {
            ++runs[k];
            const std::lock_guard<std::mutex> guard(lock);
            threadsOf.at(part).insert(std::this_thread::get_id());
        });
        for (std::size_t k = 0; k < runs.size(); ++k) ASSERT_EQ(runs[k].load(), 1) << "batch " << batch << ", item " << k;
    }
    std::set<std::thread::id> used;
    for (std::size_t part = 0; part < threadsOf.size(); ++part) {
        ASSERT_LE(threadsOf[part].size(), 1u) << part;
        if (threadsOf[part].empty()) continue;
        const std::thread::id on = *threadsOf[part].begin();
        EXPECT_EQ(on == std::this_thread::get_id(), part == 0) << part;
        EXPECT_TRUE(used.insert(on).second) << "part " << part << " on the thread of another part";
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(crew.Run(20, 2,
                          [&](std::size_t k, std::size_t) {
                              ++ran;
                              if (k % 5 == 3) throw std::runtime_error("item");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 20);
    // The crew goes on after a throw.
    std::atomic<int> after{0};
    crew.Run(10, 2, [&](std::size_t, std::size_t) { ++after; });
    EXPECT_EQ(after.load(), 10);
}

// A batch that asks for fewer helpers than an earlier one runs on no more parts than it
// asked for: a caller sizes its state for each part by what it asks. Items long enough that
// a helper left awake would take some of them.
TEST(Crew, ABatchRunsOnAtMostThePartsItAsksFor) {
    Crew crew;
    for (int round = 0; round < 5; ++round)
        for (const std::size_t helpers : {3u, 1u, 2u}) {
            std::vector<std::atomic<int>> byPart(helpers + 1);
            std::atomic<int> beyond{0};
            crew.Run(48, helpers, [&](std::size_t, std::size_t part) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (part < byPart.size()) ++byPart[part];
                else ++beyond;
            });
            EXPECT_EQ(beyond.load(), 0) << "round " << round << ", " << helpers << " helpers asked";
            int done = 0;
            for (const std::atomic<int>& n : byPart) done += n.load();
            EXPECT_EQ(done, 48) << "round " << round << ", " << helpers << " helpers asked";
        }
}

TEST(Crew, WithoutThreadsTheCallerDoesEveryItem) {
    const FailThreadStartsForTesting noThreads;
    Crew crew;
    std::vector<std::size_t> parts;
    crew.Run(5, 3, [&](std::size_t, std::size_t part) { parts.push_back(part); });
    EXPECT_EQ(parts, std::vector<std::size_t>(5, 0));
}

class CoresToUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = getenv("VT_THREADS")) saved_ = v;
        ASSERT_EQ(sched_getaffinity(0, sizeof affinity_, &affinity_), 0);
    }
    void TearDown() override {
        if (saved_) setenv("VT_THREADS", saved_->c_str(), 1);
        else unsetenv("VT_THREADS");
        sched_setaffinity(0, sizeof affinity_, &affinity_);
    }
    std::optional<std::string> saved_;
    cpu_set_t affinity_;
};

// Without the setting the count follows the processors the process may run on, as
// `taskset -c 0` leaves it one.
TEST_F(CoresToUseTest, FollowTheAffinityUnlessTheSettingSaysOtherwise) {
    unsetenv("VT_THREADS");
    EXPECT_EQ(CoresToUse(), static_cast<unsigned>(CPU_COUNT(&affinity_)));
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &affinity_)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(CoresToUse(), 1u);

    const struct {
        const char* setting;
        unsigned cores;  // 1 where the setting does not count: the one processor left
    } cases[] = {{"3", 3}, {"1", 1}, {"64", 64}, {"99999999999999999999", 1024}, {"5000", 1024},
                 {"0", 1},  {"", 1},  {"-2", 1},  {"2x", 1},  {" 4", 1}};
    for (const auto& c : cases) {
        setenv("VT_THREADS", c.setting, 1);
        EXPECT_EQ(CoresToUse(), c.cores) << "VT_THREADS=\"" << c.setting << "\"";
    }
}

TEST(Thread, RunsItsWorkAndJoinThrowsWhatItThrew) {
    std::atomic<bool> ran{false};
    {
        Thread t;
        EXPECT_FALSE(t.Started());
        ASSERT_TRUE(t.Start([&] { ran = true; }));
        EXPECT_FALSE(t.Start([] {})) << "one thread at a time";
        t.Join();
        EXPECT_TRUE(ran.load());
        EXPECT_FALSE(t.Started());
        ASSERT_TRUE(t.Start([] { throw std::runtime_error("failed"); }));
        EXPECT_THROW(t.Join(), std::runtime_error);
        t.Join();  // nothing left to throw
    }
    {
        const FailThreadStartsForTesting noThreads;
        Thread t;
        EXPECT_FALSE(t.Start([] {}));
        t.Join();
    }
    // The destructor waits for the work and drops what it threw.
    std::atomic<int> done{0};
    {
        Thread t;
        ASSERT_TRUE(t.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++done;
            throw std::runtime_error("dropped");
        }));
    }
    EXPECT_EQ(done.load(), 1);
}

// A child forked while a thread works has no such thread: it neither waits for it nor
// touches it when it lets go of it, and exits as any process.
TEST(Thread, AForkedChildLetsGoOfItsParentsThreads) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> waiting{0};
    const auto work = [released, &waiting] {
        ++waiting;
        released.wait();
    };
    Thread t;
    ASSERT_TRUE(t.Start(work));
    std::vector<Thread> more(3);
    for (Thread& m : more) ASSERT_TRUE(m.Start(work));
    // The fork waits until every thread is past its start: the sanitizers' allocator is
    // not made safe for fork, and a child forked while a starting thread held its lock
    // hangs in its leak check at exit.
    while (waiting.load() < 4) std::this_thread::yield();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);  // a join that waits for ever fails the test instead of hanging it
        t.Join();
        more.clear();
        // The destructors of the process run as at any exit.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    release.set_value();
    t.Join();
    more.clear();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(HandOver, ItemsArriveInOrderAndCloseEndsThem) {
    HandOver<int> queue(4);
    Thread producer;
    ASSERT_TRUE(producer.Start([&] {
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(queue.Push(i));
        queue.Close();
    }));
    int expected = 0;
    while (const std::optional<int> item = queue.Pop()) EXPECT_EQ(*item, expected++);
    producer.Join();
    EXPECT_EQ(expected, 1000);
    EXPECT_FALSE(queue.Push(1));
}

// A consumer that stops early closes the queue: a producer waiting for room stops too,
// and what was handed before stays to be taken.
TEST(HandOver, ClosingWakesAProducerThatWaitsForRoom) {
    HandOver<int> queue(2);
    std::atomic<int> pushed{0};
    std::atomic<int> refused{-1};
    Thread producer;
    ASSERT_TRUE(producer.Start([&] {
        for (int i = 0;; ++i) {
            if (!queue.Push(i)) {
                refused = i;
                return;
            }
            ++pushed;
        }
    }));
    while (pushed.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    queue.Close();
    producer.Join();
    EXPECT_EQ(refused.load(), 2);
    EXPECT_EQ(queue.Pop(), 0);
    EXPECT_EQ(queue.Pop(), 1);
    EXPECT_EQ(queue.Pop(), std::nullopt);
}

TEST(FirstThread, TheFirstThreadToAskOwns) {
    FirstThread owner;
    EXPECT_TRUE(owner.Mine());
    EXPECT_TRUE(owner.Mine());
    bool other = true;
    std::thread([&] { other = owner.Mine(); }).join();
    EXPECT_FALSE(other);
}

}  // namespace
