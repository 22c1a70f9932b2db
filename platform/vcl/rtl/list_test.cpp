#include "platform/vcl/rtl/list.h"

#include <gtest/gtest.h>

#include "platform/vcl/rtl/counted_object.h"

#include <algorithm>
#include <random>

namespace vcl = platform::vcl;

namespace {

using Counted = vcl::TCountedObject;

void* Ptr(intptr_t v) {
    return reinterpret_cast<void*>(v);
}
intptr_t Val(void* p) {
    return reinterpret_cast<intptr_t>(p);
}

}  // namespace

TEST(List, IndexesOutsideRaise) {
    vcl::TList list;
    list.Add(Ptr(1));
    EXPECT_THROW(list.Get(1), vcl::EListError);
    EXPECT_THROW(list.Get(-1), vcl::EListError);
    EXPECT_THROW(list.Delete(1), vcl::EListError);
    EXPECT_THROW(list.Insert(2, Ptr(2)), vcl::EListError);
    EXPECT_THROW(list.SetCount(-1), vcl::EListError);
    try {
        list.Get(7);
    } catch (const vcl::EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (7)");
    }
    list.Insert(1, Ptr(2));
    list.SetCount(4);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.Get(3), nullptr);
    list.Pack();
    EXPECT_EQ(list.GetCount(), 2);
    list.Move(0, 1);
    EXPECT_EQ(Val(list.First()), 2);
    EXPECT_EQ(list.Remove(Ptr(9)), -1);
    EXPECT_EQ(list.Remove(Ptr(2)), 0);
    EXPECT_EQ(Val(list.Last()), 1);
}

TEST(List, SortSurvivesAComparisonThatContradictsItself) {
    std::mt19937 random(7);
    vcl::TList list;
    for (intptr_t i = 1; i <= 500; ++i) list.Add(Ptr(i));
    static std::mt19937* source = &random;
    list.Sort([](void*, void*) { return static_cast<int>((*source)() % 3) - 1; });
    std::vector<intptr_t> values;
    for (int i = 0; i < list.GetCount(); ++i) values.push_back(Val(list.Get(i)));
    std::sort(values.begin(), values.end());
    for (intptr_t i = 0; i < 500; ++i) ASSERT_EQ(values[static_cast<size_t>(i)], i + 1);

    list.Sort([](void* a, void* b) { return static_cast<int>(Val(b) - Val(a)); });
    EXPECT_EQ(Val(list.First()), 500);
    EXPECT_EQ(Val(list.Last()), 1);
    EXPECT_THROW(list.Sort([](void*, void*) -> int { throw vcl::Exception("stop"); }),
                 vcl::Exception);
    EXPECT_EQ(Val(list.First()), 500);
}

TEST(ObjectList, OwnsOrOnlyRefers) {
    int alive = 0;
    {
        vcl::TObjectList owning;
        auto* a = new Counted(&alive);
        auto* b = new Counted(&alive);
        owning.Add(a);
        owning.Add(b);
        owning.Add(new Counted(&alive));
        owning.Add(new Counted(&alive));
        EXPECT_EQ(owning.Extract(a), a);
        EXPECT_EQ(alive, 4);
        owning.Remove(b);
        EXPECT_EQ(alive, 3);
        owning.SetItem(0, new Counted(&alive));
        EXPECT_EQ(alive, 3);
        owning.SetCount(1);
        EXPECT_EQ(alive, 2);
        delete a;
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);

    Counted kept(&alive);
    {
        vcl::TObjectList referring(false);
        referring.Add(&kept);
        referring.Add(&kept);
        referring.Delete(0);
        EXPECT_EQ(referring.IndexOf(&kept), 0);
    }
    EXPECT_EQ(alive, 1);
}
