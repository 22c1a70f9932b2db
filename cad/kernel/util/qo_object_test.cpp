/*
 * Checks the block form of CQoObject byte by byte and through round trips. CQoTestBlock supplies
 * the data: Serialize wraps whatever its SerializeData writes, and readAll lets a test leave part
 * of a block unread. The tests write to bytes with Store and read them back with Load, or load
 * handwritten bytes whose length is false.
 */
#include "cad/kernel/util/qo_object.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

}  // namespace

// A kernel object with a number and a text of its own; `readAll` 0 reads only the number.
class CQoTestBlock : public CQoObject {
    VT_DECLARE_SERIAL(CQoTestBlock)

public:
    void SerializeData(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << number << text;
        } else {
            ar >> number;
            if (readAll) ar >> text;
        }
    }

    std::int32_t number = 0;
    CString text;
    bool readAll = true;
};

VT_IMPLEMENT_SERIAL(CQoTestBlock, CQoObject, 0)

namespace {

TEST(CQoObject, StoresItsDataAsOneBlock) {
    CQoTestBlock block;
    block.number = 0x01020304;
    block.text = "ab";
    const Bytes bytes = Store([&](CArchive& ar) { block.Serialize(ar); });
    // The length 7 is made up of four bytes for the number, lowest byte first, one for the text's
    // length and two for "ab".
    EXPECT_EQ(bytes, HexBytes("07000000 04030201 02 6162"));

    CQoTestBlock back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.number, 0x01020304);
    EXPECT_EQ(back.text, CString("ab"));
}

TEST(CQoObject, AnEmptyBlockIsItsLengthAlone) {
    CQoObject empty;
    const Bytes bytes = Store([&](CArchive& ar) { empty.Serialize(ar); });
    EXPECT_EQ(bytes, HexBytes("00000000"));
    EXPECT_NO_THROW(Load(bytes, [&](CArchive& ar) { empty.Serialize(ar); }));
}

// The block holds 4 + 1 + 13 = 18 bytes, of which the partial reader uses 4. The marker is still
// found, since the outer archive has already moved past all 18.
TEST(CQoObject, TheStreamGoesOnAfterTheBlockWhateverWasRead) {
    CQoTestBlock block;
    block.number = 7;
    block.text = "not read back";
    const Bytes bytes = Store([&](CArchive& ar) {
        block.Serialize(ar);
        ar << std::int32_t{0x55AA};
    });
    CQoTestBlock partial;
    partial.readAll = false;
    std::int32_t marker = 0;
    Load(bytes, [&](CArchive& ar) {
        partial.Serialize(ar);
        ar >> marker;
    });
    EXPECT_EQ(partial.number, 7);
    EXPECT_TRUE(partial.text.IsEmpty());
    EXPECT_EQ(marker, 0x55AA);
}

TEST(CQoObject, ALengthBeyondTheStreamRaisesEndOfFile) {
    CQoObject object;
    try {
        // The length promises 16 bytes and only 2 follow.
        Load(HexBytes("10000000 0102"), [&](CArchive& ar) { object.Serialize(ar); });
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e.m_strFileName, "CQoObject");
    }
    // A length near 4 GiB is refused before anything is allocated.
    CQoTestBlock block;
    try {
        Load(HexBytes("FFFFFFFF 00"), [&](CArchive& ar) { block.Serialize(ar); });
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        // The name comes from the object's runtime class, so a derived class is reported under its
        // own name although the base's Serialize throws.
        EXPECT_EQ(e.m_strFileName, "CQoTestBlock");
    }
}

TEST(CQoObject, TravelsAsAnObjectOfItsClass) {
    CQoTestBlock block;
    block.number = 42;
    block.text = "図面";
    const Bytes bytes = Store([&](CArchive& ar) { ar << &block; });
    // The archive creates the object from the class stored with it, and the caller owns it.
    CQoObject* back = nullptr;
    Load(bytes, [&](CArchive& ar) { ar >> back; });
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->IsKindOf(VT_RUNTIME_CLASS(CQoTestBlock)));
    EXPECT_EQ(static_cast<CQoTestBlock*>(back)->number, 42);
    EXPECT_EQ(static_cast<CQoTestBlock*>(back)->text, CString("図面"));
    delete back;
}

}  // namespace
