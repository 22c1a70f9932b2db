#include "cad/kernel/util/data_array.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

std::string DataOf(const CQoDataArray& a, const char* name) {
    unsigned long length = 0;
    const void* p = a.GetAt(name, &length);
    return p != nullptr ? std::string(static_cast<const char*>(p), length) : "<none>";
}

TEST(CQoDataArray, KeepsNamedBlocksInInsertionOrder) {
    CQoDataArray a;
    EXPECT_EQ(a.SetAt("first", "12345", 5), 1);
    EXPECT_EQ(a.SetAt("second", "ab", 2), 1);
    EXPECT_EQ(a.SetAt(nullptr, "x", 1), 0);
    // Replacing keeps the position, with the new length.
    EXPECT_EQ(a.SetAt("first", "xyz", 3), 1);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_STREQ(a.GetName(0), "first");
    EXPECT_STREQ(a.GetName(1), "second");
    EXPECT_EQ(a.GetName(2), nullptr);
    EXPECT_EQ(a.GetName(-1), nullptr);
    EXPECT_EQ(DataOf(a, "first"), "xyz");

    EXPECT_EQ(a.Find("second"), 1);
    EXPECT_EQ(a.Find("Second"), -1);  // names compare case-sensitively
    EXPECT_EQ(a.GetAt("SECOND", nullptr), nullptr);

    // An item without bytes is still there.
    EXPECT_EQ(a.SetAt("empty", nullptr, 0), 1);
    unsigned long length = 99;
    EXPECT_NE(a.GetAt("empty", &length), nullptr);
    EXPECT_EQ(length, 0u);

    CQoDataArray copy;
    copy.SetAt("old", "o", 1);
    copy = a;
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.Find("old"), -1);
    EXPECT_EQ(DataOf(copy, "second"), "ab");

    EXPECT_EQ(a.RemoveAt("first"), 1);
    EXPECT_EQ(a.RemoveAt("first"), 0);
    EXPECT_STREQ(a.GetName(0), "second");
    a.RemoveAll();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(copy.GetCount(), 3);  // the copy owns its own items
}

TEST(CQoDataArray, StoresItsArchiveForm) {
    CQoDataArray a;
    a.SetAt("k", "\x01\x02", 2);
    const Bytes bytes = Store([&](CArchive& ar) { a.Serialize(ar); });
    const Bytes expected = HexBytes(
        "0B 4044617461417272617940"  // "@DataArray@"
        "01000000 01000000"          // version, count
        "00000000" +
        std::string(256, '0') +  // the leading 0 and 128 zero bytes
        "01 6B 02000000 0102");
    EXPECT_EQ(bytes, expected);
}

TEST(CQoDataArray, LoadsWhatItStored) {
    CQoDataArray a;
    a.SetAt("図面", "\x00\x5C\xFF", 3);
    a.SetAt("big", std::string(70000, 'b').data(), 70000);
    a.SetAt("none", nullptr, 0);
    const Bytes bytes = Store([&](CArchive& ar) { a.Serialize(ar); });
    CQoDataArray b;
    b.SetAt("stale", "s", 1);
    Load(bytes, [&](CArchive& ar) { b.Serialize(ar); });
    ASSERT_EQ(b.GetCount(), 3);
    EXPECT_STREQ(b.GetName(0), "図面");
    EXPECT_STREQ(b.GetName(2), "none");
    EXPECT_EQ(DataOf(b, "図面"), std::string("\x00\x5C\xFF", 3));
    EXPECT_EQ(DataOf(b, "big"), std::string(70000, 'b'));
    EXPECT_EQ(DataOf(b, "none"), "");
}

TEST(CQoDataArray, RefusesBadBlocks) {
    const auto causeOf = [](const Bytes& bytes, std::string* name) {
        CQoDataArray a;
        try {
            Load(bytes, [&](CArchive& ar) { a.Serialize(ar); });
        } catch (const CArchiveException& e) {
            *name = e.m_strFileName;
            return e.m_cause;
        }
        return -1;
    };
    std::string name;
    EXPECT_EQ(causeOf(HexBytes("05 4C61796572 01000000 00000000"), &name),
              CArchiveException::badIndex);
    EXPECT_EQ(name, "CQoDataArray");

    const std::string head = "0B 4044617461417272617940 01000000";
    // Data cut short.
    EXPECT_EQ(causeOf(HexBytes(head + "01000000 00000000" + std::string(256, '0') +
                               "01 6B 05000000 0102"),
                      &name),
              CArchiveException::endOfFile);
    EXPECT_EQ(name, "CQoNameData");
    // The reserved bytes cut short.
    EXPECT_EQ(causeOf(HexBytes(head + "01000000 00000000 0000"), &name),
              CArchiveException::endOfFile);
    // A count no stream of this length can hold is refused before anything is read.
    EXPECT_EQ(causeOf(HexBytes(head + "FFFFFFFF"), &name), CArchiveException::endOfFile);
    EXPECT_EQ(name, "CQoNameData");

    // A later version loads as an empty array and reads nothing more.
    CQoDataArray later;
    later.SetAt("stale", "s", 1);
    std::int32_t marker = 0;
    Load(HexBytes("0B 4044617461417272617940 02000000 78563412"), [&](CArchive& ar) {
        later.Serialize(ar);
        ar >> marker;
    });
    EXPECT_EQ(later.GetCount(), 0);
    EXPECT_EQ(marker, 0x12345678);
}

}  // namespace
