/*
 * Checks the record store through its public methods: the length limit, empty records, marking and
 * packing, removal at once, cutting and assignment. Most cases start from the same three records
 * of lengths 2, 3 and 4, so the expected offsets and used lengths follow from these.
 */
#include "cad/kernel/dtb/variable_dtb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Bytes(const CQoVariableDtb& s, unsigned long n, int* kind = nullptr) {
    unsigned long len = 0;
    const void* p = s.GetDt(n, kind, &len);
    if (p == nullptr) return "<none>";
    return std::string(static_cast<const char*>(p), len);
}

// The data start at offsets 0, 2 and 5, and 9 bytes are used in all.
CQoVariableDtb* Three(CQoVariableDtb* s) {
    s->Add(1, "aa", 2);
    s->Add(2, "bbb", 3);
    s->Add(3, "cccc", 4);
    return s;
}

}  // namespace

TEST(VariableDtb, AddLimitsAndEmptyRecords) {
    CQoVariableDtb s(4096, 64);
    // One byte more than the limit, so that the refused call too is given a full buffer.
    std::vector<char> big(65536, 'x');
    EXPECT_EQ(s.Add(7, big.data(), 65535), 1);
    EXPECT_EQ(s.Add(7, big.data(), 65536), 0);
    EXPECT_EQ(s.GetCount(), 1u);
    EXPECT_EQ(s.Add(9, nullptr, 0), 1);
    int kind = 0;
    unsigned long len = 99;
    const void* p = s.GetDt(1, &kind, &len);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(len, 0u);
    // An empty record sits where the next record's data will start.
    EXPECT_EQ(static_cast<const char*>(p), static_cast<const char*>(s.GetDt(0, nullptr, nullptr)) + 65535);
    EXPECT_EQ(s.GetDt(2, nullptr, nullptr), nullptr);
}

TEST(VariableDtb, RemoveMarksAndPackDrops) {
    CQoVariableDtb s;
    Three(&s);
    EXPECT_EQ(s.Remove(1), 1);
    EXPECT_EQ(s.Remove(3), 0);
    EXPECT_EQ(Bytes(s, 1), "<none>");
    EXPECT_EQ(s.GetCount(), 3u);
    EXPECT_EQ(s.Pack(), 1);
    EXPECT_EQ(s.GetCount(), 2u);
    int kind = 0;
    EXPECT_EQ(Bytes(s, 1, &kind), "cccc");
    EXPECT_EQ(kind, 3);
    // "aa" and "cccc" are left, 2 + 4 bytes.
    EXPECT_EQ(s.GetUsedLength(), 6u);
}

TEST(VariableDtb, RemoveAtRenumbersAndSetCountCuts) {
    CQoVariableDtb s;
    Three(&s);
    EXPECT_EQ(s.RemoveAt(0), 1);
    EXPECT_EQ(Bytes(s, 0), "bbb");
    EXPECT_EQ(Bytes(s, 1), "cccc");
    EXPECT_EQ(static_cast<const char*>(s.GetDt(1, nullptr, nullptr)) -
                  static_cast<const char*>(s.GetDt(0, nullptr, nullptr)),
              3);
    EXPECT_EQ(s.RemoveAt(5), 0);

    CQoVariableDtb t;
    Three(&t);
    EXPECT_EQ(t.SetCount(1), 1);
    EXPECT_EQ(t.GetCount(), 1u);
    EXPECT_EQ(t.GetUsedLength(), 2u);
    // The count is already 1, and a cut must be to a number below it; RemoveAll on an empty store
    // gives 0 for the same reason.
    EXPECT_EQ(t.SetCount(1), 0);
    EXPECT_EQ(t.RemoveAll(), 1);
    EXPECT_EQ(t.RemoveAll(), 0);
    EXPECT_EQ(t.GetCount(), 0u);
}

TEST(VariableDtb, CopyTakesRecordsAndGrowsPastItsFirstBlock) {
    // The smallest pages the constructor takes, so 3000 records need far more than one page of
    // each area.
    CQoVariableDtb s(16, 4);
    std::string all;
    for (int i = 0; i < 3000; ++i) {
        const std::string rec = "record " + std::to_string(i);
        ASSERT_EQ(s.Add(i & 0xFF, rec.data(), rec.size()), 1);
    }
    CQoVariableDtb c;
    c = s;
    EXPECT_EQ(c.GetCount(), 3000u);
    int kind = 0;
    EXPECT_EQ(Bytes(c, 2999, &kind), "record 2999");
    // Kinds are one byte: 2999 - 11 * 256 = 183.
    EXPECT_EQ(kind, 2999 & 0xFF);
    EXPECT_EQ(Bytes(s, 1234), "record 1234");
}
