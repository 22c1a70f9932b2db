/*
 * Covers the master file on its own with small files written to a test folder, then the storage
 * with the fixture masters. The storage tests change or remove files between version selections,
 * because what matters there is when a file is read, from which folder, and what stays in a slot
 * when it is missing. Row counts include the header, so a master with one data row counts 2.
 */
#include "desktop/codemasters/corins_master_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/codemasters/test_masters.h"
#include "platform/files/test_folder.h"

namespace {

using platform::files::TestFolder;

// Binary mode keeps the "\r\n" as given, where text mode on Windows would expand the "\n" again.
// The temporary stream is closed at the end of the statement, so the file is complete before a
// test loads it.
void WriteFile(const std::string& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
}

// Turns a raised vcl::Exception into its text. The fixed "(no exception)" keeps a normal return
// apart from an exception whose message is empty, which GetCurrentRow raises.
std::string Message(const std::function<void()>& Call) {
    try {
        Call();
    } catch (const vcl::Exception& e) {
        return e.Message;
    }
    return "(no exception)";
}

TEST(CorinsMasterFile, SearchesStartBehindTheHeaderAndCompareExactly) {
    TestFolder folder("masterfile");
    const std::string path = folder.path() + "/m.csv";
    // The header carries the same keys as row 1, so a search that began at row 0 would return 0
    // and fail the test.
    WriteFile(path, "13,000,header\r\n13,000,東京都\r\n13,101,千代田区\r\n1\r\n1,01,x\r\n");
    TCorinsMasterFile master;
    ASSERT_TRUE(master.LoadFromFile(path));
    EXPECT_EQ(master.GetRowCount(), 5);
    EXPECT_EQ(master.FindRow("13", 0), 1);
    EXPECT_EQ(master.FindRow("千代田区", 2), 2);
    // The trailing blank counts: nothing is trimmed before the comparison.
    EXPECT_EQ(master.FindRow("13 ", 0), -1);
    // No row has a column 7, which is a plain "not found" and raises nothing.
    EXPECT_EQ(master.FindRow("x", 7), -1);
    EXPECT_EQ(master.FindRowByKeys({"13", "101"}), 2);
    // The single-column row "1" never matches two keys.
    EXPECT_EQ(master.FindRowByKeys({"1", "01"}), 4);
    // One key needs only one column, so the short row 3 is found before row 4.
    EXPECT_EQ(master.FindRowByKeys({"1"}), 3);

    WriteFile(path, "header only\r\n");
    ASSERT_TRUE(master.LoadFromFile(path));
    EXPECT_EQ(master.FindRow("header only", 0), -1);
    EXPECT_EQ(master.FindRowByKeys({"header only"}), -1);
}

TEST(CorinsMasterFile, CursorAndFields) {
    TestFolder folder("masterfile");
    const std::string path = folder.path() + "/m.csv";
    WriteFile(path, "h\r\na,b,c\r\n");
    TCorinsMasterFile master;
    ASSERT_TRUE(master.LoadFromFile(path));
    // Loading leaves the cursor of a new master at -1, so there is no current row yet.
    EXPECT_TRUE(master.IsDone());
    EXPECT_EQ(Message([&] { master.GetCurrentRow(); }), "");
    master.First();
    // First stands on the header; one more step reaches the data row.
    master.Next();
    EXPECT_FALSE(master.IsDone());
    EXPECT_EQ(master.GetField(2), "c");
    EXPECT_EQ(master.GetField(5), "");
    master.Next();
    EXPECT_TRUE(master.IsDone());
    // A missing row raises, unlike the missing column 5 above, which gave an empty string.
    EXPECT_THROW(master.GetField(0), vcl::EListError);
    master.SetIndex(1);
    EXPECT_EQ(master.GetField(0), "a");
    master.Reset();
    EXPECT_TRUE(master.IsDone());
}

TEST(CorinsMasterFile, AMissingFileKeepsTheRows) {
    TestFolder folder("masterfile");
    WriteFile(folder.path() + "/m.csv", "h\r\na\r\n");
    TCorinsMasterFile master;
    ASSERT_TRUE(master.LoadFromFile(folder.path() + "/m.csv"));
    // The load returns before it touches the rows; emptying a master beforehand is the storage's
    // part.
    EXPECT_FALSE(master.LoadFromFile(folder.path() + "/none.csv"));
    EXPECT_EQ(master.GetRowCount(), 2);
}

const std::int32_t kVersions[] = {5, 6, 2008, 2803, 3003, 202103};

TEST(CorinsCsvDataStorage, EveryVersionReadsItsNineFiles) {
    // The fixture writes the files of 2008 as ".cmf" where the library asks for ".CMF".
    for (std::int32_t version : kVersions) {
        // A new storage per version starts with empty masters, so rows left by another version
        // cannot make a slot pass.
        TCorinsCsvDataStorage storage(FixtureMasterFolder());
        storage.SetCorinsVersion(version);
        EXPECT_EQ(storage.GetCorinsVersion(), version);
        TCorinsMasterFile* masters[] = {
            &storage.GetAutonomyMaster(),           &storage.GetConstructionFieldMaster(),
            &storage.GetConstructionTypeMaster(),   &storage.GetWorkItemMaster(),
            &storage.GetWorkMethodMaster(),         &storage.GetLargeOrderedOrganMaster(),
            &storage.GetMiddleOrderedOrganMaster(), &storage.GetSmallOrderedOrganMaster(),
            &storage.GetSubOrderedOrganMaster()};
        // More than one row means there is data behind the header.
        for (int slot = 0; slot < 9; ++slot)
            EXPECT_GT(masters[slot]->GetRowCount(), 1) << version << " slot " << slot;
    }
}

TEST(CorinsCsvDataStorage, VersionSelection) {
    TCorinsCsvDataStorage storage(FixtureMasterFolder());
    EXPECT_EQ(storage.GetCorinsVersion(), -1);
    EXPECT_EQ(Message([&] { storage.GetAutonomyMaster(); }),
              "CorinsVersionがセットされていません。");
    // The number already selected changes nothing and raises nothing.
    EXPECT_NO_THROW(storage.SetCorinsVersion(-1));

    storage.SetCorinsVersion(6);
    EXPECT_EQ(storage.GetCorinsVersion(), 6);
    EXPECT_EQ(Message([&] { storage.SetCorinsVersion(7); }),
              "指定されたバージョン'7'には対応していません。");
    EXPECT_EQ(storage.GetCorinsVersion(), 0);
    EXPECT_EQ(Message([&] { storage.GetSubOrderedOrganMaster(); }),
              "CorinsVersionがセットされていません。");
    // 0 equals the version the refusal left behind, so it returns early although it is no
    // supported number.
    EXPECT_NO_THROW(storage.SetCorinsVersion(0));
    EXPECT_EQ(storage.GetCorinsVersion(), 0);
    // A refusal does not block the storage; the next supported number selects again.
    storage.SetCorinsVersion(2008);
    EXPECT_EQ(storage.GetCorinsVersion(), 2008);
}

TEST(CorinsCsvDataStorage, TheSelectedVersionIsNotReadAgain) {
    TestFolder folder("storage");
    const std::string dir = folder.path() + "/";
    CopyFixtureMasters(dir);
    TCorinsCsvDataStorage storage(dir);
    storage.SetCorinsVersion(2008);
    const int rows2008 = storage.GetConstructionFieldMaster().GetRowCount();
    // Both files change after 2008 was loaded. The first change must go unnoticed while 2008 stays
    // selected; the second must show once 2803 is loaded.
    WriteFile(dir + "KojiBunya70.csv", "h\r\n");
    WriteFile(dir + "KojiBunya2803.csv", "h\r\n01,a\r\n");
    storage.SetCorinsVersion(2008);
    EXPECT_EQ(storage.GetConstructionFieldMaster().GetRowCount(), rows2008);
    storage.SetCorinsVersion(2803);
    EXPECT_EQ(storage.GetConstructionFieldMaster().GetRowCount(), 2);
    WriteFile(dir + "KojiBunya2803.csv", "h\r\n");
    // 2803 is already selected, so the file just shortened to its header is not read and both rows
    // stay.
    storage.SetCorinsVersion(2803);
    EXPECT_EQ(storage.GetConstructionFieldMaster().GetRowCount(), 2);
}

// The published tables, put in the user's folder as a spreadsheet program writes them
// (Shift_JIS, CR LF, every field quoted), take the place of the shipped masters of the
// same names; the others still come from the program's folder.
TEST(CorinsCsvDataStorage, AUsersTablesTakeThePlaceOfTheShippedOnes) {
    TestFolder folder("storage-user");
    const std::string user = folder.path() + "/";
    {
        // The user's folder is still empty, so the shipped masters are read, and they do not hold
        // the two names.
        TTestLibrary shipped(FixtureMasterFolder(), user);
        shipped.Facade.SetCorinsVersion(202103);
        EXPECT_FALSE(shipped.Facade.VerifyWorkItem("舗装工"));
        EXPECT_FALSE(shipped.Facade.VerifyWorkMethod("アスファルト舗装"));
    }
    // The quotes have to be taken off while reading, or the unquoted names below would not match.
    WriteFile(user + "KousyuR0303.CMF", "\"コード\",\"工種\"\r\n\"0201\",\"舗装工\"\r\n");
    WriteFile(user + "KohoKeishikiR0303.csv",
              "\"工種コード\",\"コード\",\"区分\",\"工法型式\"\r\n\"0201\",\"01\",\"\",\"アスファルト舗装\"\r\n");
    // A new library is needed because the first had 202103 selected already, and setting the same
    // number again would not look at the folder.
    TTestLibrary library(FixtureMasterFolder(), user);
    TCorinsCsvDataStorage& storage = library.Storage;
    library.Facade.SetCorinsVersion(202103);
    EXPECT_TRUE(library.Facade.VerifyWorkItem("舗装工"));
    EXPECT_TRUE(library.Facade.VerifyWorkMethod("アスファルト舗装"));
    EXPECT_EQ(storage.GetWorkItemMaster().GetRowCount(), 2) << "the user's table alone";
    EXPECT_EQ(storage.MasterPath("KousyuR0303.CMF"), user + "KousyuR0303.CMF");
    // The user's folder has no file of this name, so the path falls back to the program's folder.
    EXPECT_EQ(storage.MasterPath("KojiBunyaR0303.csv"), FixtureMasterFolder() + "KojiBunyaR0303.csv");
    EXPECT_GT(storage.GetConstructionFieldMaster().GetRowCount(), 1);
}

TEST(CorinsCsvDataStorage, AFileMissingFromTheNewVersionLeavesItsMasterEmpty) {
    TestFolder folder("storage");
    const std::string dir = folder.path() + "/";
    CopyFixtureMasters(dir);
    std::filesystem::remove(dir + "KojiBunya2803.csv");
    TCorinsCsvDataStorage storage(dir);
    storage.SetCorinsVersion(2008);
    EXPECT_GT(storage.GetConstructionFieldMaster().GetRowCount(), 1);
    storage.SetCorinsVersion(2803);
    // 0 and not 1: without a file there is not even a header, and the rows of 2008 were cleared
    // before the load.
    EXPECT_EQ(storage.GetConstructionFieldMaster().GetRowCount(), 0);
    // Slot 2 comes after the missing file's slot 1, which shows that loading went on.
    EXPECT_GT(storage.GetConstructionTypeMaster().GetRowCount(), 1);
}

}  // namespace
