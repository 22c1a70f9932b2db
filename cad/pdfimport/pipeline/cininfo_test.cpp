#include "cad/pdfimport/pipeline/cininfo.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cad/pdfimport/common/comerr.h"

namespace {

// Objects are stand-ins: the list never looks at them.
int g_objects[32];
void* Obj(int i) { return &g_objects[i]; }
int IndexOf(const void* p) { return static_cast<int>(static_cast<const int*>(p) - g_objects); }

// (object, parent id, own id) of every node, first to last.
std::vector<std::tuple<int, int, int>> Walk(const Ccininfo& list) {
    std::vector<std::tuple<int, int, int>> v;
    for (const Ccindata* n = list.GetFirst(); n != nullptr; n = n->GetNext())
        v.emplace_back(IndexOf(n->GetObject()), n->GetParentId(), n->GetOwnId());
    return v;
}

TEST(ChainList, LinksWalkAndRemove) {
    Ccininfo list;
    Ccindata* a = list.AddHead(3, Obj(1));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(list.GetFirst(), a);
    EXPECT_EQ(list.GetLast(), a);
    list.AddTail(4, Obj(2));
    list.AddHead(1, Obj(0));
    EXPECT_EQ(Walk(list), (std::vector<std::tuple<int, int, int>>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(list.FindByObject(nullptr, Obj(2))->GetKind(), 4);
    EXPECT_EQ(list.FindByObject(list.FindByObject(nullptr, Obj(2)), Obj(2)), nullptr);
    EXPECT_EQ(list.RemoveNode(a), Obj(1));
    EXPECT_EQ(list.GetCount(), 2);
    list.RemoveNode(list.GetFirst());
    list.RemoveNode(list.GetFirst());
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    Ccindata* stray = new Ccindata;
    EXPECT_EQ(list.LinkNode(stray, 3), -11);
}

// Nodes made and freed on several threads, lists that outlive the threads that filled
// them, and nodes freed on a thread other than the one that made them, all keep their
// data.
TEST(ChainList, NodesServeAcrossThreads) {
    constexpr int kNodes = 3000;
    Ccininfo made;
    std::thread([&] {
        for (int i = 0; i < kNodes; ++i) ASSERT_NE(made.AddTail(i % 7, Obj(i % 32)), nullptr);
    }).join();
    Ccininfo remade;
    std::thread([&] {
        // Freed here, made on the other thread: the freed nodes serve this thread's next ones.
        for (int i = 0; i < kNodes / 2; ++i) made.RemoveNode(made.GetFirst());
        for (int i = 0; i < kNodes; ++i) ASSERT_NE(remade.AddHead(100 + i % 5, Obj(i % 32)), nullptr);
    }).join();
    ASSERT_EQ(made.GetCount(), kNodes - kNodes / 2);
    int i = kNodes / 2;
    for (const Ccindata* n = made.GetFirst(); n != nullptr; n = n->GetNext(), ++i) {
        ASSERT_EQ(n->GetKind(), i % 7);
        ASSERT_EQ(IndexOf(n->GetObject()), i % 32);
    }
    i = kNodes - 1;
    for (const Ccindata* n = remade.GetFirst(); n != nullptr; n = n->GetNext(), --i) {
        ASSERT_EQ(n->GetKind(), 100 + i % 5);
        ASSERT_EQ(IndexOf(n->GetObject()), i % 32);
    }
    EXPECT_EQ(i, -1);
    // Freed on this thread now, the nodes of both threads serve again here.
    made.RemoveAll();
    remade.RemoveAll();
    Ccininfo again;
    for (int k = 0; k < 2 * kNodes; ++k) ASSERT_NE(again.AddTail(1, Obj(k % 32)), nullptr);
    EXPECT_EQ(again.GetCount(), 2 * kNodes);
}

TEST(ChainList, GroupsLinkAfterTheirLastMember) {
    Ccininfo list;
    list.AddTail(1, Obj(0));
    EXPECT_EQ(list.AddToGroup(list.GetFirst()), -200);
    Ccindata* group = list.BeginGroup(15, Obj(9));
    EXPECT_EQ(list.AddToGroup(list.GetFirst()), 0);  // an existing node joins
    list.AddTail(1, Obj(1));
    list.AddTail(1, Obj(2));
    EXPECT_EQ(list.EndGroup(group), 3);
    EXPECT_EQ(Walk(list), (std::vector<std::tuple<int, int, int>>{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {9, 0, 1}}));
    // A node that already has a parent is left alone; an empty group goes first.
    Ccindata* empty = list.BeginGroup(15, Obj(8));
    EXPECT_EQ(list.AddToGroup(list.GetFirst()), 0);
    EXPECT_EQ(list.GetFirst()->GetParentId(), 1);
    EXPECT_EQ(list.EndGroup(empty), 0);
    EXPECT_EQ(list.GetFirst(), empty);
    EXPECT_EQ(list.EndGroup(empty), -200);
}

// Members 1..3 of group 2 (node 10), which with member 4 belongs to group 1 (node 5);
// node 6 carries group 1's id but stands after its node and is not copied.
void BuildNested(Ccininfo* list) {
    for (auto [object, parent, own] : {std::tuple{1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {10, 1, 2}, {4, 1, 0}, {5, 0, 1}, {6, 1, 0}})
        list->AddTail(object == 5 || object == 10 ? 15 : 1, Obj(object))->SetIds(parent, own);
}

TEST(ChainList, CopyGroupIntoCopiesNestedGroupsWhole) {
    Ccininfo source;
    BuildNested(&source);
    ASSERT_EQ(Walk(source), (std::vector<std::tuple<int, int, int>>{
                                {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {10, 1, 2}, {4, 1, 0}, {5, 0, 1}, {6, 1, 0}}));
    Ccininfo target;
    const Ccindata* outer = source.FindByObject(nullptr, Obj(5));
    EXPECT_EQ(source.CopyGroupInto(outer, &target), 6);
    EXPECT_EQ(Walk(target), (std::vector<std::tuple<int, int, int>>{
                                {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {10, 1, 2}, {4, 1, 0}, {5, 0, 1}}));
    EXPECT_EQ(source.GetCount(), 7);

    Ccininfo inner;
    EXPECT_EQ(source.CopyGroupInto(source.FindByObject(nullptr, Obj(10)), &inner), 4);
    EXPECT_EQ(IndexOf(inner.GetLast()->GetObject()), 10);

    Ccininfo none;
    EXPECT_EQ(source.CopyGroupInto(source.GetFirst(), &none), -200);
    EXPECT_EQ(comerr_getno(), -200);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(ChainList, AppendListRaisesGroupIdsAndEmptiesTheOther) {
    Ccininfo list;
    for (int i = 0; i < 5; ++i) list.EndGroup(list.BeginGroup(15, Obj(20 + i)));
    ASSERT_EQ(list.GetGroupCounter(), 5);
    Ccininfo empty;
    list.AppendList(&empty);
    EXPECT_EQ(list.GetGroupCounter(), 5);

    Ccininfo other;
    for (int g = 0; g < 2; ++g) {
        Ccindata* group = other.BeginGroup(15, Obj(10 + g));
        other.AddTail(1, Obj(g));
        other.EndGroup(group);
    }
    list.AppendList(&other);
    EXPECT_EQ(list.GetGroupCounter(), 7);
    EXPECT_EQ(list.GetCount(), 9);
    std::vector<std::tuple<int, int, int>> tail;
    for (const Ccindata* n = list.FindByObject(nullptr, Obj(0)); n != nullptr; n = n->GetNext())
        tail.emplace_back(IndexOf(n->GetObject()), n->GetParentId(), n->GetOwnId());
    EXPECT_EQ(tail, (std::vector<std::tuple<int, int, int>>{{0, 6, 0}, {10, 0, 6}, {1, 7, 0}, {11, 0, 7}}));
    // The emptied list reports no nodes and can be filled again.
    EXPECT_EQ(other.GetFirst(), nullptr);
    EXPECT_EQ(other.GetCount(), 0);
    EXPECT_EQ(other.GetGroupCounter(), 0);
    other.AddTail(1, Obj(3));
    EXPECT_EQ(other.GetCount(), 1);
}

TEST(ChainList, InsertNodeBeforeAndAfter) {
    Ccininfo list;
    Ccindata* only = list.InsertNode(nullptr, Ccininfo::kAfter, 1, Obj(1));  // empty list: start
    ASSERT_NE(only, nullptr);
    Ccindata* before = list.InsertNode(only, Ccininfo::kBefore, 1, Obj(0));
    EXPECT_EQ(before, list.GetFirst());
    Ccindata* after = list.InsertNode(only, Ccininfo::kAfter, 1, Obj(3));
    EXPECT_EQ(after, list.GetLast());
    list.InsertNode(only, Ccininfo::kAfter, 1, Obj(2));
    list.InsertNode(nullptr, Ccininfo::kAfter, 1, Obj(4));  // null reference: start
    EXPECT_EQ(Walk(list), (std::vector<std::tuple<int, int, int>>{{4, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(list.GetCount(), 5);
    int error = 0;
    EXPECT_EQ(list.InsertNode(only, 3, 1, Obj(5), &error), nullptr);
    EXPECT_EQ(error, -11);
    EXPECT_EQ(list.GetCount(), 5);
    // An inserted node joins the open group without becoming its end.
    Ccindata* group = list.BeginGroup(15, Obj(9));
    list.AddTail(1, Obj(6));
    list.InsertNode(list.GetFirst(), Ccininfo::kBefore, 1, Obj(7));
    EXPECT_EQ(list.EndGroup(group), 2);
    EXPECT_EQ(list.GetFirst()->GetParentId(), 1);
    EXPECT_EQ(list.GetLast(), group);
}

TEST(ChainList, RemoveNodeMovesAGroupWithItsNestedMembers) {
    Ccininfo source;
    BuildNested(&source);
    source.AddHead(1, Obj(0));
    Ccininfo other;
    int groupId = -1;
    EXPECT_EQ(source.RemoveNode(source.FindByObject(nullptr, Obj(5)), &other, &groupId), nullptr);
    EXPECT_EQ(groupId, 1);
    // Node 0 has no group and stays; every node of group 1 moved, group 2 whole, each
    // added at the start of the other list.
    EXPECT_EQ(Walk(source), (std::vector<std::tuple<int, int, int>>{{0, 0, 0}}));
    EXPECT_EQ(other.GetCount(), 7);
    EXPECT_EQ(Walk(other), (std::vector<std::tuple<int, int, int>>{
                               {6, 1, 0}, {4, 1, 0}, {3, 2, 0}, {2, 2, 0}, {1, 2, 0}, {10, 1, 2}, {5, 0, 1}}));
    // A plain node is removed whatever list is given, and its object handed back.
    EXPECT_EQ(source.RemoveNode(source.GetFirst(), &other, &groupId), Obj(0));
    EXPECT_EQ(groupId, 0);
    EXPECT_EQ(source.GetCount(), 0);
    EXPECT_EQ(source.GetFirst(), nullptr);
    EXPECT_EQ(source.GetLast(), nullptr);
    EXPECT_EQ(source.MoveGroup(other.GetFirst(), &source), -200);
}

}  // namespace
