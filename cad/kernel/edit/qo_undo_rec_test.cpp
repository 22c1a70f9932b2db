/*
 * Checks an undo record in memory first: setting, appending to, reading, copying and dropping its
 * two byte blocks, then its condition flags. The second test compares the stored bytes exactly,
 * loads them into a record that already holds data, and loads a damaged copy.
 */
#include "cad/kernel/dtb/qo_undo_rec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/mfc/archive_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

TEST(UndoRec, KeepsTwoBlocksOfItsOwn) {
    CQoUndoRec rec;
    EXPECT_EQ(rec.GetDtbNo(), -1);
    EXPECT_EQ(rec.GetRecNew(), nullptr);
    EXPECT_EQ(rec.SetRecNew("abcd", 4), 4u);
    EXPECT_EQ(rec.AddRecNew("ef", 2), 1);
    EXPECT_EQ(rec.GetRecNewLength(), 6u);
    EXPECT_EQ(std::memcmp(rec.GetRecNew(), "abcdef", 6), 0);
    EXPECT_EQ(*rec.GetRecNew(4), 'e');
    EXPECT_EQ(rec.GetRecNew(6), nullptr);  // beyond the block
    EXPECT_EQ(rec.AddRecOld("x", 1), 1);   // appending to an empty block
    EXPECT_EQ(rec.GetRecOldLength(), 1u);
    // A null source gives length 0 whatever count is passed, and the earlier "x" is gone.
    EXPECT_EQ(rec.SetRecOld(nullptr, 3), 0u);
    EXPECT_EQ(rec.GetRecOld(), nullptr);
    // A copy has blocks of its own.
    CQoUndoRec copy(rec);
    rec.DelRecNew();
    ASSERT_NE(copy.GetRecNew(), nullptr);
    EXPECT_EQ(std::memcmp(copy.GetRecNew(), "abcdef", 6), 0);
    CQoUndoRec assigned;
    // The target holds a block already, so assignment has to replace two bytes with six.
    assigned.SetRecNew("zz", 2);
    assigned = copy;
    EXPECT_EQ(assigned.GetRecNewLength(), 6u);
    EXPECT_EQ(rec.DoUndo(), 0);
    EXPECT_EQ(rec.DoRedo(), 0);
    EXPECT_EQ(rec.GetMaxRect(1, nullptr, 0, 0, nullptr, nullptr), 0);
    rec.ConditionON(kUndoExecFirst | kUndoExecLast);
    rec.ConditionOFF(kUndoExecLast);
    EXPECT_EQ(rec.IsExecFirstRec(), 1);
    EXPECT_EQ(rec.IsExecLastRec(), 0);
}

TEST(UndoRec, StoresItsFieldsThenTheBlocks) {
    CQoUndoRec rec;
    rec.SetStatus(3);
    rec.SetDtbNo(2);
    rec.SetRecNew("NEW", 3);
    rec.SetRecOld("O", 1);
    // Five little-endian 32-bit values come first: status 3, number 2, a zero, then the lengths 3
    // and 1. Both lengths precede both blocks, "NEW" and "O".
    const Bytes expected = HexBytes("03000000 02000000 00000000 03000000 01000000 4e4557 4f");
    EXPECT_EQ(Store([&](CArchive& ar) { rec.Serialize(ar); }), expected);
    CQoUndoRec back;
    back.SetRecNew("stale", 5);
    Load(expected, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetStatus(), 3);
    EXPECT_EQ(back.GetDtbNo(), 2);
    ASSERT_EQ(back.GetRecNewLength(), 3u);
    EXPECT_EQ(std::memcmp(back.GetRecNew(), "NEW", 3), 0);
    EXPECT_EQ(*back.GetRecOld(), 'O');
    // Lengths the bytes cannot hold are refused before a block is made.
    Bytes damaged = expected;
    // Bytes 12 and 13 are the low half of the new block's length, so 3 becomes 65535 while only
    // four bytes follow the lengths.
    damaged[12] = 0xFF;
    damaged[13] = 0xFF;
    CQoUndoRec refused;
    try {
        Load(damaged, [&](CArchive& ar) { refused.Serialize(ar); });
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(refused.GetRecNew(), nullptr);
}

}  // namespace
