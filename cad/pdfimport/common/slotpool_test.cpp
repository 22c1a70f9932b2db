#include "cad/pdfimport/common/slotpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kSize = 40;

Cslotpool& Pool() {
    static auto* pool = new Cslotpool(kSize, 16);
    return *pool;
}

// Slots taken at once never overlap, and keep what is written in them while others are
// given back and taken again, also slots given back on another thread than their own.
TEST(SlotPool, SlotsStayApartAndComeBack) {
    std::vector<char*> slots;
    for (int i = 0; i < 100; ++i) {
        auto* slot = static_cast<char*>(Pool().Take());
        ASSERT_NE(slot, nullptr);
        std::memset(slot, i, kSize);
        slots.push_back(slot);
    }
    std::thread([&] {
        for (std::size_t i = 0; i < slots.size(); i += 3) Pool().Give(slots[i]);
    }).join();
    for (std::size_t i = 0; i < slots.size(); i += 3) slots[i] = nullptr;
    for (std::size_t i = 0; i < slots.size(); i += 3) {
        slots[i] = static_cast<char*>(Pool().Take());
        ASSERT_NE(slots[i], nullptr);
        std::memset(slots[i], static_cast<int>(i), kSize);
    }
    std::vector<char*> sorted = slots;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(sorted[i - 1] + kSize, sorted[i]) << i;
    for (std::size_t i = 0; i < slots.size(); ++i)
        for (std::size_t b = 0; b < kSize; ++b) ASSERT_EQ(slots[i][b], static_cast<char>(i)) << i;
    for (char* slot : slots) Pool().Give(slot);
}

// A slot given back after its thread's own slots went to the pool (a thread-local list
// destroyed at the thread's end).
struct HeldToTheEnd {
    std::vector<void*> slots;
    ~HeldToTheEnd() {
        for (void* slot : slots) Pool().Give(slot);
    }
};

thread_local HeldToTheEnd t_held;

// The slots of a thread outlive it: threads that each take and give back a page's slots,
// one after another, take the same blocks, not new ones each; so do those given back at
// the thread's very end.
TEST(SlotPool, ThreadsThatEndLeaveTheirSlotsToTheNext) {
    auto page = [] {
        // Made before the pool's slots are first taken, so destroyed after they went back.
        t_held.slots.clear();
        std::vector<void*> slots;
        for (int i = 0; i < 1000; ++i) slots.push_back(Pool().Take());
        for (std::size_t i = 100; i < slots.size(); ++i) Pool().Give(slots[i]);
        t_held.slots.assign(slots.begin(), slots.begin() + 100);
    };
    std::thread(page).join();
    const std::size_t blocks = Pool().BlocksForTesting();
    for (int run = 0; run < 20; ++run) std::thread(page).join();
    // A block may still be split between threads.
    EXPECT_LE(Pool().BlocksForTesting(), blocks + 1);
}

}  // namespace
