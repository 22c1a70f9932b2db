#include "desktop/common/base/ext_list.h"

#include <gtest/gtest.h>

#include "desktop/common/base/integer_list.h"

namespace {

// Items that count themselves and may name an owner of their own.
class TCountedItem : public vcl::TPersistent {
public:
    TCountedItem(int* alive, vcl::TPersistent* owner) : alive_(alive), owner_(owner) { ++*alive_; }
    ~TCountedItem() override { --*alive_; }
    vcl::TPersistent* GetOwner() override { return owner_; }
    int index = -1;

private:
    int* alive_;
    vcl::TPersistent* owner_;
};

class TCountedList : public TExtList {
public:
    explicit TCountedList(int* alive) : alive_(alive) {}
    vcl::TPersistent* CreateItem(int Index) override {
        auto* item = new TCountedItem(alive_, nullptr);
        item->index = Index;
        ++created;
        return item;
    }
    int created = 0;

private:
    int* alive_;
};

}  // namespace

TEST(ExtList, ItemsAreCreatedWhenFirstAskedFor) {
    int alive = 0;
    {
        TCountedList list(&alive);
        auto* fifth = static_cast<TCountedItem*>(list.GetItem(5));
        EXPECT_EQ(fifth->index, 5);
        EXPECT_EQ(list.GetCount(), 6);
        EXPECT_EQ(list.created, 1);
        EXPECT_EQ(list.Items.Get(2), nullptr);
        EXPECT_EQ(list.GetItem(5), fifth);
        EXPECT_EQ(static_cast<TCountedItem*>(list.GetItem(2))->index, 2);
        EXPECT_EQ(list.Add(), 6);
        EXPECT_EQ(alive, 3);
        EXPECT_THROW(list.GetItem(-1), vcl::EListError);

        list.Delete(5);
        EXPECT_EQ(list.GetCount(), 6);
        EXPECT_EQ(alive, 2);
        list.Clear();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(alive, 0);
        list.GetItem(0);
    }
    EXPECT_EQ(alive, 0);
}

TEST(ExtList, AnItemWithAnotherOwnerIsNotDestroyed) {
    int alive = 0;
    TExtList other;
    TCountedItem foreign(&alive, &other);
    {
        TCountedList list(&alive);
        auto* own = new TCountedItem(&alive, &list);
        list.Items.Add(&foreign);
        list.Items.Add(own);
        list.Clear();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 1);
}

TEST(ExtList, ChangedCallsChangeThenTheHandler) {
    struct TTracked : TExtListItem {
        std::vector<std::string>* log;
        void Change(vcl::TObject* Sender) override {
            log->push_back(Sender == this ? "change(self)" : "change(other)");
        }
    };
    struct Listener {
        std::vector<std::string>* log;
        void Handle(vcl::TObject*) { log->push_back("handler"); }
    };
    std::vector<std::string> log;
    TTracked item;
    item.log = &log;
    item.Changed();
    Listener listener{&log};
    item.OnChange = vcl::TNotifyEvent::Bind<&Listener::Handle>(&listener);
    item.Changed();
    EXPECT_EQ(log, (std::vector<std::string>{"change(self)", "change(self)", "handler"}));
}

TEST(IntegerList, StoresSortsAndAssigns) {
    TIntegerList list;
    for (int v : {5, -3, 2147483647, -2147483647 - 1, 0, 5}) list.Add(v);
    EXPECT_EQ(list.IndexOf(5), 0);
    EXPECT_EQ(list.IndexOf(7), -1);
    list.Sort();
    std::vector<int> sorted;
    for (int i = 0; i < list.GetCount(); ++i) sorted.push_back(list.Get(i));
    EXPECT_EQ(sorted, (std::vector<int>{-2147483647 - 1, -3, 0, 5, 5, 2147483647}));

    TIntegerList copy;
    for (int v : {99, 98, 97, 96, 95, 94, 93}) copy.Add(v);  // one more than the source
    copy.Assign(list);
    EXPECT_EQ(copy.GetCount(), list.GetCount());
    EXPECT_EQ(copy.Get(0), list.Get(0));
    EXPECT_EQ(copy.Get(5), 2147483647);
    copy.Put(1, -9);
    copy.Insert(0, 1);
    EXPECT_EQ(copy.Get(2), -9);
    EXPECT_THROW(copy.Get(copy.GetCount()), vcl::EListError);
}
