/*
 * Runs the readers over fixture masters and compares the rows they yield, in order, with literal
 * lists. Walk drives each enumeration from its first step until a step returns false, turning the
 * current record into a string at every row. The tests cover the header offset, the end of a
 * group, cities whose rows are not adjacent, name lookups, and the version check behind each step.
 * Readers of one library share its storage, so selecting or refusing a version affects readers
 * already obtained.
 */
#include "desktop/codemasters/corins_readers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "desktop/codemasters/test_masters.h"
#include "platform/files/test_folder.h"

namespace {

using ::testing::ElementsAre;

// The (first column, second column) pairs an enumeration yields.
template <class TReader, class TFirst, class TNext, class TRead>
std::vector<std::string> Walk(TReader& Reader, TFirst First, TNext Next, TRead Read) {
    std::vector<std::string> rows;
    // Read must return its own string, because the next step overwrites the record that GetDTO
    // refers to. A failing First yields an empty list.
    for (bool found = First(); found; found = Next()) rows.push_back(Read(Reader.GetDTO()));
    return rows;
}

TEST(CorinsReaders, LargeOrderedOrgansStartAtRowTwo) {
    TTestLibrary lib(6);
    TLargeOrderedOrganCSVDAO& reader = lib.Persistent.GetLargeOrderedOrganDAO();
    EXPECT_THAT(
        Walk(
            reader, [&] { return reader.First(); }, [&] { return reader.Next(); },
            [](const TLargeOrderedOrganCSVDTO& r) { return r.GetCode() + ":" + r.GetName(); }),
        ElementsAre("1:国", "2:独立行政法人等", "3:都道府県", "4:市区町村"));
    // A flat reader's failing Next does not reset it, unlike a grouped reader's.
    reader.Reset();

    platform::files::TestFolder folder("readers");
    const std::string dir = folder.path() + "/";
    CopyFixtureMasters(dir);
    TTestLibrary small(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // version is selected. Rows 0 and 1 are headers, which leaves row 2 as the single data row.
    std::ofstream(dir + "OrdNum_L_60.cmf", std::ios::binary) << "h\r\nh2\r\n1,x\r\n";
    small.Storage.SetCorinsVersion(6);
    TLargeOrderedOrganCSVDAO& three = small.Persistent.GetLargeOrderedOrganDAO();
    ASSERT_TRUE(three.First());
    EXPECT_EQ(three.GetDTO().GetCode(), "1");
    EXPECT_FALSE(three.Next());
    std::ofstream(dir + "OrdNum_L_50.cmf", std::ios::binary) << "h\r\nh2\r\n";
    // The reader keeps the storage and an accessor, not a master, so the same object now reads
    // version 5's file. With two header rows only, starting at row 2 is already past the end.
    small.Storage.SetCorinsVersion(5);
    EXPECT_FALSE(three.First());
}

TEST(CorinsReaders, AGroupIsOneUnbrokenRun) {
    TTestLibrary lib(6);
    TWorkMethodCSVDAO& reader = lib.Persistent.GetWorkMethodDAO();
    // 0101's rows: 01, 02, the marker 04, then 0102, then 0101 03 again.
    EXPECT_THAT(Walk(
                    reader, [&] { return reader.FirstOf("0101"); }, [&] { return reader.Next(); },
                    [](const TWorkMethodCSVDTO& r) { return r.GetCode() + ":" + r.GetName(); }),
                ElementsAre("01:掘削工", "02:盛土工", "04:床掘り工"));
    // The Next that ended the walk reset the reader, so there is no current row left.
    EXPECT_THROW(reader.GetDTO(), ECorinsCsvDAOEception);
    EXPECT_FALSE(reader.FirstOf("0105"));
    EXPECT_TRUE(reader.Exists("法面整形工"));
    // The comma belongs to the name, so a match needs the whole name to arrive as one field.
    EXPECT_TRUE(reader.Exists("混合,攪拌工"));
    // A work item code is no match: only column 3 is compared.
    EXPECT_FALSE(reader.Exists("0101"));

    TSubOrderedOrganCSVDAO& sub = lib.Persistent.GetSubOrderedOrganDAO();
    EXPECT_THAT(Walk(
                    sub, [&] { return sub.FirstOf("1", "02", "02"); }, [&] { return sub.Next(); },
                    [](const TSubOrderedOrganCSVDTO& r) { return r.GetCode(); }),
                ElementsAre("001", "002", "006"));
    EXPECT_TRUE(sub.Exists("1", "02", "02", "006"));
    EXPECT_FALSE(sub.Exists("1", "02", "02", "008"));
    // The row "1,02,09" has three columns only.
    EXPECT_FALSE(sub.Exists("1", "02", "09", ""));
}

TEST(CorinsReaders, AddressesWithInterleavedPrefectures) {
    TTestLibrary lib(6);
    TAutonomyCSVDAO& reader = lib.Persistent.GetAutonomyDAO();
    auto city = [](const TAutonomyCSVDTO& r) { return r.GetCityCode() + ":" + r.GetName(); };
    EXPECT_THAT(Walk(
                    reader, [&] { return reader.FirstCity("13"); },
                    [&] { return reader.NextCity(); }, city),
                ElementsAre("101:千代田区", "102:中央区", "101:千代田区（旧）"));
    EXPECT_THAT(Walk(
                    reader, [&] { return reader.FirstCity("14"); },
                    [&] { return reader.NextCity(); }, city),
                ElementsAre("100:横浜市", "203:平塚市"));
    // Prefecture 47 has its own "000" row but no city rows, and its own row does not count as a
    // city.
    EXPECT_FALSE(reader.FirstCity("47"));
    EXPECT_THROW(reader.GetDTO(), ECorinsCsvDAOEception);
    // The reverse case: 27 has a city but no "000" row, so its city is listed here while the
    // prefecture walk below omits it.
    EXPECT_THAT(Walk(
                    reader, [&] { return reader.FirstCity("27"); },
                    [&] { return reader.NextCity(); }, city),
                ElementsAre("127:大阪市北区"));
    EXPECT_THAT(
        Walk(
            reader, [&] { return reader.FirstPrefecture(); },
            [&] { return reader.NextPrefecture(); },
            [](const TAutonomyCSVDTO& r) { return r.GetPrefectureCode() + ":" + r.GetName(); }),
        ElementsAre("13:東京都", "14:神奈川県", "47:沖縄県"));
    reader.ResetPrefectures();
    EXPECT_TRUE(reader.Exists("13", "000"));
    EXPECT_TRUE(reader.Exists("27", "127"));
    EXPECT_FALSE(reader.Exists("27", "000"));
}

TEST(CorinsReaders, FlatExistsComparesTheNameColumn) {
    TTestLibrary lib(6);
    EXPECT_TRUE(lib.Persistent.GetConstructionFieldDAO().Exists("土木"));
    EXPECT_FALSE(lib.Persistent.GetConstructionFieldDAO().Exists("01"));
    // The comparison is exact: a trailing space is not trimmed.
    EXPECT_FALSE(lib.Persistent.GetConstructionFieldDAO().Exists("土木 "));
    EXPECT_TRUE(lib.Persistent.GetWorkItemDAO().Exists("構造物撤去工"));
    EXPECT_TRUE(lib.Persistent.GetConstructionTypeDAO().Exists("造園"));
}

TEST(CorinsReaders, EveryStepChecksTheVersion) {
    TTestLibrary lib;
    EXPECT_THROW(lib.Persistent.GetConstructionFieldDAO().First(), ECorinsDataStorageException);
    lib.Facade.SetCorinsVersion(6);
    TConstructionFieldCSVDAO& reader = lib.Persistent.GetConstructionFieldDAO();
    ASSERT_TRUE(reader.First());
    // A refused version leaves none selected, so the reader loses the row it stood on.
    EXPECT_THROW(lib.Facade.SetCorinsVersion(9), ECorinsDataStorageException);
    EXPECT_THROW(reader.Next(), ECorinsDataStorageException);
    // GetDTO reaches the master before it looks for a current row, hence the storage exception and
    // not ECorinsCsvDAOEception.
    EXPECT_THROW(reader.GetDTO(), ECorinsDataStorageException);
}

}  // namespace
