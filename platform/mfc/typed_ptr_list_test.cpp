/*
 * Checks that the typed list gives back the same pointers in the same order over both untyped base
 * lists, and that positions stay usable across edits.
 */
#include "platform/mfc/typed_ptr_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item : CObject {
    explicit Item(int v) : value(v) {}
    int value;
};

TEST(TypedPtrList, TypedPointersInAnObjectList) {
    Item a(1), b(2), c(3);
    CTypedPtrList<CObList, Item*> l;
    l.AddTail(&b);
    l.AddHead(&a);
    const POSITION last = l.AddTail(&c);
    std::vector<int> seen;
    for (POSITION p = l.GetHeadPosition(); p != nullptr;) seen.push_back(l.GetNext(p)->value);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(l.GetAt(l.FindIndex(1)), &b);
    EXPECT_EQ(l.Find(&c), last);
    // GetPrev returns the element at the position and then steps back: from the tail it yields c
    // and leaves back on b.
    POSITION back = last;
    EXPECT_EQ(l.GetPrev(back), &c);
    EXPECT_EQ(l.GetAt(back), &b);
    EXPECT_EQ(l.RemoveHead(), &a);
    EXPECT_EQ(l.RemoveTail(), &c);
    EXPECT_EQ(l.GetCount(), 1);
    const CTypedPtrList<CObList, Item*> empty;
    EXPECT_THROW(empty.GetHead(), CInvalidArgException);
}

TEST(TypedPtrList, TypedPointersInAPointerList) {
    int x = 5, y = 6;
    CTypedPtrList<CPtrList, int*> l;
    const POSITION p = l.AddTail(&x);
    // SetAt swaps the pointer inside the node, so p stays valid for the insertion: x goes in front
    // of y.
    l.SetAt(p, &y);
    l.InsertBefore(p, &x);
    EXPECT_EQ(*l.GetHead(), 5);
    EXPECT_EQ(*l.GetTail(), 6);
}

}  // namespace
