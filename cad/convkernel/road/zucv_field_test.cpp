// Site point files and the record of the selected site.
#include "cad/convkernel/road/zucv_field.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cad/convkernel/road/zucv_road_testing.h"
#include "platform/ui/message_sink.h"

namespace {

// A site file as another program writes it: UTF-8 text turned into CP932 by iconv, line
// ends made CR LF.
void WriteSiteFile(const std::string& path, const std::string& utf8) {
    convkernel_testing::WriteBytes(path + ".txt", utf8);
    const std::string command =
        "set -e; iconv -f UTF-8 -t CP932 '" + path + ".txt' > '" + path + ".cp'; sed 's/$/\\r/' '" + path + ".cp' > '" +
        path + "'; rm '" + path + ".cp'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(path + ".txt");
}

// Kept as UTF-8 (a u8 literal): the other program's text before iconv.
const std::string kTwoPoints = reinterpret_cast<const char*>(
    u8"1,第一現場\n3\n2\n"
    u8"BM1\n基準点\n1\n 12.345 \n-6.5\n10.25\n2\n255\n\n0\n0\n"
    u8"No.1\n\n0\n100.000\n200.000\n\n9\n0\nSP+20\n1\n2\n");

TEST(ZuCvField, SiteFileRoundTripsByteForByte) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("XYH001.dat");
    WriteSiteFile(path, kTwoPoints);
    CZuCvField field;
    ASSERT_EQ(field.LoadFromFile(path.c_str()), 2);
    EXPECT_EQ(field.GetFileVersion(), 1);
    EXPECT_STREQ(field.GetName(), "第一現場");
    EXPECT_EQ(field.GetDigit(), 3);
    const CZuCvFieldItem* first = field.GetFieldItem(0);
    EXPECT_STREQ(first->GetName2(), "基準点");
    EXPECT_STREQ(first->GetXPosition(), "12.345");
    EXPECT_DOUBLE_EQ(first->GetRealX(), 12345.0);
    EXPECT_DOUBLE_EQ(first->GetRealY(), -6500.0);
    EXPECT_EQ(first->GetParentField(), &field);
    EXPECT_EQ(field.GetFieldItem(1)->GetRealH(), 0.0);
    EXPECT_EQ(field.SearchFieldItem("No.1"), field.GetFieldItem(1));
    EXPECT_EQ(field.SearchFieldItem("no.1"), nullptr);
    EXPECT_EQ(field.SearchFieldItem("BM1", "基準点"), first);
    EXPECT_EQ(field.SearchFieldItem("BM1", ""), nullptr);

    const std::string copy = folder.Path("XYH002.dat");
    ASSERT_EQ(field.SaveToFile(copy.c_str()), 1);
    std::string expected = convkernel_testing::ReadBytes(path);
    // Only the blanks around X are gone.
    expected.replace(expected.find(" 12.345 "), 8, "12.345");
    EXPECT_EQ(convkernel_testing::ReadBytes(copy), expected);

    // Loading again appends.
    EXPECT_EQ(field.LoadFromFile(path.c_str()), 4);
}

struct HeadCase {
    const char* text;
    int version;
    const char* name;
    int items;
};

TEST(ZuCvField, HeadLinesAndCountsThatTheFileDoesNotHold) {
    road_testing::RouteFolder folder;
    const HeadCase cases[] = {
        {"3,名前,あと\r\n1\r\n0\r\n", 3, "名前,あと", 0},
        {"名前だけ\r\n1\r\n0\r\n", 0, "名前だけ", 0},
        // One point where the count says two: reading stops at the end of the file.
        {"1,a\r\n1\r\n2\r\nP1\r\n\r\n0\r\n1\r\n2\r\n3\r\n", 1, "a", 1},
        {"1,a\r\n1\r\n2147483647\r\n", 1, "a", 0},
        {"", 0, "", 0},
    };
    for (const HeadCase& c : cases) {
        const std::string path = folder.Path("XYH100.dat");
        convkernel_testing::WriteBytes(path, c.text);
        CZuCvField field;
        EXPECT_EQ(field.LoadFromFile(path.c_str()), c.items) << c.text;
        EXPECT_EQ(field.GetFileVersion(), c.version) << c.text;
        EXPECT_STREQ(field.GetName(), c.name) << c.text;
    }
    CZuCvField missing;
    EXPECT_EQ(missing.LoadFromFile(folder.Path("XYH999.dat").c_str()), 0);
    EXPECT_EQ(missing.GetFileVersion(), 1);
    EXPECT_EQ(missing.GetDigit(), -1);
}

TEST(ZuCvField, MarkCodes) {
    const std::pair<const char*, int> cases[] = {{"", 16}, {"1", 19}, {"2", 20}, {"3", 23}, {"4", 18},
                                                 {"5", 21}, {"6", 22}, {"7", 24}, {"8", 16}, {"x", 16}};
    for (const auto& [mark, code] : cases) {
        CZuCvFieldItem item;
        item.SetMarkIndex(mark);
        EXPECT_EQ(item.GetZuCvMarkIndex(), code) << mark;
    }
}

TEST(ZuCvField, UnwritableSiteFileShowsTheFileError) {
    road_testing::RouteFolder folder;
    platform::ui::ScriptedMessages messages;
    CZuCvField field;
    field.AddFieldItem(new CZuCvFieldItem);
    EXPECT_EQ(field.GetModify(), 1);
    const std::string blocked = folder.Path("no/such/XYH001.dat");
    EXPECT_EQ(field.SaveToFile(blocked.c_str()), 0);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].type, platform::ui::MessageType::Error);
    EXPECT_NE(messages.Shown()[0].text.find(blocked), std::string::npos);
    EXPECT_LE(messages.Shown()[0].text.size(), 255u);
    EXPECT_FALSE(std::filesystem::exists(blocked));
    EXPECT_LE(ZuCvFileErrorMessage(CFileException::accessDenied, std::string(400, 'a').c_str()).GetLength(), 255);
}

TEST(ZuCvFieldManager, SelectedSiteAndSearch) {
    road_testing::RouteFolder folder;
    road_testing::Project project(folder.Path("koji.kjd"));
    const std::string projectFolder = project.Folder();
    std::filesystem::create_directories(projectFolder);
    WriteSiteFile(projectFolder + "XYH007.dat", kTwoPoints);
    WriteSiteFile(projectFolder + "XYH012.dat", reinterpret_cast<const char*>(u8"1,二\n0\n0\n"));
    convkernel_testing::WriteBytes(projectFolder + "XYH12.dat", "1,not a site file\r\n");

    CZuCvFieldManager manager;
    ASSERT_EQ(manager.LoadXYHFiles(projectFolder.c_str()), 2);
    EXPECT_EQ(manager.GetSelectedField(), nullptr);
    EXPECT_EQ(manager.SearchItem(CDtPoint(12.345, -6.5)), nullptr);
    CZuCvField* seven = manager.GetField(0);
    ASSERT_EQ(manager.SaveGenbaData(*seven), 1);
    EXPECT_EQ(convkernel_testing::ReadBytes(projectFolder + "Genba.dat"),
              "1\r\n" + std::string(seven->GetName()) + "\r\nXYH007.dat\r\nGt007\r\n" + projectFolder + "\r\n");
    EXPECT_EQ(manager.GetSelectedField(), seven);
    EXPECT_EQ(manager.GetFieldIndex(seven), 0);
    EXPECT_EQ(manager.SaveGenbaData(*manager.GetField(1)), 1);
    EXPECT_NE(convkernel_testing::ReadBytes(projectFolder + "Genba.dat").find("Gt012"), std::string::npos);
    manager.SaveGenbaData(*seven);

    EXPECT_EQ(manager.SearchItem(CDtPoint(12.345 + 0.0009, -6.5 - 0.0009)), seven->GetFieldItem(0));
    EXPECT_EQ(manager.SearchItem(CDtPoint(12.345 + 0.002, -6.5)), nullptr);

    CZuCvFieldManager again;
    again.LoadXYHFiles(projectFolder.c_str());
    EXPECT_STREQ(again.GetSelectedGenba().GetName(), seven->GetName());
    EXPECT_NE(again.GetSelectedField(), nullptr);
}

TEST(ZuCvFieldManager, ModifiedFieldsAreSavedAndFailedSiteRecordAnswersZero) {
    road_testing::RouteFolder folder;
    road_testing::Project project(folder.Path("koji.kjd"));
    const std::string projectFolder = project.Folder();
    std::filesystem::create_directories(projectFolder);
    const std::string path = projectFolder + "XYH003.dat";
    WriteSiteFile(path, reinterpret_cast<const char*>(u8"1,三\n0\n0\n"));
    {
        CZuCvFieldManager manager;
        manager.LoadXYHFiles(projectFolder.c_str());
        CZuCvFieldItem* item = new CZuCvFieldItem;
        item->SetName1("追加");
        manager.GetField(0)->AddFieldItem(item);
    }
    CZuCvField field;
    EXPECT_EQ(field.LoadFromFile(path.c_str()), 1);
    EXPECT_STREQ(field.GetFieldItem(0)->GetName1(), "追加");

    // "Genba.dat" cannot be made where a folder of that name stands.
    std::filesystem::create_directories(projectFolder + "Genba.dat");
    CZuCvGenbaManager genba;
    EXPECT_EQ(genba.SaveFile(field), 0);
    EXPECT_STREQ(genba.GetName(), "");
}

}  // namespace
