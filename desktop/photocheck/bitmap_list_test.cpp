/*
 * Checks the order of use, the size total and the emptying of bitmap streams against the
 * process-wide manager, whose budget is lowered to 100 bytes so that small writes exceed it. The
 * streams are locals of each test and unregister when destroyed, which leaves the manager empty
 * for the next test. The last test builds a manager of its own to look at the default budget.
 */
#include "desktop/photocheck/bitmap_list.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/picture_graphics.h"

namespace {

// The process-wide manager with a small budget for one test.
class BitmapStreams : public ::testing::Test {
protected:
    void SetUp() override {
        manager = BSManager();
        ASSERT_NE(manager, nullptr);
        // The tests compare absolute totals and indexes, so a stream left over from elsewhere
        // would falsify them.
        ASSERT_EQ(manager->GetCount(), 0);
        saved = manager->Budget;
        manager->Budget = 100;
    }
    void TearDown() override { manager->Budget = saved; }

    static void Fill(TBitmapStream& s, int bytes) {
        const std::string data(bytes, 'x');
        // A stream takes its size from the position after the write, so starting at 0 makes the
        // size equal to the number of bytes.
        s.SetPosition(0);
        s.Write(data.data(), bytes);
    }

    TBSManager* manager = nullptr;
    std::int64_t saved = 0;
};

TEST_F(BitmapStreams, AWriteRegistersTheStreamAtTheEndCountedOnce) {
    TBitmapStream a, b;
    Fill(a, 10);
    Fill(b, 20);
    EXPECT_EQ(a.ManagerIndex, 0);
    EXPECT_EQ(b.ManagerIndex, 1);
    EXPECT_EQ(manager->Total, 30);
    Fill(a, 15);  // rewriting a counts only its growth, and moves it to the end
    EXPECT_EQ(manager->Total, 35);
    EXPECT_EQ(a.ManagerIndex, 1);
    EXPECT_EQ(b.ManagerIndex, 0);
}

TEST_F(BitmapStreams, TheLeastRecentlyUsedStreamIsEmptiedFirst) {
    TBitmapStream a, b, c;
    Fill(a, 40);
    Fill(b, 40);
    char byte;
    a.SetPosition(0);
    // The order is now b, a, so b is at the front when c arrives.
    a.Read(&byte, 1);  // a is now more recent than b
    Fill(c, 40);       // 120 > 100: b goes
    EXPECT_TRUE(b.IsReleased());
    EXPECT_EQ(b.GetSize(), 0);
    EXPECT_FALSE(a.IsReleased());
    EXPECT_FALSE(c.IsReleased());
    EXPECT_EQ(manager->Total, 80);
    EXPECT_EQ(manager->Stream(a.ManagerIndex), &a);
    EXPECT_EQ(manager->Stream(c.ManagerIndex), &c);
}

TEST_F(BitmapStreams, ASingleStreamLargerThanTheBudgetIsKept) {
    TBitmapStream big;
    Fill(big, 500);
    EXPECT_FALSE(big.IsReleased());
    EXPECT_EQ(manager->Total, 500);
    TBitmapStream small;
    // The total reaches 501 with two streams in the list, so the loop removes the front one and
    // stops at 1.
    Fill(small, 1);  // the big one goes now, the newest stays
    EXPECT_TRUE(big.IsReleased());
    EXPECT_EQ(manager->Total, 1);
}

TEST_F(BitmapStreams, FreeingAnEmptiedStreamLeavesTheManagerAlone) {
    auto* old = new TBitmapStream;
    TBitmapStream a, b;
    Fill(*old, 60);
    Fill(a, 60);  // old is emptied
    ASSERT_TRUE(old->IsReleased());
    Fill(b, 30);
    const std::int64_t total = manager->Total;
    const int count = manager->GetCount();
    // The emptied stream has index -1, so its destructor finds nothing to take out; the total
    // stays at 90, from a and b.
    delete old;
    EXPECT_EQ(manager->Total, total);
    EXPECT_EQ(manager->GetCount(), count);
    b.Release();
    EXPECT_EQ(manager->Total, total - 30);
    EXPECT_EQ(a.ManagerIndex, 0);
}

TEST_F(BitmapStreams, StoreBitmapWritesABitmapFileAndCutsTheStream) {
    manager->Budget = std::int64_t{1} << 40;  // more than 4 GiB: 64-bit
    TBitmapStream s;
    // Longer than the bitmap file of 182 bytes, so a missing cut would show in the size.
    Fill(s, 10000);
    vcl::TBitmap bitmap;
    bitmap.SetSize(10, 4);
    EXPECT_EQ(s.StoreBitmap(&bitmap), &bitmap);
    const std::int64_t bmp = 54 + 4 * 32;  // 24-bit rows of 30 bytes padded to 32
    EXPECT_EQ(s.GetSize(), bmp);
    EXPECT_EQ(std::string(s.Memory(), 2), "BM");
    EXPECT_EQ(manager->Total, s.Size);
    // Another graphic goes through the scratch bitmap.
    vcl::TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    vcl::TBitmap* stored = s.StoreBitmap(&jpeg);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored, manager->Scratch.get());
    EXPECT_EQ(stored->Width(), 10);
    s.SetPosition(0);
    vcl::TBitmap back;
    back.LoadFromStream(&s);
    EXPECT_EQ(back.Height(), 4);
}

TEST(BitmapStreamBudget, HalfOfThePhysicalMemoryIn64Bits) {
    const std::int64_t memory = PhysicalMemorySize();
    // Also fails when the memory could not be read, as that gives 0.
    EXPECT_GT(memory, std::int64_t{1} << 24);
    // A separate manager, so the process-wide one and its registered streams are not touched.
    TBSManager fresh;
    EXPECT_EQ(fresh.Budget, memory / 2);
}

}  // namespace
