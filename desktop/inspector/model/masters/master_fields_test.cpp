/*
 * Tests the master tree and the target drawings built on it against real table files. The fixture
 * points the user's data folder at a temporary one, and a test that needs user rows writes them
 * there before it opens the masters. The system rows expected in the results come from the
 * program's own tables, so a change to those tables changes the names, counts and positions
 * checked here. One test points the masters at a folder without tables to see them read as empty.
 */
#include "desktop/inspector/model/masters/master_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/inspector/model/masters/target_drawings.h"
#include "platform/db/table_file.h"
#include "platform/db/table_text.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

using platform::files::ScopedEnv;
using platform::files::TestFolder;

// The user's data folder of one test, so that tests running side by side never share
// user tables.
class MastersTest : public ::testing::Test {
protected:
    // Writes a user table from CSV rows.
    void WriteUserTable(const char* name, const platform::db::TableSchema& schema,
                        const std::string& csv) {
        const std::string folder = GetUserMasterFolder();
        // The folder lies in the fresh home of the test and may not exist yet, so it is made
        // before the table is written.
        platform::files::CreateFolders(folder);
        const auto rows = platform::db::ParseRowsText(csv, schema, name);
        platform::db::WriteTableFile(
            platform::files::NativePath(folder + platform::db::TableFileName(name)), schema,
            rows, true);
    }
    // Has to run before Open, so that the masters find these rows. The last column of the
    // work-type and drawing rows names the parent's table: 0 system, 1 user.
    void WriteUserRows() {
        WriteUserTable("StdUsr", StdTableSchema(),
                       "ID,Name,History,SortOrder,FCLFlg\n1,自社基準,R02,1,F\n");
        // 50 belongs to the user's standard 1, 60 to the system's standard 1.
        WriteUserTable("KshUsr", KshTableSchema(),
                       "ID,Name,Number,Attr,SortOrder,StdID,StdIDGroup\n"
                       "10,自社工種,050,0,1,1,1\n11,追加工種,060,1,1,1,0\n");
        // Both rows name work type 10. Group 1 puts 自社図 under the user's 自社工種, while group 0 puts
        // 追加図 under the system's 001 道路.
        WriteUserTable("DrawUsr", DrawTableSchema(),
                       "ID,Name,Kind,Attr,SortOrder,KshID,KshIDGroup\n"
                       "100,自社図,ZZ,0,1,10,1\n101,追加図,AD,1,1,10,0\n");
    }

    // Declared before the environment value, which is built from its path; members are initialised
    // in the order of declaration.
    TestFolder home{"masters"};
    ScopedEnv data{"XDG_DATA_HOME", home.path().c_str()};
};

// Joins number and name into one text, so that a single comparison checks content, order and count
// together.
std::vector<std::string> Names(const TKshFieldList& list) {
    std::vector<std::string> names;
    for (const auto& item : list.Items) names.push_back(item->Number + " " + item->Name);
    return names;
}
std::vector<std::string> Kinds(const TDrawFieldList& list) {
    std::vector<std::string> kinds;
    for (const auto& item : list.Items) kinds.push_back(item->Kind + " " + item->Name);
    return kinds;
}

TEST_F(MastersTest, UserRowsFollowSystemRowsUnderTheParentTheyName) {
    WriteUserRows();
    TMasterManager masters;
    masters.Open();
    masters.Load();
    const TStdFieldList& stds = *masters.Stds;
    // Two system standards and one of the user. The test stops here on another count, because the
    // lines below index into the list.
    ASSERT_EQ(stds.GetCount(), 3);
    // System standards in "SortOrder" order without the hidden one, then the user's; a
    // standard's name keeps its blanks.
    EXPECT_EQ(stds.GetItem(0)->Name, "農業基準");
    EXPECT_TRUE(stds.GetItem(0)->FCLFlg);
    EXPECT_EQ(stds.GetItem(1)->Name, " 道路基準 ");
    EXPECT_EQ(stds.GetItem(1)->History, "H28");
    EXPECT_EQ(stds.GetItem(2)->Name, "自社基準");
    EXPECT_EQ(stds.GetItem(2)->Source, 1);

    // Work types and kinds are trimmed; the hidden ones are left out.
    EXPECT_EQ(Names(*stds.GetItem(1)->Kshs),
              (std::vector<std::string>{"001 道路", "002 河川", "060 追加工種"}));
    // 005 下水道 is not among the rows written above: it is a system row whose parent is the user's
    // standard. System rows are read first, so it precedes the user's own 050.
    EXPECT_EQ(Names(*stds.GetItem(2)->Kshs),
              (std::vector<std::string>{"005 下水道", "050 自社工種"}));
    EXPECT_EQ(Kinds(*stds.GetItem(1)->Kshs->GetItem(0)->Drawings),
              (std::vector<std::string>{"PL 平面図", "PF 縦断図", "CS 標準断面図", "AD 追加図"}));
    EXPECT_EQ(Kinds(*stds.GetItem(2)->Kshs->GetItem(1)->Drawings),
              (std::vector<std::string>{"ZZ 自社図"}));
    EXPECT_EQ(Kinds(*stds.GetItem(2)->Kshs->GetItem(0)->Drawings),
              (std::vector<std::string>{"KN 管渠図"}));

    // An ID in both tables finds the system standard.
    EXPECT_EQ(stds.GetKshList(1), stds.GetItem(1)->Kshs.get());
    EXPECT_EQ(stds.GetKshList(9), nullptr);
    // The two system work types take 0 and 1, so the user's row follows at 2.
    EXPECT_EQ(stds.GetItem(1)->Kshs->IndexOfNumber("060"), 2);
    EXPECT_EQ(stds.GetItem(1)->Kshs->FindByNumber("999"), nullptr);
    EXPECT_EQ(stds.GetItem(1)->Kshs->GetItem(0)->Drawings->IndexOfKind("CS"), 2);
}

// Without any table file the masters read as empty; the tables are made in the user's
// folder, never in the program's.
TEST_F(MastersTest, MissingTablesFailSoftly) {
    // The DB folder below this one is never created by the test, so finding it afterwards would
    // mean that opening the masters had written to the program's side.
    TestFolder program("masters-program");
    TMasterManager masters;
    masters.SetFolder(program.path() + "/DB/");
    masters.Open();
    masters.Load();
    EXPECT_EQ(masters.Stds->GetCount(), 0);
    EXPECT_FALSE(platform::files::FolderExists(program.path() + "/DB"));
    // Besides a system and a user table for each of the three masters, a pair of MasterAutoInc
    // tables is expected.
    for (const char* table : {"StdSys", "StdUsr", "KshSys", "KshUsr", "DrawSys", "DrawUsr",
                              "MasterAutoIncSys", "MasterAutoIncUsr"})
        EXPECT_TRUE(platform::files::FileExists(GetUserMasterFolder() + table + ".dat")) << table;
    masters.Close();

    // A second manager in the same process gets databases of other names.
    TMasterManager again;
    // The first manager is closed but still exists, so both names can be asked for and compared.
    std::string first, second;
    masters.StdMaster->GetDatabaseName(first);
    again.StdMaster->GetDatabaseName(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, 3), "Std");
}

TEST_F(MastersTest, CopiesAndComparesFields) {
    TKshField ksh;
    ksh.ID = 3;
    ksh.Name = "道路";
    ksh.Source = 0;
    ksh.Number = "001";
    ksh.Attr = 1;
    ksh.Drawings->GetItem(ksh.Drawings->Add())->Kind = "PL";
    TKshField copy;
    copy.Assign(ksh);
    EXPECT_EQ(copy.ID, 3);
    EXPECT_EQ(copy.Drawings->GetCount(), 1);
    // The copied kind must point to the list of the copy, not to that of the original, which can
    // be destroyed earlier.
    EXPECT_EQ(copy.Drawings->GetItem(0)->Owner, copy.Drawings.get());
    copy.ID = 4;
    EXPECT_TRUE(copy.Equals(ksh));  // the ID is not compared
    // The name, number and attribute are still the same, so the differing source alone makes the
    // fields unequal.
    copy.Source = 1;
    EXPECT_FALSE(copy.Equals(ksh));
    TDrawField draw;
    EXPECT_FALSE(draw.Equals(ksh));
}

TEST_F(MastersTest, TargetDrawingsTakeTheWorkTypesOfTheStandard) {
    TTargetDrawingManager targets;
    // Until a standard is set there are no work types to look in, so the list is null and a number
    // that is valid later is refused.
    EXPECT_EQ(targets.GetKshFieldList(), nullptr);
    EXPECT_FALSE(targets.AddTarget("001"));
    targets.SetStdID(1);
    EXPECT_TRUE(targets.AddTarget("001"));
    EXPECT_FALSE(targets.AddTarget("010"));  // another standard's
    EXPECT_TRUE(targets.AddTarget("002"));
    EXPECT_TRUE(targets.AddTarget("001"));
    // The refused "010" leaves no entry, while the second "001" gets one of its own, as the last
    // check of this test shows.
    ASSERT_EQ(targets.TargetKshs->GetCount(), 3);
    const TDrawKshInfo* road = targets.TargetKshs->GetItem(0);
    EXPECT_EQ(road->WorkType, "001");
    EXPECT_EQ(road->Summary, "道路");
    EXPECT_TRUE(road->Declared);
    // PL, PF and CS from the system table. No user rows are written in this test, so the AD kind
    // seen in the first test is absent.
    ASSERT_EQ(road->Kinds.GetCount(), 3);
    EXPECT_EQ(road->Kinds.GetItem(0)->Code, "PL");
    EXPECT_FALSE(road->Kinds.GetItem(0)->IsAdditional);
    EXPECT_TRUE(road->Kinds.GetItem(2)->IsAdditional);
    EXPECT_EQ(road->Kinds.GetItem(2)->Owner, road);
    EXPECT_FALSE(targets.TargetKshs->GetItem(1)->Declared);
    EXPECT_EQ(targets.TargetKshs->GetItem(2)->WorkType, "001");
}

}  // namespace
