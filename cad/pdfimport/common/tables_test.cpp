/*
 * Exercises the growable tables, the sort behind them and the owned memory blocks through return
 * codes, status values and contents. Most table tests fill a table and compare all of it at once,
 * using Values to turn it into a vector. The sort test gives each element its original position,
 * so that a swap of equal keys shows. The block tests cross the inline limit and grow a filled
 * buffer. Each test builds its own objects, so their order does not matter.
 */
#include "cad/pdfimport/common/tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/common/wstring.h"

namespace {

std::vector<Clongval> Values(const Clongtbl& t) {
    std::vector<Clongval> v;
    for (int i = 0; i < t.GetCount(); ++i) v.push_back(t.GetValue(i, nullptr));
    return v;
}

TEST(Tables, InsertRemoveAndGrowth) {
    Clongtbl t;
    t.Add(1);
    t.Add(2);
    // An index below 0 inserts at the front, and one past the end appends: 7 in a table of three
    // puts the value at index 3. RemoveAt does not clamp like this; it answers -1 and leaves the
    // count alone.
    t.InsertAt(-5, 9);
    EXPECT_EQ(Values(t), (std::vector<Clongval>{9, 1, 2}));
    t.InsertAt(7, 8);
    EXPECT_EQ(Values(t), (std::vector<Clongval>{9, 1, 2, 8}));
    EXPECT_EQ(t.RemoveAt(t.GetCount()), -1);
    EXPECT_EQ(t.RemoveAt(-1), -1);
    EXPECT_EQ(t.GetCount(), 4);
    int status = 0;
    EXPECT_EQ(t.GetValue(4, &status), 0);
    EXPECT_EQ(status, -1);

    Clongtbl grown;
    for (int i = 0; i < 16; ++i) grown.Add(i);
    EXPECT_EQ(grown.GetCapacity(), 16);
    grown.Add(16);
    EXPECT_EQ(grown.GetCapacity(), 32);
    // Past the step a table doubles, so long lists are not copied once per step; the
    // slots past the count hold 0.
    for (int i = 17; i < 1000; ++i) grown.Add(i);
    // The capacity doubles from 32 through 64, 128, 256 and 512 to 1024, the first size that holds
    // 1000 values.
    EXPECT_EQ(grown.GetCapacity(), 1024);
    EXPECT_EQ(*grown.GetPtr(999), 999);
    EXPECT_EQ(grown.GetPtr(999)[1], 0);
    // 999 + 24 is slot 1023, the last of the block, so the zero fill must reach its very end.
    EXPECT_EQ(grown.GetPtr(999)[24], 0);
}

// A table growing one slot at a time keeps its first item in the table itself, and
// carries it into the block it grows into; copies and removals leave no stale item.
TEST(Tables, FirstSlotOfASlotStepTable) {
    struct OneStep : Clongtbl {
        OneStep() { m_growstep = 1; }
    };
    OneStep t;
    t.Add(41);
    EXPECT_EQ(t.GetCapacity(), 1);
    OneStep copy;
    copy.CopyFrom(t);
    // Changing the source after the copy shows that the copy has a first slot of its own; if it
    // pointed at the slot inside t, it would now read 7.
    t.SetAt(0, 7);
    EXPECT_EQ(Values(copy), (std::vector<Clongval>{41}));
    for (int i = 1; i < 5; ++i) t.InsertAt(0, -i);
    EXPECT_EQ(Values(t), (std::vector<Clongval>{-4, -3, -2, -1, 7}));
    // Five items with a step of 1 take the capacities 1, 2, 4 and 8.
    EXPECT_EQ(t.GetCapacity(), 8);
    copy.CopyFrom(t);
    EXPECT_EQ(Values(copy), Values(t));
    t.RemoveAll();
    t.Add(3);
    EXPECT_EQ(Values(t), (std::vector<Clongval>{3}));
    copy.CopyFrom(t);
    EXPECT_EQ(Values(copy), (std::vector<Clongval>{3}));
}

// A pointer slot holds a whole pointer: an address above 4 GiB comes back unchanged.
TEST(Tables, PointerSlotsHoldWholePointers) {
    Ccomvoidptrtbl t;
    // The address is made up and never dereferenced: this table neither copies nor deletes its
    // items.
    void* high = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x7F1234567890ull));
    t.AddItem(high);
    EXPECT_EQ(t.GetItem(0, nullptr), high);
    EXPECT_EQ(t.IndexOf(high), 0);
    Clongtbl values;
    values.Add(static_cast<Clongval>(0x123456789ll));
    values.Add(-5);
    values.Sort();
    // 0x123456789 needs 33 bits; a slot or a sort cut to 32 would hand back 0x23456789.
    EXPECT_EQ(Values(values), (std::vector<Clongval>{-5, 0x123456789ll}));
}

TEST(Tables, StringTablesOwnOrBorrow) {
    Cstrtbl t;
    for (const char* s : {"a", "a", "b", "a"}) t.AddString(s);
    // The two neighbouring entries matter: a removal loop that steps on after deleting index 0
    // would skip the second "a" and answer 2.
    EXPECT_EQ(t.RemoveString("a", 0, 0), 3);
    ASSERT_EQ(t.GetCount(), 1);
    EXPECT_STREQ(t.GetString(0), "b");
    EXPECT_EQ(t.IndexOfString("b"), 0);
    EXPECT_EQ(t.IndexOfString("B"), -1);
    EXPECT_EQ(t.FindNoCase("B"), 0);
    // Null text has a code of its own, apart from the -1 for a string that is not found.
    EXPECT_EQ(t.IndexOfString(nullptr), -11);

    char caller[] = "mine";
    Cstrtbl borrowed(0);
    borrowed.AddString(caller);
    EXPECT_EQ(borrowed.GetString(0), caller);  // the caller's pointer, not a copy
    Cstrtbl owned;
    owned.AddString(caller);
    EXPECT_NE(owned.GetString(0), caller);
}

// Equal keys keep the order in which they were added.
TEST(Tables, SortIsStable) {
    struct Item {
        int key;
        int order;
    };
    std::vector<Item> items;
    // The keys run 0, 2, 4, 1, 3 and repeat, so each of the five values occurs 40 times, spread
    // over the whole input.
    for (int i = 0; i < 200; ++i) items.push_back({(i * 7) % 5, i});
    com_sort(
        items.data(), items.size(), sizeof(Item),
        [](void*, const void* a, const void* b) {
            return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
        },
        nullptr);
    for (std::size_t i = 1; i < items.size(); ++i) {
        ASSERT_LE(items[i - 1].key, items[i].key);
        if (items[i - 1].key == items[i].key) {
            ASSERT_LT(items[i - 1].order, items[i].order);
        }
    }
}

TEST(Tables, DoubleTableRecordsItsFailures) {
    Ccomdoubletbl t;
    t.Add(1.5);
    t.InsertAt(0, -2.0);
    int status = 0;
    EXPECT_EQ(t.GetValue(1, &status), 1.5);
    // Out of range, this table returns -200 both as value and as status, where Clongtbl gives 0
    // and -1.
    EXPECT_EQ(t.GetValue(5, &status), -200.0);
    EXPECT_EQ(status, -200);
    char scratch[320];
    Cwstring out;
    t.ItemToString(3.0, &out, scratch);
    EXPECT_STREQ(out.GetStr(), "3");
}

TEST(MemoryBlocks, InlineAreaAndReserve) {
    Ccomtmpbuf small;
    ASSERT_NE(small.Init(1024), nullptr);
    EXPECT_TRUE(small.IsInline());
    Ccomtmpbuf large;
    // 1024 bytes still fit the inline area; one more forces an allocation.
    ASSERT_NE(large.Init(1025), nullptr);
    EXPECT_FALSE(large.IsInline());

    Ccomtmpbuf growing;
    auto* p = static_cast<char*>(growing.Init(10));
    std::memcpy(p, "0123456789", 10);
    // The ten bytes have to move from the inline area to the allocated block, so p must not be
    // used after this call.
    auto* q = static_cast<char*>(growing.Extend(2000));
    EXPECT_FALSE(growing.IsInline());
    EXPECT_EQ(std::string(q, 10), "0123456789");

    Ccomlocalmem block;
    int status = 0;
    EXPECT_EQ(block.Reserve(0, 0, &status), nullptr);
    EXPECT_EQ(status, -200);
    auto* data = static_cast<char*>(block.Reserve(4, 0, &status));
    std::memcpy(data, "abcd", 4);
    // The nonzero second argument asks for the old contents to be carried into the larger block.
    auto* kept = static_cast<char*>(block.Reserve(64, 1, &status));
    EXPECT_EQ(std::string(kept, 4), "abcd");
    EXPECT_EQ(block.GetSize(), 64u);
}

}  // namespace
