#include "cad/convkernel/bindings/zu_tollary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cad/convkernel/bindings/testdata/bindings_testing.h"
#include "platform/win/registry/registry.h"

namespace {

using bindings_testing::BindingsTest;
namespace registry = platform::win::registry;

class TollaryTest : public BindingsTest {
protected:
    // A selected project "P001.KOJ" in the data folder (the stand-in library opens ASCII
    // paths only).
    void SelectProject(const std::string& folder) {
        dataDirCp932_ = folder_.path() + "/" + folder + "/";
        dataDir_ = platform::text::ToUtf8(dataDirCp932_);
        std::filesystem::create_directories(dataDir_);
        // The file must really exist, since the selected flag depends on it; its content does not
        // matter to the flag.
        std::ofstream(dataDir_ + "P001.KOJ") << "project";
        // Written without a closing separator, so the expected paths also show that one is added.
        registry::WriteString(registry::Hive::CurrentUser, "SoftWare\\Corlatt", "DataDir",
                              folder_.path() + "/" + folder);
        registry::WriteString(registry::Hive::CurrentUser, "SoftWare\\Corlatt", "DataFile", "P001.KOJ");
    }
    // Literals are CP932; the disk takes UTF-8.
    std::string dataDirCp932_;
    std::string dataDir_;
};

TEST_F(TollaryTest, TheProjectComesFromTheRegistryAndItsDataFromTheLibrary) {
    // The library is loaded in the constructor, so it must be in place before the first
    // GetZuTollary.
    Install("Common Files/Bin/", "Tollary");
    SelectProject("data");
    CZuTollary* project = GetZuTollary();
    ASSERT_EQ(project->IsSelectKoji(), 1) << project->GetKojiFile().str();
    EXPECT_EQ(project->GetKojiFile().str(), dataDirCp932_ + "P001.KOJ");
    EXPECT_EQ(project->GetKojiPath().str(), dataDirCp932_ + "P001/");
    EXPECT_EQ(project->GetDataPath().str(), dataDirCp932_);
    EXPECT_STREQ(project->GetKojiComment(), "管理用メモ");
    EXPECT_STREQ(project->GetKojiName1(), "県道改良工事");
    EXPECT_STREQ(project->GetJimusho(), "土木事務所");
    EXPECT_EQ(project->GetKojiVersion(), 210);
    platform::win::SYSTEMTIME start{}, end{};
    ASSERT_EQ(project->GetKoukiS(start), 1);
    ASSERT_EQ(project->GetKoukiE(end), 1);
    EXPECT_EQ(std::vector<int>({start.wYear, start.wMonth, start.wDay, end.wYear, end.wMonth, end.wDay}),
              std::vector<int>({2023, 4, 1, 2024, 3, 29}));
    // Both fields are unsigned, so a sum of 0 proves that each of them is 0.
    EXPECT_EQ(start.wHour + start.wDayOfWeek, 0);

    // A copy reads on its own reference to the library.
    const CZuTollary copy(*project);
    EXPECT_STREQ(copy.GetKojiName2(), "第2工区");
    EXPECT_EQ(copy.GetKojiVersion(), 210);

    // Upper-casing the whole path makes it differ from the stored folder in letter case only, with
    // "sub/x.qvx" following the folder.
    const std::string other = platform::text::ToUpperAscii(dataDirCp932_ + "p001/sub/x.qvx");
    EXPECT_EQ(project->IsBaseKojiPath(other.c_str()), 1);
    // Shorter than the project folder, so it is turned down before any text is compared.
    EXPECT_EQ(project->IsBaseKojiPath("/"), 0);

    // 100 site files make the site list full.
    std::filesystem::create_directories(dataDir_ + "P001");
    for (int i = 0; i < 100; ++i) {
        char name[24];
        // Three digits fit the three question marks of the search pattern: XYH000.dat to
        // XYH099.dat, 10 characters and the closing null.
        std::snprintf(name, sizeof name, "XYH%03d.dat", i);
        std::ofstream(dataDir_ + "P001/" + name) << "";
    }
    EXPECT_EQ(project->GetGenbaCount(), 100);
    // 100 is the smallest count that gives 1.
    EXPECT_EQ(project->IsMaxGenbaCount(), 1);
}

TEST_F(TollaryTest, WithoutLibraryThePathsStillComeAndANewChoiceEmptiesTheTexts) {
    // A folder name outside ASCII makes the registry text and the name on disk differ in encoding.
    SelectProject("データ");
    CZuTollary* project = GetZuTollary();
    EXPECT_EQ(project->IsSelectKoji(), 1);
    EXPECT_EQ(project->GetKojiVersion(), 100);
    platform::win::SYSTEMTIME start{};
    EXPECT_EQ(project->GetKoukiS(start), 0);
    EXPECT_STREQ(project->GetKojiName1(), "");
    EXPECT_EQ(project->GetKojiPath().str(), dataDirCp932_ + "P001/");

    // Only the file name changes; DataDir stays, so the new path points to a file that is not
    // there.
    registry::WriteString(registry::Hive::CurrentUser, "SoftWare\\Corlatt", "DataFile", "missing.KOJ");
    project->ReLoadData();
    EXPECT_EQ(project->IsSelectKoji(), 0);
    EXPECT_STREQ(project->GetKojiFile(), "");
}

}  // namespace
