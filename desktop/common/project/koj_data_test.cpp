/*
 * Runs the project readers against a small installation built in a temporary folder, with a
 * registry of its own. KojFixture writes the set file, the backup file, the program file and the
 * registry values; a test adds the project file through WriteProject and then constructs a reader,
 * which loads at once. TTrxKojDat is tested directly as well as through TKojData, and TKojData2
 * with and without its library. The library stays loaded across objects, so tests that depend on
 * its state free it first.
 */
#include <gtest/gtest.h>

#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/project/koj_data.h"
#include "desktop/common/project/tollary.h"
#include "desktop/common/project/trx_koj_dat.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/test_folder.h"
#include "platform/vcl/rtl/date_time.h"
#include "platform/win/registry/registry.h"

namespace {

namespace registry = platform::win::registry;
using platform::files::TestFolder;

// Makes the parent folders first, so tests can name deep paths directly. A failed ASSERT leaves
// only this helper; the calling test goes on, marked as failed.
void Write(const std::string& path, const std::string& text) {
    ForceDirectoriesEx(platform::files::SplitPath(path).folder);
    ASSERT_EQ(platform::files::WriteFileAtomic(path, text), platform::files::FileError::Ok) << path;
}

// A set file item: tag, an unused line, kind, caption, number, note.
std::string SetItem(const std::string& tag, int kind, const std::string& caption) {
    return tag + "\r\n-\r\n" + std::to_string(kind) + "\r\n" + caption + "\r\n1\r\n\r\n";
}
// A project or backup file item: tag, three unused lines, value.
std::string DataItem(const std::string& tag, const std::string& value) {
    return tag + "\r\n\r\n0\r\n\r\n" + value + "\r\n";
}

// values holds six lines, each with its own line end: year, month and day of the start, then of
// the end. An empty string leaves the tag without numbers.
std::string Koki(const std::string& values) {
    return "[HEAD_BLOCK]\r\n(SEKFLG)\r\n3\r\n(KOKI)\r\n" + values;
}

// The family's installation: the root with the set file, the program two folders below
// it with its backup file, and a project "P001.KOJ" in a data folder named in the
// registry.
class KojFixture : public ::testing::Test {
protected:
    KojFixture()
        : folder_("koj"), config_("XDG_CONFIG_HOME", (folder_.path() + "/config").c_str()) {
        root = folder_.path() + "/Family/";
        program = root + "Apps/Bin/Vettore";
        // The data folder lies beside the root, not below it, so a search upwards from the project
        // file finds no root.
        dataDir = folder_.path() + "/Data/";
        // Four items count; the stray line between them has to be skipped. "(JIMU)" has kind 0,
        // which makes GetValue withhold its value.
        Write(root + "KOJ/Def/KOJSET.SET",
              "head\r\n[DATA_BLOCK]\r\n工事台帳\r\n" + SetItem("(BANGO)", 1, "工事番号") +
                  "not an item\r\n" + SetItem("(KOU1)", 1, "工事名1") +
                  SetItem("(UKEOI)", 1, "請負者") + SetItem("(JIMU)", 0, "事務所"));
        // The backup file lies below the program's own folder and supplies "(UKEOI)", which
        // WriteProject leaves out on purpose of the fallback.
        Write(root + "Apps/Bin/KOJ/Def/BACKUP.KOJ",
              "[DATA_BLOCK]\r\n" + DataItem("(UKEOI)", "請負建設"));
        Write(program, "");
        registry::WriteString(registry::Hive::CurrentUser, "Software\\Corlatt", "DataDir", dataDir);
        registry::WriteString(registry::Hive::CurrentUser, "Software\\Corlatt", "DataFile",
                              "P001.KOJ");
    }
    void WriteProject(const std::string& koki) {
        Write(dataDir + "P001.KOJ", Koki(koki) + "[DATA_BLOCK]\r\n" + DataItem("(BANGO)", "0042") +
                                        DataItem("(ZZZ)", "未定義") +
                                        DataItem("(KOU1)", "県道改良") +
                                        DataItem("(JIMU)", "北事務所"));
    }

    // Must be declared before config_, whose initialiser uses its path: members are built in order
    // of declaration and destroyed in reverse.
    TestFolder folder_;
    // The registry of this test alone: the tests run in parallel processes.
    platform::files::ScopedEnv config_;
    std::string root, program, dataDir;
};

TEST_F(KojFixture, FindsTheRootAboveTheProgram) {
    // The search climbs from "Apps/Bin/" to the folder that holds "KOJ/Def/KOJSET.SET".
    EXPECT_EQ(FindKojSetRoot(program), root);
    EXPECT_TRUE(IsKojSetRoot(FindKojSetRoot(program)));
    EXPECT_FALSE(IsKojSetRoot(FindKojSetRoot(dataDir + "P001.KOJ")));
    EXPECT_FALSE(IsKojSetRoot(FindKojSetRoot("relative/file")));
}

TEST_F(KojFixture, ReadsSetBackupAndProjectFiles) {
    WriteProject("30\r\n4\r\n1\r\n31\r\n3\r\n31\r\n");
    TTrxKojDat dat(program);
    ASSERT_EQ(dat.LoadFromFile(dataDir + "P001.KOJ"), 0);
    EXPECT_EQ(dat.SetTitle, "工事台帳");
    EXPECT_EQ(dat.KojFileName, "P001.KOJ");
    // Entries are numbered from 1, so Entry(4) is the last one.
    ASSERT_EQ(dat.EntryCount, 4);
    EXPECT_EQ(dat.Entry(2).EntryTag, "(KOU1)");
    EXPECT_EQ(dat.Entry(2).EntryCaption, "工事名1");
    EXPECT_EQ(dat.Entry(4).EntryKind, 0);
    EXPECT_EQ(dat.SekFlg, 3);
    EXPECT_EQ(dat.Koki, (std::array<std::int32_t, 6>{30, 4, 1, 31, 3, 31}));
    EXPECT_EQ(dat.GetValue("(BANGO)"), "0042");
    // The unknown item "(ZZZ)" is passed over, value and all; the next item reads.
    EXPECT_EQ(dat.GetValue("(KOU1)"), "県道改良");
    EXPECT_EQ(dat.GetValue("(UKEOI)"), "請負建設");  // from the backup file
    EXPECT_EQ(dat.GetValue("(JIMU)"), "");           // kind 0
    // The value was read and stored all the same; only GetValue hides it because of the kind.
    EXPECT_EQ(dat.Entry(4).EntryValue, "北事務所");
    EXPECT_EQ(dat.GetValue("(ZZZ)"), "");
}

TEST_F(KojFixture, WithoutRootNothingIsRead) {
    // The project file's path is passed as the program here, and no root lies above it.
    TTrxKojDat dat(dataDir + "P001.KOJ");
    EXPECT_EQ(dat.LoadFromFile(dataDir + "P001.KOJ"), 1);
    EXPECT_EQ(dat.EntryCount, 0);
    EXPECT_EQ(dat.Koki[0], -1);
}

TEST_F(KojFixture, SetFileItemsBeyondFiftyAreIgnored) {
    std::string set = "[DATA_BLOCK]\r\ntitle\r\n";
    // Two items more than are kept, so the checks below see both sides of the limit: 50 is the
    // last one in, 51 the first one out.
    for (int i = 1; i <= 52; ++i) set += SetItem("(T" + std::to_string(i) + ")", 1, "c");
    Write(root + "KOJ/Def/KOJSET.SET", set);
    Write(dataDir + "P001.KOJ",
          "[DATA_BLOCK]\r\n" + DataItem("(T50)", "fifty") + DataItem("(T51)", "x"));
    TTrxKojDat dat(program);
    ASSERT_EQ(dat.LoadFromFile(dataDir + "P001.KOJ"), 0);
    EXPECT_EQ(dat.EntryCount, 50);
    EXPECT_EQ(dat.GetValue("(T50)"), "fifty");
    EXPECT_EQ(dat.GetValue("(T51)"), "");
}

TEST_F(KojFixture, ProjectDataWithPeriod) {
    WriteProject("30\r\n4\r\n1\r\n31\r\n3\r\n31\r\n");
    // The version file belongs in the project folder, which is named after "P001.KOJ" without its
    // ending.
    Write(dataDir + "P001/KojiVersion.ini", "[Header]\r\nVersion=120\r\n");
    TKojData data(program);
    EXPECT_FALSE(data.NoData);
    EXPECT_EQ(data.RootFolder, root);
    EXPECT_EQ(data.ProjectFolder, dataDir + "P001/");
    EXPECT_EQ(data.ProjectParent, dataDir);
    EXPECT_EQ(data.KojiBangou, "0042");
    EXPECT_EQ(data.KojiName1, "県道改良");
    EXPECT_EQ(data.UkeoiName, "請負建設");
    EXPECT_TRUE(data.PeriodValid);
    // 30 + 1988 = 2018, and the end year 31 gives 2019.
    EXPECT_EQ(data.StartDate, vcl::EncodeDate(2018, 4, 1));
    EXPECT_EQ(data.EndDate, vcl::EncodeDate(2019, 3, 31));
    EXPECT_EQ(data.StartYearText + "|" + data.StartMonthText + "|" + data.StartDayText + "|" +
                  data.EndYearText + "|" + data.EndMonthText + "|" + data.EndDayText,
              "30| 4| 1|31| 3|31");
    EXPECT_EQ(data.KojiVersion, 120);
}

TEST_F(KojFixture, PeriodOutOfOrderOrInvalid) {
    // Start 31/4/1 is 2019 and end 30/3/31 is 2018: both are real dates, just in the wrong order.
    WriteProject("31\r\n4\r\n1\r\n30\r\n3\r\n31\r\n");
    TKojData reversed(program);
    EXPECT_FALSE(reversed.PeriodValid);
    EXPECT_EQ(reversed.StartDate, vcl::EncodeDate(2019, 4, 1));  // the dates stay
    EXPECT_EQ(reversed.EndDate, vcl::EncodeDate(2018, 3, 31));
    EXPECT_EQ(reversed.KojiVersion, 100);  // no "KojiVersion.ini"

    // 30 February cannot be encoded. The end date is fine, yet both are reset to today.
    WriteProject("30\r\n2\r\n30\r\n31\r\n3\r\n31\r\n");
    TKojData invalid(program);
    EXPECT_FALSE(invalid.PeriodValid);
    EXPECT_EQ(invalid.StartDate, vcl::Date());
    EXPECT_EQ(invalid.EndDate, vcl::Date());

    // Without a head block the six numbers stay -1, which gives blank texts and no valid period.
    Write(dataDir + "P001.KOJ", "[DATA_BLOCK]\r\n");
    TKojData none(program);
    EXPECT_EQ(none.StartYearText, "  ");
    EXPECT_FALSE(none.PeriodValid);
}

TEST_F(KojFixture, MissingProjectOrFolderName) {
    // The registry names "P001.KOJ", but this test has not written it.
    TKojData missing(program);
    EXPECT_TRUE(missing.NoData);
    EXPECT_EQ(missing.ProjectFolder, dataDir + "P001/");  // made although the file is missing
    EXPECT_TRUE(DirectoryExistsEx(dataDir + "P001"));
    EXPECT_EQ(missing.KojiVersion, 100);

    // A name without a dot yields no project folder. The file itself exists, so NoData still turns
    // false.
    registry::WriteString(registry::Hive::CurrentUser, "Software\\Corlatt", "DataFile", "P002");
    Write(dataDir + "P002", "");
    TKojData bare(program);
    EXPECT_FALSE(bare.NoData);
    EXPECT_EQ(bare.ProjectFolder, "");
    EXPECT_EQ(bare.ProjectParent, "");
}

TEST(ReadKojiVersion, FromTheVersionFile) {
    TestFolder folder("kojver");
    const std::string dir = folder.path() + "/";
    EXPECT_EQ(ReadKojiVersion(dir), 100);
    // Text where the number should be gives the default, just like a missing file.
    Write(dir + "KojiVersion.ini", "[Header]\r\nVersion=abc\r\n");
    EXPECT_EQ(ReadKojiVersion(dir), 100);
    Write(dir + "KojiVersion.ini", "[Header]\r\nVersion=205\r\n");
    EXPECT_EQ(ReadKojiVersion(dir), 205);
}

TEST(IsSecondProductLine, ScansFromTheSecondLine) {
    TestFolder folder("menu");
    const std::string dir = folder.path() + "/";
    EXPECT_FALSE(IsSecondProductLine(dir));
    struct Case {
        std::string text;
        bool second;
    } cases[] = {
        {"クオリム\r\nベルモア\r\n", false},  // the first line is not read
        {"menu\r\n  クオリム 2024 \r\n", true},
        {"menu\r\nベルモア\r\nクオリム\r\n", false},  // the first name met decides
        {"menu\r\nother\r\n", false},
    };
    // Each case overwrites the same menu file, and c.text in the message tells which one failed.
    for (const Case& c : cases) {
        Write(dir + kMenuDataFileName, c.text);
        EXPECT_EQ(IsSecondProductLine(dir), c.second) << c.text;
    }
}

TEST_F(KojFixture, TollaryMissingAnswersWithDefaults) {
    // The library is held per process, so one loaded by an earlier test would otherwise answer
    // here.
    FreeTollaryLibrary();
    EXPECT_EQ(LoadTollaryLibrary(folder_.path()), 0);
    EXPECT_FALSE(TollarySetKojiFile(dataDir + "P001.KOJ"));
    EXPECT_EQ(TollaryGetKojiName1(), "");
    TTollaryKouki kouki{};
    EXPECT_FALSE(TollaryGetKouki(kouki));
    EXPECT_EQ(TollaryGetKojiVersion(), 100);

    WriteProject("30\r\n4\r\n1\r\n31\r\n3\r\n31\r\n");
    TKojData2 data(program);  // the root holds no library
    // The file was found before the library was asked, so only the fields taken from the library
    // keep their cleared values.
    EXPECT_FALSE(data.NoData);
    EXPECT_EQ(data.KojiBangou, "");
    EXPECT_FALSE(data.PeriodValid);
    EXPECT_EQ(data.StartEra, "平成");
    EXPECT_EQ(data.KojiVersion, 100);
}

TEST_F(KojFixture, TollaryAnswersForTheProject) {
    FreeTollaryLibrary();
    const std::string family = GetExeDir() + "standins/family/";
    // 1 reports a fresh load, 2 that the library was loaded already.
    ASSERT_EQ(LoadTollaryLibrary(family), 1);
    EXPECT_EQ(LoadTollaryLibrary(family), 2);
    WriteProject("");
    // The fixture's root holds no library; the one loaded above answers. Its project name differs
    // from the one WriteProject stores, which shows that the values do not come from the file.
    TKojData2 data(program);
    EXPECT_FALSE(data.NoData);
    EXPECT_EQ(data.KojiName1, "県道改良工事");
    EXPECT_EQ(data.Jimusyo, "土木事務所");
    EXPECT_TRUE(data.PeriodValid);
    EXPECT_EQ(data.StartEra, "令和");
    // " 5", " 4" and "29" joined: each number takes two places.
    EXPECT_EQ(data.StartYearText + data.StartMonthText + data.EndDayText, " 5 429");
    // The dates come from the library ready-made. Adding 1988 to year 5, as TKojData does for its
    // eras, would give 1993 instead of 2023.
    EXPECT_EQ(data.StartDate, vcl::EncodeDate(2023, 4, 1));
    EXPECT_EQ(data.EndDate, vcl::EncodeDate(2024, 3, 29));
    EXPECT_EQ(data.KojiVersion, 210);
    // Once freed, the getters answer with empty defaults again, and a test that follows in this
    // process finds no library loaded.
    FreeTollaryLibrary();
    EXPECT_EQ(TollaryGetKojiName1(), "");
}

}  // namespace
