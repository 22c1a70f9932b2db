/*
 * Checks that an id finds its object only under the right kind and only while registered, and that
 * threads registering at once never share an id. The table is process-wide, so each test
 * unregisters its ids at the end.
 */
#include "platform/win/system/handle_table.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

using platform::win::FindHandle;
using platform::win::RegisterHandle;
using platform::win::UnregisterHandle;

TEST(HandleTable, IdsNameLiveObjectsOfTheirKindOnly) {
    int a = 0;
    int b = 0;
    const std::uint32_t ia = RegisterHandle(&a, 7);
    const std::uint32_t ib = RegisterHandle(&b, 7);
    EXPECT_NE(ia, 0u);
    EXPECT_NE(ia, ib);
    EXPECT_EQ(FindHandle(ia, 7), &a);
    EXPECT_EQ(FindHandle(ib, 7), &b);
    EXPECT_EQ(FindHandle(ia, 8), nullptr);  // another kind never sees it
    EXPECT_EQ(RegisterHandle(nullptr, 7), 0u);
    EXPECT_EQ(FindHandle(0, 7), nullptr);

    UnregisterHandle(ia);
    EXPECT_EQ(FindHandle(ia, 7), nullptr);
    EXPECT_EQ(FindHandle(ib, 7), &b);
    // The same object again gets a new id: the old one stays dead.
    const std::uint32_t again = RegisterHandle(&a, 7);
    EXPECT_NE(again, ia);
    EXPECT_EQ(FindHandle(ia, 7), nullptr);
    UnregisterHandle(again);
    UnregisterHandle(ib);
    UnregisterHandle(0x7FFFFFF0u);  // unknown: ignored
}

TEST(HandleTable, ThreadsGetDistinctIds) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Sized before the threads start: each worker appends to its own inner list, so the lists need
    // no lock.
    std::vector<std::vector<std::uint32_t>> ids(kThreads);
    int object = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is captured by value, as the loop changes it while the workers run.
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) ids[t].push_back(RegisterHandle(&object, 9));
        });
    }
    for (auto& w : workers) w.join();
    std::set<std::uint32_t> all;
    for (const auto& list : ids) {
        for (std::uint32_t id : list) {
            EXPECT_EQ(FindHandle(id, 9), &object);
            all.insert(id);
        }
    }
    // A set drops duplicates, so 4 threads with 500 ids each give 2000 entries only if no id was
    // handed out twice, even though they all name the same object.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
    for (std::uint32_t id : all) UnregisterHandle(id);
}

}  // namespace
