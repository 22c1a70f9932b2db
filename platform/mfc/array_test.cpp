/*
 * Exercises the array rules: zero-filled growth, index checks that throw before the array changes,
 * and elements taken from the very array that is growing. Each test builds its own arrays, so no
 * state passes between them.
 */
#include "platform/mfc/array.h"

#include <gtest/gtest.h>

#include "platform/mfc/mfc_string.h"

namespace {

struct Pair {
    double a;
    double b;
};

TEST(Array, SizesZeroFillAndKeepTheLeadingElements) {
    CArray<Pair, const Pair&> a;
    EXPECT_EQ(a.GetData(), nullptr);
    a.SetSize(3);
    ASSERT_NE(a.GetData(), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i].a, 0.0);
        EXPECT_EQ(a[i].b, 0.0);
    }
    a[1] = {1, 2};
    // The buffer holds exactly 3 and the step of 0 becomes 4; 100 exceeds 3 + 4, so the new buffer
    // holds exactly 100.
    a.SetSize(100);  // grows past the buffer
    EXPECT_EQ(a[1].b, 2.0);
    EXPECT_EQ(a[99].a, 0.0);
    // Elements from 2 on are destroyed but the buffer keeps its 100 places, so SetSize(5)
    // constructs 2 to 4 anew without reallocating.
    a.SetSize(2);
    a.SetSize(5);  // shrunk elements come back zero
    EXPECT_EQ(a[1].a, 1.0);
    EXPECT_EQ(a[4].a, 0.0);
    a.RemoveAll();
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_THROW(a.SetSize(-1), CInvalidArgException);
}

TEST(Array, GrowingPastTheEndFillsTheGap) {
    CDWordArray a;
    a.SetAtGrow(3, 7);
    ASSERT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a[0], 0u);
    EXPECT_EQ(a[3], 7u);
    a.InsertAt(6, 9u);  // at or beyond the end: grows with zeros first
    ASSERT_EQ(a.GetSize(), 7);
    EXPECT_EQ(a[5], 0u);
    EXPECT_EQ(a[6], 9u);
    // The old elements from index 1 move up by two, which takes the 7 from index 3 to 5 until
    // RemoveAt brings it back.
    a.InsertAt(1, 5u, 2);
    EXPECT_EQ(a.GetSize(), 9);
    EXPECT_EQ(a[1], 5u);
    EXPECT_EQ(a[2], 5u);
    EXPECT_EQ(a[3], 0u);
    EXPECT_EQ(a[5], 7u);
    a.RemoveAt(1, 2);
    EXPECT_EQ(a[3], 7u);
}

TEST(Array, IndexErrorsRaiseInvalidArgument) {
    CDWordArray a;
    a.Add(1);
    const CDWordArray& c = a;
    EXPECT_THROW(a.GetAt(1), CInvalidArgException);
    EXPECT_THROW(c[-1], CInvalidArgException);
    EXPECT_THROW(a.SetAt(1, 0), CInvalidArgException);
    EXPECT_THROW(a.ElementAt(2), CInvalidArgException);
    EXPECT_THROW(a.RemoveAt(0, 2), CInvalidArgException);
    EXPECT_THROW(a.RemoveAt(-1), CInvalidArgException);
    EXPECT_THROW(a.InsertAt(-1, 0u), CInvalidArgException);
    EXPECT_THROW(a.SetAtGrow(-1, 0), CInvalidArgException);
    EXPECT_THROW(a.Append(a), CInvalidArgException);
    EXPECT_THROW(a.InsertAt(0, static_cast<const CDWordArray*>(nullptr)), CInvalidArgException);
    EXPECT_EQ(a.GetSize(), 1);
}

TEST(Array, ElementsOfTheArrayItselfCanBeAddedAndInserted) {
    // The buffer moves while it grows: the element to add is copied first.
    CArray<CString, const CString&> a;
    a.Add("first");
    // The buffer starts at 1 place and grows by 4 at a time to 41, so ten of these calls move it.
    for (int i = 0; i < 40; ++i) a.Add(a[0]);
    EXPECT_EQ(a[40].str(), "first");

    CDWordArray b;
    b.Add(1);
    b.Add(2);
    // {1, 2} inserted into itself at 1 gives {1, 1, 2, 2}.
    b.InsertAt(1, &b);
    ASSERT_EQ(b.GetSize(), 4);
    EXPECT_EQ(b[1], 1u);
    EXPECT_EQ(b[2], 2u);
    EXPECT_EQ(b[3], 2u);

    CDWordArray c;
    c.Add(9);
    EXPECT_EQ(c.Append(b), 1);
    c.Copy(b);
    EXPECT_EQ(c.GetSize(), 4);
    EXPECT_EQ(c[0], 1u);
}

}  // namespace
