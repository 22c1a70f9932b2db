#include "platform/mfc/list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> Texts(const CStringList& l) {
    std::vector<std::string> out;
    for (POSITION p = l.GetHeadPosition(); p != nullptr;) out.push_back(l.GetNext(p).str());
    return out;
}

TEST(List, PositionsStayValidWhileOtherNodesChange) {
    CStringList l;
    const POSITION b = l.AddTail("b");
    const POSITION a = l.AddHead("a");
    const POSITION d = l.AddTail("d");
    l.InsertAfter(b, "c");
    l.InsertBefore(nullptr, "0");  // a null position: at the head
    l.InsertAfter(nullptr, "e");   // and at the tail
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"0", "a", "b", "c", "d", "e"}));
    l.RemoveAt(a);
    l.RemoveHead();
    EXPECT_EQ(l.GetAt(b).str(), "b");
    l.SetAt(d, "D");
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"b", "c", "D", "e"}));

    POSITION back = l.GetTailPosition();
    EXPECT_EQ(l.GetPrev(back).str(), "e");
    EXPECT_EQ(l.GetAt(back).str(), "D");
    EXPECT_EQ(l.Find("c"), l.FindIndex(1));
    EXPECT_EQ(l.Find("b", b), nullptr);
    EXPECT_EQ(l.FindIndex(4), nullptr);
    EXPECT_EQ(l.RemoveTail().str(), "e");
    EXPECT_EQ(l.GetCount(), 3);
}

TEST(List, AListAddedToItselfAddsItsElementsOnce) {
    CStringList l;
    l.AddTail("x");
    l.AddTail("y");
    l.AddTail(&l);
    l.AddHead(&l);
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"x", "y", "x", "y", "x", "y", "x", "y"}));
}

TEST(List, EmptyListsAndNullPositionsRaiseInvalidArgument) {
    CPtrList l;
    EXPECT_THROW(l.GetHead(), CInvalidArgException);
    EXPECT_THROW(l.RemoveTail(), CInvalidArgException);
    POSITION none = nullptr;
    EXPECT_THROW(l.GetNext(none), CInvalidArgException);
    EXPECT_THROW(l.RemoveAt(nullptr), CInvalidArgException);
    EXPECT_TRUE(l.IsEmpty());
}

}  // namespace
