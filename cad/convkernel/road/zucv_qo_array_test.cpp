// The keyed array: keys follow their elements through insertion and removal, and the
// next-free-key hint follows the counter rule.
#include "cad/convkernel/road/zucv_qo_array.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using IntArray = CQoArray<int, int, int>;

TEST(ZuCvQoArray, NextFreeKeyWithCounterClear) {
    IntArray a;
    EXPECT_EQ(a.GetNextKey(), 1);
    a.Add(100, 5);
    EXPECT_EQ(a.GetNextKey(), 1);  // another key leaves the hint
    a.Add(101, 1);
    EXPECT_EQ(a.GetNextKey(), 0);  // key 1 taken: no free key known

    IntArray r;
    r.Add(1, 3);
    r.Add(2, 7);
    r.Add(3, 5);
    r.Add(4, 9);
    r.RemoveAt(1, 2);  // keys 7 and 5
    EXPECT_EQ(r.GetNextKey(), 5);
    ASSERT_EQ(r.GetSize(), 2);
    EXPECT_EQ(r.GetIndex(9), 1);
    EXPECT_EQ(r.GetKey(1), 9);
    EXPECT_EQ(r.GetIndex(7), -1);
    EXPECT_EQ(r[1], 4);
}

TEST(ZuCvQoArray, NextFreeKeyWithCounterSet) {
    IntArray a;
    a.SetCounter(1);
    a.Add(0, 1);
    a.Add(0, 2);
    a.Add(0, 3);
    EXPECT_EQ(a.GetNextKey(), 4);
    a.Add(0, 2);  // below the hint: unchanged
    EXPECT_EQ(a.GetNextKey(), 4);
    a.Add(0, 2147483647);
    EXPECT_EQ(a.GetNextKey(), 0);
    EXPECT_EQ(a.IsCounter(), 0);
}

TEST(ZuCvQoArray, InsertShiftsKeysAndUnkeyedIndexAnswersZero) {
    IntArray a;
    a.Add(1, 10);
    a.Add(2, 20);
    a.InsertAt(0, 3, 30);
    EXPECT_EQ(a.GetIndex(10), 1);
    EXPECT_EQ(a.GetIndex(20), 2);
    EXPECT_EQ(a.GetKey(0), 30);
    EXPECT_EQ(a[0], 3);

    // Re-using a key moves it to the new element; the old one has no key.
    a.Add(4, 10);
    EXPECT_EQ(a.GetIndex(10), 3);
    EXPECT_EQ(a.GetKey(1), 0);

    a.RemoveAt(-1);
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_THROW(a.GetAt(4), std::invalid_argument);

    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetIndex(30), -1);
}

struct Counted {
    explicit Counted(int* n) : live(n) { ++*live; }
    ~Counted() { --*live; }
    int* live;
};

TEST(ZuCvQoArray, OwningFormDeletesWhatLeaves) {
    int live = 0;
    {
        CZuCvAutoDelArray<Counted*, Counted*, int> a;
        a.SetAutoDelete(1);
        for (int k = 1; k <= 4; ++k) a.Add(new Counted(&live), k);
        EXPECT_EQ(live, 4);
        a.RemoveAt(1, 2);
        EXPECT_EQ(live, 2);
        EXPECT_EQ(a.GetIndex(4), 1);

        // A copy shares the objects and never deletes them.
        { CZuCvAutoDelArray<Counted*, Counted*, int> copy(a); }
        EXPECT_EQ(live, 2);
        a.RemoveAt(0);
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0);

    // Without the owner flag nothing is deleted.
    Counted kept(&live);
    {
        CZuCvAutoDelArray<Counted*, Counted*, int> a;
        a.Add(&kept, 1);
        a.RemoveAll();
    }
    EXPECT_EQ(live, 1);
}

// Emptying the owning form starts its key counter again, as a new array.
TEST(ZuCvQoArray, OwningFormRemoveAllStartsTheKeysAgain) {
    CZuCvAutoDelArray<int*, int*, int> a;
    int x = 0;
    a.Add(&x, 1);
    ASSERT_EQ(a.GetNextKey(), 0);
    a.RemoveAll();
    EXPECT_EQ(a.GetNextKey(), 1);
    EXPECT_EQ(a.GetIndex(1), -1);
}

}  // namespace
