/*
 * Checks the block heap through its public calls alone: lock counting and handle lookup for
 * moveable blocks, the address-as-handle rule for fixed ones, refusal of dead or foreign handles,
 * and resizing. Each test frees what it allocates, so none leaves a block in the process-wide
 * table.
 */
#include "platform/win/system/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform::win {
namespace {

TEST(GlobalMemory, MoveableBlockCountsLocksAndKeepsItsBytes) {
    HGLOBAL h = GlobalAlloc(GHND, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 100u);
    // The mask keeps the low byte, where the lock count sits, so other flag bits could not upset
    // the comparison.
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), h);  // a moveable handle is not the address
    EXPECT_EQ(p[0] | p[99], 0);           // zero-initialised
    p[5] = 42;
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_TRUE(GlobalUnlock(h));   // one lock left
    EXPECT_FALSE(GlobalUnlock(h));  // none left
    EXPECT_FALSE(GlobalUnlock(h));  // nothing to unlock
    // The 42 written under the first lock is still there after the count fell to 0: unlocking does
    // not discard the bytes.
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(h))[5], 42);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, FixedBlockIsItsOwnAddress) {
    HGLOBAL h = GlobalAlloc(GPTR, 8);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), h);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, UnknownAndFreedHandlesFailWithoutTouchingMemory) {
    int local = 0;
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_EQ(GlobalFree(h), nullptr);
    // Three ways to be unknown: an address the heap never gave out, a handle already freed, and
    // null.
    for (HGLOBAL bad : {static_cast<HGLOBAL>(&local), h, static_cast<HGLOBAL>(nullptr)}) {
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GlobalFlags(bad), GMEM_INVALID_HANDLE);
        EXPECT_EQ(GlobalFree(bad), bad);  // a second free is refused
    }
}

TEST(GlobalMemory, ReAllocGrowsZeroedAndRefusesLockedBlocks) {
    HGLOBAL h = GlobalAlloc(GHND, 4);
    // The lock taken inside this call stays held, which is why the resize on the next line is
    // refused.
    std::memcpy(GlobalLock(h), "abcd", 4);
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_ZEROINIT), nullptr);  // locked
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 8, GMEM_ZEROINIT), h);  // moveable keeps its handle
    EXPECT_EQ(GlobalSize(h), 8u);
    auto* p = static_cast<char*>(GlobalLock(h));
    // Growing from 4 to 8 bytes keeps "abcd" and zeroes the 4 new bytes.
    EXPECT_EQ(std::memcmp(p, "abcd\0\0\0\0", 8), 0);
    GlobalUnlock(h);
    GlobalFree(h);
}

}  // namespace
}  // namespace platform::win
