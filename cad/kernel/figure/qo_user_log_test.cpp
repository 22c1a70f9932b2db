/*
 * Checks log entries and their table: the stamp of a new entry, the cutting of user names, the
 * date text, table operations and the archive block. Most cases build entries with a fixed moment
 * through Entry, so the expected texts do not depend on the clock. The block tests compare against
 * a hand-written byte image and then damage single bytes at known offsets, so a change to the
 * stored layout shows up here first.
 */
#include "cad/kernel/figure/qo_user_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cad/kernel/figure/qo_table_testing.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Goes through SetAccessLog to replace the clock and logon name that the constructor has put in.
CQoUserLog Entry(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                 std::uint16_t minute, std::uint16_t second, const char* user = "taro") {
    CQoUserLog entry;
    FileAccessLog log{};
    // The third field is the day of the week; it can stay 0 because GetDateString does not read
    // it.
    log.Time = {year, month, 0, day, hour, minute, second, 0};
    CQoUserLog::StoreUserName(&log, user);
    entry.SetAccessLog(&log);
    return entry;
}

TEST(UserLog, NewEntryHoldsTheLocalTimeAndTheUser) {
    const CQoUserLog entry;
    FileAccessLog log{};
    ASSERT_EQ(entry.GetAccessLog(&log), 1);
    EXPECT_GE(log.Time.wYear, 2020);
    EXPECT_GT(std::strlen(log.User), 0u);
    // Byte 31 is the last of the field, so a zero there proves termination whatever the length of
    // the logon name.
    EXPECT_EQ(log.User[31], 0);
    EXPECT_STREQ(entry.GetComment(), "");
    EXPECT_EQ(entry.GetAccessLog(nullptr), 0);
}

TEST(UserLog, UserNameKeepsWholeCharactersWithin31Bytes) {
    struct Case {
        std::string name;
        std::string stored;
    } cases[] = {
        {"taro", "taro"},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(40, 'a'), std::string(31, 'a')},
        // Byte 30 is the lead byte of 表 (95 5C): the name ends before it.
        {std::string(30, 'a') + "\x95\x5C", std::string(30, 'a')},
        // 29 bytes then ソ (83 5C): byte 30 is the trail byte 0x5C, the character stays.
        {std::string(29, 'a') + "\x83\x5C", std::string(29, 'a') + "\x83\x5C"},
        // A trail byte that also looks like a lead byte (能 = 94 5C, 釜 = 8A 98).
        {std::string(29, 'a') + "\x8A\x98", std::string(29, 'a') + "\x8A\x98"},
    };
    for (const Case& c : cases) {
        FileAccessLog log;
        // Filled with a non-zero pattern so that the zeros checked behind the name must come from
        // StoreUserName itself.
        std::memset(&log, 0x7F, sizeof log);
        CQoUserLog::StoreUserName(&log, c.name.c_str());
        EXPECT_EQ(std::string(log.User), c.stored) << c.name;
        for (std::size_t i = c.stored.size(); i < sizeof log.User; ++i) EXPECT_EQ(log.User[i], 0);
    }
}

// The hours chosen sit at the edges of the rule: 0 and 12 are shown unchanged, 11 is the last
// morning hour, and 15 is reduced to 03.
TEST(UserLog, DateStringOnATwelveHourDial) {
    struct Case {
        std::uint16_t hour;
        int date, time;
        const char* text;
    } cases[] = {
        {15, 1, 1, "2009/04/01 午後 03:07:09"},
        {0, 1, 1, "2009/04/01 午前 00:07:09"},
        {12, 1, 1, "2009/04/01 午後 12:07:09"},
        {11, 0, 1, "午前 11:07:09"},
        {23, 1, 0, "2009/04/01"},
        {23, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Entry(2009, 4, 1, c.hour, 7, 9).GetDateString(c.date, c.time).str(), c.text)
            << c.hour;
}

TEST(UserLog, DateStringOfUnusualMoments) {
    // Year 0 stands for time value 0, seen from Tokyo.
    const platform::files::ScopedTimeZone tokyo("Asia/Tokyo");
    // A year of 0 never reaches the calendar check, so month and day 0 do no harm here; the nine
    // hours are Tokyo's offset from UTC.
    EXPECT_EQ(Entry(0, 0, 0, 0, 0, 0).GetDateString(1, 1).str(), "1970/01/01 午前 09:00:00");
    // Damaged moments read from a file give no text.
    EXPECT_EQ(Entry(2009, 13, 1, 0, 0, 0).GetDateString(1, 1).str(), "");
    EXPECT_EQ(Entry(2009, 4, 32, 0, 0, 0).GetDateString(1, 1).str(), "");
    EXPECT_EQ(Entry(2009, 4, 1, 24, 0, 0).GetDateString(1, 1).str(), "");
    EXPECT_EQ(Entry(2009, 0, 1, 0, 0, 0).GetDateString(1, 0).str(), "");
    // The year passes the 1900 test, so it is the month that makes this moment fail.
    EXPECT_EQ(Entry(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF).GetDateString(1, 1).str(), "");
    // Before 1970 there are no calendar fields.
    EXPECT_EQ(Entry(1950, 1, 1, 0, 0, 0).GetDateString(1, 1).str(), "");
}

TEST(UserLog, CommentAndTable) {
    CQoUserLog entry = Entry(2009, 4, 1, 1, 2, 3);
    EXPECT_EQ(entry.SetComment(nullptr), 1);
    EXPECT_STREQ(entry.GetComment(), "");
    entry.SetComment("改訂");
    CQoUserLogCtrl ctrl;
    EXPECT_EQ(ctrl.Add(entry), 0);
    EXPECT_EQ(ctrl.Add(Entry(2010, 1, 1, 0, 0, 0)), 1);
    EXPECT_STREQ(ctrl[0].GetComment(), "改訂");
    // One past the end gives null from GetAt, an exception from operator[] and 0 from Remove.
    EXPECT_EQ(ctrl.GetAt(2), nullptr);
    EXPECT_THROW(ctrl[2], CInvalidArgException);
    EXPECT_EQ(ctrl.Remove(2), 0);
    // Copied before the removal below, so the later count of 2 shows that the tables share no
    // entries.
    CQoUserLogCtrl copy(ctrl);
    EXPECT_EQ(ctrl.Remove(0), 1);
    ASSERT_EQ(ctrl.GetCount(), 1);
    // The second entry has moved up to index 0 after the removal.
    EXPECT_EQ(ctrl[0].GetDateString(1, 0).str(), "2010/01/01");
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(ctrl.Remove(-1), 1);
    EXPECT_EQ(ctrl.GetCount(), 0);
}

// One entry: comment "ab", 2009-04-01 (Wednesday) 15:07:09.250 by "taro".
const char* const kBlock =
    "0D 40557365724C6F674374726C40 01000000 01000000"
    "09 40557365724C6F6740 01000000 02 6162"
    "D907 0400 0300 0100 0F00 0700 0900 FA00"
    "7461726F 00000000 00000000 00000000 00000000 00000000 00000000 00000000"
    "00000000 00000000 00000000 00000000";

// Loading and storing again must give the same bytes, including the weekday and milliseconds that
// the date text leaves out.
TEST(UserLog, BlockRoundTripsByteForByte) {
    const Bytes bytes = HexBytes(kBlock);
    CQoUserLogCtrl ctrl;
    Load(bytes, [&](CArchive& ar) { ctrl.Serialize(ar); });
    ASSERT_EQ(ctrl.GetCount(), 1);
    FileAccessLog log{};
    ctrl[0].GetAccessLog(&log);
    EXPECT_EQ(log.Time.wYear, 2009);
    EXPECT_EQ(log.Time.wMilliseconds, 250);
    EXPECT_STREQ(log.User, "taro");
    EXPECT_STREQ(ctrl[0].GetComment(), "ab");
    EXPECT_EQ(Store([&](CArchive& ar) { ctrl.Serialize(ar); }), bytes);
}

TEST(UserLog, BlockKeepsFileOrderAndFailsOnDamage) {
    CQoUserLogCtrl ctrl;
    // The years are out of order, so a table that sorted its entries would fail the check on index
    // 1.
    for (int year : {2001, 2003, 2002})
        ctrl.Add(Entry(static_cast<std::uint16_t>(year), 1, 1, 0, 0, 0));
    const Bytes bytes = Store([&](CArchive& ar) { ctrl.Serialize(ar); });
    CQoUserLogCtrl read;
    // An entry already present must vanish on loading: the count expected below is 3, not 4.
    read.Add(Entry(1999, 1, 1, 0, 0, 0));
    Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    ASSERT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read[1].GetDateString(1, 0).str(), "2003/01/01");

    // Offsets follow from the layout: a length byte and 13 tag bytes put the block version at 14
    // and the count at 18. The first record starts at 22 with its length byte, its tag fills 23 to
    // 31, and its version is at 32.
    qo_table_testing::ExpectDamageFails<CQoUserLogCtrl>(
        bytes,
        {
            {1, 'X', CArchiveException::badIndex},                 // block tag
            {14, 2, CArchiveException::badSchema},                 // block version
            {23, 'X', CArchiveException::badIndex},                // first record's tag
            {32, 0, CArchiveException::badSchema},                 // first record's version
            {bytes.size() - 5, -1, CArchiveException::endOfFile},  // last reserved field short
        },
        21, [](CQoUserLogCtrl& t) { t.Add(Entry(1999, 1, 1, 0, 0, 0)); },
        [](const CQoUserLogCtrl& t) { return t.GetCount(); });
}

}  // namespace
